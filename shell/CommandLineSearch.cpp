#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "acquisition/CFolderScaner.h"
#include "dialogs/ItemPath.h"
#include "dialogs/NameChecks.h"
#include "engine/CsvExport.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"
#include "platform/NativeName.h"
#include "shell/AppConfig.h"
#include "shell/Startup.h"
#include "storage/Base.h"
#include "storage/ContentCheck.h"
#include "storage/SqliteHandle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QtNumeric>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace cli;

int CommandLine::runSearch(const QCommandLineParser& parser, const QStringList& args)
{
    vdEngine::SearchOptions options;
    options.text = args.at(1);
    options.caseSensitive = parser.isSet(QStringLiteral("case-sensitive"));
    options.noFiles = parser.isSet(QStringLiteral("no-files"));
    options.noFolders = parser.isSet(QStringLiteral("no-folders"));
    options.noDisks = parser.isSet(QStringLiteral("no-disks"));
    if (options.text.isEmpty())
        return refuse(tr("the search text must not be empty", "текст поиска не должен быть пустым"));

    struct Hit
    {
        vdEngine::IDiskItem* disk;
        vdEngine::IViewItem* item;
        QString remark;
    };
    QList<Hit> hits;
    vdEngine::ISearcher* searcher = engine->searcher();
    QEventLoop loop;
    QObject::connect(searcher, &vdEngine::ISearcher::progressFromSearch, &loop,
                     [&hits](vdEngine::IDiskItem* disk, vdEngine::IViewItem* item, const QString& remark) {
                         hits.append({disk, item, remark});
                     });
    QObject::connect(searcher, &vdEngine::ISearcher::finishFromSearch, &loop, &QEventLoop::quit);
    searcher->setOptions(&options);
    searcher->start();
    loop.exec();
    searcher->wait();

    // The paths are read only now: while the search ran, its thread had the disks.
    const bool asJson = parser.isSet(QStringLiteral("json"));
    for (const Hit& hit : hits) {
        QString path;
        qint64 size = hit.disk->size();
        int type = vdEngine::IViewItem::DiskType;
        if (hit.item) {
            type = hit.item->type();
            size = type == vdEngine::IViewItem::FileType
                       ? static_cast<vdEngine::IFileItem*>(hit.item)->size()
                       : static_cast<vdEngine::IFolderItem*>(hit.item)->size();
            path = itemFullPath(hit.disk, hit.item);
        }
        if (asJson) {
            const QJsonObject object{{QStringLiteral("disk"), hit.disk->name()},
                                     {QStringLiteral("path"), path},
                                     {QStringLiteral("kind"), QLatin1String(kindName(type))},
                                     {QStringLiteral("size"), size},
                                     {QStringLiteral("remark"), hit.remark}};
            print(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
        } else {
            print(tabLine(
                {hit.disk->name(), path, QLatin1String(kindName(type)), QString::number(size), hit.remark}));
        }
    }
    if (!m_out.flushOut())
        return cannotWriteOutput();
    const int skipped = searcher->skippedDisks();
    if (skipped == 0)
        return Success;
    // The hits are all there is to find on the other disks; the line says which were left out.
    QStringList names;
    QList<vdEngine::IDiskItem*> disks;
    collectDisks(nullptr, &disks);
    for (vdEngine::IDiskItem* disk : std::as_const(disks)) {
        if (engine->contentHealth(disk).unusable())
            names.append(tabField(disk->name()));
    }
    refuse(tr("skipped %1 disks whose content file is missing or damaged: %2",
              "пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)")
               .arg(skipped)
               .arg(names.join(QStringLiteral(", "))));
    return Incomplete;
}
