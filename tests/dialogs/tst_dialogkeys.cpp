// The keyboard in every dialog: Enter presses the button a user expects (never one that opens
// another window), Tab leaves a comment field while Ctrl+Tab types a tab, every control Tab can
// reach is reached and has a name for screen readers, in English and Russian; every dialog fits a
// 1280 by 800 screen at 200 %; a focused list and a focused button show a focus frame.
#include "dialogs/CAboutDlg.h"
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CEditGroupDlg.h"
#include "dialogs/CFilePropertyDlg.h"
#include "dialogs/CFolderPropertyDlg.h"
#include "dialogs/CGroupSelectDialog.h"
#include "dialogs/CNewDiskDlg.h"
#include "dialogs/CNewDiskSetDlg.h"
#include "dialogs/CNewGroupDlg.h"
#include "dialogs/CNoteEditDlg.h"
#include "dialogs/CSavedFilesCreateDlg.h"
#include "dialogs/CUpdateDiskDlg.h"
#include "dialogs/CVerifyDiskDlg.h"
#include "dialogs/DialogLook.h"
#include "dialogs/PickFolder.h"
#include "tests/dialogs/DialogFixtures.h"
#include "uikit/InterfaceLook.h"

#include <QAccessible>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeWidget>

using namespace dialogtest;
using namespace vdEngine;

namespace {

// A catalogue with a group, a disk in it with a folder and a file, and a note on the disk.
struct Scene
{
    // Declared first because the initialisers of group and disk call it, and members are built in
    // declaration order. It is also destroyed after everything below it.
    Catalogue c;
    IGroupItem* group = c.addGroup("Фильмы и музыка");
    // The file sits inside a folder so that the folder property dialog has a parent entry to show,
    // and the note gives the note dialog a text that already exists.
    IDiskItem* disk = c.addDisk("Holiday", {fixtures::folder("Work", {fixtures::file("readme.txt", 233)})},
                                group, "a note");
    // The drive, the list and the receiver are filled or used only for the disk set dialog. That
    // dialog is handed their addresses, so a Scene has to outlive the dialog it makes; the tests
    // declare the Scene first for that reason.
    OpticalDriveState drive;
    OpticalDriveList drives;
    QObject receiver;

    // Looks the file up by name, walking the indexes from 0 until fileAt() gives null, so no test
    // depends on where the engine puts the entries of a disk. Gives -1 when the name is not there.
    int fileId() const
    {
        for (int i = 0; engine->fileAt(disk, i); ++i)
            if (engine->fileAt(disk, i)->name() == QLatin1String("readme.txt"))
                return i;
        return -1;
    }

    // Turns the name used in the data rows into a dialog built on this scene's group and disk. A
    // name without a branch gives null, and the tests call show() on the result at once, so a name
    // added to allDialogs needs a branch here as well.
    std::unique_ptr<QDialog> make(const QString& name)
    {
        if (name == "new group")
            return std::make_unique<CNewGroupDlg>(group);
        if (name == "edit group")
            return std::make_unique<CEditGroupDlg>(group);
        if (name == "edit disk")
            return std::make_unique<CEditDiskDlg>(group->name(), disk);
        if (name == "note")
            return std::make_unique<CNoteEditDlg>(disk, QIcon());
        if (name == "file property")
            return std::make_unique<CFilePropertyDlg>(disk, fileId());
        // The folder is found from its file: the parent of readme.txt is the entry for Work.
        if (name == "folder property")
            return std::make_unique<CFolderPropertyDlg>(disk, engine->fileParent(disk, fileId()));
        if (name == "group select")
            return std::make_unique<CGroupSelectDialog>("Move", group);
        if (name == "pick folder")
            return std::make_unique<PickFolder>(QList<PickFolder::TopLevel>{{c.dir.path(), QIcon()}});
        if (name == "about")
            return std::make_unique<CAboutDlg>();
        if (name == "new disk")
            return std::make_unique<CNewDiskDlg>(group->name(), engine->createDisk());
        if (name == "update disk")
            return std::make_unique<CUpdateDiskDlg>(disk, c.dir.path());
        if (name == "verify disk")
            return std::make_unique<CVerifyDiskDlg>(disk, c.dir.path());
        if (name == "saved files")
            return std::make_unique<CSavedFilesCreateDlg>(engine->comparer());
        if (name == "disk set") {
            drive.device = "sr0";
            drives = {&drive};
            return std::make_unique<CNewDiskSetDlg>(&receiver, &drives, nullptr, group);
        }
        return nullptr;
    }
};

// Each name here becomes two rows of everyControlReachedAndNamed, English and Russian, so 14 names
// give 28 rows.
const QStringList allDialogs{"new group",       "edit group",   "edit disk",   "note",       "file property",
                             "folder property", "group select", "pick folder", "about",      "new disk",
                             "saved files",     "disk set",     "update disk", "verify disk"};

// Closes whatever modal window opens over `under` and counts it: a key that should press a button
// of the dialog must open nothing.
struct ModalWatch
{
    // Counts timer ticks that found a foreign modal window, so one that refuses to close is
    // counted again on the next tick. The tests only compare it with 0.
    int opened = 0;
    QTimer timer;
    // A modal window opened with exec() keeps the key press from returning, so nothing after
    // keyClick() could close it. The timer still fires inside the nested event loop, closes the
    // window and lets the test go on to fail on the count.
    explicit ModalWatch(QWidget* under)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, under] {
            QWidget* modal = QApplication::activeModalWidget();
            // The dialog under test may itself be the active modal window, and must be neither
            // closed nor counted.
            if (modal && modal != under) {
                ++opened;
                modal->close();
            }
        });
        timer.start(10);
    }
};

