// The media details on the disk page: the detail columns the header menu offers (their texts for a
// photo, an audio file and a PDF, empty for a plain file and a folder, hidden by default and after
// restoring a header state of before they existed), the rows read again after the disk's content
// changed, and the grid of previews (a preview for a file with one, the own icon otherwise, folders
// opened by Enter, the grid toggled by its key).
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "engine/IEngine.h"
#include "uikit/MediaDetailsText.h"
#include "views/CDiskPage.h"
#include "views/CSearchPage.h"
#include "views/DiskContentModel.h"
#include "views/PreviewGrid.h"
#include "views/SearchRoles.h"
#include "views/ViewDelegate.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace fixtures;

namespace {

// A JPEG of the given size, as a scan stores a preview.
QByteArray jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The root files in the order below get ids 0, 1, 2, 3.
const QList<Node> mediaTree{file("a.jpg", 5), file("song.mp3", 4), file("doc.pdf", 3), file("plain.txt", 1),
                            folder("Sub", {file("inner.jpg", 2)})};

vdBase::MediaContent mediaOf(const QString& cameraModel)
{
    vdBase::MediaContent media;
    vdBase::vdMediaData photo;
    photo.fileId = 0;
    photo.kind = 1;
    photo.created = "2021-07-04T10:20:30";
    photo.cameraMake = "Canon";
    photo.cameraModel = cameraModel;
    photo.width = 640;
    photo.height = 480;
    vdBase::vdMediaData song;
    song.fileId = 1;
    song.kind = 2;
    song.created = "2020-01-01T00:00:00"; // not a date taken
    song.durationMs = 205000;
    song.artist = "The Band";
    song.album = "First";
    song.title = "Opening";
    vdBase::vdMediaData pdf;
    pdf.fileId = 2;
    pdf.kind = 4;
    pdf.title = "Manual";
    pdf.pages = 12;
    media.details = {photo, song, pdf};
    media.previews = {{0, jpegOf(256, 192)}};
    media.previewsAsked = true;
    return media;
}

void feedMedia(vdEngine::IDiskSaver* saver, const QString& cameraModel)
{
    feed(saver, mediaTree);
    saver->setMedia(mediaOf(cameraModel));
}

// The text of a cell of the row named `name`.
QString cellText(CDiskPage& page, const QString& name, int column)
{
    DiskContentModel* model = page.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return model->index(row, column).data().toString();
    }
    return "<no row>";
}

int columnTitled(const QString& title)
{
    for (int column = 0; column < DiskContentModel::ColumnCount; ++column) {
        if (DiskContentModel().headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString() == title)
            return column;
    }
    return -1;
}

} // namespace

class TestMediaView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsHiddenAndOfferedByTheHeaderMenu();
    void columnTexts_data();
    void columnTexts();
    void sortByDetail();
    void nameKeepsItsRoomBesideManyColumns();
    void searchHitsShowChosenDetails();
    void oldHeaderStateKeepsThemHidden();
    void rowsReadAgainAfterAnUpdate();
    void gridShowsPreviews();
    void gridOpensFoldersAndToggles();

private:
    // Shows the disk on a page of its own with the column of this title shown through the menu.
    void showColumnByMenu(CDiskPage& page, const QString& title);

    QTemporaryDir m_dir;
    vdEngine::IDiskItem* m_disk = nullptr;
};

void TestMediaView::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
    m_disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    feedMedia(saver, "EOS 5D");
    m_disk->setName("Media");
    engine->applyScan(m_disk, &saver);
    QVERIFY(engine->addDisk(nullptr, m_disk) >= 0);
}

void TestMediaView::showColumnByMenu(CDiskPage& page, const QString& title)
{
    QHeaderView* header = page.list()->header();
    bool found = false;
    // The menu runs its own loop: it is answered from inside it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == title && action->isCheckable() && !action->isChecked()) {
                found = true;
                action->trigger();
            }
        }
        menu->close();
    });
    emit header->customContextMenuRequested(QPoint(10, 5));
    QVERIFY(found);
}

