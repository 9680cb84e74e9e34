// Opens every dialog over a small catalogue and saves a picture of each, in the interface language
// given: scripts/screenshot-dialogs.sh runs it under Xvfb in English and in Russian.
// Usage: dialogshots <output folder> <en|ru>
#include "acquisition/CFolderScaner.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CEditGroupDlg.h"
#include "dialogs/CEntryPropertyDlg.h"
#include "dialogs/CFilePropertyDlg.h"
#include "dialogs/CFolderPropertyDlg.h"
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/CNewDiskDlg.h"
#include "dialogs/CNewDiskSetDlg.h"
#include "dialogs/CNewGroupDlg.h"
#include "dialogs/CNoteEditDlg.h"
#include "dialogs/CSavedFilesCreateDlg.h"
#include "dialogs/CSearchAdvancedDlg.h"
#include "dialogs/CUpdateDiskDlg.h"
#include "dialogs/CVerifyDiskDlg.h"
#include "dialogs/NameChecks.h"
#include "dialogs/PickFolder.h"
#include "engine/DiskItem.h"
#include "engine/IComparer.h"
#include "engine/SearchOptions.h"
#include "platform/LinuxFileSystem.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/engine/ArchiveFixtures.h"
#include "uikit/InterfaceLook.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Both are set once in main(), before the first picture; shot() builds its file names from them.
QString outFolder;
QString language;
// With VERDALO_SHOT_SCREEN set, the whole screen is saved: the window manager's title bar and
// where the dialog sits on the screen show.
const bool wholeScreen = qEnvironmentVariableIsSet("VERDALO_SHOT_SCREEN");

// Saves one picture as <name>_<language>.png, for example newgroup_en.png, and prints the name as
// progress. The window is left open, so a caller can change it and take another picture; it goes
// away when the dialog leaves its block.
void shot(QWidget* w, const QString& name)
{
    w->show();
    w->raise();
    // qWait() runs the event loop, without which the window would not be laid out and painted. A
    // whole-screen picture waits longer, as the window manager has to draw its part as well.
    QTest::qWait(wholeScreen ? 400 : 150);
    (wholeScreen ? QGuiApplication::primaryScreen()->grabWindow(0) : w->grab())
        .save(outFolder + QLatin1Char('/') + name + QLatin1Char('_') + language + QStringLiteral(".png"));
    std::printf("%s\n", qPrintable(name));
}

// Creates the folder if needed and writes file0.txt onwards, each with the four bytes "data".
// Files already there are overwritten.
void makeFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QStringLiteral("/file%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("data");
    }
}

// The real file system, with one name that every read fails, as a scratched disc's would.
class ShotFileSystem : public vdPlatform::LinuxFileSystem
{
public:
    // A bare file name without a folder, so it matches in every folder that has such a file. Left
    // empty, it matches none and all reads go to the real file system.
    QByteArray failing;

