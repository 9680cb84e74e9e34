#include "views/CSavedFilesPage.h"

// Placeholder until the page lands: the main window can be built and tested against it.
CSavedFilesPage::CSavedFilesPage(IMainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow)
{
}

void CSavedFilesPage::updateStatus() {}

void CSavedFilesPage::forgetDisks(const QList<vdEngine::IDiskItem*>&) {}
