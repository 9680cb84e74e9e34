// The group and disk editing dialogs: their Save checks in order, the positions they report, the
// notes they keep, and refused catalogue writes.
#include "dialogs/CEditDiskDlg.h"
#include "dialogs/CEditGroupDlg.h"
#include "dialogs/CNewGroupDlg.h"
#include "dialogs/CNoteEditDlg.h"
#include "tests/dialogs/DialogFixtures.h"

#include <QLabel>
#include <QTextEdit>

using namespace dialogtest;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

// Drives the three editing dialogs against a catalogue that each test builds for itself, clicking
// their buttons and comparing the result, the position, the tool tip and the engine's items. The
// tests build the Catalogue first, then the items, then the dialog, and reach the items through
// the shared engine pointer. A position of 0 or more is an index among the siblings, -1 means the
// name was not changed or nothing was created, and -2 means a rename that left the item in its
// place. Tests that call reopen() fetch the items again through new iterators, to show that a
// value was stored and not only held in memory.
class TestEditDialogs : public QObject
{
    Q_OBJECT

private slots:
    void newGroupChecks();
    void newGroupPosition_data();
    void newGroupPosition();
    void newGroupRefusedWrite();
    void editGroup_data();
    void editGroup();
    void editGroupKeepsUnchangedNote();
    void editGroupRefusedWrite();
    void editDiskChecks_data();
    void editDiskChecks();
    void editDiskPosition_data();
    void editDiskPosition();
    void editDiskNote();
    void editDiskRefusedRename();
    void editDiskShowsChecksums_data();
    void editDiskShowsChecksums();
    void editDiskShowsMedia_data();
    void editDiskShowsMedia();
};

namespace {

// A null parent stands for the top level, as it does for the parent given to CNewGroupDlg. The
// names come in the engine's own order, so an index in this list can be compared with a dialog's
// position().
QStringList groupNames(IGroupItem* parent)
{
    return fixtures::namesOf(parent ? engine->groupIterator(parent) : engine->rootGroupIterator());
}

} // namespace

// One dialog takes three Save clicks in turn: an empty name, a taken name, then a good one. Each
// refusal must leave the dialog open and usable, or the next step has nothing to work on.
void TestEditDialogs::newGroupChecks()
{
    Catalogue c;
    IGroupItem* parent = c.addGroup("Parent");
    c.addGroup("Taken", parent);
    c.addGroup("Elsewhere");
    CNewGroupDlg dlg(parent);
    dlg.show();
    QPushButton* save = button(&dlg, "Save");
    QVERIFY(save);

    save->click();
    QVERIFY(dlg.isVisible());
    // A refusal speaks in two places: the message line has one general text for all name errors,
    // while the tool tip gives the particular reason.
    QCOMPARE(dlg.messageLine()->text(), QString("Enter the valid Group name"));
    QCOMPARE(QToolTip::text(), QString("This field must be filled "));

    dlg.nameField()->setText("Taken");
    save->click();
    QVERIFY(dlg.isVisible());
    // The position stays -1 until a group has been created.
    QCOMPARE(dlg.position(), -1);
    QCOMPARE(QToolTip::text(),
             QString("A Group with the name <b> Taken </b> already exists for current path"));
    // Parent still has its one child, so the refused click created nothing.
    QCOMPARE(parent->groupsCount(), 1);

    // A name used elsewhere in the tree is fine; group names have no character rule.
    dlg.nameField()->setText("Elsewhere<*>");
    // The line break has to survive storage; the last comparison reads the note back after the
    // reopen.
    dlg.commentField()->setPlainText("first\nsecond");
    save->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.newGroup()->name(), QString("Elsewhere<*>"));
    // The new group comes before "Taken" although it was added later: the order goes by name, not
    // by time of creation.
    QCOMPARE(groupNames(parent), QStringList({"Elsewhere<*>", "Taken"}));
    c.reopen();
    // Parent is looked up by name again instead of going on with the pointer taken before the
    // reopen.
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> top(engine->rootGroupIterator());
    IGroupItem* reread = nullptr;
    for (top->first(); top->isValid(); top->next())
        if (top->current()->name() == "Parent")
            reread = top->current();
    // Stops the test here when Parent is not found, since a null pointer must not reach
    // groupIterator().
    QVERIFY(reread);
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> children(engine->groupIterator(reread));
    // current() is read without first(), so this relies on a new iterator already standing on the
    // first child.
    QCOMPARE(children->current()->name(), QString("Elsewhere<*>"));
    QCOMPARE(children->current()->note(), QString("first\nsecond"));
}

