/*
 * Offers the scan's options as check boxes, carries the choices to a scanner and tells the user
 * what could not be read. Each box starts from its stored setting; reportTo then has every later
 * change saved, and the apply functions set up the scanner from the values the dialog passes. The
 * limits on sizes and entries have no box here and come straight from the settings.
 */
#include "dialogs/ScanOptions.h"

#include "uikit/AppConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QMessageBox>
#include <QObject>
#include <QStatusBar>

namespace scanOptions {

// Only the starting tick comes from the setting. The box does not write back by itself; that takes
// a call of reportTo.
QCheckBox* checksumsBox(QWidget* parent)
{
    auto* box = new QCheckBox(QObject::tr("Checksums of all files", "Контрольные суммы всех файлов"), parent);
    box->setToolTip(QObject::tr("After the scan, read every file and keep its checksum, to check the disc "
                                "later; takes as long as reading the whole disc",
                                "После сканирования прочитать каждый файл и сохранить его контрольную "
                                "сумму, чтобы позже проверить диск; занимает столько же времени, сколько "
                                "чтение всего диска"));
    box->setChecked(scanChecksums);
    return box;
}

QCheckBox* archivesBox(QWidget* parent)
{
    auto* box = new QCheckBox(QObject::tr("Look inside archives", "Заглядывать в архивы"), parent);
    box->setToolTip(QObject::tr("Also catalogue what zip, 7z, rar, tar, ISO and other archives hold, read "
                                "from their headers; nothing is unpacked and no password is asked",
                                "Вносить в каталог и содержимое архивов zip, 7z, rar, tar, ISO и других, "
                                "прочитанное из их заголовков; ничего не распаковывается, пароль не "
                                "спрашивается"));
    box->setChecked(scanArchives);
    return box;
}

QCheckBox* mediaBox(QWidget* parent)
{
    auto* box = new QCheckBox(QObject::tr("Read media details", "Читать сведения о медиафайлах"), parent);
    box->setToolTip(QObject::tr("Also keep the details of photos (date taken, camera, size, place), audio "
                                "(artist, album, title, length), video (length, size, codecs) and PDF "
                                "files (title, author, pages), read from their headers",
                                "Сохранять и сведения о фотографиях (дата съёмки, камера, размер, место), "
                                "аудио (исполнитель, альбом, название, длительность), видео (длительность, "
                                "размер, кодеки) и файлах PDF (название, автор, страницы), прочитанные из их "
                                "заголовков"));
    box->setChecked(scanMedia);
    return box;
}

// Needs the media box to exist already, with its starting tick set.
QCheckBox* previewsBox(QCheckBox* media, QWidget* parent)
{
    auto* box = new QCheckBox(QObject::tr("with previews", "с эскизами"), parent);
    box->setToolTip(QObject::tr("Keep a small picture of each photo, video and PDF in the catalogue, a few "
                                "kilobytes each",
                                "Хранить в каталоге маленькое изображение каждой фотографии, видео и PDF, "
                                "по несколько килобайт"));
    box->setChecked(scanPreviews);
    // toggled reports changes only, so the starting state has to be set by hand. Disabling does
    // not clear the tick: with media switched off, isChecked() here can still be true, and the
    // user's choice is back when media is switched on again.
    box->setEnabled(media->isChecked());
    QObject::connect(media, &QCheckBox::toggled, box, &QCheckBox::setEnabled);
    return box;
}

// Fills two columns row by row: boxes 0 and 1 go to row 0, boxes 2 and 3 to row 1, and a fifth
// would stand alone at the left of row 2. The grid has no parent, so the caller must add it to a
// layout.
QGridLayout* arrange(const QList<QCheckBox*>& boxes)
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < boxes.size(); ++i)
        grid->addWidget(boxes[i], i / 2, i % 2);
    return grid;
}

// Starts from default settings and overrides two limits; the others keep their defaults. The
// settings are handed over even when `on` is false.
void applyMedia(CFolderScaner* scanner, bool on, bool previews)
{
    vdPlatform::MediaProbe::Settings settings;
    settings.limits.previews = previews;
    settings.limits.largestPicture = largestPicture;
    scanner->setMedia(on, settings);
}

// Like applyMedia, sets the limits whether archives are on or off, and leaves those not named here
// at their defaults.
void applyArchives(CFolderScaner* scanner, bool on)
{
    scanner->setArchives(on);
    vdPlatform::ArchiveReader::Limits limits;
    limits.largestStreamed = archiveSizeCap;
    limits.entries = archiveEntryCap;
    scanner->setArchiveLimits(limits);
}

// Call this after the box has its starting tick, or setting that tick would already count as a
// change and be saved. `save` returns false when the setting could not be stored; the box is not
// turned back then. `status` is kept as a bare pointer, so the bar must exist for as long as the
// box can be toggled.
void reportTo(QCheckBox* box, QStatusBar* status, bool (*save)(bool))
{
    QObject::connect(box, &QCheckBox::toggled, box, [status, save](bool on) {
        if (!save(on))
            status->showMessage(
                QObject::tr("The settings cannot be saved in %1: the tick holds until the program ends",
                            "Настройки не удаётся сохранить в %1: отметка действует до конца работы "
                            "программы")
                    .arg(QDir::toNativeSeparators(dataPath + QStringLiteral("Verdalo.ini"))));
    });
}

// Empty for zero or less, so there is no text when nothing failed. The number stands at the end,
// which spares the sentence separate singular and plural forms: 3 gives "...checksums: 3".
QString unreadableCount(int count)
{
    if (count <= 0)
        return QString();
    return QObject::tr("files that could not be read for their checksums: %1",
                       "файлов, не прочитанных для контрольных сумм: %1")
        .arg(count);
}

void showUnreadableFiles(QWidget* dialog, const QList<CFolderScaner::UnreadableFile>& files)
{
    if (files.isEmpty())
        return;
    // One line per file, its path and then the reason, kept in the box's expandable details so
    // that a long list does not swell the message itself.
    QStringList lines;
    for (const CFolderScaner::UnreadableFile& file : files)
        lines << file.path + QStringLiteral(": ") + file.reason;
    auto* box = new QMessageBox(QMessageBox::Warning, dialog->windowTitle(),
                                QObject::tr("%1 files could not be read and have no checksum. The disk "
                                            "keeps them with their names, sizes and dates.",
                                            "Не удалось прочитать файлов: %1, у них нет контрольной суммы. "
                                            "Диск хранит их с именами, размерами и датами.")
                                    .arg(files.size()),
                                QMessageBox::Ok, dialog);
    box->setObjectName(QStringLiteral("unreadableFiles"));
    box->setDetailedText(lines.join(QLatin1Char('\n')));
    // open() returns at once, so no caller is left to delete the box. Without this, each closed
    // box would stay in memory until the dialog itself goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and not waited for: the dialog's own work (the next disc) goes on.
    box->open();
}

} // namespace scanOptions
