// The Verify Disk dialog over real folders: the reading on its worker with Stop, the counts of each
// kind, the note of a disk without checksums, the filter and the CSV export of what is shown.
#include "DialogFixtures.h"

#include "dialogs/CVerifyDiskDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

using namespace dialogtest;

namespace {

// The rows the list shows: kind and path.
QStringList shownRows(const CVerifyDiskDlg& dlg)
{
    QStringList rows;
    const QAbstractItemModel* model = dlg.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + " " + model->index(row, 1).data().toString();
    return rows;
}

void setTimes(const QString& path, qint64 seconds)
{
    const timespec when[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, 0), 0);
}

// A byte of the file changed in place, its times put back.
void flipByteKeepingTimes(const QString& path)
{
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes[0] = char(bytes[0] ^ 1);
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    setTimes(path, before.st_mtim.tv_sec);
}

} // namespace

class TestVerifyDiskDlg : public QObject
{
    Q_OBJECT

private slots:
    void countsFilterAndExport_data();
    void countsFilterAndExport();
    void stopEndsTheReading();

private:
    // docs/a.txt (damaged behind its old date), docs/b.txt (gone), top.bin (grown), new.txt (new),
    // same.txt (untouched), stored as the disk "Disk".
    vdEngine::IDiskItem* prepare(const QTemporaryDir& dir, bool checksums);
};

vdEngine::IDiskItem* TestVerifyDiskDlg::prepare(const QTemporaryDir& dir, bool checksums)
{
    const QString root = dir.path();
    QDir().mkpath(root + "/docs");
    writeFile(root + "/docs/a.txt", "aaaa");
    writeFile(root + "/docs/b.txt", "bb");
    writeFile(root + "/top.bin", "ttt");
    writeFile(root + "/same.txt", "s");
    for (const char* file : {"/docs/a.txt", "/docs/b.txt", "/top.bin", "/same.txt"})
        setTimes(root + file, 1600000000);
    setTimes(root + "/docs", 1600000000);
    vdEngine::IDiskItem* disk = addScanned("Disk", root, checksums);
    if (!disk)
        return nullptr;
    flipByteKeepingTimes(root + "/docs/a.txt");
    QFile::remove(root + "/docs/b.txt");
    writeFile(root + "/top.bin", "tttt");
    setTimes(root + "/top.bin", 1600000000);
    writeFile(root + "/new.txt", "n");
    setTimes(root + "/docs", 1600000000);
    return disk;
}

void TestVerifyDiskDlg::countsFilterAndExport_data()
{
    QTest::addColumn<bool>("checksums");
    QTest::newRow("disk with checksums") << true;
    QTest::newRow("disk without checksums") << false;
}

void TestVerifyDiskDlg::countsFilterAndExport()
{
    QFETCH(bool, checksums);
    Catalogue c;
    QTemporaryDir dir;
    vdEngine::IDiskItem* disk = prepare(dir, checksums);
    QVERIFY(disk);

    CVerifyDiskDlg dlg(disk, dir.path());
    QVERIFY(waitFor([&] { return dlg.isVerified() && !dlg.isRunning(); }));
    QVERIFY(!dlg.stopButton()->isEnabled());
    QVERIFY(dlg.verifyButton()->isEnabled());

    // Only a disk with checksums tells the damaged file.
    QStringList all{"Missing docs/b.txt", "New new.txt", "Size or date changed top.bin"};
    if (checksums)
        all.prepend("Content changed docs/a.txt");
    QCOMPARE(shownRows(dlg), all);
    // Spaces inside a count do not break.
    const QString counts = dlg.countsLabel()->text().replace(QChar::Nbsp, QLatin1Char(' '));
    QVERIFY2(counts.contains(QStringLiteral("Unchanged: %1").arg(checksums ? 1 : 2)), qPrintable(counts));
    QVERIFY2(counts.contains(QStringLiteral("Content changed: %1").arg(checksums ? 1 : 0)),
             qPrintable(counts));
    QVERIFY(counts.contains("Missing: 1") && counts.contains("New: 1") && counts.contains("Unreadable: 0"));
    QCOMPARE(dlg.checksumNote()->isVisibleTo(&dlg), !checksums);

    // The filter: one kind, then a path, then everything again.
    dlg.kindFilter()->setCurrentIndex(3); // missing
    QCOMPARE(shownRows(dlg), QStringList{"Missing docs/b.txt"});
    dlg.kindFilter()->setCurrentIndex(0);
    dlg.pathFilter()->setText("DOCS");
    QCOMPARE(shownRows(dlg).size(), checksums ? 2 : 1);
    dlg.pathFilter()->clear();
    QCOMPARE(shownRows(dlg), all);

    // The export writes what the filter shows.
    dlg.kindFilter()->setCurrentIndex(2); // size or date
    QTemporaryDir out;
    QString error;
    QVERIFY(dlg.exportCsv(out.filePath("list.csv"), &error));
    QFile csv(out.filePath("list.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.value(0),
             QByteArray("result,kind,path,size before,size after,modified before,modified after,detail\r"));
    QVERIFY2(lines.value(1).startsWith("changed,file,top.bin,3,4,"), lines.value(1).constData());
    QVERIFY(lines.value(1).endsWith(",3 -> 4\r"));
    QCOMPARE(lines.size(), 3); // the last line ends the file
    QVERIFY(!dlg.exportCsv(out.filePath("missing/list.csv"), &error));
    QVERIFY(!error.isEmpty());
    dlg.reject();
}

void TestVerifyDiskDlg::stopEndsTheReading()
{
    Catalogue c;
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "a");
    vdEngine::IDiskItem* disk = addScanned("Disk", dir.path(), true);
    QVERIFY(disk);
    // Many files, so that the reading is still under way when Stop is pressed.
    for (int i = 0; i < 3000; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1").arg(i)), QByteArray(4096, 'x'));
    CVerifyDiskDlg dlg(disk, dir.path());
    QVERIFY(dlg.isRunning());
    QVERIFY(dlg.stopButton()->isEnabled());
    QElapsedTimer stopped;
    stopped.start();
    dlg.stopButton()->click();
    QVERIFY(waitFor([&] { return !dlg.isRunning() && dlg.verifyButton()->isEnabled(); }));
    QVERIFY2(stopped.elapsed() < 1000 || dlg.isVerified(), qPrintable(QString::number(stopped.elapsed())));
    // Verify again reads to the end.
    dlg.verifyButton()->click();
    QVERIFY(waitFor([&] { return dlg.isVerified() && !dlg.isRunning(); }));
    QCOMPARE(dlg.result().count(vdEngine::DiskDifference::Added, false), 3000);
    dlg.reject();
}

QTEST_MAIN(TestVerifyDiskDlg)
#include "tst_verifydiskdlg.moc"
