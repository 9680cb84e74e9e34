#pragma once

#include "views/Place.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class IMainWindow;
class QLabel;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace vdEngine {
class IComparer;
class IDiskItem;
class IGroupItem;
class IViewItem;
} // namespace vdEngine

// The saved files page: the files of a real folder and the catalogued disks that hold a copy of
// each. The page keeps its own copy of what it listed (folder, names, sizes, copies), so the status
// line and "Open in Explorer" describe the rows shown, whatever the comparer holds later.
// GUI thread only.
class CSavedFilesPage : public QWidget
{
    Q_OBJECT

public:
    explicit CSavedFilesPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    // The summary of the listed comparison to the status line.
    void updateStatus();
    // Rebuilds the rows from the comparer's last result (after the create dialog was accepted).
    void fillList();
    // Drops every copy that lies on one of the disks (they were deleted), here and in the comparer.
    void forgetDisks(const QList<vdEngine::IDiskItem*>& disks);

    QTreeWidget* list() const { return m_list; }
    QString folderText() const;
    // The listed files without any copy, in list order.
    QStringList notArchived() const;

public slots:
    void on_create();
    void on_openInExplorer();
    void onSelect_TreeItem(QTreeWidgetItem* row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ListedFile
    {
        QString name;
        qint64 size = 0;
        int copies = 0;
    };

    // Runs the saved files create dialog on the comparer; true when accepted. Not available yet:
    // wired in with the dialogs ("Create" stays disabled until then).
    bool runCreateDialog();
    void updateButtons();
    // Every text of the page in the interface language of the moment.
    void retranslate();

    QToolBar* m_toolBar;
    QToolButton* m_create;
    QToolButton* m_openInExplorer;
    QLabel* m_folderLabel;
    QTreeWidget* m_list;
    IMainWindow* m_mainWindow;
    vdEngine::IComparer* m_comparer;
    bool m_listed = false;
    QString m_folder;
    std::vector<ListedFile> m_files; // one per top-level row, same order
    std::vector<std::unique_ptr<vdEngine::Place>> m_places;
};
