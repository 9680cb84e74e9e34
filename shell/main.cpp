/*
 * Runs the process either as a command line call, which ends before any QApplication is made, or
 * as the window, which is built only once prepareStart has returned 0.
 */
#include "platform/OpenFileLimit.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/DateText.h"
#include "uikit/InterfaceLook.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    vdPlatform::raiseOpenFileLimit();
    if (CommandLine::isWanted(argc, argv))
        return CommandLine::runProcess(argc, argv);
    proBase::pinLocalTimeZone();
    QApplication app(argc, argv);
    nameApplication();
    installInterfaceLook(&app);
    if (prepareStart(QCoreApplication::applicationDirPath()) != 0)
        return 1;
    MainWindow window;
    window.show();
    return app.exec();
}
