// Finding catalogued media among the mounted volumes, over a fake mount table and a file system
// made of tables: serials and labels, mounts that hold no serial, stacked mounts, folder disks.
#include "acquisition/MountedMedia.h"
#include "platform/IFileSystem.h"
#include "platform/MountTable.h"
#include "platform/VolumeInfo.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Volumes by mount point; every other path is a plain folder.
class VolumeTable : public vdPlatform::IFileSystem
{
public:
    // sampleVolumes() fills these by position, so their order matters: {5, "HOLIDAY", "9a3c41f2"}
    // is type, label, serial.
    struct Entry
    {
        int type;
        QString label;
        QString serial;
    };
    QHash<QString, Entry> volumes;
    // Paths handed to readVolume(), in call order. driveType() leaves no trace here, so a test can
    // look a mount up by type without it counting as asked.
    QStringList asked;

    bool readFolder(const QByteArray&, QList<vdPlatform::FolderEntry>* entries) override
    {
        entries->clear();
        return false;
    }
    int driveType(const QString& path) override
    {
        // A path outside the table, such as /sys, reports that it has no root, not a type of its
        // own.
        return volumes.contains(path) ? volumes.value(path).type : DriveNoRootDir;
    }
    bool readVolume(const QString& path, vdPlatform::VolumeInfo* info) override
    {
        // Recorded before the lookup, so that a path the table refuses still counts as asked.
        asked << path;
        if (!volumes.contains(path))
            return false;
        info->label = volumes.value(path).label;
        info->serial = volumes.value(path).serial;
        return true;
    }
    bool readVersion(const QByteArray&, vdPlatform::VersionStrings*) override { return false; }
};

// Fields are device, mount point, file system type, options and two numbers. The text is passed
// through the real MountTable::parse(), so it has to stay in that format, with a line break after
// each mount.
const QByteArray mounts = "sysfs /sys sysfs rw 0 0\n"
                          "/dev/sda1 / ext4 rw 0 0\n"
                          "server:/share /mnt/share nfs rw 0 0\n"
                          "/dev/sr0 /media/user/HOLIDAY iso9660 ro 0 0\n"
                          "/dev/sdb1 /media/user/USB vfat rw 0 0\n"
                          "/dev/sdc1 /media/user/USB2 vfat rw 0 0\n";

// Returned by value: each test gets its own table with an empty `asked`.
VolumeTable sampleVolumes()
{
    VolumeTable fs;
    fs.volumes.insert("/", {3, "root", "11112222"});
    fs.volumes.insert("/media/user/HOLIDAY", {5, "HOLIDAY", "9a3c41f2"});
    // Two sticks cloned from one image: one serial, told apart by their labels.
    fs.volumes.insert("/media/user/USB", {2, "BACKUP", "a1b2"});
    fs.volumes.insert("/media/user/USB2", {2, "PHOTOS", "a1b2"});
    // The share has a readable serial on purpose. If the search did ask it, ffff would turn up in
    // the results and the tests would notice.
    fs.volumes.insert("/mnt/share", {4, "share", "ffff"});
    return fs;
}

} // namespace

class TestMountedMedia : public QObject
{
    Q_OBJECT

private slots:
    void volumesOfDevicesOnly();
    void connectedPlace_data();
    void connectedPlace();
};

void TestMountedMedia::volumesOfDevicesOnly()
{
    VolumeTable fs = sampleVolumes();
    const QList<mountedMedia::Volume> volumes =
        mountedMedia::volumesOf(vdPlatform::MountTable::parse(mounts), &fs);
    QStringList points;
    for (const mountedMedia::Volume& v : volumes)
        points << v.mountPoint + "=" + v.serial;
    // Six mounts go in and four come out, in the order of the mount table; the list comparison
    // checks that order too.
    QCOMPARE(points, (QStringList{"/=11112222", "/media/user/HOLIDAY=9a3c41f2", "/media/user/USB=a1b2",
                                  "/media/user/USB2=a1b2"}));
    // A network share and a kernel file system are never asked: they could only keep the caller waiting.
    QVERIFY(!fs.asked.contains("/mnt/share"));
    QVERIFY(!fs.asked.contains("/sys"));
}

void TestMountedMedia::connectedPlace_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("expected"); // "<folder>" for the disk's own source folder
    QTest::newRow("disc in its drive") << "9a3c41f2"
                                       << "HOLIDAY" << false << "/media/user/HOLIDAY";
    // The label does not matter while a single volume carries the serial.
    QTest::newRow("disc relabelled") << "9a3c41f2"
                                     << "OTHER" << false << "/media/user/HOLIDAY";
    // The label matches a mounted disc but the serial does not: a label alone finds nothing.
    QTest::newRow("disc not mounted") << "deadbeef"
                                      << "HOLIDAY" << false << "";
    QTest::newRow("same serial, first label") << "a1b2"
                                              << "BACKUP" << false << "/media/user/USB";
    QTest::newRow("same serial, second label") << "a1b2"
                                               << "PHOTOS" << false << "/media/user/USB2";
    // Both sticks carry a1b2 and neither is called X, so the label cannot decide. The expected
    // answer is the later of the two in the mount table.
    QTest::newRow("same serial, no label matches") << "a1b2"
                                                   << "X" << false << "/media/user/USB2";
    QTest::newRow("a share's serial is never read") << "ffff"
                                                    << "share" << false << "";
    // An empty serial marks a folder disk: no volume is looked for, and the place is the source
    // folder itself if it exists.
    QTest::newRow("folder disk, folder there") << ""
                                               << "" << true << "<folder>";
    QTest::newRow("folder disk, folder gone") << ""
                                              << "" << false << "";
}

void TestMountedMedia::connectedPlace()
{
    QFETCH(QString, serial);
    QFETCH(QString, label);
    QFETCH(bool, folderExists);
    QFETCH(QString, expected);
    VolumeTable fs = sampleVolumes();
    const QList<mountedMedia::Volume> volumes =
        mountedMedia::volumesOf(vdPlatform::MountTable::parse(mounts), &fs);
    QTemporaryDir dir;
    // "/gone" is never created inside the fresh temporary folder, so that path is sure to be
    // absent. `dir` has to live until the checks are done, as its destructor removes the folder.
    const QString folder = folderExists ? dir.path() : dir.path() + "/gone";
    const QString place = mountedMedia::connectedPlace(serial, label, folder, volumes);
    QCOMPARE(place, expected == "<folder>" ? folder : expected);
    // withSerial() reads the mounts itself and has to agree with connectedPlace() on every row
    // that has a serial. It is given no folder, so for an empty serial it finds nothing, even in
    // the row where connectedPlace() answers with the folder.
    QCOMPARE(mountedMedia::withSerial(serial, label, vdPlatform::MountTable::parse(mounts), &fs),
             serial.isEmpty() ? QString() : place);
}

QTEST_GUILESS_MAIN(TestMountedMedia)
#include "tst_mountedmedia.moc"
