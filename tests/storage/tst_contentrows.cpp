// The content tables' statements and the fields each decodes or binds: a text and its field list
// must name the same columns in the same order, or rows come back with their fields swapped.
#include "storage/ChecksumRows.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"

#include <QRegularExpression>
#include <QTest>

using namespace vdBase;

namespace {

// The bracketed names of a text, lower-cased (SQLite ignores the case of column names).
QStringList bracketedNames(const QString& text)
{
    QStringList names;
    // Built once and kept for later calls; capture 1 leaves the brackets out, so "[id],
    // [parentId]" gives "id" and "parentid", in the order they stand in the text.
    static const QRegularExpression bracketed(QStringLiteral("\\[(\\w+)\\]"));
    for (const QRegularExpressionMatch& m : bracketed.globalMatch(text))
        names << m.captured(1).toLower();
    return names;
}

// The columns a statement carries: a SELECT's results, an INSERT's column list, an SQL function's
// arguments, a CREATE's columns.
QStringList carriedColumns(const QString& sql)
{
    QString part = sql.trimmed();
    // This case must come before the plain SELECT one, since both texts start with SELECT. A
    // counting statement carries its columns as the arguments of the function whose call ends in
    // "Utf8(", so the text is cut to start there. A plain SELECT keeps what stands before " FROM
    // ", which leaves out columns named in its WHERE or ORDER BY. For INSERT and CREATE the cut
    // starts at the first parenthesis, so that the bracketed table name is not taken for a column.
    if (part.startsWith(QStringLiteral("SELECT COUNT(*)")))
        part = part.mid(part.indexOf(QStringLiteral("Utf8(")));
    else if (part.startsWith(QStringLiteral("SELECT")))
        part = part.left(part.indexOf(QStringLiteral(" FROM ")));
    else if (part.startsWith(QStringLiteral("INSERT")))
        part = part.mid(part.indexOf(QLatin1Char('(')),
                        part.indexOf(QStringLiteral("VALUES")) - part.indexOf('('));
    else if (part.startsWith(QStringLiteral("CREATE")))
        part = part.mid(part.indexOf(QLatin1Char('(')));
    // A text that fits none of the cases is searched whole.
    return bracketedNames(part);
}

// Lower-cased like bracketedNames, so the two lists can be compared exactly; the order of
// statement.fields is kept because that order is what the test is about.
template <class Record> QStringList fieldNames(const RowStatement<Record>& statement)
{
    QStringList names;
    for (const RowField<Record>& f : statement.fields)
        names << QString::fromLatin1(f.name).toLower();
    return names;
}

} // namespace

// One data-driven test: each row pairs a statement's text with its field names, and the test takes
// the columns out of the text again and compares. A new content statement needs a row of its own
// here to be covered.
class TestContentRows : public QObject
{
    Q_OBJECT

private slots:
    void fieldsFollowTheText_data();
    void fieldsFollowTheText();
};

void TestContentRows::fieldsFollowTheText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("table"); // its CREATE text: the insert carries every column
    // Insert rows also pass their table's CREATE text, which makes the test compare three lists:
    // the table's columns, the insert's columns and the bound fields. Rows for reading statements
    // pass an empty string, as they may carry only some of the columns.
    QTest::newRow("folder insert") << FolderRows::insert.text() << fieldNames(FolderRows::insert)
                                   << QString(FolderRows::createSql);
    QTest::newRow("folder select all")
        << FolderRows::selectAll.text() << fieldNames(FolderRows::selectAll) << QString();
    QTest::newRow("folder children") << FolderRows::selectChildren.text()
                                     << fieldNames(FolderRows::selectChildren) << QString();
    QTest::newRow("folder search") << FolderRows::search.text() << fieldNames(FolderRows::search)
                                   << QString();
    QTest::newRow("file insert") << FileRows::insert.text() << fieldNames(FileRows::insert)
                                 << QString(FileRows::createSql);
    QTest::newRow("file select all") << FileRows::selectAll.text() << fieldNames(FileRows::selectAll)
                                     << QString();
    QTest::newRow("file children") << FileRows::selectChildren.text() << fieldNames(FileRows::selectChildren)
                                   << QString();
    QTest::newRow("file search") << FileRows::search.text() << fieldNames(FileRows::search) << QString();
    QTest::newRow("file compare") << FileRows::compare.text() << fieldNames(FileRows::compare) << QString();
    QTest::newRow("detail insert") << DetailRows::insert.text() << fieldNames(DetailRows::insert)
                                   << QString(DetailRows::createSql);
    QTest::newRow("details of a file")
        << DetailRows::selectOfFile.text() << fieldNames(DetailRows::selectOfFile) << QString();
    QTest::newRow("detail search") << DetailRows::search.text() << fieldNames(DetailRows::search)
                                   << QString();
    QTest::newRow("checksum insert") << ChecksumRows::insert.text() << fieldNames(ChecksumRows::insert)
                                     << QString(ChecksumRows::createSql);
    QTest::newRow("checksum select all")
        << ChecksumRows::selectAll.text() << fieldNames(ChecksumRows::selectAll) << QString();
}

void TestContentRows::fieldsFollowTheText()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, fields);
    QFETCH(QString, table);
    // Two empty lists would compare equal, so a statement with no fields and no bracketed names
    // would otherwise pass unchecked.
    QVERIFY(!fields.isEmpty());
    // Comparing the lists checks number, names and order at once: [a], [b] against fields b, a
    // fails although the names are the same.
    QCOMPARE(carriedColumns(sql), fields);
    if (!table.isEmpty())
        QCOMPARE(carriedColumns(table), fields);
}

QTEST_GUILESS_MAIN(TestContentRows)
#include "tst_contentrows.moc"
