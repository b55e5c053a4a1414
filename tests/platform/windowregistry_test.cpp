/*
 * Drives the window registry with small program windows that log what they are asked, and checks
 * counting, front-to-back order, lookup by class and the two ways the program ends. A quit runs in
 * two passes: the windows are first asked from the front backwards whether they agree, and then
 * closed with the quitting flag. The registry is one shared instance, so the fixture measures
 * counts from a starting value, closes its own windows and clears the exit request around each
 * test.
 */
#include "platform/menu.h"
#include "platform/programwindow.h"
#include "platform/windowregistry.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PlainWindow : public ProgramWindow {
    Q_OBJECT
public:
    explicit PlainWindow(bool refuse = false) : ProgramWindow(QSize(200, 100), false), refuse(refuse) {}
    bool refuse;
    QList<bool> flags;       // the closes offered, by their quitting flag
    int questions = 0;       // the quit's questions asked
    bool agreed = true;      // the answer to the quit's question
    bool agreeToQuit() override
    {
        ++questions;
        // The quit counts as agreed only after the last window has answered, so it still reads
        // false while questions are being put.
        EXPECT_FALSE(WindowRegistry::instance().quitAgreed());
        return agreed;
    }
    bool cancelClose(bool appQuitting) override
    {
        // Logged before the answer, so a refused close leaves its entry too.
        flags << appQuitting;
        return refuse;
    }
};

class OtherWindow : public ProgramWindow {
    Q_OBJECT
public:
    OtherWindow() : ProgramWindow(QSize(200, 100), false) {}
};

// A null receiver delivers the pending deletions of all objects, so windows closed earlier are
// gone on return.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        flushDeletes();
        // Taken after the flush; windows left open by earlier tests are then part of the base, not
        // of the test's count.
        base = WindowRegistry::instance().count();
        WindowRegistry::instance().clearExitRequest();
    }
    void TearDown() override
    {
        for (auto& w : made)
            if (w) {
                // A window still set to refuse would survive the close and be counted in the next
                // test.
                w->refuse = false;
                w->close();
            }
        flushDeletes();
        // Comes after the closes, because closing the last window itself raises the exit request.
        WindowRegistry::instance().clearExitRequest();
    }
    PlainWindow* make(bool refuse = false)
    {
        auto* w = new PlainWindow(refuse);
        made << w;
        return w;
    }
    int base = 0;
    // Guarded pointers turn null on deletion, so TearDown skips windows a test has already closed
    // and flushed.
    QList<QPointer<PlainWindow>> made;
};

} // namespace

TEST_F(WindowRegistryTest, CountsHiddenWindowsAndForgetsClosedOnes)
{
    WindowRegistry& r = WindowRegistry::instance();
    PlainWindow* a = make();
    PlainWindow* b = make();
    a->show();
    EXPECT_EQ(r.count(), base + 2) << "b was never shown and still counts";
    a->hide();
    EXPECT_EQ(r.count(), base + 2);
    EXPECT_TRUE(b->close());
    EXPECT_EQ(b->isVisible(), false);
    EXPECT_EQ(r.count(), base + 1) << "a closed window stops counting at once";
    // Reading b after its close works only because its deletion is deferred until the flush below.
    EXPECT_EQ(b->flags, QList<bool>{false});
    flushDeletes();
    EXPECT_TRUE(made[1].isNull()) << "a closed program window is deleted";
}

TEST_F(WindowRegistryTest, OrderFollowsActivationAndClassTestFindsHiddenWindows)
{
    WindowRegistry& r = WindowRegistry::instance();
    PlainWindow* a = make();
    auto* other = new OtherWindow;
    QPointer<OtherWindow> otherGuard(other);
    PlainWindow* b = make();
    EXPECT_EQ(r.window(0), b) << "the newest window is in front";
    EXPECT_EQ(r.find<PlainWindow>(), b);

    a->show();
    a->activateWindow();
    // Activation arrives from the window system later, so the order is checked only after the
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(a));
    EXPECT_EQ(r.window(0), a);
    EXPECT_EQ(r.find<PlainWindow>(), a);

    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    other->hide();
    EXPECT_EQ(r.window(0), other);
    EXPECT_EQ(r.find<OtherWindow>(), other) << "hidden windows are found too";
    EXPECT_EQ(r.findByClass("OtherWindow"), other);
    // The hidden window keeps its place at the front of the order, but this lookup passes over it
    // to a.
    EXPECT_EQ(r.frontVisible(), a);
    other->close();
    flushDeletes();
    EXPECT_EQ(r.find<OtherWindow>(), nullptr);
}

TEST_F(WindowRegistryTest, QuitAsksEveryWindowBeforeClosingAnyAndARefusalStopsIt)
{
    WindowRegistry& r = WindowRegistry::instance();
    // Windows left by other tests would be asked and closed as well, and the count could not be
    // relied on to reach 0.
    if (base != 0)
        GTEST_SKIP() << "other windows are open";
    PlainWindow* a = make();
    PlainWindow* declining = make();
    PlainWindow* c = make();
    a->show();
    declining->hide();   // hidden windows are asked too
    declining->agreed = false;

    // File > Quit has no handler of its own: it is this quit.  A window that
    // declines stops it before any window has closed, those asked before it
    // included.
    EXPECT_FALSE(Menu::instance().dispatch("fileQuit"));
    EXPECT_FALSE(r.exitRequested());
    EXPECT_FALSE(r.quitting());
    // The newest window is in front, so the order is c, declining, a: one question each for the
    // first two, none for a.
    EXPECT_EQ(c->questions, 1);
    EXPECT_EQ(declining->questions, 1);
    EXPECT_EQ(a->questions, 0) << "the windows behind the refusal are not asked";
    for (PlainWindow* w : {a, declining, c}) {
        EXPECT_TRUE(w->flags.isEmpty());
        EXPECT_TRUE(r.contains(w));
    }

    // Once every window agreed, each is closed with the quitting flag; a
    // close refused even so still stops the quit, with the windows behind it
    // left open.
    declining->agreed = true;
    declining->refuse = true;
    EXPECT_FALSE(r.quitApplication());
    EXPECT_FALSE(r.exitRequested());
    EXPECT_FALSE(r.quitAgreed());
    EXPECT_EQ(c->flags, QList<bool>{true});
    EXPECT_EQ(declining->flags, QList<bool>{true});
    EXPECT_TRUE(a->flags.isEmpty());
    EXPECT_TRUE(r.contains(a));

    declining->refuse = false;
    // Only declining and a are still open here, so a gets its first and only close offer.
    EXPECT_TRUE(r.quitApplication());
    EXPECT_TRUE(r.exitRequested());
    EXPECT_EQ(r.exitCode(), 0);
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(a->flags, QList<bool>{true});
    EXPECT_FALSE(r.quitting());
    EXPECT_FALSE(r.quitAgreed());
}

TEST_F(WindowRegistryTest, ClosingTheLastWindowEndsTheProgram)
{
    WindowRegistry& r = WindowRegistry::instance();
    if (base != 0)
        GTEST_SKIP() << "other windows are open";
    PlainWindow* a = make();
    PlainWindow* b = make();
    b->close();
    EXPECT_FALSE(r.exitRequested());
    a->close();
    EXPECT_TRUE(r.exitRequested());
}

#include "windowregistry_test.moc"
