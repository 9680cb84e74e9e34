#pragma once

#include "engine/IEngine.h"

#include <QCoreApplication>
#include <QString>

// How the pages and dialogs say what a scan's look into an archive found: why an archive (or an
// archive inside one) shows fewer entries than it holds, and the "Archive:" line of a file's
// properties. GUI thread only.
class ArchiveLookText
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveLookText)

public:
    // Why the listing is not whole ("damaged: bad header"); empty when every entry was listed or
    // the archive was not looked into.
    static QString reason(const vdEngine::IEngine::ArchiveLook& look);
    // The disk page's warning line for a listed archive named `name`; empty when reason is.
    static QString warningLine(const QString& name, const vdEngine::IEngine::ArchiveLook& look);
    // "listed, N entries", or the reason; empty when the archive was not looked into.
    static QString summary(const vdEngine::IEngine::ArchiveLook& look, qint64 entries);
    // Every entry below the archive file (entryId -1) or a nested archive or folder of it, at all
    // depths: what its listing holds.
    static qint64 entriesBelow(vdEngine::IDiskItem* disk, int fileId, int entryId);
};
