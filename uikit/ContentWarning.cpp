/*
 * Turns what the engine knows of a disk's content file into a line of text, an icon and a tool
 * tip. text() and diskIcon() work from a ContentHealth alone; markDiskRow() fetches that from the
 * engine, adds the connected place from ConnectedDisks and sets both on a row. refreshDiskRows()
 * finds the disk rows of a tree by their item roles and passes them to markDiskRow(). The
 * skipped-disk texts stand apart and need only a count.
 */
#include "uikit/ContentWarning.h"

#include "uikit/ConnectedDisks.h"
#include "uikit/IconSet.h"

#include "engine/ContentHealth.h"
#include "engine/IDiskItem.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cerrno>
#include <unistd.h>

using vdBase::ContentProblem;

namespace {

// What is wrong with a damaged file, in words.
QString damageText(const vdEngine::ContentHealth& health)
{
    switch (health.problem) {
    case ContentProblem::Empty:
        return ContentWarning::tr("empty file", "пустой файл");
    case ContentProblem::NotRegularFile:
        return ContentWarning::tr("not a regular file", "не обычный файл");
    case ContentProblem::Unreadable:
        return ContentWarning::tr("cannot be read: %1", "не читается: %1").arg(health.detail);
    case ContentProblem::NotDatabase:
        return ContentWarning::tr("not a database", "не база данных");
    case ContentProblem::MissingTable:
        return ContentWarning::tr("table %1 is missing", "нет таблицы %1").arg(health.detail);
    case ContentProblem::MissingColumn:
        return ContentWarning::tr("column %1 is missing", "нет столбца %1").arg(health.detail);
    // Missing does not get here from text(), which words it itself; a problem without a case of
    // its own reads as unreadable data.
    default:
        return ContentWarning::tr("unreadable data", "нечитаемые данные");
    }
}

// A file that is there but that this user may not read: no damage, only a refusal, so the user is
// told to look at the permissions rather than at the file.
bool isRefusedToThisUser(const QString& path)
{
    // The order matters: the file must be found first, and errno is read only right after the R_OK
    // call has failed, when it holds that call's reason. A failure other than EACCES is left to
    // the damage text.
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), F_OK) == 0 &&
           ::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES;
}

} // namespace

QString ContentWarning::text(const vdEngine::ContentHealth& health)
{
    const QString path = QDir::toNativeSeparators(health.path);
    // The branches go from special to general: a refused file is unusable as well, so the refusal
    // must be tested before the damage. The line stays empty when no branch applies.
    QString line;
    if (health.problem == ContentProblem::Missing)
        line = tr("The content file of this disk is missing; it should be %1",
                  "Файл содержимого этого диска отсутствует; он должен быть здесь: %1")
                   .arg(path);
    else if (health.unusable() && isRefusedToThisUser(health.path))
        line = tr("The content file of this disk cannot be read: the system refuses this user access to %1",
                  "Файл содержимого этого диска не читается: система не даёт этому пользователю доступа к %1")
                   .arg(path);
    else if (health.unusable())
        line = tr("The content file of this disk is damaged (%1): %2",
                  "Файл содержимого этого диска повреждён (%1): %2")
                   .arg(damageText(health), path);
    // Dropped rows can come with a usable file, which then needs a first sentence of its own. With
    // 3 dropped rows the line names the contradiction and the path, then ends ". Inconsistent rows
    // dropped from the view: 3"; after a damage text only that ending is added.
    if (health.droppedRows > 0) {
        const QString dropped =
            tr("Inconsistent rows dropped from the view: %1", "Несогласованных строк скрыто: %1")
                .arg(health.droppedRows);
        if (line.isEmpty())
            line = tr("The content file of this disk has rows that contradict each other: %1",
                      "В файле содержимого этого диска есть противоречивые строки: %1")
                       .arg(path);
        line += QStringLiteral(". ") + dropped;
    }
    return line;
}

QString ContentWarning::skippedDisksText(int count)
{
    if (count <= 0)
        return QString();
    return tr("skipped %1 disks whose content file is missing or damaged",
              "пропущено дисков с отсутствующим или повреждённым файлом содержимого: %1")
        .arg(count);
}

QString ContentWarning::withSkippedDisks(const QString& status, int count)
{
    return count > 0 ? status + QStringLiteral("; ") + skippedDisksText(count) : status;
}

QIcon ContentWarning::warningIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QIcon ContentWarning::diskIcon(const vdEngine::IDiskItem* disk, const vdEngine::ContentHealth& health)
{
    // The "::" is needed: inside the class the plain name finds this member, not the free function
    // that picks an icon by source type. A null disk gets the icon of type 0.
    const QIcon base = ::diskIcon(disk ? disk->sourceType() : 0);
    if (!health.needsWarning())
        return base;
    // The sign over the lower right quarter, at the sizes the tree and the pages draw.
    const QIcon sign = warningIcon();
    return markedIcon(base, [&sign](QPainter& painter, int size) {
        // Five eighths of the side: a 10 pixel sign at (6, 6) for size 16, a 20 pixel one at (12,
        // 12) for size 32.
        const int corner = size * 5 / 8;
        sign.paint(&painter, QRect(size - corner, size - corner, corner, corner));
    });
}

void ContentWarning::markDiskRow(QTreeWidgetItem* row, int column, vdEngine::IDiskItem* disk)
{
    // A row may still name a disk deleted a moment ago; isDiskRemoved reads nothing of it.
    if (!row || !disk || !engine || engine->isDiskRemoved(disk))
        return;
    const vdEngine::ContentHealth health = engine->contentHealth(disk);
    const QString place = ConnectedDisks::placeOf(disk);
    // Icon and tool tip are set even when there is nothing to tell, so a mark or text left from an
    // earlier state of the disk goes away.
    if (place.isEmpty()) {
        row->setIcon(column, diskIcon(disk, health));
        row->setToolTip(column, text(health));
        return;
    }
    // The connected dot is painted last. At size 16 it reaches to about 8.5 across while the
    // warning sign starts at 6, so the dot lies on top where they meet.
    row->setIcon(column, ConnectedDisks::marked(diskIcon(disk, health)));
    const QString warning = text(health);
    row->setToolTip(column, warning.isEmpty()
                                ? ConnectedDisks::toolTipLine(place)
                                : ConnectedDisks::toolTipLine(place) + QLatin1Char('\n') + warning);
}

void ContentWarning::refreshDiskRows(QTreeWidget* tree, vdEngine::IDiskItem* only)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* row = *it;
        // The kind is checked before the value is read as a disk, since rows of other kinds are
        // not disks.
        if (row->data(0, ItemRoles::Kind).toInt() != ItemRoles::DiskRow)
            continue;
        auto* disk = row->data(0, ItemRoles::Value).value<vdEngine::IDiskItem*>();
        // The pointer is only compared here; markDiskRow() turns away null and removed disks
        // before anything is read from them.
        if (!only || disk == only)
            markDiskRow(row, 0, disk);
    }
}
