// Opens the real main window on a small catalogue in a temporary data folder, with a disk page
// shown, and saves pictures of it in English and in Russian: window-en.png, window-ru.png and the
// Data and Navigation menus open (menu-*.png, navigation-*.png), and the tool tip of a connected disk
// (connected-*.png). Run by scripts/screenshot-window.sh under
// Xvfb. Usage: shell_screenshot <output folder>
#include "engine/DiskItem.h"
#include "shell/MainWindow.h"
#include "tests/shell/ShellFixtures.h"
#include "uikit/CNavigationTree.h"
#include "uikit/InterfaceLook.h"
#include "uikit/ItemRoles.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

using namespace fixtures;

namespace {

bool save(QWidget* window, const QString& path)
{
    QCoreApplication::processEvents();
    QTest::qWait(300);
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    QPixmap picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull())
        picture = window->grab();
    return picture.save(path);
}

bool saveWithMenu(MainWindow& window, const QString& path, int menu = 2)
{
    QMenu* data = window.menu(menu);
    window.menuBar()->setActiveAction(data->menuAction());
    QTest::qWait(300);
    QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    const bool saved = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    data->hide();
    window.menuBar()->setActiveAction(nullptr);
    return saved;
}

// The window with the tool tip of the disk's row in the navigation tree shown.
bool saveConnected(MainWindow& window, vdEngine::IDiskItem* disk, const QString& path)
{
    QTreeWidget* tree = window.findChild<CNavigationTree*>();
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !row; ++it) {
        if ((*it)->data(0, ItemRoles::Kind).toInt() == ItemRoles::DiskRow &&
            (*it)->data(0, ItemRoles::Value).value<vdEngine::IDiskItem*>() == disk)
            row = *it;
    }
    if (!row)
        return false;
    const QRect rect = tree->visualItemRect(row);
    QToolTip::showText(tree->viewport()->mapToGlobal(rect.center()), row->toolTip(0), tree);
    QTest::qWait(400);
    QScreen* screen = window.screen();
    const QRect frame = window.frameGeometry();
    const bool saved = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    QToolTip::hideText();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installInterfaceLook(&app); // as the program does: units, dates and focus frames follow its look
    if (argc < 2) {
        fputs("usage: shell_screenshot <output folder>\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    ShellCatalogue cat;
    vdEngine::IGroupItem* music = addGroup(*engine, nullptr, "Music");
    vdEngine::IGroupItem* jazz = addGroup(*engine, music, "Jazz");
    addGroup(*engine, nullptr, "Photos");
    addGroup(*engine, nullptr, "Software");
    // A disc mounted now (a volume of the fake list below) and a folder disk whose folder is there.
    vdEngine::IDiskItem* disc = addDisk(*engine, jazz, "Kind of Blue", {file("So What.flac", 9000000)});
    static_cast<vdEngine::DiskItem*>(disc)->vdBase::vdDiskData::serial = QStringLiteral("5e1f0a27");
    engine->saveDisk(disc);
    vdEngine::IDiskItem* shown =
        addDisk(*engine, music, "Collection 2004",
                {folder("Rock", {folder("Live", {file("track01.mp3", 4000000)}), file("cover.jpg", 80000)}),
                 folder("Classical", {file("bach.mp3", 5000000)}), file("readme.txt", 1200)},
                "Bought in Riga");
    vdEngine::IDiskItem* backup =
        addDisk(*engine, nullptr, "Backup 2023-11", {folder("docs", {file("letter.odt", 20000)})});
    backup->setSourcePath(cat.dir.path());
    engine->saveDisk(backup);

    uiLanguage = 1;
    QCoreApplication::setApplicationName(QStringLiteral("verdalo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Verdalo"));
    // The size the window picks itself: the usual one, or less where the screen is smaller.
    DriveSource source = DriveSource::system();
    source.volumes = [] {
        return QList<mountedMedia::Volume>{{"/media/user/KIND_OF_BLUE", "KIND_OF_BLUE", "5e1f0a27"}};
    };
    MainWindow window(source);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.openDisk(shown);
    bool ok = save(&window, out + "/window-en.png");
    ok = saveConnected(window, backup, out + "/connected-en.png") && ok;
    ok = saveWithMenu(window, out + "/menu-en.png") && ok;
    ok = saveWithMenu(window, out + "/navigation-en.png", 1) && ok;
    window.setLanguage(2);
    ok = save(&window, out + "/window-ru.png") && ok;
    ok = saveConnected(window, backup, out + "/connected-ru.png") && ok;
    ok = saveWithMenu(window, out + "/menu-ru.png") && ok;
    ok = saveWithMenu(window, out + "/navigation-ru.png", 1) && ok;
    return ok ? 0 : 1;
}
