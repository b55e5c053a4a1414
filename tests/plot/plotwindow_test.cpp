// The Plot window on its own: everything it knows of the model and Data
// windows comes through their links, so stand-ins that log what they are
// asked serve.  Tests of the Plot window together with the real model and
// Data windows are in tests/app/.

#include "canvas/canvasscrollbar.h"
#include "canvas/sectioncanvas.h"
#include "core/modelsamples.h"
#include "core/numbers.h"
#include "core/refractioninversion.h"
#include "core/utilities.h"
#include "core/seismogramtraces.h"
#include "dialogs/editnumberfield.h"
#include "dialogs/unixbutton.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/qtext.h"
#include "platform/windowregistry.h"
#include "plot/plotwindow.h"
#include "support/datawindowstub.h"
#include "support/layoutchecks.h"
#include "support/modelwindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A model window stand-in: the default spread (10 geophones, 10 m apart,
// 10 m from the shot) over 10 m at 500 m/s on 2000 m/s, times computed; it
// keeps the Plot window and rebinds it on a unit switch, as the model window
// does.
class ModelStandIn : public ModelWindowStub {
public:
    ModelStandIn()
    {
        model = layeredModel({{10, 500, 0}, {0, 2000, 0}});
        ::calculateTimes(model);
        setWindowTitle(QStringLiteral("Model Table[*]"));
    }

    PlotWindowLink* plot = nullptr;
    std::vector<layer> layersTaken;

    PlotWindowLink* plotWindow() const override { return plot; }
    PlotWindowLink* OpenPlotWindow() override { return plot; }
    void forgetWindow(QWidget* w) override
    {
        ModelWindowStub::forgetWindow(w);
        if (plot && plot->window() == w)
            plot = nullptr;
    }
    void keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits) override
    {
        calls << QStringLiteral("keepWindowLimits %1 %2x%3").arg(int(kind)).arg(limits[4]).arg(limits[3]);
    }
    bool changeToSeconds() override { return switchUnits(units.distance, 1); }
    bool changeToMilliseconds() override { return switchUnits(units.distance, 0.001); }
    bool changeToKilometers() override { return switchUnits(1000, units.time); }
    bool changeToMeters() override { return switchUnits(1, units.time); }
    bool changeToKps() override
    {
        calls << "changeToKps";
        return true;
    }
    void setStatusText(const QString& text) override { calls << "status " + text; }
    void replaceLayers(const std::vector<layer>& newLayers) override
    {
        calls << "replaceLayers";
        layersTaken = newLayers;
    }

    bool switchUnits(double distance, double time)
    {
        units.distance = distance;
        units.time = time;
        if (plot)
            plot->loadModelData(*this);
        return true;
    }
};

class PlotWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        Utilities::useErrorBars = false;
        Utilities::significantDigits = 3;
        Utilities::pulseLength = 0.015;
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        PrintSetup::instance().PageSettings.clear();
        plot = new PlotWindow;
    }
    void TearDown() override
    {
        delete plot.data();
        Utilities::useErrorBars = false;
        Utilities::pulseLength = 0.015;
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }

    // Binds the plot as the model window's opener does.
    void bind()
    {
        model.plot = plot;
        plot->loadModelData(model);
        QApplication::processEvents();
    }
    SectionCanvas& canvas() const { return *plot->myPlotCanvas; }
    QString minText() const { return plot->MinTimeEF->text(); }
    QString maxText() const { return plot->MaxTimeEF->text(); }

    // Types into a time field and leaves it, as the user does.
    void typeLimit(EditNumberField* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Picks in seconds per geophone (0: none) for group 1 and 2.
    void setPicks(int group, const std::vector<double>& seconds)
    {
        for (std::size_t g = 0; g < seconds.size(); ++g)
            if (seconds[g] > 0)
                data.table.setTime(static_cast<int>(g), data.table.pickColumn(group), seconds[g]);
    }

    static void choose(const char* name)
    {
        Menu::instance().enableMenuItems();
        QAction* item = Menu::instance().item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        item->trigger();
    }

    void activate()
    {
        plot->activateWindow();
        QApplication::setActiveWindow(plot);
        QApplication::processEvents();
    }

    ModelStandIn model;
    DataWindowStub data;
    QPointer<PlotWindow> plot;
};

// The width a line edit lays its text out in: its contents as its style
// places them, less its text margins and the 2 pixels it keeps either side.
int textRoom(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).width() - 2 * 2;
}

