/*
 * Maps the fifteen columns of the disk table onto the fields of vdDiskData, so that the generated
 * INSERT and UPDATE can bind a record without naming its fields again.
 */
#include "storage/CDiskTable.h"

namespace vdBase {

CDiskTable::CDiskTable()
{
    setTableName(QStringLiteral("disk"));
    // Must come before the columns are set, as each setter writes into an existing slot; 15 makes
    // slots 0 to 14.
    setColumnCount(15);
    setKeyColumn(keyColumn, &vdDiskData::id);
    setParentColumn(parentColumn, &vdDiskData::parentId);
    setNameColumn(2, &vdDiskData::name);
    setNoteColumn(3, &vdDiskData::note);
    setSizeColumn(4, &vdDiskData::size);
    addDateColumn(5, QStringLiteral("dateCreation"), &vdDiskData::dateCreation);
    addDateColumn(6, QStringLiteral("dateModify"), &vdDiskData::dateModify);
    addIntColumn(7, QStringLiteral("sourceType"), &vdDiskData::sourceType);
    addNCharColumn(8, QStringLiteral("sourcePath"), 255, &vdDiskData::sourcePath);
    addNCharColumn(9, QStringLiteral("label"), 255, &vdDiskData::label);
    addNCharColumn(10, QStringLiteral("serial"), 255, &vdDiskData::serial);
    addIntColumn(11, QStringLiteral("rootFoldersCount"), &vdDiskData::rootFoldersCount);
    addIntColumn(12, QStringLiteral("rootFilesCount"), &vdDiskData::rootFilesCount);
    addIntColumn(13, QStringLiteral("foldersCount"), &vdDiskData::foldersCount);
    addIntColumn(14, QStringLiteral("filesCount"), &vdDiskData::filesCount);
    // Runs last because it reads the table name and all the columns.
    buildStatements();
}

bool CDiskTable::create(sqlite3* db)
{
    // The index is attempted even when this fails, but success needs both.
    const bool table = CTable::create(db);
    return createIndex(db, parentColumn) && table;
}

} // namespace vdBase
