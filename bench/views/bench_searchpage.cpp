// The search page with 100,000 hits: the time to show them in the page's list beside a bare
// QTreeWidget fill of the same rows, the whole search to a shown list beside the same search
// feeding a bare QTreeWidget, and how long after the last typed key the hits of a warm index are
// listed, beside the same search started at once. All in one run, offscreen.
#include "engine/Searcher.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/views/RecordingMainWindow.h"
#include "tests/views/ViewsFixture.h"
#include "uikit/SummaryTexts.h"
#include "views/CSearchPage.h"
#include "views/SearchResultsModel.h"
#include "views/ViewDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int hitCount = 100000;

using Hits = std::vector<SearchResultsModel::Hit>;

QTreeWidgetItem* bareRow(const SearchResultsModel::Hit& hit)
{
    auto* file = static_cast<vdEngine::IFileItem*>(hit.item);
    auto* row = new QTreeWidgetItem({file->name(), file->sizeText()});
    row->setIcon(0, fileIcon(file->name()));
    return row;
}

// The reference: every row built into a tree at once, then shown.
qint64 bareFill(const Hits& hits)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setUniformRowHeights(true);
    tree.resize(800, 500);
    tree.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(int(hits.size()));
    for (const SearchResultsModel::Hit& hit : hits)
        rows.append(bareRow(hit));
    tree.addTopLevelItems(rows);
    QApplication::processEvents();
    return timer.elapsed();
}

// The page's list: the model and view it uses, the hits joining in the batches a flush makes.
qint64 pageFill(const Hits& hits, int batch)
{
    SearchResultsModel model;
    QListView view;
    view.setItemDelegate(new ViewDelegate(&view));
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(800, 500);
    view.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (size_t first = 0; first < hits.size(); first += size_t(batch)) {
        const size_t last = std::min(hits.size(), first + size_t(batch));
        model.append(Hits(hits.begin() + qsizetype(first), hits.begin() + qsizetype(last)));
        QApplication::processEvents();
    }
    return timer.elapsed();
}

qint64 bareSearch(const QString& text)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setUniformRowHeights(true);
    tree.resize(800, 500);
    tree.show();
    QApplication::processEvents();
    vdEngine::ISearcher* searcher = engine->searcher();
    QList<QTreeWidgetItem*> rows;
    bool done = false;
    const auto hit =
        QObject::connect(searcher, &vdEngine::ISearcher::progressFromSearch,
                         [&rows](vdEngine::IDiskItem* d, vdEngine::IViewItem* item, const QString&) {
                             if (item)
                                 rows.append(bareRow({d, item, QString()}));
                         });
    const auto end =
        QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, [&done] { done = true; });
    QElapsedTimer timer;
    timer.start();
    vdEngine::SearchOptions options;
    options.text = text;
    searcher->setOptions(&options);
    searcher->start();
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tree.addTopLevelItems(rows);
    QApplication::processEvents();
    const qint64 ms = timer.elapsed();
    QObject::disconnect(hit);
    QObject::disconnect(end);
    searcher->wait();
    return ms;
}

void waitForPage(CSearchPage& page)
{
    while (page.isSearching())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
}

qint64 pageSearch(CSearchPage& page, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    page.searchText(text);
    waitForPage(page);
    return timer.elapsed();
}

// Types the text key by key, `gapMs` apart; the time from the last key to the listed hits of that
// text.
qint64 typed(CSearchPage& page, const QString& text, int gapMs)
{
    auto* box = page.findChild<QLineEdit*>();
    // Another text first, so that the page's last search is not this one.
    pageSearch(page, "haystack");
    box->clear();
    QTest::keyClicks(box, text.left(text.size() - 1), Qt::NoModifier, gapMs);
    QTest::qWait(gapMs);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(box, text.back().toLatin1());
    while (page.isSearching() || page.searchedText() != text)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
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
    // A folder of 100,000 files with a few hundred extensions and a rare word among them.
    QList<fixtures::Node> files;
    QRandomGenerator random(42);
    for (int i = 0; i < hitCount; ++i)
        files << fixtures::file(
            QString("needle %1.e%2").arg(random.bounded(1000000), 6, 10, QChar('0')).arg(i % 300),
            random.bounded(1 << 30));
    files << fixtures::file("rare haystack.txt");
    vdEngine::IDiskItem* disk = fixtures::addDisk(*engine, nullptr, "Big", {fixtures::folder("big", files)});
    if (!disk)
        return 1;

    RecordingMainWindow window;
    CSearchPage page(&window);
    page.resize(800, 500);
    page.show();
    // The first search reads the disk's texts into the index; the figures below are warm.
    pageSearch(page, "needle");
    Hits hits;
    for (int i = 0; i < page.results()->rowCount(); ++i)
        hits.push_back(page.results()->hitAt(i));
    page.onClick_clear();

    const qint64 bare = bareFill(hits);
    const qint64 oneBatch = pageFill(hits, int(hits.size()));
    const qint64 batches = pageFill(hits, 5000);
    std::printf("search page list, %zu hits\n", hits.size());
    std::printf(
        "  shown: page %lld ms (one batch), %lld ms (batches of 5,000)   bare QTreeWidget fill %lld ms"
        "   ratio %.2f, %.2f\n",
        (long long)oneBatch, (long long)batches, (long long)bare, double(oneBatch) / qMax<qint64>(1, bare),
        double(batches) / qMax<qint64>(1, bare));

    const qint64 pageWhole = pageSearch(page, "needle");
    const qint64 bareWhole = bareSearch("needle");
    std::printf("  warm search to shown list: page %lld ms   same search into a bare QTreeWidget %lld ms   "
                "ratio %.2f\n",
                (long long)pageWhole, (long long)bareWhole, double(pageWhole) / qMax<qint64>(1, bareWhole));

    pageSearch(page, "haystack");
    const qint64 direct = pageSearch(page, "rare haystack");
    const qint64 fast = typed(page, "rare haystack", 0);
    const qint64 paced = typed(page, "rare haystack", 60);
    std::printf(
        "as you type (warm index), \"rare haystack\": last key to listed hits %lld ms (keys at once), "
        "%lld ms (keys 60 ms apart)   search started directly %lld ms   bound 100 ms\n",
        (long long)fast, (long long)paced, (long long)direct);
    return 0;
}
