// The disk name rule, the content file checks and the warnings' texts and places.
#include "dialogs/NameChecks.h"
#include "tests/dialogs/DialogFixtures.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>

// Checks the rules for disk names and the warnings shown when a name is refused. The first tests
// ask only about the name itself, its characters and its length in bytes; the next ones put files,
// folders and links into the catalogue's folder to see which names count as taken. The warning
// tests call the warn functions on plain widgets and look at the three effects: the message, the
// keyboard focus and the tool tip. QToolTip::text() is shared by the whole application, so it is
// read right after the call it belongs to.
class TestNameChecks : public QObject
{
    Q_OBJECT

private slots:
    void diskNameRule_data();
    void diskNameRule();
    void contentFileNameLength_data();
    void contentFileNameLength();
    void longestNameCanBeStoredAndDeleted();
    void contentFileTaken();
    void strayFileWarningNamesTheFile();
    void warnings_data();
    void warnings();
    void emptySearchTextTouchesNoMessagePlace();
    void russianWarningsListEveryRefusedCharacter();
};

// Reserved names are refused only when the whole name matches, with case: "COM1" is refused while
// "COM10", "CON1" and "con" pass. The refused control characters run from 0x01 to 0x1f, and both
// ends have a row.
void TestNameChecks::diskNameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("CON") << "CON" << false;
    QTest::newRow("NUL") << "NUL" << false;
    QTest::newRow("PRN") << "PRN" << false;
    QTest::newRow("AUX") << "AUX" << false;
    QTest::newRow("COM1") << "COM1" << false;
    QTest::newRow("LPT1") << "LPT1" << false;
    QTest::newRow("LPT9") << "LPT9" << false;
    QTest::newRow("COM10 is not reserved") << "COM10" << true;
    QTest::newRow("reserved names compare with case") << "con" << true;
    QTest::newRow("reserved names compare whole") << "CON1" << true;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("first control character") << QString(QChar(0x01)) << false;
    QTest::newRow("last control character") << QString(QChar(0x1f)) << false;
    // The blank, 0x20, comes right after the last refused control character.
    QTest::newRow("blank") << "a b" << true;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("less") << "a<b" << false;
    QTest::newRow("greater") << "a>b" << false;
    QTest::newRow("double quote") << "a\"b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("bar") << "a|b" << false;
    QTest::newRow("question mark") << "a?" << false;
    QTest::newRow("star") << "*" << false;
    QTest::newRow("dot") << "disk.1" << true;
    // Harmless as a disk name because the file gets ".db" appended: ".." becomes "...db", an
    // ordinary file name and not the parent folder.
    QTest::newRow("dots only") << ".." << true;
    QTest::newRow("comma") << "a,b" << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Диск №1 ü") << true;
    // An empty name passes this rule, so a caller has to test for it first; the dialogs have a
    // separate warning for it.
    QTest::newRow("empty (callers check it)") << "" << true;
    // Made of allowed characters only, so the length alone refuses it.
    QTest::newRow("253 bytes") << QString(253, QLatin1Char('x')) << false;
}

void TestNameChecks::diskNameRule()
{
    dialogtest::Catalogue c;
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(isValidDiskName(name), valid);
}

// ".db.removing" takes 12 bytes, which leaves 255 - 12 = 243 bytes for the name. The rows stand on
// both sides of that limit.
void TestNameChecks::contentFileNameLength_data()
{
    // "<name>.db.removing", the longest sibling the engine makes, must stay within 255 bytes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    QTest::newRow("243 ASCII") << QString(243, QLatin1Char('a')) << true;
    QTest::newRow("244 ASCII") << QString(244, QLatin1Char('a')) << false;
    // With ".db" alone this would be exactly 255 bytes and fit; it is the longer sibling name that
    // rules it out.
    QTest::newRow("252 ASCII") << QString(252, QLatin1Char('a')) << false;
    // Bytes count, not characters: two bytes each in UTF-8.
    QTest::newRow("121 two-byte letters and one ASCII") << QString(121, QChar(0x0434)) + "a" << true;
    // 122 letters of two bytes make 244 bytes, one too many, while the row above has 121 * 2 + 1 =
    // 243.
    QTest::newRow("122 two-byte letters") << QString(122, QChar(0x0434)) << false;
    // The suffix " (1)" adds four bytes: 240 + 4 = 244 is too long, 239 + 4 = 243 in the next row
    // just fits.
    QTest::newRow("numbered suffix pushes over") << QString(240, QLatin1Char('a')) + " (1)" << false;
    QTest::newRow("numbered suffix fits") << QString(239, QLatin1Char('a')) + " (1)" << true;
}

void TestNameChecks::contentFileNameLength()
{
    dialogtest::Catalogue c;
    QFETCH(QString, name);
    QFETCH(bool, fits);
    QCOMPARE(contentFileNameFits(name), fits);
    // The names hold no refused character, so the full rule must give the same answer as the
    // length check alone.
    QCOMPARE(isValidDiskName(name), fits);
}

