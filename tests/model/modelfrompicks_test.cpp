// "Model from Picks": the model window rebuilds its layers from the Fit
// window's lines, which stand-ins for the Data and Fit windows hand over.

#include "core/fitreport.h"
#include "model/modeltable.h"
#include "platform/prefsstore.h"
#include "platform/windowregistry.h"
#include "support/datawindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Entry 0 of lines is unused, so that line i belongs to layer i, and the count leaves it out. The
// list must keep that entry: an empty one would give a count of -1.
struct LinesStandIn : FitWindowLink {
    std::vector<FitLine> lines{FitLine{}};
    int fittedLineCount() const override { return static_cast<int>(lines.size()) - 1; }
    std::vector<FitLine> fitLines() const override { return lines; }
};

// While fit is null the Data window counts as having no Fit window.
struct DataStandIn : DataWindowStub {
    FitWindowLink* fit = nullptr;
    FitWindowLink* fitWindow() const override { return fit; }
};

// A line for slope a (s^2/m^2) and intercept b (s^2) in the window's units.
FitLine canvasLine(const ModelTable& w, double a, double b)
{
    // Times squared are divided by the square of the time unit and distances squared by that of
    // the distance unit. In metres and milliseconds a slope of 2.5e-7 becomes 2.5e-7 / 1e-6 = 0.25
    // and an intercept of 0.01 becomes 10000.
    const double tu2 = w.timeUnit * w.timeUnit;
    return {a * w.distanceUnit * w.distanceUnit / tu2, b / tu2};
}

class ModelFromPicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        WindowRegistry::instance().clearExitRequest();
        // The window opens in the default units, whatever an earlier test saved.
        QFile::remove(QString::fromStdString(prefsFilePath()));
        w = ModelTable::instance();
        ASSERT_NE(w, nullptr);
        w->show();
        w->addLayer();
        w->addLayer();   // two layers above the half-space
        w->myDataWindow = &data;
        data.fit = &fit;
        // Both are put back after the layers were added, so that a later true can be put down to
        // the press of the button.
        w->changed = false;
        w->CalcButton->setEnabled(false);
    }
    void TearDown() override
    {
        if (w) {
            w->myDataWindow = nullptr;
            w->changed = false;
        }
        delete w.data();
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }
    void press()
    {
        // A disabled button ignores clicks, so it is enabled by hand whatever the state of the
        // lines.
        w->enableFromPlotButton(true);
        QTest::mouseClick(w->FromPlotButton, Qt::LeftButton);
    }
    // Layer 1: 2000 m/s and 100 m; layer 2: 3000 m/s and 150 m.
    void workedLines()
    {
        fit.lines = {FitLine{}, canvasLine(*w, 2.5e-7, 0.01), canvasLine(*w, 2.0 / 13 * 1e-6, 0.04)};
    }

    QPointer<ModelTable> w;
    DataStandIn data;
    LinesStandIn fit;
};

TEST_F(ModelFromPicksTest, RebuildsTheLayersInEveryUnit)
{
    using Switch = bool (ModelTable::*)();
    // The four pairs cover both distance units with both time units. Each is applied to a window
    // left in the units of the pair before.
    const std::pair<Switch, Switch> units[] = {
        {&ModelTable::changeToMeters, &ModelTable::changeToMilliseconds},
        {&ModelTable::changeToKilometers, &ModelTable::changeToSeconds},
        {&ModelTable::changeToKilometers, &ModelTable::changeToMilliseconds},
        {&ModelTable::changeToMeters, &ModelTable::changeToSeconds},
    };
    for (const auto& [distance, time] : units) {
        (w->*distance)();
        (w->*time)();
        // Values other than the expected ones, so that each round has to write the layers anew.
        w->layers[1] = w->layers[2] = layer{.thickness = 10, .velocity = 500};
        w->changed = false;
        w->CalcButton->setEnabled(false);
        // The lines must be made after the unit switches, because canvasLine uses the units in
        // force at the call.
        workedLines();
        press();
        EXPECT_EQ(w->StatusText->text(), "Model derived from lines in fit window.");
        EXPECT_NEAR(w->layers[1].velocity, 2000, 1e-9);
        EXPECT_NEAR(w->layers[1].thickness, 100, 1e-9);
        EXPECT_NEAR(w->layers[2].velocity, 3000, 1e-6);
        EXPECT_NEAR(w->layers[2].thickness, 150, 1e-6);
        EXPECT_EQ(w->layers[3].thickness, halfSpaceThickness);
        // The list shows the thickness in the chosen unit: 100 m is 100, or 0.1 in kilometres.
        EXPECT_EQ(w->cellText(0, 1), QString::number(100 / w->distanceUnit, 'g', 15));
        EXPECT_EQ(w->cellText(2, 1), "INF");
        EXPECT_FALSE(w->FromPlotButton->isEnabled());
        EXPECT_TRUE(w->CalcButton->isEnabled());
        EXPECT_TRUE(w->changed);
        EXPECT_TRUE(w->isWindowModified());
    }
    EXPECT_TRUE(scripted().asked.filter("message:").isEmpty());
}

