#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vdPlatform {
class MountTable;
}

// Chooses a folder of the computer. The top-level rows are the file system's root, the home folder
// and every mounted removable or optical volume; each row's sub-folders are listed one level ahead
// of what is visible, so expansion marks are right.
class PickFolder : public QDialog
{
    Q_OBJECT

public:
    struct TopLevel
    {
        QString path;
        QIcon icon;
    };

    explicit PickFolder(QWidget* parent = nullptr);
    // With the given top-level rows instead of the system's.
    explicit PickFolder(const QList<TopLevel>& topLevels, QWidget* parent = nullptr);

    // The system's top-level rows: "/", the home folder, then the mount points of removable and
    // optical volumes in the order of the mount table.
    static QList<TopLevel> systemTopLevels();
    static QStringList volumeMountPoints(const vdPlatform::MountTable& table);

    // After acceptance: the path line's text as the user left it (not checked).
    const QString& folderPath() const { return m_folderPath; }

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* pathLine() const { return m_path; }

private slots:
    void myCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void myItemExpanded(QTreeWidgetItem* row);
    void myAcceptDialog();
    void myCancelDialog();

private:
    void build(const QList<TopLevel>& topLevels);
    void listSubFolders(QTreeWidgetItem* row, const QString& path);

    QString m_folderPath;
    QTreeWidget* m_tree;
    QLineEdit* m_path;
    QIcon m_folderIcon;
};
