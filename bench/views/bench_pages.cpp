// A folder of 100,000 files on the disk page and a search returning 100,000 hits on the search page:
// the time to a filled, sorted list, beside the time to build the same QTreeWidget / QListWidget
// rows with sorting off, in the same run, and the ratio. Then a folder of 1,000,000 files on the
// disk page: the time to show it and to scroll through it page by page to the end, beside the same
// scroll through a bare QTreeWidget holding those rows. Runs offscreen.
#include "engine/Searcher.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/views/RecordingMainWindow.h"
#include "tests/views/ViewsFixture.h"
#include "uikit/SummaryTexts.h"
#include "views/CDiskPage.h"
#include "views/CSearchPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int fileCount = 100000;
constexpr int hugeFileCount = 1000000;

// The reference: the same rows, built straight into a tree with sorting off, then one sort.
qint64 plainTreeRows(vdEngine::IDiskItem* disk, int folderId, bool sortByName)
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    tree.setUniformRowHeights(true);
    tree.resize(800, 500);
    tree.show();
    QElapsedTimer timer;
    timer.start();
    QList<QTreeWidgetItem*> rows;
    const int first = engine->folderFirstFile(disk, folderId);
    const int count = engine->folderFilesCount(disk, folderId);
    for (int id = first; id < first + count; ++id) {
        vdEngine::IFileItem* file = engine->fileAt(disk, id);
        auto* row = new QTreeWidgetItem({file->name(), QString(), file->sizeText()});
        row->setIcon(0, fileIcon(file->name()));
        rows.append(row);
    }
    tree.addTopLevelItems(rows);
    if (sortByName)
        tree.sortItems(0, Qt::AscendingOrder);
    QApplication::processEvents();
    return timer.elapsed();
}

// Page Down from the top to the last row, each step painted: the time per step in microseconds.
double scrollThrough(QAbstractItemView* view, int* steps)
{
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QApplication::processEvents();
    const int last = view->model()->rowCount() - 1;
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    // Pages of about 20 rows; at most 2,000 painted steps, then straight to the end.
    while (view->currentIndex().row() < last && count < 2000) {
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        ++count;
    }
    QTest::keyClick(view, Qt::Key_End);
    view->viewport()->repaint();
    ++count;
    *steps = count;
    return double(timer.nsecsElapsed()) / 1000.0 / count;
}

// A bare QTreeWidget holding the files of the folder, to scroll through the same way.
double plainTreeScroll(vdEngine::IDiskItem* disk, int folderId, qint64* fillMs)
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    tree.setUniformRowHeights(true);
    tree.resize(800, 500);
    tree.show();
    QElapsedTimer timer;
    timer.start();
    QList<QTreeWidgetItem*> rows;
    const int first = engine->folderFirstFile(disk, folderId);
    const int count = engine->folderFilesCount(disk, folderId);
    rows.reserve(count);
    for (int id = first; id < first + count; ++id) {
        vdEngine::IFileItem* file = engine->fileAt(disk, id);
        auto* row = new QTreeWidgetItem({file->name(), QString(), file->sizeText()});
        row->setIcon(0, fileIcon(file->name()));
        rows.append(row);
    }
    tree.addTopLevelItems(rows);
    QApplication::processEvents();
    *fillMs = timer.elapsed();
    int steps = 0;
    return scrollThrough(&tree, &steps);
}

double ratio(qint64 ours, qint64 reference)
{
    return reference > 0 ? double(ours) / double(reference) : 0.0;
}

