// The file, folder and archive entry property dialogs and the note editor.
#include "acquisition/CFolderScaner.h"
#include "dialogs/CEntryPropertyDlg.h"
#include "dialogs/CFilePropertyDlg.h"
#include "dialogs/CFolderPropertyDlg.h"
#include "dialogs/CNoteEditDlg.h"
#include "engine/IDiskSaver.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/engine/ArchiveFixtures.h"
#include "uikit/MediaDetailsText.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

using namespace dialogtest;
using vdEngine::IDiskItem;

// Opens the property dialogs of files, folders and archive entries, and the note editor, on small
// catalogues, and compares what their fields show with what the engine holds. Apart from
// durationText, a test declares a Catalogue first, fills it through a helper and builds the dialog
// on a disk, with an id where the item is not the disk itself. Where stored state matters, it
// reopens the catalogue and takes the disk anew from the root iterator instead of using the
// earlier pointer. Note tests arm onNextModal before clicking open Note, because that click
// returns after the editor has closed.
class TestPropertyDialogs : public QObject
{
    Q_OBJECT

private slots:
    void filePath_data();
    void filePath();
    void detailTab();
    void detailKeyBeyondTable();
    void noDetailsNoTab();
    void folderDialog();
    void noteSavedUnchangedStaysByteIdentical_data();
    void noteSavedUnchangedStaysByteIdentical();
    void noteEditedAndCleared();
    void noteEditorCancel();
    void archiveLineOfFiles_data();
    void archiveLineOfFiles();
    void entryFields_data();
    void entryFields();
    void entryNoteStoredAndReadBack();
    void entryNoteRefused();
    void mediaTab();
    void durationText_data();
    void durationText();
};