// True when the text shows whole in the field: putting the insertion point
// at its end does not scroll it.  Without the focus no cursor is drawn, so
// the two pictures differ only when the text moved.
bool showsWhole(QLineEdit& field, const QString& text)
{
    field.setText(text);
    field.setCursorPosition(0);
    const QImage start = field.grab().toImage();
    field.setCursorPosition(int(text.size()));
    return field.grab().toImage() == start;
}

PickTableView viewOf(const ModelStandIn& m)
{
    PickTableView v;
    v.reflections = m.shown.reflections;
    v.useErrorBars = Utilities::useErrorBars;
    v.distanceUnit = m.units.distance;
    v.timeUnit = m.units.time;
    return v;
}

} // namespace

TEST_F(PlotWindowTest, NewWindowBeforeItsFirstBinding)
{
    EXPECT_TRUE(plot->isVisible());
    EXPECT_EQ(plot->windowTitle(), "Plot Window");
    EXPECT_EQ(plot->clientSize(), QSize(600, 376));
    EXPECT_EQ(plot->minimumSize().width(), 64);
    EXPECT_EQ(minText(), "");
    EXPECT_EQ(maxText(), "");
    EXPECT_EQ(plot->StaticText1->text(), "ms");
    EXPECT_EQ(plot->InfoText->text(), "Info");
    EXPECT_EQ(plot->PushButton1->text(), "Show All Arrivals");
    EXPECT_EQ(canvas().Graph_Title, "Seismograms");
    EXPECT_EQ(canvas().ColorVis, QColor(QRgb(0xFF2020)));
    EXPECT_EQ(canvas().ColorSel, QColor(QRgb(0x2020FF)));
    EXPECT_TRUE(canvas().showLines);
    EXPECT_TRUE(canvas().reverse_y);
    EXPECT_FALSE(canvas().reverse_x);
    EXPECT_FALSE(canvas().AspectFixed);
    EXPECT_EQ(canvas().hScrollBar, plot->HorzScrollBar);
    EXPECT_EQ(canvas().vScrollBar, plot->VertScrollBar);
    EXPECT_EQ(plot->timeUnitApplied(), 1e-5);
    EXPECT_EQ(plot->distanceUnitApplied(), 1e-5);
    EXPECT_EQ(plot->myModelWindow.get(), nullptr);

    // Commands work on the unbound plot, and closing asks nothing of anyone.
    choose("EditCopy");
    plot->close();
    EXPECT_TRUE(model.calls.isEmpty());
}

TEST_F(PlotWindowTest, FirstBindingSetsRangesTitlesAndTraces)
{
    bind();
    EXPECT_EQ(plot->myModelWindow.get(), &model);
    EXPECT_EQ(minText(), "0");
    EXPECT_EQ(maxText(), "215");
    EXPECT_EQ(canvas().x_Min, 0);
    EXPECT_EQ(canvas().x_Max, 215);
    EXPECT_DOUBLE_EQ(canvas().y_Min, 5.5);
    EXPECT_DOUBLE_EQ(canvas().y_Max, 104.5);
    EXPECT_EQ(canvas().X_Label, "Time (ms)");
    EXPECT_EQ(canvas().Y_Label, "Distance (m)");
    EXPECT_TRUE(canvas().ShowAxisLabels);
    EXPECT_FALSE(canvas().Lines);
    EXPECT_TRUE(canvas().fixXlimits && canvas().fixYlimits);
    EXPECT_EQ(canvas().Graph_Title, "Model traces for  waves");
    EXPECT_EQ(canvas().pointCount(), 0u);
    ASSERT_NE(canvas().myTraces, nullptr);
    ASSERT_EQ(canvas().myTraces->size(), 10u);
    for (std::size_t g = 1; g <= 10; ++g) {
        EXPECT_EQ(canvas().myTraces->baseline(g), 10.0 * g);
        EXPECT_EQ(canvas().myTraces->trace(g).Y[1], 10.0 * g);
    }
    EXPECT_EQ(canvas().traceColor, 0x606060u);

    // Seconds from the start: 0.2 s plus the pulse.
    delete plot.data();
    model.units.time = 1;
    model.shown.direct = true;
    model.shown.reflections = true;
    plot = new PlotWindow;
    bind();
    EXPECT_EQ(maxText(), qs(Str(std::sqrt(100.0 * 100 + 20 * 20) / 500 + 0.015)));
    EXPECT_EQ(canvas().X_Label, "Time (s)");
    EXPECT_EQ(plot->StaticText1->text(), "s");
    EXPECT_EQ(canvas().Graph_Title, "Model traces for direct, 1 reflected waves");
    // Each trace carries the pulses of the direct wave and the reflection,
    // far apart at the first geophone.
    EXPECT_EQ(canvas().myTraces->trace(1).X.size(), 1u + 1 + 21 + 1 + 21 + 1 + 1);
    EXPECT_EQ(canvas().myTraces->arrivalCount(1), 2u);
}

