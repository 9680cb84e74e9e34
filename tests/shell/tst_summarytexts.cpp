// The shared summary texts in English and Russian, the note preview and the icon choosers.
#include "uikit/IconSet.h"
#include "uikit/SummaryTexts.h"

#include <QApplication>
#include <QTest>
#include <QTranslator>

#include <functional>

namespace {

// The text `make` gives while the Russian translation is installed.
QString inRussian(QTranslator& russian, const std::function<QString()>& make)
{
    // Sizes follow as the window makes them follow at a switch.
    QCoreApplication::installTranslator(&russian);
    // Sizes carry a language of their own, so this has to come after the install: the Russian rows
    // expect "3,0 Кб" where the English ones expect "3.0 kb".
    applyInterfaceLanguage();
    // The text is built here, between install and remove. That is why callers pass a function: a
    // string made earlier would already be in English.
    const QString text = make();
    QCoreApplication::removeTranslator(&russian);
    // Runs after the removal so that sizes turn back too; the next data row starts with an English
    // comparison.
    applyInterfaceLanguage();
    return text;
}

} // namespace

// Qt Test runs each slot that has a partner ending in _data once per row of that partner. A row
// holds the inputs first and the expected texts after them, and QFETCH finds the columns by name
// and type.
class tst_SummaryTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void diskCount_data();
    void diskCount();
    void folderSummary_data();
    void folderSummary();
    void comparisonSummary_data();
    void comparisonSummary();
    void preview_data();
    void preview();
    void diskIcons_data();
    void diskIcons();
    void fileIconKeys();

private:
    // Loaded once and installed only while inRussian runs. The application keeps a plain pointer
    // to an installed translator, so this object has to outlive every install.
    QTranslator m_russian;
};

void tst_SummaryTexts::initTestCase()
{
    // diskIcons dereferences icons.drive and icons.cd16, so the icon set is loaded before the
    // first test.
    loadIcons();
    // A failure here makes Qt Test skip the test functions, so a missing translation is reported
    // once and not as a series of wrong Russian texts.
    QVERIFY(m_russian.load(QStringLiteral("Verdalo_ru"), QStringLiteral(VERDALO_LANG_DIR)));
}

void tst_SummaryTexts::diskCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("russian");
    // Zero gets a sentence of its own instead of the number.
    QTest::newRow("none") << 0 << "There are no disk in base"
                          << "В базе нет дисков";
    QTest::newRow("one") << 1 << "Total Disks in base: 1"
                         << "Всего дисков в базе: 1";
    // Four digits show that the count is written without a thousands separator in either language.
    QTest::newRow("many") << 1234 << "Total Disks in base: 1234"
                          << "Всего дисков в базе: 1234";
}

void tst_SummaryTexts::diskCount()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, russian);
    QCOMPARE(diskCountText(count), text);
    QCOMPARE(inRussian(m_russian, [&] { return diskCountText(count); }), russian);
}

void tst_SummaryTexts::folderSummary_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("russian");
    // A count of 0 decides the text alone; the 500 bytes must not appear.
    QTest::newRow("none") << 0 << qint64(500) << "There are No files"
                          << "Файлов нет";
    QTest::newRow("one") << 1 << qint64(0) << "file: 1, size: 0 b"
                         << "файл: 1, размер: 0 б";
    // 3072 / 1024 gives 3.0. The English label stays "file" for 2, while the Russian one changes
    // from "файл" to "файлов".
    QTest::newRow("two") << 2 << qint64(3072) << "file: 2, size: 3.0 kb"
                         << "файлов: 2, размер: 3,0 Кб";
    // Russian grammar treats 21 like 1, yet the label before the colon stays "файлов"; only a
    // count of exactly 1 gets "файл" in these rows.
    QTest::newRow("many") << 21 << qint64(3072) << "file: 21, size: 3.0 kb"
                          << "файлов: 21, размер: 3,0 Кб";
}

void tst_SummaryTexts::folderSummary()
{
    QFETCH(int, count);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QFETCH(QString, russian);
    QCOMPARE(folderSummaryText(count, size), text);
    QCOMPARE(inRussian(m_russian, [&] { return folderSummaryText(count, size); }), russian);
}

