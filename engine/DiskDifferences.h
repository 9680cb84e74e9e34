#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vdEngine {

// One difference between a disk's stored content and a new scan of its medium, by path.
struct DiskDifference
{
    enum Kind
    {
        Added,
        Removed,
        Changed, // a file of another size or modification date, a folder of another modification date
        // Only from a verification (see IEngine::scanVerification):
        ContentChanged, // a file of the same size and date whose checksum is not the stored one
        Unreadable,     // a file the scan could not read, or that changed while it was read
    };

    Kind kind = Added;
    bool isFolder = false;
    // The names from the disk's root down, "/" between them.
    QString path;
    // The stored side (Removed, Changed) and the scanned side (Added, Changed).
    qint64 oldSize = 0;
    qint64 newSize = 0;
    QDateTime oldDate;
    QDateTime newDate;
    // A removed item's note, which only the disk's note can keep; empty otherwise.
    QString note;
    // ContentChanged: the stored and the read checksum (16 bytes each); Unreadable: why.
    QByteArray oldChecksum;
    QByteArray newChecksum;
    QString problem;
};

// Everything a new scan changes in a disk, sorted by path (a case-only rename is a removal and an
// addition: paths are compared exactly, as the disk page and the search tell names apart).
struct DiskDifferences
{
    std::vector<DiskDifference> items;
    // What the scan read of the medium.
    QString scannedLabel;
    QString scannedSerial;
    // The stored content could be read to its end (otherwise the differences are against what
    // could be read, and the notes of what could not are not known).
    bool storedReadable = true;
    // A verification's: the files found as stored (size, date and, where both sides have one,
    // checksum), and whether the stored content had checksums to compare with.
    int unchangedFiles = 0;
    bool checksumsCompared = false;

    bool isEmpty() const { return items.empty(); }
    int count(DiskDifference::Kind kind, bool folders) const;
    // The indexes of the removed items that carry a note.
    std::vector<int> removedNotes() const;
};

// A removed item's note as a line of the disk's note: "path: note".
QString removedNoteLine(const DiskDifference& difference);
// The disk's note with these lines appended below it, each on a line of its own.
QString noteWithLines(const QString& diskNote, const QStringList& lines);
// The word a verification's lists (the command line, CSV files) give a kind: "new", "missing",
// "changed", "content" or "unreadable".
const char* verificationWord(DiskDifference::Kind kind);
// What a verification found different, as data: the stored and the read checksum in hexadecimal
// ("STORED -> READ"), the size and the date that changed ("OLD -> NEW", "; " between them; dates ISO
// 8601 local time), or why the file could not be read; empty for a missing or new item.
QString verificationDetail(const DiskDifference& difference);
// Whether a scan whose volume has `scanned` as serial is another medium than the disk whose
// stored serial is `stored`: a disk without a stored serial (a folder) matches any scan.
bool isOtherMedium(const QString& stored, const QString& scanned);

} // namespace vdEngine
