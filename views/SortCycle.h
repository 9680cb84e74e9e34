#pragma once

#include <QList>
#include <Qt>

class QHeaderView;
class QTreeWidget;
class QTreeWidgetItem;

// The three-state header sort of the group and disk pages: a click on a column sorts it ascending,
// the next descending, the third returns to the natural order (column 1 ascending, indicator
// hidden). Column 1 (the note column) is never sorted by a click. GUI thread only.
struct SortCycle
{
    enum State
    {
        Natural = 0,
        Ascending = 1,
        Descending = 2,
    };

    int state = Natural;
    int column = -1;

    // Puts the list into natural order as at construction.
    static void start(QTreeWidget* list);
    // Adds rows in one step with sorting off, then sorts once in the order in force: a large folder
    // would otherwise be sorted row by row.
    void addRows(QTreeWidget* list, const QList<QTreeWidgetItem*>& rows) const;
    // One header click on the column.
    void click(QTreeWidget* list, int clicked);
    // The same step for a list whose model sorts itself: the new state; false for the note column,
    // which changes nothing.
    bool step(int clicked);
    // Shows the order in force on a header.
    void showOn(QHeaderView* header) const;
    Qt::SortOrder order() const { return state == Descending ? Qt::DescendingOrder : Qt::AscendingOrder; }
};
