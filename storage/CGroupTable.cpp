/*
 * Maps the six columns of the group table onto vdGroupData and creates the table together with its
 * parentId index.
 */
#include "storage/CGroupTable.h"

namespace vdBase {

CGroupTable::CGroupTable()
{
    // GROUP is an SQL keyword; the name works because the generated statements put it in square
    // brackets.
    setTableName(QStringLiteral("group"));
    setColumnCount(6);
    setKeyColumn(keyColumn, &vdGroupData::id);
    setParentColumn(parentColumn, &vdGroupData::parentId);
    setNameColumn(2, &vdGroupData::name);
    setNoteColumn(3, &vdGroupData::note);
    addIntColumn(4, QStringLiteral("groupsCount"), &vdGroupData::groupsCount);
    addIntColumn(5, QStringLiteral("disksCount"), &vdGroupData::disksCount);
    buildStatements();
}

bool CGroupTable::create(sqlite3* db)
{
    const bool table = CTable::create(db);
    return createIndex(db, parentColumn) && table;
}

} // namespace vdBase
