#include "uikit/IconSet.h"

#include <QPainter>
#include <QPixmap>

#include <QFile>
#include <QFileIconProvider>

IconSet icons;

QIcon resourcePicture(const QString& resource)
{
    QIcon icon(resource);
    // QIcon adds the @2x file by itself only when the program starts on a scaled screen.
    QString doubled = resource;
    doubled.insert(doubled.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
    if (QFile::exists(doubled) && icon.availableSizes().size() < 2)
        icon.addFile(doubled);
    return icon;
}

namespace {

QIcon* picture(const char* name)
{
    return new QIcon(resourcePicture(QStringLiteral(":/Img/Images/") + QLatin1String(name)));
}

// The system icon of a kind, or our own picture when the platform theme offers none (offscreen,
// bare window managers), so that no row is ever drawn without an icon.
QIcon* systemIcon(QFileIconProvider::IconType type, const char* fallback)
{
    const QIcon system = QFileIconProvider().icon(type);
    if (!system.isNull() && !system.availableSizes().isEmpty())
        return new QIcon(system);
    return picture(fallback);
}

// Icons are copied by value wherever they are used, so an icon a second load replaces is no
// longer referenced and can go.
void replace(QIcon*& slot, QIcon* icon)
{
    delete slot;
    slot = icon;
}

} // namespace

void loadIcons()
{
    replace(icons.left32, picture("left_32.png"));
    replace(icons.right32, picture("right_1632.png"));
    replace(icons.searchGo32, picture("search_go_32.png"));
    replace(icons.cdGo32, picture("cd_go_32.png"));
    replace(icons.databaseAdd32, picture("database_add_32.png"));
    replace(icons.cdAdd32, picture("cd_add_32.png"));
    replace(icons.cdAddSome32, picture("cd_addSome_32.png"));
    replace(icons.note32, picture("note_32.png"));
    replace(icons.property32, picture("property_32.png"));
    replace(icons.move32, picture("move_32.png"));
    replace(icons.delete32, picture("delete_32.png"));
    replace(icons.cd32, picture("cd_32.png"));
    replace(icons.database32, picture("database_32.png"));
    replace(icons.information32, picture("information_32.png"));
    replace(icons.search32, picture("search32.png"));
    replace(icons.fileCopies32, picture("file_copies32.png"));
    replace(icons.start16, picture("start16.png"));
    replace(icons.search16, picture("search16.png"));
    replace(icons.fileCopies16, picture("file_copies16.png"));
    replace(icons.cabinet16, picture("cabinet2_16.png"));
    replace(icons.database16, picture("database_16.png"));
    replace(icons.cd16, picture("cd_16.png"));
    replace(icons.folder, systemIcon(QFileIconProvider::Folder, "folder_16.png"));
    replace(icons.drive, systemIcon(QFileIconProvider::Drive, "drive_16.png"));
    replace(icons.note16, picture("note_16.png"));
}

QIcon markedIcon(const QIcon& base, const std::function<void(QPainter& painter, int size)>& mark)
{
    QIcon marked;
    for (const int size : {16, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            base.paint(&painter, QRect(0, 0, size, size));
            mark(painter, size);
            painter.end();
            marked.addPixmap(pixmap);
        }
    }
    return marked;
}
