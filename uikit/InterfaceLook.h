#pragma once

#include <QProxyStyle>

class QApplication;

// What the whole interface shares beyond its widgets: a focus frame that every style shows, and
// the texts made outside any widget (sizes) following the interface language as it switches.
// Call installInterfaceLook once, right after the application object exists. GUI thread only.
void installInterfaceLook(QApplication* app);

// The application's style with one addition: a list or tree that has the keyboard focus draws a
// frame in the highlight colour around itself, even when it has no current row. Buttons keep the
// style's own focus frame, which the style draws in the highlight colour too.
class FocusFrameStyle : public QProxyStyle
{
public:
    explicit FocusFrameStyle(const QString& baseKey);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // Lists get a frame wide enough for the focus frame.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // The frame's width in logical pixels: two, so that it shows at 100 % and at 200 %.
    static constexpr int frameWidth = 2;
};
