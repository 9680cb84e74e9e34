/*
 * Checks how a mount table in the text layout of /proc/mounts is parsed and queried: by device, by
 * exact mount point, by the mount holding a path, and by drive type code. Tables are literals
 * parsed inside each test, so no changing state is shared and the order of the tests does not
 * matter. Qt Test runs the rows of each _data slot one by one through the slot of the same name.
 * Removability is asked of a small sysfs tree made in a temporary directory.
 */
#include "platform/BlockDevice.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vdPlatform::BlockDevice;
using vdPlatform::MountTable;

namespace {

// One mount per line: device, mount point, type, options and two numbers. The doubled backslash
// leaves \040 in the text, the octal escape for a space (4 * 8 = 32), as a bare space would end
// the field. The line order matters, since a test fetches the disc by index 4.
const char* const systemTable = "/dev/vda1 / ext4 rw,relatime 0 0\n"
                                "proc /proc proc rw,nosuid 0 0\n"
                                "tmpfs /run tmpfs rw,nosuid 0 0\n"
                                "/dev/sdb1 /media/user/STICK vfat rw,nosuid 0 0\n"
                                "/dev/sr0 /media/user/MY\\040DISC iso9660 ro,nosuid 0 0\n";

} // namespace

class tst_MountTable : public QObject
{
    Q_OBJECT

private slots:
    void parsesAndDecodes();
    void mountAtIgnoresTrailingSeparators();
    void newestMountWins();
    void mountHolding_data();
    void mountHolding();
    void driveType_data();
    void driveType();
    void emptyTableTellsNothing();
    void removableFromSysfs_data();
    void removableFromSysfs();
};

void tst_MountTable::parsesAndDecodes()
{
    const MountTable table = MountTable::parse(systemTable);
    QCOMPARE(table.mounts().size(), 5);
    const MountTable::Mount& disc = table.mounts().at(4);
    QCOMPARE(disc.device, QStringLiteral("/dev/sr0"));
    QCOMPARE(disc.mountPoint, QStringLiteral("/media/user/MY DISC"));
    QCOMPARE(disc.type, QStringLiteral("iso9660"));
    QCOMPARE(table.mountPointOf(QStringLiteral("/dev/sr0")), QStringLiteral("/media/user/MY DISC"));
    QVERIFY(table.mountPointOf(QStringLiteral("/dev/sr1")).isEmpty());

    // Octal 134, 011 and 012 are 92, 9 and 10: backslash, tab and newline. Escapes must be decoded
    // after the text is split, or the decoded newline and tab would break up the entry. The empty
    // line, the blank line and the lone word are dropped, which leaves one mount.
    const MountTable odd =
        MountTable::parse("/dev/sdc1 /mnt/a\\134b\\011c\\012d ext4 rw 0 0\n\n  \nbroken\n");
    QCOMPARE(odd.mounts().size(), 1);
    QCOMPARE(odd.mounts().at(0).mountPoint, QStringLiteral("/mnt/a\\b\tc\nd"));
}

void tst_MountTable::mountAtIgnoresTrailingSeparators()
{
    const MountTable table = MountTable::parse(systemTable);
    QVERIFY(table.mountAt(QStringLiteral("/media/user/STICK/")));
    QVERIFY(table.mountAt(QStringLiteral("/media/user/./STICK")));
    // The root consists of its separator alone, so stripping trailing separators must not leave it
    // empty.
    QCOMPARE(table.mountAt(QStringLiteral("/"))->device, QStringLiteral("/dev/vda1"));
    QVERIFY(!table.mountAt(QStringLiteral("/media/user")));
    QVERIFY(!table.mountAt(QStringLiteral("/media/user/STICK/sub")));
    QVERIFY(!table.mountAt(QString()));
}

void tst_MountTable::newestMountWins()
{
    const MountTable table = MountTable::parse("/dev/vda1 / ext4 rw 0 0\n"
                                               "/dev/sdb1 /mnt ext4 rw 0 0\n"
                                               "/dev/sr0 /mnt iso9660 ro 0 0\n");
    QCOMPARE(table.mountAt(QStringLiteral("/mnt"))->device, QStringLiteral("/dev/sr0"));
}

