#pragma once

#include <QList>
#include <QWidget>

class IMainWindow;
class QTreeWidgetItem;
namespace vdEngine {
class IDiskItem;
class IGroupItem;
class IViewItem;
} // namespace vdEngine

// The start page: links to the search, the saved files and the disk set, and a quick search.
// GUI thread only.
class CStartPage : public QWidget
{
    Q_OBJECT

public:
    explicit CStartPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void updateStatus();

private:
    IMainWindow* m_mainWindow;
};
