// The main screen's usable area, kept apart so that the window arithmetic in
// utilities.cpp needs no GUI library.

#include "shell/utilities.h"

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
    return ScreenArea{r.top(), r.left(), r.height(), r.width()};
}

} // namespace Utilities
