#include "views/ListKeys.h"

#include <QKeyEvent>
#include <QTreeWidget>

bool isEnterOnCurrentRow(QObject* watched, QEvent* event, QTreeWidget* list)
{
    if (watched != list || event->type() != QEvent::KeyPress || !list->currentItem())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setPageColumnWidths(QTreeWidget* list)
{
    list->setColumnWidth(0, list->width() * 8 / 10);
    list->setColumnWidth(1, 26);
}
