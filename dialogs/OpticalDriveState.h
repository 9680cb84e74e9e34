#pragma once

#include <QList>
#include <QString>

// One optical drive of the main window's drive list and what the media notices last said of it.
// The main window owns these records; the disk set dialog reads and resets their states.
struct OpticalDriveState
{
    QString device; // kernel name, e.g. "sr0"
    int state = 0;  // 0 not yet reported, 1 the medium left the drive, 2 a medium arrived
};

using OpticalDriveList = QList<OpticalDriveState*>;
