/*
 * Gives item views a highlighted frame while they have the focus and keeps the interface language
 * in step with the translators. installInterfaceLook() wraps the application's current style in
 * FocusFrameStyle and puts a LanguageFollower on the application, which applies the language again
 * at each change.
 */
#include "uikit/InterfaceLook.h"

#include "uikit/SummaryTexts.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace {

// Sees the application's LanguageChange, which arrives as a translator comes or goes and before
// any widget retranslates, and brings the texts of no widget along.
class LanguageFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of its other objects too, so the target is
        // checked: widgets get a LanguageChange of their own.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            applyInterfaceLanguage();
        // False lets the event travel on to its receiver.
        return false;
    }
};

} // namespace

FocusFrameStyle::FocusFrameStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_Frame || !(option->state & State_HasFocus) ||
        !qobject_cast<const QAbstractItemView*>(widget))
        return;
    painter->save();
    QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(frameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the rectangle shrinks by half the width: a 2 pixel pen
    // moves in by 1 and stays inside the frame.
    painter->drawRect(
        QRectF(option->rect)
            .adjusted(frameWidth / 2.0, frameWidth / 2.0, -frameWidth / 2.0, -frameWidth / 2.0));
    painter->restore();
}

int FocusFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    // Reserves at least the width drawPrimitive() paints, so the focus frame does not cover the
    // view's contents.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QAbstractItemView*>(widget))
        return std::max(value, frameWidth);
    return value;
}

void installInterfaceLook(QApplication* app)
{
    app->setStyle(new FocusFrameStyle(app->style()->name()));
    app->installEventFilter(new LanguageFollower(app));
    // Applied once by hand, for the language already in force before the filter was there.
    applyInterfaceLanguage();
}
