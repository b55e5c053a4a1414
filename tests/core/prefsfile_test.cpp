/*
 * Checks the preferences text in both directions: prefsText writes a record as key,value lines,
 * and parsePrefs reads such lines on top of a starting record, or of the defaults when none is
 * given. Several tests run tables of short texts and compare the resulting fields, which spells
 * out which bad values are ignored and which are replaced. The others compare a round trip or hand
 * parsed rectangles to fitPrefsWindows. The tests share no state.
 */
#include "core/prefsfile.h"

#include "prefssample.h"

#include <gtest/gtest.h>

TEST(PrefsText, WritesTheTenLinesInOrderAndReadsThemBack)
{
    PrefsRecord p = sample();
    p.sectionWindow.reset();   // never opened: four zeros
    const std::string text = prefsText(p);
    EXPECT_EQ(text,
              "SigDigits,2\nUseErrorBars,true\npulseLength,0.02\nmodelWindow,50,60,500,700\n"
              "dataWindow,100,110,400,600\nplotWindow,-3,7,101,99\nSectionWindow,0,0,0,0\n"
              "DistanceUnit,1000\nTimeUnit,1\nSpeedUnit,1000\n");
    PrefsRecord back = parsePrefs(text);
    // An unset rectangle is written as zeros and so comes back set, which is why the expected
    // record changes before the comparison.
    p.sectionWindow = Utilities::WindowLimits{};
    EXPECT_EQ(back, p);
    EXPECT_EQ(parsePrefs(prefsText(PrefsRecord{})).timeUnit, 0.001);
}

TEST(PrefsText, ReadsKeysInAnyCaseAndRejectsBadValues)
{
    // Neither 2 nor 0.03 is a fallback value, so a result of 2 digits means the line was ignored
    // and 3 means it was replaced.
    PrefsRecord start;
    start.significantDigits = 2;
    start.pulseLength = 0.03;
    // UseErrorBars has no ignored values here: both "yes" and a missing value switch off an
    // earlier true. A leading space makes a key unknown.
    struct Case { const char* text; int sd; bool errorBars; double pulse; } cases[] = {
        {"sigdigits,4", 4, false, 0.03},
        {"SigDigits,5", 3, false, 0.03},          // outside 1 to 4: back to 3
        {"SigDigits,0", 3, false, 0.03},
        {"SigDigits,-2", 3, false, 0.03},
        {"SigDigits,many", 2, false, 0.03},       // not a number: line ignored
        {"SigDigits", 2, false, 0.03},
        {"USEERRORBARS,TRUE", 2, true, 0.03},
        {"UseErrorBars,true\nUseErrorBars,yes", 2, false, 0.03},
        {"UseErrorBars,true\nUseErrorBars", 2, false, 0.03},
        {"PULSELENGTH,0.05", 2, false, 0.05},
        {"pulseLength,fast", 2, false, 0.03},
        {"pulseLength,1e999", 2, false, 0.03},
        {"pulseLength,nan", 2, false, 0.03},      // not a finite number: line ignored
        {"pulseLength,INF", 2, false, 0.03},
        {"SigDigits,nan", 2, false, 0.03},
        {"SigDigits,-infinity", 2, false, 0.03},
        {"SigDigits,1\r\nSigDigits,4\r\n", 4, false, 0.03},   // the later line wins
        {" SigDigits,4\nColour,red\n\n", 2, false, 0.03},      // unknown and blank lines
    };
    for (const auto& c : cases) {
        PrefsRecord p = parsePrefs(c.text, start);
        EXPECT_EQ(p.significantDigits, c.sd) << c.text;
        EXPECT_EQ(p.useErrorBars, c.errorBars) << c.text;
        EXPECT_EQ(p.pulseLength, c.pulse) << c.text;
    }
}

