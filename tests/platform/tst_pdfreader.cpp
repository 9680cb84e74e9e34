// The PDF reader on documents the test writes: by hand where the information dictionary, the page
// box or the encryption must be exact, with QPdfWriter for a document drawn as Qt draws it, and
// damaged or foreign bytes. Each file is handed over as a descriptor, as the media reading process
// does.
#include "platform/media/MediaReaders.h"
#include "tests/platform/MediaFixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using vdPlatform::MediaDetails;
using vdPlatform::MediaLimits;

namespace {

MediaDetails readThroughDescriptor(const QString& path, const MediaLimits& limits, bool* ok = nullptr)
{
    return mediaFixtures::readThroughDescriptor(vdPlatform::media::readPdf, path, limits, ok);
}

int colourCount(const QImage& image)
{
    return mediaFixtures::colourCount(image, 2);
}

using mediaFixtures::previewImage;
using mediaFixtures::withPreviews;

// The padding of the standard security handler's passwords.
const QByteArray passwordPad =
    QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
// Goes into the file key and into the trailer's /ID. Both must carry the same bytes, or a reader
// derives another key.
const QByteArray documentId = QByteArray::fromHex("0123456789ABCDEF0123456789ABCDEF");
// 32 filler bytes. A reader that opens the file with the user password only hashes them into the
// key, so they need not come from a real owner password.
const QByteArray ownerEntry = QByteArray(32, '\x5A');
// As 32 bits this is FFFFFFFC. It is written as a decimal in /P and as four bytes into the key,
// and the two must agree.
const qint32 permissions = -4;

// The cipher XORs the data with a key stream, so the same call encrypts and decrypts and the
// length stays the same. The key must not be empty, because its size is used as a divisor.
QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    // Key setup: the entries are swapped under control of the key, whose bytes repeat when it is
    // shorter than 256. Swapping keeps s a permutation of 0 to 255.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray result = data;
    for (int n = 0, i = 0, j = 0; n < result.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        result[n] = char(quint8(result[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return result;
}

// The 40-bit file key of revision 2 for a user password.
QByteArray fileKey(const QByteArray& userPassword)
{
    // The password is padded or cut to 32 bytes: an empty one gives the whole pad, "secret" its 6
    // bytes and the first 26 of the pad. With 32 owner bytes, 4 permission bytes and 16 of the
    // identifier, 84 bytes are hashed.
    QByteArray input = (userPassword + passwordPad).left(32) + ownerEntry;
    // Lowest byte first: -4 becomes FC FF FF FF. The cast to unsigned keeps the shift free of sign
    // bits.
    for (int shift = 0; shift < 32; shift += 8)
        input += char((quint32(permissions) >> shift) & 0xFF);
    input += documentId;
    return QCryptographicHash::hash(input, QCryptographicHash::Md5).left(5);
}

// The text "UTF-16BE with its byte order mark", as PDF stores text outside PDFDocEncoding.
QByteArray utf16Text(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        // High byte first, so U+0416 becomes 04 16. The loop runs over UTF-16 units, so a lone
        // surrogate is written as it stands, which one of the rows below needs.
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return bytes;
}

using Info = QList<QPair<QByteArray, QByteArray>>; // a key and its string's bytes

// What pdfFile() writes. It is filled by position in places, as in PdfLayout{{}, 0}, so info and
// pages must stay the first two members.
struct PdfLayout
{
    Info info;
    int pages = 1;
    QByteArray mediaBox = "0 0 595 842";
    int rotate = 0;
    enum class Lock
    {
        None,
        OwnerOnly,    // encrypted, opens without a password
        UserPassword, // needs the password "secret"
    } lock = Lock::None;
};

// A PDF with a catalogue (1), a page tree (2), the information dictionary (3), the encryption
// dictionary (4) when locked, and per page a page (5 + 2i) and its drawing (6 + 2i): a dark box
// over a light one.
QByteArray pdfFile(const PdfLayout& layout)
{
    // An empty key stands for an unlocked file in the rest of the function.
    QByteArray key;
    if (layout.lock == PdfLayout::Lock::OwnerOnly)
        key = fileKey(QByteArray());
    else if (layout.lock == PdfLayout::Lock::UserPassword)
        key = fileKey("secret");
    // Encrypts bytes for the object that holds them. Its key is the MD5 of the 5-byte file key,
    // three bytes of object number and two of generation, cut to 5 + 5 = 10 bytes; object 3 adds
    // 03 00 00 00 00. The number must be that of the enclosing object, or the text decrypts to
    // noise.
    const auto sealed = [&](int object, const QByteArray& bytes) {
        if (key.isEmpty())
            return bytes;
        QByteArray objectKey = key;
        objectKey += char(object & 0xFF);
        objectKey += char((object >> 8) & 0xFF);
        objectKey += char((object >> 16) & 0xFF);
        objectKey += QByteArray(2, '\0');
        return rc4(QCryptographicHash::hash(objectKey, QCryptographicHash::Md5).left(10), bytes);
    };

    // Object n is at index n - 1, so the order of the appends below fixes the numbers that the
    // references use.
    QList<QByteArray> objects;
    QByteArray kids;
    // Three pages give "5 0 R 7 0 R 9 0 R "; the odd numbers are pages, the even ones after them
    // their drawings.
    for (int i = 0; i < layout.pages; ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(layout.pages) + " >>";
    QByteArray info = "<<";
    // Hex strings carry any byte, such as encrypted ones or a parenthesis, without escapes.
    for (const auto& [name, value] : layout.info)
        info += " /" + name + " <" + sealed(3, value).toHex() + ">";
    objects << info + " >>";
    if (key.isEmpty()) {
        // An empty dictionary holds the place of object 4, so the pages start at 5 with or without
        // a lock.
        objects << "<< >>";
    } else {
        // /U is the pad encrypted with the file key. A reader derives a key from the password it
        // is given and compares its own result with /U to learn whether the password fits. The
        // entries of this dictionary are not themselves encrypted.
        objects << "<< /Filter /Standard /V 1 /R 2 /O <" + ownerEntry.toHex() + "> /U <" +
                       rc4(key, passwordPad).toHex() + "> /P " + QByteArray::number(permissions) + " >>";
    }
    for (int i = 0; i < layout.pages; ++i) {
        const int contents = 6 + 2 * i;
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [" + layout.mediaBox + "] /Rotate " +
                       QByteArray::number(layout.rotate) + " /Contents " + QByteArray::number(contents) +
                       " 0 R >>";
        // PDF coordinates start at the bottom left, so the dark box is near the lower left corner
        // of the page. It is encrypted before /Length is written, as the stream holds the
        // encrypted bytes.
        const QByteArray drawing =
            sealed(contents, "0.9 0.9 0.2 rg 0 0 5000 5000 re f 0.1 0.1 0.6 rg 20 20 200 300 re f");
        objects << "<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing +
                       "\nendstream";
    }

    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the append, so it points at the object's number.
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    // Entry 0 is the head of the list of free objects, which is why the count is one more than the
    // objects: 7 for a single page.
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry has to be exactly 20 bytes: 10 digits of offset, then a space, 5 digits, a space,
    // n, a space and the newline.
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 3 0 R";
    if (!key.isEmpty())
        file += " /Encrypt 4 0 R";
    file += " /ID [<" + documentId.toHex() + "> <" + documentId.toHex() + ">] >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

} // namespace

class TestPdfReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void information_data();
    void information();
    void previewSize_data();
    void previewSize();
    void writtenByQt();
    void encrypted();
    void notReadable_data();
    void notReadable();

private:
    QString write(const QString& name, const QByteArray& bytes);

    // Shared by the tests, which reuse file names: each row overwrites the file of the row before.
    // The directory is removed with the test object.
    QTemporaryDir m_dir;
};

void TestPdfReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Returns the path, or an empty string when the file could not be opened or was not written in
// full.
QString TestPdfReader::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    return path;
}

void TestPdfReader::information_data()
{
    QTest::addColumn<Info>("info");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("created");

    QTest::newRow("Cyrillic title, zone +02'00'") << Info{{"Title", utf16Text("Отчёт за год")},
                                                          {"Author", "Anna Smith"},
                                                          {"CreationDate", "D:20190704123005+02'00'"}}
                                                  << 3 << "Отчёт за год"
                                                  << "Anna Smith"
                                                  << "2019-07-04T12:30:05+02:00";
    QTest::newRow("Cyrillic author, UTC")
        << Info{{"Author", utf16Text("Иван Петров")}, {"CreationDate", "D:20190704123005Z"}} << 1 << ""
        << "Иван Петров"
        << "2019-07-04T12:30:05Z";
    // Spaces around a title are trimmed, and a date without a zone gets none added.
    QTest::newRow("no zone") << Info{{"Title", "  Plain  "}, {"CreationDate", "D:20190704123005"}} << 1
                             << "Plain"
                             << ""
                             << "2019-07-04T12:30:05";
    QTest::newRow("west zone, no closing quote")
        << Info{{"CreationDate", "D:20191231235959-05'30"}} << 1 << ""
        << ""
        << "2019-12-31T23:59:59-05:30";
    QTest::newRow("hour-only zone") << Info{{"CreationDate", "D:20190704123005+09"}} << 1 << ""
                                    << ""
                                    << "2019-07-04T12:30:05+09:00";
    QTest::newRow("year only") << Info{{"CreationDate", "D:2019"}} << 1 << ""
                               << ""
                               << "2019-01-01T00:00:00";
    QTest::newRow("no D: prefix, to the minute") << Info{{"CreationDate", "201907041230"}} << 1 << ""
                                                 << ""
                                                 << "2019-07-04T12:30:00";
    // An impossible part empties the whole date; it is not carried over into the next year or day.
    QTest::newRow("month 13") << Info{{"CreationDate", "D:20191304123005"}} << 1 << ""
                              << ""
                              << "";
    QTest::newRow("hour 24") << Info{{"CreationDate", "D:20190704243005"}} << 1 << ""
                             << ""
                             << "";
    QTest::newRow("not a date") << Info{{"CreationDate", "yesterday"}} << 1 << ""
                                << ""
                                << "";
    QTest::newRow("no information") << Info{} << 2 << ""
                                    << ""
                                    << "";
    QTest::newRow("lone surrogate replaced")
        << Info{{"Title", utf16Text(QString("a") + QChar(0xD800) + "b")}} << 1 << QString("a\uFFFDb") << ""
        << "";
    // The length is given because the NUL would otherwise end the literal at Ann.
    QTest::newRow("NUL dropped") << Info{{"Author", QByteArray("Ann\0a", 5)}} << 1 << ""
                                 << "Anna"
                                 << "";
    // The limit is 1000 UTF-16 units: 999 letters and an x just fit.
    QTest::newRow("title of 1000 characters kept")
        << Info{{"Title", utf16Text(QString(999, QChar(0x0416)) + "x")}} << 1
        << QString(999, QChar(0x0416)) + "x"
        << ""
        << "";
    QTest::newRow("title of 1001 characters cut")
        << Info{{"Title", QByteArray(1001, 'a')}} << 1 << QString(1000, 'a') << ""
        << "";
    // A character outside the basic plane is two UTF-16 units; the cut never splits it.
    QTest::newRow("cut before a surrogate pair")
        << Info{{"Title", utf16Text(QString(999, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "b")}} << 1
        << QString(999, 'a') << ""
        << "";
}

void TestPdfReader::information()
{
    QFETCH(Info, info);
    QFETCH(int, pages);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, created);
    PdfLayout layout;
    layout.info = info;
    layout.pages = pages;
    const QString path = write("info.pdf", pdfFile(layout));
    QVERIFY(!path.isEmpty());
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, MediaLimits(), &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.kind, MediaDetails::Kind::Pdf);
    QCOMPARE(details.pages, pages);
    QCOMPARE(details.title, title);
    QCOMPARE(details.author, author);
    QCOMPARE(details.created, created);
    // Default limits ask for no preview.
    QVERIFY(details.preview.isEmpty());
}

void TestPdfReader::previewSize_data()
{
    QTest::addColumn<QByteArray>("mediaBox");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("preview"); // empty: none made
    // The longer side is scaled to the wanted one: 595 * 256 / 842 = 180.9, so 181 pixels.
    QTest::newRow("A4 portrait") << QByteArray("0 0 595 842") << 0 << 256 << QSize(181, 256);
    QTest::newRow("A4 landscape") << QByteArray("0 0 842 595") << 0 << 256 << QSize(256, 181);
    QTest::newRow("A4 turned by the page") << QByteArray("0 0 595 842") << 90 << 256 << QSize(256, 181);
    QTest::newRow("square, other side") << QByteArray("0 0 300 300") << 0 << 100 << QSize(100, 100);
    QTest::newRow("box away from the origin") << QByteArray("100 100 400 700") << 0 << 200 << QSize(100, 200);
    QTest::newRow("one point wide") << QByteArray("0 0 1 100") << 0 << 200 << QSize(2, 200);
    QTest::newRow("under a point wide") << QByteArray("0 0 0.5 100") << 0 << 200 << QSize();
    QTest::newRow("largest side allowed") << QByteArray("0 0 1000000 1000000") << 0 << 64 << QSize(64, 64);
    QTest::newRow("over the largest side") << QByteArray("0 0 1000001 1000") << 0 << 64 << QSize();
}

void TestPdfReader::previewSize()
{
    QFETCH(QByteArray, mediaBox);
    QFETCH(int, rotate);
    QFETCH(int, side);
    QFETCH(QSize, preview);
    PdfLayout layout;
    layout.mediaBox = mediaBox;
    layout.rotate = rotate;
    const QString path = write("box.pdf", pdfFile(layout));
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(side), &ok);
    // A page that cannot be drawn still has its details.
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.pages, 1);
    const QImage image = previewImage(details);
    if (preview.isEmpty()) {
        QVERIFY(details.preview.isEmpty());
        return;
    }
    QVERIFY(!image.isNull());
    // The renderer rounds each side its own way; a pixel either way is the same preview.
    QVERIFY2(std::abs(image.width() - preview.width()) <= 1 &&
                 std::abs(image.height() - preview.height()) <= 1,
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    // The tolerance above never allows a pixel over the wanted side.
    QVERIFY(std::max(image.width(), image.height()) <= side);
}

// A document as Qt writes it: its title and pages, and a first page drawn the way it looks.
void TestPdfReader::writtenByQt()
{
    const QString path = m_dir.filePath("qt.pdf");
    {
        // The scope ends the writer before the file is read; painter.end() completes the document.
        QPdfWriter writer(path);
        writer.setTitle("Квартальный отчёт");
        writer.setCreator("tst_pdfreader");
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int page = 0; page < 4; ++page) {
            if (page > 0)
                QVERIFY(writer.newPage());
            painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 3), Qt::darkBlue);
            painter.fillRect(
                QRect(writer.width() / 2, writer.height() / 2, writer.width() / 3, writer.height() / 4),
                Qt::red);
        }
        QVERIFY(painter.end());
    }
    bool ok = false;
    const MediaDetails details = readThroughDescriptor(path, withPreviews(), &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.title, QString("Квартальный отчёт"));
    QCOMPARE(details.pages, 4);
    // Qt writes the time it wrote the file, with its zone.
    QVERIFY2(QDateTime::fromString(details.created, Qt::ISODate).isValid(), qPrintable(details.created));
    QVERIFY2(details.created.contains(QRegularExpression("(Z|[+-]\\d\\d:\\d\\d)$")),
             qPrintable(details.created));
    const QImage preview = previewImage(details);
    QVERIFY(std::abs(preview.width() - 181) <= 1);
    QCOMPARE(preview.height(), 256);
    // The top left is the dark blue box, the bottom right the paper.
    const QRgb box = preview.pixel(20, 20);
    QVERIFY2(qBlue(box) > 100 && qRed(box) < 60, qPrintable(QString::number(box, 16)));
    // The red box ends at 1/2 + 1/3 = 5/6 of the width and 3/4 of the height, so five pixels from
    // the corner is bare paper.
    const QRgb paper = preview.pixel(preview.width() - 5, preview.height() - 5);
    QVERIFY2(qRed(paper) > 230 && qGreen(paper) > 230 && qBlue(paper) > 230,
             qPrintable(QString::number(paper, 16)));
    QVERIFY(colourCount(preview) >= 3);
}

