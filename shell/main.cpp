#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/DateText.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    proBase::pinLocalTimeZone();
    QApplication app(argc, argv);
    if (prepareStart(QCoreApplication::applicationDirPath()) != 0)
        return 1;
    MainWindow window;
    window.show();
    return app.exec();
}