TEST(PrefsText, UnitsAndRectangles)
{
    // A finite number that is no exact unit still picks one: distance 0 or 10 gives 1000, time 0.2
    // gives 1 and 0.01 gives 0.001. Text that is no finite number keeps the default.
    struct Case { const char* text; double distance, time, speed; } cases[] = {
        {"DistanceUnit,1000", 1000, 0.001, 1},   {"DistanceUnit,1", 1, 0.001, 1},
        {"DistanceUnit,0", 1000, 0.001, 1},      {"distanceunit,10", 1000, 0.001, 1},
        {"TimeUnit,1", 1, 1, 1},                 {"TimeUnit,0.2", 1, 1, 1},
        {"TimeUnit,0.001", 1, 0.001, 1},         {"TimeUnit,0.01", 1, 0.001, 1},
        {"SpeedUnit,1000", 1, 0.001, 1000},      {"SpeedUnit,km", 1, 0.001, 1},
        {"DistanceUnit,nan", 1, 0.001, 1},       {"TimeUnit,inf", 1, 0.001, 1},
        {"SpeedUnit,-Infinity", 1, 0.001, 1},
    };
    for (const auto& c : cases) {
        PrefsRecord p = parsePrefs(c.text);
        EXPECT_EQ(p.distanceUnit, c.distance) << c.text;
        EXPECT_EQ(p.timeUnit, c.time) << c.text;
        EXPECT_EQ(p.speedUnit, c.speed) << c.text;
    }

    PrefsRecord p = parsePrefs("dataWindow,10,20,300,400\nplotwindow,1,2,3\nsectionwindow,1,2,x,4\n"
                               "MODELWINDOW,5,6,7,8\nmodelWindow,9,10,11,12.7\n");
    EXPECT_EQ(p.dataWindow, (Utilities::WindowLimits{0, 10, 20, 300, 400}));
    EXPECT_FALSE(p.plotWindow.has_value());      // too few values
    EXPECT_FALSE(p.sectionWindow.has_value());   // not a number
    // The second modelWindow line wins, and 12.7 is cut to 12, not rounded.
    EXPECT_EQ(p.modelWindow, (Utilities::WindowLimits{0, 9, 10, 11, 12}));
}

TEST(PrefsText, FitsOnlyTheRectanglesThatWereRead)
{
    PrefsRecord p = parsePrefs("modelWindow,10,-5,500,600\ndataWindow,700,100,400,600\n");
    fitPrefsWindows(p, 300, 400, Utilities::ScreenArea{22, 0, 800, 1280});
    EXPECT_EQ(p.modelWindow, (Utilities::WindowLimits{0, 44, 0, 500, 600}));
    // 700 + 400 would run past 800, so the third number drops to the 300 passed in and the first
    // to 500, as 500 + 300 = 800.
    EXPECT_EQ(p.dataWindow, (Utilities::WindowLimits{0, 500, 100, 300, 600}));
    EXPECT_FALSE(p.plotWindow.has_value());
    EXPECT_FALSE(p.sectionWindow.has_value());
}

TEST(PrefsText, SkipsAByteOrderMarkAndTakesCRLF)
{
    // The last hex escape ends only because S is no hex digit; a key starting with A to F in
    // either case would be swallowed by it.
    PrefsRecord p = parsePrefs("\xEF\xBB\xBFSigDigits,2\r\nUseErrorBars,true\r\n");
    EXPECT_EQ(p.significantDigits, 2);
    EXPECT_TRUE(p.useErrorBars);
}

TEST(PrefsText, RefusesOutOfRangeValuesLikeOtherBadOnes)
{
    PrefsRecord start;
    start.pulseLength = 0.03;
    // Set beforehand, so that a refused line, which must keep this rectangle whole, differs from
    // one that clears it. Negative positions and zero sizes are accepted, negative sizes are not.
    start.dataWindow = Utilities::WindowLimits{0, 1, 2, 300, 400};
    struct Case { const char* text; double pulse; std::optional<Utilities::WindowLimits> data; } cases[] = {
        {"pulseLength,0", 0.03, start.dataWindow},
        {"pulseLength,-0.01", 0.03, start.dataWindow},
        {"pulseLength,2e6", 0.03, start.dataWindow},
        {"pulseLength,1e6", 1e6, start.dataWindow},
        {"dataWindow,10,20,-300,400", 0.03, start.dataWindow},
        {"dataWindow,10,20,300,-1", 0.03, start.dataWindow},
        {"dataWindow,-10,-20,0,0", 0.03, Utilities::WindowLimits{0, -10, -20, 0, 0}},
        {"dataWindow,10,20,nan,400", 0.03, start.dataWindow},
        {"dataWindow,inf,20,300,400", 0.03, start.dataWindow},
    };
    for (const auto& c : cases) {
        PrefsRecord p = parsePrefs(c.text, start);
        EXPECT_EQ(p.pulseLength, c.pulse) << c.text;
        EXPECT_EQ(p.dataWindow, c.data) << c.text;
    }
}

TEST(PrefsText, WhatIsReadIsWrittenSoThatItReadsBackTheSame)
{
    for (const char* pulse : {"4.9406564584124654e-324", "0.1234567890123456789", "1e6", "0.015"}) {
        // No value is fixed for the huge coordinates, only that a second reading agrees. They must
        // still be accepted at first, since an unset rectangle would return as zeros and fail.
        const PrefsRecord first = parsePrefs(std::string("pulseLength,") + pulse + "\nmodelWindow,1e20,-1e20,7.9,0\n");
        const PrefsRecord again = parsePrefs(prefsText(first));
        EXPECT_EQ(again.pulseLength, first.pulseLength) << pulse;
        EXPECT_EQ(again.modelWindow, first.modelWindow) << pulse;
        EXPECT_EQ(prefsText(again), prefsText(first)) << pulse;
    }
}
