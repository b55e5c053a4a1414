/*
 * Checks the geometry of program windows: controls held to their locked edges, client area against
 * menu bar, opening position, and dialogs centred over a window. Controls are placed in client
 * coordinates, which start below the menu bar, so expected positions are shifted down by its
 * height. Opening positions depend on which window is in front, so each test deletes its windows
 * before the next one runs.
 */
#include "platform/programwindow.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"

#include "support/testsupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ProgramWindow, ControlsSitBelowTheMenuBarAndFollowTheirLockedEdges)
{
    QPointer<ProgramWindow> w = new ProgramWindow(QSize(300, 200));
    ASSERT_NE(w->menuBar(), nullptr);
    const int mbh = w->menuBarHeight();
    EXPECT_GT(mbh, 0);
    // The menu bar is added to the requested height, so the client area keeps the full 300 x 200.
    EXPECT_EQ(w->size(), QSize(300, 200 + mbh));
    EXPECT_EQ(w->clientSize(), QSize(300, 200));

    // An edge locked alone moves the control, and two opposite locks stretch it. With 100 x 50 of
    // growth, right and bottom take (200, 170) to (300, 220) at the same size, while all four keep
    // (10, 40) and turn 280 x 100 into 380 x 150. With no horizontal lock, x stays as it was.
    struct Case {
        const char* name;
        QRect design;
        Qt::Edges locks;
        QRect grown;   // after the client area grew by 100 x 50
    } cases[] = {
        {"left top", {20, 10, 80, 20}, Qt::LeftEdge | Qt::TopEdge, {20, 10, 80, 20}},
        {"right bottom", {200, 170, 80, 20}, Qt::RightEdge | Qt::BottomEdge, {300, 220, 80, 20}},
        {"all four", {10, 40, 280, 100}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
         {10, 40, 380, 150}},
        {"bottom only", {20, 170, 80, 20}, Qt::BottomEdge, {20, 220, 80, 20}},
        {"top and right", {150, 10, 120, 60}, Qt::TopEdge | Qt::RightEdge, {250, 10, 120, 60}},
    };
    QList<QWidget*> controls;
    for (const Case& c : cases) {
        auto* b = new QPushButton(c.name);
        w->place(b, c.design.left(), c.design.top(), c.design.width(), c.design.height(), c.locks);
        controls << b;
    }
    // Placed at once, before the window is shown.
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].design.translated(0, mbh)) << cases[i].name;

    w->show();
    w->setClientSize(400, 250);
    // Gives pending resize events time to arrive before the geometry is read.
    QTest::qWait(10);
    EXPECT_EQ(w->clientSize(), QSize(400, 250));
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].grown.translated(0, mbh)) << cases[i].name;
    EXPECT_EQ(w->menuBar()->geometry().top(), 0);
    w->close();
    // Closing only schedules the deletion; this carries it out, and the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(ProgramWindow, ClientGeometryRoundTrips)
{
    auto* w = new ProgramWindow(QSize(300, 200));
    // The arguments run top, left, height, width, while QRect takes x, y, width, height: 120, 80,
    // 240, 320 comes back as (80, 120, 320, 240).
    w->setClientGeometry(120, 80, 240, 320);
    const QRect g = w->clientGeometry();
    EXPECT_EQ(g, QRect(80, 120, 320, 240));
    delete w;
}

namespace {

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(ProgramWindow, OpensWhollyOnTheScreenCascadedFromTheWindowInFront)
{
    const QRect screen = screenArea();
    // The first window opens centred on the screen.
    QPointer<ProgramWindow> first = new ProgramWindow(QSize(300, 200));
    first->show();
    EXPECT_TRUE(screen.contains(first->geometry())) << first->geometry().x() << "," << first->geometry().y();
    // One pixel of slack for rounding when a centre is halved from odd sizes.
    EXPECT_LE((first->frameGeometry().center() - screen.center()).manhattanLength(), 1);

    // The next one down and to the right of it.
    QPointer<ProgramWindow> second = new ProgramWindow(QSize(300, 200));
    second->show();
    EXPECT_EQ(second->geometry().topLeft(), first->geometry().topLeft() + QPoint(30, 30));

    // A window in front near the screen's corner: the new one does not
    // follow it off the screen, and a window moved off the screen before it
    // is shown comes back onto it, shrunk no further than its minimum.
    first->move(screen.right() - 310, screen.bottom() - 230);
    // The second window was shown last, so the first must be made the front one again for the
    // cascade to start from it. It now begins 310 left of the screen's right edge; a further 30
    // would push a window 300 wide past that edge.
    QApplication::setActiveWindow(first);
    WindowRegistry::instance().bringToFront(first);
    QPointer<ProgramWindow> third = new ProgramWindow(QSize(300, 200));
    third->show();
    EXPECT_TRUE(screen.contains(third->geometry()));
    QPointer<ProgramWindow> placed = new ProgramWindow(QSize(300, 200));
    placed->setMinimumSize(250, 150);
    // Too large for an ordinary screen and starting above its top, so both size and position have
    // to be corrected.
    placed->setGeometry(screen.width() - 100, -40, 5000, 5000);
    placed->show();
    EXPECT_TRUE(screen.contains(placed->geometry()));
    // geometry() leaves out the window frame, so this keeps at least 22 pixels free above the
    // contents.
    EXPECT_GE(placed->geometry().top(), screen.top() + 22);
    for (ProgramWindow* w : {first.data(), second.data(), third.data(), placed.data()})
        delete w;
}

TEST(ProgramWindow, DialogsOpenCentredOverTheirWindow)
{
    QPointer<ProgramWindow> owner = new ProgramWindow(QSize(400, 300));
    owner->setGeometry(100, 80, 400, 300);
    owner->show();
    QWidget dialog;
    dialog.resize(200, 100);
    centreOver(dialog, owner);
    EXPECT_EQ(dialog.frameGeometry().center(), owner->frameGeometry().center());
    // Without a window given: the front shown program window.
    QWidget other;
    other.resize(120, 60);
    // The owner is the only program window this test shows, so it must be the one picked.
    centreOver(other);
    EXPECT_EQ(other.frameGeometry().center(), owner->frameGeometry().center());
    delete owner.data();
}
