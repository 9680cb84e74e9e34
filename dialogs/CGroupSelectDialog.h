#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vdEngine {
class IGroupItem;
}

// Chooses a group of the catalogue, or the root "My Disks", from the group tree (disks are not
// shown). Rows are filled when they are first expanded.
class CGroupSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // `initial` (null for the root) is preselected and shown expanded down to it.
    CGroupSelectDialog(const QString& title, vdEngine::IGroupItem* initial, QWidget* parent = nullptr);

    // After acceptance: the chosen group, null for the root.
    vdEngine::IGroupItem* selectedGroup() const { return m_selectedGroup; }

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* pathLine() const { return m_path; }

private slots:
    void onCommand_Change(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onCommand_Expanded(QTreeWidgetItem* row);
    void onCommand_Select();
    void onCommand_Cancel();

private:
    // Appends a row per sub-group of `group` (the top-level groups when null), each with a
    // placeholder child when it has sub-groups itself.
    void fillRow(QTreeWidgetItem* row, vdEngine::IGroupItem* group);
    static QTreeWidgetItem* findChild(QTreeWidgetItem* row, vdEngine::IGroupItem* group);

    vdEngine::IGroupItem* m_selectedGroup;
    bool m_guard = false;
    QTreeWidget* m_tree;
    QLineEdit* m_path;
};
