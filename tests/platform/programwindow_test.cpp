#include "platform/programwindow.h"

#include "support/testsupport.h"

#include <QLabel>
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
    EXPECT_EQ(w->size(), QSize(300, 200 + mbh));
    EXPECT_EQ(w->clientSize(), QSize(300, 200));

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
    QTest::qWait(10);
    EXPECT_EQ(w->clientSize(), QSize(400, 250));
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), cases[i].grown.translated(0, mbh)) << cases[i].name;
    EXPECT_EQ(w->menuBar()->geometry().top(), 0);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(ProgramWindow, ClientGeometryRoundTrips)
{
    auto* w = new ProgramWindow(QSize(300, 200));
    w->setClientGeometry(120, 80, 240, 320);
    const QRect g = w->clientGeometry();
    EXPECT_EQ(g, QRect(80, 120, 320, 240));
    delete w;
}
