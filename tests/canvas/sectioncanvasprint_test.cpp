// The plot's picture, drag-out text and printed page.

#include "canvas/linething.h"
#include "canvas/sectioncanvas.h"
#include "core/printlayout.h"
#include "platform/pagesettings.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A Fit-like plot: labelled axes, five points, one line, a title.
class PlotCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        canvas = std::make_unique<SectionCanvas>();
        canvas->resize(460, 326);
        canvas->show();
        QApplication::processEvents();
        canvas->ShowAxisLabels = true;
        canvas->Lines = false;
        canvas->showLines = true;
        canvas->Graph_Title = "Reflector fit";
        canvas->X_Label = "Distance^2";
        canvas->Y_Label = "Time^2";
        canvas->xd_Data = {0, 100, 400, 900, 1600, 2500};
        canvas->yd_Data = {0, 0.02, 0.03, 0.045, 0.06, 0.09};
        canvas->xd_err = {0, 0, 0, 0, 0, 0};
        canvas->yd_err = {0, 0, 0, 0, 0, 0};
        canvas->shape = {0, 0, 0, 0, 0, 0};
        canvas->pt_vis = {0, 1, 1, 0, 2, 1};
        line = std::make_shared<LineThing>();
        line->x_raw_left = 0;
        line->y_raw_left = 0.01;
        line->x_raw_right = 2500;
        line->y_raw_right = 0.085;
        line->myColor = QColor(QRgb(0xFF0000));
        line->label = "1";
        canvas->mLines.push_back(line);
        canvas->DataChanged();
        canvas->repaint();
        QApplication::processEvents();
    }

    static int countDark(const QImage& img, QRect area)
    {
        area &= img.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(img.pixel(x, y)) < 96;
        return n;
    }

    static int countColour(const QImage& img, QRgb colour, QRect area)
    {
        area &= img.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }

    std::unique_ptr<SectionCanvas> canvas;
    std::shared_ptr<LineThing> line;
};

}  // namespace

TEST_F(PlotCanvas, PictureHasTheControlsSizeAndACaptionStrip)
{
    // Selected: the picture still shows it without handles or label.
    canvas->LineEditing = line;
    canvas->EditHandles[1] = line->rightHandle();
    canvas->EditHandles[2] = line->leftHandle();

    const int a = QFontMetrics(canvas->monoFont(9)).ascent();
    const QImage picture = canvas->MakePicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 460);
    EXPECT_EQ(picture.height(), 326 + 3 * a);
    picture.save(testOutputPath("plot_picture.png"));

    // The title sits in the strip below the control's height, in black.
    const QRect strip(0, 326, 460, 3 * a);
    EXPECT_GT(countDark(picture, strip), 40);
    // The line is drawn, its handles are not.
    EXPECT_GT(countColour(picture, 0xFFFF0000, picture.rect()), 100);
    EXPECT_EQ(countColour(picture, 0xFF000000, QRect(line->x_right - 2, line->y_right - 2, 5, 5)), 0);
}

TEST_F(PlotCanvas, DataTextOfTheShownPoints)
{
    EXPECT_EQ(canvas->MakeDataText(),
              "Reflector fit\rLevel\t\r\t100\t0.02\r\t400\t0.03\r\t1600\t0.06\r\t2500\t0.09\r");
}

