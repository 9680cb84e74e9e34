/*
 * Hands each focus change on to `m_back` once QTreeView has handled it; with a null `m_back` the
 * view behaves like a plain tree view.
 */
#include "views/CDiskListView.h"

#include "uikit/INavigationTreeBack.h"

CDiskListView::CDiskListView(INavigationTreeBack* back, QWidget* parent) : QTreeView(parent), m_back(back) {}

void CDiskListView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_back)
        m_back->focusInEvent(event);
}

void CDiskListView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    if (m_back)
        m_back->focusOutEvent(event);
}
