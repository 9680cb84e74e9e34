// "Is this folder backed up?" from the command line: `verdalo saved` through the real executable,
// by name, size and date, and by checksum; its exit statuses; and the same answers on the window's
// saved files page for the same folder.
#include "dialogs/CSavedFilesCreateDlg.h"
#include "shell/MainWindow.h"
#include "tests/shell/ProgramRun.h"
#include "tests/shell/ShellFixtures.h"
#include "views/CSavedFilesPage.h"

#include "tests/TarBytes.h"
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace fixtures;

namespace {

// Whole seconds in local time. As the default date of writeFile() below, it gives files of the
// same name and size in different trees a matching date too.
const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7));

// A failed QVERIFY or QCOMPARE in here leaves only this helper, not its caller; a caller that must
// stop has to ask QTest::currentTestFailed() itself.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = stamp)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // Written out first: a later flush would move the date again.
    QVERIFY(file.flush());
    // setFileTime() works only on an open file, so the date is set before the destructor closes
    // it.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// "path<TAB>disk..." lines, the folder's prefix taken off, in the printed order.
QStringList withoutPrefix(const QByteArray& out, const QString& prefix)
{
    QStringList lines;
    for (const QByteArray& line : out.split('\n')) {
        // The output ends in a newline, so split() yields an empty last piece: "a\n" becomes "a"
        // and "".
        if (line.isEmpty())
            continue;
        QString text = QString::fromUtf8(line);
        // An unexpected line becomes the whole result, so the caller's comparison fails and shows
        // its text.
        if (!text.startsWith(prefix))
            return {"unexpected line: " + text};
        lines << text.mid(prefix.size());
    }
    return lines;
}

} // namespace

class TestCommandLineSaved : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void jsonLines();
    void refusals_data();
    void refusals();
    void samePageAnswers_data();
    void samePageAnswers();

private:
    // Passes the fixture's data folder on each call, so the executable and the window in
    // samePageAnswers() work on the same catalogue. m_data must be set first, which initTestCase()
    // does.
    Run run(const QStringList& args)
    {
        return runProgram(QStringLiteral(VERDALO_EXECUTABLE), QStringList{"--data", m_data} + args,
                          m_home.path());
    }

    QTemporaryDir m_home;
    QTemporaryDir m_trees;
    std::unique_ptr<ShellCatalogue> m_catalogue;
    QString m_data;
    QString m_folder; // the folder asked about
};

// Builds the trees, then lets the executable add two of them as disks. The tests expect exactly
// these files, dates and options, so a change here changes their rows.
void TestCommandLineSaved::initTestCase()
{
    m_catalogue = std::make_unique<ShellCatalogue>();
    m_data = m_catalogue->dir.path();
    const QString trees = m_trees.path();
    m_folder = trees + "/work";
    // The folder: a copy kept with its date, a copy renamed and re-dated (found by content alone),
    // a file found nowhere, a copy on a disk without checksums, and content that only such a disk
    // holds under another name (not found: that disk has no checksums).
    writeFile(m_folder + "/kept.txt", "kept content");
    writeFile(m_folder + "/sub/renamed.txt", "renamed content");
    writeFile(m_folder + "/sub/deeper/new.txt", "new content");
    writeFile(m_folder + "/plain.txt", "plain content");
    writeFile(m_folder + "/zz-other-name.txt", "only plain has it");
    writeFile(trees + "/backup/kept.txt", "kept content");
    // Name and date both differ from sub/renamed.txt; only the equal content links the two.
    writeFile(trees + "/backup/x/old-name.txt", "renamed content", stamp.addDays(9));
    writeFile(trees + "/plain/plain.txt", "plain content");
    // Same size and date as zz-other-name.txt but another name, on the disk added without
    // --checksums, so neither way of matching finds it.
    writeFile(trees + "/plain/something.txt", "only plain has it");
    // new.txt only inside an archive of Plain, dated as the folder's.
    const QByteArray inner = "new content";
    // A tar by hand: a 512-byte header, the 11 bytes of content padded with 501 zeros to a full
    // block, and two zero blocks (1024 bytes) that end the archive.
    writeFile(trees + "/plain/packed.tar",
              vdTest::tarHeader("docs/new.txt", inner.size(), '0', stamp.toSecsSinceEpoch()) + inner +
                  QByteArray(512 - inner.size(), '\0') + QByteArray(1024, '\0'));
    // The checks inside writeFile() do not end this function, so a failed write is caught here
    // before half a tree is added.
    if (QTest::currentTestFailed())
        return;
    // Only Backup gets checksums and only Plain is read inside archives; the rows below rest on
    // that difference.
    const Run backup = run({"add", trees + "/backup", "--name", "Backup", "--checksums"});
    QVERIFY2(backup.exitCode == 0, backup.err.constData());
    const Run plain = run({"add", trees + "/plain", "--name", "Plain", "--archives"});
    QVERIFY2(plain.exitCode == 0, plain.err.constData());
    // The disks were added by other processes, so the catalogue held in this one is reopened
    // before the page is asked about them.
    m_catalogue->reopen();
}