// Each name is added beside B and D. "A" goes before both (0), "C" between them (1) and "E" after
// both (2).
void TestEditDialogs::newGroupPosition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::newRow("first") << "A" << 0;
    QTest::newRow("between") << "C" << 1;
    QTest::newRow("last") << "E" << 2;
}

void TestEditDialogs::newGroupPosition()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    Catalogue c;
    c.addGroup("B");
    c.addGroup("D");
    CNewGroupDlg dlg(nullptr);
    dlg.show();
    dlg.nameField()->setText(name);
    button(&dlg, "Save")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.position(), position);
    // Checks the reported index against the engine's order, so a dialog that counts differently
    // from the engine fails.
    QCOMPARE(groupNames(nullptr).at(position), name);
    QCOMPARE(dlg.newGroup()->note(), QString());
}

// A write that fails must leave the dialog as it was before the click, so that the same input can
// be saved once writing works again.
void TestEditDialogs::newGroupRefusedWrite()
{
    Catalogue c;
    CNewGroupDlg dlg(nullptr);
    dlg.show();
    dlg.nameField()->setText("G");
    c.refuseWrites();
    QString boxText;
    // Has to be set up before the click, because boxText is compared as soon as click() returns.
    acceptNextMessageBox(&boxText, &dlg);
    button(&dlg, "Save")->click();
    QCOMPARE(boxText, QString("The group could not be written to the catalogue."));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.position(), -1);
    QCOMPARE(dlg.nameField()->text(), QString("G"));
    c.allowWrites();
    button(&dlg, "Save")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The second click needs no new input. Had the failed attempt left a "G" behind, this one
    // would be refused as a taken name instead of landing at 0.
    QCOMPARE(dlg.position(), 0);
}

// The edited group M starts at index 1 of B, M, Y. "N" still lies between B and Y, hence -2; "Z"
// gives B, Y, Z and so 2; "A" gives A, B, Y and so 0. The warning column is empty for names that
// must be accepted.
void TestEditDialogs::editGroup_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("warning");
    QTest::newRow("unchanged") << "M" << -1 << "";
    QTest::newRow("same place") << "N" << -2 << "";
    QTest::newRow("new place") << "Z" << 2 << "";
    QTest::newRow("first place") << "A" << 0 << "";
    // For the rows with a warning the position is not compared, since editGroup() returns before
    // it gets there.
    QTest::newRow("empty") << "" << -2 << "This field must be filled ";
    QTest::newRow("sibling") << "B" << -2
                             << "A Group with the name <b> B </b> already exists for current path";
    // Names must differ only among siblings, so M may take the name of its own child. "Deep" sorts
    // between B and Y, which keeps index 1 and gives -2.
    QTest::newRow("name used below, not beside") << "Deep" << -2 << "";
}

