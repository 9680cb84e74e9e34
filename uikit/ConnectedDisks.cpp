#include "uikit/ConnectedDisks.h"

#include <QPainter>
#include <QPixmap>

namespace {

QHash<const vdEngine::IDiskItem*, QString>& places()
{
    static QHash<const vdEngine::IDiskItem*, QString> known;
    return known;
}

} // namespace

void ConnectedDisks::set(const QHash<const vdEngine::IDiskItem*, QString>& connected)
{
    places() = connected;
}

QString ConnectedDisks::placeOf(const vdEngine::IDiskItem* disk)
{
    return places().value(disk);
}

QIcon ConnectedDisks::marked(const QIcon& base)
{
    // A green dot with a light rim over the lower left quarter, at the sizes the tree and the pages
    // draw; the content warning takes the lower right one.
    QIcon icon;
    for (const int size : {16, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            base.paint(&painter, QRect(0, 0, size, size));
            const qreal dot = size * 0.5;
            painter.setPen(QPen(Qt::white, size / 16.0));
            painter.setBrush(QColor(0x1e, 0x9e, 0x3a));
            painter.drawEllipse(QRectF(0.5, size - dot - 0.5, dot, dot));
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

QString ConnectedDisks::toolTipLine(const QString& place)
{
    return tr("Connected: %1", "Подключён: %1").arg(place);
}
