// The Plot window with the real model and Data windows: opened from the
// Window menu, fed by every calculation, unit switch and pick, and writing
// its inversion back into the model window.

#include "canvas/sectioncanvas.h"
#include "core/refractioninversion.h"
#include "core/seismogram.h"
#include "core/seismogramtraces.h"
#include "datawindowfixture.h"
#include "dialogs/editnumberfield.h"
#include "dialogs/prefswindow.h"
#include "dialogs/unixbutton.h"
#include "platform/pagesettings.h"
#include "plot/plotwindow.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>

namespace {

class PlotWindowAppTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        Utilities::pulseLength = 0.015;
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        PrintSetup::instance().PageSettings.clear();
        DataWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (plot())
            delete plot();
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        DataWindowTest::TearDown();
    }

    PlotWindow* plot() const { return m ? dynamic_cast<PlotWindow*>(m->myPlotWindow) : nullptr; }

    // Window > Plot with the model window in front.
    PlotWindow* openPlot()
    {
        QApplication::setActiveWindow(m);
        choose("WindowPlot");
        QApplication::processEvents();
        return plot();
    }
    void toFront(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }

    // 10 m at 500 m/s over 2000 m/s, every arrival type ticked, calculated.
    void twoLayersAllArrivals()
    {
        m->addLayer();
        m->layers[1].thickness = 10;
        m->layers[1].velocity = 500;
        m->layers[2].velocity = 2000;
        m->updateLayers();
        for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
            box->setChecked(true);
        m->calculateTimes();
    }

    SectionCanvas& canvas() const { return *plot()->myPlotCanvas; }
};

} // namespace

TEST_F(PlotWindowAppTest, WindowPlotOpensOneWindowAndClosingKeepsItsPlace)
{
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->myModelWindow.get(), m.data());
    EXPECT_EQ(p->clientSize(), QSize(600, 376));
    EXPECT_EQ(p->MaxTimeEF->text(), "215");
    EXPECT_EQ(canvas().Graph_Title, "Model traces for  waves");
    EXPECT_EQ(openPlot(), p);

    // A line edited on the plot, then another window in front: "Model from
    // Picks" is enabled; closing the plot disables it again.
    canvas().isChanged = true;
    toFront(p);
    toFront(m);
    EXPECT_TRUE(m->FromPlotButton->isEnabled());
    p->setClientGeometry(120, 140, 300, 700);
    // Once deleted, its address may be given to the next window.
    const QPointer<PlotWindow> closed = p;
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(plot(), nullptr);
    EXPECT_FALSE(m->FromPlotButton->isEnabled());
    EXPECT_EQ(m->PlotWinLimits[3], 300);
    EXPECT_EQ(m->PlotWinLimits[4], 700);

    PlotWindow* again = openPlot();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, closed.data());
    EXPECT_EQ(again->clientSize(), QSize(700, 300));
}

