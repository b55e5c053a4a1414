#include "core/utilities.h"

#include "tempfolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using Utilities::formattedString;

TEST(FormattedString, WritesTheChosenSignificantDigits)
{
    struct Case { double x; int sd; std::string text; } cases[] = {
        {0.0, 3, "0.000"},          // decade -1 pattern for zero
        {-0.0, 3, "0.000"},
        {12345, 3, "12300"},
        {-12345, 2, "-12000"},
        {999.6, 3, "1000"},         // rounds into the next decade, no zero appended
        {9.996, 3, "10.00"},        // keeps the pattern of its own decade
        {1000, 4, "1000.0"},        // log quotient just below 3: decade 2
        {1000, 3, "1000"},
        {0.000123, 1, "0.0001"},    // decade -4: default text of the rounded value
        {0.000123, 2, "0.00012"},
        {0.000123, 3, "0.000123"},
        {0.000123, 4, "0.000123"},
        {0.0000123, 3, "1.23E-5"},
        {0.0000123, 1, "1E-5"},
        {-0.0387, 3, "-0.0387"},
        {0.05, 2, "0.050"},
        {1.5, 1, "2"},
        {4000.0005, 3, "4000"},
        {8, 3, "8.00"},
        {12.345, 4, "12.35"},
        {0.1234, 4, "0.1234"},
        {0.001234, 2, "0.0012"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formattedString(c.x, c.sd), c.text) << c.x << " with " << c.sd << " digits";
}

TEST(FormattedString, NoArrivalAndNonFiniteValuesGetTheDefaultText)
{
    // The no-arrival time must never pass for a real time such as "900".
    EXPECT_EQ(formattedString(9e99, 3), "9e+99");
    EXPECT_EQ(formattedString(9e99 * 1000, 3), "9e+102");   // shown in ms
    EXPECT_EQ(formattedString(-9e99, 2), "-9e+99");
    EXPECT_EQ(formattedString(1e98, 3), "1e+98");
    EXPECT_EQ(formattedString(std::numeric_limits<double>::quiet_NaN(), 3), "nan");
    EXPECT_EQ(formattedString(std::numeric_limits<double>::infinity(), 3), "inf");
    EXPECT_EQ(formattedString(-std::numeric_limits<double>::infinity(), 3), "-inf");
    // Just below the limit the whole-number branch still writes every digit.
    std::string big = formattedString(9.99e97, 3);
    EXPECT_EQ(big.size(), 98u);
    EXPECT_EQ(big.substr(0, 4), "9990");
}

TEST(FormattedString, DigitCountsOutsideOneToFourStayDefined)
{
    EXPECT_EQ(formattedString(123456, 5), "123460");
    EXPECT_EQ(formattedString(0.5, 5), "");
    EXPECT_EQ(formattedString(7, 0), "10");
    // The significand is rounded in 64 bits: 11 digits of a 14-digit number.
    EXPECT_EQ(formattedString(12345678901234.0, 11), "12345678901000");
    // No significand fits in 64 bits, or the scale vanishes: default text.
    EXPECT_EQ(formattedString(1.5, 30), "1.5");
    EXPECT_EQ(formattedString(7, -1000), "7");
    EXPECT_EQ(formattedString(7, std::numeric_limits<int>::min()), "7");
    EXPECT_EQ(formattedString(7, std::numeric_limits<int>::max()), "7");
}

TEST(FormattedString, UsesTheSignificantDigitsSetting)
{
    const int saved = Utilities::significantDigits;
    Utilities::significantDigits = 2;
    EXPECT_EQ(formattedString(3.14159), "3.1");
    Utilities::significantDigits = 4;
    EXPECT_EQ(formattedString(3.14159), "3.142");
    Utilities::significantDigits = saved;
}

TEST(FileType, ClassifiesByTheRecordsPresent)
{
    const std::string spread = "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\n";
    struct Case { std::string text; int type; } cases[] = {
        {spread + "Layer,1,10,500,0\n", 1},
        {spread + "Layer,1,10,500,0\nTime,1,10,0.02\n", 3},
        {spread + "Time,1,10,0.02\n", 2},
        {"Time,1,10,0.02\r\nlayer,1,10,500,0\r\n" + std::string("numbergeophones,10\r\nSHOTOFFSET,10\r\ngeophonespacing,10"), 3},
        {"NumberGeophones,10\rShotOffset,10\rGeophoneSpacing,10\rLayer,1,10,500,0\r", 1},   // old Mac line ends
        {" NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 0},   // key not trimmed
        {"NumberGeophones,0\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 0},
        {"NumberGeophones,0.5\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 0},
        // A spacing of 0, or none, leaves the file incomplete.
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,0\nLayer,1,10,500,0\n", 0},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,-0\nTime,1,10,0.02\n", 0},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,\nLayer,1,10,500,0\n", 0},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing\nLayer,1,10,500,0\nTime,1,10,0.02\n", 0},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,abc\nLayer,1,10,500,0\n", 0},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,0\nGeophoneSpacing,1e-300\nLayer,1,10,500,0\n", 1},
        // Values that are not finite numbers count as given, so that the
        // reader refuses them naming their line; a count that is not a number
        // is no count at all.
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,nan\nLayer,1,10,500,0\n", 1},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,-inf\nTime,1,10,0.02\n", 2},
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,1e999\nLayer,1,10,500,0\n", 1},
        {"NumberGeophones,inf\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 1},
        {"NumberGeophones,1e999\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 1},
        {"NumberGeophones,NaN\nShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 0},
        {"\xEF\xBB\xBFNumberGeophones,10\r\nShotOffset,10\r\nGeophoneSpacing,10\r\nLayer,1,10,500,0\r\n", 1},
        {"NumberGeophones,10\n\xEF\xBB\xBFShotOffset,10\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 0},   // a mark only opens the file
        {"NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,-10\nLayer,1,10,500,0\n", 1},
        {"NumberGeophones,10\nShotOffset\nGeophoneSpacing,10\nLayer,1,10,500,0\n", 1},   // offset needs no value
        {spread + "Time,1,10\nLayer,1,10,500\n", 0},                                       // too few fields
        {spread + "Layer,1,10,500,\n", 1},                                                 // empty fifth field counts
        {"NumberGeophones,0\nNumberGeophones,4\nShotOffset,1\nGeophoneSpacing,2\nLayer,1,1,1,0\nNumberGeophones,0\n", 1},
        {"", 0},
        {"hello,world\nsome,other,lines,here,too\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::fileTypeOfText(c.text), c.type) << c.text;
}

TEST(FileType, ReadsFilesAndReportsUnreadableOnes)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("both.txt");
    ASSERT_TRUE(dir.write("both.txt",
                          "NumberGeophones,10\r\nShotOffset,10\r\nGeophoneSpacing,10\r\nLayer,1,10,500,0\r\nTime,1,10,0.02\r\n"));
    EXPECT_EQ(Utilities::fileType(path), Utilities::fileBoth);

    ASSERT_TRUE(dir.write("empty.txt", ""));
    EXPECT_EQ(Utilities::fileType(dir.filePath("empty.txt")), Utilities::fileNeither);

    EXPECT_EQ(Utilities::fileType(dir.filePath("missing.txt")), Utilities::fileUnreadable);
    EXPECT_EQ(Utilities::fileType(dir.path()), Utilities::fileUnreadable);

    // Too large to read: unreadable, and the reason is given.
    std::filesystem::resize_file(path, 65 * 1024 * 1024);
    std::string problem;
    EXPECT_EQ(Utilities::fileType(path, &problem), Utilities::fileUnreadable);
    EXPECT_EQ(problem, "This file is larger than 64 MB and was not read.");
}

TEST(CheckWindowLimits, FitsTheRectangleOntoTheScreen)
{
    const Utilities::ScreenArea screen{22, 0, 800, 1280};
    struct Case { int in[6]; Utilities::WindowLimits out; } cases[] = {
        {{10, -5, 500, 600, 300, 400}, {0, 44, 0, 500, 600}},
        {{300, 100, 600, 600, 300, 400}, {0, 300, 100, 500, 600}},
        {{700, 100, 400, 600, 300, 400}, {0, 500, 100, 300, 600}},
        {{100, 1200, 400, 600, 300, 400}, {0, 100, 880, 400, 400}},
        {{100, 100, 300, 300, 300, 400}, {0, 100, 100, 300, 300}},   // already inside: unchanged
        // Sizes from a damaged file must not overflow.
        {{2147483647, 2147483647, 2147483647, 2147483647, 300, 400}, {0, 500, 880, 300, 400}},
        {{-2147483647 - 1, 0, 2147483647, 100, 300, 400}, {0, 44, 0, 756, 100}},
    };
    for (const auto& c : cases) {
        auto r = Utilities::checkWindowLimits(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], screen);
        EXPECT_EQ(r, c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
    }
}
