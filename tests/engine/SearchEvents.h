#pragma once

// One whole search run seen from outside, for the search tests.

#include "engine/IArchiveEntryItem.h"
#include "engine/IEngine.h"
#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "engine/ISearcher.h"
#include "engine/IViewItem.h"
#include "engine/Searcher.h"

#include <QSignalSpy>
#include <QStringList>

namespace fixtures {

enum class HitIds
{
    Without, // "disk kind: remark"
    With,    // "disk kind id: remark", the item's id (the disk's for a disk hit)
    Printed, // "disk kind path size: remark", as the command line prints a hit, in UTF-8
};

inline const char* kindOf(int type)
{
    using vdEngine::IViewItem;
    return type == IViewItem::FileType ? "file" : type == IViewItem::FolderType ? "folder" : "disk";
}

// What a hit is: "disk", "folder", "file", or for an archive entry "entry file" or "entry folder".
inline QString kindOf(vdEngine::IViewItem* item)
{
    using vdEngine::IArchiveEntryItem;
    using vdEngine::IViewItem;
    if (!item)
        return "disk";
    if (item->type() != IViewItem::EntryType)
        return kindOf(item->type());
    return static_cast<IArchiveEntryItem*>(item)->kind() == IArchiveEntryItem::Kind::Folder ? "entry folder"
                                                                                            : "entry file";
}

// A printed hit, with any bytes that are not valid UTF-8 marked.
inline QString printedHit(const QByteArray& disk, int type, const QByteArray& path, qint64 size,
                          const QByteArray& remark, bool inArchive = false)
{
    const QByteArray line = disk + ' ' + (inArchive ? "entry " : "") + kindOf(type) + ' ' + path + ' ' +
                            QByteArray::number(size) + ": " + remark;
    return QByteArrayView(line).isValidUtf8() ? QString::fromUtf8(line)
                                              : "not UTF-8: " + QString::fromLatin1(line.toHex());
}

// Runs one search to its end, adding "stop" and "finish" to `events` as they come; false when it
// does not end.
inline bool runToTheEnd(vdEngine::Searcher* searcher, const vdEngine::SearchOptions& options,
                        QStringList* events)
{
    using vdEngine::ISearcher;
    QObject context;
    QObject::connect(searcher, &ISearcher::stopFromSearch, &context, [events] { *events << "stop"; });
    QObject::connect(searcher, &ISearcher::finishFromSearch, &context, [events] { *events << "finish"; });
    vdEngine::SearchOptions copy = options;
    searcher->setOptions(&copy);
    QSignalSpy finished(searcher, &ISearcher::finishFromSearch);
    searcher->start();
    return finished.wait(20000);
}

// Every hit of one search through the walk or the index, in order, then "stop" and "finish" as they
// came; {"timeout"} when the run does not end.
inline QStringList searchEvents(vdEngine::IEngine& engine, const vdEngine::SearchOptions& options,
                                bool indexed, HitIds ids = HitIds::Without)
{
    using namespace vdEngine;
    auto* searcher = static_cast<Searcher*>(engine.searcher());
    searcher->setIndexed(indexed);
    QStringList events;
    QObject context;
    QObject::connect(searcher, &ISearcher::progressFromSearch, &context,
                     [&engine, &events, ids](IDiskItem* disk, IViewItem* item, const QString& remark) {
                         const QString kind = kindOf(item);
                         if (ids == HitIds::Printed) {
                             int type = item ? item->type() : int(IViewItem::DiskType);
                             const bool entry = type == IViewItem::EntryType;
                             qint64 size = 0;
                             if (!item)
                                 size = disk->size();
                             else if (type == IViewItem::FileType)
                                 size = static_cast<IFileItem*>(item)->size();
                             else if (type == IViewItem::FolderType)
                                 size = static_cast<IFolderItem*>(item)->size();
                             if (entry) {
                                 auto* inArchive = static_cast<IArchiveEntryItem*>(item);
                                 size = inArchive->size();
                                 type = inArchive->kind() == IArchiveEntryItem::Kind::Folder
                                            ? IViewItem::FolderType
                                            : IViewItem::FileType;
                             }
                             events << printedHit(disk->name().toUtf8(), type,
                                                  engine.itemPath(disk, item).toUtf8(), size, remark.toUtf8(),
                                                  entry);
                         } else if (ids == HitIds::Without)
                             events << QStringLiteral("%1 %2: %3").arg(disk->name(), kind, remark);
                         else
                             events << QStringLiteral("%1 %2 %3: %4")
                                           .arg(disk->name(), kind)
                                           .arg(item ? item->id() : disk->id())
                                           .arg(remark);
                     });
    if (!runToTheEnd(searcher, options, &events))
        return {"timeout"};
    return events;
}

// The same search as the command line runs it: every hit handed to a line sink, printed from the
// search index where it can be. `fromIndex` gets the disks printed so.
inline QStringList searchLines(vdEngine::IEngine& engine, const vdEngine::SearchOptions& options,
                               int* fromIndex = nullptr)
{
    using namespace vdEngine;
    auto* searcher = static_cast<Searcher*>(engine.searcher());
    searcher->setIndexed(true);
    QStringList events;
    auto bytes = [](std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); };
    searcher->setLineSink([&events, bytes](const ISearcher::HitLine& hit) {
        events << printedHit(bytes(hit.diskName), hit.type, bytes(hit.folder) + bytes(hit.name), hit.size,
                             bytes(hit.remark), hit.inArchive);
    });
    const bool ended = runToTheEnd(searcher, options, &events);
    searcher->setLineSink({});
    if (fromIndex)
        *fromIndex = searcher->disksPrintedFromIndex();
    return ended ? events : QStringList{"timeout"};
}

} // namespace fixtures
