/*
 * Puts the outcome of a scan's look into an archive into translated words and counts what a
 * listing holds. reason() turns state and status into a phrase, and the two other texts build on
 * it: when it is empty, warningLine() is empty too, while summary() reports the entry count its
 * caller passes in. entriesBelow() works apart from them, walking the engine's archive levels to
 * get such a count.
 */
#include "uikit/ArchiveLookText.h"

#include "engine/SizeText.h"
#include "platform/ArchiveReader.h"
#include "uikit/AppCatalog.h"

#include <QLocale>

#include <vector>

QString ArchiveLookText::reason(const vdEngine::IEngine::ArchiveLook& look)
{
    using State = vdEngine::IEngine::ArchiveLook::State;
    using vdPlatform::ArchiveListing;
    if (look.state == State::Unreadable)
        return tr("what the scan found inside archives cannot be read from the catalogue",
                  "найденное сканированием внутри архивов не удаётся прочитать из каталога");
    if (look.state != State::Looked)
        return QString();
    // The same look.limit is read in two units: bytes for TooLarge, a number of entries for
    // TooManyEntries.
    switch (look.status) {
    case ArchiveListing::Listed:
        return QString();
    case ArchiveListing::NotArchive:
        return tr("not an archive", "не архив");
    case ArchiveListing::TooLarge:
        return tr("not listed: larger than %1", "не прочитан: больше %1").arg(vdEngine::sizeText(look.limit));
    case ArchiveListing::Damaged:
        return look.problem.isEmpty() ? tr("damaged", "повреждён")
                                      : tr("damaged: %1", "повреждён: %1").arg(look.problem);
    case ArchiveListing::Encrypted:
        return tr("encrypted: only some entries could be listed",
                  "зашифрован: прочитана только часть содержимого");
    case ArchiveListing::TooManyEntries:
        return tr("cut at %1 entries", "обрезан на %1 записях").arg(QLocale().toString(look.limit));
    case ArchiveListing::Unreadable:
        return look.problem.isEmpty() ? tr("unreadable", "не читается")
                                      : tr("unreadable: %1", "не читается: %1").arg(look.problem);
    case ArchiveListing::Canceled:
        return tr("not listed completely: the scan was canceled",
                  "прочитан не полностью: сканирование было прервано");
    default:
        // A number a later version wrote.
        return tr("not listed completely (status %1)", "прочитан не полностью (состояние %1)")
            .arg(look.status);
    }
}

QString ArchiveLookText::warningLine(const QString& name, const vdEngine::IEngine::ArchiveLook& look)
{
    const QString why = reason(look);
    if (why.isEmpty())
        return QString();
    // Both values go into one arg() call, so a "%2" inside an archive's name stays as it is
    // instead of being replaced by the reason.
    return tr("Archive \"%1\": %2", "Архив \"%1\": %2").arg(name, why);
}

QString ArchiveLookText::summary(const vdEngine::IEngine::ArchiveLook& look, qint64 entries)
{
    // Tested before reason(), which is empty both for an archive not looked into and for one
    // listed whole; without this the first would read as "listed".
    if (look.state == vdEngine::IEngine::ArchiveLook::State::NotLooked)
        return QString();
    const QString why = reason(look);
    if (!why.isEmpty())
        return why;
    if (entries == 1)
        return tr("listed, 1 entry", "прочитан, записей: 1");
    return tr("listed, %1 entries", "прочитан, записей: %1").arg(QLocale().toString(entries));
}

// Walks down with a stack of holders instead of recursion. The starting holder is not counted: a
// top level of one folder with two files in it gives 1, then 2 more, so 3.
qint64 ArchiveLookText::entriesBelow(vdEngine::IDiskItem* disk, int fileId, int entryId)
{
    qint64 count = 0;
    // Placed entries have parents with smaller ids: the walk down ends.
    std::vector<int> holders{entryId};
    while (!holders.empty()) {
        const int holder = holders.back();
        holders.pop_back();
        for (const vdEngine::IArchiveEntryItem* entry : engine->archiveLevel(disk, fileId, holder)) {
            if (!entry)
                continue;
            ++count;
            if (entry->holdsEntries())
                holders.push_back(entry->id());
        }
    }
    return count;
}
