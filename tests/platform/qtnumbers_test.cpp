// The program's number texts agree with Qt's own general form, which the
// windows show beside them.

#include "core/numbers.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>

TEST(Numbers, DefaultTextMatchesQtGeneralForm)
{
    const double values[] = {0.0452, 215.00000000000003, 4.0000005000000005, 9e10, 1e15, 1e16, 1e-5, 1e-4,
                             0.1 + 0.2, 1.0 / 3, 123456789012345678.0, 9e99, 12.5, -0.75, 1e300, 5e-324};
    for (double v : values)
        EXPECT_EQ(Str(v), QString::number(v, 'g', 15).toStdString()) << v;
    EXPECT_EQ(Str(-0.0), "0");
    EXPECT_EQ(Str(215.00000000000003), "215");
    EXPECT_EQ(Str(4.0000005000000005), "4.0000005");
    EXPECT_EQ(Str(std::numeric_limits<double>::infinity()), "inf");
}
