#include "platform/LinuxFileSystem.h"
#include "platform/VolumeProber.h"
#include "platform/VolumeSerialReader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using vdPlatform::VolumeInfo;
using vdPlatform::VolumeProber;
using vdPlatform::VolumeSerialReader;
using Format = VolumeSerialReader::Format;

namespace {

// How the serial Windows reports is worked out for an image, from the image's own bytes where
// it is not simply the number handed to the formatting tool.
enum class Rule
{
    Given,      // the number handed to the tool
    IsoSector,  // lane sums of one 2048-byte descriptor sector, lane 0 in the high byte
    UdfFileSet, // lane sums of the File Set Descriptor's 512 bytes, lane 0 in the low byte
    NoSerial,   // Windows finds the serial where this reader does not look
};

// One volume image, made at test time by Debian's tools. In the steps, %1 is the image and %2 a
// folder with one file in it.
struct Recipe
{
    QString package;
    QList<QStringList> steps;
    Format format;
    QString label;
    Rule rule;
    quint32 given = 0;
    int isoSector = 0;
    int blockSize = 2048;
};

QStringList step(std::initializer_list<const char*> words)
{
    QStringList out;
    for (const char* w : words)
        out << QString::fromLatin1(w);
    return out;
}

const QHash<QString, Recipe>& recipes()
{
    static const QHash<QString, Recipe> all = [] {
        QHash<QString, Recipe> r;
        const QString dos = QStringLiteral("dosfstools");
        r.insert("fat12", {dos,
                           {step({"mkfs.vfat", "-C", "-n", "VERDALO", "-i", "0A4C01F3", "%1", "1440"})},
                           Format::Fat,
                           "VERDALO",
                           Rule::Given,
                           0x0A4C01F3});
        r.insert("fat16",
                 {dos,
                  {step({"mkfs.vfat", "-C", "-F", "16", "-n", "VERDALO", "-i", "00C0FFEE", "%1", "20480"})},
                  Format::Fat,
                  "VERDALO",
                  Rule::Given,
                  0x00C0FFEE});
        r.insert("fat32",
                 {dos,
                  {step({"mkfs.vfat", "-C", "-F", "32", "-n", "VERDALO", "-i", "FEDCBA98", "%1", "40000"})},
                  Format::Fat,
                  "VERDALO",
                  Rule::Given,
                  0xFEDCBA98});
        r.insert("exfat", {"exfatprogs",
                           {step({"truncate", "-s", "8M", "%1"}), step({"mkfs.exfat", "-L", "VERDALO", "%1"}),
                            step({"tune.exfat", "-I", "0x000001f3", "%1"})},
                           Format::ExFat,
                           "VERDALO",
                           Rule::Given,
                           0x000001F3});
        r.insert("ntfs", {"ntfs-3g",
                          {step({"truncate", "-s", "8M", "%1"}),
                           step({"mkntfs", "-F", "-Q", "-q", "-L", "VERDALO", "%1"}),
                           step({"ntfslabel", "--new-serial=1122334405060708", "%1"})},
                          Format::Ntfs,
                          "VERDALO",
                          Rule::Given,
                          0x05060708});
        const QString iso = QStringLiteral("genisoimage");
        r.insert("iso", {iso,
                         {step({"genisoimage", "-quiet", "-V", "VERDALO_CD", "-o", "%1", "%2"})},
                         Format::Optical,
                         "VERDALO_CD",
                         Rule::IsoSector,
                         0,
                         16});
        r.insert("joliet", {iso,
                            {step({"genisoimage", "-quiet", "-J", "-V", "VERDALO_CD", "-o", "%1", "%2"})},
                            Format::Optical,
                            "VERDALO_CD",
                            Rule::IsoSector,
                            0,
                            17});
        r.insert("bridge", {iso,
                            {step({"genisoimage", "-quiet", "-udf", "-V", "VERDALO_CD", "-o", "%1", "%2"})},
                            Format::Optical,
                            "VERDALO_CD",
                            Rule::UdfFileSet});
        r.insert("bridge joliet",
                 {iso,
                  {step({"genisoimage", "-quiet", "-J", "-udf", "-V", "VERDALO_CD", "-o", "%1", "%2"})},
                  Format::Optical,
                  "VERDALO_CD",
                  Rule::UdfFileSet});
        const QString udf = QStringLiteral("udftools");
        const auto mkudffs = [&](std::initializer_list<const char*> options, Rule rule, int blockSize) {
            QStringList command = step({"mkudffs", "--label=VERDALO"});
            command << step(options) << QStringLiteral("%1");
            return Recipe{udf,
                          {step({"truncate", "-s", "16M", "%1"}), command},
                          Format::Optical,
                          "VERDALO",
                          rule,
                          0,
                          0,
                          blockSize};
        };
        r.insert("udf", mkudffs({"-m", "hd", "-b", "2048"}, Rule::UdfFileSet, 2048));
        r.insert("udf 512", mkudffs({"-m", "hd", "-b", "512"}, Rule::UdfFileSet, 512));
        r.insert("udf sparable", mkudffs({"-m", "dvdrw", "--packetlen=32"}, Rule::UdfFileSet, 2048));
        // A write-once disc's virtual partition is mapped by a table in its last recorded block.
        r.insert("udf virtual", mkudffs({"-m", "cdr"}, Rule::NoSerial, 2048));
        return r;
    }();
    return all;
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b.at(at)) | uchar(b.at(at + 1)) << 8);
}

