#pragma once

#include <QDialog>
#include <QIcon>

class QTextEdit;

namespace vdEngine {
class IViewItem;
}

// Edits the note of any catalogue item in memory. Accepted means the item's note was replaced;
// the caller stores it. A note that was only looked at is never replaced: Save without a change
// closes as Rejected, since rewriting the text would normalise its line ends and blanks.
class CNoteEditDlg : public QDialog
{
    Q_OBJECT

public:
    // `icon` is the item's own icon, shown small beside its name.
    CNoteEditDlg(vdEngine::IViewItem* item, const QIcon& icon, QWidget* parent = nullptr);

    QTextEdit* textEdit() const { return m_text; }

private slots:
    void onClick_clearButton();
    void onClick_saveButton();
    void onClick_cancelButton();

private:
    vdEngine::IViewItem* m_item;
    QTextEdit* m_text;
};
