#pragma once

#include <QDialog>

class QLineEdit;
class QTextEdit;

namespace vdEngine {
class IGroupItem;
}

// Creates a group under a parent group (the root "My Disks" when null) and stores it.
class CNewGroupDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CNewGroupDlg(vdEngine::IGroupItem* parent, QWidget* parentWidget = nullptr);

    // The group, stored once the dialog was accepted.
    vdEngine::IGroupItem* newGroup() const { return m_newGroup; }
    // The group's place among the parent's groups; -1 until it is stored.
    int position() const { return m_position; }

    QLineEdit* nameField() const { return m_name; }
    QTextEdit* commentField() const { return m_comment; }
    QLineEdit* messageLine() const { return m_message; }

private slots:
    void acceptDialog();
    void cancelDialog();

private:
    vdEngine::IGroupItem* m_parent;
    vdEngine::IGroupItem* m_newGroup;
    int m_position = -1;
    QLineEdit* m_name;
    QTextEdit* m_comment;
    QLineEdit* m_message;
};