// The warning column picks the branch: with a warning the dialog must stay open and the group
// untouched, without one the name and the note must both be stored.
void TestEditDialogs::editGroup()
{
    QFETCH(QString, newName);
    QFETCH(int, position);
    QFETCH(QString, warning);
    Catalogue c;
    c.addGroup("B");
    IGroupItem* group = c.addGroup("M");
    c.addGroup("Y");
    c.addGroup("Deep", group);
    CEditGroupDlg dlg(group);
    dlg.show();
    dlg.nameField()->setText(newName);
    QTest::keyClicks(dlg.commentField(), "new note");
    button(&dlg, "Save")->click();
    if (!warning.isEmpty()) {
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.messageLine()->text(), QString("Enter the valid Group name"));
        QCOMPARE(QToolTip::text(), warning);
        QCOMPARE(group->name(), QString("M"));
        // The note was typed as well, yet it must not be stored ahead of a name that is refused.
        QCOMPARE(group->note(), QString());
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.position(), position);
    QCOMPARE(group->name(), newName);
    // Only values from 0 up are indexes; -1 and -2 say that the group did not move and cannot be
    // looked up.
    if (position >= 0)
        QCOMPARE(groupNames(nullptr).indexOf(newName), position);
    // The note is written also when the name stays.
    c.reopen();
    // Needed before the loop below, which compares nothing, and so would pass, if no group had the
    // new name.
    QVERIFY(groupNames(nullptr).contains(newName));
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> top(engine->rootGroupIterator());
    for (top->first(); top->isValid(); top->next())
        if (top->current()->name() == newName)
            QCOMPARE(top->current()->note(), QString("new note"));
}

// A text edit does not give back exactly what was put in, so a Save that always wrote the field's
// text would alter notes nobody touched. An unedited note must come through byte for byte.
void TestEditDialogs::editGroupKeepsUnchangedNote()
{
    Catalogue c;
    IGroupItem* group = c.addGroup("G");
    // toPlainText() would return "\r\n" as "\n" and the non-breaking space as a plain blank, so
    // either one reveals a note that was written back from the field. The tags show whether the
    // note is taken as HTML.
    const QString note = QString::fromUtf8("<b>bold</b>\r\nline two\u00a0end\r\n");
    group->setNote(note);
    QVERIFY(engine->saveGroup(group));
    CEditGroupDlg dlg(group);
    dlg.show();
    // Shown as the characters it holds, not formatted.
    QVERIFY(dlg.commentField()->toPlainText().startsWith("<b>bold</b>"));
    button(&dlg, "Save")->click();
    QCOMPARE(dlg.position(), -1);
    QCOMPARE(group->note(), note);
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IGroupItem>> top(engine->rootGroupIterator());
    QCOMPARE(top->current()->note(), note);
}

// The name and the note are changed together and the write fails: neither may stay changed in
// memory, and both must still be in the fields for the second click.
void TestEditDialogs::editGroupRefusedWrite()
{
    Catalogue c;
    c.addGroup("A");
    IGroupItem* group = c.addGroup("M");
    CEditGroupDlg dlg(group);
    dlg.show();
    dlg.nameField()->setText("Z");
    QTest::keyClicks(dlg.commentField(), "note");
    c.refuseWrites();
    QString boxText;
    acceptNextMessageBox(&boxText, &dlg);
    button(&dlg, "Save")->click();
    QCOMPARE(boxText, QString("The group could not be written to the catalogue."));
    QVERIFY(dlg.isVisible());
    // Memory holds what the catalogue holds; the input stays for another try.
    QCOMPARE(group->name(), QString("M"));
    QCOMPARE(group->note(), QString());
    // The order is checked too, as a half-undone rename could leave the group sorted under "Z".
    QCOMPARE(groupNames(nullptr), QStringList({"A", "M"}));
    QCOMPARE(dlg.nameField()->text(), QString("Z"));
    c.allowWrites();
    button(&dlg, "Save")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The list goes from A, M to A, Z, so the group keeps index 1 and the position is -2.
    QCOMPARE(dlg.position(), -2);
    QCOMPARE(group->note(), QString("note"));
}

