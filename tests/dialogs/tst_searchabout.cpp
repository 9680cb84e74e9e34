// The advanced search dialog and the about box.
#include "dialogs/CAboutDlg.h"
#include "dialogs/CSearchAdvancedDlg.h"
#include "engine/SearchOptions.h"
#include "tests/dialogs/DialogFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

using namespace dialogtest;

// Works the controls of both dialogs through their accessors and checks what reaches
// SearchOptions. The search dialog fills its controls from the options when it is built and writes
// them back when Search is accepted, so a test often changes one dialog and then builds a second
// over the same options to see the choice shown again. exec() blocks until the dialog closes, so
// the clicks are handed to onNextModal beforehand. The tests of refused input use show() instead,
// because the dialog must stay open there. Each slot starts from its own options object, so the
// slots can run in any order.
class TestSearchAbout : public QObject
{
    Q_OBJECT

private slots:
    void firstUse();
    // QtTest finds the rows of a test by its name with _data added, so the two slots must be
    // renamed together.
    void keepsLastChoice_data();
    void keepsLastChoice();
    void cancelLeavesOptions();
    void filtersRoundTrip();
    void mediaFiltersRoundTrip();
    void refusedChoice_data();
    void refusedChoice();
    void placesOfTheCatalogue();
    void keyboardAndNames();
    void aboutBox();
};

// The options hold exclusions such as noDisks, so a default object has to show up as ticked boxes
// for disks, folders and files.
void TestSearchAbout::firstUse()
{
    vdEngine::SearchOptions options;
    CSearchAdvancedDlg dlg(&options);
    QCOMPARE(dlg.windowTitle(), QString("Advanced search"));
    QVERIFY(dlg.disksBox()->isChecked());
    QVERIFY(dlg.foldersBox()->isChecked());
    QVERIFY(dlg.filesBox()->isChecked());
    QVERIFY(!dlg.caseBox()->isChecked());
    QVERIFY(dlg.windowFlags() & Qt::Tool);
}

// The last row ticks no box at all: the dialog accepts that choice too and has to show it again
// unchanged.
void TestSearchAbout::keepsLastChoice_data()
{
    QTest::addColumn<bool>("disks");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("files only, case") << false << false << true << true;
    QTest::newRow("disks only") << true << false << false << false;
    QTest::newRow("nothing") << false << false << false << false;
}

void TestSearchAbout::keepsLastChoice()
{
    QFETCH(bool, disks);
    QFETCH(bool, folders);
    QFETCH(bool, files);
    QFETCH(bool, caseSensitive);
    vdEngine::SearchOptions options;
    // The test sets no control to this text, so it shows that accepting leaves the search text
    // alone.
    options.text = "kept";
    {
        // The dialog is gone at the end of this block, so the later checks can rest only on what
        // it wrote to the options.
        CSearchAdvancedDlg dlg(&options);
        // Must be set before exec(), which does not return until this handler has clicked a
        // button.
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<CSearchAdvancedDlg*>(w);
            // A failure here returns from the lambda alone, not from the test.
            QVERIFY(d);
            d->disksBox()->setChecked(disks);
            d->foldersBox()->setChecked(folders);
            d->filesBox()->setChecked(files);
            d->caseBox()->setChecked(caseSensitive);
            button(w, "Search")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    }
    // The boxes say what to include and the options what to leave out, so the values are inverted:
    // "disks only" gives noDisks false, noFolders true and noFiles true.
    QCOMPARE(options.noDisks, !disks);
    QCOMPARE(options.noFolders, !folders);
    QCOMPARE(options.noFiles, !files);
    QCOMPARE(options.caseSensitive, caseSensitive);
    QCOMPARE(options.text, QString("kept"));
    CSearchAdvancedDlg again(&options);
    QCOMPARE(again.disksBox()->isChecked(), disks);
    QCOMPARE(again.foldersBox()->isChecked(), folders);
    QCOMPARE(again.filesBox()->isChecked(), files);
    QCOMPARE(again.caseBox()->isChecked(), caseSensitive);
}

// One option starts away from its default and the others on it, so both a reset and a stray write
// after Cancel would be noticed.
void TestSearchAbout::cancelLeavesOptions()
{
    vdEngine::SearchOptions options;
    options.noFolders = true;
    CSearchAdvancedDlg dlg(&options);
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<CSearchAdvancedDlg*>(w);
        d->disksBox()->setChecked(false);
        d->caseBox()->setChecked(true);
        button(w, "Cancel")->click();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(!options.noDisks);
    QVERIFY(options.noFolders);
    QVERIFY(!options.caseSensitive);
}

