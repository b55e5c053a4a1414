/*
 * Fits window rectangles onto the primary screen's available area; when no usable area is found,
 * they pass through unchanged.
 */
#include "platform/screenarea.h"

#include <QGuiApplication>
#include <QScreen>

namespace Utilities {

std::optional<ScreenArea> mainScreenArea()
{
    if (!qGuiApp)
        return std::nullopt;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    QRect r = screen->availableGeometry();
    if (r.isEmpty())
        return std::nullopt;
    // Top comes before left and height before width here, the reverse of QRect's own order.
    return ScreenArea{r.top(), r.left(), r.height(), r.width()};
}

WindowLimits checkWindowLimits(int top, int left, int height, int width, int minHeight, int minWidth)
{
    if (auto area = mainScreenArea())
        return checkWindowLimits(top, left, height, width, minHeight, minWidth, *area);
    return {0, top, left, height, width};
}

} // namespace Utilities
