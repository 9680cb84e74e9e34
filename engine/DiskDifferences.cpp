/*
 * Queries over the result of comparing a disk with a new scan, and the texts made from it. The
 * removed items' notes can be carried over by passing the indexes from removedNotes through
 * removedNoteLine to noteWithLines. The functions keep no state and change nothing they are given.
 */
#include "engine/DiskDifferences.h"

namespace vdEngine {

int DiskDifferences::count(DiskDifference::Kind kind, bool folders) const
{
    int n = 0;
    for (const DiskDifference& d : items) {
        if (d.kind == kind && d.isFolder == folders)
            ++n;
    }
    return n;
}

// The indexes point into items, so they hold only while that vector is neither reordered nor
// shortened.
std::vector<int> DiskDifferences::removedNotes() const
{
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == DiskDifference::Removed && !items[i].note.isEmpty())
            out.push_back(int(i));
    }
    return out;
}

QString removedNoteLine(const DiskDifference& difference)
{
    return difference.path + QStringLiteral(": ") + difference.note;
}

QString noteWithLines(const QString& diskNote, const QStringList& lines)
{
    if (lines.isEmpty())
        return diskNote;
    // A line break is added only where the note lacks one: "a" with lines "x" and "y" becomes "a",
    // "x", "y" on three lines, with no break at the end.
    QString note = diskNote;
    if (!note.isEmpty() && !note.endsWith(QLatin1Char('\n')))
        note += QLatin1Char('\n');
    return note + lines.join(QLatin1Char('\n'));
}

const char* verificationWord(DiskDifference::Kind kind)
{
    switch (kind) {
    case DiskDifference::Added:
        return "new";
    case DiskDifference::Removed:
        return "missing";
    case DiskDifference::Changed:
        return "changed";
    case DiskDifference::ContentChanged:
        return "content";
    case DiskDifference::Unreadable:
        // Leaves the switch for the return below, which also answers a value outside the enum.
        break;
    }
    return "unreadable";
}

QString verificationDetail(const DiskDifference& d)
{
    auto change = [](const QString& old, const QString& now) { return old + QStringLiteral(" -> ") + now; };
    switch (d.kind) {
    case DiskDifference::ContentChanged:
        return change(QString::fromLatin1(d.oldChecksum.toHex()), QString::fromLatin1(d.newChecksum.toHex()));
    case DiskDifference::Changed: {
        QStringList parts;
        // Size and date are tested separately, so either or both may appear; a folder's size is
        // never listed.
        if (!d.isFolder && d.oldSize != d.newSize)
            parts << change(QString::number(d.oldSize), QString::number(d.newSize));
        if (d.oldDate != d.newDate)
            parts << change(d.oldDate.toString(Qt::ISODate), d.newDate.toString(Qt::ISODate));
        return parts.join(QStringLiteral("; "));
    }
    case DiskDifference::Unreadable:
        return d.problem;
    default:
        return QString();
    }
}

bool isOtherMedium(const QString& stored, const QString& scanned)
{
    // An empty scanned serial still differs from a stored one, so it counts as another medium.
    return !stored.isEmpty() && stored != scanned;
}

} // namespace vdEngine
