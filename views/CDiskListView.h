#pragma once

#include <QTreeView>

class INavigationTreeBack;

// The disk page's list: a flat tree view that reports its focus changes to its page, which switches
// the main window's item commands with them. GUI thread only.
class CDiskListView : public QTreeView
{
    Q_OBJECT

public:
    explicit CDiskListView(INavigationTreeBack* back, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    INavigationTreeBack* m_back;
};
