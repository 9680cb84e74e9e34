#include "shell/MainWindow.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (prepareStart(QCoreApplication::applicationDirPath()) != 0)
        return 1;
    MainWindow window;
    window.show();
    return app.exec();
}
