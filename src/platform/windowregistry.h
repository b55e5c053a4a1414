#pragma once
// The program's own list of its windows, shown and hidden, front-most first.
//
// Qt's list of top-level widgets also holds menus, tool tips and dialogs that
// only hide themselves, so the window count, the front-to-back order and the
// class test that the windows rely on come from here instead.  Every
// ProgramWindow registers itself; another top-level window that should count
// as open (a dialog that is not a ProgramWindow) calls add() itself.
//
// Quitting also lives here: quitApplication() asks every registered window
// its question first (ProgramWindow::agreeToQuit) and then closes them (with
// quitting() true); a refusal anywhere stops the quit before any window has
// closed.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    static WindowRegistry& instance();

    // Adds w (front-most, as if just opened).  Adding twice is harmless.
    // The entry goes by itself when w is destroyed.
    void add(QWidget* w);
    // Takes w out of the list (it no longer counts as an open window).
    void remove(QWidget* w);
    bool contains(const QWidget* w) const;

    // Moves w to the front of the order (called when it is activated).
    void bringToFront(QWidget* w);

    // The number of program windows, hidden ones included.
    int count() const;
    // Every program window, front-most first, hidden ones included.
    QList<QWidget*> windows() const;
    // The window at position i (0 = front-most), or nullptr.
    QWidget* window(int i) const;
    // The front-most registered window that is shown, or nullptr.
    QWidget* frontVisible() const;

    // The front-most window of class T (hidden ones included), or nullptr.
    template <class T>
    T* find() const
    {
        for (QWidget* w : windows())
            if (T* t = qobject_cast<T*>(w))
                return t;
        return nullptr;
    }
    // The same test by class name, for classes that this layer cannot see.
    QWidget* findByClass(const char* className) const;
    bool containsClass(const char* className) const { return findByClass(className) != nullptr; }

    // True while quitApplication() is asking the windows or closing them.
    bool quitting() const { return m_quitting; }
    // True while a quit closes the windows after every one of them agreed:
    // their closes ask nothing more.
    bool quitAgreed() const { return m_quitAgreed; }

    // Asks every window, front-most first, whether the program may quit, and
    // then closes them all with the quitting flag.  Returns false, with every
    // window left open, when one of them refuses; otherwise ends the program
    // with exit code 0.  While long work runs it asks nothing yet and answers
    // false: the work stops and the quit comes once it has.
    bool quitApplication();

    // Ends the event loop with the given code.  Outside a running event loop
    // (in tests) it only records the request.
    void exitApplication(int code);
    // Set by main around the event loop.
    void setEventLoopRunning(bool running) { m_loopRunning = running; }
    bool exitRequested() const { return m_exitRequested; }
    int exitCode() const { return m_exitCode; }
    void clearExitRequest()
    {
        m_exitRequested = false;
        m_exitCode = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowRegistry() = default;
    void prune();

    QList<QPointer<QWidget>> m_windows;
    bool m_quitting = false;
    bool m_quitAgreed = false;
    bool m_loopRunning = false;
    bool m_exitRequested = false;
    int m_exitCode = 0;
};
