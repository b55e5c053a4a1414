// Line editing on a live canvas, driven by synthetic mouse events.

#include "canvas/linething.h"
#include "canvas/sectioncanvas.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A 400 by 300 canvas with the ranges 0..100 both ways and one or two lines.
class LineCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        canvas = std::make_unique<SectionCanvas>();
        canvas->resize(400, 300);
        canvas->show();
        QApplication::processEvents();
        // Releases far apart: no release is taken for a double click.
        canvas->tickCount = [this] { return ticks += 1000; };
        canvas->fixXlimits = canvas->fixYlimits = true;
        canvas->x_Min = 0;
        canvas->x_Max = 100;
        canvas->y_Min = 0;
        canvas->y_Max = 100;
        canvas->Lines = false;
        canvas->showLines = true;
        canvas->MyMessage = [this](const QVariantMap& m) { messages.push_back(m); };
        canvas->linesChanged = [this](const std::shared_ptr<LineThing>& l) { changed.push_back(l); };
    }

    std::shared_ptr<LineThing> addLine(double xl, double yl, double xr, double yr, const QString& label)
    {
        auto l = std::make_shared<LineThing>();
        l->x_raw_left = xl;
        l->y_raw_left = yl;
        l->x_raw_right = xr;
        l->y_raw_right = yr;
        l->label = label;
        l->myColor = QColor(QRgb(0xFF0000));
        canvas->mLines.push_back(l);
        return l;
    }

    // Lays the canvas out and paints it once, as a window does after loading.
    void layOut()
    {
        canvas->Resize_Canvas();
        canvas->repaint();
        QApplication::processEvents();
        ASSERT_FALSE(canvas->mBuffer.isNull());
    }

    QPoint endOf(const LineThing& l, bool right) const
    {
        return right ? QPoint(l.x_right, l.y_right) : QPoint(l.x_left, l.y_left);
    }

    void press(QPoint p) { QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, p); }
    void moveTo(QPoint p) { QTest::mouseMove(canvas.get(), p); }
    void release(QPoint p) { QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, p); }

    // The buffer as a full composition from scratch would make it.
    QImage fullComposition()
    {
        QImage img(canvas->mBuffer.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter g(&img);
        canvas->Redraw(g, 0, 0, img.width(), img.height());
        return img;
    }

    std::unique_ptr<SectionCanvas> canvas;
    std::vector<QVariantMap> messages;
    std::vector<std::shared_ptr<LineThing>> changed;
    std::int64_t ticks = 0;
};

}  // namespace

TEST_F(LineCanvas, LinesArePlacedFromTheirDataEnds)
{
    auto l = addLine(10, 20, 90, 80, "1");
    layOut();
    EXPECT_EQ(l->x_left, canvas->XS(10));
    EXPECT_EQ(l->y_left, canvas->YS(20));
    EXPECT_EQ(l->x_right, canvas->XS(90));
    EXPECT_EQ(l->y_right, canvas->YS(80));
    EXPECT_EQ(l->x, (l->x_left + l->x_right) / 2);
    EXPECT_TRUE(l->ascending);  // rises to the right on screen

    // Syncing after placing moves the data ends onto their pixels only.
    canvas->setLinesRawData(*l);
    const LineThing synced = *l;
    canvas->SetLinesLimits(*l);
    EXPECT_EQ(l->x_left, synced.x_left);
    EXPECT_EQ(l->y_right, synced.y_right);
    EXPECT_NEAR(l->x_raw_left, 10, 1 / canvas->scale_x);
}

TEST_F(LineCanvas, HitOrderAndHandles)
{
    auto a = addLine(10, 10, 90, 90, "1");
    auto b = addLine(10, 90, 90, 10, "2");
    layOut();
    const QPoint cross((a->x_left + a->x_right) / 2, (a->y_left + a->y_right) / 2);
    EXPECT_EQ(canvas->LineHit(cross.x(), cross.y()), b);  // the later line is on top
    EXPECT_EQ(canvas->LineHit(5, 5), nullptr);
    EXPECT_FALSE(canvas->hitThisLine(nullptr, cross.x(), cross.y()));
    EXPECT_EQ(canvas->HandleHit(cross.x(), cross.y()), nullptr);
}