TEST_F(PlotWindowTest, UnitSwitchesConvertTheLimitsTitlesAndLines)
{
    bind();
    auto line = std::make_shared<LineThing>();
    line->x_raw_left = 20;
    line->x_raw_right = 120;
    line->y_raw_left = 10;
    line->y_raw_right = 90;
    canvas().mLines.push_back(line);

    ASSERT_TRUE(plot->_Unitssecondss_Action());
    EXPECT_EQ(minText(), "0");
    EXPECT_EQ(maxText(), "0.215");
    EXPECT_EQ(canvas().X_Label, "Time (s)");
    EXPECT_EQ(plot->StaticText1->text(), "s");
    EXPECT_DOUBLE_EQ(line->x_raw_right, 0.12);
    EXPECT_EQ(line->y_raw_right, 90);
    ASSERT_TRUE(plot->_Unitsmillisecondsms_Action());
    EXPECT_EQ(maxText(), "215");

    ASSERT_TRUE(plot->_Unitskilometers_Action());
    EXPECT_EQ(canvas().Y_Label, "Distance (km)");
    EXPECT_DOUBLE_EQ(canvas().y_Min, 0.0055);
    EXPECT_DOUBLE_EQ(canvas().y_Max, 0.1045);
    EXPECT_EQ(maxText(), "215");
    EXPECT_DOUBLE_EQ(line->y_raw_right, 0.09);
    EXPECT_DOUBLE_EQ(line->x_raw_right, 120);
    EXPECT_EQ(canvas().myTraces->baseline(1), 0.01);
    EXPECT_TRUE(plot->_Unitskms_Action());
    EXPECT_TRUE(model.calls.contains("changeToKps"));

    // A cleared field has both limits computed anew at the next binding.
    model.shown.airwave = true;
    plot->MinTimeEF->clear();
    plot->loadModelData(model);
    EXPECT_EQ(maxText(), qs(Str(100.0 / 335 * 1000 + 15)));
}

TEST_F(PlotWindowTest, TypedLimitsAreTestedAgainstTheOtherEnd)
{
    bind();
    activate();
    typeLimit(plot->MinTimeEF, "50.0");
    EXPECT_EQ(canvas().x_Min, 50);
    typeLimit(plot->MaxTimeEF, "150");
    EXPECT_EQ(canvas().x_Max, 150);
    // Where trace 5 starts on the screen.
    const auto traceLeft = [this] { return canvas().XSreal(canvas().myTraces->trace(5).X[1]); };
    const double leftBefore = traceLeft();

    // The same value again changes nothing, not even the text.
    typeLimit(plot->MinTimeEF, "50.00");
    EXPECT_EQ(minText(), "50.00");
    EXPECT_EQ(scripted().beeps, 0);

    // A left limit at the right one, or a right limit at the left one: refused.
    typeLimit(plot->MinTimeEF, "150");
    EXPECT_EQ(minText(), "50");
    EXPECT_EQ(canvas().x_Min, 50);
    typeLimit(plot->MaxTimeEF, "50");
    EXPECT_EQ(maxText(), "150");
    EXPECT_EQ(scripted().beeps, 2);
    EXPECT_EQ(traceLeft(), leftBefore);

    // A negative left limit is taken; the traces follow the new scale.
    typeLimit(plot->MinTimeEF, "-10");
    EXPECT_EQ(canvas().x_Min, -10);
    EXPECT_NE(traceLeft(), leftBefore);
    // An emptied field reads as 0.
    typeLimit(plot->MinTimeEF, "");
    EXPECT_EQ(canvas().x_Min, 0);
    EXPECT_EQ(minText(), "");
    // A number too large for a double is no limit.
    plot->MaxTimeEF->setText("1e999");
    plot->MaxTimeEF_LostFocus();
    EXPECT_EQ(canvas().x_Max, 150);
    EXPECT_EQ(scripted().beeps, 3);

    // "Show All Arrivals" computes both limits anew and applies them.
    QTest::mouseClick(plot->PushButton1, Qt::LeftButton);
    EXPECT_EQ(minText(), "0");
    EXPECT_EQ(maxText(), "215");
    EXPECT_EQ(canvas().x_Min, 0);
    EXPECT_EQ(canvas().x_Max, 215);
}

