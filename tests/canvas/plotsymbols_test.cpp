#include "canvas/plotsymbols.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <gtest/gtest.h>

namespace {

const QColor kFill(QRgb(0xFF2020));
const QColor kOutline(QRgb(0x000000));

// A white picture and a non-anti-aliased painter whose pen colour (the
// current colour) is kFill.
struct Sheet {
    QImage image;
    QPainter g;

    explicit Sheet(int w = 40, int h = 40) : image(w, h, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::white);
        g.begin(&image);
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(kFill, 1));
    }

    // The raster painter writes straight into the picture, so it can be read
    // while the painter (and its pen) stays as the drawing left it.
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }

    // The box of every pixel that is no longer white.
    QRect inked(QRect area = QRect()) const
    {
        if (area.isNull())
            area = image.rect();
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF2020;
constexpr QRgb kBlack = 0x000000;

} // namespace

TEST(PlotSymbols, Squares)
{
    {
        Sheet s;
        Utilities::drawSymbol(s.g, 0, 3, true, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kRed);    // inside in the current colour
        EXPECT_EQ(s.at(7, 7), kBlack);    // outline in the given colour
        EXPECT_EQ(s.at(13, 13), kBlack);
        EXPECT_EQ(s.inked(), QRect(7, 7, 7, 7));
        EXPECT_EQ(s.g.pen().color(), kOutline);  // left at the outline colour
    }
    {
        Sheet s;
        Utilities::drawSymbol(s.g, 0, 3, false, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kWhite);
        EXPECT_EQ(s.at(7, 10), kRed);  // unfilled: outlined in the current colour
        EXPECT_EQ(s.g.pen().color(), kFill);
    }
    {
        Sheet s;
        Utilities::drawSymbol(s.g, 2, 3, true, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kWhite);  // open square
        EXPECT_EQ(s.at(13, 9), kBlack);
        EXPECT_EQ(s.inked(), QRect(7, 7, 7, 7));
        EXPECT_EQ(s.g.pen().color(), kOutline);
    }
    {
        Sheet s;  // half 0: one pixel
        Utilities::drawSymbol(s.g, 0, 0, true, 10, 10, kOutline);
        EXPECT_EQ(s.inked(), QRect(10, 10, 1, 1));
    }
}

TEST(PlotSymbols, CircleAndStar)
{
    {
        Sheet s;
        Utilities::drawSymbol(s.g, 1, 3, true, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kRed);
        EXPECT_EQ(s.at(10, 7), kBlack);
        EXPECT_TRUE(QRect(7, 7, 7, 7).contains(s.inked()));
        EXPECT_EQ(s.g.pen().color(), kFill);  // the circle leaves the colour alone
    }
    {
        Sheet s;
        Utilities::drawSymbol(s.g, 1, 3, false, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kWhite);  // outline only, in the current colour
        EXPECT_EQ(s.at(10, 7), kRed);
    }
    for (bool filled : {true, false}) {
        Sheet s;  // the star is filled either way
        Utilities::drawSymbol(s.g, 3, 3, filled, 10, 10, kOutline);
        EXPECT_EQ(s.at(10, 10), kRed);
        EXPECT_TRUE(QRect(7, 7, 7, 7).contains(s.inked()));
        EXPECT_EQ(s.g.pen().color(), kFill);
    }
    {
        // One outline serves two sizes.
        Sheet s;
        Utilities::drawSymbol(s.g, 3, 3, true, 10, 10, kOutline);
        const QRect small = s.inked();
        Sheet big;
        Utilities::drawSymbol(big.g, 3, 12, true, 20, 20, kOutline);
        EXPECT_GE(big.inked().width(), 3 * small.width());
        EXPECT_TRUE(QRect(7, 7, 27, 27).contains(big.inked()));
    }
}

