// The warnings of the name checks; the rules themselves are in NameRules.cpp, which needs no widget,
// so that the command line links without the widget libraries.
#include "dialogs/NameChecks.h"

#include "engine/IDiskItem.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QObject>
#include <QStatusBar>
#include <QToolTip>
#include <QWidget>

namespace {

// Nothing is put between folder and name, so basePath has to end with a separator: "/x/Base/" and
// "Work" give "/x/Base/Work.db". NameRules.cpp builds the path the same way for its length check;
// change both together.
QString contentPathOf(const QString& name)
{
    return basePath + name + QStringLiteral(".db");
}

// The focus has to move first: QToolTip hides an open tip when the focus changes, so in the other
// order the tip could vanish at once. showText expects screen coordinates, hence the mapping.
void showWarning(QWidget* field, const QString& toolTip)
{
    field->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), toolTip, field);
}

// Without a message line the warning is reduced to the focus and the tip.
void warn(QWidget* field, QLineEdit* messageLine, const QString& message, const QString& toolTip)
{
    if (messageLine)
        messageLine->setText(message);
    showWarning(field, toolTip);
}

// The two overloads differ only in the message place, so a bare nullptr there would be ambiguous,
// here and in the public functions that come in pairs; pass a typed null pointer.
void warn(QWidget* field, QStatusBar* statusBar, const QString& message, const QString& toolTip)
{
    // A timeout of 0 keeps the message until another replaces it or it is cleared.
    if (statusBar)
        statusBar->showMessage(message, 0);
    showWarning(field, toolTip);
}

QString fieldMustBeFilled()
{
    return QObject::tr("This field must be filled ", "Это поле должно быть заполнено ");
}

// Tells apart the two reasons for which isDiskNameAvailable refuses a name. If no disk is called
// "Work" but "Work.db" is taken in Base, both tests hold and the tip names that file. If a disk is
// called "Work", the first test fails and the tip says that the disk exists, as it also does
// without an engine.
QString diskNameExistsTip(const QString& name)
{
    // No disk has the name, but a file of Base does: say which file stands in the way.
    if (engine && engine->isDiskNameFree(name) && isContentFileTaken(name))
        return QObject::tr("The file <b>%1</b> is in the way of this disk's content file",
                           "Файл <b>%1</b> мешает файлу содержимого этого диска")
            .arg(QDir::toNativeSeparators(contentPathOf(name)).toHtmlEscaped());
    return QObject::tr("Disk with the name <b> ", "Диск с именем <b> ") + name.toHtmlEscaped() +
           QObject::tr("</b> already exists", "</b> уже существует");
}

// The tip is rich text, so the listed symbols are written as entities, and the name is escaped: a
// bare "<" would be read as the start of a tag.
QString invalidDiskNameTip(const QString& name)
{
    return QObject::tr("The Disk name <b> ", "Имя Диска <b> ") + name.toHtmlEscaped() +
           QObject::tr(
               "</b> is incorrent. Symbols <pre> &lt;, &gt;, :, \", /, \\, |, ?, * </pre> and special "
               "device name are dinied",
               "</b> некорректное. Символы <pre> &lt;, &gt;, :, \", /, &#92;, |, ?, * </pre> и "
               "специальные имена устройств запрещены.");
}

} // namespace

void warnEmptyGroupName(QWidget* field, QLineEdit* messageLine)
{
    warn(field, messageLine, QObject::tr("Enter the valid Group name", "Введите приемлимое имя Группы"),
         fieldMustBeFilled());
}

void warnGroupNameExists(QWidget* field, QLineEdit* messageLine, const QString& name)
{
    warn(field, messageLine, QObject::tr("Enter the valid Group name", "Введите приемлимое имя группы"),
         QObject::tr("A Group with the name <b> ", "Группа с именем <b> ") + name.toHtmlEscaped() +
             QObject::tr(" </b> already exists for current path", " </b> уже существует по этому пути"));
}

void warnEmptyDiskName(QWidget* field, QLineEdit* messageLine)
{
    warn(field, messageLine, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя Диска"),
         fieldMustBeFilled());
}

void warnEmptyDiskName(QWidget* field, QStatusBar* statusBar)
{
    warn(field, statusBar, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя Диска"),
         fieldMustBeFilled());
}

// Does not check the name itself: the caller has already found it taken, and the lookups behind
// the tip only choose its wording.
void warnDiskNameExists(QWidget* field, QLineEdit* messageLine, const QString& name)
{
    warn(field, messageLine, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя Диска"),
         diskNameExistsTip(name));
}

void warnDiskNameExists(QWidget* field, QStatusBar* statusBar, const QString& name)
{
    warn(field, statusBar, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя Диска"),
         diskNameExistsTip(name));
}

void warnInvalidDiskName(QWidget* field, QLineEdit* messageLine, const QString& name)
{
    warn(field, messageLine, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя диска"),
         invalidDiskNameTip(name));
}

void warnInvalidDiskName(QWidget* field, QStatusBar* statusBar, const QString& name)
{
    warn(field, statusBar, QObject::tr("Enter the valid Disk name", "Введите приемлимое имя Диска"),
         invalidDiskNameTip(name));
}

void warnEmptyDisk(QWidget* field, QStatusBar* statusBar)
{
    warn(field, statusBar, QObject::tr("Insert a disc with data", "Вставьте диск с данными"),
         QObject::tr("This is an empty disk ", "Это пустой диск "));
}

// There is no message place here, so the text appears in the tip alone.
void warnEmptySearchText(QWidget* field)
{
    showWarning(field, QObject::tr("Enter searched text", "Введите текст для поиска"));
}
