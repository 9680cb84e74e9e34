#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QSpinBox;
class QLabel;
class QLineEdit;

namespace vdEngine {
class IEngine;
struct SearchOptions;
} // namespace vdEngine

// Chooses the domain (disks, folders, files) and the letter case of an advanced search, how its
// text is matched (contained, wildcards, regular expression) and what narrows it: size and date
// ranges, extensions, a group or disk, a note, the media details a scan read (kind, day taken,
// camera, artist, album, shortest duration, narrowest width); and whether the search page searches as the
// text is typed. The options belong to the search page, which keeps them between searches; Search checks the
// choice (an invalid regular expression is refused with its reason, in the dialog) and writes it into them.
class CSearchAdvancedDlg : public QDialog
{
    Q_OBJECT

public:
    // `engine` lists the groups and disks a search may be kept to; without one only "My Disks".
    explicit CSearchAdvancedDlg(vdEngine::SearchOptions* options, QWidget* parent = nullptr,
                                vdEngine::IEngine* engine = nullptr);

    QCheckBox* disksBox() const { return m_disks; }
    QCheckBox* foldersBox() const { return m_folders; }
    QCheckBox* filesBox() const { return m_files; }
    QCheckBox* caseBox() const { return m_case; }
    QComboBox* patternBox() const { return m_pattern; }
    QComboBox* placeBox() const { return m_place; }
    QLineEdit* minSizeEdit() const { return m_minSize; }
    QLineEdit* maxSizeEdit() const { return m_maxSize; }
    QCheckBox* fromBox() const { return m_fromOn; }
    QDateTimeEdit* fromEdit() const { return m_from; }
    QCheckBox* toBox() const { return m_toOn; }
    QDateTimeEdit* toEdit() const { return m_to; }
    QLineEdit* extensionsEdit() const { return m_extensions; }
    QCheckBox* noteBox() const { return m_hasNote; }
    QCheckBox* asYouTypeBox() const { return m_asYouType; }
    QComboBox* mediaKindBox() const { return m_mediaKind; }
    QCheckBox* takenFromBox() const { return m_takenFromOn; }
    QDateEdit* takenFromEdit() const { return m_takenFrom; }
    QCheckBox* takenToBox() const { return m_takenToOn; }
    QDateEdit* takenToEdit() const { return m_takenTo; }
    QLineEdit* cameraEdit() const { return m_camera; }
    QLineEdit* artistEdit() const { return m_artist; }
    QLineEdit* albumEdit() const { return m_album; }
    QLineEdit* minDurationEdit() const { return m_minDuration; }
    QSpinBox* minWidthBox() const { return m_minWidth; }
    // Why the last Search was refused; hidden while there is nothing to say.
    QLabel* problemLabel() const { return m_problem; }

private slots:
    void onClick_runButton();
    void onClick_cancelButton();

private:
    void fillPlaces(vdEngine::IEngine* engine);
    void showPlace();

    vdEngine::SearchOptions* m_options;
    QCheckBox* m_disks;
    QCheckBox* m_folders;
    QCheckBox* m_files;
    QCheckBox* m_case;
    QLabel* m_placeName;
    QComboBox* m_pattern;
    QComboBox* m_place;
    QLineEdit* m_minSize;
    QLineEdit* m_maxSize;
    QCheckBox* m_fromOn;
    QDateTimeEdit* m_from;
    QCheckBox* m_toOn;
    QDateTimeEdit* m_to;
    QLineEdit* m_extensions;
    QCheckBox* m_hasNote;
    QCheckBox* m_asYouType;
    QComboBox* m_mediaKind;
    QCheckBox* m_takenFromOn;
    QDateEdit* m_takenFrom;
    QCheckBox* m_takenToOn;
    QDateEdit* m_takenTo;
    QLineEdit* m_camera;
    QLineEdit* m_artist;
    QLineEdit* m_album;
    QLineEdit* m_minDuration;
    QSpinBox* m_minWidth;
    QLabel* m_problem;
};
