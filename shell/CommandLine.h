#pragma once

#include "shell/CommandLineOutput.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>

class CFolderScaner;
class QCommandLineOption;
class QCommandLineParser;
namespace vdBase {
struct ContentCheck;
}
namespace vdEngine {
class IDiskItem;
class IGroupItem;
struct SearchOptions;
} // namespace vdEngine

// The program without a window, for scripts: search, add, list, export, update, checksums, saved,
// verify and duplicates on the same data folder, catalogue and engine as the window. Results go to
// standard output, one line each; a refusal is one line on standard error.
//
// Exit status: 0 success, 1 a refused input (bad name, missing folder, locked catalogue, ...) or a
// failure (a disk's content file that cannot be read, an output that refuses what is written),
// 2 a usage error, 3 a search that had to leave out disks whose content file it could not read,
// an update's dry run or a verification that found differences, or files of a folder without a
// copy on any disk.
//
// Threads: the main thread, with a QCoreApplication; it plays the GUI thread's part for the engine.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum Status
    {
        Success = 0,
        Refused = 1,
        UsageError = 2,
        Incomplete = 3,
    };

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Whether these arguments ask for the command line rather than the window: anything but Qt's
    // own window options ("-platform x", "-style x", "-reverse"), so that a command or a mistyped
    // option ("-list") gets the command line's answer instead of a window.
    static bool isWanted(int argc, char** argv);
    // The whole life of a command: a core application (no display needed, so it works over ssh
    // and in cron), the arguments' bytes decoded losslessly (a path that is not valid UTF-8 still
    // names its folder), the command run; the exit status.
    static int runProcess(int argc, char** argv);

    // Runs the command the arguments name (the first is the program); the exit status.
    int run(const QStringList& arguments, const QString& applicationFolder);

private:
    int runCommand(const QStringList& arguments, const QString& applicationFolder);
    // The search's options from its arguments, checked before the catalogue is opened; Success or
    // the status of a usage error or refusal (said).
    int readSearchOptions(const QCommandLineParser& parser, const QStringList& args,
                          vdEngine::SearchOptions* out);
    int runSearch(const QCommandLineParser& parser, vdEngine::SearchOptions options);
    // The options that narrow a search (patterns and filters), search's alone.
    static QList<QCommandLineOption> searchFilterOptions();
    // Whether a filter on media details is given: the search text may then be left out.
    static bool mediaFilterGiven(const QCommandLineParser& parser);
    int runAdd(const QCommandLineParser& parser, const QStringList& args);
    // Runs a scan to its end, its progress on standard error when that is a terminal.
    void runScan(CFolderScaner& scanner);
    int runUpdate(const QCommandLineParser& parser, const QStringList& args);
    int runList(const QStringList& args);
    int runExport(const QCommandLineParser& parser, const QStringList& args);
    // Prints the disk's checksums as `xxhsum -H2` does: the checksum, two spaces, the path inside
    // the disk; a path with a line break cannot be written so (said, and status Refused at the end).
    int runChecksums(const QStringList& args);
    // Each file of a folder and its sub-folders with the disks that hold a copy of it (--missing:
    // only those without); Incomplete when some file has none.
    int runSaved(const QCommandLineParser& parser, const QStringList& args);
    // Reads the disk's folder or medium again and prints, one line each, the files that are not as
    // stored: a kind word, the path and what differs (see DiskVerification).
    int runVerify(const QStringList& args);
    // The files that are there more than once: a block per group (its size, copies, bytes to save
    // and how they were matched, then a line per copy), or a JSON object per group.
    int runDuplicates(const QCommandLineParser& parser, qint64 minSize);
    // --min-size of duplicates, checked before the catalogue is opened.
    int readMinSize(const QCommandLineParser& parser, qint64* out);

    // Finds the data folder (--data, else path.ini), loads the chosen language and opens the
    // catalogue; Success or Refused (after saying why).
    int openCatalogue(const QString& dataOption, const QString& applicationFolder, bool forWriting);
    // Why a new disk cannot take this name (another disk has it, or a file of Base is in the way of
    // its content file); empty when it can.
    QString nameTakenReason(const QString& diskName) const;
    // The group a "/"-separated path names; *found false when there is none.
    vdEngine::IGroupItem* findGroup(const QString& path, bool* found);
    vdEngine::IDiskItem* findDisk(const QString& name);
    // Another connection holds a lock that keeps this one from reading or (forWriting) writing,
    // even after the busy timeout.
    bool isCatalogueLocked(bool forWriting) const;

    // Why the disk's content file cannot be read; empty when it can.
    QString contentFailure(vdEngine::IDiskItem* disk);

    int refuse(const QString& reason);
    int usageError(const QString& reason);
    // Standard output refused what was written: says why; Refused.
    int cannotWriteOutput();
    int cannotWriteFile(const QString& path, const QString& reason);
    void print(const QByteArray& line);
    // A saved disk lacks what `count` unreadable folders hold: said on standard error, after
    // what standard output has, without changing the status.
    void reportUnreadableFolders(int count);
    // The files the scan's checksum pass could not read, each with its reason, and how many: said on
    // standard error without changing the status.
    void reportUnreadableFiles(const CFolderScaner& scanner);

    CommandLineOutput m_out;
    CommandLineOutput m_err;
    QTranslator m_qtTranslator;
    QTranslator m_appTranslator;
};
