#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace vdEngine {
class IDiskItem;
class IViewItem;
} // namespace vdEngine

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

    // The "open Note" step of the disk and property dialogs: edits the item's note and stores it
    // through `store`; a refused write puts the old note back and says so. True when a new note
    // was stored.
    static bool editAndStore(vdEngine::IViewItem* item, const QIcon& icon, const std::function<bool()>& store,
                             QWidget* parent);
    // editAndStore for a folder, file or archive entry of `disk`: refused with the reason, before the
    // note is typed, while the disk's content file is missing or damaged.
    static bool editOnDisk(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QIcon& icon,
                           const std::function<bool()>& store, QWidget* parent);
    // The note picture (lit when there is a note) and the one-line preview of those dialogs.
    static void showPreview(const QString& note, QLabel* picture, QLineEdit* preview);

private slots:
    void onClick_clearButton();
    void onClick_saveButton();
    void onClick_cancelButton();

private:
    vdEngine::IViewItem* m_item;
    QTextEdit* m_text;
};