// A line without a tab is a file with no copy found. One such file makes the status 3, otherwise
// it is 0. Files of a folder come before those of its sub-folders, hence zz-other-name.txt ahead
// of sub/renamed.txt.
void TestCommandLineSaved::answers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("status");
    QTest::newRow("by name, size and date")
        << QStringList{}
        << QStringList{"kept.txt\tBackup", "plain.txt\tPlain", "zz-other-name.txt", "sub/renamed.txt",
                       "sub/deeper/new.txt\tPlain"}
        << 3;
    // Only sub/renamed.txt changes against the row above: its content is found in Backup as
    // x/old-name.txt.
    QTest::newRow("also by checksum")
        << QStringList{"--checksums"}
        << QStringList{"kept.txt\tBackup", "plain.txt\tPlain", "zz-other-name.txt", "sub/renamed.txt\tBackup",
                       "sub/deeper/new.txt\tPlain"}
        << 3;
    QTest::newRow("missing only") << QStringList{"--missing", "--checksums"}
                                  << QStringList{"zz-other-name.txt"} << 3;
    // The "@" entry must come last, as answers() looks only at the end of the options.
    QTest::newRow("a sub-folder all backed up")
        << QStringList{"--checksums", "@sub/renamed-only"} << QStringList{"renamed.txt\tBackup"} << 0;
    QTest::newRow("nothing missing prints nothing")
        << QStringList{"--missing", "--checksums", "@sub/renamed-only"} << QStringList{} << 0;
}

void TestCommandLineSaved::answers()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    QFETCH(int, status);
    QString folder = m_folder;
    // "@name": a folder of its own holding only the renamed file.
    if (!options.isEmpty() && options.last().startsWith('@')) {
        // The marker is taken off the options, so the program never sees it. The folder lies
        // beside "work", not in it, so the five files that jsonLines() counts stay five.
        folder = m_trees.path() + "/" + options.takeLast().mid(1);
        writeFile(folder + "/renamed.txt", "renamed content");
    }
    const Run r = run(QStringList{"saved", folder} + options);
    QCOMPARE(r.exitCode, status);
    QCOMPARE(withoutPrefix(r.out, folder + "/"), lines);
}

void TestCommandLineSaved::jsonLines()
{
    const Run r = run({"saved", m_folder, "--checksums", "--json"});
    QCOMPARE(r.exitCode, 3);
    // Keyed by path, so the order of the lines plays no part here; answers() checks the order.
    QHash<QString, QJsonObject> byPath;
    for (const QByteArray& line : r.out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isObject());
        // The extra 1 drops the slash after the folder: ".../work/sub/renamed.txt" becomes
        // "sub/renamed.txt".
        byPath.insert(document.object().value("path").toString().mid(m_folder.size() + 1), document.object());
    }
    QCOMPARE(byPath.size(), 5);
    const QJsonObject kept = byPath.value("kept.txt");
    // "kept content" is 12 bytes long.
    QCOMPARE(kept.value("size").toInteger(), 12);
    QCOMPARE(kept.value("modified").toString(), stamp.toString(Qt::ISODate));
    // at(0) of an empty array gives an undefined value, so a missing copy fails the comparison
    // instead of crashing.
    QCOMPARE(kept.value("copies").toArray().at(0).toObject().value("disk").toString(), QString("Backup"));
    // "key" marks a match by name, size and date; "checksum", below, one by content.
    QCOMPARE(kept.value("copies").toArray().at(0).toObject().value("match").toString(), QString("key"));
    const QJsonArray renamed = byPath.value("sub/renamed.txt").value("copies").toArray();
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.at(0).toObject().value("match").toString(), QString("checksum"));
    // A copy inside an archive says where it is.
    const QJsonArray inArchive = byPath.value("sub/deeper/new.txt").value("copies").toArray();
    QCOMPARE(inArchive.size(), 1);
    QCOMPARE(inArchive.at(0).toObject().value("disk").toString(), QString("Plain"));
    // One string holds the whole way: the archive's path on the disk, then the path within the
    // archive.
    QCOMPARE(inArchive.at(0).toObject().value("inside").toArray(), QJsonArray{"packed.tar/docs/new.txt"});
    QVERIFY(!kept.value("copies").toArray().at(0).toObject().contains("inside"));
    QVERIFY(byPath.value("zz-other-name.txt").value("copies").toArray().isEmpty());
}

