#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vdEngine {
class IDiskItem;
class IFolderItem;
} // namespace vdEngine

// Shows what the catalogue knows of one folder of a disk; its note can be edited and is stored at
// once.
class CFolderPropertyDlg : public QDialog
{
    Q_OBJECT

public:
    CFolderPropertyDlg(vdEngine::IDiskItem* disk, int folderId, QWidget* parent = nullptr);

    // The note was changed and stored; the caller refreshes the row's note icon.
    bool noteChanged() const { return m_noteChanged; }

    QLineEdit* pathField() const { return m_path; }
    QLineEdit* foldersField() const { return m_folders; }
    QLineEdit* filesField() const { return m_files; }
    QLineEdit* notePreviewField() const { return m_notePreview; }
    QLabel* notePicture() const { return m_notePicture; }

private slots:
    void toNote();
    void cancelDialog();

private:
    void showNote();

    vdEngine::IDiskItem* m_disk;
    int m_id;
    vdEngine::IFolderItem* m_item;
    bool m_noteChanged = false;
    QLabel* m_notePicture;
    QLineEdit* m_notePreview;
    QLineEdit* m_path;
    QLineEdit* m_folders;
    QLineEdit* m_files;
};