void TestMediaView::columnsHiddenAndOfferedByTheHeaderMenu()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    QHeaderView* header = page.list()->header();
    const QStringList titles{"Date taken", "Camera", "Dimensions", "Duration",
                             "Artist",     "Album",  "Title",      "Pages"};
    QStringList offered;
    for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount; ++column) {
        QVERIFY(header->isSectionHidden(column));
        offered << page.model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(offered, titles);
    // Hidden columns read nothing.
    QVERIFY(!page.model()->mediaRows());
    QVERIFY(!page.isReadingMediaRows());

    showColumnByMenu(page, "Camera");
    const int camera = columnTitled("Camera");
    QVERIFY(!header->isSectionHidden(camera));
    QTRY_COMPARE(cellText(page, "a.jpg", camera), QString("Canon EOS 5D"));
    // The engine keeps them for the next page.
    QVERIFY(engine->mediaRowsOf(m_disk));

    // Unticked, the column goes again.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == "Camera") {
                QVERIFY(action->isChecked());
                action->trigger();
            }
        }
        menu->close();
    });
    emit header->customContextMenuRequested(QPoint(10, 5));
    QVERIFY(header->isSectionHidden(camera));
}

void TestMediaView::columnTexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts"); // a.jpg, song.mp3, doc.pdf, plain.txt, Sub
    QTest::newRow("date taken") << "Date taken" << QStringList{"2021-07-04 10:20:30", "", "", "", ""};
    QTest::newRow("camera") << "Camera" << QStringList{"Canon EOS 5D", "", "", "", ""};
    QTest::newRow("dimensions") << "Dimensions" << QStringList{"640 × 480", "", "", "", ""};
    QTest::newRow("duration") << "Duration" << QStringList{"", "3:25", "", "", ""};
    QTest::newRow("artist") << "Artist" << QStringList{"", "The Band", "", "", ""};
    QTest::newRow("album") << "Album" << QStringList{"", "First", "", "", ""};
    QTest::newRow("title") << "Title" << QStringList{"", "Opening", "Manual", "", ""};
    QTest::newRow("pages") << "Pages" << QStringList{"", "", "12", "", ""};
}

void TestMediaView::columnTexts()
{
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 400);
    page.show();
    page.showDiskContent(m_disk, -1, nullptr);
    showColumnByMenu(page, title);
    const int column = columnTitled(title);
    QTRY_VERIFY(page.model()->mediaRows());
    QStringList shown;
    for (const char* name : {"a.jpg", "song.mp3", "doc.pdf", "plain.txt", "Sub"})
        shown << cellText(page, name, column);
    QCOMPARE(shown, texts);
}

// Shown detail columns that leave the name too little room make the list scroll sideways
// instead of cutting every name short; hidden again, the name stretches as before.
void TestMediaView::nameKeepsItsRoomBesideManyColumns()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    QHeaderView* header = page.list()->header();
    QCOMPARE(header->sectionResizeMode(DiskContentModel::NameColumn), QHeaderView::Stretch);
    const int least = page.list()->fontMetrics().horizontalAdvance(QLatin1Char('n')) * 20 + 24;
    for (const QString& title : {"Date taken", "Camera", "Dimensions", "Artist", "Album"})
        showColumnByMenu(page, title);
    QCOMPARE(header->sectionResizeMode(DiskContentModel::NameColumn), QHeaderView::Interactive);
    QVERIFY2(header->sectionSize(DiskContentModel::NameColumn) >= least,
             qPrintable(QString::number(header->sectionSize(DiskContentModel::NameColumn))));
    QVERIFY(header->length() > page.list()->viewport()->width());
    // A wider page gives the room back to the name.
    page.resize(2400, 400);
    QTRY_COMPARE(header->sectionResizeMode(DiskContentModel::NameColumn), QHeaderView::Stretch);
    QVERIFY(header->sectionSize(DiskContentModel::NameColumn) >= least);
    QCOMPARE(header->length(), page.list()->viewport()->width());
}

void TestMediaView::sortByDetail()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    showColumnByMenu(page, "Title");
    QTRY_VERIFY(page.model()->mediaRows());
    const int column = columnTitled("Title");
    QHeaderView* header = page.list()->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QStringList names;
    for (int row = 0; row < page.model()->rowCount(); ++row)
        names << page.model()->index(row, 0).data().toString();
    // Folders stay above; files without a title first, by name, then by title.
    QCOMPARE(names, QStringList({"Sub", "a.jpg", "plain.txt", "doc.pdf", "song.mp3"}));
}

