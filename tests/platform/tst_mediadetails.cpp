// The binary form of media details that crosses from the reading process: exact round trips, and
// every bound the program holds a possibly hostile reading process to, at both of its ends.
#include "platform/MediaDetails.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using vdPlatform::MediaDetails;
using Kind = vdPlatform::MediaDetails::Kind;
using Change = std::function<void(MediaDetails*)>;

// Lets QTest store a function in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Change)

namespace {

// The starting point for most tests here. Every value lies within the bounds, so when a test
// changes one field and decoding fails, that change is the cause.
MediaDetails full()
{
    MediaDetails d;
    d.kind = Kind::Photo;
    d.problem = QStringLiteral("truncated");
    // The zero character in the middle would cut the text short if its end were marked by a zero
    // and not given by a length.
    d.title = QStringLiteral("Песня о") + QChar(0) + QStringLiteral(" нуле");
    d.created = QStringLiteral("2019-07-04T12:30:05+02:00");
    d.width = 6000;
    d.height = 4000;
    // 2 to the power of 40 does not fit in 32 bits, so a narrower duration would not survive the
    // round trip.
    d.durationMs = qint64(1) << 40;
    // A leading byte order mark is part of the text.
    d.cameraMake = QString(QChar(0xFEFF)) + QStringLiteral("Ясность");
    d.cameraModel = QStringLiteral("Model \U0001F4F7");
    d.lens = QStringLiteral("24-70");
    d.orientation = 8;
    d.hasGps = true;
    d.latitude = -33.8688;
    d.longitude = 151.2093;
    d.exposureTime = QStringLiteral("1/250");
    d.aperture = 2.8;
    d.iso = 100;
    d.artist = QStringLiteral("Артист");
    d.album = QStringLiteral("Альбом");
    d.track = 7;
    d.year = 1999;
    d.genre = QStringLiteral("Rock");
    d.bitRate = 320;
    d.sampleRate = 44100;
    d.frameRate = 29.97;
    d.videoCodec = QStringLiteral("h264");
    d.audioCodec = QStringLiteral("aac");
    d.author = QStringLiteral("Автор");
    d.pages = 12;
    // The length is given because the bytes contain a zero; without it the array would end after
    // three bytes.
    d.preview = QByteArray("\xff\xd8\xff\0\x01", 5);
    return d;
}

// U+0416 is one UTF-16 unit but two bytes in UTF-8, so text at the cap passes only if the cap does
// not count bytes.
QString characters(int count)
{
    return QString(count, QChar(0x416));
}

} // namespace

class TestMediaDetails : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void bounds_data();
    void bounds();
    void damagedBytes();
    void fitBringsWithinBounds();
};

void TestMediaDetails::roundTrip_data()
{
    QTest::addColumn<MediaDetails>("details");
    QTest::newRow("empty") << MediaDetails();
    QTest::newRow("every field") << full();
    MediaDetails edges = full();
    edges.kind = Kind::Pdf;
    edges.hasGps = true;
    edges.latitude = -90;
    edges.longitude = 180;
    edges.durationMs = std::numeric_limits<qint64>::max();
    edges.width = std::numeric_limits<int>::max();
    edges.aperture = std::numeric_limits<double>::max();
    edges.frameRate = std::numeric_limits<double>::denorm_min();
    edges.title = characters(MediaDetails::longestText);
    // Each of these characters takes two UTF-16 units, so the text is twice longestText in units
    // and still within the cap: whole characters are counted.
    edges.artist = QStringLiteral("\U0001F3B5").repeated(MediaDetails::longestText);
    edges.preview = QByteArray(MediaDetails::largestPreview, '\x5a');
    QTest::newRow("at every bound") << edges;
}

void TestMediaDetails::roundTrip()
{
    QFETCH(MediaDetails, details);
    MediaDetails back;
    // Decoding has to replace what the target already holds, so it starts with a different title.
    back.title = QStringLiteral("overwritten");
    QVERIFY(vdPlatform::decodeMedia(vdPlatform::encodeMedia(details), &back));
    QVERIFY(back == details);
    QCOMPARE(back.title, details.title);
    // A decoder that strips the leading byte order mark would return seven units here instead of
    // eight.
    QCOMPARE(back.cameraMake.size(), details.cameraMake.size());
}

