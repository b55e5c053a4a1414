#include "platform/windowregistry.h"

#include "platform/backgroundwork.h"
#include "platform/programwindow.h"

#include <QCoreApplication>
#include <QEvent>

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry* registry = new WindowRegistry;
    return *registry;
}

void WindowRegistry::prune()
{
    m_windows.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
}

void WindowRegistry::add(QWidget* w)
{
    if (!w)
        return;
    prune();
    for (const auto& p : m_windows)
        if (p == w) {
            bringToFront(w);
            return;
        }
    m_windows.prepend(QPointer<QWidget>(w));
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this](QObject* o) {
        const bool had = !m_windows.isEmpty();
        m_windows.removeIf([o](const QPointer<QWidget>& p) { return p.isNull() || p.data() == o; });
        if (had && m_windows.isEmpty() && !m_quitting)
            exitApplication(0);
    });
}

void WindowRegistry::remove(QWidget* w)
{
    prune();
    const bool removed = m_windows.removeIf([w](const QPointer<QWidget>& p) { return p == w; }) > 0;
    if (!removed)
        return;
    w->removeEventFilter(this);
    disconnect(w, &QObject::destroyed, this, nullptr);
    // With no window left the program has nothing to show and no menu bar to
    // quit from, so it ends rather than lingering invisibly.
    if (m_windows.isEmpty() && !m_quitting)
        exitApplication(0);
}

bool WindowRegistry::contains(const QWidget* w) const
{
    for (const auto& p : m_windows)
        if (p == w)
            return true;
    return false;
}

void WindowRegistry::bringToFront(QWidget* w)
{
    for (qsizetype i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i] == w) {
            if (i > 0)
                m_windows.move(i, 0);
            return;
        }
    }
}

int WindowRegistry::count() const
{
    int n = 0;
    for (const auto& p : m_windows)
        if (!p.isNull())
            ++n;
    return n;
}

QList<QWidget*> WindowRegistry::windows() const
{
    QList<QWidget*> list;
    for (const auto& p : m_windows)
        if (!p.isNull())
            list << p.data();
    return list;
}

QWidget* WindowRegistry::window(int i) const
{
    const QList<QWidget*> list = windows();
    return i >= 0 && i < list.size() ? list[i] : nullptr;
}

QWidget* WindowRegistry::frontVisible() const
{
    for (QWidget* w : windows())
        if (w->isVisible())
            return w;
    return nullptr;
}

QWidget* WindowRegistry::findByClass(const char* className) const
{
    for (QWidget* w : windows())
        if (w->inherits(className))
            return w;
    return nullptr;
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        if (auto* w = qobject_cast<QWidget*>(watched))
            bringToFront(w);
    return QObject::eventFilter(watched, event);
}

bool WindowRegistry::quitApplication()
{
    if (m_quitting)
        return true;
    // Nothing is asked or closed while long work runs: it stops, as Cancel
    // stops it, and the quit comes after.
    if (longWorkRunning()) {
        stopLongWorkThen(this, [this] { quitApplication(); });
        return false;
    }
    m_quitting = true;
    // Every window answers its question before any of them closes, so that a
    // quit stopped at the last question leaves every window open and linked
    // (a file saved on the way stays saved).
    const QList<QWidget*> list = windows();
    for (QWidget* w : list) {
        if (!contains(w))
            continue;
        auto* pw = qobject_cast<ProgramWindow*>(w);
        if (pw && !pw->agreeToQuit()) {
            m_quitting = false;
            return false;
        }
    }
    // Then each window closes, front-most first; a closed window leaves the
    // list.  A close refused even now still stops the quit, with the rest
    // left as they are.
    m_quitAgreed = true;
    for (QWidget* w : windows()) {
        if (!contains(w))
            continue;
        QPointer<QWidget> guard(w);
        if (!w->close()) {
            m_quitAgreed = false;
            m_quitting = false;
            return false;
        }
        if (guard)
            remove(guard);
    }
    m_quitAgreed = false;
    m_quitting = false;
    exitApplication(0);
    return true;
}

void WindowRegistry::exitApplication(int code)
{
    m_exitRequested = true;
    m_exitCode = code;
    // QCoreApplication::exit outside exec() would make the next local event
    // loop return at once, so it is only called while the main loop runs.
    if (m_loopRunning)
        QCoreApplication::exit(code);
}
