/*
 * Keeps a window's size, its place in the WindowRegistry and its closing in step. Client sizes and
 * positions are converted through menuBarHeight(), so callers need not know whether there is a
 * menu bar. The constructor registers the window and activation moves it to the front. An accepted
 * close removes it, and the destructor does so again, which also covers windows deleted without a
 * close.
 */
#include "platform/programwindow.h"

#include "platform/backgroundwork.h"
#include "platform/menu.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QMenuBar>

ProgramWindow::ProgramWindow(QSize clientSize, bool withMenuBar, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new AnchorLayout(this, clientSize);
    if (withMenuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("MenuBar"));
        Menu::instance().attach(m_menuBar);
        m_layout->setMenuBar(m_menuBar);
    }
    resize(clientSize.width(), clientSize.height() + menuBarHeight());
    WindowRegistry::instance().add(this);
}

ProgramWindow::~ProgramWindow()
{
    WindowRegistry::instance().remove(this);
}

int ProgramWindow::menuBarHeight() const
{
    // The size hint is used because the bar has not been laid out yet when the constructor asks
    // for its height.
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

void ProgramWindow::place(QWidget* control, int left, int top, int width, int height, Qt::Edges locks)
{
    m_layout->place(control, left, top, width, height, locks);
}

QRect ProgramWindow::clientGeometry() const
{
    const QRect g = geometry();
    const int mbh = menuBarHeight();
    return QRect(g.left(), g.top() + mbh, g.width(), g.height() - mbh);
}

void ProgramWindow::setClientGeometry(int top, int left, int height, int width)
{
    const int mbh = menuBarHeight();
    // With a 25-pixel menu bar, top 100, left 50, height 300 and width 400 put the widget at (50,
    // 75), 400 by 325; clientGeometry() then gives the original numbers back.
    setGeometry(left, top - mbh, width, height + mbh);
}

void ProgramWindow::setClientSize(int width, int height)
{
    resize(width, height + menuBarHeight());
}

void ProgramWindow::setClientMinimumSize(int width, int height)
{
    setMinimumSize(width, height + menuBarHeight());
}

QSize ProgramWindow::clientSize() const
{
    return QSize(width(), height() - menuBarHeight());
}

bool ProgramWindow::cancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    return false;
}

bool ProgramWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        // The registry is updated first, so activateEvent() already finds this window in front.
        WindowRegistry::instance().bringToFront(this);
        activateEvent();
    } else if (e->type() == QEvent::WindowDeactivate) {
        deactivateEvent();
    }
    return QWidget::event(e);
}

void ProgramWindow::showEvent(QShowEvent* e)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not move it. Later shows after a hide keep the position too.
    if (!m_shownBefore && !e->spontaneous()) {
        m_shownBefore = true;
        // Qt sets WA_Moved once move() or setGeometry() was called, which tells a window placed by
        // code from one nobody placed.
        if (testAttribute(Qt::WA_Moved))
            keepOnScreen(*this);
        else
            placeNewWindow(*this);
    }
    QWidget::showEvent(e);
}

void ProgramWindow::closeEvent(QCloseEvent* e)
{
    // Long work that a window started refers to that window, and the window
    // thread is waiting for it further down the stack: nothing closes under
    // it.  The work stops, as Cancel stops it, and the close comes after.
    if (longWorkRunning()) {
        e->ignore();
        // The repeated close() comes through this function again, so cancelClose() still gets its
        // say.
        stopLongWorkThen(this, [this] { close(); });
        return;
    }
    if (cancelClose(WindowRegistry::instance().quitting())) {
        e->ignore();
        return;
    }
    e->accept();
    // A closed window is gone for good (it is deleted shortly), so it stops
    // counting as open at once.
    WindowRegistry::instance().remove(this);
    // Runs after the removal, so an override that looks through the registry no longer finds this
    // window.
    Event_Close();
}

void ProgramWindow::setUpWindow(const QString& name, const QString& title)
{
    setObjectName(name);
    setWindowTitle(title);
    QFont f = font();
    // Pixels rather than points, so the text keeps its proportion to the controls' pixel
    // rectangles whatever the screen's dots per inch.
    f.setPixelSize(12);
    f.setBold(false);
    setFont(f);
}

void ProgramWindow::setUpSizes(QSize minimumClient, QSize designClient)
{
    setClientMinimumSize(minimumClient.width(), minimumClient.height());
    setMaximumSize(32000, 32000);
    // Comes after the minimum is set, so a smaller design size is raised to it.
    setClientSize(designClient.width(), designClient.height());
}

QString ProgramWindow::titleWithoutMark() const
{
    QString t = windowTitle();
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it literally:
    // "Model[*]" becomes "Model".
    t.remove(QStringLiteral("[*]"));
    return t;
}