TEST_F(PlotWindowTest, ShowAllArrivalsNeverSetsAnEmptyRange)
{
    // Unbound, there is nothing to compute: the fields read 0 and 0, a range
    // the canvas could not scale, so the button only beeps.
    canvas().x_Min = 3;
    canvas().x_Max = 7;
    plot->PushButton1_Action();
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(canvas().x_Min, 3);
    EXPECT_EQ(canvas().x_Max, 7);
    EXPECT_EQ(minText(), "3");
    EXPECT_EQ(maxText(), "7");

    // A pulse length of 0 or less takes the default length.
    Utilities::pulseLength = -0.5;
    bind();
    plot->PushButton1_Action();
    EXPECT_EQ(maxText(), "215");
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(canvas().myTraces->trace(3).X.size(), 3u);
}

TEST_F(PlotWindowTest, PicksAreLaidOverTheTraces)
{
    model.shown.reflections = true;
    // Three reflectors.
    model.model.layers.insert(model.model.layers.begin() + 2, model.model.layers[1]);
    model.model.layers.insert(model.model.layers.begin() + 2, model.model.layers[1]);
    ::calculateTimes(model.model);
    Utilities::useErrorBars = true;
    data.table.updateWavesShown(model.model, viewOf(model));
    ASSERT_EQ(data.table.groupCount(), 3);
    setPicks(1, {0.010, 0, 0.030});
    setPicks(2, {0.011});
    setPicks(3, {0, 0.020});
    data.table.setTime(0, data.table.uncertaintyColumn(1), 0.002);
    bind();
    model.data = &data;
    plot->loadObservations(data);

    // One point per pick, group after group: geophones 1 and 3 of the
    // first reflector, 1 of the second, 2 of the third.
    const SectionCanvas& c = canvas();
    ASSERT_EQ(c.pointCount(), 4u);
    EXPECT_EQ(c.xd_Data, (std::vector<double>{0, 10, 30, 11, 20}));
    EXPECT_EQ(c.yd_Data, (std::vector<double>{0, 10, 30, 10, 20}));
    EXPECT_EQ(c.xd_err, (std::vector<double>{0, 2, 0, 0, 0}));
    EXPECT_EQ(c.yd_err, (std::vector<double>{0, -1, -1, -1, -1}));
    EXPECT_EQ(c.shape, (std::vector<std::int32_t>{0, 8, 8, 9, 8}));
    EXPECT_EQ(c.pt_vis, (std::vector<std::int32_t>{0, 1, 1, 1, 1}));

    // A sorted table keeps every pick at its own geophone.
    data.table.sortRows(data.table.pickColumn(1), false);
    plot->loadObservations(data);
    ASSERT_EQ(c.pointCount(), 4u);
    EXPECT_EQ(c.xd_Data[1], 30);
    EXPECT_EQ(c.yd_Data[1], 30);
    EXPECT_EQ(c.xd_Data[2], 10);
    EXPECT_EQ(c.yd_Data[2], 10);

    // Hidden data points keep their bars but lose their symbols.
    choose("ViewDataPoints");
    EXPECT_EQ(Menu::instance().text("ViewDataPoints"), "&Show Data Points");
    EXPECT_EQ(c.shape, (std::vector<std::int32_t>{0, 4, 4, 4, 4}));
    plot->loadObservations(data);
    EXPECT_EQ(c.shape[3], 4);
    choose("ViewDataPoints");
    EXPECT_EQ(Menu::instance().text("ViewDataPoints"), "&Hide Data Points");
    EXPECT_EQ(c.shape, (std::vector<std::int32_t>{0, 8, 8, 9, 8}));

    // Without uncertainties: no bars, and reflections off read one group.
    Utilities::useErrorBars = false;
    model.shown.reflections = false;
    data.table.updateWavesShown(model.model, viewOf(model));
    plot->loadObservations(data);
    ASSERT_EQ(c.pointCount(), 2u);
    EXPECT_EQ(c.xd_err, (std::vector<double>{0, -1, -1}));
    EXPECT_EQ(c.shape, (std::vector<std::int32_t>{0, 8, 8}));
}

