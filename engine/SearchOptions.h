#pragma once

#include <QDate>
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

    // Media details: only files whose scan read details of them, and of these only the ones the
    // filters below keep. Kinds as bits of MediaKind; 0 is any kind.
    enum MediaKind
    {
        Photo = 1 << 1,
        Audio = 1 << 2,
        Video = 1 << 3,
        Pdf = 1 << 4,
    };
    int mediaKinds = 0;
    // Inclusive bounds on the day the details give (a photo's date taken, else its creation);
    // an invalid date is unset. A file whose details give no date is left out by either.
    QDate takenFrom;
    QDate takenTo;
    // Held by the camera's make and model, the artist, the album (any letter case); empty: unset.
    QString camera;
    QString artist;
    QString album;
    // Lower bounds; a negative one is unset.
    qint64 minDurationMs = -1;
    qint32 minWidth = -1;

    bool mediaFiltered() const
    {
        return mediaKinds != 0 || takenFrom.isValid() || takenTo.isValid() || !camera.isEmpty() ||
               !artist.isEmpty() || !album.isEmpty() || minDurationMs >= 0 || minWidth >= 0;
    }

    // The search page searches while the text is typed (stored with the options, read there).
    bool searchAsYouType = true;

    // Whether a hit needs more than the text: a size, date, extension, place, note or media filter.
    bool filtered() const
    {
        return minSize >= 0 || maxSize >= 0 || modifiedFrom.isValid() || modifiedTo.isValid() ||
               !extensions.isEmpty() || !groupPath.isEmpty() || !diskName.isEmpty() || hasNote ||
               mediaFiltered();
    }
};

// Why the options cannot be searched (an invalid regular expression, a range upside down), in
// the user's language; empty when they can.
QString searchOptionsProblem(const SearchOptions& options);
// A byte count as typed: digits, optionally followed by K, M, G or T (powers of 1024, any case,
// with or without a B); -1 when it is none or does not fit in 63 bits.
qint64 byteCountFromText(const QString& text);
// A duration as typed: seconds ("90", "90.5") or minutes and seconds ("1:30", "1:02:03" with
// hours), in milliseconds; -1 when it is none.
qint64 durationFromText(const QString& text);
// Extensions as typed, split by commas or white space; "*.iso" and ".iso" are "iso".
QStringList extensionsFromText(const QString& text);

} // namespace vdEngine