void putLe16(QByteArray& b, qsizetype at, quint16 value)
{
    b[at] = char(value & 0xFF);
    b[at + 1] = char(value >> 8);
}

void putLe32(QByteArray& b, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(value >> (8 * i) & 0xFF);
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return le16(b, at) | quint32(le16(b, at + 2)) << 16;
}

// Makes the UDF descriptor tag at `at` match the bytes it covers: the CRC-CCITT of the
// `crcLength` bytes after the tag, then the checksum of the tag itself.
void sealTag(QByteArray& b, qsizetype at, quint16 crcLength)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < crcLength; ++i) {
        crc ^= quint16(uchar(b.at(at + 16 + i))) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    putLe16(b, at + 8, crc);
    putLe16(b, at + 10, crcLength);
    uchar sum = 0;
    for (int i = 0; i < 16; ++i)
        sum = uchar(sum + (i == 4 ? 0 : uchar(b.at(at + i))));
    b[at + 4] = char(sum);
}

// The first block of `blockSize` bytes whose tag names `id` and `location`.
std::optional<qsizetype> findTag(const QByteArray& image, int blockSize, quint16 id)
{
    for (qsizetype at = 0; at + blockSize <= image.size(); at += blockSize) {
        if (le16(image, at) == id && uchar(image.at(at + 2)) >= 2 && le32(image, at + 12) == at / blockSize)
            return at;
    }
    return std::nullopt;
}

// The File Set Descriptor, found by looking at every block for its tag rather than by the path
// the reader takes through anchor, volume and partition.
std::optional<qsizetype> findFileSet(const QByteArray& image, int blockSize)
{
    for (qsizetype at = 0; at + blockSize <= image.size(); at += blockSize) {
        if (le16(image, at) != 256)
            continue;
        uchar sum = 0;
        for (int i = 0; i < 16; ++i)
            sum = uchar(sum + (i == 4 ? 0 : uchar(image.at(at + i))));
        if (sum == uchar(image.at(at + 4)))
            return at;
    }
    return std::nullopt;
}

// Sum of bytes `from`..`from + length` in lanes 0..3 (byte i to lane i mod 4).
QList<uchar> lanes(const QByteArray& image, qsizetype from, qsizetype length)
{
    QList<uchar> lane(4, 0);
    for (qsizetype i = 0; i < length; ++i)
        lane[i % 4] = uchar(lane[i % 4] + uchar(image.at(from + i)));
    return lane;
}

// The serial Windows reports for the image, by the rule of the recipe.
std::optional<quint32> expectedSerial(const Recipe& recipe, const QByteArray& image)
{
    switch (recipe.rule) {
    case Rule::Given:
        return recipe.given;
    case Rule::IsoSector: {
        const QList<uchar> l = lanes(image, recipe.isoSector * 2048, 2048);
        return quint32(l[0]) << 24 | quint32(l[1]) << 16 | quint32(l[2]) << 8 | l[3];
    }
    case Rule::UdfFileSet: {
        const std::optional<qsizetype> at = findFileSet(image, recipe.blockSize);
        if (!at)
            return std::nullopt;
        const QList<uchar> l = lanes(image, *at, 512);
        return quint32(l[3]) << 24 | quint32(l[2]) << 16 | quint32(l[1]) << 8 | l[0];
    }
    case Rule::NoSerial:
        break;
    }
    return std::nullopt;
}

