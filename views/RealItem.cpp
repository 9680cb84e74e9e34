/*
 * Finds the real file or folder behind a catalogue item and opens it or shows it in the file
 * manager. Both actions go through locate, which gets the disk's present place, collects the
 * item's names from the top folder down and has check compare that path with the file system level
 * by level. Any failure travels back in a Result, whose problem, path and detail problemText turns
 * into a message. The desktop calls pass through replaceable functions kept in one static object.
 */
#include "views/RealItem.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ConnectedDisks.h"
#include "views/FileManagerLink.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// One shared object for the whole program, created on first use. A function left unset in it means
// the real desktop call.
RealItem::Desktop& desktop()
{
    static RealItem::Desktop current;
    return current;
}

bool openUrl(const QUrl& url)
{
    return desktop().openUrl ? desktop().openUrl(url) : QDesktopServices::openUrl(url);
}

void showItems(const QString& folder, const QStringList& names)
{
    if (desktop().showItems)
        desktop().showItems(folder, names);
    else
        ::showInFileManager(folder, names);
}

// Accepts a single path component. A slash or ".." would lead out of the folder being walked, and
// a zero character would cut the path short in the system calls.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

RealItem::Result failed(RealItem::Result result, RealItem::Problem problem, const QString& detail)
{
    result.problem = problem;
    result.detail = detail;
    return result;
}

// ENOENT and ENOTDIR both mean that nothing is at this path now. Other errors, such as a denied
// permission, do not tell whether it exists, so the system's own text is kept as detail.
RealItem::Result unreached(const RealItem::Result& result, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return failed(result, RealItem::Missing, QString());
    return failed(result, RealItem::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

// Works on text alone, without touching the disk: "/mnt/d/" with "a" and "b" gives "/mnt/d/a/b".
// On a bad name the path holds the levels joined so far and the detail holds the name.
RealItem::Result RealItem::join(const QString& place, const QStringList& names)
{
    Result result;
    if (place.isEmpty() || !QDir::isAbsolutePath(place) || place.contains(QChar(0)))
        return failed(result, NotConnected, place);
    // The place is the program's own (a mount point or the catalogued folder): tidied, not refused.
    result.path = QDir::cleanPath(place);
    for (const QString& name : names) {
        if (!isPlainName(name))
            return failed(result, BadName, name);
        // The root already ends in a slash, and adding one would give "//a".
        if (!result.path.endsWith(QLatin1Char('/')))
            result.path += QLatin1Char('/');
        result.path += name;
    }
    return result;
}

// Walks from the place down to the item and stops at the first level that is not as expected. The
// path in a failed result names that level, not the item: for "/mnt/d/a/b/c" with a link at b it
// is "/mnt/d/a/b".
RealItem::Result RealItem::check(const QString& place, const QStringList& names, bool folder)
{
    Result result = join(place, names);
    if (!result.ok())
        return result;
    struct stat status;
    QString path = QDir::cleanPath(place);
    Result atPlace = result;
    atPlace.path = path;
    const QByteArray localPlace = QFile::encodeName(path);
    // stat follows links, so the place itself may be reached through one; the names below it are
    // held to lstat.
    if (::stat(localPlace.constData(), &status) != 0)
        return unreached(atPlace, errno);
    if (!S_ISDIR(status.st_mode))
        return failed(atPlace, NotAFolder, QString());
    // No names stands for the place itself, which was just found to be a folder.
    if (names.isEmpty())
        return folder ? result : failed(result, NotAFile, QString());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += names.at(i);
        Result step = result;
        step.path = path;
        const QByteArray local = QFile::encodeName(path);
        if (::lstat(local.constData(), &status) != 0)
            return unreached(step, errno);
        // Links are tested before the kinds: lstat reports a link as neither folder nor regular
        // file, so the tests below would give the wrong problem.
        if (S_ISLNK(status.st_mode))
            return failed(step, Link, QString());
        const bool last = i + 1 == names.size();
        // Every level but the last has to be a folder; the last is what the caller asked for.
        // Devices, pipes and sockets fail the regular file test.
        const bool wantFolder = !last || folder;
        if (wantFolder && !S_ISDIR(status.st_mode))
            return failed(step, NotAFolder, QString());
        if (!wantFolder && !S_ISREG(status.st_mode))
            return failed(step, NotAFile, QString());
    }
    return result;
}

// Collects names from the top folder to the item, and an empty list for a null item, which stands
// for the disk itself. When it returns false the list may hold part of a path and must not be
// used.
bool RealItem::namesOf(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QStringList* names)
{
    names->clear();
    if (!item)
        return true;
    // A parent of -1 means the item lies at the top level, so the loop below does not run.
    int parent = -1;
    if (item->type() == vdEngine::IViewItem::FileType) {
        engine->loadPathToFile(disk, item->id());
        parent = engine->fileParent(disk, item->id());
    } else if (item->type() == vdEngine::IViewItem::FolderType) {
        engine->loadPathToFolder(disk, item->id());
        parent = engine->folderParent(disk, item->id());
    } else {
        return false;
    }
    // The item's name goes in first and each parent in front of it: c, then b c, then a b c.
    names->append(item->name());
    // A damaged content file may make the parents loop or leave a level out: no path then, rather
    // than a shorter one that names another item.
    QSet<int> seen;
    for (int id = parent; id != -1; id = engine->folderParent(disk, id)) {
        vdEngine::IFolderItem* folder = engine->folderAt(disk, id);
        if (!folder || seen.contains(id))
            return false;
        seen.insert(id);
        names->prepend(folder->name());
    }
    return true;
}

bool RealItem::isReal(const vdEngine::IViewItem* item)
{
    return !item || item->type() != vdEngine::IViewItem::EntryType;
}

// Tells the item's real path, or the first reason why there is none. The cheap tests come first;
// the file system is looked at only once the place and all the names are known.
RealItem::Result RealItem::locate(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item)
{
    Result result;
    // Only a non-null item can fail this test, so its name can be read here.
    if (!isReal(item)) {
        result.path = item->name();
        return failed(result, InArchive, QString());
    }
    if (!disk || !engine || engine->isDiskRemoved(disk))
        return failed(result, NotConnected, QString());
    const QString place = ConnectedDisks::placeOf(disk);
    if (place.isEmpty())
        return failed(result, NotConnected, QString());
    QStringList names;
    // Without a full path the result carries just the item's name, for the message.
    if (!namesOf(disk, item, &names)) {
        result.path = item ? item->name() : QString();
        return failed(result, NoCatalogPath, QString());
    }
    return check(place, names, !item || item->type() == vdEngine::IViewItem::FolderType);
}

QString RealItem::problemText(const Result& result)
{
    // The path fills most of the messages; only a bad name and a read error use the detail.
    switch (result.problem) {
    case None:
        return QString();
    case NotConnected:
        return tr("The disk is not connected.", "Диск не подключён.");
    case BadName:
        return tr("The catalogue holds the name \"%1\", which cannot be a name on a disk; nothing was "
                  "opened.",
                  "В каталоге записано имя \"%1\", которое не может быть именем на диске; ничего не открыто.")
            .arg(result.detail);
    case Missing:
        return tr("\"%1\" is not on the disk now.", "\"%1\" сейчас нет на диске.").arg(result.path);
    case Link:
        return tr("\"%1\" is a symbolic link; links are not followed.",
                  "\"%1\" — символическая ссылка; по ссылкам переход не выполняется.")
            .arg(result.path);
    case NotAFolder:
        return tr("\"%1\" is not a folder now.", "\"%1\" сейчас не папка.").arg(result.path);
    case NotAFile:
        return tr("\"%1\" is not a regular file now.", "\"%1\" сейчас не обычный файл.").arg(result.path);
    case Unreadable:
        // Both values go into one arg call, so a "%2" within the path is not taken for the second
        // placeholder.
        return tr("\"%1\" cannot be read: %2", "\"%1\" не удаётся прочитать: %2")
            .arg(result.path, result.detail);
    case NoCatalogPath:
        return tr("The folders above \"%1\" cannot be read from the catalogue.",
                  "Папки над \"%1\" не удаётся прочитать из каталога.")
            .arg(result.path);
    case InArchive:
        return tr("\"%1\" is inside an archive; it is no file of its own on the disk.",
                  "\"%1\" находится внутри архива; на диске это не отдельный файл.")
            .arg(result.path);
    }
    // Reached only by a value outside the cases above.
    return QString();
}

namespace {

void refuse(QWidget* parent, const RealItem::Result& result)
{
    QMessageBox::warning(parent, QString(), RealItem::problemText(result));
}

} // namespace

// Nothing is opened unless locate succeeds, and the user is told of either failure: a path that
// does not match the catalogue or a desktop that did not take the file.
void RealItem::openFromDisk(QWidget* parent, vdEngine::IDiskItem* disk, vdEngine::IViewItem* item)
{
    const Result result = locate(disk, item);
    if (!result.ok()) {
        refuse(parent, result);
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(result.path)))
        QMessageBox::warning(
            parent, QString(),
            tr("No application could open \"%1\".", "Ни одно приложение не смогло открыть \"%1\".")
                .arg(result.path));
}

