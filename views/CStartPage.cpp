#include "views/CStartPage.h"

// Placeholder until the page lands: the main window can be built and tested against it.
CStartPage::CStartPage(IMainWindow* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow)
{
}

void CStartPage::updateStatus() {}