void TestMediaView::searchHitsShowChosenDetails()
{
    RecordingMainWindow window;
    CSearchPage page(&window);
    page.resize(800, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.searchText("song");
    QTRY_VERIFY(!page.isSearching());
    QCOMPARE(page.results()->rowCount(), 1);
    const QModelIndex hit = page.results()->index(0);
    // None by default: the card is as it was.
    QCOMPARE(hit.data(SearchRoles::Media).toString(), QString());
    page.list()->setCurrentIndex(hit);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            // Ticked out of order, shown in the menu's order.
            for (const char* title : {"Artist", "Duration"}) {
                for (QAction* field : action->menu()->actions()) {
                    if (field->text() == title && field->isCheckable())
                        field->trigger();
                }
            }
            for (QAction* field : action->menu()->actions())
                offered << field->text();
        }
        menu->close();
    });
    const QPoint middle = page.list()->rect().center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, page.list()->mapToGlobal(middle));
    QApplication::sendEvent(page.list(), &menuKey);
    QCOMPARE(offered, QStringList({"Date taken", "Camera", "Dimensions", "Duration", "Artist", "Album",
                                   "Title", "Pages"}));
    QCOMPARE(page.mediaFields(),
             QList<int>({int(MediaDetailsText::Field::Duration), int(MediaDetailsText::Field::Artist)}));
    QTRY_COMPARE(hit.data(SearchRoles::Media).toString(), QString("3:25 \u00b7 The Band"));
    QVERIFY(ViewDelegate::detailLine(hit).endsWith(QString("\u2014 3:25 \u00b7 The Band")));

    // A file without details shows none; the choice comes back from the settings' numbers.
    page.setMediaFields({int(MediaDetailsText::Field::Pages), 99, -1});
    QCOMPARE(page.mediaFields(), QList<int>({int(MediaDetailsText::Field::Pages)}));
    QCOMPARE(hit.data(SearchRoles::Media).toString(), QString());
    page.searchText("doc.pdf");
    QTRY_VERIFY(!page.isSearching());
    QCOMPARE(page.results()->rowCount(), 1);
    QTRY_COMPARE(page.results()->index(0).data(SearchRoles::Media).toString(), QString("12"));
}

void TestMediaView::oldHeaderStateKeepsThemHidden()
{
    // A header state as the page saved it before the media columns: five sections, Type hidden.
    QStandardItemModel old(0, DiskContentModel::FirstMediaColumn);
    QTreeView oldList;
    oldList.setModel(&old);
    oldList.header()->setSectionHidden(DiskContentModel::TypeColumn, true);
    const QByteArray state = oldList.header()->saveState();

    RecordingMainWindow window;
    CDiskPage page(&window);
    page.showDiskContent(m_disk, -1, nullptr);
    page.restoreColumnState(state);
    QHeaderView* header = page.list()->header();
    QVERIFY(header->isSectionHidden(DiskContentModel::TypeColumn));
    QVERIFY(!header->isSectionHidden(DiskContentModel::SizeColumn));
    for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount; ++column)
        QVERIFY2(header->isSectionHidden(column), qPrintable(QString::number(column)));

    // A state of today's page keeps a media column shown, first and last alike.
    header->setSectionHidden(DiskContentModel::FirstMediaColumn, false);
    header->setSectionHidden(DiskContentModel::ColumnCount - 1, false);
    const QByteArray now = page.columnState();
    CDiskPage other(&window);
    other.restoreColumnState(now);
    QVERIFY(!other.list()->header()->isSectionHidden(DiskContentModel::FirstMediaColumn));
    QVERIFY(!other.list()->header()->isSectionHidden(DiskContentModel::ColumnCount - 1));
    QVERIFY(other.list()->header()->isSectionHidden(DiskContentModel::FirstMediaColumn + 1));
}

