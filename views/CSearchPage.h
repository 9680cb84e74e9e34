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

// The search page: quick and advanced search over the whole catalogue, one card per hit.
// GUI thread only.
class CSearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit CSearchPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    void retranslate();
    void searchText(const QString& text);
    // Drops every row that names one of the disks (they were deleted).
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

private:
    IMainWindow* m_mainWindow;
};