    vdPlatform::ChecksumReader::Result
    readChecksumIn(const OpenFolder& folder, const QByteArray& name, vdPlatform::ChecksumReader& reader,
                   const vdPlatform::ChecksumReader::Listed& listed) override
    {
        if (name != failing)
            return LinuxFileSystem::readChecksumIn(folder, name, reader, listed);
        vdPlatform::ChecksumReader::Result result;
        // EIO is what Linux reports when a device fails to deliver data. Nothing is read from the
        // file itself.
        result.error = EIO;
        return result;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Counted after QApplication is constructed, because Qt takes the options it knows, such as
    // -platform, out of argc and argv.
    if (argc < 3) {
        std::fprintf(stderr, "Usage: dialogshots <output folder> <en|ru>\n");
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
    language = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outFolder);
    installInterfaceLook(&app);
    // Declared in main() itself and not in the block below: installTranslator() does not take
    // ownership, so they have to outlive every dialog. They are installed before the first dialog
    // is built, since texts are translated as they are set.
    QTranslator qtTranslator;
    QTranslator ownTranslator;
    if (language == QLatin1String("ru")) {
        const QString lang = QStringLiteral(VERDALO_LANG_DIR);
        if (!qtTranslator.load(QStringLiteral("qt_ru"), lang) ||
            !ownTranslator.load(QStringLiteral("Verdalo_ru"), lang)) {
            std::fprintf(stderr, "Translations not found in %s\n", qPrintable(lang));
            return 1;
        }
        app.installTranslator(&qtTranslator);
        app.installTranslator(&ownTranslator);
    }

    // Sets the global `engine` that the rest of main() uses. Declared after `app`, it is destroyed
    // before it.
    dialogtest::Catalogue c;
    using namespace fixtures;
    // The groups nest as Archive > Photos 2020 > Summer; later blocks use all three.
    vdEngine::IGroupItem* archive = c.addGroup("Archive");
    vdEngine::IGroupItem* photos = c.addGroup("Photos 2020", archive);
    vdEngine::IGroupItem* summer = c.addGroup("Summer", photos);
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    feed(saver, {folder("Work", {folder("Docs", {file("readme.txt", 2048)}), file("setup.exe", 1500000)}),
                 file("IMG_4411.jpg", 5400000), file("top.txt", 7)});
    saver->setLabel("HOLIDAY_2020");
    saver->setSerial("9a3c41f2");
    // Media and detail rows refer to files by id, so the ids are looked up by name. fileAt()
    // returning null ends the loop.
    int exe = 0;
    int photo = 0;
    for (int i = 0; saver->fileAt(i); ++i) {
        if (saver->fileAt(i)->name() == QLatin1String("setup.exe"))
            exe = i;
        if (saver->fileAt(i)->name() == QLatin1String("IMG_4411.jpg"))
            photo = i;
    }
    {
        vdBase::MediaContent media;
        vdBase::vdMediaData details;
        details.fileId = photo;
        details.kind = 1;
        details.created = "2019-07-04T12:30:05+02:00";
        details.cameraMake = "FUJIFILM";
        details.cameraModel = "X100V";
        details.lens = "23mm F2";
        details.width = 6240;
        details.height = 4160;
        details.gps = 1;
        details.latitude = 43.769562;
        details.longitude = 11.255814;
        details.exposureTime = "1/250";
        details.aperture = 5.6;
        details.iso = 160;
        media.details.push_back(details);
        // The preview keeps the proportions of the 6240 x 4160 photo: 256 * 4160 / 6240 is about
        // 171.
        QImage picture(256, 171, QImage::Format_RGB32);
        // A colour gradient whose channels stay within 0 to 255 over the whole picture: at the
        // last pixel (255, 170) red is 167, green 146 and blue 115.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 3, 200 - x / 3));
        // The JPEG is encoded in memory, and its bytes are what the preview row stores.
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        picture.save(&jpeg, "JPEG", 75);
        media.previews.push_back({photo, jpeg.data()});
        saver->setMedia(media);
    }
    // The third value packs two numbers, here 6 in the upper 32 bits and 0x409 in the lower. The
    // cast has to come before the shift: shifting a 32-bit int by 32 is undefined.
    saver->addDetail({exe, 0, (qint64(6) << 32) | 0x409, "Setup program for the holiday viewer"});
    saver->addDetail({exe, 1, (qint64(2) << 32) | 0x409, "Holiday Viewer"});
    saver->addDetail({exe, 2, (qint64(9) << 32) | 0x409, "2.4.1.7"});
    disk->setName("Holiday");
    disk->setNote("Pictures from the summer holiday, sorted by day, with the raw files on the second disc.");
    disk->setSourcePath("/media/user/HOLIDAY_2020");
    engine->applyScan(disk, &saver);
    engine->addDisk(photos, disk);
    engine->fileAt(disk, 0);
    // Holds the source folders for the scanning dialogs further down, and is removed with its
    // content when main() returns.
    QTemporaryDir temp;
    makeFiles(temp.path() + "/Source/Docs", 3);
    makeFiles(temp.path() + "/Photos", 5);

    {
        CNewGroupDlg d(archive);
        shot(&d, "newgroup");
        // The warning is raised by calling the check's own function on the open dialog, so no
        // click is needed. The other warning pictures of group and disk names below work the same
        // way.
        warnEmptyGroupName(d.nameField(), d.messageLine());
        shot(&d, "newgroup_warning");
    }
    {
        CEditGroupDlg d(photos);
        shot(&d, "editgroup");
        warnGroupNameExists(d.nameField(), d.messageLine(), "Summer");
        shot(&d, "editgroup_warning");
    }
    {
        CEditDiskDlg d("Photos 2020", disk);
        shot(&d, "editdisk");
        warnInvalidDiskName(d.nameField(), d.messageLine(), "a:b");
        shot(&d, "editdisk_warning");
    }
    {
        CNoteEditDlg d(disk, QIcon(":/Img/Images/cd_32.png"));
        shot(&d, "noteedit");
    }
    // Looked up again in the stored disk, since the ids found above belong to the saver's list.
    int fileId = -1;
    for (int i = 0; engine->fileAt(disk, i); ++i)
        if (engine->fileAt(disk, i)->name() == QLatin1String("setup.exe"))
            fileId = i;
    {
        CFilePropertyDlg d(disk, fileId);
        shot(&d, "fileproperty");
        d.tabs()->setCurrentIndex(1);
        shot(&d, "fileproperty_detail");
    }
    for (int i = 0; engine->fileAt(disk, i); ++i) {
        if (engine->fileAt(disk, i)->name() != QLatin1String("IMG_4411.jpg"))
            continue;
        CFilePropertyDlg d(disk, i);
        // The media page is expected to be the last tab, whatever pages come before it.
        d.tabs()->setCurrentIndex(d.tabs()->count() - 1);
        shot(&d, "fileproperty_media");
    }
    {
        // setup.exe lies directly in Work, so this is the Work folder.
        CFolderPropertyDlg d(disk, engine->fileParent(disk, fileId));
        shot(&d, "folderproperty");
    }
    {
        // An archive's entries, and an archive file with the line on its listing.
        fixtures::ArchiveDiskIds ids;
        vdEngine::IDiskItem* archives = fixtures::addArchiveDisk(*engine, "Archives", &ids);
        if (archives) {
            CEntryPropertyDlg photo(archives, fixtures::PhotoEntry);
            shot(&photo, "entryproperty");
            CEntryPropertyDlg inner(archives, fixtures::InnerEntry);
            shot(&inner, "entryproperty_nested");
            CFilePropertyDlg broken(archives, ids.broken);
            shot(&broken, "fileproperty_archive");
        }
    }
    {
        CGroupSelectDialog d("Move", summer);
        shot(&d, "groupselect");
    }
    {
        PickFolder d({{temp.path(), QIcon()}, {QDir::homePath(), QIcon()}});
        shot(&d, "pickfolder");
    }
    {
        // The dialog works on this object through a pointer, so it is declared first and outlives
        // the dialog.
        vdEngine::SearchOptions options;
        CSearchAdvancedDlg d(&options, nullptr, engine);
        shot(&d, "searchadvanced");
    }
    {
        // A refused regular expression, its reason in the dialog.
        vdEngine::SearchOptions options;
        // The group opened by the parenthesis is never closed, which makes the expression invalid.
        options.text = QStringLiteral("IMG_(\\d+.jpg");
        options.pattern = vdEngine::SearchOptions::Pattern::RegularExpression;
        CSearchAdvancedDlg d(&options, nullptr, engine);
        // The default button is found by its role and not by its text, which differs between the
        // languages. click() works before the dialog is shown, so the refusal is already there
        // when the picture is taken.
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            if (b->isDefault())
                b->click();
        }
        shot(&d, "searchadvanced_refused");
    }
    {
        CAboutDlg d;
        shot(&d, "about");
    }
    {
        CNewDiskDlg d("Photos 2020", engine->createDisk());
        shot(&d, "newdisk");
        d.addScanArea(temp.path() + "/Source");
        d.scanButton()->click();
        // The scan runs while waitFor() keeps the event loop going. After 20 seconds the wait
        // gives up and the picture is taken in whatever state the dialog is in; the other waits
        // here behave alike.
        dialogtest::waitFor([&] { return !d.isScanning() && d.scanButton()->isEnabled(); });
        shot(&d, "newdisk_scanned");
        // LPT1 is a device name reserved by Windows, chosen so that Save answers with a warning.
        d.nameField()->setText("LPT1");
        d.saveButton()->click();
        shot(&d, "newdisk_warning");
    }
    {
        CSavedFilesCreateDlg d(engine->comparer());
        shot(&d, "savedfiles");
        d.chooseFolder(temp.path() + "/Photos");
        // Listing the folder and comparing it are separate steps: Run is clicked only after the
        // dialog reports that it is ready, and the last picture waits for Done.
        dialogtest::waitFor([&] { return d.dialogState() == CSavedFilesCreateDlg::ReadyToCompare; });
        shot(&d, "savedfiles_listed");
        d.runButton()->click();
        dialogtest::waitFor([&] { return d.dialogState() == CSavedFilesCreateDlg::Done; });
        shot(&d, "savedfiles_done");
    }
    {
        // The drive, the list pointing to it and the receiver are declared before the dialog that
        // gets their addresses, so they are destroyed after it. No real drive is needed: the
        // fields and the status line are filled by hand.
        OpticalDriveState drive;
        drive.device = "sr0";
        OpticalDriveList drives{&drive};
        QObject receiver;
        CNewDiskSetDlg d(&receiver, &drives, nullptr, photos);
        d.nameField()->setText("Holiday 2");
        d.defaultNameField()->setText("HOLIDAY_2020_2");
        d.doneField()->setText("Holiday 1,  Holiday 0");
        d.totalField()->setText("2");
        // The dialog's own words after a completed scan, in its translation context.
        d.statusBar()->showMessage(
            CNewDiskSetDlg::tr("Fill the Disk name, change it on the tray and press \"Run\"",
                               "Напишите имя Диска, смените его в лотке и нажмите \"Выполнить\""));
        shot(&d, "diskset");
        // A status that joins the dialog's words to the drive's name: the spaces between must hold.
        d.statusBar()->showMessage(CNewDiskSetDlg::tr("The disk ", "Сканирование диска ") + drive.device +
                                   CNewDiskSetDlg::tr(": scaning has been aborted", ": отменено"));
        shot(&d, "diskset_aborted");
        OpticalDriveList none;
        // The first disk set dialog is still open at this point; the raise() in shot() brings this
        // one to the front for a whole-screen picture.
        CNewDiskSetDlg empty(&receiver, &none, nullptr, nullptr);
        shot(&empty, "diskset_nodrive");
    }
    {
        // A folder disk stored with notes, then changed: a folder gone, files added and grown.
        const QString source = temp.path() + "/Backup";
        makeFiles(source + "/Reports", 4);
        makeFiles(source + "/Old letters", 3);
        vdEngine::IDiskSaver* scan = engine->createDiskSaver();
        {
            // The inner block ends the scanner before its saver is handed to applyScan(); wait()
            // returns when the scanning thread is done.
            CFolderScaner scanner(scan, source);
            scanner.start();
            scanner.wait();
        }
        vdEngine::IDiskItem* backup = engine->createDisk();
        backup->setName("Backup");
        backup->setSourcePath(source);
        engine->applyScan(backup, &scan);
        engine->addDisk(archive, backup);
        // Both folders hold a file1.txt, so the name alone cannot pick the note. The path does:
        // the one starting with "Old" gets the letter's text, the one in Reports the other.
        for (int id = 0; id < backup->filesCount(); ++id) {
            vdEngine::IFileItem* f = engine->fileAt(backup, id);
            if (f->name() == QLatin1String("file1.txt")) {
                f->setNote(engine->itemPath(backup, f).startsWith(QLatin1String("Old"))
                               ? QStringLiteral("Letter to the bank, signed copy")
                               : QStringLiteral("Quarterly figures"));
                // Setting the note changes the item; this call saves it by file id.
                engine->saveFileNote(backup, id);
            }
        }
        // The changes come after the scan was stored, so that the update has something to find:
        // three letters are gone, two files in Scans are new, and file2.txt grows from 4 to 13
        // bytes.
        QDir(source + "/Old letters").removeRecursively();
        makeFiles(source + "/Scans", 2);
        QFile grown(source + "/Reports/file2.txt");
        grown.open(QIODevice::Append);
        grown.write("more data");
        // Closed before the dialog scans, so that the added bytes have left the buffer and the new
        // size shows.
        grown.close();
        {
            CUpdateDiskDlg d(backup, source);
            dialogtest::waitFor([&] { return !d.isScanning() && d.acceptButton()->isEnabled(); });
            shot(&d, "updatedisk");
        }
        // A disk without checksums: sizes and dates only.
        {
            CVerifyDiskDlg d(backup, source);
            dialogtest::waitFor([&] { return d.isVerified() && !d.isRunning(); });
            shot(&d, "verifydisk_nochecksums");
        }
        // The same folder offered for a disk read from a disc.
        static_cast<vdEngine::DiskItem*>(backup)->vdBase::vdDiskData::serial = QStringLiteral("9a3c41f2");
        {
            CUpdateDiskDlg d(backup, source);
            // Waits for the differences to be filled, not for the accept button as the first
            // update picture does.
            dialogtest::waitFor([&] { return !d.isScanning() && !d.differences().isEmpty(); });
            shot(&d, "updatedisk_otherdisc");
        }
    }
    {
        // A disc stored with checksums, read again: a picture damaged behind its old date, one
        // gone, one new, one that cannot be read.
        const QString source = temp.path() + "/Scans";
        makeFiles(source + "/1998", 6);
        makeFiles(source + "/1999", 4);
        // Stored while the files are still whole, so the checksums in the catalogue are those of
        // the undamaged content.
        vdEngine::IDiskItem* scans = dialogtest::addScanned("Scans 1998-1999", source, true);
        const QByteArray damaged = QFile::encodeName(source + "/1998/file2.txt");
        struct stat before;
        ::stat(damaged.constData(), &before);
        QFile f(source + "/1998/file2.txt");
        // ReadWrite does not truncate, so "DATA" replaces "data" in place and the size stays at
        // four bytes. With the old date put back below, only the checksum can tell the difference.
        f.open(QIODevice::ReadWrite);
        f.write("DATA");
        // Has to come before utimensat(): a write flushed later would set a new modification time
        // again.
        f.close();
        // utimensat() expects the access time first, then the modification time.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, damaged.constData(), times, 0);
        QFile::remove(source + "/1999/file3.txt");
        makeFiles(source + "/2000", 1);
        // Declared before the dialog that reads through it, so it outlives the dialog. The name
        // set below exists in both 1998 and 1999, so it fails in each of them; the new 2000 folder
        // has only file0.txt.
        ShotFileSystem unreadable;
        unreadable.failing = "file1.txt";
        CVerifyDiskDlg d(scans, source, nullptr, &unreadable);
        dialogtest::waitFor([&] { return d.isVerified() && !d.isRunning(); });
        shot(&d, "verifydisk");
    }
    return 0;
}
