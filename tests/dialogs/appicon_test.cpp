/*
 * Checks the icon's size and that two calls share one image.
 */
#include "dialogs/appicon.h"

#include <gtest/gtest.h>

TEST(AppIcon, IsA64PixelSquare)
{
    const QImage icon = AppIcon();
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(AppIcon().cacheKey(), icon.cacheKey()) << "made once and kept";
}
