#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QObject;
class QUrl;
class QWidget;
namespace vdEngine {
class IDiskItem;
class IViewItem;
} // namespace vdEngine

// The real folder or file behind a catalogue item of a connected disk, and the two ways the pages
// hand it to the desktop: open it with its default application, or select it in the file manager.
// The names come from a content file the program may not have written, so a path is built only from
// plain names and is checked on the disk before anything is opened. GUI thread only.
class RealItem
{
    Q_DECLARE_TR_FUNCTIONS(RealItem)

public:
    enum Problem
    {
        None = 0,
        NotConnected,  // no place, or one that is not an absolute path
        BadName,       // a name that is empty, ".", "..", or holds "/" or NUL
        Missing,       // nothing of that name there now
        Link,          // the item, or a folder on the way to it, is a symbolic link
        NotAFolder,    // there, but not a folder as catalogued
        NotAFile,      // there, but not a regular file as catalogued
        Unreadable,    // its status could not be read
        NoCatalogPath, // the folders above the item cannot be read from the content file
        InArchive,     // an entry inside an archive file: no file of its own on the disk
    };

    struct Result
    {
        QString path; // the real path (as far as it was built)
        Problem problem = None;
        QString detail; // the refused name, or the system's words
        bool ok() const { return problem == None; }
    };

    // The place joined with the names from the disk's root down (none: the place itself). Pure:
    // looks at no file.
    static Result join(const QString& place, const QStringList& names);
    // join, then without following any link: every folder on the way is a real folder and the item
    // is a folder (`folder`) or a regular file. The place itself may be reached through a link: it
    // is the mount point or the folder the user catalogued.
    static Result check(const QString& place, const QStringList& names, bool folder);
    // The names of the item's path inside its disk, from the root down; empty for the disk itself
    // (null item). False when a level above it cannot be read.
    static bool namesOf(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, QStringList* names);
    // Whether the item can stand for a real folder or file: false for an archive entry.
    static bool isReal(const vdEngine::IViewItem* item);
    // check for a catalogue item at the disk's place now (see ConnectedDisks).
    static Result locate(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item);
    // The sentence that says why the item was not opened.
    static QString problemText(const Result& result);

    // Locate, then open with the desktop's default application, or select in the file manager (the
    // disk itself: its folder is opened). A refusal is said in a message box over `parent`.
    static void openFromDisk(QWidget* parent, vdEngine::IDiskItem* disk, vdEngine::IViewItem* item);
    static void showInFileManager(QWidget* parent, vdEngine::IDiskItem* disk, vdEngine::IViewItem* item);

    // The two commands as actions on a page's list, with their keys (Ctrl+Enter, Ctrl+Shift+Enter)
    // working while the list has the focus; disabled until the page enables them. Owned by `owner`.
    static void addActions(QWidget* list, QObject* owner, QAction** openFromDisk,
                           QAction** showInFileManager);

    // Where a checked item goes. The desktop unless replaced (tests record instead of launching).
    struct Desktop
    {
        std::function<bool(const QUrl&)> openUrl;
        std::function<void(const QString& folder, const QStringList& names)> showItems;
    };
    // Replaces the desktop; a default-constructed one puts the real desktop back.
    static void setDesktop(Desktop desktop);
};
