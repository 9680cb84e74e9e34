#pragma once

#include <QString>
#include <functional>

namespace vdBase {

// A short note in the base folder naming the content file a catalogue change is about to create or
// rename. It is written before the file is touched and removed once the change has landed or been
// undone, so a process killed in between leaves it behind: the next opening (settle()) then puts the
// file where the catalogue's committed rows say it belongs. A deletion's side files
// (PendingFileRemoval) name its files themselves; its note only keeps other openings off them.
//
// Every change writes a note of its own (a unique name) and holds an exclusive lock on it for the
// note's whole life. The lock goes with the process, so settle() takes only the notes whose lock
// it can take: those of writers that are gone. A change still running in another process (the
// window beside a command, or two commands) keeps its note and its file.
class ContentFileIntent
{
public:
    explicit ContentFileIntent(const QString& basePath);
    // Removes the note: the change it announced has landed or been undone.
    ~ContentFileIntent();
    ContentFileIntent(const ContentFileIntent&) = delete;
    ContentFileIntent& operator=(const ContentFileIntent&) = delete;

    // False when the note cannot be written; the caller then must not touch the file.
    bool announceAdd(const QString& diskName);
    bool announceRename(const QString& fromName, const QString& toName);
    // A disk's content file is replaced: `mark` tells the committed new row from the old one (see
    // Base::replaceDiskContent), so that settle() keeps whichever content the row that landed has.
    bool announceUpdate(const QString& diskName, const QString& mark);
    // A deletion names its files itself (side files); its note only tells that it is at work.
    bool announceDelete();
    // The note written, empty before.
    const QString& path() const { return m_path; }
    // Why the note could not be written, in the system's words.
    const QString& error() const { return m_error; }

    // At opening, before anything else touches the folder: settles the notes that writers which
    // are gone left. `rowNamed` tells whether a committed disk row carries the name. False when a
    // writer is still at work: the side files of a change may then be its own.
    // `rowMark` gives the mark of the committed row of a disk name (empty when there is none).
    static bool settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed,
                       const std::function<QString(const QString&)>& rowMark = {});
    // The old content of a disk whose content file is being replaced waits under this name until
    // the new row has landed.
    static QString replacedPath(const QString& contentPath);
    // Every note's name starts with this.
    static QString notePrefix(const QString& basePath);

private:
    bool write(const QStringList& lines);

    QString m_basePath;
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace vdBase