TEST_F(LineCanvas, HoverReportsEnteringChangingAndLeaving)
{
    auto a = addLine(10, 20, 90, 40, "1");
    auto b = addLine(10, 60, 90, 80, "2");
    layOut();
    const int xa = (a->x_left + a->x_right) / 2, ya = (a->y_left + a->y_right) / 2;

    moveTo(QPoint(5, 5));  // empty to empty: nothing
    EXPECT_TRUE(messages.empty());
    moveTo(QPoint(xa, ya));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 2);
    EXPECT_DOUBLE_EQ(messages[0].value("App Vel").toDouble(), a->makeMessage(0).value("App Vel").toDouble());
    EXPECT_DOUBLE_EQ(messages[0].value("Intercept").toDouble(), std::sqrt(a->TrueIntercept(0)));
    moveTo(QPoint(xa + 1, ya));  // along the same line: nothing
    EXPECT_EQ(messages.size(), 1u);

    // Straight onto another line: only that line's readout.
    moveTo(QPoint((b->x_left + b->x_right) / 2, (b->y_left + b->y_right) / 2));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_DOUBLE_EQ(messages[1].value("App Vel").toDouble(), b->makeMessage(0).value("App Vel").toDouble());

    moveTo(QPoint(5, 5));  // leaving: one clear form
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].size(), 1);
    EXPECT_EQ(messages[2].value("text").toString(), "");
    moveTo(QPoint(6, 5));
    EXPECT_EQ(messages.size(), 3u);

    canvas->showLines = false;  // lines off: no readout
    moveTo(QPoint(xa, ya));
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(LineCanvas, ClickSelectsShowsHandlesAndReportsAtRelease)
{
    auto l = addLine(10, 20, 90, 80, "1");
    layOut();
    const QPoint mid(l->x, l->y + 1);
    press(mid);
    EXPECT_EQ(canvas->LineEditing, l);
    ASSERT_TRUE(canvas->EditHandles[1]);
    ASSERT_TRUE(canvas->EditHandles[2]);
    EXPECT_EQ(canvas->EditHandles[1]->x, l->x_right);
    EXPECT_EQ(canvas->EditHandles[2]->y, l->y_left);
    // The handles are black 5 by 5 squares in the buffer.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            EXPECT_EQ(canvas->mBuffer.pixel(l->x_right + dx, l->y_right + dy), kBlack);
            EXPECT_EQ(canvas->mBuffer.pixel(l->x_left + dx, l->y_left + dy), kBlack);
        }
    EXPECT_TRUE(changed.empty());
    release(mid);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], l);
    EXPECT_TRUE(canvas->isChanged);
    EXPECT_DOUBLE_EQ(l->x_raw_left, canvas->XData(l->x_left));  // snapped to the pixel
    EXPECT_TRUE(messages.empty());  // a click moves nothing

    // A press on empty plot clears the selection and its handles.
    press(QPoint(380, 20));
    release(QPoint(380, 20));
    EXPECT_EQ(canvas->LineEditing, nullptr);
    EXPECT_EQ(canvas->EditHandles[1], nullptr);
    EXPECT_NE(canvas->mBuffer.pixel(l->x_right + 2, l->y_right + 2), kBlack);
    EXPECT_EQ(canvas->mBuffer, fullComposition());
}

