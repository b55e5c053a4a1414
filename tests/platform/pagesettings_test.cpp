/*
 * Checks that a page layout survives being turned into text and back, and that malformed text
 * gives no layout at all.
 */
#include "platform/pagesettings.h"

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <gtest/gtest.h>

TEST(PageSettingsText, RoundTripsStandardAndCustomPagesAndRefusesOtherText)
{
    const QPageLayout layouts[] = {
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5.5, 6, 7, 8), QPageLayout::Millimeter),
        QPageLayout(QPageSize(QSizeF(400, 300), QPageSize::Point, "Card"), QPageLayout::Portrait, QMarginsF()),
    };
    for (const QPageLayout& l : layouts) {
        const auto back = pageLayoutFromText(pageLayoutToText(l));
        ASSERT_TRUE(back.has_value());
        // Equivalence compares the page dimensions, not the name; the text comparison at the end
        // of the loop is the stricter check.
        EXPECT_TRUE(back->pageSize().isEquivalentTo(l.pageSize()));
        EXPECT_EQ(back->orientation(), l.orientation());
        EXPECT_EQ(back->units(), l.units());
        EXPECT_EQ(back->margins(), l.margins());
        EXPECT_EQ(pageLayoutToText(*back), pageLayoutToText(l));
    }
    // Taken from the enum so that the bad text carries a valid custom id and is refused for its
    // width of -5. The other texts are empty, foreign, too short, or hold an id of 999 or a stray
    // 7.
    const QString custom = QString::number(int(QPageSize::Custom));
    for (const QString& bad : {QString(), QString("garbage"), QString("QPageLayout1;0;A4;1;2"),
                               QString("QPageLayout1;999;X;1;1;0;0;0;0;0;0"),
                               "QPageLayout1;" + custom + ";Card;-5;0;0;0;0;0;0;0",
                               QString("QPageLayout1;0;A4;595;842;7;0;0;0;0;0")})
        EXPECT_FALSE(pageLayoutFromText(bad).has_value()) << bad.toStdString();
}
