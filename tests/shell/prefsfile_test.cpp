/*
 * Checks how a preferences record becomes text, how text becomes a record, and how that text is
 * kept in a file. The PrefsText tests pass strings straight to the parser and touch no file. The
 * PrefsFolder tests write and read a real file, which depends on HOME being redirected before any
 * path is asked for. sample() supplies a filled record to both groups, and records are compared
 * whole, so a field lost on the way shows up.
 */
#include "shell/prefsfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the preferences folder into a fresh temporary home, so that these
// tests never meet (or leave) a preferences file that other tests read.
class PrefsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // Proves that the redirection took effect. A fatal failure in SetUp makes the test body be
        // skipped, so nothing is written to the real preferences folder.
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(home.path()));
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    // The marker text tells a file that cannot be opened from one that is empty.
    static QByteArray fileText()
    {
        QFile f(QString::fromStdString(prefsFilePath()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir home;
    QByteArray savedHome;
};

PrefsRecord sample()
{
    PrefsRecord p;
    p.significantDigits = 2;
    p.useErrorBars = true;
    p.pulseLength = 0.02;
    // Only elements 1 to 4 reach the text, so element 0 must be 0 for a record to compare equal
    // after a round trip.
    p.modelWindow = Utilities::WindowLimits{0, 50, 60, 500, 700};
    p.dataWindow = Utilities::WindowLimits{0, 100, 110, 400, 600};
    p.plotWindow = Utilities::WindowLimits{0, -3, 7, 101, 99};
    // Present but all zero, not absent: a line of four zeros is read back as a rectangle.
    p.sectionWindow = Utilities::WindowLimits{0, 0, 0, 0, 0};
    p.distanceUnit = 1000;
    p.timeUnit = 1;
    p.speedUnit = 1000;
    return p;
}

} // namespace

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
    // An absent rectangle does not survive the trip, so the expected record changes before the
    // comparison.
    p.sectionWindow = Utilities::WindowLimits{};
    EXPECT_EQ(back, p);
    EXPECT_EQ(parsePrefs(prefsText(PrefsRecord{})).timeUnit, 0.001);
}

TEST(PrefsText, ReadsKeysInAnyCaseAndRejectsBadValues)
{
    PrefsRecord start;
    start.significantDigits = 2;
    start.pulseLength = 0.03;
    // The start value 2 differs from the fallback 3, so a result of 2 means the line was ignored
    // and 3 means it was read but out of range. Error bars work differently: "yes" or a missing
    // value turns an earlier true back to false. A leading space makes a key unknown.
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
    // Numbers snap to one of two units: distances 0 and 10 both give 1000, time 0.2 gives 1 and
    // 0.01 gives 0.001. Text such as "km" leaves the default.
    struct Case { const char* text; double distance, time, speed; } cases[] = {
        {"DistanceUnit,1000", 1000, 0.001, 1},   {"DistanceUnit,1", 1, 0.001, 1},
        {"DistanceUnit,0", 1000, 0.001, 1},      {"distanceunit,10", 1000, 0.001, 1},
        {"TimeUnit,1", 1, 1, 1},                 {"TimeUnit,0.2", 1, 1, 1},
        {"TimeUnit,0.001", 1, 0.001, 1},         {"TimeUnit,0.01", 1, 0.001, 1},
        {"SpeedUnit,1000", 1, 0.001, 1000},      {"SpeedUnit,km", 1, 0.001, 1},
    };
    for (const auto& c : cases) {
        PrefsRecord p = parsePrefs(c.text);
        EXPECT_EQ(p.distanceUnit, c.distance) << c.text;
        EXPECT_EQ(p.timeUnit, c.time) << c.text;
        EXPECT_EQ(p.speedUnit, c.speed) << c.text;
    }

    // The repeated modelWindow key differs only in case, so the later line replaces the first, and
    // 12.7 is cut to 12.
    PrefsRecord p = parsePrefs("dataWindow,10,20,300,400\nplotwindow,1,2,3\nsectionwindow,1,2,x,4\n"
                               "MODELWINDOW,5,6,7,8\nmodelWindow,9,10,11,12.7\n");
    EXPECT_EQ(p.dataWindow, (Utilities::WindowLimits{0, 10, 20, 300, 400}));
    EXPECT_FALSE(p.plotWindow.has_value());      // too few values
    EXPECT_FALSE(p.sectionWindow.has_value());   // not a number
    EXPECT_EQ(p.modelWindow, (Utilities::WindowLimits{0, 9, 10, 11, 12}));
}