QString findTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

} // namespace

class tst_VolumeProber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serialsAsWindowsReportsThem_data();
    void serialsAsWindowsReportsThem();
    void readsNoByteBeyondTheImage_data();
    void readsNoByteBeyondTheImage();
    void damagedVolumesHaveNoSerial_data();
    void damagedVolumesHaveNoSerial();
    void isoTakesFirstOfHighestType();
    void fileSetSumCoversTheDescriptor();
    void followsSparingTable();
    void followsMetadataPartition();
    void zerosHaveNoSerial_data();
    void zerosHaveNoSerial();
    void nothingToRead_data();
    void nothingToRead();
    void fallsBackToDiskLinks_data();
    void fallsBackToDiskLinks();
    void serialFromUuid_data();
    void serialFromUuid();
    void plainFolderHasNoVolume();

private:
    // The image of the recipe named `name`, made once per run; empty with `skip` set when a tool
    // it needs is not installed.
    QString image(const QString& name, QString* skip);

    QTemporaryDir m_images;
    QHash<QString, QString> m_made;
};

QString tst_VolumeProber::image(const QString& name, QString* skip)
{
    if (m_made.contains(name))
        return m_made.value(name);
    const Recipe& recipe = recipes()[name];
    const QString path =
        m_images.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".img"));
    const QString content = m_images.filePath(QStringLiteral("content"));
    for (const QStringList& command : recipe.steps) {
        const QString program = findTool(command.first());
        if (program.isEmpty()) {
            *skip = QStringLiteral("%1 is not installed (Debian package %2)")
                        .arg(command.first(), recipe.package);
            return QString();
        }
        QStringList arguments = command.mid(1);
        for (QString& a : arguments)
            a.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), content);
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            qWarning().noquote() << command.join(QLatin1Char(' '))
                                 << "failed:" << process.readAllStandardError();
            return QString();
        }
    }
    m_made.insert(name, path);
    return path;
}

void tst_VolumeProber::initTestCase()
{
    QVERIFY(m_images.isValid());
    QVERIFY(QDir(m_images.path()).mkpath(QStringLiteral("content")));
    QFile readme(m_images.filePath(QStringLiteral("content/README.TXT")));
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.write("readme\n");
    readme.close();
    QFile blank(m_images.filePath(QStringLiteral("blank.img")));
    QVERIFY(blank.open(QIODevice::WriteOnly));
    QVERIFY(blank.resize(64 * 1024));
}