TEST_F(ModelFromPicksTest, TheWorkedLinesAsTheyStandOnTheCanvas)
{
    // Metres and milliseconds: slope 0.25 ms^2/m^2, intercept 10000 ms^2.
    fit.lines = {FitLine{}, {0.25, 10000}, {2.0 / 13, 40000}, {1, 1}};   // the third line is ignored
    press();
    EXPECT_NEAR(w->layers[1].velocity, 2000, 1e-9);
    EXPECT_NEAR(w->layers[2].thickness, 150, 1e-9);
    EXPECT_EQ(w->cellText(1, 2), "3000");
}

TEST_F(ModelFromPicksTest, RefusedLinesSayHowFarItGot)
{
    // These differ from what the lines would give, so a layer left alone can be told from one that
    // was written.
    const layer before1{.thickness = 10, .velocity = 500};
    const layer before2{.thickness = 20, .velocity = 700};
    struct Case {
        std::vector<FitLine> lines;
        const char* status;
        bool firstWritten;
    };
    const Case cases[] = {
        {{{}, {-0.25, 10000}, {0.25, 40000}},
         "Model to refl. 0 from lines; next line slope or intercept negative. Make line have positive slope and "
         "intercept.",
         false},
        {{{}, {0, 10000}, {0.25, 40000}},
         "Model to refl. 0 from lines; next line slope or intercept negative. Make line have positive slope and "
         "intercept.",
         false},
        {{{}, {0.25, 10000}, {1, 40000}},
         "Model to layer 1 from lines then imaginary velocity. Lower upper vel. or raise lower velocity.", true},
        {{{}, {0.25, 10000}, {0.1, 10000}},
         "Model to layer 1 from lines then imaginary velocity. Lower upper vel. or raise lower velocity.", true},
        {{{}, {0.25, 10000}, {0.2, 2500}},
         "Model OK to refl. 1 from lines; negative thickness below. Lower time must be greater than upper.", true},
    };
    for (const Case& c : cases) {
        w->layers[1] = before1;
        w->layers[2] = before2;
        w->changed = false;
        fit.lines = c.lines;
        press();
        EXPECT_EQ(w->StatusText->text(), c.status);
        EXPECT_EQ(w->layers[1].velocity, c.firstWritten ? 2000 : 500) << c.status;
        EXPECT_EQ(w->layers[2].velocity, 700);
        EXPECT_EQ(w->layers[2].thickness, 20);
        EXPECT_TRUE(std::isfinite(w->layers[1].thickness));
        EXPECT_FALSE(w->FromPlotButton->isEnabled());
        // The model is marked even in the first two cases, where no layer was written.
        EXPECT_TRUE(w->changed);
    }
}

TEST_F(ModelFromPicksTest, WithoutDataFitOrLinesNothingChanges)
{
    const QString status = w->StatusText->text();
    const double v1 = w->layers[1].velocity;
    // The parts are taken away one after another, first a line, then the Fit window, then the Data
    // window. The messages below come in the same order.
    fit.lines = {FitLine{}, {0.25, 10000}};   // one line for two layers
    press();
    data.fit = nullptr;
    press();
    w->myDataWindow = nullptr;
    press();
    EXPECT_EQ(scripted().asked, QStringList({"message: Need to have fit lines in the Fit Window",
                                             "message: Need to have a Fit Window open",
                                             "message: Need to have a data window open"}));
    EXPECT_EQ(w->StatusText->text(), status);
    EXPECT_EQ(w->layers[1].velocity, v1);
    EXPECT_TRUE(w->FromPlotButton->isEnabled());
    EXPECT_FALSE(w->CalcButton->isEnabled());
    EXPECT_FALSE(w->changed);
}

TEST_F(ModelFromPicksTest, TheHalfSpaceAloneNeedsNoLine)
{
    // layers counts its entry 0 too, so a size of 2 means that the half-space alone is left. With
    // no selection the bottom row is the one deleted.
    while (w->layers.size() > 2) {
        w->layerTable->clearSelection();
        w->DeleteLayerButton_Action();
    }
    const layer halfSpace = w->layers[1];
    // A count of 0 is enough here, since there is no layer above the half-space to derive.
    fit.lines = {FitLine{}};
    press();
    EXPECT_EQ(w->StatusText->text(), "Model derived from lines in fit window.");
    EXPECT_EQ(w->layers[1].velocity, halfSpace.velocity);
    EXPECT_EQ(w->layers[1].thickness, halfSpace.thickness);
    EXPECT_TRUE(w->changed);
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_FALSE(w->FromPlotButton->isEnabled());
}

} // namespace
