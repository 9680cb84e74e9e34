#include "platform/LinuxFileSystem.h"
#include "platform/VolumeProber.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using vdPlatform::VolumeInfo;
using vdPlatform::VolumeProber;

class tst_VolumeProber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void probesImages_data();
    void probesImages();
    void nothingToRead_data();
    void nothingToRead();
    void fallsBackToDiskLinks();
    void serialFromUuid_data();
    void serialFromUuid();
    void plainFolderHasNoVolume();

private:
    QTemporaryDir m_images;
};

void tst_VolumeProber::initTestCase()
{
    QVERIFY(m_images.isValid());
    QProcess script;
    script.start(QStringLiteral("/bin/sh"), {QStringLiteral(VOLUME_IMAGE_SCRIPT), m_images.path()});
    QVERIFY(script.waitForFinished(60000));
    QVERIFY2(script.exitCode() == 0,
             qPrintable(QStringLiteral("make-volume-images.sh failed (needs dosfstools "
                                       "and genisoimage): ") +
                        QString::fromLocal8Bit(script.readAllStandardError())));
}

void tst_VolumeProber::probesImages_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("serial");

    QTest::newRow("FAT") << "fat.img"
                         << "VERDALO"
                         << "abcd1234";
    QTest::newRow("ISO 9660") << "cd.iso"
                              << "VERDALO_CD"
                              << "2010050412300000";
}

void tst_VolumeProber::probesImages()
{
    QFETCH(QString, image);
    QFETCH(QString, label);
    QFETCH(QString, serial);
    VolumeInfo info;
    QVERIFY(VolumeProber::probe(m_images.filePath(image), &info));
    QCOMPARE(info.label, label);
    QCOMPARE(info.serial, serial);
    QVERIFY(info.error.isEmpty());
}

void tst_VolumeProber::nothingToRead_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("error");

    QTest::newRow("no file system") << "blank.img" << QString::fromLocal8Bit(strerror(ENOMEDIUM));
    QTest::newRow("missing") << "missing.img" << QString::fromLocal8Bit(strerror(ENOENT));
}

void tst_VolumeProber::nothingToRead()
{
    QFETCH(QString, image);
    QFETCH(QString, error);
    VolumeInfo info;
    info.label = QStringLiteral("old");
    QVERIFY(!VolumeProber::read(m_images.filePath(image), &info));
    QCOMPARE(info.error, error);
    QCOMPARE(info.label, QStringLiteral("old"));
    QVERIFY(info.serial.isEmpty());
}

void tst_VolumeProber::fallsBackToDiskLinks()
{
    // A device the prober cannot read (here: a device node that is not there), known to udev's
    // links under by-label and by-uuid.
    QTemporaryDir disk;
    QDir root(disk.path());
    QVERIFY(root.mkpath(QStringLiteral("dev")));
    QVERIFY(root.mkpath(QStringLiteral("disk/by-label")));
    QVERIFY(root.mkpath(QStringLiteral("disk/by-uuid")));
    const QString device = root.filePath(QStringLiteral("dev/sr0"));
    QFile node(device);
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    QVERIFY(QFile::link(QStringLiteral("../../dev/sr0"),
                        root.filePath(QStringLiteral("disk/by-label/My\\x20Disc"))));
    QVERIFY(QFile::link(QStringLiteral("../../dev/sr0"),
                        root.filePath(QStringLiteral("disk/by-uuid/2010-05-04-12-30-00-00"))));
    QVERIFY(QFile::link(QStringLiteral("../../dev/other"),
                        root.filePath(QStringLiteral("disk/by-uuid/ABCD-1234"))));

    VolumeInfo info;
    QVERIFY(VolumeProber::probeByLinks(device, &info, root.filePath(QStringLiteral("disk"))));
    QCOMPARE(info.label, QStringLiteral("My Disc"));
    QCOMPARE(info.serial, QStringLiteral("2010050412300000"));

    VolumeInfo none;
    QVERIFY(!VolumeProber::probeByLinks(root.filePath(QStringLiteral("disk")), &none,
                                        root.filePath(QStringLiteral("disk"))));
    QVERIFY(!none.error.isEmpty());
}

void tst_VolumeProber::serialFromUuid_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("serial");

    QTest::newRow("FAT") << "ABCD-1234"
                         << "abcd1234";
    QTest::newRow("NTFS") << "0A1B2C3D4E5F6071"
                          << "0a1b2c3d4e5f6071";
    QTest::newRow("ext4") << "1b4e28ba-2fa1-11d2-883f-0016d3cca427"
                          << "1b4e28ba2fa111d2883f0016d3cca427";
    QTest::newRow("none") << ""
                          << "";
}

void tst_VolumeProber::serialFromUuid()
{
    QFETCH(QString, uuid);
    QFETCH(QString, serial);
    QCOMPARE(VolumeProber::serialFromUuid(uuid), serial);
}

void tst_VolumeProber::plainFolderHasNoVolume()
{
    QTemporaryDir dir;
    auto* fs = vdPlatform::LinuxFileSystem::instance();
    QCOMPARE(fs->driveType(dir.path()), 1);
    QCOMPARE(fs->driveType(dir.filePath(QStringLiteral("missing"))), 1);
    VolumeInfo info;
    QVERIFY(!fs->readVolume(dir.path(), &info));
    QVERIFY(!info.error.isEmpty());
    QVERIFY(fs->driveType(QStringLiteral("/")) >= 2);
}

QTEST_GUILESS_MAIN(tst_VolumeProber)
#include "tst_volumeprober.moc"