namespace {

// Work/Docs/readme.txt, Work/tool.exe with three details, odd.exe with a detail of a key no scan
// stores, top.txt at the root.
IDiskItem* makeDisk(Catalogue& c)
{
    using namespace fixtures;
    // Disk and saver start out separate: feed puts the tree into the saver, details and media are
    // added to it, and applyScan brings the result to the disk, which addDisk then places in the
    // catalogue. Whatever goes into the saver therefore has to be added before applyScan.
    IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    feed(saver, {folder("Work", {folder("Docs", {file("readme.txt", 5)}), file("tool.exe", 2000)}),
                 folder("Empty"), file("odd.exe", 3), file("top.txt", 7)});
    int tool = -1;
    int odd = -1;
    int readme = -1;
    // Details and media refer to files by index, and the index follows from the order in which
    // feed takes the tree. Looking indexes up by name keeps them right when the tree above
    // changes. The loop ends at the first index for which fileAt returns null.
    for (int i = 0; saver->fileAt(i); ++i) {
        if (saver->fileAt(i)->name() == "readme.txt")
            readme = i;
        if (saver->fileAt(i)->name() == "tool.exe")
            tool = i;
        if (saver->fileAt(i)->name() == "odd.exe")
            odd = i;
    }
    Q_ASSERT(tool >= 0 && odd >= 0 && readme >= 0);
    // A detail holds the file index, its position among that file's details, a key and a text. The
    // upper 32 bits of the key choose the label. With 12 labels, numbered 0 to 11, the 12 used
    // here is the first number past the table.
    saver->addDetail({odd, 0, (qint64(12) << 32) | 0x409, "<b>beyond</b>"});
    // Label numbers 6, 2 and 9 appear as File Description, Product Name and File Version. They are
    // not in ascending order, so detailTab can tell sorting by position from sorting by key.
    saver->addDetail({tool, 0, (qint64(6) << 32) | 0x409, "Tool <for> & tests"});
    saver->addDetail({tool, 1, (qint64(2) << 32) | 0x409, "Product"});
    saver->addDetail({tool, 2, (qint64(9) << 32) | 0x409, "1.2.3"});
    // readme.txt read as a photo, in part, with a preview; no other file has media details.
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    // The index found above ties these details to readme.txt. mediaTab spells out the lines it
    // expects from the values below, so a value changed here has to be changed there too.
    photo.fileId = readme;
    photo.kind = 1;
    photo.problem = "truncated";
    photo.created = "2019-07-04T12:30:05";
    photo.cameraMake = "Zenit";
    photo.gps = 1;
    photo.latitude = -33.85;
    photo.longitude = 151.2;
    photo.durationMs = 3599499; // rounds to the last second below an hour
    media.details.push_back(photo);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // JPEG is lossy, so mediaTab compares the size of the picture, 40 by 30, and not its pixels.
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    picture.save(&jpeg, "JPEG");
    media.previews.push_back({readme, jpeg.data()});
    saver->setMedia(media);
    disk->setName("D");
    engine->applyScan(disk, &saver);
    // A negative result means the disk was not added, and callers get null. The null parent puts
    // the disk at the root, where rootDiskIterator finds it after a reopen.
    if (engine->addDisk(nullptr, disk) < 0)
        return nullptr;
    // The disk is added through the shared engine, so the catalogue object is not needed in here.
    // Callers declare it before calling.
    Q_UNUSED(c);
    return disk;
}

int fileId(IDiskItem* disk, const QString& name)
{
    // Ids are positions, so the search counts up until fileAt returns null. The first file with
    // the name wins, which is exact as long as the name occurs once on the disk; an unknown name
    // gives -1.
    for (int i = 0; vdEngine::IFileItem* f = engine->fileAt(disk, i); ++i)
        if (f->name() == name)
            return i;
    return -1;
}

int folderId(IDiskItem* disk, const QString& name)
{
    // Without this the loop below could stop at a folder level that has not been read yet and give
    // -1 for a folder that exists.
    engine->fileAt(disk, 0); // reads the whole disk
    for (int i = 0; vdEngine::IFolderItem* f = engine->folderAt(disk, i); ++i)
        if (f->name() == name)
            return i;
    return -1;
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    // An empty array stands for a file that could not be opened. A SHA-256 digest has 32 bytes, so
    // the two cases cannot be confused.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestPropertyDialogs::filePath_data()
{
    // The expected path names the folders above the file, each closed by a slash, and leaves out
    // the file's own name. For a file at the root that makes it empty.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::newRow("root") << "top.txt"
                          << "";
    QTest::newRow("one down") << "tool.exe"
                              << "Work/";
    QTest::newRow("two down") << "readme.txt"
                              << "Work/Docs/";
}

void TestPropertyDialogs::filePath()
{
    QFETCH(QString, file);
    QFETCH(QString, path);
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    QVERIFY(disk);
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    // The dialog and fileId both work on the disk fetched after the reopen, so the path is put
    // together from stored data and not from what makeDisk built.
    disk = disks->current();
    CFilePropertyDlg dlg(disk, fileId(disk, file));
    QCOMPARE(dlg.pathField()->text(), path);
    QCOMPARE(dlg.windowTitle(), QString("File property"));
}

void TestPropertyDialogs::detailTab()
{
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    QVERIFY(disk);
    const int id = fileId(disk, "tool.exe");
    // The result is the number of details of the file, here the three that makeDisk added.
    QCOMPARE(engine->loadDetails(disk, id), 3);
    CFilePropertyDlg dlg(disk, id);
    QCOMPARE(dlg.tabs()->count(), 2);
    QCOMPARE(dlg.tabs()->tabText(0), QString("Common"));
    QCOMPARE(dlg.tabs()->tabText(1), QString("Detail"));
    QVERIFY(dlg.detailLabel());
    QCOMPARE(dlg.detailLabel()->textFormat(), Qt::RichText);
    // Each detail becomes a heading, its text and a line break, in the order of positions 0, 1 and
    // 2. The headings are real markup, while the text is escaped; otherwise the rich text label
    // would take <for> as a tag and drop it from view.
    QCOMPARE(dlg.detailLabel()->text(), QString("<h4>File Description</h4>Tool &lt;for&gt; &amp; tests<br>"
                                                "<h4>Product Name</h4>Product<br>"
                                                "<h4>File Version</h4>1.2.3<br>"));
}

void TestPropertyDialogs::detailKeyBeyondTable()
{
    // The key comes from a file; one past the last label is shown by its number, never indexed.
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    CFilePropertyDlg dlg(disk, fileId(disk, "odd.exe"));
    QVERIFY(dlg.detailLabel());
    QCOMPARE(dlg.detailLabel()->text(), QString("<h4>#12</h4>&lt;b&gt;beyond&lt;/b&gt;<br>"));
    // Pins the table size that the key in makeDisk depends on. With a thirteenth label, 12 would
    // be an ordinary key, so this line fails and shows that the key has to be raised.
    QCOMPARE(CFolderScaner::versionKeyCount, 12);
}

void TestPropertyDialogs::noDetailsNoTab()
{
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    CFilePropertyDlg dlg(disk, fileId(disk, "top.txt"));
    // top.txt has neither version details nor media details, so Common is the only tab.
    // detailLabel then returns null, which callers have to expect.
    QCOMPARE(dlg.tabs()->count(), 1);
    QVERIFY(!dlg.detailLabel());
}

void TestPropertyDialogs::folderDialog()
{
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    QVERIFY(disk);
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    disk = disks->current();
    // Only the levels down to the folder are read, as the disk page would have them.
    const int work = engine->folderFirstFolder(disk, -1);
    QCOMPARE(engine->folderAt(disk, work)->name(), QString("Work"));
    // Passing -1 above asks for the first folder at the root, Work; passing that folder's id asks
    // for the first one inside it, Docs.
    const int docs = engine->folderFirstFolder(disk, work);
    CFolderPropertyDlg top(disk, work);
    QCOMPARE(top.pathField()->text(), QString());
    QCOMPARE(top.foldersField()->text(), QString("1")); // direct sub-folders only
    // tool.exe is the one file counted. readme.txt lies a level deeper, in Docs, and is left out.
    QCOMPARE(top.filesField()->text(), QString("1"));
    CFolderPropertyDlg inner(disk, docs);
    // The path is that of the parent, so Docs shows Work/ while Work, which lies at the root,
    // shows nothing.
    QCOMPARE(inner.pathField()->text(), QString("Work/"));
    QCOMPARE(inner.foldersField()->text(), QString("0"));
    QCOMPARE(inner.filesField()->text(), QString("1"));
    QVERIFY(!inner.notePicture()->isEnabled());
}

void TestPropertyDialogs::noteSavedUnchangedStaysByteIdentical_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << false;
    QTest::newRow("folder") << true;
}

void TestPropertyDialogs::noteSavedUnchangedStaysByteIdentical()
{
    QFETCH(bool, folder);
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    // An editor can easily alter each part of this note: a line that looks like HTML, CR LF line
    // ends, a non-breaking space and trailing blank lines. QTextEdit's toPlainText gives back
    // ordinary spaces and bare line feeds, so writing its text back would change the note without
    // an edit.
    const QString note = QString::fromUtf8("<p>tag first</p>\r\nsecond\u00a0line\r\n\r\n");
    int id;
    if (folder) {
        id = folderId(disk, "Work");
        engine->folderAt(disk, id)->setNote(note);
        QVERIFY(engine->saveFolderNote(disk, id));
    } else {
        id = fileId(disk, "top.txt");
        engine->fileAt(disk, id)->setNote(note);
        QVERIFY(engine->saveFileNote(disk, id));
    }
    // Taken after the note is saved, so the digest covers the content file with the note in it.
    // The check that it is not empty matters: two failed reads would otherwise compare equal at
    // the end.
    const QByteArray before = digest(c.contentPath("D"));
    QVERIFY(!before.isEmpty());

    // Holding either dialog as a QDialog lets the clicks be written once. noteChanged is not a
    // member of QDialog, so the casts below have to follow the same choice by folder.
    std::unique_ptr<QDialog> dlg(folder ? static_cast<QDialog*>(new CFolderPropertyDlg(disk, id))
                                        : static_cast<QDialog*>(new CFilePropertyDlg(disk, id)));
    dlg->show();
    QString shown;
    onNextModal(
        [&shown](QWidget* w) {
            auto* editor = qobject_cast<CNoteEditDlg*>(w);
            QVERIFY(editor);
            shown = editor->textEdit()->toPlainText();
            button(w, "Save")->click();
        },
        dlg.get());
    button(dlg.get(), "open Note")->click();
    // The tag is visible as text, so the editor loaded the note as plain text and did not
    // interpret it. An empty string here would mean the handler never got as far as reading the
    // editor.
    QVERIFY(shown.startsWith("<p>tag first</p>"));
    const bool changed = folder ? static_cast<CFolderPropertyDlg*>(dlg.get())->noteChanged()
                                : static_cast<CFilePropertyDlg*>(dlg.get())->noteChanged();
    QVERIFY(!changed);
    const QString now = folder ? engine->folderAt(disk, id)->note() : engine->fileAt(disk, id)->note();
    QCOMPARE(now, note);
    // Compares the file itself and not only the note, so a rewrite that changed other bytes would
    // fail as well.
    QCOMPARE(digest(c.contentPath("D")), before);
}

void TestPropertyDialogs::noteEditedAndCleared()
{
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    const int id = fileId(disk, "top.txt");
    CFilePropertyDlg dlg(disk, id);
    dlg.show();
    QVERIFY(!dlg.notePicture()->isEnabled());
    onNextModal(
        [](QWidget* w) {
            auto* editor = qobject_cast<CNoteEditDlg*>(w);
            QVERIFY(editor);
            // Typed text keeps its non-breaking space.
            QTest::keyClicks(editor->textEdit(), QString::fromUtf8("typed\u00a0note"));
            button(w, "Save")->click();
        },
        &dlg);
    button(&dlg, "open Note")->click();
    QVERIFY(dlg.noteChanged());
    QVERIFY(dlg.notePicture()->isEnabled());
    QCOMPARE(engine->fileAt(disk, id)->note(), QString::fromUtf8("typed\u00a0note"));
    QCOMPARE(dlg.notePreviewField()->text(), notePreview(QString::fromUtf8("typed\u00a0note")));

    // Clear ends the editor and removes the note by itself; no Save follows it.
    onNextModal([](QWidget* w) { button(w, "Clear")->click(); }, &dlg);
    button(&dlg, "open Note")->click();
    QVERIFY(!dlg.notePicture()->isEnabled());
    QCOMPARE(dlg.notePreviewField()->text(), QString());
    // The checks so far looked at the open dialog. Reopening shows that the removal was stored
    // too. The id still fits, since it is the position of the file on the disk.
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    QCOMPARE(engine->fileAt(disks->current(), id)->note(), QString());
}

void TestPropertyDialogs::noteEditorCancel()
{
    Catalogue c;
    IDiskItem* disk = c.addDisk("D", {fixtures::file("f")}, nullptr, "kept");
    // The editor is shown and not run with exec, so Cancel can be clicked directly and no modal
    // handler is needed.
    CNoteEditDlg editor(disk, QIcon());
    editor.show();
    QCOMPARE(editor.windowTitle(), QString("Note"));
    QCOMPARE(editor.textEdit()->toPlainText(), QString("kept"));
    editor.textEdit()->setPlainText("changed");
    button(&editor, "Cancel")->click();
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(disk->note(), QString("kept"));
}

void TestPropertyDialogs::archiveLineOfFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line"); // empty: no line
    // Every entry below the archive, nested ones too.
    QTest::newRow("listed whole") << "trip.zip"
                                  << "listed, 7 entries";
    QTest::newRow("damaged") << "broken.zip"
                             << "damaged: bad central directory";
    QTest::newRow("over the cap") << "huge.tar.gz"
                                  << "not listed: larger than 4.0 Gb";
    QTest::newRow("not looked into") << "notes.txt"
                                     << "";
}