// Each row changes one field of full() and says whether the encoded result may still be decoded.
// The bounds are tested from both sides where a cap exists, such as 1000 and 1001 characters.
void TestMediaDetails::bounds_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("decodes");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("kind last") << Change([](MediaDetails* d) { d->kind = Kind::Pdf; }) << true;
    QTest::newRow("kind past last") << Change([](MediaDetails* d) { d->kind = Kind(5); }) << false;
    QTest::newRow("text at cap") << Change([](MediaDetails* d) { d->genre = characters(1000); }) << true;
    QTest::newRow("text over cap") << Change([](MediaDetails* d) { d->genre = characters(1001); }) << false;
    QTest::newRow("problem over cap")
        << Change([](MediaDetails* d) { d->problem = characters(1001); }) << false;
    QTest::newRow("wide text over cap")
        << Change([](MediaDetails* d) { d->author = QStringLiteral("\U0001F3B5").repeated(1001); }) << false;
    QTest::newRow("preview at cap") << Change([](MediaDetails* d) {
        d->preview = QByteArray(MediaDetails::largestPreview, 'x');
    }) << true;
    QTest::newRow("preview over cap")
        << Change([](MediaDetails* d) { d->preview = QByteArray(MediaDetails::largestPreview + 1, 'x'); })
        << false;
    QTest::newRow("nan") << Change([nan](MediaDetails* d) { d->aperture = nan; }) << false;
    QTest::newRow("infinite rate") << Change([inf](MediaDetails* d) { d->frameRate = inf; }) << false;
    // A coordinate that is not a finite number makes decoding fail, while a finite one out of
    // range is only dropped, as fitBringsWithinBounds shows.
    QTest::newRow("nan latitude") << Change([nan](MediaDetails* d) { d->latitude = nan; }) << false;
    QTest::newRow("infinite longitude") << Change([inf](MediaDetails* d) { d->longitude = -inf; }) << false;
    QTest::newRow("negative aperture") << Change([](MediaDetails* d) { d->aperture = -1; }) << false;
    QTest::newRow("negative width") << Change([](MediaDetails* d) { d->width = -1; }) << false;
    QTest::newRow("negative duration") << Change([](MediaDetails* d) { d->durationMs = -1; }) << false;
    // 0 is accepted and is also what fitMedia puts in place of an orientation out of range.
    QTest::newRow("orientation 0") << Change([](MediaDetails* d) { d->orientation = 0; }) << true;
    QTest::newRow("orientation 9") << Change([](MediaDetails* d) { d->orientation = 9; }) << false;
}

void TestMediaDetails::bounds()
{
    QFETCH(Change, change);
    QFETCH(bool, decodes);
    MediaDetails details = full();
    change(&details);
    MediaDetails back = full();
    // Marks the target so that a refused decode can be seen to leave the title as it was, with no
    // half-read result.
    back.title = QStringLiteral("untouched");
    // encodeMedia writes values out of bounds as they are; it is decodeMedia that refuses them.
    QCOMPARE(vdPlatform::decodeMedia(vdPlatform::encodeMedia(details), &back), decodes);
    if (decodes)
        QVERIFY(back == details);
    else
        QCOMPARE(back.title, QStringLiteral("untouched"));
}

