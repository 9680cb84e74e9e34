#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vdEngine {
class IArchiveEntryItem;
class IDiskItem;
} // namespace vdEngine

// Shows what the scan found of one entry inside an archive file of a disk: its name, path through
// the archive, kind, sizes, date and the archive file; its note can be edited and is stored at once.
class CEntryPropertyDlg : public QDialog
{
    Q_OBJECT

public:
    CEntryPropertyDlg(vdEngine::IDiskItem* disk, int entryId, QWidget* parent = nullptr);

    // The note was changed and stored; the caller refreshes the row's note icon.
    bool noteChanged() const { return m_noteChanged; }

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* pathField() const { return m_path; }
    QLineEdit* kindField() const { return m_kind; }
    QLineEdit* sizeField() const { return m_size; }
    QLineEdit* packedField() const { return m_packed; }
    QLineEdit* modifiedField() const { return m_modified; }
    QLineEdit* archiveFileField() const { return m_archiveFile; }
    // How a nested archive was listed; hidden for other entries.
    QLineEdit* listingField() const { return m_listing; }
    QLineEdit* notePreviewField() const { return m_notePreview; }

private slots:
    void toNote();

private:
    void showNote();
    QIcon entryIcon() const;

    vdEngine::IDiskItem* m_disk;
    int m_id;
    vdEngine::IArchiveEntryItem* m_item;
    bool m_noteChanged = false;
    QLabel* m_notePicture;
    QLineEdit* m_notePreview;
    QLineEdit* m_name;
    QLineEdit* m_path;
    QLineEdit* m_kind;
    QLineEdit* m_size;
    QLineEdit* m_packed;
    QLineEdit* m_modified;
    QLineEdit* m_archiveFile;
    QLineEdit* m_listing;
};
