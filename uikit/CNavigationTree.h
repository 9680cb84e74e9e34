#pragma once

#include <QTreeWidget>

class INavigationTreeBack;

// A tree widget that reports its focus changes to its owner (the main window's navigation tree, the
// disk page's list). GUI thread only.
class CNavigationTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CNavigationTree(INavigationTreeBack* back, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    INavigationTreeBack* m_back;
};