// The rows cover the refusals first and then the names that look close to a refusal but must pass.
// Disk names are held to more than group names, because each disk also has a content file named
// after it.
void TestEditDialogs::editDiskChecks_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("toolTip");
    // The characters are written as entities where HTML needs it, since the tool tip is compared
    // as its raw rich text.
    const QString invalidTail = "</b> is incorrent. Symbols <pre> &lt;, &gt;, :, \", /, \\, |, ?, * </pre> "
                                "and special device name are dinied";
    QTest::newRow("empty") << "" << false << "This field must be filled ";
    QTest::newRow("CON, though no disk has it") << "CON" << false << "The Disk name <b> CON" + invalidTail;
    // The character rule comes before the unchanged-name test.
    QTest::newRow("colon") << "a:b" << false << "The Disk name <b> a:b" + invalidTail;
    QTest::newRow("other disk") << "Other" << false << "Disk with the name <b> Other</b> already exists";
    // Disk names are unique across the whole catalogue, whereas group names need to differ only
    // from their siblings.
    QTest::newRow("other disk in another group")
        << "Far" << false << "Disk with the name <b> Far</b> already exists";
    QTest::newRow("stray file in Base")
        << "Stray" << false << "The file <b>%1</b> is in the way of this disk's content file";
    // Names compare with case, so "other" and "Other" are two disks with two content files. This
    // row needs a volume that tells case apart.
    QTest::newRow("case variant of another disk") << "other" << true << "";
    QTest::newRow("case change of its own name") << "mine" << true << "";
    // The disk's own content file already has this name and must not count as being in the way.
    QTest::newRow("unchanged") << "Mine" << true << "";
}

void TestEditDialogs::editDiskChecks()
{
    QFETCH(QString, newName);
    QFETCH(bool, accepted);
    QFETCH(QString, toolTip);
    Catalogue c;
    IDiskItem* disk = c.addDisk("Mine");
    c.addDisk("Other");
    c.addDisk("Far", {fixtures::file("f")}, c.addGroup("G"));
    // The stray file is made for every row, but only the "Stray" row runs into it.
    QFile stray(c.contentPath("Stray"));
    // The path is not known when the rows are made, so that row carries a %1 to be filled in here.
    // The other texts have no place marker for arg() to replace.
    if (toolTip.contains("%1"))
        toolTip = toolTip.arg(stray.fileName());
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    CEditDiskDlg dlg("My Disks", disk);
    dlg.show();
    dlg.nameField()->setText(newName);
    button(&dlg, "Save")->click();
    if (!accepted) {
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.messageLine()->text(), QString("Enter the valid Disk name"));
        QCOMPARE(QToolTip::text(), toolTip);
        QCOMPARE(disk->name(), QString("Mine"));
        // After a refusal the content file must still be under the old name, matching the name the
        // disk keeps.
        QVERIFY(QFileInfo::exists(c.contentPath("Mine")));
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(disk->name(), newName);
    // A rename has to carry the content file along, or the disk's contents could not be found
    // under its new name.
    QVERIFY(QFileInfo::exists(c.contentPath(newName)));
}

// Same meaning of the numbers as for groups: M starts between B and Y at index 1, "N" stays there,
// and "Z" moves to 2.
void TestEditDialogs::editDiskPosition_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("position");
    QTest::newRow("unchanged") << "M" << -1;
    QTest::newRow("same place") << "N" << -2;
    QTest::newRow("new place") << "Z" << 2;
}

void TestEditDialogs::editDiskPosition()
{
    QFETCH(QString, newName);
    QFETCH(int, position);
    Catalogue c;
    IGroupItem* group = c.addGroup("G");
    c.addDisk("B", {fixtures::file("b")}, group);
    IDiskItem* disk = c.addDisk("M", {fixtures::file("m")}, group);
    c.addDisk("Y", {fixtures::file("y")}, group);
    CEditDiskDlg dlg("G", disk);
    dlg.show();
    dlg.nameField()->setText(newName);
    button(&dlg, "Save")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.position(), position);
    const QStringList names = fixtures::namesOf(engine->diskIterator(group));
    // For -1 and -2 the disk must still be at index 1, the place M had between B and Y.
    QCOMPARE(names.indexOf(newName), position >= 0 ? position : 1);
}

