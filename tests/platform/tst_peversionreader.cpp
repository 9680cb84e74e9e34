// Version resources of PE files, read from the fixtures that tests/platform/pe/make_fixtures.py
// writes: well-formed PE32 and PE32+ files, files without version resources, files that are not
// PE at all, and truncated and corrupt copies.

#include "platform/PeVersionReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using vdPlatform::PeTranslation;
using vdPlatform::PeVersionInfo;
using vdPlatform::PeVersionReader;
using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const QString& name)
{
    return QStringLiteral(PE_FIXTURES "/") + name;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// "0409/04b0" -> {0x0409, 0x04b0}
PeTranslation translationFrom(QStringView text)
{
    return {text.left(4).toUShort(nullptr, 16), text.mid(5, 4).toUShort(nullptr, 16)};
}

QString translationText(PeTranslation translation)
{
    return QString::asprintf("%04x/%04x", translation.language, translation.codePage);
}

// A looked-up value as text, so that QCOMPARE can show it.
QString shown(const std::optional<QString>& value)
{
    return value ? u'"' + *value + u'"' : u"<none>"_s;
}

QString translationsText(const PeVersionInfo& info)
{
    QStringList all;
    for (const PeTranslation& translation : info.translations())
        all.append(translationText(translation));
    return all.join(u' ');
}

// A device that claims to be a file of `claimedSize` bytes starting with `image` (zeros after
// it) and records how much of it is read.
class CountingDevice : public QIODevice
{
public:
    CountingDevice(QByteArray image, qint64 claimedSize) : m_image(std::move(image)), m_size(claimedSize) {}

    qint64 size() const override { return m_size; }
    qint64 bytesRead() const { return m_bytesRead; }
    qint64 furthestRead() const { return m_furthest; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 length = std::min(maxSize, m_size - pos());
        for (qint64 i = 0; i < length; ++i) {
            const qint64 at = pos() + i;
            data[i] = at < m_image.size() ? m_image[at] : '\0';
        }
        m_bytesRead += length;
        m_furthest = std::max(m_furthest, pos() + length);
        return length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_image;
    qint64 m_size;
    qint64 m_bytesRead = 0;
    qint64 m_furthest = 0;
};

class SequentialBuffer : public QIODevice
{
public:
    explicit SequentialBuffer(QByteArray data) : m_data(std::move(data)) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 length = std::min<qint64>(maxSize, m_data.size() - m_at);
        std::memcpy(data, m_data.constData() + m_at, size_t(length));
        m_at += length;
        return length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

const QStringList CheckedKeys = {u"FileDescription"_s, u"ProductName"_s, u"FileVersion"_s,
                                 u"CompanyName"_s,     u"Comments"_s,    u"InternalName"_s,
                                 u"LegalCopyright"_s};

} // namespace

class tst_PeVersionReader : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data();
    void fixture();
    void truncatedCopies_data();
    void truncatedCopies();
    void namesMatchWholeAndIgnoringCase();
    void unusualFiles_data();
    void unusualFiles();
    void sequentialDeviceGivesNothing();
    void fileOverFourGigabytes();
    void readsOnlyWhatItNeeds();
};

void tst_PeVersionReader::fixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("hasBlock");
    QTest::addColumn<QString>("translations");
    // "llll/cccc Key=value" for every string that must be found; any other key of the checked
    // tables (0409/04b0, 0419/04e3, 0407/04b0) and keys must be missing.
    QTest::addColumn<QStringList>("values");

    const QStringList us = {u"0409/04b0 FileDescription=Verdalo test tool"_s,
                            u"0409/04b0 ProductName=Verdalo"_s, u"0409/04b0 FileVersion=1.2.3.4"_s,
                            u"0409/04b0 CompanyName=Verdalo Team"_s};
    const QStringList ru = {u"0419/04e3 FileDescription=Тестовая утилита"_s,
                            u"0419/04e3 ProductName=Вердало"_s, u"0419/04e3 FileVersion=1.2.3.4 ru"_s};
    const QString both = u"0409/04b0 0419/04e3"_s;
    auto row = [](const char* name, const char* file, bool hasBlock, const QString& translations,
                  const QStringList& values) {
        QTest::newRow(name) << QString::fromLatin1(file) << hasBlock << translations << values;
    };
    auto none = [&](const char* name, const char* file) { row(name, file, false, QString(), {}); };

    // Six strings over two translations: what the scanner turns into details 0 to 5.
    row("PE32, two translations", "pe32-two-translations.exe", true, both, us + ru);
    row("PE32+, translations in stored order", "pe64-two-translations.exe", true, u"0419/04e3 0409/04b0"_s,
        {u"0409/04b0 FileDescription=Test tool 64"_s, u"0409/04b0 ProductName=Verdalo 64"_s,
         u"0409/04b0 FileVersion=6.4.0.0"_s, u"0419/04e3 FileDescription=Утилита 64"_s,
         u"0419/04e3 ProductName=Вердало 64"_s, u"0419/04e3 FileVersion=6.4.0.0"_s});
    // Empty and "I" come back as stored; leaving them out is the scanner's business. A node with
    // no room for a value reads as empty; text is read up to its NUL whatever wValueLength says.
    row("empty and I values", "empty-and-i.exe", true, u"0409/04b0"_s,
        {u"0409/04b0 FileDescription="_s, u"0409/04b0 ProductName=I"_s, u"0409/04b0 FileVersion=2.5"_s,
         u"0409/04b0 Comments="_s, u"0409/04b0 InternalName=tool"_s,
         u"0409/04b0 LegalCopyright=(c) Verdalo"_s});
    row("strings without translation list", "no-translation.exe", true, QString(),
        {u"0409/04b0 FileDescription=No list"_s, u"0409/04b0 ProductName=Verdalo"_s,
         u"0409/04b0 FileVersion=1.0"_s});
    row("US English chosen over the first language", "two-languages.exe", true, u"0409/04b0"_s,
        {u"0409/04b0 FileDescription=Tool"_s, u"0409/04b0 ProductName=Verdalo"_s,
         u"0409/04b0 FileVersion=1.0"_s});
    // Several version resources stored out of language order: neutral, else US English, else the
    // first stored (not the lowest language).
    row("neutral chosen over US English", "languages-us-neutral.exe", true, u"0000/04b0"_s, {});
    row("US English chosen over another stored first", "languages-other-us.exe", true, u"0409/04b0"_s,
        {u"0409/04b0 FileDescription=US"_s, u"0409/04b0 ProductName=Verdalo"_s,
         u"0409/04b0 FileVersion=1.0"_s});
    row("of two others, the first stored", "languages-other-other.exe", true, u"0419/04b0"_s, {});
    row("neutral chosen over another stored first", "languages-other-neutral.exe", true, u"0000/04b0"_s, {});
    row("repeated table name: the first one counts", "duplicate-tables.exe", true, u"0409/04b0"_s,
        {u"0409/04b0 FileDescription=First"_s});
    row("unsorted type directory", "unsorted-directory.exe", true, both, us + ru);
    none("no version resource", "no-version.exe");
    none("no resource directory", "no-resources.exe");
    none("version resource not named 1", "version-name-2.exe");
    none("data directory without resource entry", "no-data-directory.exe");

    none("installer package (OLE compound file)", "installer.msi");
    none("DOS program", "dos-only.exe");
    none("empty file", "empty.exe");

    none("truncated in headers", "truncated-in-headers.exe");
    none("truncated in resource directory", "truncated-in-directory.exe");
    none("truncated in version block", "truncated-in-version.exe");

    none("PE header offset beyond file", "corrupt-pe-offset.exe");
    none("resource RVA in no section", "corrupt-resource-rva.exe");
    none("data RVA near 4 GiB", "corrupt-data-rva.exe");
    none("data size 4 GiB", "corrupt-data-size.exe");
    none("data beyond end of file", "corrupt-data-past-end.exe");
    none("section raw data near 4 GiB", "corrupt-section-offset.exe");
    none("resource longer than its section's raw data", "resource-past-section.exe");
    none("type entry leads back to root", "loop-to-root.exe");
    none("name entry leads to its own directory", "loop-to-self.exe");
    none("version key without terminator", "version-key-unterminated.exe");
    none("16-bit version block", "ansi-block.exe");
    // Counts larger than the file: the records that exist are still searched.
    row("directory entry count beyond file", "directory-count-huge.exe", true, both, us + ru);
    row("section count beyond file", "section-count-huge.exe", true, both, us + ru);

    // Broken version trees: what lies before the damage is still found.
    row("string table of length 0", "version-zero-length-node.exe", true, both, {});
    row("string table longer than its parent", "version-node-too-long.exe", true, both, us);
    row("root longer than the resource", "version-root-too-long.exe", true, both, us + ru);
    row("translation length beyond its node", "translation-too-long.exe", true, both,
        {u"0409/04b0 FileDescription=Long list"_s, u"0409/04b0 ProductName=Verdalo"_s,
         u"0409/04b0 FileVersion=1.0"_s});
}

