#include "canvas/bandpainting.h"

#include "core/bandcuts.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Crossing lines, translucent fills and outlines all over a picture, most
// of them crowded into its first quarter, as traces crowd a plot.
void drawCrowd(QPainter& g)
{
    const QRectF area(0, 0, g.device()->width(), g.device()->height());
    for (int i = 0; i < 240; ++i) {
        const double crowd = i % 4 == 0 ? 1.0 : 0.25;
        const double x = std::fmod(i * 37.3, area.width());
        const double y = std::fmod(i * 23.7, area.height() * crowd);
        QPolygonF wiggle;
        for (int k = 0; k < 12; ++k)
            wiggle << QPointF(x + k * 6.5, y + 9 * std::sin(i + k * 0.9));
        g.setPen(QPen(QColor::fromHsv((i * 29) % 360, 200, 180), 1));
        g.setBrush(QColor::fromHsv((i * 53) % 360, 150, 220, 140));
        g.drawPolygon(wiggle, Qt::OddEvenFill);
        g.drawLine(QPointF(x, y), QPointF(area.width() - x, area.height() - y));
    }
}

QImage drawn(int bands, BandsRun run, BandBalance* balance)
{
    QImage image(300, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, false);
    paintInBands(g, drawCrowd, bands, run, {}, balance);
    return image;
}

} // namespace

// Bands cut by what rows cost, the last one short for a late thread, give
// the picture one painter draws: how the picture is cut changes no pixel.
TEST(BandPainting, BandsCutByCostDrawTheSamePicture)
{
    for (const BandsRun run : {BandsRun::Down, BandsRun::Across}) {
        const int length = run == BandsRun::Down ? 260 : 300;
        const QImage whole = drawn(1, run, nullptr);
        BandBalance balance;
        EXPECT_EQ(balance.cuts(length, 6, run), evenCuts(length, 6)) << "nothing learnt yet";
        // The first band cost far more than the rest, the last came late.
        balance.learn({0, length / 6, length / 3, length / 2, 2 * length / 3, 5 * length / 6, length},
                      {6e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3}, 2e-3, run);
        const std::vector<int> cuts = balance.cuts(length, 6, run);
        ASSERT_EQ(cuts.size(), 7U);
        EXPECT_LT(cuts[1], length / 6) << "the costly rows in a band of their own";
        EXPECT_LT(cuts[6] - cuts[5], cuts[5] - cuts[4]) << "the late band shorter";
        EXPECT_EQ(balance.cuts(length, 6, run == BandsRun::Down ? BandsRun::Across : BandsRun::Down),
                  evenCuts(length, 6))
            << "what was learnt of rows says nothing of columns";
        // Drawn, and drawn again as the balance learns from each picture.
        for (int picture = 0; picture < 3; ++picture)
            EXPECT_TRUE(drawn(6, run, &balance) == whole) << "picture " << picture;
    }
}
