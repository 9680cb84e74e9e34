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
    QString note = diskNote;
    if (!note.isEmpty() && !note.endsWith(QLatin1Char('\n')))
        note += QLatin1Char('\n');
    return note + lines.join(QLatin1Char('\n'));
}

bool isOtherMedium(const QString& stored, const QString& scanned)
{
    return !stored.isEmpty() && stored != scanned;
}

} // namespace vdEngine