void tst_PeVersionReader::fixture()
{
    QFETCH(QString, file);
    QFETCH(bool, hasBlock);
    QFETCH(QString, translations);
    QFETCH(QStringList, values);

    const PeVersionInfo info = PeVersionReader::readFile(fixturePath(file));

    // The other routes read the same block.
    QCOMPARE(PeVersionReader::readFile(QFile::encodeName(fixturePath(file))).block(), info.block());
    QCOMPARE(PeVersionReader::readBuffer(fixtureBytes(file)).block(), info.block());
    QFile device(fixturePath(file));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(PeVersionReader::readDevice(device).block(), info.block());

    QCOMPARE(!info.isEmpty(), hasBlock);
    QCOMPARE(translationsText(info), translations);

    QHash<QString, QString> expected;
    for (const QString& value : values) {
        const qsizetype equals = value.indexOf(u'=');
        expected.insert(value.left(equals), value.mid(equals + 1));
    }
    for (const QString& table : {u"0409/04b0"_s, u"0419/04e3"_s, u"0407/04b0"_s}) {
        for (const QString& key : CheckedKeys) {
            const QString name = table + u' ' + key;
            const QString found = shown(info.stringValue(translationFrom(table), key));
            const QString wanted = expected.contains(name) ? shown(expected.value(name)) : u"<none>"_s;
            if (found != wanted)
                QFAIL(qPrintable(name + u": "_s + found + u" instead of "_s + wanted));
        }
    }
}

