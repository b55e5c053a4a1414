#include "canvas/canvasscrollbar.h"
#include "canvas/sectioncanvas.h"
#include "support/testsupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An opened canvas of the Fit window's size with axis labels.
struct PlotFixture {
    SectionCanvas canvas;

    explicit PlotFixture(int w = 460, int h = 326)
    {
        canvas.resize(w, h);
        canvas.open();
        canvas.ShowAxisLabels = true;
    }

    void points(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<std::int32_t>& kinds,
                const std::vector<std::int32_t>& vis, const std::vector<double>& xerr = {},
                const std::vector<double>& yerr = {})
    {
        canvas.xd_Data = {0};
        canvas.yd_Data = {0};
        canvas.shape = {0};
        canvas.pt_vis = {0};
        canvas.xd_err = {0};
        canvas.yd_err = {0};
        for (std::size_t i = 0; i < xs.size(); ++i) {
            canvas.xd_Data.push_back(xs[i]);
            canvas.yd_Data.push_back(ys[i]);
            canvas.shape.push_back(kinds[i]);
            canvas.pt_vis.push_back(vis[i]);
            canvas.xd_err.push_back(i < xerr.size() ? xerr[i] : 0);
            canvas.yd_err.push_back(i < yerr.size() ? yerr[i] : 0);
        }
    }

    QImage render() { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

TEST(SectionCanvas, OpeningDefaults)
{
    SectionCanvas c;
    c.resize(300, 200);
    c.ShowAxisLabels = true;  // set before opening: the opening overrides it
    bool opened = false;
    c.Open = [&] {
        opened = true;
        c.X_Label = "Offset";  // set in the window's handler: kept
    };
    c.open();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(c.ShowAxisLabels);
    EXPECT_EQ(c.X_Label, "Offset");
    EXPECT_EQ(c.Y_Label, "Distance");
    EXPECT_EQ(c.Graph_Title, "Model Crosssection");
    EXPECT_TRUE(c.Lines && c.Box && c.Point && c.Fill && c.Axis_Visible);
    EXPECT_TRUE(c.BringToFrontOnClick);
    EXPECT_EQ(c.ColorVis, QColor(0x7F, 0x7F, 0xFF));
    EXPECT_EQ(c.ColorTicks, QColor(0xBB, 0xBB, 0xBB));
    EXPECT_EQ(c.canvasDpi(), 72);
    EXPECT_EQ(c.EditHandles.size(), 3u);
    EXPECT_EQ(c.x_Min, 0);
    EXPECT_EQ(c.y_Max, 0);
    EXPECT_EQ(c.scWidth, 300);
    EXPECT_TRUE(c.AspectFixed);
}

TEST(SectionCanvas, SavesAPlot)
{
    PlotFixture f;
    f.canvas.Lines = false;
    f.canvas.X_Label = "Distance (m)";
    f.canvas.Y_Label = "Time (ms)";
    f.points({10, 20, 30, 40, 50, 60, 70, 80}, {12, 25, 33, 41, 52, 58, 71, 77}, {0, 1, 2, 3, 5, 6, 8, 9},
             {1, 1, 2, 1, 1, 2, 1, 1}, {0, 2, 0, 0, 0, 0, 0, 3}, {3, 0, 4, 0, 2, 0, 0, 0});
    f.canvas.DataChanged();
    const QImage img = f.render();
    ASSERT_TRUE(img.save(testOutputPath("canvas-plot.png")));
}