// The note follows another rule than the name: it is stored when the note editor saves it, not
// when the disk dialog does.
void TestEditDialogs::editDiskNote()
{
    Catalogue c;
    IDiskItem* disk = c.addDisk("D");
    CEditDiskDlg dlg("My Disks", disk);
    dlg.show();
    // Without a note the picture is disabled and the preview empty; both must change once a note
    // is saved.
    QVERIFY(!dlg.notePicture()->isEnabled());
    QCOMPARE(dlg.notePreviewField()->text(), QString());

    // Cancel in the editor changes nothing.
    onNextModal([](QWidget* w) { button(w, "Cancel")->click(); }, &dlg);
    button(&dlg, "open Note")->click();
    QVERIFY(!dlg.noteChanged());

    // The handler is registered before the click that opens the editor, and the checks below count
    // on the editor being finished when click() returns.
    onNextModal(
        [](QWidget* w) {
            auto* editor = qobject_cast<CNoteEditDlg*>(w);
            // A failing QVERIFY returns from the lambda only, so the test function itself goes on
            // to the checks after the click.
            QVERIFY(editor);
            QTest::keyClicks(editor->textEdit(), "A note that is rather longer than forty characters in all");
            button(w, "Save")->click();
        },
        &dlg);
    button(&dlg, "open Note")->click();
    QVERIFY(dlg.noteChanged());
    QVERIFY(dlg.notePicture()->isEnabled());
    QCOMPARE(dlg.notePreviewField()->text(), notePreview(disk->note()));
    // Stored at once, even though the dialog is cancelled.
    button(&dlg, "Cancel")->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    c.reopen();
    std::unique_ptr<vdEngine::Iterator<IDiskItem>> disks(engine->rootDiskIterator());
    QCOMPARE(disks->current()->note(), QString("A note that is rather longer than forty characters in all"));
}

// A rename touches both the catalogue and the content file's name. When the catalogue refuses the
// write, the file must be under "D" and no "E" may be left, or the two would no longer match.
void TestEditDialogs::editDiskRefusedRename()
{
    Catalogue c;
    IDiskItem* disk = c.addDisk("D");
    CEditDiskDlg dlg("My Disks", disk);
    dlg.show();
    dlg.nameField()->setText("E");
    c.refuseWrites();
    QString boxText;
    acceptNextMessageBox(&boxText, &dlg);
    button(&dlg, "Save")->click();
    QCOMPARE(boxText, QString("The disk could not be renamed in the catalogue."));
    QVERIFY(dlg.isVisible());
    QCOMPARE(disk->name(), QString("D"));
    QVERIFY(QFileInfo::exists(c.contentPath("D")));
    QVERIFY(!QFileInfo::exists(c.contentPath("E")));
}

// The field must tell apart a disk scanned without checksums and one whose content file cannot be
// read: the first has none, for the second nothing is known.
void TestEditDialogs::editDiskShowsChecksums_data()
{
    QTest::addColumn<int>("kind"); // 0 none, 1 all read, 2 one unreadable, 3 content file gone
    QTest::addColumn<QString>("shown");
    QTest::newRow("scanned without") << 0 << "none: the files were not read when the disk was scanned";
    QTest::newRow("every file read") << 1 << "3 files";
    // Three rows are stored and one of them carries an error, so 3 - 1 = 2 files are counted as
    // read.
    QTest::newRow("one could not be read") << 2 << "2 files; 1 could not be read";
    QTest::newRow("content file gone") << 3 << "cannot be read from the disk's content file";
}

