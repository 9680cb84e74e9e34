#include "shell/MainWindow.h"

#include "shell/AppConfig.h"
#include "shell/IconSet.h"

#include <QApplication>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    if (icons.cabinet16)
        setWindowIcon(*icons.cabinet16);
    resize(900, 600);
    setLanguage(uiLanguage);
}

void MainWindow::setLanguage(int language)
{
    if (language == m_language)
        return;
    m_language = language;
    if (language == 1) {
        QApplication::removeTranslator(&m_appTranslator);
        QApplication::removeTranslator(&m_qtTranslator);
    } else if (language == 2) {
        // A missing file leaves the English texts in place.
        (void)m_qtTranslator.load(QStringLiteral("qt_ru"), langPath);
        (void)m_appTranslator.load(QStringLiteral("Verdalo_ru"), langPath);
        QApplication::installTranslator(&m_appTranslator);
        QApplication::installTranslator(&m_qtTranslator);
    }
    retranslateUi();
    uiLanguage = m_language;
    saveSettings();
}

void MainWindow::retranslateUi()
{
    // The window title is the program's name in every language.
    setWindowTitle(QStringLiteral("Verdalo"));
}