void TestPropertyDialogs::archiveLineOfFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    Catalogue c;
    QVERIFY(fixtures::addArchiveDisk(*engine, "A"));
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    IDiskItem* disk = disks->current();
    CFilePropertyDlg dlg(disk, fileId(disk, file));
    QCOMPARE(dlg.archiveField()->text(), line);
    // isVisibleTo tells whether the field would be visible if the dialog were shown. This dialog
    // is not shown, so isVisible would be false for each row. An empty line has to hide the field,
    // not leave a blank one.
    QCOMPARE(dlg.archiveField()->isVisibleTo(&dlg), !line.isEmpty());
    QCOMPARE(dlg.archiveField()->accessibleName(), QString("Archive"));
}

void TestPropertyDialogs::entryFields_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("fields"); // name, path, kind, size, packed, modified, archive file
    QTest::addColumn<QString>("listing");    // empty: no line
    // An entry's path begins with the archive's own path on the disk and continues through the
    // archive, with nested archives written like folders.
    const QString trip = "Photos/2019/trip.zip";
    QTest::newRow("file with every detail")
        << int(fixtures::PhotoEntry)
        << QStringList{"IMG_0001.jpg",
                       trip + "/album/IMG_0001.jpg",
                       "File",
                       "1.9 Mb",
                       "1.8 Mb",
                       dateText(QDateTime(QDate(2019, 7, 1), QTime(10, 20, 30))),
                       trip}
        << "";
    // A packed size or time that the entry lacks is shown as unknown instead of a blank. The
    // listing line uses the singular for one entry, where trip.zip has "7 entries".
    QTest::newRow("nested archive") << int(fixtures::InnerEntry)
                                    << QStringList{"inner.zip", trip + "/album/inner.zip",
                                                   "File",      "300 b",
                                                   "unknown",   "unknown",
                                                   trip}
                                    << "listed, 1 entry";
    QTest::newRow("folder at the top")
        << int(fixtures::AlbumEntry)
        << QStringList{"album", trip + "/album", "Folder", "0 b", "unknown", "unknown", trip} << "";
    const QString broken = "Photos/2019/broken.zip";
    // The last field names the archive that lies on the disk as a file. For x.txt that is
    // broken.zip, although the entry itself sits in deeper.7z.
    QTest::newRow("last entry, in an archive inside a damaged one")
        << int(fixtures::LastEntry)
        << QStringList{"x.txt", broken + "/deeper.7z/x.txt", "File", "2 b", "unknown", "unknown", broken}
        << "";
    QTest::newRow("archive inside, partly listed")
        << int(fixtures::DeeperEntry)
        << QStringList{"deeper.7z", broken + "/deeper.7z", "File", "400 b", "unknown", "unknown", broken}
        << "encrypted: only some entries could be listed";
}

