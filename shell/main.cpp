#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/DateText.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    proBase::pinLocalTimeZone();
    // A command needs no display: it runs on a core application, so it works over ssh and in cron.
    if (CommandLine::isWanted(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("verdalo"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VERDALO_VERSION));
        return CommandLine().run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    if (prepareStart(QCoreApplication::applicationDirPath()) != 0)
        return 1;
    MainWindow window;
    window.show();
    return app.exec();
}