TEST_F(PlotWindowTest, PickTableThatDoesNotFitTheModelIsReadWhereItFits)
{
    // The table of a 4-geophone spread without reflections, while the model
    // has 10 geophones and its reflections shown.
    EarthModel small = model.model;
    small.numGeophone = 4;
    small.phones.resize(5);
    data.table.updateWavesShown(small, viewOf(model));
    setPicks(1, {0.01, 0.02, 0.03, 0.04});
    bind();
    model.shown.reflections = true;
    model.model.layers.insert(model.model.layers.begin() + 2, model.model.layers[1]);
    ::calculateTimes(model.model);
    plot->loadObservations(data);
    const SectionCanvas& c = canvas();
    EXPECT_EQ(c.xd_Data, (std::vector<double>{0, 10, 20, 30, 40}));
    EXPECT_EQ(c.yd_Data, (std::vector<double>{0, 10, 20, 30, 40}));

    // A table with more geophones than the spread: those beyond it give no
    // point.
    EarthModel large = model.model;
    large.numGeophone = 12;
    large.phones.resize(13);
    updatePhones(large);
    data.table.updateWavesShown(large, viewOf(model));
    data.table.sortRows(0, false);   // geophones 12 and 11 in the first rows
    setPicks(1, std::vector<double>(12, 0.05));
    plot->loadObservations(data);
    ASSERT_EQ(c.pointCount(), 8u);
    EXPECT_EQ(c.yd_Data[1], 100);
    EXPECT_EQ(c.yd_Data[8], 30);
}

TEST_F(PlotWindowTest, MenusWhileThePlotIsInFront)
{
    bind();
    activate();
    Menu& menu = Menu::instance();
    menu.enableMenuItems();
    EXPECT_EQ(menu.text("FileSaveModel"), "Save As...");
    EXPECT_TRUE(menu.isEnabled("FileSaveModel"));
    EXPECT_FALSE(menu.item("FileSaveData")->isVisible());
    EXPECT_FALSE(menu.item("EditPasteModelTimes")->isVisible());
    for (const char* item : {"EditCopy", "WindowModel", "WindowData", "WindowSection", "FilePrint", "ViewDataPoints",
                             "Unitskilometers", "Unitskms", "Unitsmetersm", "Unitsmillisecondsms", "Unitsms",
                             "Unitssecondss"})
        EXPECT_TRUE(menu.isEnabled(item)) << item;
    EXPECT_FALSE(menu.isEnabled("WindowFit"));
    EXPECT_FALSE(menu.isEnabled("WindowPlot"));
    model.data = &data;
    menu.enableMenuItems();
    EXPECT_TRUE(menu.isEnabled("WindowFit"));

    choose("WindowData");
    choose("WindowSection");
    EXPECT_EQ(model.calls, QStringList({"OpenDataWindow", "OpenSectionWindow"}));

    // Another window in front disables the View menu; the plot coming back
    // to the front makes it usable again.
    plot->Event_Deactivate();
    EXPECT_FALSE(menu.item("ViewMenu")->isEnabled());
    plot->Event_Activate();
    EXPECT_TRUE(menu.item("ViewMenu")->isEnabled());
    EXPECT_TRUE(menu.item("ViewMenu")->isVisible());
}

TEST_F(PlotWindowTest, CopySaveAndPrintThePicture)
{
    model.shown = {true, true, true, true, true};
    bind();
    activate();
    QGuiApplication::clipboard()->clear();
    choose("EditCopy");
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.width(), canvas().width());
    EXPECT_GT(copied.height(), canvas().height());

    QTemporaryDir dir;
    const QString path = dir.filePath("plot.png");
    scripted().answer(path);
    EXPECT_TRUE(plot->_FileSaveModel_Action());
    QImage saved(path);
    EXPECT_EQ(saved.size(), copied.size());
    // A cancelled file dialog writes nothing.
    scripted().answer(QString());
    EXPECT_FALSE(plot->_FileSaveModel_Action());
    // A file that cannot be written is reported.
    scripted().clear();
    scripted().answer(dir.filePath("no/such/folder/plot.png"));
    EXPECT_FALSE(plot->_FileSaveModel_Action());
    EXPECT_EQ(scripted().asked.last(), "message: The picture could not be saved to \"plot.png\": there is no such folder.");
    // No picture of a collapsed plot.
    plot->myPlotCanvas->resize(0, 0);
    scripted().clear();
    EXPECT_TRUE(plot->_FileSaveModel_Action());
    EXPECT_EQ(scripted().asked, QStringList({"message: Problem making a picture of the plot.  Please report this error"}));
    plot->setClientSize(600, 376);
    QApplication::processEvents();

    // Print: the page setup first, then the print dialog.
    scripted().clear();
    const QString pdf = testOutputPath("plotwindow_print.pdf");
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(plot->_FilePrint_Action());
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_GT(QFile(pdf).size(), 1000);
    // A cancelled page setup prints nothing.
    PrintSetup::instance().PageSettings.clear();
    scripted().clear();
    scripted().answer(false);
    EXPECT_FALSE(plot->_FilePrint_Action());
}

