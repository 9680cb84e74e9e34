#pragma once

#include <QMainWindow>
#include <QTranslator>

// The program's one window. Owns the two translators of the language switch.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Switches the interface language (1 English, 2 Russian) and saves the settings.
    void setLanguage(int language);
    int language() const { return m_language; }

private:
    void retranslateUi();

    int m_language = 0;
    QTranslator m_qtTranslator;
    QTranslator m_appTranslator;
};
