#pragma once

// One whole search run seen from outside, for the search tests.

#include "engine/IEngine.h"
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
};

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
    QObject::connect(
        searcher, &ISearcher::progressFromSearch, &context,
        [&events, ids](IDiskItem* disk, IViewItem* item, const QString& remark) {
            const QString kind = !item ? "disk" : item->type() == IViewItem::FileType ? "file" : "folder";
            if (ids == HitIds::Without)
                events << QStringLiteral("%1 %2: %3").arg(disk->name(), kind, remark);
            else
                events << QStringLiteral("%1 %2 %3: %4")
                              .arg(disk->name(), kind)
                              .arg(item ? item->id() : disk->id())
                              .arg(remark);
        });
    QObject::connect(searcher, &ISearcher::stopFromSearch, &context, [&events] { events << "stop"; });
    QObject::connect(searcher, &ISearcher::finishFromSearch, &context, [&events] { events << "finish"; });
    SearchOptions copy = options;
    searcher->setOptions(&copy);
    QSignalSpy finished(searcher, &ISearcher::finishFromSearch);
    searcher->start();
    if (!finished.wait(20000))
        return {"timeout"};
    return events;
}

} // namespace fixtures
