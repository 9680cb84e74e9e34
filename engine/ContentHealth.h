#pragma once

#include "storage/ContentCheck.h"

#include <QString>

namespace vdEngine {

// What is known of a disk's content file, for the views to show.
struct ContentHealth
{
    vdBase::ContentProblem problem = vdBase::ContentProblem::None;
    // The table or column missing, or SQLite's words for the damage.
    QString detail;
    // Rows that contradict the others and are not shown.
    int droppedRows = 0;
    // Where the content file is, or should be.
    QString path;
    // The file was looked into; otherwise only its presence is known.
    bool checked = false;

    // Missing or damaged: not searched, not compared, not written to.
    bool unusable() const { return problem != vdBase::ContentProblem::None; }
    bool needsWarning() const { return unusable() || droppedRows > 0; }
};

} // namespace vdEngine