// Asks the accessibility interface, as a screen reader does, instead of reading the widget's
// accessibleName property. A button's own caption therefore counts as a name too. Gives an empty
// string when the widget has no interface.
QString accessibleName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// The controls Tab should stop at: shown, enabled, taking the focus by Tab.
QList<QWidget*> tabStops(QWidget* dialog)
{
    QList<QWidget*> stops;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // A widget with a focus proxy is left out because the focus goes on to the proxy, which is
        // judged as a widget in its own right. The window() test drops children that are windows
        // of their own, such as popups, which Tab in the dialog does not enter.
        if (w->isVisibleTo(dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy() && w->window() == dialog)
            stops << w;
    }
    // The order is that of findChildren(), not the tab order, so callers may only ask whether a
    // stop is reached, not when.
    return stops;
}

// Installs the Russian texts for as long as the object lives. It has to be created before the
// dialog, since texts are translated at the moment they are looked up, and be destroyed after it.
// For English nothing is installed, and the removal in the destructor finds nothing to take out.
class Language
{
public:
    explicit Language(bool russian)
    {
        if (!russian)
            return;
        m_loaded = m_translator.load(QStringLiteral("Verdalo_ru"), QStringLiteral(VERDALO_LANG_DIR));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    // True for English, where there is nothing to load. For Russian it tells whether the
    // translation was found; without this check a missing file would let the Russian rows pass on
    // English texts.
    bool loaded(bool russian) const { return !russian || m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterPressesTheExpectedButton_data();
    void enterPressesTheExpectedButton();
    void newDiskEnterSavesAfterScan();
    void tabLeavesCommentFields_data();
    void tabLeavesCommentFields();
    void noteTabReachesSaveFirst();
    void everyControlReachedAndNamed_data();
    void everyControlReachedAndNamed();
    void fittedSize_data();
    void fittedSize();
    void focusFrames();
};

// Runs once before the tests, so the look is in place before any dialog is built, measured or
// grabbed.
void TestDialogKeys::initTestCase()
{
    installInterfaceLook(qApp);
}

void TestDialogKeys::enterPressesTheExpectedButton_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    // An empty button means that Enter must press nothing; an empty field means that the key goes
    // to the dialog itself.
    QTest::addColumn<QString>("button");
    // The field: the accessible name of the control Enter is pressed in.
    QTest::newRow("edit disk name saves") << "edit disk"
                                          << "Disk name"
                                          << "Save";
    QTest::newRow("edit group name saves") << "edit group"
                                           << "Group name"
                                           << "Save";
    QTest::newRow("new group name saves") << "new group"
                                          << "Group name"
                                          << "Save";
    QTest::newRow("file property name closes") << "file property"
                                               << "Name"
                                               << "Close";
    QTest::newRow("folder property name closes") << "folder property"
                                                 << "Name"
                                                 << "Close";
    // Enter inside the note's text belongs to the text, so this row sends the key to the dialog.
    QTest::newRow("note off the text saves") << "note"
                                             << ""
                                             << "Save";
    // The counterpart, once a scan has been made, is newDiskEnterSavesAfterScan.
    QTest::newRow("new disk before a scan: nothing") << "new disk"
                                                     << "Name"
                                                     << "";
}

void TestDialogKeys::enterPressesTheExpectedButton()
{
    // Puts a spy on every push button of the dialog, presses Enter once and compares the list of
    // buttons that were clicked. Comparing the whole list also catches a second button pressed
    // along with the expected one.
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, button);
    Scene scene;
    std::unique_ptr<QDialog> d = scene.make(dialog);
    d->show();
    QWidget* target = d.get();
    for (QWidget* w : d->findChildren<QWidget*>())
        if (!field.isEmpty() && w->accessibleName() == field)
            target = w;
    // If no control had the wanted name, target would still be the dialog and the row would
    // quietly test something else.
    QVERIFY(field.isEmpty() || target != d.get());
    target->setFocus();
    QList<QSignalSpy*> spies;
    QStringList texts;
    // Texts are noted before the key press and share their index with the spies, so a caption that
    // changes on the click cannot confuse the result.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        spies << new QSignalSpy(b, &QPushButton::clicked);
        texts << b->text();
    }
    ModalWatch watch(d.get());
    QTest::keyClick(target, Qt::Key_Return);
    // Leaves room for about three ticks of the 10 ms watch, so a window opened by a queued call is
    // noticed as well.
    QTest::qWait(30);
    QStringList pressed;
    for (int i = 0; i < spies.size(); ++i)
        if (spies.at(i)->count() > 0)
            pressed << texts.at(i);
    // Freed before the comparisons, because a failing QCOMPARE returns from the function at once.
    qDeleteAll(spies);
    QCOMPARE(watch.opened, 0);
    QCOMPARE(pressed, button.isEmpty() ? QStringList() : QStringList{button});
}

