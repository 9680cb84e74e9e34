#include "platform/NativeName.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/DateText.h"
#include "uikit/InterfaceLook.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    proBase::pinLocalTimeZone();
    // A command needs no display: it runs on a core application, so it works over ssh and in cron.
    if (CommandLine::isWanted(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("verdalo"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VERDALO_VERSION));
        // The arguments' bytes, decoded losslessly: a path that is not valid UTF-8 still names its folder.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(vdPlatform::NativeName::fromNative(argv[i]));
        return CommandLine().run(arguments, QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    nameApplication();
    installInterfaceLook(&app);
    if (prepareStart(QCoreApplication::applicationDirPath()) != 0)
        return 1;
    MainWindow window;
    window.show();
    return app.exec();
}
