#pragma once

class QAbstractItemView;
class QEvent;
class QObject;
class QTreeView;
class QTreeWidget;

// Shared by the group and disk pages' lists.

// Enter or Return pressed in `list` while it has a current row: the page treats it as a double
// click on that row, so the list works from the keyboard.
bool isEnterOnCurrentRow(QObject* watched, QEvent* event, QTreeWidget* list);

// Name column four fifths of the list, the note column just wide enough for its icon.
void setPageColumnWidths(QTreeView* list);

// The same for a model-based list.
bool isEnterOnCurrentRow(QObject* watched, QEvent* event, QAbstractItemView* list);
// Backspace pressed in `list`: the disk page goes up one folder.
bool isBackspace(QObject* watched, QEvent* event, QAbstractItemView* list);
