// A disk of 50,000 photos with their details and previews. The detail columns: the time to read
// every media row off the GUI thread, beside the sqlite3 tool reading the same table of the same
// content file, and the longest the GUI thread went without turning its event loop meanwhile. The
// grid: Page Down through 10,000 cells, each step painted and the previews on screen read and
// decoded, beside a bare icon-mode QListWidget of the same cells with one ready icon. Runs offscreen.
#include "tests/engine/EngineFixtures.h"
#include "tests/views/RecordingMainWindow.h"
#include "tests/views/ViewsFixture.h"
#include "views/CDiskPage.h"
#include "views/DiskContentModel.h"
#include "views/PreviewGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int photoCount = 50000;
constexpr int gridCount = 10000;

QByteArray jpegOf(int hue)
{
    QImage image(256, 192, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue % 360, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

vdEngine::IDiskItem* photoDisk(const QString& name, int count, bool previews)
{
    QList<fixtures::Node> files;
    vdBase::MediaContent media;
    for (int i = 0; i < count; ++i) {
        files << fixtures::file(QString("IMG_%1.jpg").arg(i, 6, 10, QChar('0')), 3000000 + i);
        vdBase::vdMediaData photo;
        photo.fileId = i;
        photo.kind = 1;
        photo.created = "2022-06-01T12:00:00";
        photo.cameraMake = "Canon";
        photo.cameraModel = QString("EOS %1D").arg(i % 90);
        photo.width = 6000;
        photo.height = 4000;
        media.details.push_back(photo);
        if (previews)
            media.previews.push_back({i, jpegOf(i)});
    }
    media.previewsAsked = previews;
    vdEngine::IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    fixtures::feed(saver, files);
    saver->setMedia(media);
    disk->setName(name);
    engine->applyScan(disk, &saver);
    return engine->addDisk(nullptr, disk) >= 0 ? disk : nullptr;
}

// Page Down from the top to the last cell, each step painted and the events it posted handled:
// the time per step in microseconds.
double scrollThrough(QAbstractItemView* view, int* steps)
{
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QApplication::processEvents();
    const int last = view->model()->rowCount() - 1;
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    while (view->currentIndex().row() < last && count < 2000) {
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        QApplication::processEvents();
        ++count;
    }
    *steps = count;
    return double(timer.nsecsElapsed()) / 1000.0 / qMax(1, count);
}

double ratio(double ours, double reference)
{
    return reference > 0 ? ours / reference : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!views::startCatalogue(dir))
        return 1;
    vdEngine::IDiskItem* photos = photoDisk("Photos", photoCount, false);
    vdEngine::IDiskItem* grid = photoDisk("Grid", gridCount, true);
    if (!photos || !grid)
        return 1;

    // The detail columns: shown, then filled when the rows come; the GUI thread's longest gap.
    RecordingMainWindow window;
    CDiskPage page(&window);
    page.resize(900, 600);
    page.show();
    page.showDiskContent(photos, -1, nullptr);
    QApplication::processEvents();
    QElapsedTimer timer;
    QElapsedTimer gap;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = qMax(longestGap, gap.restart()); });
    tick.start(1);
    timer.start();
    gap.start();
    page.list()->header()->setSectionHidden(DiskContentModel::FirstMediaColumn + 1, false);
    page.restoreColumnState(page.columnState()); // reads the rows, as showing a column does
    while (!page.model()->mediaRows())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 rowsMs = timer.elapsed();
    tick.stop();

    QProcess sqlite;
    timer.restart();
    sqlite.start("sqlite3", {dir.path() + "/Base/Photos.db", "SELECT * FROM media;"});
    sqlite.waitForFinished(60000);
    const qint64 sqliteMs = timer.elapsed();
    const qint64 sqliteLines = sqlite.readAllStandardOutput().count('\n');
    std::printf("detail columns, %zu media rows\n", page.model()->mediaRows()->size());
    std::printf("  read off the GUI thread in %lld ms (longest GUI gap %lld ms)   sqlite3 tool, %lld rows: "
                "%lld ms   ratio %.2f\n",
                (long long)rowsMs, (long long)longestGap, (long long)sqliteLines, (long long)sqliteMs,
                ratio(rowsMs, sqliteMs));

    // The grid: every painted cell's preview read, decoded and scaled as it comes on screen.
    page.showDiskContent(grid, -1, nullptr);
    page.previewsAction()->trigger();
    QApplication::processEvents();
    int steps = 0;
    const double gridUs = scrollThrough(page.grid(), &steps);
    QListWidget plain;
    plain.setViewMode(QListView::IconMode);
    plain.setUniformItemSizes(true);
    plain.setIconSize(QSize(PreviewGrid::previewSide, PreviewGrid::previewSide));
    plain.setGridSize(page.grid()->gridSize());
    plain.resize(900, 600);
    const QIcon icon(QPixmap::fromImage(QImage::fromData(jpegOf(0)).scaled(128, 96)));
    for (int i = 0; i < gridCount; ++i)
        plain.addItem(new QListWidgetItem(icon, QString("IMG_%1.jpg").arg(i, 6, 10, QChar('0'))));
    plain.show();
    int plainSteps = 0;
    const double plainUs = scrollThrough(&plain, &plainSteps);
    std::printf("preview grid, %d cells\n", page.model()->rowCount());
    std::printf(
        "  %d painted page steps: grid %.0f us a step   bare QListWidget with one icon %.0f us a step   "
        "ratio %.2f\n",
        steps, gridUs, plainUs, ratio(gridUs, plainUs));
    return 0;
}
