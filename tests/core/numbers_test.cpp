/*
 * Checks reading a number from text, narrowing a double to 32 bits and printing through a picture
 * string. Each test runs fixed inputs against exact results without tolerance, so a changed
 * rounding or parsing rule shows up at the input it affects.
 */
#include "core/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Numbers, ValReadsTheLongestDecimalPrefix)
{
    // Val reads as far as it can, while whole says that nothing but blanks is left over: "1e"
    // reads 1 yet is not whole. Overflow to infinity still counts as whole.
    struct Case { const char* text; double value; bool whole; } cases[] = {
        {"12.5", 12.5, true},    {"  -3", -3, true},      {"1e3", 1000, true},  {"1e", 1, false},
        {"1-2", 1, false},       {"-", 0, false},         {".", 0, false},      {"", 0, false},
        {".5", 0.5, true},       {"5.", 5, true},         {"+7", 7, true},      {"abc", 0, false},
        {"2.5E-3x", 0.0025, false}, {"1,5", 1, false},    {"12 ", 12, true},    {"0x10", 0, false},
        {"inf", 0, false},       {"1e999", std::numeric_limits<double>::infinity(), true},
        {"1e-999", 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Val(c.text), c.value) << c.text;
        EXPECT_EQ(IsNumberText(c.text), c.whole) << c.text;
    }
}

TEST(Numbers, Int32TruncatesAndSaturates)
{
    EXPECT_EQ(Int32(2.9), 2);
    EXPECT_EQ(Int32(-2.9), -2);
    EXPECT_EQ(Int32(1e20), 2147483647);
    EXPECT_EQ(Int32(-1e20), -2147483647 - 1);
    EXPECT_EQ(Int32(std::nan("")), 0);
    EXPECT_EQ(Int32(std::numeric_limits<double>::infinity()), 2147483647);
    // Halves go away from zero, on both sides.
    EXPECT_EQ(RoundInt32(2.5), 3);
    EXPECT_EQ(RoundInt32(-2.5), -3);
    EXPECT_EQ(RoundInt32(2.4999), 2);
    EXPECT_EQ(RoundInt32(1e300), 2147483647);
    EXPECT_EQ(RoundInt32(std::nan("")), 0);
}

TEST(Numbers, FormatPictures)
{
    // An exact tie goes to the even digit, so -4.25 prints as -4.2, and a value that rounds to
    // zero loses its minus sign.
    struct Case { double v; const char* pattern; const char* text; } cases[] = {
        {0.0387, "-#.###", "0.039"},     {0.0387, "-#.####", "0.0387"}, {1.23e-5, "-#.00E+", "1.23E-5"},
        {-1.23e-5, "-#.00E+", "-1.23E-5"}, {1.6e-7, "-#E+", "2E-7"},    {2.5e-7, "-#.0E+", "2.5E-7"},
        {0.0, "-#.#00", "0.000"},        {9.996, "-#.00", "10.00"},     {12.3, "-##.0", "12.3"},
        {0.5, "-#.#", "0.5"},            {0.0, "-#.#", "0"},            {-4.25, "-#.0", "-4.2"},
        {1000.0, "-###.0", "1000.0"},    {-0.0001, "-#.00", "0.00"},    {3.0, "-0.00", "3.00"},
        {12345.678, "######.###", "12345.678"}, {0.1, "-#.###00", "0.10000"},
        {1.5e-5, "-#.000E+", "1.500E-5"}, {1e-100, "-#.0E+", "1.0E-100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
    EXPECT_EQ(Format(std::numeric_limits<double>::quiet_NaN(), "-#.00"), "nan");
}