void TestPdfReader::encrypted()
{
    // Encrypted for the owner only: anyone may open it, and its texts are read through the key.
    PdfLayout layout;
    layout.info = {{"Title", utf16Text("Секретный план")}, {"CreationDate", "D:20190704123005+02'00'"}};
    layout.pages = 2;
    layout.lock = PdfLayout::Lock::OwnerOnly;
    bool ok = false;
    MediaDetails details = readThroughDescriptor(write("owner.pdf", pdfFile(layout)), withPreviews(), &ok);
    QVERIFY2(ok, qPrintable(details.problem));
    QCOMPARE(details.title, QString("Секретный план"));
    QCOMPARE(details.created, QString("2019-07-04T12:30:05+02:00"));
    QCOMPARE(details.pages, 2);
    // The drawing was decrypted too: the dark box is there.
    const QImage preview = previewImage(details);
    QVERIFY(!preview.isNull());
    // At 256 / 842 = 0.304 pixels a point, the box covers about 6 to 67 pixels from the left and 6
    // to 97 from the bottom, so 15 and 15 lie inside it.
    const QRgb box = preview.pixel(15, preview.height() - 15);
    QVERIFY2(qBlue(box) > 100 && qRed(box) < 80, qPrintable(QString::number(box, 16)));

    // A password to open it: nothing can be read.
    layout.lock = PdfLayout::Lock::UserPassword;
    // The layout keeps its title, so an empty title shows that nothing was read from the locked
    // file.
    details = readThroughDescriptor(write("locked.pdf", pdfFile(layout)), withPreviews(), &ok);
    QVERIFY(!ok);
    QCOMPARE(details.kind, MediaDetails::Kind::Pdf);
    QCOMPARE(details.problem, QString("encrypted"));
    QVERIFY(details.title.isEmpty());
    QVERIFY(details.preview.isEmpty());
}

