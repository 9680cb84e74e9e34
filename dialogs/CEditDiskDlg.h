#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace vdEngine {
class IDiskItem;
struct ChecksumSummary;
struct MediaSummary;
} // namespace vdEngine

// Shows a disk and renames it; its note is edited through the note editor and stored at once.
class CEditDiskDlg : public QDialog
{
    Q_OBJECT

public:
    // `location`: the name of the disk's group, or "My Disks".
    CEditDiskDlg(const QString& location, vdEngine::IDiskItem* disk, QWidget* parent = nullptr);

    // After acceptance: -1 the name was not changed, -2 the new name keeps the disk's place,
    // otherwise its new place among the disks of its group.
    int position() const { return m_position; }
    // The note was changed and stored through "open Note" (also when the dialog was cancelled).
    bool noteChanged() const { return m_noteChanged; }

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* messageLine() const { return m_message; }
    QLineEdit* notePreviewField() const { return m_notePreview; }
    QLabel* notePicture() const { return m_notePicture; }
    // What the properties say of a disk's checksums.
    static QString checksumsText(const vdEngine::ChecksumSummary& summary);
    static QString mediaText(const vdEngine::MediaSummary& summary);

private slots:
    void acceptDialog();
    void cancelDialog();
    void toNote();

private:
    void showNote();

    vdEngine::IDiskItem* m_disk;
    QString m_location;
    int m_position = -1;
    bool m_noteChanged = false;
    QLineEdit* m_name;
    QLabel* m_notePicture;
    QLineEdit* m_notePreview;
    QLineEdit* m_message;
};
