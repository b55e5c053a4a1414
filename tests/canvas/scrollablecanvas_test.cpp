#include "canvas/canvasscrollbar.h"
#include "canvas/scrollablecanvas.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A 400 by 300 canvas whose owner records what it is told, on a clock the
// test moves by hand.
struct Owner {
    ScrollableCanvas canvas;
    std::vector<std::string> log;
    std::int64_t now = 10000;
    bool takeDoubleClick = false;

    Owner()
    {
        canvas.resize(400, 300);
        canvas.tickCount = [this] { return now; };
        canvas.MouseDown = [this](int x, int y) {
            log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
            return true;
        };
        canvas.MouseUp = [this](int x, int y) { log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); };
        canvas.DoubleClickMe = [this](int, int) {
            log.push_back("double");
            return takeDoubleClick;
        };
        canvas.open();
    }

    void zoomDrag(QPoint from, QPoint to, Qt::KeyboardModifiers key = Qt::AltModifier)
    {
        now += 100;
        QTest::mousePress(&canvas, Qt::LeftButton, key, from);
        QTest::mouseMove(&canvas, (from + to) / 2);
        QTest::mouseMove(&canvas, to);
        QTest::mouseRelease(&canvas, Qt::LeftButton, key, to);
    }

    void doubleClick(QPoint at)
    {
        now += 100;
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
        now += 5;
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST(ScrollableCanvas, PlainClickIsPassedOn)
{
    Owner o;
    QTest::mousePress(&o.canvas, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseRelease(&o.canvas, Qt::LeftButton, {}, QPoint(52, 61));
    EXPECT_EQ(o.log, (std::vector<std::string>{"down 50,60", "up 52,61"}));
}

TEST(ScrollableCanvas, ShortZoomPressRaisesOnlyMouseUp)
{
    Owner o;
    o.zoomDrag(QPoint(100, 100), QPoint(104, 97));
    EXPECT_EQ(o.log, (std::vector<std::string>{"up 104,97"}));
    EXPECT_TRUE(o.canvas.unzoomed);
}

TEST(ScrollableCanvas, ZoomWithTheModifierKeyAndUnzoomWithADoubleClick)
{
    for (bool aspect : {true, false}) {
        Owner o;
        o.canvas.AspectFixed = aspect;
        o.zoomDrag(QPoint(100, 60), QPoint(200, 110));
        EXPECT_TRUE(o.log.empty());
        EXPECT_FALSE(o.canvas.unzoomed);
        EXPECT_EQ(o.canvas.scWidth, 1600);
        EXPECT_EQ(o.canvas.scHeight, aspect ? 1200 : 1800);
        EXPECT_EQ(o.canvas.scLeft, -400);
        EXPECT_EQ(o.canvas.scTop, aspect ? -190 : -360);

        // A window resize keeps the zoomed region.
        o.canvas.resize(500, 350);
        o.canvas.grab();
        EXPECT_EQ(o.canvas.scWidth, 1600);

        o.doubleClick(QPoint(30, 30));
        EXPECT_TRUE(o.canvas.unzoomed);
        EXPECT_EQ(o.canvas.scWidth, 500);
        EXPECT_EQ(o.canvas.scHeight, 350);
        EXPECT_EQ(o.canvas.scLeft, 0);
        EXPECT_EQ(o.canvas.scTop, 0);
        EXPECT_EQ(o.log.back(), "double");
        // Unzoomed, the region follows the control again.
        o.canvas.resize(420, 310);
        o.canvas.grab();
        EXPECT_EQ(o.canvas.scWidth, 420);
    }
}

TEST(ScrollableCanvas, DoubleClickHandledByTheOwnerKeepsTheZoom)
{
    Owner o;
    o.zoomDrag(QPoint(100, 60), QPoint(200, 110));
    o.takeDoubleClick = true;
    o.doubleClick(QPoint(30, 30));
    EXPECT_FALSE(o.canvas.unzoomed);
    EXPECT_EQ(o.canvas.scWidth, 1600);
    // The second release of the double click raises no MouseUp.
    EXPECT_EQ(o.log, (std::vector<std::string>{"down 30,30", "up 30,30", "down 30,30", "double"}));
}

TEST(ScrollableCanvas, QuickReleaseFarAwayRaisesNothing)
{
    Owner o;
    QTest::mouseClick(&o.canvas, Qt::LeftButton, {}, QPoint(10, 10));
    o.now += 2;
    QTest::mouseClick(&o.canvas, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(o.log, (std::vector<std::string>{"down 10,10", "up 10,10", "down 40,10"}));
}

TEST(ScrollableCanvas, OtherZoomKeysAndNames)
{
    {
        Owner o;  // Command is Ctrl, Shift is Shift
        o.canvas.ZoomKey = "Command";
        o.zoomDrag(QPoint(100, 60), QPoint(200, 110), Qt::ControlModifier);
        EXPECT_FALSE(o.canvas.unzoomed);
    }
    {
        Owner o;
        o.canvas.ZoomKey = "Shift";
        o.zoomDrag(QPoint(100, 60), QPoint(200, 110), Qt::AltModifier);  // the wrong key
        EXPECT_TRUE(o.canvas.unzoomed);
        EXPECT_EQ(o.log.front(), "down 100,60");
    }
    {
        Owner o;  // an unknown name switches zooming off
        o.canvas.ZoomKey = "Hyper";
        o.zoomDrag(QPoint(100, 60), QPoint(200, 110), Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(o.canvas.unzoomed);
    }
}

TEST(ScrollableCanvas, ZoomBoxIsShownWhileDragging)
{
    Owner o;
    QTest::mousePress(&o.canvas, Qt::LeftButton, Qt::AltModifier, QPoint(100, 60));
    QTest::mouseMove(&o.canvas, QPoint(200, 110));
    const QImage during = o.canvas.grab().toImage();
    EXPECT_EQ(during.pixel(150, 60) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(during.pixel(200, 80) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(during.pixel(150, 80) & 0xFFFFFF, 0xFFFFFFu);
    QTest::mouseRelease(&o.canvas, Qt::LeftButton, Qt::AltModifier, QPoint(200, 110));
    const QImage after = o.canvas.grab().toImage();
    EXPECT_EQ(after.pixel(150, 60) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CanvasScrollBar, LinkedBarsFollowTheZoomAndScrollTheCanvas)
{
    Owner o;
    CanvasScrollBar h(Qt::Horizontal), v(Qt::Vertical);
    ScrollableCanvas& c = o.canvas;
    // Bars are attached in the owner's Open; this canvas is already open, so
    // link them by hand as the opening would.
    c.hScrollBar = &h;
    c.vScrollBar = &v;
    h.LinkTo(false, &c);
    v.LinkTo(true, &c);
    std::vector<std::pair<int, int>> scrolled;
    c.Scrolled = [&](int dx, int dy) { scrolled.emplace_back(dx, dy); };

    o.zoomDrag(QPoint(100, 60), QPoint(200, 110));
    EXPECT_EQ(h.maximum(), 1200);
    EXPECT_EQ(h.pageStep(), 280);
    EXPECT_EQ(h.value(), 400);
    EXPECT_EQ(v.maximum(), 900);
    EXPECT_EQ(v.pageStep(), 210);
    EXPECT_EQ(v.value(), 190);

    scrolled.clear();
    h.setValue(40);
    EXPECT_EQ(c.scLeft, -40);
    EXPECT_EQ(scrolled, (std::vector<std::pair<int, int>>{{360, 0}}));
    v.setValue(0);
    EXPECT_EQ(c.scTop, 0);

    o.doubleClick(QPoint(5, 5));
    EXPECT_EQ(h.maximum(), 0);
    EXPECT_EQ(h.value(), 0);
    EXPECT_EQ(v.maximum(), 0);
}

TEST(CanvasScrollBar, OpeningLinksTheBarsTheOwnerAttached)
{
    ScrollableCanvas c;
    c.resize(400, 300);
    CanvasScrollBar h(Qt::Horizontal), v(Qt::Vertical);
    c.Open = [&] {
        c.hScrollBar = &h;
        c.vScrollBar = &v;
    };
    c.open();
    ASSERT_EQ(h.mCanvas.size(), 2u);
    EXPECT_EQ(h.mCanvas[1], &c);
    EXPECT_FALSE(h.mIsVertival);
    EXPECT_TRUE(v.mIsVertival);
    EXPECT_EQ(h.maximum(), 0);
}

TEST(CanvasScrollBar, LinkListRules)
{
    ScrollableCanvas a, b;
    a.resize(100, 100);
    b.resize(100, 100);
    a.open();
    b.open();
    CanvasScrollBar bar(Qt::Horizontal);
    int raised = 0;
    bar.ValueChanged = [&] { ++raised; };

    // No canvas: a value change only raises the bar's own event.
    bar.setRange(0, 500);
    bar.setValue(10);
    EXPECT_EQ(raised, 1);

    // The same canvas twice: scrolled twice, the second time by nothing.
    std::vector<std::pair<int, int>> moves;
    a.Scrolled = [&](int dx, int dy) { moves.emplace_back(dx, dy); };
    bar.LinkTo(true, &a);
    bar.LinkTo(false, &a);  // the last link decides the direction
    EXPECT_FALSE(bar.mIsVertival);
    bar.setValue(30);
    EXPECT_EQ(a.scLeft, -30);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{-30, 0}, {0, 0}}));

    // Unlink drops the first entry only; an unknown canvas changes nothing.
    bar.Unlink(&b);
    EXPECT_EQ(bar.mCanvas.size(), 3u);
    bar.Unlink(&a);
    EXPECT_EQ(bar.mCanvas.size(), 2u);

    // A rescale is passed on to every other canvas, not back to its source.
    b.hScrollBar = &bar;
    b.AspectFixed = false;
    bar.LinkTo(false, &b);
    bar.PassOnRescale(900, &a);
    EXPECT_EQ(b.scWidth, 900);
    EXPECT_EQ(b.scLeft, -30);
    EXPECT_FALSE(b.unzoomed);
    EXPECT_EQ(a.scWidth, 100);
    bar.PassOnRescale(700, &b);
    EXPECT_EQ(b.scWidth, 900);

    // A canvas that went away is skipped.
    {
        ScrollableCanvas gone;
        bar.LinkTo(false, &gone);
    }
    bar.setValue(50);
    EXPECT_EQ(a.scLeft, -50);
}

// A scroll bar laid a pixel over the canvas's edge, as the Plot window lays
// its own, is not repainted whenever the canvas is: the canvas repaints the
// part of it that shows.
TEST(ScrollableCanvas, RepaintLeavesTheScrollBarOverItsEdgeAlone)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    QWidget window;
    window.resize(240, 120);
    auto* canvas = new ScrollableCanvas(&window);
    canvas->setGeometry(-1, -1, 201, 100);
    auto* bar = new CanvasScrollBar(Qt::Vertical, &window);
    bar->setGeometry(199, -1, 16, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    PaintCounter onBar, onCanvas;
    bar->installEventFilter(&onBar);
    canvas->installEventFilter(&onCanvas);
    canvas->Refresh();
    QApplication::processEvents();
    EXPECT_GE(onCanvas.paints, 1);
    EXPECT_EQ(onBar.paints, 0);
}
