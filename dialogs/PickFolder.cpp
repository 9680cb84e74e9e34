/*
 * Fills a folder tree step by step and returns the path the user settles on. Construction lists
 * the top-level rows and their sub-folders; each first expansion then reads one level further, so
 * no disk is walked as a whole. Selecting a row copies its path into the line below, where it can
 * still be edited, and Pick takes the line's text, not the selected row.
 */
#include "dialogs/PickFolder.h"

#include "dialogs/DialogLook.h"
#include "platform/BlockDevice.h"
#include "platform/IFileSystem.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The row's path and whether its children's sub-folders have been listed.
constexpr int PathRole = Qt::UserRole;
// Unset on a new row, which reads as false. It is set even when a folder turns out to have no
// sub-folders, so it means "read", not "has children".
constexpr int ListedRole = Qt::UserRole + 1;

} // namespace

// A mount point that the table names twice, as when one volume is mounted over another, gives one
// row, at the place of its first mention.
QStringList PickFolder::volumeMountPoints(const vdPlatform::MountTable& table)
{
    QStringList points;
    const auto isRemovable = [](const QString& device) {
        return vdPlatform::BlockDevice::isRemovable(device);
    };
    for (const vdPlatform::MountTable::Mount& mount : table.mounts()) {
        const int type = vdPlatform::MountTable::driveTypeOf(mount, isRemovable);
        if ((type == vdPlatform::IFileSystem::DriveRemovable ||
             type == vdPlatform::IFileSystem::DriveCdRom) &&
            !points.contains(mount.mountPoint))
            points.append(mount.mountPoint);
    }
    return points;
}

// The mount table is read at each call, but the dialog calls this only when it is constructed: a
// volume mounted later does not appear in an open dialog.
QList<PickFolder::TopLevel> PickFolder::systemTopLevels()
{
    QFileIconProvider provider;
    QList<TopLevel> rows;
    rows.append({QDir::rootPath(), provider.icon(QFileIconProvider::Computer)});
    rows.append({QDir::homePath(), provider.icon(QFileInfo(QDir::homePath()))});
    for (const QString& point : volumeMountPoints(vdPlatform::MountTable::read()))
        rows.append({point, provider.icon(QFileIconProvider::Drive)});
    return rows;
}

PickFolder::PickFolder(QWidget* parent) : PickFolder(systemTopLevels(), parent) {}

PickFolder::PickFolder(const QList<TopLevel>& topLevels, QWidget* parent)
    : QDialog(parent), m_folderIcon(QFileIconProvider().icon(QFileIconProvider::Folder))
{
    dialogLook::prepare(this);
    setWindowTitle(tr("Pick the source", "Выбор источника"));

    m_tree = new QTreeWidget(this);
    m_tree->header()->hide();
    m_path = new QLineEdit(this);
    m_tree->setAccessibleName(tr("Folders", "Папки"));
    m_path->setAccessibleName(tr("Chosen folder", "Выбранная папка"));
    auto* pick = new QPushButton(tr("Pick", "Выбрать"), this);
    auto* cancel = new QPushButton(tr("Cancel", "Отменить"), this);
    // Enter in the path line thus works as Pick.
    pick->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pick);
    buttons->addWidget(cancel);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(15);
    grid->addWidget(m_tree, 0, 0);
    grid->addWidget(m_path, 1, 0);
    grid->addWidget(dialogLook::makeLine(this), 2, 0);
    grid->addLayout(buttons, 3, 0);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &PickFolder::myCurrentItemChanged);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &PickFolder::myItemExpanded);
    connect(pick, &QPushButton::clicked, this, &PickFolder::myAcceptDialog);
    connect(cancel, &QPushButton::clicked, this, &PickFolder::myCancelDialog);

    build(topLevels);
    resize(600, 400);
    dialogLook::present(this);
}

// A top row is marked as listed because its children are added right here. The children stay
// unmarked: expanding "/" later reads the folders inside "home", which gives "home" its expansion
// mark.
void PickFolder::build(const QList<TopLevel>& topLevels)
{
    m_tree->clear();
    for (const TopLevel& top : topLevels) {
        auto* row = new QTreeWidgetItem(m_tree);
        row->setText(0, QDir::toNativeSeparators(top.path));
        row->setIcon(0, top.icon);
        row->setData(0, PathRole, top.path);
        row->setData(0, ListedRole, true);
        listSubFolders(row, top.path);
    }
}

// Appends without looking for rows already there, so it must run once per row; ListedRole sees to
// that. Links to folders are listed too, and one that leads back up cannot cause an endless walk,
// as only one level is read at a time.
void PickFolder::listSubFolders(QTreeWidgetItem* row, const QString& path)
{
    // Hidden folders are left out, as a file manager does; an unreadable folder lists nothing.
    const QFileInfoList folders =
        QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& folder : folders) {
        auto* child = new QTreeWidgetItem(row);
        child->setText(0, folder.fileName());
        child->setIcon(0, m_folderIcon);
        child->setData(0, PathRole, folder.absoluteFilePath());
    }
}

void PickFolder::myItemExpanded(QTreeWidgetItem* row)
{
    // The children are always marked together, so the first one answers for all. Without this
    // test, collapsing and expanding a row again would list every grandchild twice.
    if (row->childCount() == 0 || row->child(0)->data(0, ListedRole).toBool())
        return;
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        child->setData(0, ListedRole, true);
        listSubFolders(child, child->data(0, PathRole).toString());
    }
}

void PickFolder::myCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // There is no current row when the tree is emptied; the line then keeps its text.
    if (current)
        m_path->setText(QDir::toNativeSeparators(current->data(0, PathRole).toString()));
}

void PickFolder::myAcceptDialog()
{
    // Stored before accept(), since whoever waits for the dialog may ask for folderPath() as soon
    // as it is accepted.
    m_folderPath = m_path->text();
    accept();
}

void PickFolder::myCancelDialog()
{
    reject();
}