// Takes a name of exactly the greatest length through adding, rewriting and deleting, so the limit
// is proved on the real file system and not only by the sum.
void TestNameChecks::longestNameCanBeStoredAndDeleted()
{
    dialogtest::Catalogue c;
    const QString longest(243, QLatin1Char('a'));
    vdEngine::IDiskItem* disk = c.addDisk(longest, {fixtures::folder("f", {fixtures::file("x")})});
    QVERIFY(disk);
    QVERIFY(QFileInfo::exists(c.contentPath(longest)));
    disk->setNote("written again");
    QVERIFY(engine->saveNoteOfDisk(disk));
    QVERIFY(engine->deleteDisk(disk));
    QVERIFY(!QFileInfo::exists(c.contentPath(longest)));
}

// A name is available only if no disk has it and nothing in the folder occupies its content file's
// place. The test sets up each obstacle by itself, then a disk with its own file.
void TestNameChecks::contentFileTaken()
{
    dialogtest::Catalogue c;
    // A stray file the catalogue does not know.
    QFile stray(c.contentPath("Stray"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    // The catalogue alone would call this name free; only the look at the folder finds the
    // obstacle, and isDiskNameAvailable() has to combine both answers.
    QVERIFY(engine->isDiskNameFree("Stray"));
    QVERIFY(isContentFileTaken("Stray"));
    QVERIFY(!isDiskNameAvailable("Stray"));
    // This volume tells case apart, so a case variant names another file.
    QVERIFY(!isContentFileTaken("stray"));
    QVERIFY(!isContentFileTaken("STRAY"));
    QVERIFY(isDiskNameAvailable("stray"));
    // A folder and a dangling link take the name as well: writing through the link would leave Base.
    QVERIFY(QDir(basePath).mkdir("Folder.db"));
    QVERIFY(isContentFileTaken("Folder"));
    // The link's target is in a folder that does not exist, so the link dangles.
    QVERIFY(QFile::link(c.dir.path() + "/nowhere/x.db", c.contentPath("Link")));
    // QFileInfo::exists() follows links and so reports false here. A check built on it alone would
    // miss the link.
    QVERIFY(!QFileInfo::exists(c.contentPath("Link")));
    QVERIFY(isContentFileTaken("Link"));
    // A name with nothing in its way, to show that the check does not simply refuse everything.
    QVERIFY(!isContentFileTaken("Other"));

    // A catalogued disk's name is taken exactly; its own file does not count against it.
    vdEngine::IDiskItem* disk = c.addDisk("Mine");
    QVERIFY(disk);
    QVERIFY(!isDiskNameAvailable("Mine"));
    QVERIFY(isContentFileTaken("Mine"));
    // Passing the disk as owner leaves its own file out of the check; otherwise a disk could not
    // be saved under the name it already has.
    QVERIFY(!isContentFileTaken("Mine", disk));
    // A change of case only: no disk is called "mine", and on this volume no file is either.
    QVERIFY(isDiskNameAvailable("mine", disk));
    // Another disk's file never counts as the owner's.
    vdEngine::IDiskItem* other = c.addDisk("Other");
    // The exception holds for the owner's own file alone, so Other may not take the name Mine.
    QVERIFY(isContentFileTaken("Mine", other));
}

void TestNameChecks::strayFileWarningNamesTheFile()
{
    // The new disk dialog's warning for a name no disk has but a file of Base holds: which file.
    dialogtest::Catalogue c;
    QFile stray(c.contentPath("Stray"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    QVERIFY(c.addDisk("Mine"));
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* bar = new QStatusBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // No disk is called "Stray", so the function has to find out for itself that a file is the
    // obstacle and name it, because "already exists" would send the user looking for a disk that
    // is not there.
    warnDiskNameExists(field, bar, "Stray");
    QCOMPARE(QToolTip::text(), "The file <b>" + QDir::toNativeSeparators(c.contentPath("Stray")) +
                                   "</b> is in the way of this disk's content file");
    // A disk of the name: said so, as ever.
    warnDiskNameExists(field, bar, "Mine");
    QVERIFY2(QToolTip::text().contains("already exists"), qPrintable(QToolTip::text()));
}

// The number in "which" selects the case of the switch in warnings(), so the two have to be
// changed together. The group warnings have only a message line and the empty disk warning only a
// status bar, so these have a single row each.
void TestNameChecks::warnings_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("toolTip");
    // Must be the same name as in warnings(). It holds the three characters that have a meaning in
    // rich text, so a name inserted without escaping would show up in the tool tip.
    const QString name = "a<b>&c";
    const QString escaped = "a&lt;b&gt;&amp;c";
    QTest::newRow("empty group") << 0 << false << "Enter the valid Group name"
                                 << "This field must be filled ";
    QTest::newRow("group exists") << 1 << false << "Enter the valid Group name"
                                  << "A Group with the name <b> " + escaped +
                                         " </b> already exists for current path";
    QTest::newRow("empty disk name, line") << 2 << false << "Enter the valid Disk name"
                                           << "This field must be filled ";
    QTest::newRow("empty disk name, status bar") << 2 << true << "Enter the valid Disk name"
                                                 << "This field must be filled ";
    QTest::newRow("disk exists, line") << 3 << false << "Enter the valid Disk name"
                                       << "Disk with the name <b> " + escaped + "</b> already exists";
    QTest::newRow("disk exists, status bar") << 3 << true << "Enter the valid Disk name"
                                             << "Disk with the name <b> " + escaped + "</b> already exists";
    const QString invalid = "The Disk name <b> " + escaped +
                            "</b> is incorrent. Symbols <pre> &lt;, &gt;, :, \", /, \\, |, ?, * </pre> and "
                            "special device name are dinied";
    QTest::newRow("invalid, line") << 4 << false << "Enter the valid Disk name" << invalid;
    QTest::newRow("invalid, status bar") << 4 << true << "Enter the valid Disk name" << invalid;
    QTest::newRow("empty disk") << 5 << true << "Insert a disc with data"
                                << "This is an empty disk ";
}

// Each warning has to do three things: put its message in the place it was given, move the focus
// to the field, and show the reason as a tool tip.
void TestNameChecks::warnings()
{
    QFETCH(int, which);
    QFETCH(bool, statusBar);
    QFETCH(QString, message);
    QFETCH(QString, toolTip);
    const QString name = "a<b>&c";
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* field = new QLineEdit(&window);
    auto* line = new QLineEdit(&window);
    auto* bar = new QStatusBar(&window);
    window.resize(300, 200);
    window.show();
    // A widget reports focus only in an active window, so the focus check would fail without this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on another field, so that hasFocus() on the tested one proves that the warning
    // moved it.
    other->setFocus();
    switch (which) {
    case 0:
        warnEmptyGroupName(field, line);
        break;
    case 1:
        warnGroupNameExists(field, line, name);
        break;
    case 2:
        // The type of the second argument, QStatusBar or QLineEdit, picks the overload.
        statusBar ? warnEmptyDiskName(field, bar) : warnEmptyDiskName(field, line);
        break;
    case 3:
        statusBar ? warnDiskNameExists(field, bar, name) : warnDiskNameExists(field, line, name);
        break;
    case 4:
        statusBar ? warnInvalidDiskName(field, bar, name) : warnInvalidDiskName(field, line, name);
        break;
    case 5:
        warnEmptyDisk(field, bar);
        break;
    }
    QCOMPARE(statusBar ? bar->currentMessage() : line->text(), message);
    // The place that was not passed must stay empty.
    QCOMPARE(statusBar ? line->text() : bar->currentMessage(), QString());
    QVERIFY(field->hasFocus());
    QCOMPARE(QToolTip::text(), toolTip);
}

// The search warning takes only the field, having no message line or status bar to write to; focus
// and tool tip are all it has.
void TestNameChecks::emptySearchTextTouchesNoMessagePlace()
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    warnEmptySearchText(field);
    QVERIFY(field->hasFocus());
    QCOMPARE(QToolTip::text(), QString("Enter searched text"));
}

// Ties the translated warning to the rule itself: the expected list is built from
// forbiddenNameCharacters, so a character added there fails this test until the Russian text lists
// it too.
void TestNameChecks::russianWarningsListEveryRefusedCharacter()
{
    QTranslator russian;
    // Ends the test when the translation file cannot be loaded; otherwise the checks would run
    // against untranslated text.
    QVERIFY(russian.load(QStringLiteral("Verdalo_ru"), QStringLiteral(VERDALO_LANG_DIR)));
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* line = new QLineEdit(&window);
    auto* bar = new QStatusBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The refused characters as the rule has them, in the order the warning lists them.
    QStringList refused;
    for (QChar c : forbiddenNameCharacters)
        refused << QString(c);
    // Joined in the way the message writes its list, so order and separators have to match as well
    // as the characters.
    const QString list = refused.join(", ");
    for (bool statusBar : {false, true}) {
        // Installed only around the call, because the text is translated when the warning is made.
        // It is removed before the checks, which may return early.
        QCoreApplication::installTranslator(&russian);
        // "a b" is a valid name; the function words the warning without testing the name again.
        statusBar ? warnInvalidDiskName(field, bar, "a b") : warnInvalidDiskName(field, line, "a b");
        const QString tip = QToolTip::text();
        QCoreApplication::removeTranslator(&russian);
        // What the user reads: the tool tip is rich text.
        QTextDocument shown;
        // Reading it as HTML turns entities such as &lt; back into characters and drops the tags,
        // so the text can be compared with the plain list.
        shown.setHtml(tip);
        const QString text = shown.toPlainText();
        QVERIFY2(text.contains(QString::fromUtf8("некорректное")), qPrintable(text));
        QVERIFY2(text.contains(list), qPrintable(text));
        QVERIFY2(text.startsWith(QString::fromUtf8("Имя Диска a b некорректное")), qPrintable(text));
    }
}

// The widgets, the focus and the tool tips need a running application object, which this macro
// creates before it runs the tests.
QTEST_MAIN(TestNameChecks)
#include "tst_namechecks.moc"