void TestPropertyDialogs::entryFields()
{
    QFETCH(int, entry);
    QFETCH(QStringList, fields);
    QFETCH(QString, listing);
    Catalogue c;
    QVERIFY(fixtures::addArchiveDisk(*engine, "A"));
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    CEntryPropertyDlg dlg(disks->current(), entry);
    QCOMPARE(dlg.windowTitle(), QString("Archive entry property"));
    // The order has to match the fields column: name, path, kind, size, packed, modified, archive
    // file. Comparing whole lists shows the first field that differs.
    const QStringList shown{dlg.nameField()->text(),       dlg.pathField()->text(),
                            dlg.kindField()->text(),       dlg.sizeField()->text(),
                            dlg.packedField()->text(),     dlg.modifiedField()->text(),
                            dlg.archiveFileField()->text()};
    QCOMPARE(shown, fields);
    QCOMPARE(dlg.listingField()->text(), listing);
    QCOMPARE(dlg.listingField()->isVisibleTo(&dlg), !listing.isEmpty());
    // Among the entries used in the rows, the photo is the one that has a note.
    QCOMPARE(dlg.notePreviewField()->text(),
             entry == int(fixtures::PhotoEntry) ? QString("the lake") : QString());
    // Every field is read by its label.
    for (QLineEdit* field : dlg.findChildren<QLineEdit*>())
        QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->text()));
}