void TestDialogKeys::newDiskEnterSavesAfterScan()
{
    Catalogue c;
    QDir().mkpath(c.dir.path() + "/Source");
    QFile f(c.dir.path() + "/Source/a.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    IDiskItem* disk = engine->createDisk();
    CNewDiskDlg d("My Disks", disk);
    d.show();
    d.addScanArea(c.dir.path() + "/Source");
    d.scanButton()->click();
    // Both are needed: the scan has ended, and the button Enter is expected to press can be
    // pressed.
    QVERIFY(waitFor([&] { return !d.isScanning() && d.saveButton()->isEnabled(); }));
    d.nameField()->setFocus();
    // Set after the scan, so the name compared at the end can only have come from the field.
    d.nameField()->setText("Typed");
    ModalWatch watch(&d);
    // The result is read straight after this call with no further waiting, so the dialog must be
    // accepted by the time the key press returns.
    QTest::keyClick(d.nameField(), Qt::Key_Return);
    QCOMPARE(watch.opened, 0); // "Pick the source" never opens
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(disk->name(), QString("Typed"));
}

void TestDialogKeys::tabLeavesCommentFields_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("new disk") << "new disk";
    QTest::newRow("new group") << "new group";
    QTest::newRow("edit group") << "edit group";
    QTest::newRow("note") << "note";
}

void TestDialogKeys::tabLeavesCommentFields()
{
    QFETCH(QString, dialog);
    Scene scene;
    std::unique_ptr<QDialog> d = scene.make(dialog);
    d->show();
    d->activateWindow();
    // QApplication::focusWidget() is only meaningful while the window is active, and the checks
    // below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto* edit = d->findChild<QTextEdit*>();
    QVERIFY(edit);
    edit->setFocus();
    // With the cursor at the end, the typed characters can be checked as a plain suffix: a field
    // holding "a note" must afterwards hold "a notex" and a tab.
    edit->moveCursor(QTextCursor::End);
    const QString before = edit->toPlainText();
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), before + "x\t");
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    // Plain Tab has to move the focus, and the next check makes sure that it typed nothing on the
    // way out.
    QVERIFY(QApplication::focusWidget() != edit);
    QCOMPARE(edit->toPlainText(), before + "x\t");
    // Sent to whichever control Tab reached, so the test needs no knowledge of the layout: one
    // step back must return to the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestDialogKeys::noteTabReachesSaveFirst()
{
    Catalogue c;
    // The disk has no note yet, so the saved note must be exactly the typed word.
    IDiskItem* disk = c.addDisk("D");
    CNoteEditDlg d(disk, QIcon());
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.textEdit()->setFocus();
    QTest::keyClicks(d.textEdit(), "kept");
    QTest::keyClick(d.textEdit(), Qt::Key_Tab);
    // The cast gives null when the focus landed on anything but a push button, which the next line
    // reports before the pointer is used.
    auto* save = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY(save);
    QCOMPARE(save->text(), QString("Save"));
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(disk->note(), QString("kept"));
}

void TestDialogKeys::everyControlReachedAndNamed_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("russian");
    for (const QString& name : allDialogs) {
        QTest::addRow("%s, en", qPrintable(name)) << name << false;
        QTest::addRow("%s, ru", qPrintable(name)) << name << true;
    }
}

