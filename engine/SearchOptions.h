#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vdEngine {

// What a search looks for. The quick search leaves every flag false and every filter unset:
// everything, any letter case.
struct SearchOptions
{
    QString text;
    bool noFiles = false;       // neither file names nor file details are searched
    bool noFolders = false;     // folders are not searched
    bool noDisks = false;       // disk records are not searched
    bool caseSensitive = false; // false: compare in upper case

    // How `text` is compared. Plain: contained in a name, note or detail. Wildcards (`*` any run
    // of characters, `?` one character, `[...]` one of a set) and a regular expression are matched
    // against the whole name only, notes and details aside.
    enum class Pattern
    {
        Plain,
        Wildcards,
        RegularExpression,
    };
    Pattern pattern = Pattern::Plain;

    // Inclusive bounds; a negative bound is unset. Disks, folders and files all have a size.
    qint64 minSize = -1;
    qint64 maxSize = -1;
    // Inclusive bounds on the modification date, to the second; an invalid date is unset.
    QDateTime modifiedFrom;
    QDateTime modifiedTo;
    // Extensions without the dot ("iso", "tar.gz"), any letter case; when some are given only
    // files whose name ends in "." and one of them are found.
    QStringList extensions;
    // Only the disks of this group and its sub-groups: the group names from the top, as in
    // "Group/Sub" (empty: every group). A path that several groups share names all of them.
    QStringList groupPath;
    // Only the disks of this name (empty: every disk).
    QString diskName;
    // Only what has a note.
    bool hasNote = false;
    // The search page searches while the text is typed (stored with the options, read there).
    bool searchAsYouType = true;

    // Whether a hit needs more than the text: a size, date, extension, place or note filter.
    bool filtered() const
    {
        return minSize >= 0 || maxSize >= 0 || modifiedFrom.isValid() || modifiedTo.isValid() ||
               !extensions.isEmpty() || !groupPath.isEmpty() || !diskName.isEmpty() || hasNote;
    }
};

// Why the options cannot be searched (an invalid regular expression, a range upside down), in
// the user's language; empty when they can.
QString searchOptionsProblem(const SearchOptions& options);
// A byte count as typed: digits, optionally followed by K, M, G or T (powers of 1024, any case,
// with or without a B); -1 when it is none or does not fit in 63 bits.
qint64 byteCountFromText(const QString& text);
// Extensions as typed, split by commas or white space; "*.iso" and ".iso" are "iso".
QStringList extensionsFromText(const QString& text);

} // namespace vdEngine
