#pragma once

#include <QString>

class QComboBox;
class QDialog;
class QGridLayout;
class QProgressBar;
class QPushButton;

// The upper rows of the dialogs that read a disk's folder or medium again (update, verify): the
// picture and the disk's name under a heading, the folder to read with Pick, a line, and the
// progress with the run and stop buttons, in rows 0 to 3 of a new three-column grid that the
// dialog fills on from row 4. GUI thread only.
struct MediumRows
{
    QGridLayout* grid = nullptr;
    QComboBox* source = nullptr;
    QPushButton* pick = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* run = nullptr;
    QPushButton* stop = nullptr;

    // `path`, when not empty, is the first folder offered; `stopName` is the stop button's name
    // for screen readers.
    static MediumRows make(QDialog* dialog, const QString& picture, const QString& heading,
                           const QString& diskName, const QString& path, const QString& runText,
                           const QString& stopName);
};
