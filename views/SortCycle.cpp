#include "views/SortCycle.h"

#include <QHeaderView>
#include <QTreeWidget>

void SortCycle::start(QTreeWidget* list)
{
    list->setSortingEnabled(true);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    list->sortByColumn(1, Qt::AscendingOrder);
}

void SortCycle::addRows(QTreeWidget* list, const QList<QTreeWidgetItem*>& rows) const
{
    list->setSortingEnabled(false);
    list->addTopLevelItems(rows);
    // Enabling sorting sorts by the header's section and order, which hold the order in force; it
    // also shows the indicator, which natural order hides.
    list->setSortingEnabled(true);
    list->header()->setSortIndicatorShown(state != Natural);
}

void SortCycle::click(QTreeWidget* list, int clicked)
{
    QHeaderView* header = list->header();
    if (clicked == 1) {
        // The view already moved the indicator to the note column: put the order in force back.
        if (state == Natural)
            list->sortByColumn(1, Qt::AscendingOrder);
        else
            list->sortByColumn(column, state == Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    if (clicked == column && state == Ascending) {
        list->sortByColumn(column, Qt::DescendingOrder);
        state = Descending;
    } else if (clicked == column && state == Descending) {
        header->setSortIndicatorShown(false);
        list->sortByColumn(1, Qt::AscendingOrder);
        state = Natural;
    } else {
        header->setSortIndicatorShown(true);
        column = clicked;
        list->sortByColumn(column, Qt::AscendingOrder);
        state = Ascending;
    }
}

bool SortCycle::step(int clicked)
{
    if (clicked == 1)
        return false;
    if (clicked == column && state == Ascending) {
        state = Descending;
    } else if (clicked == column && state == Descending) {
        state = Natural;
    } else {
        column = clicked;
        state = Ascending;
    }
    return true;
}

void SortCycle::showOn(QHeaderView* header) const
{
    header->setSortIndicatorShown(state != Natural);
    if (state != Natural)
        header->setSortIndicator(column, order());
}