void tst_MountTable::mountHolding_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("device"); // empty: no mount holds the path

    // Qt Test stores a bare string literal as QString, so the table needs a real QByteArray to fit
    // its column; the paths and devices can stay literals.
    const QByteArray system = systemTable;
    QTest::newRow("the root itself") << system << "/"
                                     << "/dev/vda1";
    QTest::newRow("below the root only") << system << "/home/user/file"
                                         << "/dev/vda1";
    QTest::newRow("a mount root") << system << "/media/user/STICK"
                                  << "/dev/sdb1";
    QTest::newRow("a mount root with separator") << system << "/media/user/STICK/"
                                                 << "/dev/sdb1";
    QTest::newRow("deep below a mount") << system << "/media/user/MY DISC/a/b/c.txt"
                                        << "/dev/sr0";
    QTest::newRow("dot components") << system << "/media/user/./STICK/./x"
                                    << "/dev/sdb1";
    // A longer name that starts with a mount point's is not below it.
    QTest::newRow("name extends a mount point") << system << "/media/user/STICKER/x"
                                                << "/dev/vda1";
    QTest::newRow("name shorter than a mount point") << system << "/media/user/STIC"
                                                     << "/dev/vda1";
    QTest::newRow("parent of a mount") << system << "/media/user"
                                       << "/dev/vda1";
    QTest::newRow("stacked mounts: newest")
        << QByteArray("/dev/vda1 / ext4 rw 0 0\n/dev/sdb1 /mnt ext4 rw 0 0\n/dev/sr0 /mnt iso9660 ro 0 0\n")
        << "/mnt/dir"
        << "/dev/sr0";
    // Both mounts hold the path, and the outer one comes last. The deeper mount point has to win
    // here, so position in the table decides only between equal mount points.
    QTest::newRow("inner mount listed before outer")
        << QByteArray("/dev/sr0 /mnt/a/cd iso9660 ro 0 0\n/dev/sdb1 /mnt/a ext4 rw 0 0\n") << "/mnt/a/cd/x"
        << "/dev/sr0";
    QTest::newRow("no root mounted") << QByteArray("/dev/sdb1 /mnt ext4 rw 0 0\n") << "/home"
                                     << "";
    QTest::newRow("empty path") << system << ""
                                << "";
    QTest::newRow("empty table") << QByteArray() << "/"
                                 << "";
}

void tst_MountTable::mountHolding()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, path);
    QFETCH(QString, device);
    const MountTable mounts = MountTable::parse(table);
    const MountTable::Mount* mount = mounts.mountHolding(path);
    // No mount comes back as a null pointer and is turned into an empty string, which equals the
    // empty device of the rows.
    QCOMPARE(mount ? mount->device : QString(), device);
}

void tst_MountTable::driveType_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("type");

    // The rows fix the codes: 1 for a path that is no mount root, 2 for a device the predicate
    // calls removable, 3 for other local mounts, 4 for network and cloud file systems, 5 for
    // optical discs, 6 for file systems in memory.
    QTest::newRow("not a mount root") << QByteArray("/dev/vda1 / ext4 rw 0 0") << "/home/user" << 1;
    QTest::newRow("missing path") << QByteArray("/dev/vda1 / ext4 rw 0 0") << "/no/such/place" << 1;
    QTest::newRow("system root") << QByteArray("/dev/vda1 / ext4 rw 0 0") << "/" << 3;
    // The device name sr0 is enough for 5 even with vfat on it; the next row gets 5 from the type
    // alone, on a loop device.
    QTest::newRow("optical by device") << QByteArray("/dev/sr0 /media/cd vfat ro 0 0") << "/media/cd" << 5;
    QTest::newRow("iso9660") << QByteArray("/dev/loop3 /mnt/iso iso9660 ro 0 0") << "/mnt/iso/" << 5;
    QTest::newRow("udf") << QByteArray("/dev/sr1 /media/dvd udf ro 0 0") << "/media/dvd" << 5;
    QTest::newRow("tmpfs") << QByteArray("tmpfs /tmp tmpfs rw 0 0") << "/tmp" << 6;
    QTest::newRow("ramfs") << QByteArray("none /mnt/ram ramfs rw 0 0") << "/mnt/ram" << 6;
    QTest::newRow("nfs") << QByteArray("server:/export /mnt/nfs nfs4 rw 0 0") << "/mnt/nfs" << 4;
    QTest::newRow("cifs") << QByteArray("//server/share /mnt/smb cifs rw 0 0") << "/mnt/smb" << 4;
    QTest::newRow("smb3") << QByteArray("//server/share /mnt/s3 smb3 rw 0 0") << "/mnt/s3" << 4;
    QTest::newRow("sshfs") << QByteArray("user@host:/ /mnt/ssh fuse.sshfs rw 0 0") << "/mnt/ssh" << 4;
    QTest::newRow("rclone") << QByteArray("remote: /mnt/cloud fuse.rclone rw 0 0") << "/mnt/cloud" << 4;
    QTest::newRow("local fuse") << QByteArray("/dev/sdc1 /mnt/ntfs fuseblk rw 0 0") << "/mnt/ntfs" << 3;
    QTest::newRow("removable stick") << QByteArray("/dev/sdb1 /media/STICK vfat rw 0 0") << "/media/STICK"
                                     << 2;
    QTest::newRow("fixed disk") << QByteArray("/dev/nvme0n1p2 /data ext4 rw 0 0") << "/data" << 3;
    QTest::newRow("overlay") << QByteArray("overlay /merged overlay rw 0 0") << "/merged" << 3;
}