void TestPropertyDialogs::entryNoteStoredAndReadBack()
{
    Catalogue c;
    IDiskItem* disk = fixtures::addArchiveDisk(*engine, "A");
    QVERIFY(disk);
    CEntryPropertyDlg dlg(disk, fixtures::LastInAlbumEntry);
    dlg.show();
    onNextModal(
        [](QWidget* w) {
            auto* editor = qobject_cast<CNoteEditDlg*>(w);
            QVERIFY(editor);
            QTest::keyClicks(editor->textEdit(), "small one");
            button(w, "Save")->click();
        },
        &dlg);
    button(&dlg, "open Note")->click();
    QVERIFY(dlg.noteChanged());
    QCOMPARE(dlg.notePreviewField()->text(), QString("small one"));
    // Until here the note might exist in memory alone. After the reopen it has to come from the
    // catalogue files.
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    QCOMPARE(engine->archiveEntryAt(disks->current(), fixtures::LastInAlbumEntry)->note(),
             QString("small one"));
    // Its neighbours keep theirs.
    QCOMPARE(engine->archiveEntryAt(disks->current(), fixtures::PhotoEntry)->note(), QString("the lake"));
}

void TestPropertyDialogs::entryNoteRefused()
{
    // The content file gone after the disk was read: the write fails, the note editor's text is
    // thrown away and the user is told, in the words used for files.
    Catalogue c;
    IDiskItem* disk = fixtures::addArchiveDisk(*engine, "A");
    QVERIFY(disk);
    // Asking for an entry makes the engine read the archive entries while the content file still
    // exists; the dialog below depends on them after the file has been removed.
    QVERIFY(engine->archiveEntryAt(disk, fixtures::ReadmeEntry));
    QVERIFY(QFile::remove(c.contentPath("A")));
    CEntryPropertyDlg dlg(disk, fixtures::ReadmeEntry);
    dlg.show();
    QString text;
    onNextModal(
        [&text](QWidget* w) {
            auto* editor = qobject_cast<CNoteEditDlg*>(w);
            QVERIFY(editor);
            QTest::keyClicks(editor->textEdit(), "lost");
            // The message box comes up while the click on Save is still being handled, so its
            // handler has to be set before that click. It is given the editor, which is the window
            // open at that moment.
            acceptNextMessageBox(&text, editor);
            button(w, "Save")->click();
        },
        &dlg);
    button(&dlg, "open Note")->click();
    QCOMPARE(text, QString("The note could not be written to the catalogue."));
    // The failed save must not leave a new content file behind, as that would hold less than the
    // one removed.
    QVERIFY(!QFileInfo::exists(c.contentPath("A")));
    QVERIFY(!dlg.noteChanged());
    // The note in memory is empty again as well, so it agrees with the failed write.
    QCOMPARE(engine->archiveEntryAt(disk, fixtures::ReadmeEntry)->note(), QString());
    // The engine refuses a note asked for directly as well.
    engine->archiveEntryAt(disk, fixtures::ReadmeEntry)->setNote("x");
    QVERIFY(!engine->saveArchiveEntryNote(disk, fixtures::ReadmeEntry));
}

