// The marks of the connected disks: which catalogued disks have their medium mounted or their
// folder there, found at start, after a reload and on every media notice.
#include "shell/MainWindow.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/CNavigationTree.h"
#include "uikit/ConnectedDisks.h"
#include "uikit/ContentWarning.h"
#include "views/CDiskPage.h"
#include "views/CGroupPage.h"
#include "views/CSearchPage.h"

#include <QSet>
#include <QTimer>

#include <memory>

namespace {

// A udisks mount follows the kernel's notice by a moment.
constexpr int mountDelayMs = 2000;

// Every disk of the catalogue, the groups breadth first; each group once, whatever a damaged table
// says of its parents.
QList<vdEngine::IDiskItem*> allDisks()
{
    QList<vdEngine::IDiskItem*> out;
    QList<vdEngine::IGroupItem*> groups{nullptr};
    QSet<vdEngine::IGroupItem*> seen;
    for (int i = 0; i < groups.size(); ++i) {
        vdEngine::IGroupItem* group = groups.at(i);
        std::unique_ptr<vdEngine::Iterator<vdEngine::IDiskItem>> disks(group ? engine->diskIterator(group)
                                                                             : engine->rootDiskIterator());
        for (disks->first(); disks->isValid(); disks->next())
            out.append(disks->current());
        std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> children(
            group ? engine->groupIterator(group) : engine->rootGroupIterator());
        for (children->first(); children->isValid(); children->next()) {
            if (!seen.contains(children->current())) {
                seen.insert(children->current());
                groups.append(children->current());
            }
        }
    }
    return out;
}

} // namespace

void MainWindow::refreshConnectedDisks()
{
    if (!engine || !m_volumes)
        return;
    const QList<mountedMedia::Volume> volumes = m_volumes();
    const QList<vdEngine::IDiskItem*> disks = allDisks();
    QHash<const vdEngine::IDiskItem*, QString> places;
    for (vdEngine::IDiskItem* disk : std::as_const(disks)) {
        const QString place =
            mountedMedia::connectedPlace(disk->serial(), disk->label(), disk->sourcePath(), volumes);
        if (!place.isEmpty())
            places.insert(disk, place);
    }
    ConnectedDisks::set(places);
    ContentWarning::refreshDiskRows(m_tree);
    // The group page's disk rows carry the same marks.
    if (m_groupPage)
        ContentWarning::refreshDiskRows(m_groupPage->list());
    // The disk page marks its disk; both pages offer the real items of connected disks only.
    if (m_diskPage)
        m_diskPage->refreshConnected();
    if (m_searchPage)
        m_searchPage->refreshConnected();
}

void MainWindow::refreshConnectedDisksSoon()
{
    refreshConnectedDisks();
    QTimer::singleShot(mountDelayMs, this, &MainWindow::refreshConnectedDisks);
}
