// The window's Update Disk command over a real folder: the dialog opens on the disk's source, and
// once accepted the disk page, the history and the search page follow the new content.
#include "acquisition/CFolderScaner.h"
#include "dialogs/CUpdateDiskDlg.h"
#include "engine/IDiskSaver.h"
#include "shell/MainWindow.h"
#include "tests/dialogs/DialogFixtures.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/DiskContentModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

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

vdEngine::IFolderItem* folderNamed(vdEngine::IDiskItem* disk, const QString& path)
{
    for (int id = 0; id < disk->foldersCount(); ++id) {
        vdEngine::IFolderItem* folder = engine->folderAt(disk, id);
        if (folder && engine->itemPath(disk, folder) == path)
            return folder;
    }
    return nullptr;
}

// The names the disk page lists.
QStringList pageNames(CDiskPage* page)
{
    QStringList names;
    for (int row = 0; row < page->model()->rowCount(); ++row)
        names << page->model()->itemAt(row)->name();
    return names;
}

} // namespace

class TestWindowUpdate : public QObject
{
    Q_OBJECT

private slots:
    void acceptedUpdateMovesPagesAndHistory();
    void menusOfferTheCommand();
};

void TestWindowUpdate::acceptedUpdateMovesPagesAndHistory()
{
    ShellCatalogue cat;
    QTemporaryDir source;
    QDir().mkpath(source.path() + "/docs/old");
    QDir().mkpath(source.path() + "/music");
    writeFile(source.path() + "/docs/a.txt", "a");
    writeFile(source.path() + "/docs/old/b.txt", "b");
    writeFile(source.path() + "/music/song.ogg", "la");
    vdEngine::IDiskItem* disk = addScanned("Backup", source.path());
    QVERIFY(disk);
    auto window = makeWindow();
    window->show();
    window->openFolder(disk, folderNamed(disk, "docs/old"));
    window->openFolder(disk, folderNamed(disk, "music"));
    window->openFolder(disk, folderNamed(disk, "docs"));
    window->diskPage()->showDiskContent(disk, folderNamed(disk, "docs")->id(), nullptr);
    QCOMPARE(pageNames(window->diskPage()), (QStringList{"old", "a.txt"}));
    const int recorded = window->history().size();
    QCOMPARE(window->history().at(recorded - 3).value, folderNamed(disk, "docs/old")->id());

    // "old" goes, "new.txt" comes; "music" and "docs" stay (with other ids: "old" came before them).
    QVERIFY(QDir(source.path() + "/docs/old").removeRecursively());
    writeFile(source.path() + "/docs/new.txt", "n");
    QString openedOn;
    dialogtest::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CUpdateDiskDlg*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        openedOn = dialog->sourceBox()->currentText();
        QElapsedTimer waited;
        waited.start();
        while (!dialog->acceptButton()->isEnabled() && !waited.hasExpired(20000))
            QTest::qWait(10);
        dialog->acceptButton()->click();
    });
    window->setFocus();
    window->commandAction(MainWindow::UpdateDisk)->trigger();
    QCOMPARE(openedOn, source.path());
    QCOMPARE(disk->filesCount(), 3);

    // The page stays on "docs" and lists what it holds now.
    QCOMPARE(window->diskPage()->currentDisk(), disk);
    QCOMPARE(window->diskPage()->currentFolder(), folderNamed(disk, "docs")->id());
    QCOMPARE(pageNames(window->diskPage()), (QStringList{"a.txt", "new.txt"}));
    // The entry of the removed folder went; the others name their folders by their new ids.
    QCOMPARE(window->history().size(), recorded - 1);
    QCOMPARE(window->history().at(recorded - 3).value, folderNamed(disk, "music")->id());
    QCOMPARE(window->history().at(recorded - 2).value, folderNamed(disk, "docs")->id());
    QCOMPARE(window->history().index(), recorded - 2);
    QVERIFY(window->statusBar()->currentMessage().contains("Backup"));
}

void TestWindowUpdate::menusOfferTheCommand()
{
    ShellCatalogue cat;
    auto window = makeWindow();
    QAction* update = window->commandAction(MainWindow::UpdateDisk);
    QVERIFY(update);
    QCOMPARE(update->text(), QStringLiteral("&Update Disk..."));
    QVERIFY(window->menu(2)->actions().contains(update));
    QVERIFY(update->isEnabled());
    // Without a disk to update, the status line says so and nothing opens.
    update->trigger();
    QVERIFY(window->statusBar()->currentMessage().contains("Choose a disk"));
}

QTEST_MAIN(TestWindowUpdate)
#include "tst_windowupdate.moc"