TEST_F(PlotWindowAppTest, TracesOfTheDefaultAndOfATwoLayerModel)
{
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    p->grab().save(testOutputPath("plotwindow_default_model.png"));
    // The default half-space has no reflector and no head wave: the direct
    // wave, airwave and ground roll make the traces.
    for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
        box->setChecked(true);
    m->calculateTimes();
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    EXPECT_EQ(canvas().Graph_Title, "Model traces for direct, air, ground roll, first refracted, 0 reflected waves");
    EXPECT_GT(canvas().myTraces->trace(1).X.size(), 2 * 21u);
    p->grab().save(testOutputPath("plotwindow_default_model_all_arrivals.png"));

    const QString right = p->MaxTimeEF->text();
    twoLayersAllArrivals();
    EXPECT_EQ(canvas().Graph_Title,
              "Model traces for direct, air, ground roll, first refracted, 1 reflected waves");
    // The limits typed or computed before stay; "Show All Arrivals" takes
    // in the ground roll at the last geophone.
    EXPECT_EQ(p->MaxTimeEF->text(), right);
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    EXPECT_EQ(p->MaxTimeEF->text(), qs(Str(100.0 / 500 / 0.45 * 1000 + 15)));

    // Every trace is the model's pulses at its computed times.
    TraceSettings s;
    s.shown = m->arrivalsShown();
    s.timeUnit = 0.001;
    s.distanceUnit = 1;
    s.yMin = canvas().y_Min;
    s.yMax = canvas().y_Max;
    const std::vector<TracePoints> expected = buildTraces(m->model, makePulse(), s);
    ASSERT_EQ(canvas().myTraces->size(), 10u);
    for (std::size_t g = 1; g <= 10; ++g) {
        const TracePoints trace = canvas().myTraces->trace(g);
        EXPECT_EQ(trace.X, expected[g].X) << g;
        EXPECT_EQ(trace.Y, expected[g].Y) << g;
    }
    // Geophone 2 at 20 m: its first pulse is the direct wave's, at 40 ms.
    EXPECT_EQ(canvas().myTraces->trace(2).X[2], 40);

    const QImage shot = p->grab().toImage();
    shot.save(testOutputPath("plotwindow_two_layers.png"));
    // Filled lobes: trace grey inside the plot.
    int grey = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            grey += (shot.pixel(x, y) & 0xFFFFFF) == 0x606060;
    EXPECT_GT(grey, 500);

    // On paper.
    const QString pdf = testOutputPath("plotwindow_two_layers.pdf");
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    toFront(p);
    choose("FilePrint");
    EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST_F(PlotWindowAppTest, PreferencesOkRedrawsTheTracesWithTheNewPulseLength)
{
    twoLayersAllArrivals();
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    const QString right = p->MaxTimeEF->text();
    const QImage before = p->grab().toImage();
    const auto tracesWith = [&](double pulseLength) {
        TraceSettings s;
        s.shown = m->arrivalsShown();
        s.yMin = canvas().y_Min;
        s.yMax = canvas().y_Max;
        s.pulseLength = pulseLength;
        return buildTraces(m->model, makePulse(), s);
    };
    ASSERT_NE(tracesWith(0.015)[3].X, tracesWith(0.03)[3].X);

    // A model that is calculated: nothing else would rebuild the traces.
    EXPECT_FALSE(m->CalcButton->isEnabled());
    PrefsWindow* prefs = PrefsWindow::instance();
    prefs->Show();
    prefs->PulseLengthEF->setText(QStringLiteral("30"));
    QTest::mouseClick(prefs->OKButton, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Utilities::pulseLength, 0.03);

    const std::vector<TracePoints> expected = tracesWith(0.03);
    ASSERT_EQ(canvas().myTraces->size(), 10u);
    for (std::size_t g = 1; g <= 10; ++g) {
        EXPECT_EQ(canvas().myTraces->trace(g).X, expected[g].X) << g;
        EXPECT_EQ(canvas().myTraces->trace(g).Y, expected[g].Y) << g;
    }
    // The range typed or shown stays; the picture is the new one.
    EXPECT_EQ(p->MaxTimeEF->text(), right);
    const QImage after = p->grab().toImage();
    after.save(testOutputPath("plotwindow_pulse_30ms.png"));
    EXPECT_NE(after, before);
    Utilities::pulseLength = 0.015;
}

TEST_F(PlotWindowAppTest, PicksTypedIntoTheDataWindowAppearAtOnce)
{
    twoLayersAllArrivals();
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->myDataWindow.get(), d);
    EXPECT_EQ(canvas().pointCount(), 0u);

    // The one pick is the one point.
    typeInto(2, 2, "72.5");
    ASSERT_EQ(canvas().pointCount(), 1u);
    EXPECT_EQ(canvas().xd_Data[1], 72.5);
    EXPECT_EQ(canvas().yd_Data[1], 30);
    EXPECT_EQ(canvas().pt_vis[1], 1);
    EXPECT_EQ(canvas().shape[1], 8);
    EXPECT_EQ(canvas().xd_err[1], 0);
    typeInto(2, 3, "2");
    EXPECT_EQ(canvas().xd_err[1], 2);
    p->grab().save(testOutputPath("plotwindow_picks.png"));

    // View > Hide Data Points with the plot in front.
    toFront(p);
    choose("ViewDataPoints");
    EXPECT_EQ(Menu::instance().text("ViewDataPoints"), "&Show Data Points");
    EXPECT_EQ(canvas().shape[1], 4);
    EXPECT_EQ(canvas().pt_vis[1], 1);
    choose("ViewDataPoints");
    EXPECT_EQ(Menu::instance().text("ViewDataPoints"), "&Hide Data Points");
    EXPECT_EQ(canvas().shape[1], 8);

    // Units > seconds from the plot: limits, titles and picks follow.
    const QString right = p->MaxTimeEF->text();
    EXPECT_EQ(right, qs(Str(100.0 / 500 / 0.45 * 1000 + 15)));
    choose("Unitssecondss");
    EXPECT_EQ(m->timeUnit, 1);
    EXPECT_EQ(p->MaxTimeEF->text(), qs(Str(Val(right.toStdString()) * 0.001)));
    EXPECT_EQ(p->StaticText1->text(), "s");
    EXPECT_EQ(canvas().X_Label, "Time (s)");
    EXPECT_DOUBLE_EQ(canvas().xd_Data[1], 0.0725);
    EXPECT_DOUBLE_EQ(canvas().xd_err[1], 0.002);
    toFront(p);
    choose("Unitskilometers");
    EXPECT_EQ(canvas().Y_Label, "Distance (km)");
    EXPECT_DOUBLE_EQ(canvas().yd_Data[1], 0.03);
    EXPECT_DOUBLE_EQ(canvas().y_Max, 0.1045);
    p->grab().save(testOutputPath("plotwindow_seconds_kilometres.png"));
    toFront(p);
    choose("Unitsmillisecondsms");
    toFront(p);
    choose("Unitsmetersm");
    EXPECT_EQ(p->MaxTimeEF->text(), right);
    EXPECT_EQ(canvas().xd_Data[1], 72.5);

    // Closing the Data window takes the picks off the plot.
    d->changed_ = false;
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p->myDataWindow.get(), nullptr);
    EXPECT_EQ(canvas().pointCount(), 0u);
}

