#include "dialogs/ItemPath.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"

QString itemPathText(vdEngine::IDiskItem* disk, int parentFolderId)
{
    QString path;
    // Parents always have smaller ids than their children in scan order; a damaged content file
    // that breaks this must not make the walk loop.
    int previous = parentFolderId + 1;
    for (int id = parentFolderId; id != -1 && id < previous;
         previous = id, id = engine->folderParent(disk, id)) {
        vdEngine::IFolderItem* folder = engine->folderAt(disk, id);
        if (!folder)
            break;
        path.prepend(folder->name() + QLatin1Char('/'));
    }
    return path;
}

QString itemFullPath(vdEngine::IDiskItem* disk, vdEngine::IViewItem* item)
{
    if (!item)
        return QString();
    int parent = -1;
    if (item->type() == vdEngine::IViewItem::FileType) {
        engine->loadPathToFile(disk, item->id());
        parent = engine->fileParent(disk, item->id());
    } else {
        engine->loadPathToFolder(disk, item->id());
        parent = engine->folderParent(disk, item->id());
    }
    return itemPathText(disk, parent) + item->name();
}
