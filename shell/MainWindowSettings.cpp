// The window's layout kept in the settings file between runs: its size and place, the splitter, the
// lists' columns and the groups left expanded.
#include "shell/MainWindow.h"

#include "engine/IEngine.h"
#include "uikit/AppConfig.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CSearchPage.h"

#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSplitter>

namespace {

// Writes the window's layout into one group of an INI file under the data path and puts it back.
// Both directions share the keys below, so a renamed key loses what was saved under the old one.
// Expanded groups are stored as ids: one recursive walk gathers them and another opens them again,
// and a catalogue reload uses the same two walks. Restoring needs the pages and the tree's top
// rows to be there already.
const char layoutGroup[] = "Window";
const char geometryKey[] = "Geometry";
const char splitterKey[] = "Splitter";
const char diskColumnsKey[] = "DiskColumns";
const char groupColumnsKey[] = "GroupColumns";
const char searchDetailsKey[] = "SearchDetails";
const char expandedKey[] = "ExpandedGroups";

} // namespace

// A collapsed group ends the walk, so what is open inside it is not kept: with groups 3 > 7 > 9
// and 7 collapsed, only "3" is added.
void MainWindow::collectExpandedGroups(QTreeWidgetItem* row, QStringList* ids) const
{
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        if (child->data(0, ItemRoles::Kind).toInt() != ItemRoles::GroupRow || !child->isExpanded())
            continue;
        auto* group = child->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>();
        if (!group)
            continue;
        ids->append(QString::number(group->id()));
        collectExpandedGroups(child, ids);
    }
}

// Ids of groups that are gone match no row and are passed over; the order of the ids does not
// matter.
void MainWindow::expandGroups(QTreeWidgetItem* row, const QSet<QString>& ids)
{
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        vdEngine::IGroupItem* group = itemKind(child) == ItemRoles::GroupRow ? itemGroup(child) : nullptr;
        if (!group || !ids.contains(QString::number(group->id())))
            continue;
        // The expansion handler fills the row, as a click on its mark would.
        child->setExpanded(true);
        // Only after the expansion does the row hold its real children; before it there may be
        // just the placeholder.
        expandGroups(child, ids);
    }
}

bool MainWindow::saveLayout() const
{
    QSettings settings(dataPath + QStringLiteral("Verdalo.ini"), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(layoutGroup));
    settings.setValue(QLatin1String(geometryKey), saveGeometry());
    settings.setValue(QLatin1String(splitterKey), m_splitter->saveState());
    settings.setValue(QLatin1String(diskColumnsKey), m_diskPage->columnState());
    settings.setValue(QLatin1String(groupColumnsKey), m_groupPage->columnState());
    QStringList searchDetails;
    for (int field : m_searchPage->mediaFields())
        searchDetails << QString::number(field);
    settings.setValue(QLatin1String(searchDetailsKey), searchDetails);
    QStringList expanded;
    collectExpandedGroups(m_myDisksRow, &expanded);
    settings.setValue(QLatin1String(expandedKey), expanded);
    settings.endGroup();
    // Forces the write now, so that the status below also covers a failure to write the file.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void MainWindow::restoreLayout()
{
    QSettings settings(dataPath + QStringLiteral("Verdalo.ini"), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(layoutGroup));
    const QByteArray geometry = settings.value(QLatin1String(geometryKey)).toByteArray();
    // No saved geometry, as on a first run, or one Qt refuses: the current size is fitted instead.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        fitToScreen();
    (void)m_splitter->restoreState(settings.value(QLatin1String(splitterKey)).toByteArray());
    m_diskPage->restoreColumnState(settings.value(QLatin1String(diskColumnsKey)).toByteArray());
    m_groupPage->restoreColumnState(settings.value(QLatin1String(groupColumnsKey)).toByteArray());
    QList<int> searchDetails;
    for (const QString& field : settings.value(QLatin1String(searchDetailsKey)).toStringList()) {
        // toInt() gives 0 for text that is no number, which would pass for a field; the flag drops
        // such entries.
        bool number = false;
        const int value = field.toInt(&number);
        if (number)
            searchDetails << value;
    }
    m_searchPage->setMediaFields(searchDetails);
    const QStringList expanded = settings.value(QLatin1String(expandedKey)).toStringList();
    settings.endGroup();
    if (!expanded.isEmpty())
        expandGroups(m_myDisksRow, QSet<QString>(expanded.begin(), expanded.end()));
}

void MainWindow::fitToScreen()
{
    const QScreen* shown = screen();
    if (!shown)
        return;
    // Room for the window system's frame and title bar, which the window's own size leaves out; at
    // a large scale the usual size would put the status line or the title bar off the screen.
    const QRect available = shown->availableGeometry();
    constexpr int frameRoom = 48;
    // Only ever shrinks: with 1280x720 available the limit is 1256x672, so a 1300x700 window
    // becomes 1256x672 and its corner goes 12 pixels in.
    const QSize fitted =
        size().boundedTo(QSize(available.width() - frameRoom / 2, available.height() - frameRoom));
    if (fitted == size())
        return;
    resize(fitted);
    move(available.topLeft() + QPoint(frameRoom / 4, frameRoom / 4));
}
