// Names as the system keeps them (bytes) and as the catalogue keeps them (text): every byte string
// gives valid text, no two byte strings the same text, and the text gives the bytes back.

#include "platform/NativeName.h"

#include <QSet>
#include <QTest>

using vdPlatform::NativeName;

class tst_NativeName : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void namesDifferingInOneByteStayApart();
};

void tst_NativeName::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const auto escaped = [](uchar byte) { return QChar(char16_t(0xF700 + byte)); };
    QTest::newRow("ASCII") << QByteArray("plain.txt") << QStringLiteral("plain.txt");
    QTest::newRow("Cyrillic") << QByteArray("\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0")
                              << QString::fromUtf8("папка");
    QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x98\x80")
                                     << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("last valid code point")
        << QByteArray("\xf4\x8f\xbf\xbf") << QString::fromUcs4(U"\U0010FFFF");
    QTest::newRow("byte 0x80 alone") << QByteArray("a\x80z") << (u'a' + QString(escaped(0x80)) + u'z');
    QTest::newRow("byte 0xFF alone") << QByteArray("a\xffz") << (u'a' + QString(escaped(0xFF)) + u'z');
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9") << (QStringLiteral("caf") + escaped(0xE9));
    QTest::newRow("lone continuation byte")
        << QByteArray("\xd0\xbf\xbf") << (QString::fromUtf8("п") + escaped(0xBF));
    QTest::newRow("truncated sequence at the end")
        << QByteArray("x\xe2\x82") << (u'x' + QString(escaped(0xE2)) + escaped(0x82));
    QTest::newRow("truncated sequence before ASCII")
        << QByteArray("\xe2\x82x") << (QString(escaped(0xE2)) + escaped(0x82) + u'x');
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << (QString(escaped(0xC0)) + escaped(0xAF));
    QTest::newRow("overlong three bytes")
        << QByteArray("\xe0\x80\xaf") << (QString(escaped(0xE0)) + escaped(0x80) + escaped(0xAF));
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80") << (QString(escaped(0xED)) + escaped(0xA0) + escaped(0x80));
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80")
                                     << (QString(escaped(0xF4)) + escaped(0x90) + escaped(0x80) +
                                         escaped(0x80));
    // The escape characters themselves, really in a name: escaped byte by byte.
    QTest::newRow("real U+F780") << QByteArray("\xef\x9e\x80")
                                 << (QString(escaped(0xEF)) + escaped(0x9E) + escaped(0x80));
    QTest::newRow("real U+F7FF") << QByteArray("\xef\x9f\xbf")
                                 << (QString(escaped(0xEF)) + escaped(0x9F) + escaped(0xBF));
    // Just outside the escape range: stored as they are.
    QTest::newRow("real U+F77F") << QByteArray("\xef\x9d\xbf") << QString(QChar(char16_t(0xF77F)));
    QTest::newRow("real U+F800") << QByteArray("\xef\xa0\x80") << QString(QChar(char16_t(0xF800)));
}

void tst_NativeName::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString decoded = NativeName::fromNative(bytes);
    QCOMPARE(decoded, text);
    QCOMPARE(NativeName::toNative(decoded), bytes);
    // The text is valid Unicode, so the catalogue's UTF-8 holds it unchanged.
    QCOMPARE(QString::fromUtf8(decoded.toUtf8()), decoded);
    QVERIFY(!decoded.contains(QChar::ReplacementCharacter));
}

void tst_NativeName::namesDifferingInOneByteStayApart()
{
    // Every pair of one-byte names, and the same byte after a valid prefix: all distinct texts.
    QSet<QString> seen;
    for (int b = 1; b < 256; ++b) {
        const QByteArray name = "n" + QByteArray(1, char(b));
        const QString text = NativeName::fromNative(name);
        QVERIFY2(!seen.contains(text), name.toHex().constData());
        seen.insert(text);
        QCOMPARE(NativeName::toNative(text), name);
    }
}

QTEST_GUILESS_MAIN(tst_NativeName)
#include "tst_nativename.moc"