// The disk is put together from a saver instead of through addDisk() of the fixture, because the
// checksums have to be handed to the saver before applyScan() uses it.
void TestEditDialogs::editDiskShowsChecksums()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    Catalogue c;
    const QList<fixtures::Node> tree = {fixtures::file("a"), fixtures::file("b"), fixtures::file("c")};
    IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    fixtures::feed(saver, tree);
    std::vector<vdBase::vdChecksumData> rows = fixtures::checksumRows(3);
    // An empty checksum with an error text is how a file that could not be read is recorded.
    if (kind == 2)
        rows[1] = {1, QByteArray(), QStringLiteral("Input/output error")};
    if (kind != 0)
        saver->setChecksums(rows);
    disk->setName("Sums");
    engine->applyScan(disk, &saver);
    // addDisk() returns a position, so a negative value means that the disk was not added.
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);
    if (kind == 3)
        QVERIFY(QFile::remove(c.contentPath("Sums")));
    // The dialog is never shown, so the field has to be filled by the constructor.
    CEditDiskDlg dlg("My Disks", disk);
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : dlg.findChildren<QLineEdit*>())
        if (edit->accessibleName() == QLatin1String("Checksums"))
            field = edit;
    QVERIFY(field);
    QCOMPARE(field->text(), shown);
    QVERIFY(field->isReadOnly());
}

void TestEditDialogs::editDiskShowsMedia_data()
{
    // 0 scanned without, 1 details only, 2 details and previews, 3 previews asked for but none
    // made, 4 the media table damaged.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("details");
    QTest::newRow("scanned without") << 0 << "none: they were not read when the disk was scanned";
    // Two of the three files have media details and one of those has a problem, hence 2 and 1;
    // c.txt has no details and is not counted.
    QTest::newRow("details only") << 1 << "files: 2, unreadable: 1; no previews made";
    QTest::newRow("with previews") << 2 << "files: 2, unreadable: 1; previews: 1, 3 b";
    // Differs from "details only" in previewsAsked alone: a scan that asked for previews and made
    // none shows a count of 0, not "no previews made".
    QTest::newRow("previews asked, none made") << 3 << "files: 2, unreadable: 1; previews: 0, 0 b";
    QTest::newRow("damaged table") << 4 << "cannot be read from the disk's content file";
}

// Builds one set of details for all rows and varies only the previews, whether the set is stored,
// and whether the stored table is damaged afterwards.
void TestEditDialogs::editDiskShowsMedia()
{
    QFETCH(int, kind);
    QFETCH(QString, details);
    Catalogue c;
    IDiskItem* disk = engine->createDisk();
    vdEngine::IDiskSaver* saver = engine->createStreamingSaver();
    fixtures::feed(saver, {fixtures::file("a.jpg"), fixtures::file("b.mp3"), fixtures::file("c.txt")});
    vdBase::MediaContent media;
    media.details.resize(2);
    media.details[0].kind = 1;
    media.details[1] = {};
    media.details[1].fileId = 1;
    media.details[1].kind = 2;
    // A problem text that is not empty makes the file count as unreadable.
    media.details[1].problem = "truncated";
    // The single preview is three bytes long, which gives "previews: 1, 3 b".
    if (kind == 2)
        media.previews = {{0, QByteArray("jpg", 3)}};
    // A scan asked for previews that found nothing to make one of.
    media.previewsAsked = kind == 2 || kind == 3;
    if (kind != 0)
        saver->setMedia(media);
    disk->setName("Media");
    engine->applyScan(disk, &saver);
    QVERIFY(engine->addDisk(nullptr, disk) >= 0);
    // Dropping a column leaves the table in place but makes reading it fail, which must not be
    // shown as "none". The connection ends with this block, before the dialog reads the file.
    if (kind == 4) {
        proBase::Connection db = proBase::openConnection(c.contentPath("Media"), SQLITE_OPEN_READWRITE);
        QVERIFY(db && proBase::execute(db.get(), "ALTER TABLE [media] DROP COLUMN [problem];"));
    }
    CEditDiskDlg dlg("My Disks", disk);
    // Keyed by accessible name. value() gives a null pointer for a name that is absent, which the
    // QVERIFY below catches before the pointer is used.
    QHash<QString, QLineEdit*> fields;
    for (QLineEdit* edit : dlg.findChildren<QLineEdit*>())
        fields.insert(edit->accessibleName(), edit);
    QVERIFY(fields.value("Media details"));
    QCOMPARE(fields.value("Media details")->text(), details);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestEditDialogs)
#include "tst_editdialogs.moc"