TEST(PrefsText, FitsOnlyTheRectanglesThatWereRead)
{
    PrefsRecord p = parsePrefs("modelWindow,10,-5,500,600\ndataWindow,700,100,400,600\n");
    // The first rectangle keeps its size and only moves, from 10, -5 to 44, 0. The second would
    // run from 700 to 1100, past 800, so its extent shrinks from 400 to 300 and its start moves to
    // 500, ending exactly at 800.
    fitPrefsWindows(p, 300, 400, Utilities::ScreenArea{22, 0, 800, 1280});
    EXPECT_EQ(p.modelWindow, (Utilities::WindowLimits{0, 44, 0, 500, 600}));
    EXPECT_EQ(p.dataWindow, (Utilities::WindowLimits{0, 500, 100, 300, 600}));
    EXPECT_FALSE(p.plotWindow.has_value());
    EXPECT_FALSE(p.sectionWindow.has_value());
}

TEST_F(PrefsFolder, NoFileLeavesTheStartValues)
{
    PrefsRecord start = sample();
    // A missing file is no error, and reading must not create one.
    EXPECT_EQ(readPrefs(start), start);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prefsFilePath())));
}

TEST_F(PrefsFolder, WritesTheWholeFileAndReadsItBack)
{
    // The configuration folder does not exist yet in a fresh home.
    ASSERT_TRUE(writePrefs(sample()));
    // Reading starts from a default record, so the start values cannot hide a line that was not
    // written.
    EXPECT_EQ(readPrefs(PrefsRecord{}), sample());

    // Lines added by hand are gone after the next write.
    QFile f(QString::fromStdString(prefsFilePath()));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Colour,red\n");
    // Closing flushes the added line, so the next read meets it.
    f.close();
    EXPECT_EQ(readPrefs(PrefsRecord{}), sample());
    ASSERT_TRUE(writePrefs(sample()));
    EXPECT_FALSE(fileText().contains("Colour"));
    EXPECT_EQ(fileText().count('\n'), 10);
}

TEST_F(PrefsFolder, SavePrefsWritesTheSettingsAndWhatTheModelWindowPasses)
{
    // These settings are shared by the whole process and are put back at the end. The checks in
    // between are EXPECT, since a failed ASSERT would return before the restore.
    const int sd = Utilities::significantDigits;
    const bool bars = Utilities::useErrorBars;
    const double pulse = Utilities::pulseLength;
    Utilities::significantDigits = 4;
    Utilities::useErrorBars = false;
    Utilities::pulseLength = 0.015;

    const Utilities::WindowLimits zeros{};
    EXPECT_TRUE(Utilities::savePrefs({0, 40, 50, 520, 640}, {0, 1, 2, 300, 400}, zeros, zeros, 1, 0.001, 1000));
    EXPECT_EQ(fileText(), QByteArray("SigDigits,4\nUseErrorBars,false\npulseLength,0.015\nmodelWindow,40,50,520,640\n"
                                     "dataWindow,1,2,300,400\nplotWindow,0,0,0,0\nSectionWindow,0,0,0,0\n"
                                     "DistanceUnit,1\nTimeUnit,0.001\nSpeedUnit,1000\n"));

    // A start-up read picks the three settings up again.
    Utilities::significantDigits = 3;
    applyPrefsSettings(readPrefs(prefsDefaults()));
    EXPECT_EQ(Utilities::significantDigits, 4);
    EXPECT_EQ(Utilities::pulseLength, 0.015);

    Utilities::significantDigits = sd;
    Utilities::useErrorBars = bars;
    Utilities::pulseLength = pulse;
}

TEST_F(PrefsFolder, AFailedWriteReportsFalse)
{
    // The configuration folder cannot be made: a plain file stands in its way.
    QFile blocker(QDir(home.path()).filePath(".qttest"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writePrefs(sample()));
    EXPECT_EQ(readPrefs(PrefsRecord{}), PrefsRecord{});
}
