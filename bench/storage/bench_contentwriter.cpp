// Writes one disk of 100,000 folders and 1,000,000 files through the content writer and, on the same
// rows, lets the sqlite3 command-line tool import them from CSV in one transaction. Prints rows per
// second for both. Usage: bench_contentwriter [folders] [files per folder]
#include "storage/Base.h"
#include "storage/DateText.h"
#include "storage/DetailRows.h"
#include "storage/FileRows.h"
#include "storage/FolderRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace vdBase;

int main(int argc, char** argv)
{
    proBase::pinLocalTimeZone();
    const int folderCount = argc > 1 ? atoi(argv[1]) : 100000;
    const int filesPerFolder = argc > 2 ? atoi(argv[2]) : 10;
    const int fileCount = folderCount * filesPerFolder;
    // Holds both databases and the CSV files, and is removed with its contents when main returns.
    QTemporaryDir dir;
    const QString basePath = dir.path() + "/Base/";
    QDir().mkpath(basePath);

    // A flat tree: every folder under the root, each with its own files.
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1500000000);
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1600000000);
    // Both lists get their full size here and do not grow later, so the element addresses passed
    // to the writer stay valid.
    QList<vdFolderData> folders(folderCount);
    QList<vdFileData> files(fileCount);
    for (int i = 0; i < folderCount; ++i) {
        vdFolderData& f = folders[i];
        f.id = i;
        f.parentId = -1;
        f.name = QStringLiteral("folder_%1").arg(i);
        // Must agree with the parentId of the files below: with 10 files per folder, folder 3
        // starts at file 30 and owns 30 to 39.
        f.firstFile = i * filesPerFolder;
        f.filesCount = filesPerFolder;
        // Widened before multiplying, so a large files-per-folder argument does not overflow int.
        f.size = qint64(filesPerFolder) * 4096;
        f.dateCreation = created;
        f.dateModify = modified;
    }
    for (int i = 0; i < fileCount; ++i) {
        vdFileData& f = files[i];
        f.id = i;
        // Integer division finds the owning folder: file 37 with 10 per folder belongs to folder
        // 3.
        f.parentId = i / filesPerFolder;
        f.name = QStringLiteral("file_%1.dat").arg(i);
        f.size = 4096;
        f.dateCreation = created;
        f.dateModify = modified;
    }
    const double rows = folderCount + fileCount;

    Base base(basePath);
    vdDiskData disk;
    disk.name = QStringLiteral("bench");
    QElapsedTimer timer;
    // Started once the rows are built, so only the writer's work and the save are measured.
    timer.start();
    auto writer = base.createContentWriter();
    // The first row opens the run of folders and the rest continue it; finish() ends that run
    // before the files start the same way.
    for (int i = 0; i < folderCount; ++i)
        i == 0 ? writer->beginFolders(&folders[i]) : writer->nextFolder(&folders[i]);
    writer->finish();
    for (int i = 0; i < fileCount; ++i)
        i == 0 ? writer->beginFiles(&files[i]) : writer->nextFile(&files[i]);
    writer->finish();
    const bool saved = base.saveContent(writer.get(), &disk);
    // Released before the clock is read, so the cost of freeing the writer counts too.
    writer.reset();
    const double ours = timer.nsecsElapsed() / 1e9;

    // The same rows as CSV, outside the timing.
    auto writeCsv = [](const QString& path, auto&& each) {
        // Declared before the stream, so the stream is destroyed first and flushes its buffer into
        // a file that is still open.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        each(out);
    };
    const QString c = created.toString(Qt::ISODate), m = modified.toString(Qt::ISODate);
    writeCsv(dir.path() + "/folder.csv", [&](QTextStream& out) {
        // .import fills columns by position, so the fields follow the table's column order; the
        // empty field after the name holds its column's place.
        for (const vdFolderData& f : folders)
            out << f.id << ',' << f.parentId << ',' << f.name << ",," << f.foldersCount << ',' << f.filesCount
                << ',' << f.firstFolder << ',' << f.firstFile << ',' << f.size << ',' << c << ',' << m
                << '\n';
    });
    writeCsv(dir.path() + "/file.csv", [&](QTextStream& out) {
        for (const vdFileData& f : files)
            out << f.id << ',' << f.parentId << ',' << f.name << ",," << f.size << ',' << c << ',' << m << ','
                << f.detailCount << '\n';
    });
    // The tables are created first, from the storage code's own SQL, so .import adds to them and
    // treats the first CSV line as data. Dot-commands each need a line of their own.
    const QString script =
        QString::fromLatin1(FolderRows::createSql) + "\n" + QString::fromLatin1(FileRows::createSql) + "\n" +
        QString::fromLatin1(DetailRows::createSql) + "\nBEGIN;\n.mode csv\n.import " + dir.path() +
        "/folder.csv folder\n.import " + dir.path() + "/file.csv file\nCOMMIT;\n";
    QProcess sqlite;
    // This span includes starting the process and creating the tables.
    timer.restart();
    sqlite.start(QStringLiteral("sqlite3"), {dir.path() + "/reference.db"});
    sqlite.write(script.toUtf8());
    // End of input makes the tool exit; without it the endless wait below would not return.
    sqlite.closeWriteChannel();
    const bool ran = sqlite.waitForFinished(-1) && sqlite.exitCode() == 0;
    const double reference = timer.nsecsElapsed() / 1e9;

    std::printf("rows: %.0f (%d folders, %d files)\n", rows, folderCount, fileCount);
    std::printf("DiskContentWriter (memory + one backup): %8.2f s  %10.0f rows/s%s\n", ours, rows / ours,
                saved ? "" : "  [save FAILED]");
    std::printf("sqlite3 .import, one transaction:        %8.2f s  %10.0f rows/s%s\n", reference,
                rows / reference, ran ? "" : "  [sqlite3 FAILED]");
    // Below 1 the content writer was faster: 2 s against 4 s prints 0.50.
    std::printf("ratio ours/reference time: %.2f\n", ours / reference);
    // Figures are printed even after a failure, so the exit code tells a script whether both sides
    // succeeded.
    return saved && ran ? 0 : 1;
}
