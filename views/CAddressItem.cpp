/*
 * Builds the path buttons and turns each click into a direct call on the bar, carrying the id
 * given at construction where there is one. The shared base sets text, style and focus, and each
 * kind adds its icon and connects its own slot. Later enabling, disabling and removal are left to
 * the bar.
 */
#include "views/CAddressItem.h"

#include "engine/IDiskItem.h"
#include "uikit/IconSet.h"
#include "views/CAddressBar.h"

CAddressItemPro::CAddressItemPro(CAddressBar* bar, const QString& text) : QToolButton(bar), m_bar(bar)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAccessibleName(text);
    // Reachable with Tab like any other button of the page.
    setFocusPolicy(Qt::StrongFocus);
}

CAddressItemDisk::CAddressItemDisk(CAddressBar* bar, vdEngine::IDiskItem* disk)
    : CAddressItemPro(bar, disk ? disk->name() : QString())
{
    if (icons.cd16)
        setIcon(*icons.cd16);
    connect(this, &QToolButton::clicked, this, &CAddressItemDisk::myClicked);
}

void CAddressItemDisk::myClicked()
{
    // A slot behind this call may replace this very button; the bar deletes it later, so it
    // outlives the click.
    m_bar->diskClicked();
}

CAddressItemFolder::CAddressItemFolder(CAddressBar* bar, const QString& name, int folderId, bool disabled)
    : CAddressItemPro(bar, name), m_folderId(folderId)
{
    if (icons.folder)
        setIcon(*icons.folder);
    // A disabled button sends no clicks, so the folder being listed cannot be chosen again.
    setEnabled(!disabled);
    connect(this, &QToolButton::clicked, this, &CAddressItemFolder::myClicked);
}

void CAddressItemFolder::myClicked()
{
    m_bar->folderClicked(m_folderId);
}

CAddressItemEntry::CAddressItemEntry(CAddressBar* bar, const QString& name, const QIcon& icon, int entryId,
                                     bool disabled)
    : CAddressItemPro(bar, name), m_entryId(entryId)
{
    setIcon(icon);
    setEnabled(!disabled);
    connect(this, &QToolButton::clicked, this, &CAddressItemEntry::myClicked);
}

void CAddressItemEntry::myClicked()
{
    m_bar->entryClicked(m_entryId);
}
