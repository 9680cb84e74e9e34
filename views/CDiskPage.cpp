#include "views/CDiskPage.h"

// Placeholder until the page lands: the main window can be built and tested against it.
CDiskPage::CDiskPage(IMainWindow* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow) {}

void CDiskPage::showDiskContent(vdEngine::IDiskItem*, int, vdEngine::IViewItem*) {}

void CDiskPage::retranslate() {}

void CDiskPage::editNote() {}

void CDiskPage::showProperties() {}

void CDiskPage::refreshNoteIcon(QTreeWidgetItem*, vdEngine::IViewItem*) {}

vdEngine::IDiskItem* CDiskPage::currentDisk() const
{
    return nullptr;
}

void CDiskPage::forgetDisks(const QList<vdEngine::IDiskItem*>&) {}