TEST_F(PlotWindowTest, ClosingAndDeactivatingTellTheModelWindow)
{
    bind();
    plot->Event_Deactivate();
    EXPECT_TRUE(model.calls.isEmpty());
    // A line edited on the canvas: the status line says so, and leaving the
    // plot enables "Model from Picks".
    auto line = std::make_shared<LineThing>();
    plot->myPlotCanvas_linesChanged(line);
    canvas().isChanged = true;
    plot->Event_Deactivate();
    EXPECT_EQ(model.calls,
              QStringList({"status Model produced times, plot edited", "enableFromPlotButton true"}));
    model.calls.clear();
    plot->resize(700, 300);
    EXPECT_TRUE(plot->close());
    EXPECT_EQ(model.calls, QStringList({"forgetWindow", "enableFromPlotButton false",
                                        QStringLiteral("keepWindowLimits 1 700x%1").arg(300 - plot->menuBarHeight()),
                                        "checkClosedWindows"}));
}

TEST_F(PlotWindowTest, InvertLinesWritesTheLayersOfTheLinePairs)
{
    bind();
    // No line: nothing happens.
    EXPECT_FALSE(plot->invertLines());
    EXPECT_TRUE(model.calls.isEmpty());

    // The direct-wave pair of a 500 m/s layer, drawn as the plot shows time
    // (across) against distance (down), in ms and m; the shots 110 m apart.
    const double L = shotDistance(model.model);
    auto add = [&](double d1, double t1, double d2, double t2) {
        auto line = std::make_shared<LineThing>();
        line->x_raw_left = t1;
        line->y_raw_left = d1;
        line->x_raw_right = t2;
        line->y_raw_right = d2;
        canvas().mLines.push_back(line);
    };
    add(0, 0, L, L / 500 * 1000);
    add(0, L / 500 * 1000, L, 0);
    EXPECT_TRUE(plot->invertLines());
    EXPECT_EQ(model.calls, QStringList({"replaceLayers", "enableFromPlotButton false"}));
    ASSERT_EQ(model.layersTaken.size(), 2u);
    EXPECT_DOUBLE_EQ(model.layersTaken[1].velocity, 500);
    EXPECT_EQ(model.layersTaken[1].thickness, halfSpaceThickness);

    // Lines that break reciprocity: the message, and nothing written.
    model.calls.clear();
    canvas().mLines[2]->x_raw_left *= 2;
    EXPECT_FALSE(plot->invertLines());
    EXPECT_TRUE(model.calls.isEmpty());
    EXPECT_EQ(scripted().asked, QStringList({QStringLiteral("message: ") + reciprocityMessage}));
}

TEST_F(PlotWindowTest, Screenshot)
{
    model.shown = {true, true, true, true, true};
    Utilities::useErrorBars = true;
    model.shown.reflections = true;
    data.table.updateWavesShown(model.model, viewOf(model));
    for (int g = 0; g < 10; ++g) {
        data.table.setTime(g, data.table.pickColumn(1), model.model.phones[g + 1].reflectionTime[1] + 0.001);
        data.table.setTime(g, data.table.uncertaintyColumn(1), 0.002);
    }
    model.data = &data;
    bind();
    plot->grab().save(testOutputPath("plotwindow_standin.png"));
    EXPECT_EQ(canvas().pointCount(), 10u);
}