TEST(PlotSymbols, TrianglesSitWhereTheirKindSays)
{
    // Inked rows relative to the point, for size 25 (half 12) at (30, 30);
    // the outline (a tenth of the size) may stand out by a pixel or two.
    struct Case { int kind; int top, bottom; } cases[] = {
        {5, 30 - 7, 30 + 18},   // point a third up from the base above, apex below
        {6, 30 - 18, 30 + 7},   // mirrored
        {7, 30 - 25, 30},       // standing on the point
        {8, 30 - 25, 30},       // apex on the point, base above
        {9, 30, 30 + 25},       // apex on the point, base below
    };
    for (const auto& c : cases) {
        Sheet s(60, 60);
        Utilities::drawSymbol(s.g, c.kind, 12, true, 30, 30, kOutline);
        const QRect box = s.inked();
        EXPECT_NEAR(box.top(), c.top, 2) << c.kind;
        EXPECT_NEAR(box.bottom(), c.bottom, 2) << c.kind;
        EXPECT_NEAR(box.width(), 25, 3) << c.kind;
        EXPECT_EQ(s.at(30, (c.top + c.bottom) / 2), kRed) << c.kind;
        EXPECT_EQ(s.g.pen().color(), kFill) << c.kind;
    }
    // Kind 5 drawn after kind 8 keeps its own outline.
    Sheet a, b;
    Utilities::drawSymbol(a.g, 5, 3, true, 10, 10, kOutline);
    Utilities::drawSymbol(b.g, 8, 3, true, 10, 10, kOutline);
    Utilities::drawSymbol(b.g, 5, 3, true, 30, 10, kOutline);
    EXPECT_EQ(a.inked().translated(20, 0), b.inked(QRect(20, 0, 20, 40)));
}

TEST(PlotSymbols, UnknownKindsDrawNothing)
{
    for (int kind : {4, -1, 10, 99}) {
        Sheet s;
        Utilities::drawSymbol(s.g, kind, 3, true, 10, 10, kOutline);
        EXPECT_TRUE(s.inked().isNull()) << kind;
    }
}

TEST(PlotSymbols, ErrorBars)
{
    {
        Sheet s;
        s.g.setPen(QPen(kFill, 2));
        Utilities::drawErrorBar(s.g, 20, 20, 6);
        EXPECT_EQ(s.inked(), QRect(18, 14, 5, 13));
        EXPECT_EQ(s.at(20, 20), kRed);
        EXPECT_EQ(s.at(21, 20), kWhite);  // one pixel wide whatever the pen
        EXPECT_EQ(s.at(18, 14), kRed);
        EXPECT_EQ(s.at(22, 26), kRed);
        EXPECT_EQ(s.g.pen().width(), 2);  // and the pen is put back
        EXPECT_EQ(s.g.pen().color(), kFill);
    }
    {
        Sheet s;
        Utilities::drawErrorXBar(s.g, 20, 20, 6);
        EXPECT_EQ(s.inked(), QRect(14, 18, 13, 5));
        EXPECT_EQ(s.at(20, 21), kWhite);
    }
    {
        Sheet s;  // half 0: the caps fall on one row
        Utilities::drawErrorBar(s.g, 20, 20, 0);
        EXPECT_EQ(s.inked(), QRect(18, 20, 5, 1));
    }
    {
        Sheet s;  // a bar far longer than any picture neither wraps nor hangs
        Utilities::drawErrorBar(s.g, 20, 20, INT32_MAX);
        Utilities::drawErrorXBar(s.g, 20, 20, INT32_MAX);
        EXPECT_EQ(s.at(20, 0), kRed);
        EXPECT_EQ(s.at(0, 20), kRed);
    }
}

TEST(PlotSymbols, FarOffPointsAreSafe)
{
    Sheet s;
    for (int kind = 0; kind <= 9; ++kind) {
        Utilities::drawSymbol(s.g, kind, 3, true, INT32_MIN, INT32_MAX, kOutline);
        Utilities::drawSymbol(s.g, kind, INT32_MAX, true, 10, 10, kOutline);
    }
    Utilities::drawErrorBar(s.g, INT32_MIN, 20, 10);
    Utilities::drawErrorXBar(s.g, 20, INT32_MAX, 10);
    EXPECT_TRUE(s.inked().isNull());
}