void TestMediaDetails::damagedBytes()
{
    const QByteArray good = vdPlatform::encodeMedia(full());
    MediaDetails back;
    // Every cut short, and one byte more.
    for (qsizetype length = 0; length < good.size(); ++length)
        QVERIFY2(!vdPlatform::decodeMedia(good.left(length), &back), qPrintable(QString::number(length)));
    // Bytes left over after the last field are refused too, so the input must have exactly the
    // right length.
    QVERIFY(!vdPlatform::decodeMedia(good + '\0', &back));
    QByteArray otherVersion = good;
    // Changes the first byte alone, which is enough for the whole record to be refused.
    otherVersion[0] = char(otherVersion[0] + 1);
    QVERIFY(!vdPlatform::decodeMedia(otherVersion, &back));
    // Texts must be valid UTF-8: a stray continuation byte, an overlong form, an encoded surrogate.
    MediaDetails marked = full();
    marked.lens = QStringLiteral("abc");
    const QByteArray withMark = vdPlatform::encodeMedia(marked);
    // The marker must occur exactly once, or the replacement below would damage other fields as
    // well.
    QCOMPARE(withMark.count("abc"), 1);
    // Each replacement is three bytes long like "abc", so the layout stays intact and only the
    // check of the text itself can refuse it. The literals are split because a "c" straight after
    // \x80 would be read as another hex digit.
    for (const QByteArray& bad : {QByteArray("a\x80"
                                             "c"),
                                  QByteArray("\xc0\xaf"
                                             "c"),
                                  QByteArray("\xed\xa0\x80")}) {
        QByteArray bytes = withMark;
        bytes.replace("abc", bad);
        QVERIFY2(!vdPlatform::decodeMedia(bytes, &back), bad.toHex().constData());
    }
    // Booleans are 0 or 1. hasGps sits right after the 4-byte orientation, found by its change.
    MediaDetails noGps = full();
    noGps.hasGps = false;
    const QByteArray withoutGps = vdPlatform::encodeMedia(noGps);
    // The two encodings differ in nothing before the flag, so the first unequal byte is the flag.
    // The check for 1 confirms this before the byte is set to 2.
    qsizetype at = 0;
    while (at < good.size() && good[at] == withoutGps[at])
        ++at;
    QCOMPARE(good[at], char(1));
    QByteArray two = good;
    two[at] = 2;
    QVERIFY(!vdPlatform::decodeMedia(two, &back));
}

void TestMediaDetails::fitBringsWithinBounds()
{
    // Coordinates out of range are dropped, both on decoding and fitting, without failing.
    struct Place
    {
        double latitude, longitude;
        bool kept;
    };
    // The limits themselves are allowed: 90 and -180 are kept, while 90.000001 is dropped.
    for (const Place p :
         {Place{90, -180, true}, Place{-90, 180, true}, Place{90.000001, 0, false},
          Place{-90.000001, 0, false}, Place{0, 180.000001, false}, Place{0, -180.000001, false}}) {
        MediaDetails d = full();
        d.latitude = p.latitude;
        d.longitude = p.longitude;
        MediaDetails back;
        QVERIFY(vdPlatform::decodeMedia(vdPlatform::encodeMedia(d), &back));
        QCOMPARE(back.hasGps, p.kept);
        // One bad coordinate clears both, along with hasGps, so a half-valid place never remains.
        QCOMPARE(back.latitude, p.kept ? p.latitude : 0.0);
        QCOMPARE(back.longitude, p.kept ? p.longitude : 0.0);
        // Fitting the original must give exactly what decoding gave, so both ends agree on what is
        // dropped.
        vdPlatform::fitMedia(&d);
        QVERIFY(d == back);
    }

    MediaDetails d = full();
    d.kind = Kind(9);
    d.title = characters(1500);
    // Cut at the cap without splitting the last character's two units.
    d.artist = QStringLiteral("\U0001F3B5").repeated(1001);
    // One byte too many empties the preview altogether, whereas a text that is too long is cut to
    // the cap.
    d.preview = QByteArray(MediaDetails::largestPreview + 1, 'x');
    d.aperture = std::numeric_limits<double>::quiet_NaN();
    d.frameRate = -25;
    d.width = -5;
    d.durationMs = -1;
    d.orientation = 9;
    vdPlatform::fitMedia(&d);
    QCOMPARE(d.kind, Kind::None);
    QCOMPARE(d.title, characters(1000));
    // 1001 characters are 2002 units, and the cut leaves 1000 whole characters, or 2000 units.
    QCOMPARE(d.artist, QStringLiteral("\U0001F3B5").repeated(1000));
    QVERIFY(d.preview.isEmpty());
    QCOMPARE(d.aperture, 0.0);
    QCOMPARE(d.frameRate, 0.0);
    QCOMPARE(d.width, 0);
    QCOMPARE(d.durationMs, qint64(0));
    QCOMPARE(d.orientation, 0);
    MediaDetails back;
    // Whatever fitMedia returns must pass the decoder unchanged; the sending side can rely on this
    // when it fits before encoding.
    QVERIFY(vdPlatform::decodeMedia(vdPlatform::encodeMedia(d), &back));
    QVERIFY(back == d);
    // Details already within bounds are left as they are.
    MediaDetails fine = full();
    vdPlatform::fitMedia(&fine);
    QVERIFY(fine == full());
}

QTEST_GUILESS_MAIN(TestMediaDetails)
#include "tst_mediadetails.moc"