void tst_PeVersionReader::truncatedCopies_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PE32") << u"pe32-two-translations.exe"_s;
    QTest::newRow("PE32+") << u"pe64-two-translations.exe"_s;
}

// Every prefix of the file: nothing until the version block is complete (it is the last data in
// the file; only zero padding follows it), then exactly the full result.
void tst_PeVersionReader::truncatedCopies()
{
    QFETCH(QString, file);
    const QByteArray bytes = fixtureBytes(file);
    const PeVersionInfo full = PeVersionReader::readBuffer(bytes);
    QVERIFY(!full.isEmpty());
    qsizetype blockEnd = bytes.size();
    while (blockEnd > 0 && bytes[blockEnd - 1] == '\0')
        --blockEnd;
    QVERIFY(blockEnd < bytes.size());

    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const PeVersionInfo cut = PeVersionReader::readBuffer(QByteArrayView(bytes).first(length));
        if (length < blockEnd)
            QVERIFY2(cut.isEmpty(), qPrintable(QString::number(length)));
        else
            QCOMPARE(cut.block(), full.block());
    }
}

void tst_PeVersionReader::namesMatchWholeAndIgnoringCase()
{
    const PeVersionInfo info = PeVersionReader::readFile(fixturePath(u"pe32-two-translations.exe"_s));
    const PeTranslation us{0x0409, 0x04b0};
    // The table is stored as "040904B0" and looked up as "040904b0".
    QCOMPARE(shown(info.stringValue(us, u"filedescription")), u"\"Verdalo test tool\""_s);
    QCOMPARE(shown(info.stringValue(us, u"FILEVERSION")), u"\"1.2.3.4\""_s);
    QCOMPARE(shown(info.stringValue(us, u"File")), u"<none>"_s);
    QCOMPARE(shown(info.stringValue(us, u"FileVersionX")), u"<none>"_s);
    QCOMPARE(shown(info.stringValue(us, u"")), u"<none>"_s);
    QCOMPARE(shown(info.stringValue({0x0409, 0x04e3}, u"FileVersion")), u"<none>"_s);
}