TEST_F(PlotWindowTest, LongLimitsShowWholeAndTheBottomControlsDoNotOverlap)
{
    model.shown = {true, true, true, true, true};
    bind();
    plot->PushButton1->setFocus();
    QApplication::processEvents();
    // The program writes times of 22 characters: a unit switch turns a
    // pasted limit into one.
    plot->MinTimeEF->setText(QStringLiteral("-8.88888888888888e-97"));
    ASSERT_TRUE(plot->_Unitssecondss_Action());
    EXPECT_EQ(minText(), "-8.88888888888888e-100");

    const QList<QWidget*> strip = {plot->MinTimeEF, plot->StaticText1, plot->PushButton1, plot->MaxTimeEF,
                                   plot->InfoPlacard, plot->HorzScrollBar, plot->VertScrollBar};
    // At the opening size and larger (a window made smaller than its
    // controls need may overlap them, as any window may).
    const QSize defaultSize = plot->size();
    const QSize larger = defaultSize + QSize(300, 200);
    for (const QSize size : {defaultSize, larger}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        plot->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(plot->size(), size);
        for (const QString& text : {QStringLiteral("459.444444444444"), QStringLiteral("-0.000123456789012345"),
                                    QStringLiteral("-1.23456789012345e-100"), QStringLiteral("-8.88888888888888e+308")})
            for (EditNumberField* field : {plot->MinTimeEF, plot->MaxTimeEF}) {
                SCOPED_TRACE(field->objectName().toStdString() + " " + text.toStdString());
                EXPECT_LT(field->fontMetrics().horizontalAdvance(text), textRoom(*field));
                EXPECT_TRUE(showsWhole(*field, text));
            }
        for (const QString& unit : {QStringLiteral("ms"), QStringLiteral("s")})
            EXPECT_LE(plot->StaticText1->fontMetrics().horizontalAdvance(unit), plot->StaticText1->width());
        EXPECT_LE(plot->PushButton1->sizeHint().width(), plot->PushButton1->width());
        EXPECT_LE(plot->InfoText->sizeHint().width(), plot->InfoPlacard->width());
        EXPECT_EQ(overlapsAndOverhangs(*plot, strip), QStringList());
        // The fields keep the edges they follow.
        EXPECT_EQ(plot->MinTimeEF->x(), 20);
        EXPECT_EQ(plot->MaxTimeEF->geometry().right() + 1, plot->width() - 32);
        EXPECT_EQ(plot->MinTimeEF->y(), plot->height() - 42);
    }

    // Pictures to look at: the window at both sizes, with long limits.
    plot->MaxTimeEF->setText(QStringLiteral("-1.23456789012345e-100"));
    plot->MaxTimeEF->setCursorPosition(0);
    plot->grab().save(testOutputPath("plotwindow_long_limits_larger.png"));
    plot->resize(defaultSize);
    QApplication::processEvents();
    const QPixmap shot = plot->grab();
    shot.save(testOutputPath("plotwindow_long_limits.png"));
    shot.copy(0, shot.height() - 45, shot.width(), 45).scaled(shot.width() * 3, 135).save(
        testOutputPath("plotwindow_long_limits_strip.png"));
}

