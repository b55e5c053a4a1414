/*
 * Leaving out the screen argument must give the same limits as passing the main screen's area.
 */
#include "platform/screenarea.h"

#include <gtest/gtest.h>

TEST(CheckWindowLimits, UsesTheMainScreen)
{
    auto area = Utilities::mainScreenArea();
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(Utilities::checkWindowLimits(-50, -50, 100000, 100000, 200, 300),
              Utilities::checkWindowLimits(-50, -50, 100000, 100000, 200, 300, *area));
}
