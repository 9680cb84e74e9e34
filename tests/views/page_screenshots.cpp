// Renders each page in a plain window over a small catalogue and saves one PNG per page, in
// English or Russian. Used by scripts/screenshot-pages.sh to look at the pages; not a test.
// Usage: page_screenshots <output folder> <en|ru> <Lang folder>
#include "../engine/ArchiveFixtures.h"
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "engine/Engine.h"
#include "engine/IComparer.h"
#include "storage/Base.h"
#include "uikit/ContentWarning.h"
#include "uikit/IconSet.h"
#include "uikit/InterfaceLook.h"
#include "uikit/MediaDetailsText.h"
#include "views/CDiskPage.h"
#include "views/CDuplicatesPage.h"
#include "views/CGroupPage.h"
#include "views/CSavedFilesPage.h"
#include "views/CSearchPage.h"
#include "views/CStartPage.h"
#include "views/DiskContentModel.h"
#include "views/PreviewGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cstdio>

using namespace fixtures;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

namespace {

// Builds a small catalogue in a temporary folder, then puts one page after another into a window
// and grabs it as a PNG. The blocks in main() share the global engine; a block makes its own
// RecordingMainWindow, which collects the status text, and Frame copies that text under the page
// before the grab. Results are gathered in one flag that becomes the exit code. Order matters: the
// block with the damaged disks spoils content files and replaces the engine, so disks and groups
// fetched earlier must not be used after it.
const QDateTime noon(QDate(2022, 6, 1), QTime(12, 0, 0));

// The page with a status line under it, as the main window would frame it.
struct Frame
{
    // Held by value: when the Frame goes out of scope the window is destroyed, and the page and
    // the label with it.
    QWidget window;
    QLabel* status;