void TestPdfReader::notReadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QByteArray good = pdfFile(PdfLayout{{{"Title", "Whole"}}, 3});
    QTest::newRow("zero length") << QByteArray() << "not a PDF";
    QTest::newRow("text") << QByteArray("Not a document at all.\n").repeated(100) << "not a PDF";
    // Exactly 1024 spaces put the header just past the first kilobyte, although the document
    // behind them is whole.
    QTest::newRow("header after the first kilobyte") << QByteArray(1024, ' ') + good << "not a PDF";
    QTest::newRow("header only") << QByteArray("%PDF-1.4\n") << "damaged";
    QTest::newRow("no catalogue")
        << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Font >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n")
        << "damaged";
    QTest::newRow("no pages") << pdfFile(PdfLayout{{}, 0}) << "damaged";
    // The header lines take 15 bytes and "1 0 obj" with its newline 8, so the cut falls right
    // after /Catalog.
    QTest::newRow("cut in the first object") << good.left(40) << "damaged";
}

void TestPdfReader::notReadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // Starts as true, so the failed read has to clear it.
    bool ok = true;
    const MediaDetails details = readThroughDescriptor(write("bad.pdf", bytes), withPreviews(), &ok);
    QVERIFY(!ok);
    QCOMPARE(details.kind, MediaDetails::Kind::Pdf);
    QCOMPARE(details.problem, problem);
    QVERIFY(details.preview.isEmpty());
}

// QPainter and QPdfWriter need a GUI application, so this is not the guiless main.
QTEST_MAIN(TestPdfReader)
#include "tst_pdfreader.moc"
