// The command line's duplicates: the files that are there more than once across the disks of the
// catalogue (or of a group), a block or a JSON object per group, the group that could save the
// most bytes first.
#include "shell/CommandLine.h"
#include "shell/CommandLineLines.h"

#include "engine/IEngine.h"
#include "engine/SearchMatcher.h"
#include "storage/DateText.h"
#include "uikit/AppCatalog.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace cli;

int CommandLine::readMinSize(const QCommandLineParser& parser, qint64* out)
{
    const QString name = QStringLiteral("min-size");
    *out = 0;
    if (!parser.isSet(name))
        return Success;
    *out = vdEngine::byteCountFromText(parser.value(name));
    if (*out < 0)
        return usageError(tr("--%1 takes a number of bytes, optionally with K, M, G or T: %2",
                             "--%1 принимает число байт, можно с K, M, G или T: %2")
                              .arg(name, parser.value(name)));
    return Success;
}

int CommandLine::runDuplicates(const QCommandLineParser& parser, qint64 minSize)
{
    vdEngine::IGroupItem* group = nullptr;
    if (parser.isSet(QStringLiteral("in"))) {
        const QString path = parser.value(QStringLiteral("in"));
        bool found = false;
        group = findGroup(path, &found);
        if (!found)
            return refuse(tr("no group %1", "группа %1 не найдена").arg(path));
    }
    // Nothing else runs meanwhile: this thread does the search and then prints.
    const vdEngine::DuplicateList list = engine->duplicateSearch(group, minSize)(nullptr, {});
    const bool asJson = parser.isSet(QStringLiteral("json"));
    bool first = true;
    for (const vdEngine::DuplicateList::Group& g : list.groups()) {
        const QLatin1String match(g.match == vdEngine::DuplicateMatch::Content ? "checksum" : "key");
        if (asJson) {
            QJsonArray copies;
            for (int c = g.firstCopy; c < g.firstCopy + g.copies; ++c)
                copies.append(
                    QJsonObject{{QStringLiteral("disk"), list.diskName(c)},
                                {QStringLiteral("path"), list.path(c)},
                                {QStringLiteral("modified"), proBase::isoDateText(list.modified(c))}});
            const QJsonObject object{{QStringLiteral("size"), g.size},
                                     {QStringLiteral("match"), match},
                                     {QStringLiteral("saved"), g.saved()},
                                     {QStringLiteral("copies"), copies}};
            print(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
            continue;
        }
        if (!first)
            print("\n");
        first = false;
        print(
            tabLine({QString::number(g.size), QString::number(g.copies), QString::number(g.saved()), match}));
        for (int c = g.firstCopy; c < g.firstCopy + g.copies; ++c)
            print(tabLine({list.diskName(c), list.path(c)}));
    }
    if (!m_out.flushOut())
        return cannotWriteOutput();
    if (!list.skipped().empty()) {
        // The groups are all there is to find on the other disks; the line says which were left out.
        QStringList names;
        for (const vdEngine::DuplicateList::SkippedDisk& disk : list.skipped())
            names.append(tabField(disk.name));
        m_err.write((QStringLiteral("verdalo: ") +
                     tr("skipped %1 disks whose content file is missing or damaged: %2",
                        "пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1 (%2)")
                         .arg(list.skipped().size())
                         .arg(names.join(QStringLiteral(", "))) +
                     QLatin1Char('\n'))
                        .toUtf8());
        // As a search that left disks out: copies on them may be missing from the groups.
        return Incomplete;
    }
    return Success;
}