TEST_F(PlotCanvas, PrintedPageAndScreenLayoutRestored)
{
    const LineThing screenLine = *line;
    const int xb = canvas->x_bottom, xt = canvas->x_top, yt = canvas->y_top, yb = canvas->y_bottom;
    const double sx = canvas->scale_x;

    // A 300 dpi page of 8 by 10.5 inches.
    QImage page(2400, 3150, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter g(&page);
    EXPECT_TRUE(canvas->PrintPicture(g, 0, page.width(), 300));
    g.end();
    page.save(testOutputPath("plot_page_300dpi.png"));

    EXPECT_EQ(canvas->x_bottom, xb);
    EXPECT_EQ(canvas->x_top, xt);
    EXPECT_EQ(canvas->y_top, yt);
    EXPECT_EQ(canvas->y_bottom, yb);
    EXPECT_DOUBLE_EQ(canvas->scale_x, sx);
    EXPECT_EQ(canvas->canvasDpi(), 72);
    EXPECT_FALSE(canvas->printingNow);
    EXPECT_EQ(canvas->screenPixelOnPageX, 1);
    EXPECT_EQ(canvas->screenPixelOnPageY, 1);
    EXPECT_EQ(line->x_left, screenLine.x_left);
    EXPECT_EQ(line->y_right, screenLine.y_right);

    // The plot fills the page's width: the line, 3 dots per point thick,
    // reaches far beyond the screen's size; the title is below it in grey.
    // The vertical title and the tick labels stand whole on the page: the
    // leftmost black ink keeps clear of the page's edge.
    int leftmost = -1;
    for (int x = 0; x < 400 && leftmost < 0; ++x)
        for (int y = 0; y < 1000 && leftmost < 0; ++y) {
            const QRgb p = page.pixel(x, y);
            if (qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96)
                leftmost = x;
        }
    EXPECT_GE(leftmost, 5);
    // The leftmost ink is the turned title, one word a few characters long,
    // not the column of tick labels that spans the plot's height.
    int first = -1, last = -1;
    for (int y = 0; y < 1000; ++y)
        if (countDark(page, QRect(leftmost, y, 30, 1)) > 0) {
            first = first < 0 ? y : first;
            last = y;
        }
    EXPECT_GT(last - first, 100);
    EXPECT_LT(last - first, 300);

    const QRect lineArea(1500, 0, 900, 3150);
    EXPECT_GT(countColour(page, 0xFFFF0000, lineArea), 1000);
    EXPECT_GT(countColour(page, canvas->ColorTicks.rgba(), QRect(0, 1000, 2400, 2150)), 50);
}

namespace {

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& img, QRgb colour)
{
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (row[x] == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

double ratio(const QRect& r)
{
    return double(r.width()) / r.height();
}

} // namespace

TEST_F(PlotCanvas, PrintedPlotsKeepTheScreensProportionsAtAnyResolution)
{
    // The plot area filled in a colour of its own, so that it can be found.
    const QRgb fill = 0xFFFFE8C0;
    canvas->ColorFill = QColor(fill);
    canvas->Refresh();
    for (QSize size : {QSize(460, 326), QSize(260, 420)}) {
        canvas->resize(size);
        canvas->Resize_Canvas();
        QApplication::processEvents();
        const QRect onScreen = boxOf(canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32), fill);
        ASSERT_FALSE(onScreen.isEmpty());
        for (int dpi : {300, 600, 1200}) {
            SCOPED_TRACE(std::to_string(size.width()) + " wide on screen, " + std::to_string(dpi) + " dpi");
            // A page of 4 by 3.5 inches.
            QImage page(4 * dpi, 7 * dpi / 2, QImage::Format_ARGB32);
            page.setDotsPerMeterX(qRound(dpi / 0.0254));
            page.setDotsPerMeterY(qRound(dpi / 0.0254));
            page.fill(Qt::white);
            {
                QPainter g(&page);
                ASSERT_TRUE(canvas->PrintPicture(g, 0, page.width(), dpi));
            }
            const QRect printed = boxOf(page, fill);
            ASSERT_FALSE(printed.isEmpty());
            EXPECT_NEAR(ratio(printed), ratio(onScreen), ratio(onScreen) * 0.02)
                << printed.width() << " x " << printed.height() << " against " << onScreen.width() << " x "
                << onScreen.height();
            // Wholly on the page, with the graph title below the plot.
            EXPECT_TRUE(page.rect().contains(printed));
            EXPECT_GT(countDark(page, QRect(0, printed.bottom() + 1, page.width(), page.height())), 0);
            int lowest = -1;
            for (int y = page.height() - 1; y > printed.bottom() && lowest < 0; --y)
                if (countDark(page, QRect(0, y, page.width(), 1)) > 0)
                    lowest = y;
            EXPECT_LT(lowest, page.height() - 1) << "ink reaches the page's bottom edge";
            // Time^2 zero lies below the range: no axis line outside the plot
            // (a run of the tick colour as long as the plot is wide).
            const QRgb ticks = canvas->ColorTicks.rgb();
            int longest = 0;
            for (int y = printed.bottom() + dpi / 10; y < page.height(); ++y) {
                for (int x = 0, run = 0; x < page.width(); ++x) {
                    run = page.pixel(x, y) == ticks ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            EXPECT_LT(longest, printed.width() / 2);
            if (dpi == 300)
                page.save(testOutputPath(QString("plot_page_%1wide_300dpi.png").arg(size.width())));
        }
    }
}

TEST_F(PlotCanvas, PrintsToPdfAfterAPageSetup)
{
    PrintSetup::instance().PageSettings.clear();
    const QString pdf = testOutputPath("plot_print.pdf");
    QFile::remove(pdf);

    // Cancelling either dialog prints nothing.
    scripted().answer(false);
    EXPECT_FALSE(canvas->printPlot());
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup"}));
    EXPECT_TRUE(PrintSetup::instance().PageSettings.isEmpty());

    scripted().clear();
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(canvas->printPlot());
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_FALSE(PrintSetup::instance().PageSettings.isEmpty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_GT(file.size(), 1000);

    // The page setup is kept: the next print only asks for the printer.
    scripted().clear();
    scripted().answer(QString());
    EXPECT_FALSE(canvas->printPlot());
    EXPECT_EQ(scripted().asked, QStringList({"print"}));
    PrintSetup::instance().PageSettings.clear();
}

TEST(PrintPicture, AnUnlaidCanvasPrintsNothing)
{
    scripted().clear();
    SectionCanvas canvas;
    canvas.resize(200, 100);
    canvas.show();
    QApplication::processEvents();
    QImage page(600, 800, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter g(&page);
    EXPECT_FALSE(canvas.PrintPicture(g, 0, 600, 72));
    g.end();
    EXPECT_EQ(canvas.x_top, 0);
    EXPECT_EQ(canvas.canvasDpi(), 72);
    EXPECT_FALSE(canvas.printingNow);
}