namespace {

// A run of rows that hold ink (a pixel darker than mid-grey) between columns
// left and right of img.
struct InkRun {
    int top = 0;
    int rows = 0;
};

std::vector<InkRun> inkRuns(const QImage& img, int left, int right, int top, int bottom)
{
    std::vector<InkRun> runs;
    bool inRun = false;
    for (int y = std::max(0, top); y <= std::min(bottom, img.height() - 1); ++y) {
        bool ink = false;
        for (int x = std::max(0, left); x <= std::min(right, img.width() - 1) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 128;
        if (ink && !inRun)
            runs.push_back({y, 0});
        if (ink)
            ++runs.back().rows;
        inRun = ink;
    }
    return runs;
}

// Each label's ink shorter than a text line, and each a text line or more
// below the one before: labels that stand apart, not a bar.  Numbers stand
// on their baseline, so the ends of their ink are as far apart as their
// baselines; a label cut by the last row checked is not measured.
void expectLabelsApart(const std::vector<InkRun>& runs, int textHeight, int lastRow)
{
    ASSERT_GE(runs.size(), 3u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int end = runs[i].top + runs[i].rows;
        if (end > lastRow)
            continue;
        EXPECT_LT(runs[i].rows, textHeight) << "label " << i << " at row " << runs[i].top;
        if (i > 0) {
            EXPECT_GE(end - (runs[i - 1].top + runs[i - 1].rows), textHeight) << "label " << i << " at row " << runs[i].top;
        }
    }
}

} // namespace

// 100,000 geophones on the plot's 290 rows: of the distances beside the plot
// box, only those that stand apart are drawn, the first and the last among
// them, on the screen, on a printed page at its own resolution, and the same
// ones wherever the plot is scrolled.
TEST_F(PlotWindowTest, TraceLabelsOfAHundredThousandGeophonesStandApart)
{
    // One arrival a trace keeps the traces small.
    model.model = layeredModel({{10, 500, 0}, {0, 2000, 0}}, 100000, 10, 10);
    ::calculateTimes(model.model);
    model.shown.direct = true;
    bind();
    SectionCanvas& c = canvas();
    ASSERT_EQ(c.myTraces->size(), 100000u);
    ASSERT_TRUE(c.tracesThinned());
    const QFontMetrics fm(c.sansFont(9));

    const QImage screen = c.grab().toImage();
    screen.save(testOutputPath("plotwindow_100000_labels.png"));
    // Right of the box, down to the bottom of the last label (the time
    // labels below the box start lower).
    const int lastRow = c.y_bottom + fm.descent();
    const std::vector<InkRun> labels = inkRuns(screen, c.x_top + 2, screen.width() - 1, 0, lastRow);
    expectLabelsApart(labels, fm.height(), lastRow);
    if (HasFailure())
        return;
    // The first and last geophones' distances, beside their traces.
    const auto baseline = [&](std::size_t g) { return Int32(c.YSreal(c.myTraces->baseline(g)) + fm.ascent() / 2.0); };
    EXPECT_GE(labels.front().top, baseline(1) - fm.ascent());
    EXPECT_LE(labels.front().top + labels.front().rows, baseline(1) + fm.descent());
    EXPECT_GE(labels.back().top, baseline(100000) - fm.ascent());
    EXPECT_LE(labels.back().top + labels.back().rows, baseline(100000) + fm.descent());

    // A page 6 by 4 inches at 150 dots per inch, whose text is taller.
    {
        const int dpi = 150;
        QImage page(6 * dpi, 4 * dpi, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        {
            QPainter g(&page);
            ASSERT_TRUE(c.PrintPicture(g, 0, page.width(), dpi));
        }
        page.save(testOutputPath("plotwindow_100000_labels_page.png"));
        // The box by its top and bottom edges, the rows mostly of its
        // colour (the traces cover its sides; a label's grey edge may be
        // of that colour too).
        int edge = page.width(), boxBottom = -1;
        for (int y = 0; y < page.height(); ++y) {
            int ticks = 0, right = -1;
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) == c.ColorTicks.rgb()) {
                    ++ticks;
                    right = x;
                }
            if (ticks > page.width() / 4) {
                edge = std::min(edge, right);
                boxBottom = y;
            }
        }
        ASSERT_GT(edge, page.width() / 2);
        ASSERT_LT(edge, page.width() - 30);
        QFont pageFont = c.sansFont(9);
        pageFont.setPixelSize(RoundInt32(9.0 * dpi / 72));
        const QFontMetrics pm(pageFont);
        ASSERT_GT(pm.height(), fm.height());
        const int lastPageRow = boxBottom + pm.descent();
        expectLabelsApart(inkRuns(page, edge + 2, page.width() - 1, 0, lastPageRow), pm.height(), lastPageRow);
    }

    // Zoomed in, the label column scrolled into view, then the plot
    // scrolled down: the labels move up with it, the same ones.
    const QPoint from(c.width() / 3, c.height() / 3), to(c.width() / 2, c.height() / 2);
    const Qt::KeyboardModifiers zoomKey = c.ZoomKey == "Shift"     ? Qt::ShiftModifier
                                          : c.ZoomKey == "Command" ? Qt::ControlModifier
                                                                   : Qt::AltModifier;
    QTest::mousePress(&c, Qt::LeftButton, zoomKey, from);
    QTest::mouseMove(&c, to);
    QTest::mouseRelease(&c, Qt::LeftButton, zoomKey, to);
    QApplication::processEvents();
    ASSERT_FALSE(c.unzoomed);
    plot->HorzScrollBar->setValue(plot->HorzScrollBar->maximum());
    QApplication::processEvents();
    ASSERT_LT(c.x_top + 2, c.width() - 30);
    const QImage zoomed = c.grab().toImage();
    zoomed.save(testOutputPath("plotwindow_100000_labels_zoomed.png"));
    const QRect column(c.x_top + 2, 0, c.width() - (c.x_top + 2), c.height());
    expectLabelsApart(inkRuns(zoomed, column.left(), column.right(), 0, c.height() - 1), fm.height(), c.height() - 1);
    const std::int32_t topBefore = c.scTop;
    plot->VertScrollBar->setValue(plot->VertScrollBar->value() + plot->VertScrollBar->pageStep() / 2);
    QApplication::processEvents();
    const int d = topBefore - c.scTop;
    ASSERT_GT(d, 0);
    ASSERT_LT(d, c.height() / 2);
    const QImage scrolled = c.grab().toImage();
    EXPECT_EQ(scrolled.copy(column.adjusted(0, 0, 0, -d)), zoomed.copy(column.adjusted(0, d, 0, 0)));
}
