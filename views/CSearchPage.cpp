#include "views/CSearchPage.h"

// Placeholder until the page lands: the main window can be built and tested against it.
CSearchPage::CSearchPage(IMainWindow* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow)
{
}

void CSearchPage::retranslate() {}

void CSearchPage::searchText(const QString&) {}

void CSearchPage::forgetDisks(const QList<vdEngine::IDiskItem*>&) {}