void tst_VolumeProber::serialsAsWindowsReportsThem_data()
{
    QTest::addColumn<QString>("recipe");
    const QStringList names = {"fat12",   "fat16",        "fat32",      "exfat",         "ntfs",
                               "iso",     "joliet",       "bridge",     "bridge joliet", "udf",
                               "udf 512", "udf sparable", "udf virtual"};
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// The probe of a whole image: blkid tells the file system and the label, the serial is the one
// Windows reports, in lower-case hexadecimal without leading zeros.
void tst_VolumeProber::serialsAsWindowsReportsThem()
{
    QFETCH(QString, recipe);
    QString skip;
    const QString path = image(recipe, &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY2(!path.isEmpty(), "the image could not be made");
    const Recipe& r = recipes()[recipe];
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    if (r.rule == Rule::IsoSector) {
        // The descriptor whose sums make the serial: the primary one, or Joliet's after it.
        QCOMPARE(bytes.mid(r.isoSector * 2048 + 1, 5), QByteArray("CD001"));
        QCOMPARE(int(uchar(bytes.at(r.isoSector * 2048))), r.isoSector == 16 ? 1 : 2);
    }
    const std::optional<quint32> expected = expectedSerial(r, bytes);
    if (r.rule == Rule::UdfFileSet) {
        QVERIFY2(expected, "the test found no File Set Descriptor in the image");
        // udftools works the same number out on its own; where it is there, it must agree.
        const QString udfinfo = findTool(QStringLiteral("udfinfo"));
        if (!udfinfo.isEmpty()) {
            QProcess info;
            info.start(udfinfo, {path});
            QVERIFY(info.waitForFinished(60000));
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("winserialnum=0x([0-9a-f]+)"))
                    .match(QString::fromLatin1(info.readAllStandardOutput()));
            QVERIFY(match.hasMatch());
            QCOMPARE(match.captured(1).toUInt(nullptr, 16), *expected);
        }
    }

    VolumeInfo info;
    QVERIFY(VolumeProber::probe(path, &info));
    QCOMPARE(info.label, r.label);
    QCOMPARE(info.serial, expected ? QString::number(*expected, 16) : QString());
    QVERIFY(info.error.isEmpty());
    if (r.rule == Rule::Given) {
        // The number given to the tool, as the leading zeros fall away.
        static const QHash<quint32, QString> texts = {{0x0A4C01F3, "a4c01f3"},
                                                      {0x00C0FFEE, "c0ffee"},
                                                      {0xFEDCBA98, "fedcba98"},
                                                      {0x000001F3, "1f3"},
                                                      {0x05060708, "5060708"}};
        QCOMPARE(info.serial, texts.value(r.given));
    }
}

void tst_VolumeProber::readsNoByteBeyondTheImage_data()
{
    QTest::addColumn<QString>("recipe");
    for (const char* name : {"fat12", "fat32", "exfat", "ntfs", "iso", "joliet", "udf", "udf 512"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// An image cut one byte before the end of the last structure the serial needs has no serial;
// cut just after it, it has the whole image's.
void tst_VolumeProber::readsNoByteBeyondTheImage()
{
    QFETCH(QString, recipe);
    QString skip;
    const QString path = image(recipe, &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    const Recipe& r = recipes()[recipe];
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    qsizetype needed = 512; // the boot sector
    if (r.rule == Rule::IsoSector) {
        qsizetype terminator = 16;
        while (uchar(bytes.at(terminator * 2048)) != 255)
            ++terminator;
        needed = (terminator + 1) * 2048;
    } else if (r.rule == Rule::UdfFileSet) {
        const std::optional<qsizetype> fileSet = findFileSet(bytes, r.blockSize);
        QVERIFY(fileSet);
        // mkudffs puts the File Set Descriptor after the anchor, the last of the rest.
        QVERIFY(*fileSet > 256 * r.blockSize);
        needed = *fileSet + r.blockSize;
    }
    const std::optional<quint32> expected = expectedSerial(r, bytes);
    QVERIFY(expected);
    QCOMPARE(VolumeSerialReader::readBuffer(QByteArrayView(bytes).first(needed), r.format), expected);
    QCOMPARE(VolumeSerialReader::readBuffer(QByteArrayView(bytes).first(needed - 1), r.format), std::nullopt);

    // The same through a file, as devices are read.
    QFile cut(m_images.filePath(QStringLiteral("cut.img")));
    QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(bytes.first(needed - 1));
    cut.close();
    QCOMPARE(VolumeSerialReader::readFile(cut.fileName(), r.format), std::nullopt);
}

void tst_VolumeProber::damagedVolumesHaveNoSerial_data()
{
    QTest::addColumn<QString>("recipe");
    QTest::addColumn<QString>("place"); // start, fileSet (its block) or anchor (block 256)
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("FAT sector size 0") << "fat12"
                                       << "start" << 0x0B << QByteArray(2, '\0');
    QTest::newRow("FAT sector size 256") << "fat16"
                                         << "start" << 0x0B << QByteArray("\x00\x01", 2);
    QTest::newRow("FAT32 without FAT size") << "fat32"
                                            << "start" << 0x24 << QByteArray(4, '\0');
    QTest::newRow("exFAT name") << "exfat"
                                << "start" << 3 << QByteArray("EXFAX");
    QTest::newRow("NTFS name") << "ntfs"
                               << "start" << 3 << QByteArray("NTFX");
    // Sector 17 before the terminator not a descriptor: the primary descriptor alone would give
    // a serial Windows does not report for the disc.
    QTest::newRow("ISO gap before terminator") << "joliet"
                                               << "start" << 17 * 2048 + 1 << QByteArray("CDXXX");
    QTest::newRow("ISO no descriptor at 16") << "iso"
                                             << "start" << 16 * 2048 + 1 << QByteArray("XXXXX");
    QTest::newRow("UDF File Set byte") << "udf"
                                       << "fileSet" << 100 << QByteArray("\x7f");
    QTest::newRow("UDF File Set checksum") << "udf 512"
                                           << "fileSet" << 4 << QByteArray(1, '\x00');
    QTest::newRow("UDF File Set in another place") << "udf"
                                                   << "fileSet" << 12 << QByteArray("\x77\x00\x00\x00", 4);
    QTest::newRow("UDF File Set not one") << "udf"
                                          << "fileSet" << 0 << QByteArray("\x01\x02", 2);
    QTest::newRow("UDF sparable File Set byte") << "udf sparable"
                                                << "fileSet" << 511 << QByteArray("\x7f");
    // A bridge disc whose UDF part is damaged is not read as ISO 9660 instead.
    QTest::newRow("UDF bridge anchor") << "bridge"
                                       << "anchor" << 4 << QByteArray(1, '\x00');
    QTest::newRow("UDF bridge anchor in another place") << "bridge"
                                                        << "anchor" << 12 << QByteArray("\x01\x01", 2);
}

void tst_VolumeProber::damagedVolumesHaveNoSerial()
{
    QFETCH(QString, recipe);
    QFETCH(QString, place);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QString skip;
    const QString path = image(recipe, &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    const Recipe& r = recipes()[recipe];
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    QVERIFY(VolumeSerialReader::readBuffer(data, r.format));

    qsizetype at = offset;
    if (place == QLatin1String("fileSet")) {
        const std::optional<qsizetype> fileSet = findFileSet(data, r.blockSize);
        QVERIFY(fileSet);
        at += *fileSet;
    } else if (place == QLatin1String("anchor")) {
        at += 256 * r.blockSize;
    }
    QVERIFY(data.mid(at, bytes.size()) != bytes);
    data.replace(at, bytes.size(), bytes);
    if (place != QLatin1String("start") && offset != 4 && offset < 16) {
        // A tag field changed on its own: the tag's checksum is made to match, so that only the
        // field itself can give the change away.
        const qsizetype tag = at - offset;
        uchar sum = 0;
        for (int i = 0; i < 16; ++i)
            sum = uchar(sum + (i == 4 ? 0 : uchar(data.at(tag + i))));
        data[tag + 4] = char(sum);
    }
    QCOMPARE(VolumeSerialReader::readBuffer(data, r.format), std::nullopt);
}

// Among the descriptors in sectors 16 to 19, the first of the highest type; sector 20 is not
// looked at even when no terminator came before it.
void tst_VolumeProber::isoTakesFirstOfHighestType()
{
    QString skip;
    const QString path = image(QStringLiteral("joliet"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    constexpr int sector = 2048;
    QVERIFY(data.size() >= 21 * sector);
    const auto serialOf = [&](int index) {
        const QList<uchar> l = lanes(data, qsizetype(index) * sector, sector);
        return quint32(l[0]) << 24 | quint32(l[1]) << 16 | quint32(l[2]) << 8 | l[3];
    };
    const auto descriptor = [&](int index, char type, char mark) {
        QByteArray copy = data.mid(17 * sector, sector);
        copy[0] = type;
        copy[1000] = mark;
        data.replace(qsizetype(index) * sector, sector, copy);
    };
    descriptor(18, 2, 'a');
    descriptor(19, 2, 'b');
    descriptor(20, 3, 'c');
    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), serialOf(17));
    descriptor(19, 3, 'd');
    QVERIFY(serialOf(19) != serialOf(17));
    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), serialOf(19));
}

// The sums cover the File Set Descriptor's 512 bytes, not what a writer leaves in the rest of
// its block, as udftools' own Windows serial does.
void tst_VolumeProber::fileSetSumCoversTheDescriptor()
{
    const QString udfinfo = findTool(QStringLiteral("udfinfo"));
    if (udfinfo.isEmpty())
        QSKIP("udfinfo is not installed (Debian package udftools)");
    QString skip;
    const QString path = image(QStringLiteral("udf"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    const std::optional<qsizetype> fileSet = findFileSet(data, 2048);
    QVERIFY(fileSet);
    const std::optional<quint32> before = VolumeSerialReader::readBuffer(data, Format::Optical);
    QVERIFY(before);
    data.replace(*fileSet + 512, 3, "\x01\x02\x03");
    QFile changed(m_images.filePath(QStringLiteral("tail.img")));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write(data);
    changed.close();

    QProcess info;
    info.start(udfinfo, {changed.fileName()});
    QVERIFY(info.waitForFinished(60000));
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("winserialnum=0x([0-9a-f]+)"))
                                              .match(QString::fromLatin1(info.readAllStandardOutput()));
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1).toUInt(nullptr, 16), *before);
    QCOMPARE(VolumeSerialReader::readFile(changed.fileName(), Format::Optical), before);
}

// A packet of a rewritable disc moved to the spare area: the File Set Descriptor is read where
// the sparing table says, and its old place, now blank, is not read.
void tst_VolumeProber::followsSparingTable()
{
    QString skip;
    const QString path = image(QStringLiteral("udf sparable"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    constexpr int block = 2048;
    constexpr quint32 packet = 32; // --packetlen
    const std::optional<quint32> expected = expectedSerial(recipes()[QStringLiteral("udf sparable")], data);
    QVERIFY(expected);

    const std::optional<qsizetype> fileSet = findFileSet(data, block);
    QVERIFY(fileSet);
    const quint32 logical = le32(data, *fileSet + 12);
    // The first copy of the table: its tag has identifier 0 and the table's name after it.
    qsizetype table = -1;
    for (qsizetype at = 0; at + block <= data.size(); at += block) {
        if (data.mid(at + 17, 18) == "*UDF Sparing Table") {
            table = at;
            break;
        }
    }
    QVERIFY(table > 0);
    QVERIFY(le16(data, table + 48) > 0);
    const quint32 spare = le32(data, table + 56 + 4);
    const quint32 packetStart = logical & ~(packet - 1);
    putLe32(data, table + 56, packetStart);
    sealTag(data, table, le16(data, table + 10));
    const qsizetype moved = qsizetype(spare + (logical - packetStart)) * block;
    QVERIFY(moved != *fileSet);
    data.replace(moved, block, data.mid(*fileSet, block));
    data.replace(*fileSet, block, QByteArray(block, '\0'));

    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), expected);
}

// A logical volume whose File Set Descriptor lies in a metadata partition, as Blu-ray discs are
// made: mkudffs writes none for image files, so the test turns the physical partition of a plain
// image into one. Metadata block 1 is the second extent of the metadata file, placed at
// physical block 60, so reading it as a physical block would find nothing.
void tst_VolumeProber::followsMetadataPartition()
{
    QString skip;
    const QString path = image(QStringLiteral("udf"), &skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    constexpr int block = 2048;
    const std::optional<quint32> expected = expectedSerial(recipes()[QStringLiteral("udf")], data);
    QVERIFY(expected);

    const std::optional<qsizetype> fileSet = findFileSet(data, block);
    const std::optional<qsizetype> lvd = findTag(data, block, 6);
    QVERIFY(fileSet && lvd);
    QCOMPARE(le32(data, *fileSet + 12), 1u); // the metadata block it is given below
    const qsizetype partitionStart = *fileSet / block - 1;
    constexpr quint32 metadataFile = 100;
    constexpr quint32 moved = 60;

    // The maps: the physical partition 0, then the metadata partition on it.
    QByteArray map(64, '\0');
    map[0] = 2;
    map[1] = 64;
    map.replace(5, 23, "*UDF Metadata Partition");
    putLe16(map, 36, 1);
    putLe16(map, 38, 0);
    putLe32(map, 40, metadataFile);
    putLe32(map, 44, metadataFile);
    putLe32(map, 48, 0xFFFFFFFF);
    data.replace(*lvd + 440 + 6, 64, map);
    putLe32(data, *lvd + 264, 6 + 64);
    putLe32(data, *lvd + 268, 2);
    putLe16(data, *lvd + 248 + 8, 1);
    sealTag(data, *lvd, 440 + 70 - 16);

    // The metadata file: an extended file entry with two short allocation descriptors.
    const qsizetype entry = (partitionStart + metadataFile) * block;
    QCOMPARE(data.mid(entry, block), QByteArray(block, '\0'));
    putLe16(data, entry, 266);
    putLe16(data, entry + 2, 3);
    putLe32(data, entry + 12, metadataFile);
    putLe32(data, entry + 212, 16);
    putLe32(data, entry + 216, block);
    putLe32(data, entry + 220, 50);
    putLe32(data, entry + 224, block);
    putLe32(data, entry + 228, moved);
    sealTag(data, entry, 216 + 16 - 16);

    data.replace((partitionStart + moved) * block, block, data.mid(*fileSet, block));
    data.replace(*fileSet, block, QByteArray(block, '\0'));
    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), expected);

    // The mirror is read when the main metadata file is damaged.
    const qsizetype mirror = (partitionStart + 70) * block;
    data.replace(mirror, block, data.mid(entry, block));
    putLe32(data, mirror + 12, 70);
    sealTag(data, mirror, 216);
    putLe32(data, *lvd + 440 + 6 + 44, 70);
    sealTag(data, *lvd, 440 + 70 - 16);
    data[entry + 100] = char(data.at(entry + 100) ^ 1);
    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), expected);
    data[mirror + 100] = char(data.at(mirror + 100) ^ 1);
    QCOMPARE(VolumeSerialReader::readBuffer(data, Format::Optical), std::nullopt);
}