    // Takes over the page, which must therefore come from new and must not be deleted by the
    // caller.
    explicit Frame(QWidget* page)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setParent(&window);
        // Stretch 1 gives the page all the spare height, and the label keeps the height of its
        // text.
        layout->addWidget(page, 1);
        status = new QLabel(&window);
        status->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(status);
        window.resize(800, 550);
    }
    // Can be called repeatedly on one frame, as the search block does; the status is read anew at
    // each call. Returns false when the PNG cannot be written, for example when the output folder
    // does not exist, since saving creates no folders.
    bool save(const RecordingMainWindow& main, const QString& file)
    {
        status->setText(main.status());
        window.show();
        // Runs the event loop for 200 ms, so that pending layout and paint events are handled
        // before the grab.
        QTest::qWait(200);
        return window.grab().save(file);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Counted after QApplication has removed Qt's own options from argc: the program name and
    // three arguments make 4, even when "-platform offscreen" was given as well.
    if (argc < 4) {
        std::fprintf(stderr, "usage: page_screenshots <output folder> <en|ru> <Lang folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool russian = QString::fromLatin1(argv[2]) == "ru";
    installInterfaceLook(&app);
    // Installing a translator does not hand it over, so it lives in main() itself and outlasts
    // every page built below.
    QTranslator translator;
    if (russian) {
        // A failed load is reported but does not end the run: the pictures are still made, with
        // untranslated texts and the "-ru" suffix.
        if (!translator.load("Verdalo_ru", QString::fromLocal8Bit(argv[3])))
            std::fprintf(stderr, "Verdalo_ru.qm not found\n");
        QApplication::installTranslator(&translator);
    }
    QTemporaryDir dir;
    if (!views::startCatalogue(dir))
        return 1;
    IGroupItem* group = addGroup(*engine, nullptr, "Archive 2022");
    addGroup(*engine, group, "Scanned letters");
    IDiskItem* photos = addDisk(
        *engine, group, "Photos 2022",
        {folder("Holidays",
                {folder("Sea", {file("beach.jpg", 3500000, noon)}), file("photo 1.jpg", 2400000, noon),
                 withNote(file("photo 2.jpg", 2600000, noon), "the best one")}),
         withNote(folder("Documents", {file("letter.odt", 24000, noon), file("Setup.exe", 5300000, noon)}),
                  "scanned papers"),
         file("readme.txt", 1200, noon), file("index.html", 8000, noon)},
        "taken with the new camera");
    // The same name, size and date as "photo 1.jpg" in Photos 2022, which gives the duplicates
    // page a file recorded on two disks.
    addDisk(*engine, group, "Backup disc",
            {file("photo 1.jpg", 2400000, noon), file("notes.txt", 300, noon)});
    addDisk(*engine, nullptr, "Music", {folder("Albums", {file("track 01.ogg", 4 * 1024 * 1024, noon)})});
    // Repeats Setup.exe from the Documents folder of Photos 2022, again with equal size and date,
    // but on a disk outside the group.
    addDisk(*engine, nullptr, "Software", {file("Setup.exe", 5300000, noon)}, "installers");
    // Read with checksums: the same picture under two names.
    addDisk(*engine, group, "Camera card", {folder("DCIM", {file("IMG_0001.jpg", 3100000, noon)})}, QString(),
            false, true);
    // Size and date equal those of IMG_0001.jpg on the Camera card, while the name and the folder
    // differ.
    addDisk(*engine, nullptr, "Camera copy",
            {folder("Holidays 2022", {file("sunset at the sea.jpg", 3100000, noon)})}, QString(), false,
            true);
    if (!photos)
        return 1;

    // Combined with &=, which evaluates its right side even when ok is already false, so one
    // failed picture does not keep the later ones from being made.
    bool ok = true;
    const QString suffix = russian ? "-ru.png" : "-en.png";
    {
        // Declared before the frame, hence destroyed after it: the page keeps a valid main window
        // for its whole life.
        RecordingMainWindow main;
        auto* page = new CStartPage(&main);
        Frame frame(page);
        page->updateStatus();
        ok &= frame.save(main, out + "/start" + suffix);
    }
    {
        RecordingMainWindow main;
        auto* page = new CSearchPage(&main);
        Frame frame(page);
        frame.window.show();
        page->searchText("photo");
        while (page->isSearching())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // One more round, for events that were queued just as the search ended, before a row is
        // picked.
        QApplication::processEvents();
        // The second hit, as rows count from 0. With fewer than two hits the index would be
        // invalid and no row would be current.
        page->list()->setCurrentIndex(page->list()->model()->index(1, 0));
        ok &= frame.save(main, out + "/search" + suffix);
        page->searchText("no such name");
        while (page->isSearching())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        ok &= frame.save(main, out + "/search-empty" + suffix);
    }
    {
        vdEngine::IComparer* comparer = engine->comparer();
        comparer->setFolder("/home/user/Pictures");
        // The first two repeat names and sizes from Photos 2022, the other two match no file of
        // the catalogue, so the page has both kinds to show. The first element spells out the pair
        // type and the other braces take it from there.
        for (const auto& [name, size] : {std::pair<const char*, qint64>{"photo 1.jpg", 2400000},
                                         {"photo 2.jpg", 2600000},
                                         {"new photo.jpg", 1900000},
                                         {"todo.txt", 120}}) {
            vdEngine::IComparer::IEntry* entry = comparer->newEntry();
            entry->setName(name);
            entry->setSize(size);
            entry->setDateModify(noon);
        }
        // The entries were filled in by hand, so the state is set by hand too, after the last
        // entry and before start().
        comparer->setState(vdEngine::IComparer::Listed);
        // Connected before start(), otherwise a quick comparison could finish unseen and the wait
        // below would run into its 20 seconds.
        QSignalSpy done(comparer, &vdEngine::IComparer::sig_finish);
        comparer->start();
        // Reported from the comparer's thread, possibly before a wait() would begin listening.
        ok &= QTest::qWaitFor([&] { return done.count() > 0; }, 20000);
        // The signal may arrive while the thread is still finishing; the page reads the results
        // only after this.
        comparer->wait();
        RecordingMainWindow main;
        auto* page = new CSavedFilesPage(&main);
        Frame before(page);
        page->updateStatus();
        ok &= before.save(main, out + "/savedfiles-empty" + suffix);
        // Until here the page shows its look before any results are listed. The same page and
        // frame then serve for the filled picture, so the order of the two saves matters.
        page->fillList();
        page->list()->expandAll();
        page->updateStatus();
        ok &= before.save(main, out + "/savedfiles" + suffix);
    }
    {
        RecordingMainWindow main;
        auto* page = new CGroupPage(&main);
        Frame frame(page);
        page->showGroupDisks(group, photos);
        ok &= frame.save(main, out + "/group" + suffix);
    }
    {
        RecordingMainWindow main;
        auto* page = new CDuplicatesPage(&main);
        Frame frame(page);
        // The spy must exist before find(), so that an end reported at once is counted as well.
        QSignalSpy ended(page, &CDuplicatesPage::searchEnded);
        page->find();
        // Running out of time marks the run as failed, but the picture is still taken and shows
        // how far the search came.
        ok &= QTest::qWaitFor([&] { return ended.count() > 0; }, 20000);
        page->view()->expandAll();
        page->updateStatus();
        ok &= frame.save(main, out + "/duplicates" + suffix);
    }
    {
        RecordingMainWindow main;
        auto* page = new CDiskPage(&main);
        Frame frame(page);
        // Folder -1 stands for the root of the disk. Its first folder is Holidays, and the first
        // folder in that is Sea, so the page lists Holidays and is handed Sea as the item to show
        // there.
        const int holidays = engine->folderFirstFolder(photos, -1);
        const int sea = engine->folderFirstFolder(photos, holidays);
        page->showDiskContent(photos, holidays, engine->folderAt(photos, sea));
        ok &= frame.save(main, out + "/disk" + suffix);
    }
    {
        // A disk whose content file was cut short and one whose file is gone, as a new start of the
        // program finds them: the tree's rows beside the damaged disk's page.
        QFile cut(basePath + "Backup disc.db");
        // Half the bytes stay, so this file is present but incomplete, unlike Music.db, which is
        // removed altogether.
        ok &= cut.resize(cut.size() / 2);
        ok &= QFile::remove(basePath + "Music.db");
        // Deleted through the concrete class, the one created again below. The pointers group and
        // photos came from this engine and end with it.
        delete static_cast<vdEngine::Engine*>(engine);
        engine = new vdEngine::Engine(*catalog);

        RecordingMainWindow main;
        // A plain widget instead of a Frame, because the tree has to stand beside the page.
        QWidget window;
        auto* tree = new QTreeWidget(&window);
        tree->setHeaderHidden(true);
        auto* myDisks = new QTreeWidgetItem(tree, {"My Disks"});
        // The row keeps the bare disk pointer in its data, so it is good only as long as the
        // engine that returned the disk.
        auto addDiskRow = [](QTreeWidgetItem* parent, IDiskItem* disk) {
            auto* row = new QTreeWidgetItem(parent, {disk->name()});
            row->setData(0, ItemRoles::Kind, int(ItemRoles::DiskRow));
            row->setData(0, ItemRoles::Value, QVariant::fromValue(disk));
            ContentWarning::markDiskRow(row, 0, disk);
        };
        // The disk has to be found again by name, as the new engine has its own items. It stays
        // null when no disk in a group has that name.
        IDiskItem* damaged = nullptr;
        std::unique_ptr<vdEngine::Iterator<IGroupItem>> groups(engine->rootGroupIterator());
        // Walks the top groups only: "Scanned letters", which lies inside "Archive 2022", gets no
        // row.
        for (groups->first(); groups->isValid(); groups->next()) {
            auto* groupRow = new QTreeWidgetItem(myDisks, {groups->current()->name()});
            groupRow->setIcon(0, *icons.database16);
            std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->diskIterator(groups->current()));
            for (disks->first(); disks->isValid(); disks->next()) {
                addDiskRow(groupRow, disks->current());
                if (disks->current()->name() == "Backup disc")
                    damaged = disks->current();
            }
        }
        // Disks outside any group follow the groups; Music, whose file was removed, is among them.
        std::unique_ptr<vdEngine::Iterator<IDiskItem>> roots(engine->rootDiskIterator());
        for (roots->first(); roots->isValid(); roots->next())
            addDiskRow(myDisks, roots->current());
        // Works on rows that exist already, so it comes after the last one was added.
        tree->expandAll();
        auto* page = new CDiskPage(&main, &window);
        auto* status = new QLabel(&window);
        status->setContentsMargins(4, 2, 4, 2);
        auto* layout = new QGridLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree, 0, 0);
        layout->addWidget(page, 0, 1);
        // Row 1, column 0, one row high and two columns wide: the status line runs under both the
        // tree and the page.
        layout->addWidget(status, 1, 0, 1, 2);
        layout->setColumnStretch(1, 1);
        tree->setFixedWidth(220);
        window.resize(900, 450);
        if (damaged) {
            page->showDiskContent(damaged, -1, nullptr);
            // The rows were marked before the page asked for the disk's content, so the marks are
            // brought up to date after showDiskContent().
            ContentWarning::refreshDiskRows(tree);
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->text(0) == damaged->name())
                    tree->setCurrentItem(*it);
            }
        }
        // Without the disk the picture is still saved, but the run counts as failed.
        ok &= damaged != nullptr;
        status->setText(main.status());
        window.show();
        QTest::qWait(200);
        ok &= window.grab().save(out + "/damaged" + suffix);
    }
    {
        // A folder of archives (the ones that open carry a cue), a level inside one, and a damaged one
        // with its warning line.
        ArchiveDiskIds ids;
        IDiskItem* archives = addArchiveDisk(*engine, "Archives", &ids);
        ok &= archives != nullptr;
        if (archives) {
            // Loads the way down to trip.zip first, as the next calls ask for its folder and its
            // item by id.
            engine->loadPathToFile(archives, ids.trip);
            RecordingMainWindow main;
            auto* page = new CDiskPage(&main);
            Frame frame(page);
            page->showDiskContent(archives, engine->fileParent(archives, ids.trip),
                                  engine->fileAt(archives, ids.trip));
            ok &= frame.save(main, out + "/archive-folder" + suffix);
            // The level is the "album" folder inside trip.zip, with the photo as the current row.
            // In the next call -1, -1 means the top level of the archive and no particular row.
            page->showArchiveLevel(archives, ids.trip, AlbumEntry, PhotoEntry);
            ok &= frame.save(main, out + "/archive-level" + suffix);
            page->showArchiveLevel(archives, ids.broken, -1, -1);
            ok &= frame.save(main, out + "/archive-damaged" + suffix);
        }
    }
    {
        // A folder of photos, songs and a PDF with their details shown as columns, then as previews.
        vdBase::MediaContent media;
        QList<Node> files;
        for (int i = 0; i < 12; ++i) {
            const QString name = QString("IMG_%1.jpg").arg(2040 + i);
            files << file(name, 2400000 + i * 1000, noon);
            vdBase::vdMediaData photo;
            // Must equal the file's position in the list fed to the saver: 0 to 11 are the photos,
            // 12 the song and 13 the PDF.
            photo.fileId = i;
            photo.kind = 1;
            // Both parts have to stay one digit. For i = 0 this gives 2022-06-01T10:30:00; for i =
            // 11 the day is 1 + 2 = 3 and the hour ends in 1, so 2022-06-03T11:30:00.
            photo.created = QString("2022-06-0%1T1%2:30:00").arg(1 + i % 9).arg(i % 10);
            photo.cameraMake = "Canon";
            photo.cameraModel = "EOS 80D";
            photo.width = 6000;
            photo.height = 4000;
            media.details.push_back(photo);
            // A preview as a scan stores one: 256 pixels on the longest side, of varying hue.
            QImage image(256, 170, QImage::Format_RGB32);
            // Steps of 29 degrees give twelve different hues, from 0 to 319; the remainder by 360
            // takes effect only from a thirteenth photo on.
            image.fill(QColor::fromHsv((i * 29) % 360, 120, 210));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
            // Stored under the file's id. Only the photos get one, so the song and the PDF appear
            // without a stored preview.
            media.previews.push_back({i, jpeg});
        }
        // Appended after the twelve photos, in the order that gives them the ids 12 and 13 used
        // below.
        files << file("01 Morning.flac", 31000000, noon) << file("Guide.pdf", 880000, noon);
        vdBase::vdMediaData song;
        song.fileId = 12;
        song.kind = 2;
        song.durationMs = 245000;
        song.artist = "Quartet";
        song.album = "Seasons";
        song.title = "Morning";
        vdBase::vdMediaData pdf;
        pdf.fileId = 13;
        pdf.kind = 4;
        pdf.title = "User guide";
        pdf.pages = 48;
        media.details.push_back(song);
        media.details.push_back(pdf);
        media.previewsAsked = true;
        IDiskItem* disk = engine->createDisk();
        vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
        feed(saver, files);
        saver->setMedia(media);
        disk->setName("Camera 2022");
        engine->applyScan(disk, &saver);
        // Added outside any group; a negative result means failure. This has to happen before the
        // search below, which looks for the disk's details.
        ok &= engine->addDisk(nullptr, disk) >= 0;
        {
            RecordingMainWindow main;
            auto* page = new CSearchPage(&main);
            Frame frame(page);
            frame.window.show();
            // Hits found by a detail's text, with the date taken and dimensions after their place.
            page->setMediaFields(
                {int(MediaDetailsText::Field::DateTaken), int(MediaDetailsText::Field::Dimensions)});
            // Finds "EOS 80D" in the camera model although the case differs. No file name in the
            // catalogue contains these letters, so the hits come from the details.
            page->searchText("eos");
            while (page->isSearching())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QApplication::processEvents();
            ok &= frame.save(main, out + "/search-media" + suffix);
        }
        RecordingMainWindow main;
        auto* page = new CDiskPage(&main);
        Frame frame(page);
        frame.window.resize(1000, 550);
        QHeaderView* header = page->list()->header();
        header->setSectionHidden(DiskContentModel::NoteColumn, true);
        header->setSectionHidden(DiskContentModel::TypeColumn, true);
        // Leaves the first four media columns and the very last one visible and hides those
        // between.
        for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount;
             ++column)
            header->setSectionHidden(column, column > DiskContentModel::FirstMediaColumn + 3 &&
                                                 column != DiskContentModel::ColumnCount - 1);
        page->restoreColumnState(page->columnState()); // reads the rows, as a restored state does
        page->showDiskContent(disk, -1, nullptr);
        // The details arrive later than the rows, so the picture waits up to 10 seconds for them.
        ok &= QTest::qWaitFor([&] { return page->model()->mediaRows() != nullptr; }, 10000);
        ok &= frame.save(main, out + "/disk-media-columns" + suffix);
        page->previewsAction()->trigger();
        frame.window.show();
        // Waits for the first preview only; the others have the 200 ms inside save() to appear.
        ok &= QTest::qWaitFor([&] { return page->grid()->previewState(0) == PreviewGrid::Preview::Shown; },
                              10000);
        ok &= frame.save(main, out + "/disk-previews" + suffix);
    }
    return ok ? 0 : 1;
}
