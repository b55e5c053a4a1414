#include "platform/windowplacing.h"

#include "platform/programwindow.h"
#include "platform/screenarea.h"
#include "platform/windowregistry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// How far a new window sits down and to the right of the one in front.
constexpr int cascadeStep = 30;

// The front shown program window other than `window`, or null.
const QWidget* frontWindowBesides(const QWidget& window)
{
    for (QWidget* w : WindowRegistry::instance().windows())
        if (w != &window && w->isVisible())
            return w;
    return nullptr;
}

QRect screenArea()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

} // namespace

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
    // Kept on the screen when it is shown.
    window.setClientGeometry(limits[1], limits[2], limits[3], limits[4]);
    return true;
}

void keepOnScreen(QWidget& window)
{
    // The whole window, its menu bar and (once the platform has told) its
    // frame included.
    const QRect g = window.geometry();
    const QRect f = window.frameGeometry();
    const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    const QSize least = window.minimumSize().grownBy(frame);
    const Utilities::WindowLimits r =
        Utilities::checkWindowLimits(f.top(), f.left(), f.height(), f.width(), least.height(), least.width());
    const QRect fitted = QRect(r[2], r[1], r[4], r[3]).marginsRemoved(frame);
    if (fitted != g)
        window.setGeometry(fitted);
}

void centreOver(QWidget& window, const QWidget* owner)
{
    if (!owner)
        owner = frontWindowBesides(window);
    // Frames centred on frames: move() places a window's frame.
    const QRect over = owner ? owner->frameGeometry() : screenArea();
    if (!over.isEmpty()) {
        const QSize size = window.frameGeometry().size();
        window.move(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
    }
    keepOnScreen(window);
}

void placeNewWindow(QWidget& window)
{
    const QWidget* front = frontWindowBesides(window);
    if (!front) {
        centreOver(window, nullptr);
        return;
    }
    const QPoint at = front->frameGeometry().topLeft() + QPoint(cascadeStep, cascadeStep);
    window.move(at);
    keepOnScreen(window);
}