void tst_VolumeProber::zerosHaveNoSerial_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("FAT") << Format::Fat;
    QTest::newRow("exFAT") << Format::ExFat;
    QTest::newRow("NTFS") << Format::Ntfs;
    QTest::newRow("ISO 9660 or UDF") << Format::Optical;
}

void tst_VolumeProber::zerosHaveNoSerial()
{
    QFETCH(Format, format);
    QCOMPARE(VolumeSerialReader::readBuffer(QByteArray(1024 * 1024, '\0'), format), std::nullopt);
    QCOMPARE(VolumeSerialReader::readFile(m_images.filePath(QStringLiteral("blank.img")), format),
             std::nullopt);
    QCOMPARE(VolumeSerialReader::readBuffer(QByteArray(), format), std::nullopt);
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

void tst_VolumeProber::fallsBackToDiskLinks_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("serial");

    QTest::newRow("FAT") << "0A4C-01F3"
                         << "a4c01f3";
    QTest::newRow("NTFS") << "1122334405060708"
                          << "5060708";
    QTest::newRow("UDF") << "6b20ccc152052171"
                         << "6b20ccc152052171";
    QTest::newRow("ISO 9660") << "2010-05-04-12-30-00-00"
                              << "2010050412300000";
}

void tst_VolumeProber::fallsBackToDiskLinks()
{
    QFETCH(QString, uuid);
    QFETCH(QString, serial);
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
    QVERIFY(
        QFile::link(QStringLiteral("../../dev/sr0"), root.filePath(QStringLiteral("disk/by-uuid/")) + uuid));
    QVERIFY(QFile::link(QStringLiteral("../../dev/other"),
                        root.filePath(QStringLiteral("disk/by-uuid/ABCD-1234"))));

    VolumeInfo info;
    QVERIFY(VolumeProber::probeByLinks(device, &info, root.filePath(QStringLiteral("disk"))));
    QCOMPARE(info.label, QStringLiteral("My Disc"));
    QCOMPARE(info.serial, serial);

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
    QTest::newRow("FAT leading zero") << "0A4C-01F3"
                                      << "a4c01f3";
    QTest::newRow("FAT zero") << "0000-0000"
                              << "0";
    QTest::newRow("FAT highest") << "FFFF-FFFF"
                                 << "ffffffff";
    QTest::newRow("FAT lower case") << "abcd-0123"
                                    << "abcd0123";
    QTest::newRow("NTFS") << "0A1B2C3D4E5F6071"
                          << "4e5f6071";
    QTest::newRow("NTFS digits only") << "1122334405060708"
                                      << "5060708";
    // UDF's UUIDs are 16 lower-case digits and carry no Windows serial.
    QTest::newRow("UDF") << "6b20ccc152052171"
                         << "6b20ccc152052171";
    QTest::newRow("15 digits") << "0A1B2C3D4E5F607"
                               << "0a1b2c3d4e5f607";
    QTest::newRow("17 digits") << "0A1B2C3D4E5F60712"
                               << "0a1b2c3d4e5f60712";
    QTest::newRow("FAT shape, not hexadecimal") << "ABCG-1234"
                                                << "abcg1234";
    QTest::newRow("ISO 9660") << "2010-05-04-12-30-00-00"
                              << "2010050412300000";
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
