/*
 * Recognises the key presses that the page lists act on and sets their column widths. The tests
 * take the arguments of an event filter and only read the event, so the caller decides whether to
 * consume it.
 */
#include "views/ListKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTreeWidget>

bool isEnterOnCurrentRow(QObject* watched, QEvent* event, QTreeWidget* list)
{
    // The type is tested before the cast below, which holds only for key events.
    if (watched != list || event->type() != QEvent::KeyPress || !list->currentItem())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setPageColumnWidths(QTreeView* list)
{
    // Multiplying first keeps the integer division exact enough: 500 pixels give 400.
    list->setColumnWidth(0, list->width() * 8 / 10);
    list->setColumnWidth(1, 26);
}

bool isEnterOnCurrentRow(QObject* watched, QEvent* event, QAbstractItemView* list)
{
    if (watched != list || event->type() != QEvent::KeyPress || !list->currentIndex().isValid())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter arrives with KeypadModifier set, so it has to be let through. Ctrl+Enter
    // is not matched and stays free for a shortcut.
    return key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier
               ? key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
               : false;
}

bool isBackspace(QObject* watched, QEvent* event, QAbstractItemView* list)
{
    if (watched != list || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier;
}