TEST_F(PlotWindowAppTest, InvertLinesRewritesTheModelsLayers)
{
    twoLayersAllArrivals();
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    m->changed = false;
    m->CalcButton->setEnabled(false);
    m->FromPlotButton->setEnabled(true);

    // Three pairs, from the head waves of a three-layer model with flat
    // layers, on the plot as it shows them (time across, distance down).
    EarthModel three = m->model;
    three.layers.insert(three.layers.begin() + 2, three.layers[1]);
    three.layers[1].velocity = 400;
    three.layers[2].thickness = 20;
    three.layers[2].velocity = 1200;
    three.layers[3].velocity = 3000;
    calculateTimes(three);
    const double L = shotDistance(three);
    auto add = [&](double d1, double t1, double d2, double t2) {
        auto line = std::make_shared<LineThing>();
        line->y_raw_left = d1;
        line->x_raw_left = t1 * 1000;
        line->y_raw_right = d2;
        line->x_raw_right = t2 * 1000;
        canvas().mLines.push_back(line);
    };
    add(0, 0, L, L / 400);
    add(0, L / 400, L, 0);
    for (int i = 2; i <= 3; ++i) {
        const layer& r = three.layers[i];
        add(0, r.forwardIntercept, L, r.forwardIntercept + L / r.forwardSpeed);
        add(L, r.reverseIntercept, 0, r.reverseIntercept + L / r.reverseSpeed);
    }
    // A deeper forward line steeper than the one above: refused, and the
    // model, its list and its buttons stay as they were.
    std::swap(canvas().mLines[3], canvas().mLines[5]);
    EXPECT_FALSE(p->invertLines());
    EXPECT_EQ(scripted().asked, QStringList({QStringLiteral("message: ") + velocitiesDecreaseMessage}));
    EXPECT_EQ(m->layers.size(), 3u);
    EXPECT_EQ(m->layers[1].velocity, 500);
    EXPECT_EQ(m->layerTable->rowCount(), 2);
    EXPECT_FALSE(m->changed);
    EXPECT_FALSE(m->CalcButton->isEnabled());
    EXPECT_TRUE(m->FromPlotButton->isEnabled());
    std::swap(canvas().mLines[3], canvas().mLines[5]);

    ASSERT_TRUE(p->invertLines());
    ASSERT_EQ(m->layers.size(), 4u);
    EXPECT_NEAR(m->layers[1].velocity, 400, 1e-6);
    EXPECT_NEAR(m->layers[2].thickness, 20, 1e-6);
    EXPECT_NEAR(m->layers[3].velocity, 3000, 1e-3);
    EXPECT_EQ(m->layers[3].thickness, halfSpaceThickness);
    EXPECT_EQ(m->layerTable->rowCount(), 3);
    EXPECT_EQ(m->cellText(1, 1), qs(Str(m->layers[2].thickness)));
    EXPECT_EQ(m->cellText(2, 1), "INF");
    EXPECT_EQ(m->StatusText->text(), "Model not yet calculated");
    EXPECT_TRUE(m->CalcButton->isEnabled());
    EXPECT_TRUE(m->isWindowModified());
    EXPECT_TRUE(m->changed);
    EXPECT_FALSE(m->FromPlotButton->isEnabled());

    // Fewer pairs than layers: the model gets exactly that many.
    canvas().mLines.resize(3);
    ASSERT_TRUE(p->invertLines());
    EXPECT_EQ(m->layers.size(), 2u);
    EXPECT_EQ(m->layerTable->rowCount(), 1);
    EXPECT_NEAR(m->layers[1].velocity, 400, 1e-6);
}

TEST_F(PlotWindowAppTest, ClosingThePlotBehindAHiddenModelEndsTheProgram)
{
    PlotWindow* p = openPlot();
    ASSERT_NE(p, nullptr);
    m->changed = false;
    m->hide();
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}
