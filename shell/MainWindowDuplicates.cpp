// The duplicates page, reached from the Data menu rather than from a row of the tree.
#include "shell/MainWindow.h"

#include "uikit/CNavigationTree.h"
#include "views/CDuplicatesPage.h"

#include <QLabel>

void MainWindow::onCommand_duplicates()
{
    switchPage(5);
    // No row of the tree stands for the page: with none current, a click on any row leaves it.
    makeCurrentGuarded(nullptr);
    m_headerTitle->setText(tr("Duplicates", "Дубликаты"));
    m_duplicatesPage->setFocus();
}