// Status 1 is for a folder that cannot be used, 2 for a command line that is itself wrong. An
// empty path counts as a given folder, so it ends with 1, while leaving the folder out ends with
// 2.
void TestCommandLineSaved::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("no such folder") << QStringList{"saved", "@missing"} << 1;
    QTest::newRow("a file, not a folder") << QStringList{"saved", "@work/kept.txt"} << 1;
    QTest::newRow("empty path") << QStringList{"saved", ""} << 1;
    QTest::newRow("no folder") << QStringList{"saved"} << 2;
    QTest::newRow("two folders") << QStringList{"saved", "@work", "@work"} << 2;
    QTest::newRow("--missing elsewhere") << QStringList{"list", "--missing"} << 2;
    QTest::newRow("--dry-run here") << QStringList{"saved", "@work", "--dry-run"} << 2;
}

void TestCommandLineSaved::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    // Taken by reference, so "@work" is replaced in args itself by the real path below m_trees.
    for (QString& arg : args) {
        if (arg.startsWith('@'))
            arg = m_trees.path() + "/" + arg.mid(1);
    }
    const Run r = run(args);
    QCOMPARE(r.exitCode, status);
    // A refusal speaks on the error stream only; standard output stays empty for whatever reads
    // it.
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

void TestCommandLineSaved::samePageAnswers_data()
{
    QTest::addColumn<bool>("checksums");
    QTest::newRow("by name, size and date") << false;
    QTest::newRow("also by checksum") << true;
}

// Rebuilds the page's rows in the form of the printed lines and compares the two lists, order
// included.
void TestCommandLineSaved::samePageAnswers()
{
    QFETCH(bool, checksums);
    const Run r =
        run(checksums ? QStringList{"saved", m_folder, "--checksums"} : QStringList{"saved", m_folder});
    QCOMPARE(r.exitCode, 3);
    // The page names each copy inside an archive with its way through it; the text lines name the disk.
    QStringList printed = withoutPrefix(r.out, m_folder + "/");
    for (QString& line : printed) {
        // The only line where the two differ in wording is brought to the page's form before the
        // comparison.
        if (line.startsWith("sub/deeper/new.txt\t"))
            line = "sub/deeper/new.txt\tPlain, inside packed.tar/docs/new.txt";
    }

    uiLanguage = 1;
    DriveSource source;
    // Starts nothing and reports false, so the window runs without watching for media.
    source.startMonitor = [](vdPlatform::MediaMonitor&) { return false; };
    MainWindow window(source);
    CSavedFilesPage* page = window.savedFilesPage();
    {
        CSavedFilesCreateDlg dialog(engine->comparer(), page);
        // The command's answers include files below sub/, so the page has to descend as well.
        dialog.subfoldersBox()->setChecked(true);
        dialog.checksumsBox()->setChecked(checksums);
        dialog.chooseFolder(m_folder);
        // The dialog reaches its states while events are processed; QTRY keeps the event loop
        // turning for up to 20 seconds. The run button is clicked only once the state allows it.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.dialogState(), int(CSavedFilesCreateDlg::ReadyToCompare), 20000);
        dialog.runButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.dialogState(), int(CSavedFilesCreateDlg::Done), 20000);
        dialog.acceptButton()->click();
    }
    page->fillList();
    QStringList shown;
    for (int i = 0; i < page->list()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = page->list()->topLevelItem(i);
        // Path first, then one field per child row, which is a copy. A file without copies gives
        // the bare path, just like its printed line.
        QStringList fields{row->text(0)};
        for (int k = 0; k < row->childCount(); ++k)
            fields << row->child(k)->text(0);
        shown << fields.join('\t');
    }
    QCOMPARE(shown, printed);
    // The comparer belongs to the engine and outlives this window, so it is emptied for the next
    // row.
    engine->comparer()->setState(vdEngine::IComparer::Empty);
}

// The window and dialog are widgets, so this test needs the full QApplication that QTEST_MAIN
// creates.
QTEST_MAIN(TestCommandLineSaved)
#include "tst_commandlinesaved.moc"
