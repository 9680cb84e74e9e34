#pragma once

#include <QString>

namespace vdEngine {

// What a search looks for. The quick search leaves every flag false: everything, any letter case.
struct SearchOptions
{
    QString text;
    bool noFiles = false;       // neither file names nor file details are searched
    bool noFolders = false;     // folders are not searched
    bool noDisks = false;       // disk records are not searched
    bool caseSensitive = false; // false: compare in upper case
};

} // namespace vdEngine
