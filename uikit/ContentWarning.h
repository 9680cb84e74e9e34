#pragma once

#include <QCoreApplication>
#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace vdEngine {
class IDiskItem;
struct ContentHealth;
} // namespace vdEngine

// How the views tell the user that a disk's content file is missing or damaged, or that rows of it
// contradict each other and were dropped: the warning icon of the disk rows, and the one line that
// the disk page, the rows' tool tips and a refused note show. GUI thread only.
class ContentWarning
{
    Q_DECLARE_TR_FUNCTIONS(ContentWarning)

public:
    // The one line for what is known of the content file; empty when all is well.
    static QString text(const vdEngine::ContentHealth& health);
    // The disk's icon (see diskIcon), with a warning sign in its corner when `health` needs a warning.
    static QIcon diskIcon(const vdEngine::IDiskItem* disk, const vdEngine::ContentHealth& health);
    // The end of a search's or a comparison's status: the disks it could not look into. Empty
    // for none.
    static QString skippedDisksText(int count);
    // `status`, then the skipped disks' text when there are any.
    static QString withSkippedDisks(const QString& status, int count);
    // The standard warning sign, for the disk page's line.
    static QIcon warningIcon();
    // Icon and tool tip of a disk row's column from what the engine knows of the disk now.
    static void markDiskRow(QTreeWidgetItem* row, int column, vdEngine::IDiskItem* disk);
    // markDiskRow for every disk row of the tree, or only for the rows of `only` (filled rows; after
    // a look into content files found something new).
    static void refreshDiskRows(QTreeWidget* tree, vdEngine::IDiskItem* only = nullptr);
};
