#pragma once

#include <QCache>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QTimer>

#include <vector>

class DiskContentModel;
class INavigationTreeBack;
class MediaLoader;
namespace vdEngine {
class IDiskItem;
}

// The disk page's grid: the rows of the page's model as cells, each file with the preview its scan
// stored, folders and files without one with their own icon. Previews are asked for only when a
// cell is painted, a batch at a time, and read and decoded away from the GUI thread (MediaLoader);
// the decoded ones are kept in a cache bounded by their bytes. GUI thread only.
class PreviewGrid : public QListView
{
    Q_OBJECT

public:
    // The longest side of a preview in a cell, in pixels.
    static constexpr int previewSide = 128;

    // `back` hears of the grid's focus changes, as the page's list tells them (may be null).
    PreviewGrid(DiskContentModel* model, MediaLoader* loader, INavigationTreeBack* back,
                QWidget* parent = nullptr);

    // What the grid knows of a file's preview.
    enum class Preview
    {
        Unknown, // not asked for yet, or dropped from the cache
        Asked,   // being read
        Shown,   // in the cache
        None,    // the file has none
    };
    Preview previewState(int fileId) const;
    // The icon the cell of a row shows: the file's preview when it is in the cache, else the row's
    // own icon; asks for the preview when it was not read yet.
    QIcon cellIcon(const QModelIndex& index);
    // Forgets every preview (another level, disk or content is listed).
    void clearPreviews();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void askForPending();
    void takePreviews(vdEngine::IDiskItem* disk, const QHash<int, QImage>& images);

    DiskContentModel* m_model;
    MediaLoader* m_loader;
    INavigationTreeBack* m_back;
    QCache<int, QPixmap> m_cache; // cost: kilobytes
    QSet<int> m_none;
    QSet<int> m_asked;
    std::vector<int> m_pending;
    QTimer m_batch;
};
