#pragma once

#include "engine/IEngine.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace vdEngine {
class IDiskItem;
class IFileItem;
} // namespace vdEngine

// Shows what the catalogue knows of one file of a disk, with its version details on a tab of
// their own; its note can be edited and is stored at once.
class CFilePropertyDlg : public QDialog
{
    Q_OBJECT

public:
    CFilePropertyDlg(vdEngine::IDiskItem* disk, int fileId, QWidget* parent = nullptr);

    // The note was changed and stored; the caller refreshes the row's note icon.
    bool noteChanged() const { return m_noteChanged; }
    // The rich text of the "Detail" tab: a heading with the key's label, then the text, per detail.
    static QString detailsText(vdEngine::IDiskItem* disk, int fileId, int count);

    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* pathField() const { return m_path; }
    QLineEdit* notePreviewField() const { return m_notePreview; }
    QLabel* notePicture() const { return m_notePicture; }
    QLabel* detailLabel() const { return m_details; }
    // How the scan's look inside the file went; hidden for a file it did not look into.
    QLineEdit* archiveField() const { return m_archive; }

private slots:
    void toNote();
    void cancelDialog();

private:
    void showNote();
    // The "Media" tab with the details and preview a scan read, when it read any.
    void addMediaTab(const vdEngine::IEngine::MediaOfFile& media);

    vdEngine::IDiskItem* m_disk;
    int m_id;
    vdEngine::IFileItem* m_item;
    bool m_noteChanged = false;
    QTabWidget* m_tabs;
    QLabel* m_notePicture;
    QLineEdit* m_notePreview;
    QLineEdit* m_path;
    QLineEdit* m_archive;
    QLabel* m_details = nullptr;
};
