// A catalogue changed by a process that is killed (SIGKILL) at random moments must open healthy at
// the next start, with every disk's content file complete and belonging to its row (an update
// leaves the old content with the old row or the new with the new, never one with the other; a
// disk's checksums are all there or not there at all), no content file of no disk, and the last
// change the process reported as stored still there.
#include "CatalogueWalk.h"
#include "EngineFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <random>

using namespace fixtures;

namespace {

// Runs one statement that answers one row; its first column as text, or SQLite's message.
QString answer(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    proBase::Statement st(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
}

// The last line starting with `word`, split into its words after the first; empty when none.
QStringList lastLine(const QList<QByteArray>& lines, const char* word)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QStringList parts = QString::fromUtf8(lines.at(i)).split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String(word))
            return parts.mid(1);
    }
    return {};
}

// Whether the change a "done" line names shows in the catalogue.
bool showsChange(const QStringList& change, const CatalogueWalk& walk, const QString& basePath)
{
    const QString kind = change.value(0);
    const QString name = change.value(1);
    if (kind == QLatin1String("add-disk") || kind == QLatin1String("move-disk"))
        return walk.diskParents.value(name) == change.value(2);
    if (kind == QLatin1String("rename-disk"))
        return !walk.diskParents.contains(name) && walk.diskParents.contains(change.value(2));
    if (kind == QLatin1String("delete-disk"))
        return !walk.diskParents.contains(name) && !QFile::exists(basePath + name + ".db");
    if (kind == QLatin1String("add-group") || kind == QLatin1String("move-group"))
        return walk.groupParents.value(name) == change.value(2);
    if (kind == QLatin1String("delete-group"))
        return !walk.groupParents.contains(name);
    if (kind == QLatin1String("update-disk")) {
        return std::any_of(walk.disks.cbegin(), walk.disks.cend(), [&](vdEngine::IDiskItem* disk) {
            return disk->name() == name && disk->filesCount() == change.value(2).toInt();
        });
    }
    return false;
}

} // namespace

class TestKillSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedAnywhereLosesNothing();
};