void tst_PeVersionReader::unusualFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hasBlock");
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("directory") << u"directory"_s << false;
    QTest::newRow("FIFO") << u"fifo"_s << false;
    QTest::newRow("link to a device") << u"device link"_s << false;
    QTest::newRow("link to an executable") << u"file link"_s << false;
    QTest::newRow("regular file") << u"file"_s << true;
}

// Things a scan meets under an executable's name. A FIFO must not block the scanner waiting for
// a writer, nor a device be read, nor a link be followed out of the scanned tree: only a regular
// file itself is read, by path and in an open folder alike.
void tst_PeVersionReader::unusualFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, hasBlock);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"tool.exe"_s);
    if (kind == u"directory")
        QVERIFY(QDir(dir.path()).mkdir(u"tool.exe"_s));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == u"device link")
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    else if (kind == u"file link")
        QVERIFY(QFile::link(fixturePath(u"pe32-two-translations.exe"_s), path));
    else if (kind == u"file")
        QVERIFY(QFile::copy(fixturePath(u"pe32-two-translations.exe"_s), path));

    QCOMPARE(!PeVersionReader::readFile(path).isEmpty(), hasBlock);
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    const bool found = !PeVersionReader::readFileAt(folder, "tool.exe").isEmpty();
    ::close(folder);
    QCOMPARE(found, hasBlock);
}

void tst_PeVersionReader::sequentialDeviceGivesNothing()
{
    SequentialBuffer device(fixtureBytes(u"pe32-two-translations.exe"_s));
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(PeVersionReader::readDevice(device).isEmpty());
}

// Offsets and sizes past 32 bits: an installer padded to more than 4 GiB (sparse, so it costs no
// disc space) still gives its details.
void tst_PeVersionReader::fileOverFourGigabytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"setup.exe"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(fixtureBytes(u"pe64-two-translations.exe"_s)) > 0);
    QVERIFY(file.resize(5LL * 1024 * 1024 * 1024 + 123));
    file.close();

    const PeVersionInfo info = PeVersionReader::readFile(file.fileName());
    QCOMPARE(translationsText(info), u"0419/04e3 0409/04b0"_s);
    QCOMPARE(shown(info.stringValue({0x0409, 0x04b0}, u"FileDescription")), u"\"Test tool 64\""_s);
}

void tst_PeVersionReader::readsOnlyWhatItNeeds()
{
    const QByteArray image = fixtureBytes(u"pe32-two-translations.exe"_s);
    const PeVersionInfo expected = PeVersionReader::readBuffer(image);
    CountingDevice device(image, 5LL * 1024 * 1024 * 1024);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));

    QCOMPARE(PeVersionReader::readDevice(device).block(), expected.block());
    // Headers, two section records, three directories, one data entry and the block.
    QVERIFY2(device.bytesRead() <= 512 + expected.block().size(),
             qPrintable(QString::number(device.bytesRead())));
    QVERIFY(device.furthestRead() <= image.size());
}

QTEST_GUILESS_MAIN(tst_PeVersionReader)
#include "tst_peversionreader.moc"
