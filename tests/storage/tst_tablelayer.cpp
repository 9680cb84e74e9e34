// The generated statement texts of the table layer and how it binds records.
#include "StorageFixtures.h"

#include <QTest>

using namespace vdBase;

// Checks the table layer from two sides: the SQL texts that CGroupTable and CDiskTable generate,
// compared character by character, and the effect of running them on a temporary catalogue. The
// text rows need no database. The other tests each create their own TempCatalog, change rows
// through the table objects or the base, and read them back.
class TestTableLayer : public QObject
{
    Q_OBJECT

private slots:
    void generatedTexts_data();
    void generatedTexts();
    void newCatalogueSchema();
    void maxIdOfEmptyAndFilledTables();
    void updateMatchesKeyBoundLast();
    void createOnExistingTableKeepsRows();
    void deleteByColumn();
};

void TestTableLayer::generatedTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const CGroupTable g;
    const CDiskTable d;
    QTest::newRow("group create")
        << g.createSql()
        << " CREATE TABLE [group] ( [id] INT PRIMARY KEY ,[parentId] INT,[name] NCHAR(255),"
           "[note] NTEXT,[groupsCount] INT,[disksCount] INT);";
    QTest::newRow("group insert")
        << g.insertSql()
        << " INSERT INTO [group] ([id] ,[parentId],[name],[note],[groupsCount],[disksCount] ) "
           "VALUES (@id,@parentId,@name,@note,@groupsCount,@disksCount );";
    // The key is left out of SET and comes last in WHERE. SQLite numbers named parameters by first
    // appearance, so @id is parameter 1 in the insert but 6 here.
    QTest::newRow("group update") << g.updateSql()
                                  << "UPDATE [group] SET [parentId]=@parentId,[name]=@name,[note]=@note,"
                                     "[groupsCount]=@groupsCount,[disksCount]=@disksCount WHERE [id]=@id";
    QTest::newRow("disk create")
        << d.createSql()
        << " CREATE TABLE [disk] ( [id] INT PRIMARY KEY ,[parentId] INT,[name] NCHAR(255),[note] "
           "NTEXT,[size] INTEGER,"
           "[dateCreation] NCHAR(16),[dateModify] NCHAR(16),[sourceType] INT,[sourcePath] NCHAR(255),[label] "
           "NCHAR(255),[serial] NCHAR(255),[rootFoldersCount] INT,[rootFilesCount] INT,[foldersCount] INT,"
           "[filesCount] INT);";
    QTest::newRow("disk insert")
        << d.insertSql()
        << " INSERT INTO [disk] ([id] "
           ",[parentId],[name],[note],[size],[dateCreation],[dateModify],[sourceType],"
           "[sourcePath],[label],[serial],[rootFoldersCount],[rootFilesCount],[foldersCount],[filesCount] ) "
           "VALUES "
           "(@id,@parentId,@name,@note,@size,@dateCreation,@dateModify,@sourceType,@sourcePath,@label,@"
           "serial,"
           "@rootFoldersCount,@rootFilesCount,@foldersCount,@filesCount );";
    // The same layout with 14 columns in SET, which makes @id parameter 15.
    QTest::newRow("disk update")
        << d.updateSql()
        << "UPDATE [disk] SET "
           "[parentId]=@parentId,[name]=@name,[note]=@note,[size]=@size,[dateCreation]=@dateCreation,"
           "[dateModify]=@dateModify,[sourceType]=@sourceType,[sourcePath]=@sourcePath,[label]=@label,["
           "serial]=@serial,"
           "[rootFoldersCount]=@rootFoldersCount,[rootFilesCount]=@rootFilesCount,[foldersCount]=@"
           "foldersCount,"
           "[filesCount]=@filesCount WHERE [id]=@id";
    // The argument is a column number: 0 is id and 1 is parentId. The index name joins table and
    // column.
    QTest::newRow("disk index") << d.createIndexSql(1)
                                << "CREATE INDEX [disk_parentId] ON [disk] ([parentId]);";
    // An INT PRIMARY KEY column can hold text, and SQLite sorts text above numbers, so without the
    // typeof test a text id would win MAX. The upper limit is the largest 32-bit int.
    QTest::newRow("group max")
        << g.selectMaxSql()
        << "SELECT MAX([id]) FROM [group] WHERE typeof([id]) = 'integer' AND [id] <= 2147483647;";
    QTest::newRow("group delete by id") << g.deleteSql(0) << "DELETE FROM [group] WHERE [id] = @id;";
    QTest::newRow("disk delete by parent")
        << d.deleteSql(1) << "DELETE FROM [disk] WHERE [parentId] = @parentId;";
}