void TestDialogKeys::everyControlReachedAndNamed()
{
    QFETCH(QString, dialog);
    QFETCH(bool, russian);
    // Declared ahead of the scene and the dialog, so the translation is there while the dialog is
    // built and is removed only after the dialog is gone.
    Language language(russian);
    QVERIFY(language.loaded(russian));
    Scene scene;
    std::unique_ptr<QDialog> d = scene.make(dialog);
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    const QList<QWidget*> stops = tabStops(d.get());
    // With no stops at all the loops below would pass without checking anything, and stops.first()
    // would have nothing to give.
    QVERIFY(!stops.isEmpty());
    // A name made only of spaces counts as none. The failure shows the class name, since the
    // control has no name to print.
    for (QWidget* w : stops)
        QVERIFY2(!accessibleName(w).trimmed().isEmpty(), w->metaObject()->className());

    // From the first stop, Tab visits every stop before it comes back.
    stops.first()->setFocus();
    QSet<QWidget*> reached;
    // Two rounds and a little more: 5 stops give 12 presses. The spare presses allow for controls
    // that take the focus without being in the list, which use up a press each.
    for (int i = 0; i < 2 * stops.size() + 2; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // Checked on every step, as the key press below needs a widget to go to.
        QVERIFY(focus);
        reached.insert(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : stops)
        QVERIFY2(reached.contains(w), qPrintable(accessibleName(w)));

    // The dialog's layout fits 1280 by 800 at 200 %: 640 by 400 logical pixels with its title bar.
    const QSize minimum = d->minimumSizeHint();
    QVERIFY2(minimum.width() <= 640 && minimum.height() <= 400 - dialogLook::titleBarRoom,
             qPrintable(QString("%1x%2").arg(minimum.width()).arg(minimum.height())));
}

void TestDialogKeys::fittedSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("fitted");
    const QSize scaled(640, 400); // 1280 by 800 at 200 %
    // In these rows each direction is worked out by itself: the larger of wanted and minimum, then
    // no more than the room. The room is 640 wide and 368 high, as 32 of the 400 pixels are kept
    // back for the title bar.
    QTest::newRow("fits as asked") << QSize(440, 300) << QSize(200, 100) << scaled << QSize(440, 300);
    QTest::newRow("exactly the room") << QSize(640, 368) << QSize(200, 100) << scaled << QSize(640, 368);
    // The height 369 is cut to 368 while the width 600 stays, which shows that the two directions
    // do not affect each other.
    QTest::newRow("one pixel too high") << QSize(600, 369) << QSize(200, 100) << scaled << QSize(600, 368);
    QTest::newRow("too large both ways") << QSize(800, 600) << QSize(200, 100) << scaled << QSize(640, 368);
    // Here the minimum wins: 320 grows to 350 and 100 grows to 140.
    QTest::newRow("layout needs more than asked")
        << QSize(320, 100) << QSize(350, 140) << scaled << QSize(350, 140);
    // The room wins over the minimum: 700 is cut to 640 and 500 to 368, so the window stays on the
    // screen even when its layout asks for more.
    QTest::newRow("layout needs more than the room")
        << QSize(320, 100) << QSize(700, 500) << scaled << QSize(640, 368);
}

void TestDialogKeys::fittedSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QSize, available);
    QFETCH(QSize, fitted);
    QCOMPARE(dialogLook::fittedSize(wanted, minimum, available), fitted);
}

void TestDialogKeys::focusFrames()
{
    // Two lists and two buttons side by side: the focused one of each pair must look different.
    QWidget window;
    auto* listA = new QTreeWidget(&window);
    auto* listB = new QTreeWidget(&window);
    // Both buttons have the same text and, below, the same size, so a difference between their
    // images can only come from their state.
    auto* buttonA = new QPushButton("Same", &window);
    auto* buttonB = new QPushButton("Same", &window);
    for (QTreeWidget* list : {listA, listB}) {
        list->setHeaderHidden(true);
        list->resize(120, 80);
    }
    listB->move(130, 0);
    buttonA->setGeometry(0, 100, 80, 26);
    buttonB->setGeometry(130, 100, 80, 26);
    window.resize(260, 140);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    listA->setFocus();
    // Gives the focus change time to be painted before the images are taken.
    QTest::qWait(20);
    QVERIFY(listA->hasFocus());
    // A list without any row shows its focus too.
    QVERIFY(listA->grab().toImage() != listB->grab().toImage());
    // The style marks a button's focus once the keyboard moved it there, as a user's Tab does.
    listB->setFocus();
    // No tab order is set, so Qt uses the order of creation: after listB comes buttonA.
    QTest::keyClick(listB, Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(buttonA->hasFocus());
    QVERIFY(buttonA->grab().toImage() != buttonB->grab().toImage());
    // The focus has left both lists, so they must look alike again. This proves that the
    // difference found earlier came from the focus and not from the lists themselves.
    QCOMPARE(listA->grab().toImage(), listB->grab().toImage());
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
