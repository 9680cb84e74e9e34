#pragma once

#include "uikit/INavigationTreeBack.h"
#include "views/SortCycle.h"

#include <QByteArray>
#include <QFrame>
#include <QList>

class IMainWindow;
class QHBoxLayout;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
class IViewItem;
} // namespace vdEngine

// The group page: the sub-groups, then the disks of one group (or of the root) with their sizes and
// notes; a sub-group opens as from the navigation tree. GUI thread only.
class CGroupPage : public QFrame, public INavigationTreeBack
{
    Q_OBJECT

public:
    explicit CGroupPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void showRootDisks(vdEngine::IDiskItem* select);
    void showGroupDisks(vdEngine::IGroupItem* group, vdEngine::IDiskItem* select);
    // Header labels and title again, then the total line.
    void retranslate();
    // The disk of the current row; null without one.
    vdEngine::IDiskItem* currentDisk();
    // After the disk was deleted from the catalogue: its row goes and the total follows.
    void removeCurrentRow();
    // The Note command on this page.
    void editNote();
    // After the note editor changed the current disk's note: the row's note icon, then the disk is
    // stored.
    void applyNoteOfCurrentRow();
    // After the disk property dialog: the whole current row (name, note icon, size) again, placed
    // by the sort in force. The position the dialog reports is not needed: the sort places the row.
    void refreshCurrentRow(int position);
    // Drops the rows of the disks (they were deleted) and recomputes the totals.
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);
    // The total line to the status line.
    void updateStatus();
    // After the group's name changed: the title follows when the page lists that group.
    void groupRenamed(vdEngine::IGroupItem* group);
    QString title() const;

    QTreeWidget* list() const { return m_list; }
    // The list's column widths and order, for the settings file; restoring a state of another
    // layout leaves the columns as they are.
    QByteArray columnState() const;
    void restoreColumnState(const QByteArray& state);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void onHeaderClicked(int column);
    void onChanged_listItem(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onDoubleClicked_listItem(QTreeWidgetItem* row);
    void onItemContextMenu(QPoint pos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listDisks(vdEngine::IGroupItem* group, bool root, vdEngine::IDiskItem* select);
    void setTitle();
    int countDiskRows() const;

    IMainWindow* m_mainWindow;
    SortCycle m_sort;
    vdEngine::IGroupItem* m_group = nullptr;
    bool m_root = true;
    QString m_groupName; // kept: the group item may be deleted while the page still shows its name
    QLabel* m_icon;
    QLabel* m_title;
    QTreeWidget* m_list;
    QHBoxLayout* m_titleLayout;
    QVBoxLayout* m_layout;
    int m_diskCount = 0;
};
