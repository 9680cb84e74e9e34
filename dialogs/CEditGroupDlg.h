#pragma once

#include <QDialog>

class QLineEdit;
class QTextEdit;

namespace vdEngine {
class IGroupItem;
}

// Shows a group and edits its name and note; stores them on Save.
class CEditGroupDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CEditGroupDlg(vdEngine::IGroupItem* group, QWidget* parent = nullptr);

    // After acceptance: -1 the name was not changed, -2 the new name keeps the group's place,
    // otherwise the new place among its siblings.
    int position() const { return m_position; }

    QLineEdit* nameField() const { return m_name; }
    QTextEdit* commentField() const { return m_comment; }
    QLineEdit* messageLine() const { return m_message; }

private slots:
    void acceptDialog();
    void cancelDialog();

private:
    vdEngine::IGroupItem* m_group;
    int m_position = -2;
    QLineEdit* m_name;
    QTextEdit* m_comment;
    QLineEdit* m_message;
};
