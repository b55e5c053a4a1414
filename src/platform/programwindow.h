#pragma once
// Base class of the program's windows (the model, Data, Plot, Fit and
// cross-section windows, and dialogs that count as open windows).
//
// - It registers itself in the WindowRegistry (hidden windows still count)
//   and leaves it when a close goes through; a closed window is deleted, so
//   create program windows with new and keep QPointers to them.
// - With a menu bar (the default) it shows the shared Menu in its own
//   QMenuBar above the client area.  Place controls with place(): the
//   coordinates are the client area's, below the menu bar.
// - Menu items: bind handlers with addMenuHandler(name, ...) or override
//   menuAction(); enable items in enableMenuItems().
// - Closing: cancelClose(appQuitting) answers true to refuse the close (and
//   with it a quit in progress).  A quit first asks every window
//   agreeToQuit() and closes them only once all of them agreed.
// - Placing: a window first shown without having been moved opens cascaded
//   from the window in front (windowplacing.h); every window first opens
//   wholly on the screen.

#include "platform/anchorlayout.h"
#include "platform/menuhandlers.h"

#include <QWidget>

class QMenuBar;

class ProgramWindow : public QWidget, public MenuHandlers {
    Q_OBJECT
public:
    // clientSize: the size of the area below the menu bar, for which the
    // controls' rectangles are given; the window opens at that size.
    explicit ProgramWindow(QSize clientSize, bool withMenuBar = true, QWidget* parent = nullptr);
    ~ProgramWindow() override;

    QMenuBar* menuBar() const { return m_menuBar; }
    int menuBarHeight() const;
    AnchorLayout* placement() const { return m_layout; }

    // Makes control a child of this window at (left, top, width, height) in
    // client coordinates, keeping the locked edges' distances on resize.
    void place(QWidget* control, int left, int top, int width, int height,
               Qt::Edges locks = Qt::LeftEdge | Qt::TopEdge);

    // The client area (below the menu bar) in screen coordinates.
    QRect clientGeometry() const;
    void setClientGeometry(int top, int left, int height, int width);
    void setClientSize(int width, int height);
    void setClientMinimumSize(int width, int height);
    QSize clientSize() const;

    // The title without the unsaved-changes mark, as printed and copied.
    QString titleWithoutMark() const;

    // Answers true to cancel the close; appQuitting is true while the
    // program is quitting.  The default lets every close go on.
    virtual bool cancelClose(bool appQuitting);

    // Asks the window's question before a quit (save unsaved work?), before
    // any window closes; false stops the quit.  The close with appQuitting
    // true that follows once every window agreed asks nothing more.  The
    // default has nothing to ask.
    virtual bool agreeToQuit() { return true; }

protected:
    // What every program window sets before its controls are placed: its
    // object name, title and the 12-pixel font the controls are laid out for.
    void setUpWindow(const QString& name, const QString& title);
    // Once the controls are placed: the smallest client size, no largest to
    // speak of, and the size the window opens at.
    void setUpSizes(QSize minimumClient, QSize designClient);

    // Run once a close has gone ahead (no cancelling it any more).
    virtual void Event_Close() {}

    // Run each time the window becomes, or stops being, the active window.
    virtual void activateEvent() {}
    virtual void deactivateEvent() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The first show places a window that nobody placed, and brings every
    // window wholly onto the screen.
    void showEvent(QShowEvent* e) override;

private:
    QMenuBar* m_menuBar = nullptr;
    AnchorLayout* m_layout = nullptr;
    bool m_shownBefore = false;
};
