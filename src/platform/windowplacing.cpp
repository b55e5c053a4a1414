#include "platform/windowplacing.h"

#include "platform/programwindow.h"

Utilities::WindowLimits windowLimitsOf(const QWidget& window)
{
    const auto* pw = qobject_cast<const ProgramWindow*>(&window);
    const QRect g = pw ? pw->clientGeometry() : window.geometry();
    return {0, g.y(), g.x(), g.height(), g.width()};
}

bool placeAtLimits(ProgramWindow& window, const Utilities::WindowLimits& limits)
{
    if (limits[3] <= 100)
        return false;
    // Not moved onto the screen again: only rectangles read from the
    // preferences file are, when they are read.
    window.setClientGeometry(limits[1], limits[2], limits[3], limits[4]);
    return true;
}