// Three steps share one options object: the first dialog shows the defaults, the second sets every
// filter listed here, and the third shows them again and unsets two.
void TestSearchAbout::filtersRoundTrip()
{
    vdEngine::SearchOptions options;
    options.text = "img_*";
    {
        CSearchAdvancedDlg first(&options);
        // First use: text in names, notes and details, nothing narrowed, search as you type.
        QCOMPARE(first.patternBox()->currentIndex(), 0);
        QCOMPARE(first.placeBox()->currentText(), QString("My Disks"));
        QVERIFY(first.minSizeEdit()->text().isEmpty());
        QVERIFY(first.maxSizeEdit()->text().isEmpty());
        QVERIFY(!first.fromBox()->isChecked() && !first.fromEdit()->isEnabled());
        QVERIFY(!first.toBox()->isChecked() && !first.toEdit()->isEnabled());
        QVERIFY(!first.noteBox()->isChecked());
        QVERIFY(first.asYouTypeBox()->isChecked());
    }
    // The two ends are the first and last second of March 2024, so a lost time of day would show
    // in the comparison.
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0, 0));
    const QDateTime to(QDate(2024, 3, 31), QTime(23, 59, 59));
    {
        CSearchAdvancedDlg dlg(&options);
        // The handler uses dlg directly instead of the widget it is given; dlg outlives exec(), so
        // the reference holds.
        onNextModal([&](QWidget*) {
            dlg.patternBox()->setCurrentIndex(1);
            dlg.minSizeEdit()->setText("100");
            dlg.maxSizeEdit()->setText("2k");
            dlg.fromBox()->setChecked(true);
            dlg.fromEdit()->setDateTime(from);
            dlg.toBox()->setChecked(true);
            dlg.toEdit()->setDateTime(to);
            // Mixes the accepted spellings: with "*.", with a dot, bare, and parted by a comma or
            // a space. The prefixes go and the case stays, which gives jpg, PNG and raw.
            dlg.extensionsEdit()->setText("*.jpg, .PNG raw");
            dlg.noteBox()->setChecked(true);
            dlg.asYouTypeBox()->setChecked(false);
            button(&dlg, "Search")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    }
    QCOMPARE(options.pattern, vdEngine::SearchOptions::Pattern::Wildcards);
    QCOMPARE(options.minSize, 100);
    // The suffix k counts 1024 bytes, so "2k" is 2 * 1024 = 2048.
    QCOMPARE(options.maxSize, 2048);
    QCOMPARE(options.modifiedFrom, from);
    QCOMPARE(options.modifiedTo, to);
    QCOMPARE(options.extensions, (QStringList{"jpg", "PNG", "raw"}));
    QVERIFY(options.hasNote);
    QVERIFY(!options.searchAsYouType);
    QCOMPARE(options.text, QString("img_*"));

    // Shown again as chosen; dates switched off again are unset.
    CSearchAdvancedDlg again(&options);
    QCOMPARE(again.patternBox()->currentIndex(), 1);
    QCOMPARE(again.minSizeEdit()->text(), QString("100"));
    // The option keeps bytes and not the typed text, so "2k" comes back as 2048.
    QCOMPARE(again.maxSizeEdit()->text(), QString("2048"));
    QVERIFY(again.fromBox()->isChecked() && again.fromEdit()->isEnabled());
    QCOMPARE(again.toEdit()->dateTime(), to);
    QCOMPARE(again.extensionsEdit()->text(), QString("jpg, PNG, raw"));
    QVERIFY(again.noteBox()->isChecked());
    QVERIFY(!again.asYouTypeBox()->isChecked());
    onNextModal([&](QWidget*) {
        // Unticking the box is enough to drop the date; the other end of the range stays ticked
        // and must survive.
        again.fromBox()->setChecked(false);
        again.minSizeEdit()->clear();
        button(&again, "Search")->click();
    });
    QCOMPARE(again.exec(), int(QDialog::Accepted));
    QVERIFY(!options.modifiedFrom.isValid());
    QCOMPARE(options.modifiedTo, to);
    // An empty size field is stored as -1, which leaves 0 free as a real size.
    QCOMPARE(options.minSize, -1);
}

// The media filters are chosen, shown again as chosen, and unset again.
void TestSearchAbout::mediaFiltersRoundTrip()
{
    vdEngine::SearchOptions options;
    options.text = "a";
    {
        CSearchAdvancedDlg first(&options);
        QCOMPARE(first.mediaKindBox()->currentIndex(), 0);
        QVERIFY(!first.takenFromBox()->isChecked() && !first.takenFromEdit()->isEnabled());
        // The box shows a word in place of a number while no width is asked for; setting it to 0
        // further down stores -1 again.
        QCOMPARE(first.minWidthBox()->text(), QString("any"));
        onNextModal([&](QWidget*) { button(&first, "Search")->click(); });
        QCOMPARE(first.exec(), int(QDialog::Accepted));
        // Accepting the untouched dialog must not count as a media filter.
        QVERIFY(!options.mediaFiltered());
    }
    {
        CSearchAdvancedDlg dlg(&options);
        onNextModal([&](QWidget*) {
            dlg.mediaKindBox()->setCurrentIndex(2);
            dlg.takenFromBox()->setChecked(true);
            dlg.takenFromEdit()->setDate(QDate(2019, 1, 1));
            dlg.takenToBox()->setChecked(true);
            dlg.takenToEdit()->setDate(QDate(2019, 12, 31));
            // The spaces around the text are trimmed before it is stored.
            dlg.cameraEdit()->setText(" x100 ");
            dlg.artistEdit()->setText(QString::fromUtf8("Кино"));
            dlg.albumEdit()->setText("Blood");
            // One hour, two minutes and 3.5 seconds: 3600 + 120 + 3.5 = 3723.5 s, stored as
            // 3723500 ms.
            dlg.minDurationEdit()->setText("1:02:03.5");
            dlg.minWidthBox()->setValue(4000);
            button(&dlg, "Search")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    }
    QCOMPARE(options.mediaKinds, int(vdEngine::SearchOptions::Photo));
    QCOMPARE(options.takenFrom, QDate(2019, 1, 1));
    QCOMPARE(options.takenTo, QDate(2019, 12, 31));
    QCOMPARE(options.camera, QString("x100"));
    QCOMPARE(options.artist, QString::fromUtf8("Кино"));
    QCOMPARE(options.album, QString("Blood"));
    QCOMPARE(options.minDurationMs, qint64(3723500));
    QCOMPARE(options.minWidth, 4000);
    CSearchAdvancedDlg again(&options);
    QCOMPARE(again.mediaKindBox()->currentIndex(), 2);
    QCOMPARE(again.takenToEdit()->date(), QDate(2019, 12, 31));
    // Milliseconds are written out in full, so ".5" returns as ".500".
    QCOMPARE(again.minDurationEdit()->text(), QString("1:02:03.500"));
    QCOMPARE(again.minWidthBox()->value(), 4000);
    onNextModal([&](QWidget*) {
        // Row 1 stands for all four media kinds together and is stored as their flags combined,
        // unlike row 0, which sets no filter.
        again.mediaKindBox()->setCurrentIndex(1);
        again.takenFromBox()->setChecked(false);
        again.minDurationEdit()->clear();
        again.minWidthBox()->setValue(0);
        button(&again, "Search")->click();
    });
    QCOMPARE(again.exec(), int(QDialog::Accepted));
    QCOMPARE(options.mediaKinds, int(vdEngine::SearchOptions::Photo | vdEngine::SearchOptions::Audio |
                                     vdEngine::SearchOptions::Video | vdEngine::SearchOptions::Pdf));
    QVERIFY(!options.takenFrom.isValid());
    QCOMPARE(options.minDurationMs, qint64(-1));
    QCOMPARE(options.minWidth, -1);

    // A duration that is none, and days taken upside down, are refused with the reason.
    for (const auto& [duration, from, reason] :
         {std::tuple{QString("90s"), QDate(), QString("The duration \"90s\"")},
          std::tuple{QString(), QDate(2020, 1, 1), QString("The first date taken is after the last")}}) {
        // Each row breaks one rule only. The first has an invalid date, so both date boxes stay
        // off and the duration alone is at fault; the second leaves the duration empty.
        CSearchAdvancedDlg refused(&options);
        refused.minDurationEdit()->setText(duration);
        refused.takenFromBox()->setChecked(from.isValid());
        refused.takenFromEdit()->setDate(from);
        refused.takenToBox()->setChecked(from.isValid());
        // One day before the first date: 2020-01-01 is paired with 2019-12-31.
        refused.takenToEdit()->setDate(from.addDays(-1));
        // Shown without exec(), which would not return while the dialog refuses to close.
        refused.show();
        QVERIFY(QTest::qWaitForWindowExposed(&refused));
        button(&refused, "Search")->click();
        QVERIFY(refused.isVisible());
        QVERIFY2(refused.problemLabel()->text().contains(reason), qPrintable(refused.problemLabel()->text()));
        QCOMPARE(options.minDurationMs, qint64(-1));
    }
}

// The pattern column is the row of the pattern box: 0 is plain text and 2 a regular expression.
void TestSearchAbout::refusedChoice_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minSize");
    QTest::addColumn<QString>("maxSize");
    QTest::addColumn<QString>("reason"); // part of the text shown in the dialog
    // "img(" has four characters, so character 5 is the place just past its end, where the
    // parenthesis is missing.
    QTest::newRow("invalid regular expression")
        << 2 << "img("
        << ""
        << ""
        << "The regular expression is invalid at character 5: missing closing parenthesis";
    QTest::newRow("size that is no number") << 0 << "a"
                                            << "ten"
                                            << ""
                                            << "The size \"ten\"";
    // 2K is 2048, one byte above 2047. Comparing the bare numbers, 2 and 2047, would let this pair
    // through.
    QTest::newRow("sizes upside down") << 0 << "a"
                                       << "2K"
                                       << "2047"
                                       << "The smallest size is above the largest";
}

void TestSearchAbout::refusedChoice()
{
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(QString, minSize);
    QFETCH(QString, maxSize);
    QFETCH(QString, reason);
    vdEngine::SearchOptions options;
    options.text = text;
    CSearchAdvancedDlg dlg(&options);
    dlg.patternBox()->setCurrentIndex(pattern);
    dlg.minSizeEdit()->setText(minSize);
    dlg.maxSizeEdit()->setText(maxSize);
    // A valid change next to the faulty one: noFiles still being false afterwards shows that
    // nothing is written when one field is refused.
    dlg.filesBox()->setChecked(false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.problemLabel()->isHidden());
    button(&dlg, "Search")->click();
    // The dialog stays open with the reason and leaves the options as they were.
    QVERIFY(dlg.isVisible());
    // 0 is also the value of Rejected, so the check that the dialog is still visible is needed
    // beside this one.
    QCOMPARE(dlg.result(), 0);
    QVERIFY(dlg.problemLabel()->isVisible());
    QVERIFY2(dlg.problemLabel()->text().contains(reason), qPrintable(dlg.problemLabel()->text()));
    QCOMPARE(options.pattern, vdEngine::SearchOptions::Pattern::Plain);
    QVERIFY(!options.noFiles);
    QCOMPARE(options.minSize, -1);
}

// The catalogue nests a group and a disk in "Media", so both the order of the places and the way
// each is stored can be checked.
void TestSearchAbout::placesOfTheCatalogue()
{
    Catalogue cat;
    vdEngine::IGroupItem* media = cat.addGroup("Media");
    cat.addGroup("Films", media);
    cat.addDisk("Alpha");
    cat.addDisk("Beta", {fixtures::file("a")}, media);
    vdEngine::SearchOptions options;
    options.text = "a";
    CSearchAdvancedDlg dlg(&options, nullptr, engine);
    QStringList places;
    for (int i = 0; i < dlg.placeBox()->count(); ++i)
        places << dlg.placeBox()->itemText(i);
    // On each level the disks come before the groups: Alpha precedes Media although it was added
    // later. Groups show their full path, disks just their name.
    QCOMPARE(places, (QStringList{"My Disks", "Disk Alpha", "Media", "Disk Beta", "Media/Films"}));
    // A group is stored as the list of names leading to it, a disk by name with an empty group
    // path. All rows share one options object, so each choice must also clear the one before: row
    // 3 drops the group path of row 4, and row 0 the disk name of row 3.
    for (const auto& [index, group, disk] :
         {std::tuple{4, QStringList{"Media", "Films"}, QString()},
          std::tuple{3, QStringList{}, QString("Beta")}, std::tuple{0, QStringList{}, QString()}}) {
        CSearchAdvancedDlg choose(&options, nullptr, engine);
        onNextModal([&](QWidget*) {
            choose.placeBox()->setCurrentIndex(index);
            button(&choose, "Search")->click();
        });
        QCOMPARE(choose.exec(), int(QDialog::Accepted));
        QCOMPARE(options.groupPath, group);
        QCOMPARE(options.diskName, disk);
        // The first row names the place; the dialog opens on it again.
        CSearchAdvancedDlg again(&options, nullptr, engine);
        QCOMPARE(again.placeBox()->currentIndex(), index);
    }
    // A place the catalogue no longer has is kept, not silently widened to everything.
    options.diskName = "Gone";
    // The loop ended on row 0, so the group path is empty and the disk name alone decides what is
    // shown.
    CSearchAdvancedDlg gone(&options, nullptr, engine);
    QCOMPARE(gone.placeBox()->currentText(), QString("Disk Gone"));
}

void TestSearchAbout::keyboardAndNames()
{
    vdEngine::SearchOptions options;
    CSearchAdvancedDlg dlg(&options);
    const QList<QWidget*> added = {dlg.patternBox(),   dlg.placeBox(),        dlg.minSizeEdit(),
                                   dlg.maxSizeEdit(),  dlg.fromBox(),         dlg.fromEdit(),
                                   dlg.toBox(),        dlg.toEdit(),          dlg.extensionsEdit(),
                                   dlg.noteBox(),      dlg.asYouTypeBox(),    dlg.mediaKindBox(),
                                   dlg.takenFromBox(), dlg.takenFromEdit(),   dlg.takenToBox(),
                                   dlg.takenToEdit(),  dlg.cameraEdit(),      dlg.artistEdit(),
                                   dlg.albumEdit(),    dlg.minDurationEdit(), dlg.minWidthBox()};
    for (QWidget* w : added) {
        QVERIFY2(w->focusPolicy() & Qt::TabFocus, w->metaObject()->className());
        const auto* box = qobject_cast<QCheckBox*>(w);
        // A tick box is named by its own text; the other controls need an accessible name of their
        // own.
        QVERIFY2(box || !w->accessibleName().isEmpty(), w->metaObject()->className());
    }
    // Every mnemonic of the dialog is its own, so Alt and a letter reaches one control.
    QStringList keys;
    // Mnemonics are gathered from labels and buttons; other widgets leave the text empty and add
    // no key.
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        // Group 1 is the character behind the ampersand. It is lowered because Alt does not tell S
        // from s.
        const QRegularExpressionMatch m = QRegularExpression("&([^&])").match(text);
        if (m.hasMatch())
            keys << m.captured(1).toLower();
    }
    // Counted before and after the duplicates are dropped. A new control with a mnemonic has to
    // raise both numbers.
    QCOMPARE(keys.size(), 17);
    keys.removeDuplicates();
    QCOMPARE(keys.size(), 17);
}

void TestSearchAbout::aboutBox()
{
    CAboutDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("About"));
    QStringList texts;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        texts << l->text();
    // contains() on a string list compares whole entries, so a label must hold exactly this text;
    // a new version number has to be entered here too.
    QVERIFY(texts.contains("Verdalo"));
    QVERIFY(texts.contains("1.0.2.0"));
    QVERIFY(texts.contains(CAboutDlg::makerName()));
    // With an empty name the check above could be met by any empty label.
    QVERIFY(!CAboutDlg::makerName().isEmpty());
    bool contactShown = false;
    // One read-only field with the address is enough; the result stays true once it is found.
    for (QLineEdit* e : dlg.findChildren<QLineEdit*>())
        contactShown = contactShown || (e->text() == CAboutDlg::contactAddress() && e->isReadOnly());
    QVERIFY(contactShown);
    // Checks the form of the address alone; nothing is fetched.
    QVERIFY(QUrl(CAboutDlg::webAddress()).isValid());
    onNextModal([](QWidget* w) { button(w, "Close")->click(); });
    // Close ends the dialog as Rejected, since there is nothing to accept.
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
}

// Supplies main() with a QApplication. The class is declared in this source file, so its moc
// output has to be included below.
QTEST_MAIN(TestSearchAbout)
#include "tst_searchabout.moc"
