// The window's Verify Disk command: offered on the Data menu and the disk's context menu while a
// disk is chosen, it opens the dialog on the disk's source folder, which reads it and writes nothing.
#include "dialogs/CVerifyDiskDlg.h"
#include "shell/MainWindow.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/shell/ShellFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace fixtures;
using dialogtest::addScanned;
using dialogtest::writeFile;

namespace {

std::unique_ptr<MainWindow> makeWindow()
{
    uiLanguage = 1;
    DriveSource source;
    source.startMonitor = [](vdPlatform::MediaMonitor&) { return false; };
    return std::make_unique<MainWindow>(source);
}

} // namespace

class TestWindowVerify : public QObject
{
    Q_OBJECT

private slots:
    void offeredWhileADiskIsChosen();
    void opensOnTheDiskSource();
};

void TestWindowVerify::offeredWhileADiskIsChosen()
{
    ShellCatalogue cat;
    QTemporaryDir source;
    writeFile(source.filePath("a.txt"), "a");
    vdEngine::IDiskItem* disk = addScanned("Backup", source.path());
    QVERIFY(disk);
    auto window = makeWindow();
    window->show();
    QAction* verify = window->commandAction(MainWindow::VerifyDisk);
    QVERIFY(verify);
    QCOMPARE(verify->text(), QStringLiteral("&Verify Disk..."));
    QMenu* data = window->menu(2);
    QVERIFY(data->actions().contains(verify));

    // No disk chosen: the command says what is missing, and the menu offers it disabled.
    verify->trigger();
    QVERIFY(window->statusBar()->currentMessage().contains("Choose a disk"));
    emit data->aboutToShow();
    QVERIFY(!verify->isEnabled());

    window->selectDiskInTree(disk);
    window->navigationTree()->setFocus();
    emit data->aboutToShow();
    QVERIFY(verify->isEnabled());
}

void TestWindowVerify::opensOnTheDiskSource()
{
    ShellCatalogue cat;
    QTemporaryDir source;
    writeFile(source.filePath("a.txt"), "a");
    writeFile(source.filePath("b.txt"), "b");
    vdEngine::IDiskItem* disk = addScanned("Backup", source.path(), true);
    QVERIFY(disk);
    QVERIFY(QFile::remove(source.filePath("b.txt")));
    auto window = makeWindow();
    window->show();
    window->selectDiskInTree(disk);
    window->navigationTree()->setFocus();

    QString openedOn;
    QStringList found;
    dialogtest::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CVerifyDiskDlg*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        openedOn = dialog->sourceBox()->currentText();
        dialogtest::waitFor([&] { return dialog->isVerified() && !dialog->isRunning(); });
        for (const vdEngine::DiskDifference& d : dialog->result().items)
            found << QString::fromLatin1(vdEngine::verificationWord(d.kind)) + " " + d.path;
        dialog->reject();
    });
    window->commandAction(MainWindow::VerifyDisk)->trigger();
    QCOMPARE(openedOn, source.path());
    QCOMPARE(found, QStringList{"missing b.txt"});
    // Nothing was written: the disk still holds both files.
    QCOMPARE(disk->filesCount(), 2);
}

QTEST_MAIN(TestWindowVerify)
#include "tst_windowverify.moc"
