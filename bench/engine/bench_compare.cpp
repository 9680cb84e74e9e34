// A comparison of a 10,000-file folder against the benchmark catalogue (1 million catalogued
// files), beside sqlite3 joining the same data: one table of every catalogued file and one of
// the folder's files, joined on name, size and modification time.
#include "BenchCatalogue.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

// The folder's files: 5,000 that are catalogued ("photo <n>.jpg", each on one disk) and 5,000
// that are not.
QList<QPair<QString, qint64>> folderFiles()
{
    QList<QPair<QString, qint64>> files;
    for (int n = 0; n < 5000; ++n)
        files.append({QStringLiteral("photo %1.jpg").arg(n), 1000 + n});
    for (int n = 0; n < 5000; ++n)
        files.append({QStringLiteral("new photo %1.jpg").arg(n), 1000 + n});
    return files;
}

QString sqlText(const QString& text)
{
    QString quoted = text;
    return "'" + quoted.replace("'", "''") + "'";
}

// The reference database: every catalogued file and the folder's files, as sqlite3 sees them.
bool makeReference(const QString& path, const QList<QPair<QString, qint64>>& entries)
{
    if (QFile::exists(path))
        return true;
    QString script =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;\n"
        "CREATE TABLE entry(name TEXT, size INTEGER, dateModify TEXT);\n"
        "CREATE TABLE catalogued(disk INTEGER, id INTEGER, name TEXT, size INTEGER, dateModify TEXT);\n";
    const QString date = sqlText(bench::modified.toString(Qt::ISODate));
    for (const auto& entry : entries)
        script += QStringLiteral("INSERT INTO entry VALUES(%1,%2,%3);\n")
                      .arg(sqlText(entry.first))
                      .arg(entry.second)
                      .arg(date);
    for (int d = 0; d < bench::diskCount; ++d) {
        for (int f = 0; f < bench::filesPerDisk; ++f)
            script += QStringLiteral("INSERT INTO catalogued VALUES(%1,%2,%3,%4,%5);\n")
                          .arg(d)
                          .arg(f)
                          .arg(sqlText(bench::fileName(d, f)))
                          .arg(bench::fileSize(d, f))
                          .arg(date);
    }
    script += "COMMIT;\n";
    QProcess sqlite;
    sqlite.start("sqlite3", {path});
    sqlite.write(script.toUtf8());
    sqlite.closeWriteChannel();
    return sqlite.waitForFinished(-1) && sqlite.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program's start-up does: local dates without re-reading the zone file each time.
    proBase::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QString folder = bench::catalogueFolder();
    if (folder.isEmpty())
        return 1;
    const QList<QPair<QString, qint64>> files = folderFiles();
    const QString reference = folder + "reference.sqlite";
    if (!makeReference(reference, files)) {
        std::printf("could not make the reference database\n");
        return 1;
    }

    vdBase::Base base(folder);
    vdEngine::Engine engine(base);
    vdEngine::IComparer* comparer = engine.comparer();
    comparer->setState(0);
    for (const auto& file : files) {
        vdEngine::IComparer::IEntry* entry = comparer->newEntry();
        entry->setName(file.first);
        entry->setSize(file.second);
        entry->setDateModify(bench::modified);
    }
    comparer->setState(1);

    QElapsedTimer timer;
    timer.start();
    comparer->start();
    comparer->wait();
    const qint64 compareMs = timer.elapsed();
    const int matched = comparer->entryCount() - comparer->unmatchedCount();

    timer.restart();
    QProcess sqlite;
    sqlite.start("sqlite3",
                 {reference, "SELECT COUNT(DISTINCT e.rowid) FROM entry e JOIN catalogued c ON "
                             "c.name = e.name AND c.size = e.size AND c.dateModify = e.dateModify;"});
    sqlite.waitForFinished(-1);
    const qint64 sqliteMs = timer.elapsed();
    const QString sqliteCount = QString::fromLatin1(sqlite.readAllStandardOutput()).trimmed();

    std::printf("compare %lld files against %d disks, %d catalogued files: %lld ms, %d archived\n",
                qint64(files.size()), bench::diskCount, bench::diskCount * bench::filesPerDisk, compareMs,
                matched);
    std::printf("sqlite3 join of the same data:                                 %lld ms, %s archived\n",
                sqliteMs, qPrintable(sqliteCount));
    return 0;
}
