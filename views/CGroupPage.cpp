#include "views/CGroupPage.h"

// Placeholder until the page lands: the main window can be built and tested against it.
CGroupPage::CGroupPage(IMainWindow* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow)
{
}

void CGroupPage::showRootDisks(vdEngine::IDiskItem*) {}

void CGroupPage::showGroupDisks(vdEngine::IGroupItem*, vdEngine::IDiskItem*) {}

void CGroupPage::retranslate() {}

vdEngine::IDiskItem* CGroupPage::currentDisk()
{
    return nullptr;
}

void CGroupPage::removeCurrentRow() {}

void CGroupPage::editNote() {}

void CGroupPage::refreshCurrentRow(int) {}

void CGroupPage::forgetDisks(const QList<vdEngine::IDiskItem*>&) {}
