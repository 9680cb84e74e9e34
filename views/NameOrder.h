#pragma once

#include <QStringView>

// The order of names in the page lists when sorted by name: as the scanner orders a folder (unit by
// unit in upper case, so case is ignored and "_" sorts after the letters), except that runs of
// digits compare by their value ("file2" before "file10"). Names equal that way are ordered by
// code unit, so that the order is total ("B" before "b", "file02" before "file2").
namespace NameOrder {

// Negative, zero or positive as a sorts before, with or after b.
int compare(QStringView a, QStringView b);

inline bool less(QStringView a, QStringView b)
{
    return compare(a, b) < 0;
}

} // namespace NameOrder
