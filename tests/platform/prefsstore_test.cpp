#include "platform/prefsstore.h"

#include "core/prefssample.h"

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
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(home.path()));
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    static QByteArray fileText()
    {
        QFile f(QString::fromStdString(prefsFilePath()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir home;
    QByteArray savedHome;
};

} // namespace

TEST_F(PrefsFolder, NoFileLeavesTheStartValues)
{
    PrefsRecord start = sample();
    EXPECT_EQ(readPrefs(start), start);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prefsFilePath())));
}

TEST_F(PrefsFolder, WritesTheWholeFileAndReadsItBack)
{
    // The configuration folder does not exist yet in a fresh home.
    ASSERT_TRUE(writePrefs(sample()));
    EXPECT_EQ(readPrefs(PrefsRecord{}), sample());

    // Lines added by hand are gone after the next write.
    QFile f(QString::fromStdString(prefsFilePath()));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Colour,red\n");
    f.close();
    EXPECT_EQ(readPrefs(PrefsRecord{}), sample());
    ASSERT_TRUE(writePrefs(sample()));
    EXPECT_FALSE(fileText().contains("Colour"));
    EXPECT_EQ(fileText().count('\n'), 10);
}

TEST_F(PrefsFolder, SavePrefsWritesTheSettingsAndWhatTheModelWindowPasses)
{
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