qint64 plainListRows(const QList<QPair<vdEngine::IDiskItem*, vdEngine::IViewItem*>>& hits)
{
    QListWidget list;
    list.setUniformItemSizes(true);
    list.resize(800, 500);
    list.show();
    QElapsedTimer timer;
    timer.start();
    for (const auto& hit : hits) {
        auto* row = new QListWidgetItem(hit.second->name());
        row->setIcon(fileIcon(hit.second->name()));
        list.addItem(row);
    }
    QApplication::processEvents();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!views::startCatalogue(dir))
        return 1;

    // One folder of 100,000 files in shuffled name order, with a few hundred extensions.
    QList<fixtures::Node> files;
    QRandomGenerator random(42);
    for (int i = 0; i < fileCount; ++i)
        files << fixtures::file(
            QString("needle %1.e%2").arg(random.bounded(1000000), 6, 10, QChar('0')).arg(i % 300),
            random.bounded(1 << 30));
    vdEngine::IDiskItem* disk = fixtures::addDisk(*engine, nullptr, "Big", {fixtures::folder("big", files)});
    if (!disk)
        return 1;
    const int folderId = engine->folderFirstFolder(disk, -1);
    engine->loadPathToFolder(disk, folderId);
    engine->folderFirstFile(disk, folderId); // the level read once, as any later listing finds it

    RecordingMainWindow window;
    CDiskPage diskPage(&window);
    diskPage.resize(800, 500);
    diskPage.show();
    QElapsedTimer timer;
    timer.start();
    diskPage.showDiskContent(disk, folderId, nullptr);
    QApplication::processEvents();
    const qint64 naturalMs = timer.elapsed();
    // Sorted by name: one click on the header, then a fresh listing in that order.
    QTest::mouseClick(diskPage.list()->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, diskPage.list()->header()->height() / 2));
    timer.restart();
    diskPage.showDiskContent(disk, folderId, nullptr);
    QApplication::processEvents();
    const qint64 byNameMs = timer.elapsed();
    const qint64 plainNaturalMs = plainTreeRows(disk, folderId, false);
    const qint64 plainByNameMs = plainTreeRows(disk, folderId, true);
    std::printf("disk page, folder of %d files\n", diskPage.list()->model()->rowCount());
    std::printf("  natural order: page %lld ms   plain QTreeWidget rows %lld ms   ratio %.2f\n",
                (long long)naturalMs, (long long)plainNaturalMs, ratio(naturalMs, plainNaturalMs));
    std::printf("  by name:       page %lld ms   plain QTreeWidget rows + one sort %lld ms   ratio %.2f\n",
                (long long)byNameMs, (long long)plainByNameMs, ratio(byNameMs, plainByNameMs));

    CSearchPage searchPage(&window);
    searchPage.resize(800, 500);
    searchPage.show();
    QList<QPair<vdEngine::IDiskItem*, vdEngine::IViewItem*>> hits;
    QObject::connect(engine->searcher(), &vdEngine::ISearcher::progressFromSearch,
                     [&hits](vdEngine::IDiskItem* d, vdEngine::IViewItem* item, const QString&) {
                         if (item)
                             hits.append({d, item});
                     });
    // The walk of the content file, then the index's first search (reading the texts) and a
    // second one.
    auto* searcher = static_cast<vdEngine::Searcher*>(engine->searcher());
    auto timedSearch = [&](bool indexed) {
        searcher->setIndexed(indexed);
        hits.clear();
        timer.restart();
        searchPage.searchText("needle");
        while (searchPage.isSearching())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        return timer.elapsed();
    };
    const qint64 walkMs = timedSearch(false);
    const qint64 coldMs = timedSearch(true);
    const qint64 warmMs = timedSearch(true);
    const qint64 plainListMs = plainListRows(hits);
    std::printf("search page, %d hits\n", searchPage.results()->rowCount());
    std::printf(
        "  search to filled list: walk %lld ms   index cold %lld ms, warm %lld ms   plain QListWidget "
        "rows (no search) %lld ms\n",
        (long long)walkMs, (long long)coldMs, (long long)warmMs, (long long)plainListMs);

    // A million files in one folder: shown, sorted by name, and scrolled through to the end.
    QList<fixtures::Node> hugeFiles;
    hugeFiles.reserve(hugeFileCount);
    for (int i = 0; i < hugeFileCount; ++i)
        hugeFiles << fixtures::file(QString("file %1.e%2").arg(random.bounded(100000000)).arg(i % 300), i);
    vdEngine::IDiskItem* huge =
        fixtures::addDisk(*engine, nullptr, "Huge", {fixtures::folder("huge", hugeFiles)});
    hugeFiles.clear();
    if (!huge)
        return 1;
    const int hugeFolder = engine->folderFirstFolder(huge, -1);
    engine->loadPathToFolder(huge, hugeFolder);
    engine->folderFirstFile(huge, hugeFolder);
    CDiskPage hugePage(&window);
    hugePage.resize(800, 500);
    hugePage.show();
    timer.restart();
    hugePage.showDiskContent(huge, hugeFolder, nullptr);
    QApplication::processEvents();
    const qint64 hugeShowMs = timer.elapsed();
    int steps = 0;
    const double pageStepUs = scrollThrough(hugePage.list(), &steps);
    timer.restart();
    QTest::mouseClick(hugePage.list()->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, hugePage.list()->header()->height() / 2));
    QApplication::processEvents();
    const qint64 hugeSortMs = timer.elapsed();
    const double sortedStepUs = scrollThrough(hugePage.list(), &steps);
    qint64 plainHugeFillMs = 0;
    const double plainStepUs = plainTreeScroll(huge, hugeFolder, &plainHugeFillMs);
    std::printf("disk page, folder of %d files\n", hugePage.list()->model()->rowCount());
    std::printf(
        "  shown in %lld ms (plain QTreeWidget rows %lld ms, ratio %.2f); sorted by name in %lld ms\n",
        (long long)hugeShowMs, (long long)plainHugeFillMs, ratio(hugeShowMs, plainHugeFillMs),
        (long long)hugeSortMs);
    // The first pass meets each file type's icon and name for the first time; the second (sorted) pass
    // finds them cached, as the reference does.
    std::printf(
        "  scroll, %d painted page steps to the end: page %.0f us a step first pass, %.0f us sorted   "
        "plain QTreeWidget %.0f us a step   ratio %.2f first pass, %.2f sorted\n",
        steps, pageStepUs, sortedStepUs, plainStepUs, plainStepUs > 0 ? pageStepUs / plainStepUs : 0.0,
        plainStepUs > 0 ? sortedStepUs / plainStepUs : 0.0);
    return 0;
}
