/*
 * Hands each focus change to the owner after QTreeWidget has handled it; with a null owner the
 * tree behaves like a plain QTreeWidget.
 */
#include "uikit/CNavigationTree.h"

#include "uikit/INavigationTreeBack.h"

CNavigationTree::CNavigationTree(INavigationTreeBack* back, QWidget* parent)
    : QTreeWidget(parent), m_back(back)
{
}

void CNavigationTree::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    if (m_back)
        m_back->focusInEvent(event);
}

void CNavigationTree::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    if (m_back)
        m_back->focusOutEvent(event);
}