void tst_SummaryTexts::comparisonSummary_data()
{
    // Every case of the text at 0, 1 and many files, and at 0, 1, some and all of them without a
    // copy; the Russian plural of "not archived" at 2-4, 5-20, 21 and 22.
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("unmatched");
    QTest::addColumn<qint64>("unmatchedSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("russian");
    QTest::newRow("no files") << 0 << qint64(0) << 0 << qint64(0) << "There are No files"
                              << "Файлов нет";
    // With no files, the total size and the unmatched values are ignored.
    QTest::newRow("no files, whatever else") << 0 << qint64(3072) << 4 << qint64(1024) << "There are No files"
                                             << "Файлов нет";
    QTest::newRow("1 file, archived")
        << 1 << qint64(1536) << 0 << qint64(0) << "file: 1 with size: 1.5 kb and All of them are archived"
        << "файл: 1, размер: 1,5 Кб и все они в архиве";
    // Here unmatched is both 1 and equal to count. The "No one" wording wins over "1 file ... is
    // not archived".
    QTest::newRow("1 file, not archived")
        << 1 << qint64(1536) << 1 << qint64(1536) << "file: 1 with size: 1.5 kb and No one is archived"
        << "файл: 1, размер: 1,5 Кб и ни один не в архиве";
    QTest::newRow("5, all archived") << 5 << qint64(3072) << 0 << qint64(0)
                                     << "files: 5 with size: 3.0 kb and All of them are archived"
                                     << "файлов: 5, размер: 3,0 Кб и все они в архиве";
    // One unmatched file out of several takes the singular "file ... is"; its size, 1536 / 1024 =
    // 1.5, is shown apart from the total.
    QTest::newRow("3, 1 not archived")
        << 3 << qint64(3072) << 1 << qint64(1536)
        << "files: 3 with size: 3.0 kb and 1 file with size 1.5 kb is not archived"
        << "файлов: 3, размер: 3,0 Кб и 1 файл размером 1,5 Кб не в архиве";
    QTest::newRow("5, 2 not archived")
        << 5 << qint64(3072) << 2 << qint64(2048)
        << "files: 5 with size: 3.0 kb and 2 files with size 2.0 kb are not archived"
        << "файлов: 5, размер: 3,0 Кб и 2 файла размером 2,0 Кб не в архиве";
    QTest::newRow("5, 4 not archived")
        << 5 << qint64(3072) << 4 << qint64(2048)
        << "files: 5 with size: 3.0 kb and 4 files with size 2.0 kb are not archived"
        << "файлов: 5, размер: 3,0 Кб и 4 файла размером 2,0 Кб не в архиве";
    QTest::newRow("5, none archived")
        << 5 << qint64(3072) << 5 << qint64(3072) << "files: 5 with size: 3.0 kb and No one is archived"
        << "файлов: 5, размер: 3,0 Кб и ни один не в архиве";
    QTest::newRow("30, 5 not archived")
        << 30 << qint64(3072) << 5 << qint64(2048)
        << "files: 30 with size: 3.0 kb and 5 files with size 2.0 kb are not archived"
        << "файлов: 30, размер: 3,0 Кб и 5 файлов размером 2,0 Кб не в архиве";
    // 11 ends in 1 but takes the same Russian form as 5, "файлов".
    QTest::newRow("30, 11 not archived")
        << 30 << qint64(3072) << 11 << qint64(2048)
        << "files: 30 with size: 3.0 kb and 11 files with size 2.0 kb are not archived"
        << "файлов: 30, размер: 3,0 Кб и 11 файлов размером 2,0 Кб не в архиве";
    // 21 takes the Russian singular "файл", while English keeps the plural "files ... are".
    QTest::newRow("30, 21 not archived")
        << 30 << qint64(3072) << 21 << qint64(2048)
        << "files: 30 with size: 3.0 kb and 21 files with size 2.0 kb are not archived"
        << "файлов: 30, размер: 3,0 Кб и 21 файл размером 2,0 Кб не в архиве";
    QTest::newRow("30, 22 not archived")
        << 30 << qint64(3072) << 22 << qint64(2048)
        << "files: 30 with size: 3.0 kb and 22 files with size 2.0 kb are not archived"
        << "файлов: 30, размер: 3,0 Кб и 22 файла размером 2,0 Кб не в архиве";
    // 3000 / 1024 is about 2.93, so this row also checks rounding to one decimal.
    QTest::newRow("30, 29 not archived")
        << 30 << qint64(3072) << 29 << qint64(3000)
        << "files: 30 with size: 3.0 kb and 29 files with size 2.9 kb are not archived"
        << "файлов: 30, размер: 3,0 Кб и 29 файлов размером 2,9 Кб не в архиве";
}

void tst_SummaryTexts::comparisonSummary()
{
    QFETCH(int, count);
    QFETCH(qint64, size);
    QFETCH(int, unmatched);
    QFETCH(qint64, unmatchedSize);
    QFETCH(QString, text);
    QFETCH(QString, russian);
    QCOMPARE(comparisonSummaryText(count, size, unmatched, unmatchedSize), text);
    QCOMPARE(
        inRussian(m_russian, [&] { return comparisonSummaryText(count, size, unmatched, unmatchedSize); }),
        russian);
}

void tst_SummaryTexts::preview_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("preview");
    const QString forty = QString("abcd efgh ").repeated(4); // 40 characters, ends in a blank
    const QString solid40 = QString(40, 'x');
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("short") << "a note"
                           << "a note";
    QTest::newRow("exactly 40") << solid40 << solid40;
    // With no blank to cut at, the first 40 characters stay and the mark replaces the rest.
    QTest::newRow("41 without a blank") << solid40 + "y" << solid40 + " ...";
    // 20 + 1 + 20 characters make 41. The cut falls at the blank after the first 20, and that
    // blank is dropped, so only the one belonging to " ..." remains.
    QTest::newRow("41, cut at the last blank")
        << QString(20, 'a') + " " + QString(20, 'b') << QString(20, 'a') + " ...";
    QTest::newRow("41, blank at position 40") << QString(39, 'a') + " b" << QString(39, 'a') + " ...";
    QTest::newRow("41, blank at position 41") << QString(40, 'a') + " " << QString(40, 'a') + " ...";
    // Exactly 40 characters are not shortened, and the trailing blank is not trimmed.
    QTest::newRow("40 ending in a blank") << forty << forty;
    QTest::newRow("two lines") << "first\nsecond"
                               << "first ...";
    // Three lines keep the first two with their line break; two lines keep just the first.
    QTest::newRow("three lines") << "first\nsecond\nthird"
                                 << "first\nsecond ...";
    // The empty text after the line break counts as a second line, so the mark is still added.
    QTest::newRow("trailing line break") << "only\n"
                                         << "only ...";
    // The first line is itself too long, at 61 characters. Both the dropped line and the cut
    // apply, but the mark appears once.
    QTest::newRow("long first of two lines")
        << QString(30, 'a') + " " + QString(30, 'b') + "\nsecond" << QString(30, 'a') + " ...";
    // The only blank is the first character, so the cut leaves nothing before the mark.
    QTest::newRow("leading blank") << " " + QString(45, 'a') << " ...";
}