void tst_MountTable::driveType()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, path);
    QFETCH(int, type);
    const MountTable table = MountTable::parse(line + '\n');
    // The predicate replaces the sysfs lookup, so the result does not depend on the disks of the
    // machine. It matches /dev/sdb1 and no other device in the rows.
    const auto removable = [](const QString& device) { return device.startsWith(QLatin1String("/dev/sdb")); };
    QCOMPARE(table.driveType(path, removable), type);
}

void tst_MountTable::emptyTableTellsNothing()
{
    // With no mounts at all the answer is 0, not the 1 of a path that is no mount root. The
    // predicate is null, so the answer must come without asking it.
    QCOMPARE(MountTable::parse("").driveType(QStringLiteral("/"), nullptr), 0);
    // The running system's own table names its root.
    const MountTable system = MountTable::read();
    QVERIFY(!system.isEmpty());
    QVERIFY(system.mountAt(QStringLiteral("/")));
}

void tst_MountTable::removableFromSysfs_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("removable");

    // sdb has a removable flag of 0 in the tree built below, yet true is expected: what sets it
    // apart from sda is the usb2 directory in its device path. The card has no such directory and
    // relies on its flag of 1.
    QTest::newRow("usb stick partition") << "/dev/sdb1" << true;
    QTest::newRow("usb stick disk") << "/dev/sdb" << true;
    QTest::newRow("card reader partition") << "/dev/mmcblk0p1" << true;
    QTest::newRow("sata partition") << "/dev/sda2" << false;
    QTest::newRow("sata disk") << "/dev/sda" << false;
    QTest::newRow("unknown device") << "/dev/zz9" << false;
}

void tst_MountTable::removableFromSysfs()
{
    QFETCH(QString, device);
    QFETCH(bool, removable);

    // A small sysfs: class/block entries link into the device tree, as the kernel lays it out.
    QTemporaryDir sys;
    QDir root(sys.path());
    // Lays out one disk: its directory with the removable flag, a directory for each partition
    // inside it, and a link in class/block for the disk and each partition.
    const auto addDisk = [&](const QString& devicePath, const QString& disk, const QStringList& parts,
                             const char* removableFlag) {
        QVERIFY(root.mkpath(devicePath + QLatin1Char('/') + disk));
        QFile flag(root.filePath(devicePath + QLatin1Char('/') + disk + QStringLiteral("/removable")));
        QVERIFY(flag.open(QIODevice::WriteOnly));
        flag.write(removableFlag);
        flag.close();
        QVERIFY(root.mkpath(QStringLiteral("class/block")));
        QVERIFY(QFile::link(root.filePath(devicePath + QLatin1Char('/') + disk),
                            root.filePath(QStringLiteral("class/block/") + disk)));
        for (const QString& part : parts) {
            // A partition lies inside its disk's directory and gets no removable flag of its own;
            // for sda2 the flag is one level up, in sda.
            const QString partPath = devicePath + QLatin1Char('/') + disk + QLatin1Char('/') + part;
            QVERIFY(root.mkpath(partPath));
            QFile partition(root.filePath(partPath + QStringLiteral("/partition")));
            QVERIFY(partition.open(QIODevice::WriteOnly));
            partition.write("1\n");
            partition.close();
            QVERIFY(
                QFile::link(root.filePath(partPath), root.filePath(QStringLiteral("class/block/") + part)));
        }
    };
    addDisk(
        QStringLiteral("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block"),
        QStringLiteral("sdb"), {QStringLiteral("sdb1")}, "0\n");
    addDisk(QStringLiteral("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block"),
            QStringLiteral("sda"), {QStringLiteral("sda1"), QStringLiteral("sda2")}, "0\n");
    addDisk(QStringLiteral("devices/platform/mmc0/mmc_host/mmc0/mmc0:0001/block"), QStringLiteral("mmcblk0"),
            {QStringLiteral("mmcblk0p1")}, "1\n");

    QCOMPARE(BlockDevice::isRemovable(device, sys.path()), removable);
}

QTEST_GUILESS_MAIN(tst_MountTable)
#include "tst_mounttable.moc"