void TestKillSafety::killedAnywhereLosesNothing()
{
    QTemporaryDir dir;
    QTemporaryDir logs;
    const QString basePath = dir.path() + QLatin1Char('/');
    std::mt19937 random(20261215);
    const int kills = 40;
    int changesStored = 0;
    int killedMidChange = 0;
    int killedMidUpdate = 0;
    int disksWithChecksums = 0;

    for (int run = 0; run < kills; ++run) {
        const QString log = logs.filePath(QStringLiteral("churn-%1.log").arg(run));
        QProcess child;
        child.setStandardOutputFile(log);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(CHURN_EXECUTABLE),
                    {basePath, QString::number(random()), QString::number(run)});
        QVERIFY(child.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<unsigned>(40, 400)(random));
        QCOMPARE(child.state(), QProcess::Running); // it never ends on its own
        child.kill();
        QVERIFY(child.waitForFinished());

        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = logFile.readAll().split('\n');
        logFile.close();
        QFile::remove(log);
        QVERIFY2(lastLine(lines, "failed").isEmpty(), lines.join('\n').constData());
        QVERIFY2(lastLine(lines, "refused").isEmpty(), lines.join('\n').constData());
        const QStringList done = lastLine(lines, "done");
        const QStringList begun = lastLine(lines, "begin");
        changesStored += int(std::count_if(lines.cbegin(), lines.cend(),
                                           [](const QByteArray& line) { return line.startsWith("done "); }));
        if (!begun.isEmpty() && begun != done) {
            ++killedMidChange;
            if (begun.value(0) == QLatin1String("update-disk"))
                ++killedMidUpdate;
        }
        const QString context = QStringLiteral("run %1, last stored: %2, begun: %3")
                                    .arg(run)
                                    .arg(done.join(QLatin1Char(' ')), begun.join(QLatin1Char(' ')));

        // The catalogue as SQLite sees it, before the program touches it (this also rolls back
        // what the killed process left in the journal, as any next opening does).
        {
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(basePath + "Verdalo.db_").constData(), &raw,
                                     SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            proBase::Connection db(raw);
            QVERIFY2(answer(raw, "PRAGMA quick_check;") == QLatin1String("ok"), qPrintable(context));
        }

        // The next start: healthy, and what an interrupted change left is settled.
        vdBase::Base base(basePath);
        QVERIFY2(base.openState() == vdBase::Base::OpenState::Healthy,
                 qPrintable(context + base.openProblem()));
        QVERIFY2(
            base.unclaimedContentFiles().isEmpty(),
            qPrintable(context + QStringLiteral(", unclaimed: ") + base.unclaimedContentFiles().join(", ")));
        const QStringList entries = QDir(basePath).entryList(QDir::Files | QDir::Hidden);
        QSet<QString> contentFiles;
        for (const QString& entry : entries) {
            // SQLite leaves an emptied journal beside the catalogue and reuses it.
            if (entry == QLatin1String("Verdalo.db_") || entry == QLatin1String("Verdalo.db_-journal"))
                continue;
            QVERIFY2(entry.endsWith(QLatin1String(".db")),
                     qPrintable(context + QStringLiteral(", left: ") + entry));
            contentFiles.insert(entry.chopped(3));
        }

        vdEngine::Engine engine(base);
        const CatalogueWalk walk = walkCatalogue(engine);
        QCOMPARE(walk.disks.size(), engine.diskCount());
        QSet<QString> diskNames;
        for (vdEngine::IDiskItem* disk : walk.disks) {
            diskNames.insert(disk->name());
            // Every disk's content file is there and complete: the rows its catalogue row counts.
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(basePath + disk->name() + ".db").constData(), &raw,
                                     SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
            proBase::Connection db(raw);
            QVERIFY2(answer(raw, "PRAGMA quick_check;") == QLatin1String("ok"), qPrintable(context));
            QCOMPARE(answer(raw, "SELECT COUNT(*) FROM [file];").toInt(), disk->filesCount());
            QCOMPARE(answer(raw, "SELECT COUNT(*) FROM [folder];").toInt(), disk->foldersCount());
            // Checksums come with all their rows or not at all, and belong to this content.
            if (answer(raw, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'checksum';") ==
                QLatin1String("1")) {
                ++disksWithChecksums;
                QCOMPARE(answer(raw, "SELECT COUNT(*) FROM [checksum];").toInt(), disk->filesCount());
            }
            QCOMPARE(engine.folderFirstFolder(disk, -1), 0);
            QVERIFY(engine.fileAt(disk, disk->filesCount() - 1));
        }
        QCOMPARE(contentFiles, diskNames);

        // The last change reported stored is there, unless the change under way when the kill
        // came concerned the same items, or deleted a group with everything below it, and landed.
        if (!done.isEmpty()) {
            const bool sameItems = std::any_of(begun.cbegin() + 1, begun.cend(), [&](const QString& word) {
                return word != QLatin1String("-") && done.mid(1).contains(word);
            });
            const bool groupDeleted = begun.value(0) == QLatin1String("delete-group") &&
                                      !walk.groupParents.contains(begun.value(1));
            QVERIFY2(showsChange(done, walk, basePath) || (begun != done && (sameItems || groupDeleted)),
                     qPrintable(context));
        }
    }
    // The kills must have met changes under way, or the test proved nothing.
    QVERIFY2(changesStored >= kills, qPrintable(QString::number(changesStored)));
    QVERIFY2(killedMidChange >= kills / 2, qPrintable(QString::number(killedMidChange)));
    QVERIFY2(disksWithChecksums > 0, "no disk with checksums was ever checked");
    qInfo("%d kills, %d changes stored, %d kills during a change (%d during an update)", kills, changesStored,
          killedMidChange, killedMidUpdate);
}

QTEST_GUILESS_MAIN(TestKillSafety)
#include "tst_killsafety.moc"