void RealItem::showInFileManager(QWidget* parent, vdEngine::IDiskItem* disk, vdEngine::IViewItem* item)
{
    const Result result = locate(disk, item);
    if (!result.ok()) {
        refuse(parent, result);
        return;
    }
    // A null item is the disk itself: its folder is opened with nothing selected.
    if (!item) {
        showItems(result.path, {});
        return;
    }
    // Splits the path into folder and name: "/mnt/d/x.txt" gives "/mnt/d" and "x.txt". For
    // "/x.txt" the part before the slash is empty, so the root is named explicitly.
    const qsizetype slash = result.path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash == 0 ? QStringLiteral("/") : result.path.left(slash);
    showItems(folder, {result.path.mid(slash + 1)});
}

// Affects every later call in the program; a default-constructed value brings back the real
// desktop calls.
void RealItem::setDesktop(Desktop replacement)
{
    desktop() = std::move(replacement);
}

// Creates both actions and hands them out through the pointers, which must not be null. They
// belong to the owner, since adding an action to a widget does not transfer it. Each has two
// shortcuts because Return and the keypad's Enter are different keys.
void RealItem::addActions(QWidget* list, QObject* owner, QAction** openFromDisk, QAction** showInFileManager)
{
    *openFromDisk = new QAction(owner);
    (*openFromDisk)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    *showInFileManager = new QAction(owner);
    (*showInFileManager)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)});
    for (QAction* action : {*openFromDisk, *showInFileManager}) {
        // The shortcut works only while the list itself has the focus, so several lists in a
        // window can use the same keys without ambiguity.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Disabled from the start, so the shortcuts do nothing until the caller enables the
        // action.
        action->setEnabled(false);
        list->addAction(action);
    }
}
