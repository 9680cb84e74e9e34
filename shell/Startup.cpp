#include "shell/Startup.h"

#include "dialogs/PickFolder.h"
#include "engine/Engine.h"
#include "storage/Base.h"
#include "uikit/AppConfig.h"
#include "uikit/IconSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

static void showNoBaseFound()
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Verdalo"), QStringLiteral("No Base found"));
    box.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

static QString pickDataFolder()
{
    PickFolder picker;
    picker.setWindowTitle(
        QCoreApplication::translate("Startup", "Choose the Data Folder", "Выбор папки данных"));
    return picker.exec() == QDialog::Accepted ? picker.folderPath() : QString();
}

// First start without any path.ini: offers the default data folder or one the user picks. False when
// the user quits or the folder cannot be made (after saying so).
static bool offerDefaultDataFolder(const QString& applicationFolder, const DataFolderChooser& chooser)
{
    // No settings exist yet, so the language chosen earlier in this process or else the default
    // locale (the system's unless the application set another) decides what the boxes speak. The
    // translators go away with the boxes: the window installs its own from the settings.
    QTranslator qtTranslator;
    QTranslator appTranslator;
    if (uiLanguage == 2 || (uiLanguage == 0 && QLocale().language() == QLocale::Russian)) {
        const QString folder = translationFolder(applicationFolder);
        if (qtTranslator.load(QStringLiteral("qt_ru"), folder))
            QCoreApplication::installTranslator(&qtTranslator);
        if (appTranslator.load(QStringLiteral("Verdalo_ru"), folder))
            QCoreApplication::installTranslator(&appTranslator);
    }
    const QString folder = QDir::toNativeSeparators(defaultDataFolder());
    QMessageBox offer(
        QMessageBox::Question, QStringLiteral("Verdalo"),
        QCoreApplication::translate("Startup",
                                    "Verdalo keeps its catalogue in a data folder, and none is set "
                                    "up yet.\n\nCreate the data folder %1?\n\nQuit leaves everything "
                                    "as it is: nothing is created, and Verdalo asks again at its next "
                                    "start.",
                                    "Verdalo хранит каталог в папке данных, а она ещё не задана.\n\n"
                                    "Создать папку данных %1?\n\nВыход оставляет всё как есть: ничего "
                                    "не создаётся, и Verdalo спросит снова при следующем запуске.")
            .arg(folder),
        QMessageBox::Yes | QMessageBox::No);
    offer.button(QMessageBox::Yes)->setText(QCoreApplication::translate("Startup", "&Create", "&Создать"));
    offer.button(QMessageBox::No)->setText(QCoreApplication::translate("Startup", "&Quit", "&Выход"));
    QPushButton* other =
        offer.addButton(QCoreApplication::translate("Startup", "C&hoose Another Folder…", "&Другая папка…"),
                        QMessageBox::ActionRole);
    offer.setDefaultButton(QMessageBox::Yes);
    offer.setEscapeButton(QMessageBox::No);
    QString chosen;
    for (;;) {
        offer.exec();
        if (offer.clickedButton() != other)
            break;
        chosen = chooser ? chooser() : pickDataFolder();
        if (!chosen.isEmpty())
            break;
    }
    if (chosen.isEmpty() && offer.clickedButton() != offer.button(QMessageBox::Yes))
        return false;
    QString failedPath;
    if (createDefaultDataFolder(&failedPath, chosen))
        return true;
    QMessageBox failure(
        QMessageBox::Critical, QStringLiteral("Verdalo"),
        QCoreApplication::translate("Startup", "Could not create %1.", "Не удалось создать %1.")
            .arg(QDir::toNativeSeparators(failedPath)));
    failure.exec();
    return false;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("verdalo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Verdalo"));
}

int prepareStart(const QString& applicationFolder, const DataFolderChooser& chooser)
{
    loadIcons();
    if (!hasPathIni(applicationFolder) && !offerDefaultDataFolder(applicationFolder, chooser))
        return 1;
    if (locateDataFolder(applicationFolder) != 0) {
        showNoBaseFound();
        return 1;
    }
    createCatalog();
    if (!catalog->isReadable()) {
        // Nothing to show and nothing may be written: say what is wrong with which file, and stop.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Verdalo"), catalogProblemText(*catalog));
        box.exec();
        return 1;
    }
    return 0;
}