// The details a scan read, each on a labelled line a screen reader can name, the reader's problem
// first, the preview, and the position offered for copying (a file without them has no tab: see
// noDetailsNoTab).
void TestPropertyDialogs::mediaTab()
{
    Catalogue c;
    IDiskItem* disk = makeDisk(c);
    QVERIFY(disk);
    // Finds a tab by its title, because its index depends on which other tabs the file has.
    // Without a match, or without a tab widget, the result is null.
    auto tabNamed = [](CFilePropertyDlg& dlg, const QString& text) -> QWidget* {
        auto* tabs = dlg.findChild<QTabWidget*>();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                return tabs->widget(i);
        return nullptr;
    };
    CFilePropertyDlg dlg(disk, fileId(disk, "readme.txt"));
    QWidget* tab = tabNamed(dlg, "Media");
    QVERIFY(tab);
    QStringList lines;
    for (QLineEdit* field : tab->findChildren<QLineEdit*>())
        lines << field->accessibleName() + ": " + field->text();
    // Comparing the whole list checks the order of the lines too. The T in the date becomes a
    // space, coordinates get six decimals, and 3599499 ms rounds to 3599 s, which is 59 * 60 + 59.
    QCOMPARE(lines, (QStringList{"Problem: details unreadable: truncated", "Kind: Photo",
                                 "Date taken: 2019-07-04 12:30:05", "Camera: Zenit",
                                 "Position: -33.850000, 151.200000", "Duration: 59:59"}));
    auto* preview = tab->findChild<QLabel*>("mediaPreview");
    QVERIFY(preview);
    QCOMPARE(preview->pixmap().size(), QSize(40, 30));
    // The search starts at the tab, so the dialog's own buttons outside it cannot be picked up.
    auto* copy = tab->findChild<QPushButton*>();
    QVERIFY(copy);
    // Emptied first, so that a position left from earlier cannot make the comparison below
    // succeed.
    QGuiApplication::clipboard()->clear();
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("-33.850000, 151.200000"));
}

void TestPropertyDialogs::durationText_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    // Zero means that no duration is known and gives an empty text, whereas 499 ms is a known
    // duration that rounds down to 0:00.
    QTest::newRow("unknown") << qint64(0) << "";
    QTest::newRow("under half a second") << qint64(499) << "0:00";
    QTest::newRow("a minute, rounded") << qint64(59500) << "1:00";
    QTest::newRow("last second below an hour") << qint64(3599499) << "59:59";
    // Rounding has to come before the choice of format. 3599499 ms gives 3599 s and 59:59; one
    // millisecond more gives 3600 s, which must become 1:00:00 and not 60:00.
    QTest::newRow("an hour, rounded") << qint64(3599500) << "1:00:00";
    // 36061 s is 10 * 3600 + 60 + 1. Minutes and seconds below 10 get a leading zero after the
    // hours.
    QTest::newRow("a long film") << qint64(36061000) << "10:01:01";
}

void TestPropertyDialogs::durationText()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(MediaDetailsText::duration(milliseconds), text);
}

// Provides a main that runs the private slots, with each _data slot supplying the rows of its
// namesake. The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestPropertyDialogs)
#include "tst_propertydialogs.moc"