void TestMediaView::rowsReadAgainAfterAnUpdate()
{
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    feedMedia(saver, "EOS 5D");
    disk->setName("Updated");
    engine->applyScan(disk, &saver);
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);

    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 400);
    page.show();
    page.showDiskContent(disk, -1, nullptr);
    showColumnByMenu(page, "Camera");
    const int camera = columnTitled("Camera");
    QTRY_COMPARE(cellText(page, "a.jpg", camera), QString("Canon EOS 5D"));
    const std::shared_ptr<const vdEngine::DiskMediaRows> before = engine->mediaRowsOf(disk);
    QVERIFY(before);

    saver = engine->createStreamingSaver();
    feedMedia(saver, "EOS R5");
    QVERIFY(engine->updateDisk(disk, &saver, QString(), QString()));
    // The engine dropped what it read of the old content; the page's copy still answers.
    QVERIFY(!engine->mediaRowsOf(disk));
    QCOMPARE(before->find(0)->cameraModel, QString("EOS 5D"));
    page.showDiskContent(disk, -1, nullptr);
    // Until the new rows come (they are handed over by the event loop), the cells say they are read.
    QCOMPARE(cellText(page, "a.jpg", camera), QString("\u2026"));
    QCOMPARE(cellText(page, "Sub", camera), QString());
    QTRY_COMPARE(cellText(page, "a.jpg", camera), QString("Canon EOS R5"));
    QVERIFY(engine->mediaRowsOf(disk) != before);

    // A read begun before the disk is deleted keeps nothing and harms nothing.
    vdEngine::IEngine::MediaRowsJob job = engine->mediaRowsJob(disk);
    QVERIFY(engine->deleteDisk(disk));
    page.forgetDisks({disk});
    QVERIFY(job());
    QVERIFY(!page.model()->mediaRows());
}

void TestMediaView::gridShowsPreviews()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    QVERIFY(!page.grid()->isVisible());
    page.previewsAction()->trigger();
    QVERIFY(page.grid()->isVisible());
    QVERIFY(!page.list()->isVisible());
    PreviewGrid* grid = page.grid();
    // Only what was painted is asked for: a.jpg's preview, and the others found without one.
    QTRY_COMPARE(grid->previewState(0), PreviewGrid::Preview::Shown);
    for (int plain : {1, 2, 3})
        QTRY_COMPARE(grid->previewState(plain), PreviewGrid::Preview::None);
    auto indexNamed = [&page](const QString& name) {
        for (int row = 0; row < page.model()->rowCount(); ++row) {
            if (page.model()->index(row, 0).data().toString() == name)
                return page.model()->index(row, 0);
        }
        return QModelIndex();
    };
    // The preview, 256 × 192 as stored, fits the cell's 128 pixels.
    const QIcon photo = grid->cellIcon(indexNamed("a.jpg"));
    QCOMPARE(photo.pixmap(PreviewGrid::previewSide).size(), QSize(128, 96));
    for (const char* name : {"plain.txt", "song.mp3", "Sub"}) {
        const QModelIndex index = indexNamed(name);
        const QIcon own = index.data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(grid->cellIcon(index).pixmap(32).toImage(), own.pixmap(32).toImage());
    }
    // Another level forgets them.
    page.showDiskContent(m_disk, engine->folderFirstFolder(m_disk, -1), nullptr);
    QCOMPARE(grid->previewState(0), PreviewGrid::Preview::Unknown);
}

void TestMediaView::gridOpensFoldersAndToggles()
{
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(800, 600);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.showDiskContent(m_disk, -1, nullptr);
    page.list()->setFocus();
    QCOMPARE(page.previewsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QTest::keyClick(page.list(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(page.grid()->isVisible());
    QVERIFY(page.grid()->hasFocus());
    QCOMPARE(page.activeView(), page.grid());
    // The folder row, current in the grid, opens by Enter as in the list.
    const int sub = page.model()->rowOf(ItemRoles::FolderRow, engine->folderFirstFolder(m_disk, -1));
    QVERIFY(sub >= 0);
    page.grid()->setCurrentIndex(page.model()->index(sub, 0));
    QTest::keyClick(page.grid(), Qt::Key_Return);
    QCOMPARE(page.currentFolder(), engine->folderFirstFolder(m_disk, -1));
    QCOMPARE(page.model()->rowCount(), 1);
    // Backspace climbs back; the key again shows the list.
    QTest::keyClick(page.grid(), Qt::Key_Backspace);
    QCOMPARE(page.currentFolder(), -1);
    QTest::keyClick(page.grid(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(page.list()->isVisible());
    QVERIFY(!page.grid()->isVisible());

    // The grid tells the window of its focus as the list does: the item commands follow the row.
    page.list()->setCurrentIndex(page.model()->index(sub, 0));
    QVERIFY(page.list()->hasFocus());
    QTest::keyClick(page.list(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(page.grid()->hasFocus());
    QCOMPARE(window.calls.last(), QString("enableNoteCommands"));
    page.grid()->clearFocus();
    QCOMPARE(window.calls.last(), QString("disableItemCommands"));
}

QTEST_MAIN(TestMediaView)
#include "tst_mediaview.moc"
