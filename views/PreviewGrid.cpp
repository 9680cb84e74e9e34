/*
 * Shows the model's rows as icon cells and fetches previews as a side effect of painting. The
 * delegate asks cellIcon for each cell, which returns a cached preview or queues the file id and
 * starts a timer. The timer sends the queued ids that are still visible to the loader in batches.
 * Its answers go into the cache or the set of files without a preview, and a repaint picks them
 * up. A model reset empties all of this, since file ids have meaning only within one disk.
 */
#include "views/PreviewGrid.h"

#include "uikit/INavigationTreeBack.h"
#include "uikit/ItemRoles.h"
#include "views/DiskContentModel.h"
#include "views/MediaLoader.h"

#include <QStyledItemDelegate>

namespace {

// Decoded previews kept at most, in kilobytes: some thousand cells of 128 pixels.
constexpr int cacheKilobytes = 96 * 1024;
// Cells asked for in one read of the content file.
constexpr size_t cellsPerRead = 64;

// Paints a cell as the list's own delegate does, with the grid's icon at preview size.
class PreviewCellDelegate : public QStyledItemDelegate
{
public:
    explicit PreviewCellDelegate(PreviewGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first; the lines below replace what it chose for icon
        // and layout.
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = m_grid->cellIcon(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(PreviewGrid::previewSide, PreviewGrid::previewSide);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->textElideMode = Qt::ElideMiddle;
    }

private:
    PreviewGrid* m_grid;
};

} // namespace

PreviewGrid::PreviewGrid(DiskContentModel* model, MediaLoader* loader, INavigationTreeBack* back,
                         QWidget* parent)
    : QListView(parent), m_model(model), m_loader(loader), m_back(back)
{
    setModel(model);
    setItemDelegate(new PreviewCellDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    // Every cell alike: the layout of ten thousand cells costs one size.
    setUniformItemSizes(true);
    setIconSize(QSize(previewSide, previewSide));
    const int line = fontMetrics().height();
    // With a line height of 16 a cell is 152 wide and 172 high: the preview, two text lines and a
    // margin.
    setGridSize(QSize(previewSide + 24, previewSide + 2 * line + 12));
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cache.setMaxCost(cacheKilobytes);
    // A zero interval fires once control is back in the event loop, so the cells painted in one
    // pass are gathered into one request.
    m_batch.setSingleShot(true);
    m_batch.setInterval(0);
    connect(&m_batch, &QTimer::timeout, this, &PreviewGrid::askForPending);
    connect(m_loader, &MediaLoader::previewsReady, this, &PreviewGrid::takePreviews);
    connect(model, &QAbstractItemModel::modelReset, this, &PreviewGrid::clearPreviews);
}

// An id dropped by the cache is in none of the containers and reads as Unknown, so its next
// painting asks again.
PreviewGrid::Preview PreviewGrid::previewState(int fileId) const
{
    if (m_cache.contains(fileId))
        return Preview::Shown;
    if (m_none.contains(fileId))
        return Preview::None;
    return m_asked.contains(fileId) ? Preview::Asked : Preview::Unknown;
}

QIcon PreviewGrid::cellIcon(const QModelIndex& index)
{
    const QModelIndex name = index.siblingAtColumn(DiskContentModel::NameColumn);
    const QIcon own = name.data(Qt::DecorationRole).value<QIcon>();
    // Only file rows have previews, and without a disk there is nothing to read from.
    if (name.data(ItemRoles::Kind).toInt() != ItemRoles::FileRow || !m_model->disk())
        return own;
    const int id = name.data(ItemRoles::Value).toInt();
    if (const QPixmap* preview = m_cache.object(id))
        return QIcon(*preview);
    // Marking the id at once keeps further repaints from queueing it twice while the read is under
    // way.
    if (!m_none.contains(id) && !m_asked.contains(id)) {
        m_asked.insert(id);
        m_pending.push_back(id);
        m_batch.start();
    }
    return own;
}

void PreviewGrid::askForPending()
{
    vdEngine::IDiskItem* disk = m_model->disk();
    // Only the cells still on screen: a fast scroll leaves many behind.
    const QRect visible = viewport()->rect();
    std::vector<int> batch;
    for (int id : m_pending) {
        const int row = m_model->rowOf(ItemRoles::FileRow, id);
        // A cell that is gone or scrolled away loses its mark; otherwise it would count as asked
        // for and stay without a preview when it returns.
        if (row < 0 || !visualRect(m_model->index(row, 0)).intersects(visible)) {
            m_asked.remove(id);
            continue;
        }
        batch.push_back(id);
        // Full batches leave at once and the remainder after the loop: 150 visible cells make
        // reads of 64, 64 and 22.
        if (batch.size() == cellsPerRead) {
            m_loader->readPreviews(disk, std::move(batch), previewSide);
            // A moved-from vector has no guaranteed content, so it is cleared before reuse.
            batch.clear();
        }
    }
    m_pending.clear();
    if (!batch.empty())
        m_loader->readPreviews(disk, std::move(batch), previewSide);
}

void PreviewGrid::takePreviews(vdEngine::IDiskItem* disk, const QHash<int, QImage>& images)
{
    // The answer may arrive after the page has changed to another disk, where the same ids mean
    // other files.
    if (disk != m_model->disk())
        return;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
        m_asked.remove(it.key());
        if (it.value().isNull()) {
            // Remembering the absence stops the cell from asking again at every repaint.
            m_none.insert(it.key());
            continue;
        }
        auto* pixmap = new QPixmap(QPixmap::fromImage(it.value()));
        // The cache owns the pixmap from here on. A full 128x128 preview at 4 bytes a pixel costs
        // 64, so 1536 of them fit; the minimum of 1 keeps tiny images from counting as free.
        m_cache.insert(it.key(), pixmap, qMax<qint64>(1, it.value().sizeInBytes() / 1024));
    }
    viewport()->update();
}

void PreviewGrid::clearPreviews()
{
    // The loader is told as well, so that a read begun earlier cannot refill the sets emptied
    // below.
    m_loader->dropWaitingPreviews();
    m_cache.clear();
    m_none.clear();
    m_asked.clear();
    m_pending.clear();
}

void PreviewGrid::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    if (m_back)
        m_back->focusInEvent(event);
}

void PreviewGrid::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    if (m_back)
        m_back->focusOutEvent(event);
}