TEST_F(LineCanvas, TheSelectedLineKeepsThePressWhereLinesCross)
{
    auto a = addLine(10, 10, 90, 90, "1");
    auto b = addLine(10, 90, 90, 10, "2");
    layOut();
    const QPoint onA(canvas->XS(25), canvas->YS(25));
    press(onA);
    release(onA);
    ASSERT_EQ(canvas->LineEditing, a);

    // At the crossing the later line is on top, but the selected one holds.
    const QPoint cross(canvas->XS(50), canvas->YS(50));
    const LineThing bBefore = *b;
    press(cross);
    EXPECT_EQ(canvas->LineEditing, a);
    moveTo(cross + QPoint(0, 20));
    release(cross + QPoint(0, 20));
    EXPECT_EQ(a->y_left, canvas->YS(10) + 20);
    EXPECT_EQ(b->y_left, bBefore.y_left);

    // With the lines switched off a press changes no selection.
    canvas->showLines = false;
    const QPoint onB(canvas->XS(80), canvas->YS(20));
    press(onB);
    release(onB);
    EXPECT_EQ(canvas->LineEditing, a);
    canvas->showLines = true;
    press(onB);
    EXPECT_EQ(canvas->LineEditing, b);
    release(onB);
    canvas->grab().save(testOutputPath("line_selected.png"));
}

TEST_F(LineCanvas, DragWholeLineMovesItsDataEnds)
{
    auto l = addLine(10, 20, 90, 80, "12");
    layOut();
    const LineThing before = *l;
    QPoint p(l->x, l->y);
    press(p);
    for (int step = 0; step < 5; ++step) {
        p += QPoint(7, 3);
        moveTo(p);
    }
    moveTo(p);  // the same position: nothing more
    EXPECT_EQ(messages.size(), 5u);
    release(p);

    EXPECT_EQ(l->x_left, before.x_left + 35);
    EXPECT_EQ(l->x_right, before.x_right + 35);
    EXPECT_EQ(l->y_left, before.y_left + 15);
    EXPECT_EQ(l->y_right, before.y_right + 15);
    EXPECT_DOUBLE_EQ(l->x_raw_left, canvas->XData(l->x_left));
    EXPECT_DOUBLE_EQ(l->y_raw_right, canvas->YData(l->y_right));
    EXPECT_EQ(canvas->EditHandles[1]->x, l->x_right);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_DOUBLE_EQ(messages.back().value("App Vel").toDouble(),
                     l->makeMessage(0).value("App Vel").toDouble());

    // No trails: what the drag recomposed bit by bit is the full picture.
    EXPECT_EQ(canvas->mBuffer, fullComposition());
    canvas->mBuffer.save(testOutputPath("line_drag.png"));
}

TEST_F(LineCanvas, DragEachHandle)
{
    auto l = addLine(20, 20, 80, 80, "3");
    layOut();
    press(QPoint(l->x, l->y));
    release(QPoint(l->x, l->y));
    changed.clear();

    // The right end, up and right; the left end stays.
    const QPoint leftEnd = endOf(*l, false);
    QPoint p = endOf(*l, true);
    press(p);
    EXPECT_EQ(canvas->mMovingHandle, canvas->EditHandles[1]);
    p += QPoint(10, -6);
    moveTo(p);
    release(p);
    EXPECT_EQ(endOf(*l, true), p);
    EXPECT_EQ(endOf(*l, false), leftEnd);
    EXPECT_DOUBLE_EQ(l->x_raw_right, canvas->XData(p.x()));
    EXPECT_DOUBLE_EQ(l->y_raw_right, canvas->YData(p.y()));
    EXPECT_EQ(changed.size(), 1u);

    // The left end past the right one: the ends swap.
    const QPoint rightEnd = endOf(*l, true);
    p = leftEnd;
    press(p);
    EXPECT_EQ(canvas->mMovingHandle, canvas->EditHandles[2]);
    p = rightEnd + QPoint(30, 40);
    moveTo(p);
    release(p);
    EXPECT_EQ(endOf(*l, false), rightEnd);
    EXPECT_EQ(endOf(*l, true), p);
    EXPECT_EQ(canvas->EditHandles[2]->x, p.x());  // the held handle keeps its slot
    EXPECT_DOUBLE_EQ(l->x_raw_right, canvas->XData(p.x()));
    EXPECT_DOUBLE_EQ(l->x_raw_left, canvas->XData(rightEnd.x()));
    EXPECT_EQ(canvas->mBuffer, fullComposition());
}