void tst_SummaryTexts::preview()
{
    QFETCH(QString, note);
    QFETCH(QString, preview);
    QCOMPARE(notePreview(note), preview);
}

void tst_SummaryTexts::diskIcons_data()
{
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<bool>("drive");
    QTest::newRow("folder") << 1 << true;
    QTest::newRow("hard disk") << 3 << true;
    QTest::newRow("removable") << 2 << false;
    QTest::newRow("network") << 4 << false;
    QTest::newRow("cd-rom") << 5 << false;
    // Type 0 falls into the same group as removable, network and cd-rom.
    QTest::newRow("unknown") << 0 << false;
}

void tst_SummaryTexts::diskIcons()
{
    QFETCH(int, sourceType);
    QFETCH(bool, drive);
    // QIcon has no equality operator, so the icons are compared as rendered 16x16 images.
    const QImage expected = (drive ? icons.drive : icons.cd16)->pixmap(16, 16).toImage();
    const QImage other = (drive ? icons.cd16 : icons.drive)->pixmap(16, 16).toImage();
    // If both icons rendered alike, the check below would pass for the wrong choice as well.
    QVERIFY(expected != other);
    QCOMPARE(diskIcon(sourceType).pixmap(16, 16).toImage(), expected);
}

void tst_SummaryTexts::fileIconKeys()
{
    // Counts are taken relative to the starting size, as the cache may already hold entries. The
    // steps below build on each other, so their order matters.
    const int start = fileIconCacheSize();
    QVERIFY(!fileIcon("setup.exe").isNull());
    QCOMPARE(fileIconCacheSize(), start + 1);
    fileIcon("Setup.EXE");
    QCOMPARE(fileIconCacheSize(), start + 2); // the key is case-sensitive
    fileIcon("other.exe");
    fileIcon("x.EXE");
    QCOMPARE(fileIconCacheSize(), start + 2); // same keys: asked once
    QVERIFY(!fileIcon("Makefile").isNull());
    QCOMPARE(fileIconCacheSize(), start + 3); // a name without a dot is its own key
    // "Makefile" is already cached; only the lower-case spelling adds an entry, taking the total
    // from 3 to 4.
    fileIcon("Makefile");
    fileIcon("makefile");
    QCOMPARE(fileIconCacheSize(), start + 4);
    // Both names end in ".gz" and share one key, so the two calls add a single entry.
    fileIcon("archive.tar.gz");
    fileIcon("other.gz");
    QCOMPARE(fileIconCacheSize(), start + 5);    // only the part from the last dot
    QVERIFY(!fileIcon("unknown.zzqq").isNull()); // an unknown type still gets the generic icon
}

// Creates the application object before the tests run, which the pixmaps and the translator
// installs need. The class is declared in this .cpp, so its moc output has to be included after
// it.
QTEST_MAIN(tst_SummaryTexts)
#include "tst_summarytexts.moc"