void TestTableLayer::generatedTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTableLayer::newCatalogueSchema()
{
    TempCatalog c;
    QVERIFY(c.base->isOpen());
    // The table texts match createSql() without its leading space, and each table is followed at
    // once by its index.
    const QString expected = QStringLiteral(
        "CREATE TABLE [group] ( [id] INT PRIMARY KEY ,[parentId] INT,[name] NCHAR(255),[note] NTEXT,"
        "[groupsCount] INT,[disksCount] INT);\n"
        "CREATE INDEX [group_parentId] ON [group] ([parentId]);\n"
        "CREATE TABLE [disk] ( [id] INT PRIMARY KEY ,[parentId] INT,[name] NCHAR(255),[note] NTEXT,[size] "
        "INTEGER,"
        "[dateCreation] NCHAR(16),[dateModify] NCHAR(16),[sourceType] INT,[sourcePath] NCHAR(255),[label] "
        "NCHAR(255),"
        "[serial] NCHAR(255),[rootFoldersCount] INT,[rootFilesCount] INT,[foldersCount] INT,[filesCount] "
        "INT);\n"
        "CREATE INDEX [disk_parentId] ON [disk] ([parentId]);\n");
    QCOMPARE(sqliteSchema(c.basePath + QStringLiteral("Verdalo.db_")), expected);
}

void TestTableLayer::maxIdOfEmptyAndFilledTables()
{
    TempCatalog c;
    CGroupTable table;
    // A stale value, so that the 0 below can only come from loadMaxId. MAX over no rows yields
    // NULL, which has to count as 0.
    table.setMaxId(42);
    QVERIFY(table.loadMaxId(c.base->connection()));
    QCOMPARE(table.maxId(), 0);

    vdGroupData g = makeGroup(QStringLiteral("x"));
    g.id = 17;
    // insertRow stores the id the record already has, so the maximum becomes 17 and not 1.
    QVERIFY(table.insertRow(c.base->connection(), &g));
    QVERIFY(table.loadMaxId(c.base->connection()));
    QCOMPARE(table.maxId(), 17);
}

void TestTableLayer::updateMatchesKeyBoundLast()
{
    TempCatalog c;
    vdGroupData a = makeGroup(QStringLiteral("a"));
    vdGroupData b = makeGroup(QStringLiteral("b"));
    // The test sets no id itself; updateGroup(&b) below relies on b.id being the 2 returned here.
    QCOMPARE(c.base->insertGroup(&a), 1);
    QCOMPARE(c.base->insertGroup(&b), 2);

    b.name = QStringLiteral("b2");
    b.note = QStringLiteral("n");
    b.groupsCount = 3;
    b.disksCount = 4;
    // Binding in insert order would put the id into parentId, shift each later field by one and
    // match WHERE against disksCount. Row a is checked too, to show that only the keyed row
    // changed.
    QVERIFY(c.base->updateGroup(&b));

    QList<vdGroupData*> rows;
    c.base->loadGroups(-1, &rows);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->name, QStringLiteral("a"));
    QCOMPARE(rows[0]->groupsCount, 0);
    QCOMPARE(rows[1]->name, QStringLiteral("b2"));
    QCOMPARE(rows[1]->note, QStringLiteral("n"));
    QCOMPARE(rows[1]->groupsCount, 3);
    QCOMPARE(rows[1]->disksCount, 4);
    // loadGroups fills the list with heap records that the caller has to delete.
    qDeleteAll(rows);

    // An update of a row that is not there changes nothing and says so.
    vdGroupData ghost = makeGroup(QStringLiteral("ghost"));
    // The UPDATE itself runs without an SQL error when no row matches, so the false result has to
    // come from the number of changed rows.
    ghost.id = 99;
    QVERIFY(!c.base->updateGroup(&ghost));
}

void TestTableLayer::createOnExistingTableKeepsRows()
{
    TempCatalog c;
    vdGroupData g = makeGroup(QStringLiteral("kept"));
    QVERIFY(c.base->insertGroup(&g) > 0);
    // A second table object on the same connection. Its CREATE TABLE has no IF NOT EXISTS, so
    // create() must report false, and the stored row must survive.
    CGroupTable again;
    QVERIFY(!again.create(c.base->connection()));
    QList<vdGroupData*> rows;
    c.base->loadGroups(-1, &rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0]->name, QStringLiteral("kept"));
    qDeleteAll(rows);
}

void TestTableLayer::deleteByColumn()
{
    TempCatalog c;
    // Ids are given out from 1, so the parents -1, 5, 5 and 7 belong to groups 1, 2, 3 and 4.
    for (int parent : {-1, 5, 5, 7}) {
        vdGroupData g = makeGroup(QStringLiteral("g"), parent);
        QVERIFY(c.base->insertGroup(&g) > 0);
    }
    const CGroupTable& table = c.base->groupTable();
    // Removes groups 2 and 3. The group under 7 must stay, which shows that the condition is on
    // parentId.
    QVERIFY(table.deleteChildrenOf(c.base->connection(), 5));
    QList<int> ids;
    QCOMPARE(c.base->childGroupIds(&ids, 5), 0);
    QCOMPARE(c.base->childGroupIds(&ids, 7), 1);
    // Exactly one id: the call for parent 5 used the same list and must have added nothing.
    QCOMPARE(ids, QList<int>{4});
    QVERIFY(table.deleteById(c.base->connection(), 4));
    ids.clear();
    QCOMPARE(c.base->childGroupIds(&ids, 7), 0);
}

QTEST_GUILESS_MAIN(TestTableLayer)
#include "tst_tablelayer.moc"