TEST_F(LineCanvas, LabelDiscAndNoTrailsAfterLongDrag)
{
    // A long label on a short line: its disc reaches far past the line.
    // On a grey plot, so that the white disc shows.
    auto l = addLine(40, 50, 44, 50, "Reflector 1");
    canvas->ColorFill = QColor(QRgb(0xDDDDDD));
    layOut();
    const QPoint centre(l->x, l->y);
    EXPECT_EQ(canvas->mBuffer.pixel(l->x, l->y - 8), kWhite);
    EXPECT_EQ(canvas->mBuffer.pixel(l->x, l->y - 40), 0xFFDDDDDD);

    press(centre);
    QPoint p = centre;
    for (int i = 0; i < 6; ++i) {
        p += QPoint(15, 12);
        moveTo(p);
    }
    release(p);
    EXPECT_EQ(QPoint(l->x, l->y), p);
    EXPECT_EQ(canvas->mBuffer, fullComposition());
}

TEST_F(LineCanvas, DragOutStartsAfterMoreThanThreePixels)
{
    canvas->Graph_Title = "Fit";
    canvas->xd_Data = {0, 10, 20};
    canvas->yd_Data = {0, 30, 40};
    canvas->xd_err = {0, 0, 0};
    canvas->yd_err = {0, 0, 0};
    canvas->shape = {0, 0, 1};
    canvas->pt_vis = {0, 1, 1};
    auto l = addLine(10, 20, 90, 80, "1");
    layOut();

    std::vector<std::unique_ptr<QMimeData>> drags;
    canvas->runDrag = [&](std::unique_ptr<QMimeData> d) { drags.push_back(std::move(d)); };

    const QPoint start(300, 250);
    press(start);
    moveTo(start + QPoint(2, 1));
    EXPECT_TRUE(drags.empty());
    moveTo(start + QPoint(2, 2));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0]->text(), "Fit\rLevel\t\r\t10\t30\r\t20\t40\r");
    const QImage img = qvariant_cast<QImage>(drags[0]->imageData());
    EXPECT_EQ(img.width(), 400);
    EXPECT_GT(img.height(), 300);
    release(start + QPoint(2, 2));

    // A drag that starts on a line moves the line, never drags out.
    drags.clear();
    press(QPoint(l->x, l->y));
    moveTo(QPoint(l->x + 40, l->y + 40));
    release(QPoint(l->x, l->y));
    EXPECT_TRUE(drags.empty());
}

namespace {

// A canvas whose buffer can never be made.
class NoMemoryCanvas : public SectionCanvas {
protected:
    QImage newBufferImage(const QSize&) const override { return {}; }
};

}  // namespace

TEST(CanvasBuffer, FailureIsReportedOnceAndKeepsTheLines)
{
    scripted().clear();
    NoMemoryCanvas canvas;
    canvas.resize(200, 150);
    canvas.show();
    QApplication::processEvents();
    canvas.fixXlimits = canvas.fixYlimits = true;
    canvas.x_Max = canvas.y_Max = 10;
    canvas.mLines.push_back(std::make_shared<LineThing>());
    canvas.Resize_Canvas();
    for (int i = 0; i < 3; ++i) {
        canvas.Refresh();
        canvas.repaint();
        QApplication::processEvents();
    }
    EXPECT_EQ(scripted().asked.count("message: Out of memory."), 1);
    EXPECT_EQ(canvas.mLines.size(), 2u);
    EXPECT_TRUE(canvas.mBuffer.isNull());
}

TEST(CanvasBuffer, ZeroSizeIsNotAnError)
{
    scripted().clear();
    SectionCanvas canvas;
    canvas.resize(0, 0);
    canvas.PrepareBuffer();
    QApplication::processEvents();
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_TRUE(canvas.mBuffer.isNull());
}
