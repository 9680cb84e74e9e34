/*
 * Checks the small building blocks: size texts, type numbers, the list iterator, dates and freshly
 * made items. Almost everything works on local objects without a catalogue; only the last test
 * needs an engine. The size units are shared by the whole program, so the test that changes them
 * must put the English ones back for the others.
 */
#include "EngineFixtures.h"
#include "engine/DiskListIterator.h"
#include "engine/GroupItem.h"
#include "engine/SizeText.h"

#include <QTest>

#include <limits>

using namespace vdEngine;

class TestItems : public QObject
{
    Q_OBJECT

private slots:
    void sizeTextTable_data();
    void sizeTextTable();
    void sizeTextOtherUnits();
    void itemTypes();
    void emptyIteratorStaysOnTheEnd();
    void iteratorWrapsAroundBothWays();
    void datesAreCutToWholeSeconds();
    void newDiskFromEngineIsEmpty();
};

void TestItems::sizeTextTable_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // The constants are 64-bit so that products such as 2 * GiB do not overflow an int.
    const qint64 KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB, TiB = GiB * KiB, PiB = TiB * KiB;
    QTest::newRow("0") << qint64(0) << "0 b";
    QTest::newRow("233") << qint64(233) << "233 b";
    // The next unit starts above 1024, not at it: 1024 stays in bytes and 1025 becomes 1.0 kb. The
    // same holds at 1 GiB and 2^50. Bytes are shown without a decimal.
    QTest::newRow("1024 is still bytes") << KiB << "1024 b";
    QTest::newRow("1025") << KiB + 1 << "1.0 kb";
    QTest::newRow("1536") << KiB + 512 << "1.5 kb";
    QTest::newRow("3 MiB") << 3 * MiB << "3.0 Mb";
    QTest::newRow("1 GiB is still Mb") << GiB << "1024.0 Mb";
    QTest::newRow("2.5 GiB") << 2 * GiB + GiB / 2 << "2.5 Gb";
    QTest::newRow("2^40 + 2^39") << TiB + TiB / 2 << "1.5 Tb";
    QTest::newRow("2^50 needs more than 2^50") << PiB << "1024.0 Tb";
    QTest::newRow("2^51") << 2 * PiB << "2.0 Pb";
    // Single precision: 2^50 + 1 rounds to 2^50 in float, so it is exactly 1.0.
    QTest::newRow("2^50 + 1") << PiB + 1 << "1.0 Pb";
    // 2^63 - 1 divided by 2^50 is 8192 after rounding; there is no larger unit to move on to.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "8192.0 Pb";
}

void TestItems::sizeTextTable()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeText(bytes), text);
    // An item must give the same text as the free function.
    FileItem file;
    file.setSize(bytes);
    QCOMPARE(file.sizeText(), text);
}

void TestItems::sizeTextOtherUnits()
{
    // Another language's units and decimal point reach every size text, the items' too.
    const SizeUnits russian{{"б", "Кб", "Мб", "Гб", "Тб", "Пб"}, QLatin1Char(',')};
    setSizeUnits(russian);
    FileItem file;
    file.setSize(1536);
    // All texts are collected before the first comparison, because a failing QCOMPARE leaves the
    // function at once and would skip the restoring of the units.
    const QString small = sizeText(7);
    const QString large = file.sizeText();
    const QString largest = sizeText(qint64(3) << 50);
    setSizeUnits(englishSizeUnits());
    QCOMPARE(small, QString("7 б"));
    QCOMPARE(large, QString("1,5 Кб"));
    QCOMPARE(largest, QString("3,0 Пб"));
    QCOMPARE(sizeText(1536), QString("1.5 kb"));
}

void TestItems::itemTypes()
{
    FileItem file;
    FolderItem folder;
    DiskItem disk;
    GroupItem group;
    // Asked through the common interface, where the number is what tells the kinds apart.
    QCOMPARE(static_cast<IViewItem&>(file).type(), 1);
    QCOMPARE(static_cast<IViewItem&>(folder).type(), 2);
    QCOMPARE(static_cast<IViewItem&>(disk).type(), 3);
    QCOMPARE(static_cast<IViewItem&>(group).type(), 4);
}

void TestItems::emptyIteratorStaysOnTheEnd()
{
    std::vector<std::unique_ptr<DiskItem>> list;
    DiskListIterator it(&list);
    QVERIFY(!it.isValid());
    QCOMPARE(it.current(), nullptr);
    // With no items the end is the only position, so a step either way stays there.
    it.next();
    QVERIFY(!it.isValid());
    it.prev();
    QVERIFY(!it.isValid());
}

void TestItems::iteratorWrapsAroundBothWays()
{
    std::vector<std::unique_ptr<DiskItem>> list;
    for (const char* name : {"A", "B", "C"}) {
        list.push_back(std::make_unique<DiskItem>());
        list.back()->setName(QString::fromLatin1(name));
    }
    DiskListIterator it(&list);
    // The end has no item, as current() gives null there, so validity is asked first.
    auto at = [&it] { return it.isValid() ? it.current()->name() : QStringLiteral("<end>"); };
    QCOMPARE(at(), "A");
    QStringList forward;
    // The end counts as a stop of its own, so three items make a circle of four; five steps pass
    // it and go on into the next round.
    for (int i = 0; i < 5; ++i) {
        it.next();
        forward << at();
    }
    QCOMPARE(forward, QStringList({"B", "C", "<end>", "A", "B"}));
    // The iterator stands on B after the forward steps; the backward walk has to begin at A.
    it.first();
    QStringList backward;
    for (int i = 0; i < 5; ++i) {
        it.prev();
        backward << at();
    }
    QCOMPARE(backward, QStringList({"<end>", "C", "B", "A", "<end>"}));
}

void TestItems::datesAreCutToWholeSeconds()
{
    // 999 ms tells cutting from rounding: rounding would give 12:00:01.
    const QDateTime withMs(QDate(2020, 5, 17), QTime(12, 0, 0, 999));
    const QDateTime whole(QDate(2020, 5, 17), QTime(12, 0, 0));
    FileItem file;
    file.setDateModify(withMs);
    file.setDateCreation(withMs);
    QCOMPARE(file.dateModify(), whole);
    QCOMPARE(file.dateCreation(), whole);
    FolderItem folder;
    folder.setDateModify(withMs);
    QCOMPARE(folder.dateModify(), whole);
    DiskItem disk;
    disk.setDateCreation(withMs);
    QCOMPARE(disk.dateCreation(), whole);
    // An invalid date has no seconds to cut; it must replace the earlier date and read back as
    // null.
    file.setDateModify(QDateTime());
    QVERIFY(file.dateModify().isNull());
}

void TestItems::newDiskFromEngineIsEmpty()
{
    fixtures::Catalogue catalogue;
    IDiskItem* disk = catalogue.engine->createDisk();
    // Creating a disk neither loads content nor makes a row, so the id stays 0 and there is no
    // parent until it is added.
    QVERIFY(!disk->isLoaded());
    QCOMPARE(disk->foldersCount(), 0);
    QCOMPARE(disk->filesCount(), 0);
    QCOMPARE(disk->id(), 0);
    QCOMPARE(disk->size(), 0);
    QVERIFY(disk->dateModify().isNull());
    QCOMPARE(catalogue.engine->diskParent(disk), nullptr);
    IGroupItem* group = catalogue.engine->createGroup();
    QCOMPARE(group->groupsCount(), 0);
    QCOMPARE(group->disksCount(), 0);
}

QTEST_GUILESS_MAIN(TestItems)
#include "tst_items.moc"
