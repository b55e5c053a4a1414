// The Fit window driven as the user drives it: picks loaded in squared units,
// the notices, Invert Picks, dragging lines with the readout, Fit Statistics,
// unit changes, the menus, printing and copying.

#include "fitfixture.h"

#include "platform/pagesettings.h"
#include "support/layoutchecks.h"

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

TEST_F(FitWindowTest, OpensWithThePicksInSquaredUnits)
{
    fivePicks();
    ASSERT_TRUE(open());
    EXPECT_TRUE(fit->isVisible());
    EXPECT_EQ(fit->windowTitle(), "Fit Window");
    EXPECT_EQ(fit->clientSize(), QSize(481, 385));
    EXPECT_EQ(fit->myDataWindow.get(), &data);
    EXPECT_EQ(fit->myModelWindow.get(), &model);
    EXPECT_EQ(fit->InfoText->text(), "Info");
    EXPECT_TRUE(fit->InvertTimesPB->isEnabled());
    EXPECT_FALSE(fit->ViewStatsButton->isVisible());
    EXPECT_EQ(fit->fittedLineCount(), 0);
    EXPECT_EQ(canvas()->X_Label, "Distance^2 (m^2)");
    EXPECT_EQ(canvas()->Y_Label, "Time^2 (ms^2)");
    EXPECT_TRUE(canvas()->ShowAxisLabels);
    EXPECT_FALSE(canvas()->Lines);
    EXPECT_EQ(canvas()->Graph_Title, "Model Crosssection");
    // Reflector 2 has no pick: its model times stand in, after one notice.
    EXPECT_EQ(scripted().asked,
              QStringList({"notice: Using the calculated values for reflector 2 | Using these as filler until you add "
                           "data values for this reflector"}));
    // Two reflectors at five geophones give ten points, numbered from 1: 1 to 5 belong to
    // reflector 1, 6 to 10 to reflector 2. Point 5 is the geophone at 50 m, so x is 50^2 = 2500.
    // Model times are in seconds and are divided by 0.001 before they are squared, to match picks
    // in ms.
    ASSERT_EQ(canvas()->pointCount(), 10u);
    EXPECT_DOUBLE_EQ(canvas()->xd_Data[5], 2500);
    EXPECT_DOUBLE_EQ(canvas()->yd_Data[5], 112.3 * 112.3);
    EXPECT_DOUBLE_EQ(canvas()->yd_Data[10], std::pow(model.model.phones[5].reflectionTime[2] / 0.001, 2));
    // The range follows the points.
    EXPECT_EQ(canvas()->x_Min, 100);
    EXPECT_EQ(canvas()->x_Max, 2500);
    EXPECT_DOUBLE_EQ(canvas()->y_Min, 101.0 * 101.0);
    saveShot(QStringLiteral("fit_window_picks.png"));

    // The same picks again: no notice, the same points.
    scripted().clear();
    const std::vector<double> before = canvas()->yd_Data;
    EXPECT_TRUE(fit->loadObservations(data));
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_EQ(canvas()->yd_Data, before);
}

TEST_F(FitWindowTest, NoPointAtAllRefusesTheLoad)
{
    // With reflections not shown, the rebuilt table offers nothing to plot, neither picks nor
    // model times to stand in for them.
    model.shown.reflections = false;
    data.rebuild();
    EXPECT_FALSE(open());
    EXPECT_EQ(scripted().asked, QStringList({"alert: Need to have some data points to open the fit window! [OK]"}));
    // Titles and switches as they were: nothing to convert later.
    EXPECT_EQ(canvas()->X_Label, "Time");
    EXPECT_TRUE(fit->myDataWindow);
}

TEST_F(FitWindowTest, TheNoticeComesOncePerReflectorWithoutPicks)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(scripted().asked.filter("notice:").size(), 2);
    EXPECT_TRUE(scripted().asked[0].startsWith("notice: Using the calculated values for reflector 1 |"));
    scripted().clear();
    fit->loadObservations(data);
    EXPECT_TRUE(scripted().asked.isEmpty());
    // A pick for reflector 1, then none again: the notice is due again.
    data.pick(3, 1, "110");
    // The window learns of a pick at a load, so both loads are needed: this one sees reflector 1
    // with data and makes its notice due again, the next one finds the cell empty and gives it.
    // Reflector 2 had no pick at any load after its notice, so it stays silent.
    fit->loadObservations(data);
    data.pick(3, 1, "");
    fit->loadObservations(data);
    EXPECT_EQ(scripted().asked, QStringList({"notice: Using the calculated values for reflector 1 | Using these as "
                                             "filler until you add data values for this reflector"}));
}

TEST_F(FitWindowTest, InvertPicksDrawsAndReportsOneLinePerReflector)
{
    fivePicks();
    // Reflector 2 gets picks at 10, 30 and 50 m; the empty cells between them do not stop its fit.
    data.pick(1, 2, "205");
    data.pick(3, 2, "210");
    data.pick(5, 2, "220");
    ASSERT_TRUE(open());
    invert();
    ASSERT_EQ(fit->fittedLineCount(), 2);
    EXPECT_FALSE(fit->InvertTimesPB->isEnabled());
    EXPECT_TRUE(fit->ViewStatsButton->isVisible());
    EXPECT_TRUE(canvas()->showLines);
    EXPECT_EQ(line(1)->label, "1");
    EXPECT_EQ(line(2)->label, "2");
    EXPECT_EQ(line(1)->myColor, QColor::fromHsvF(0.4f, 1.0f, 0.8f));
    EXPECT_EQ(line(2)->myColor, QColor::fromHsvF(0.6f, 1.0f, 0.8f));
    // Line 1 follows the least-squares fit from the first squared offset.
    const dixLayer d = data.invertReflection(2);
    EXPECT_EQ(line(1)->x_raw_left, 100);
    // The fit works in s^2 against m^2 and the plot in ms^2 against m^2, hence the factor 1000^2.
    // Here the slope is about 1.017 and the intercept about 10033 ms^2, so at x = 100 (10 m
    // squared) the line starts near 10135 ms^2.
    EXPECT_NEAR(line(1)->y_raw_left, (100 * d.slope + d.intercept) * 1e6, 1e-6);
    EXPECT_NEAR(line(1)->trueSlope(), d.slope * 1e6, 1e-12);
    EXPECT_EQ(line(1)->x_left, canvas()->XS(100));
    saveShot(QStringLiteral("fit_window_lines.png"));

    // The report, then the lines as they lie.
    const QString text = statistics();
    // The time is the root of the intercept and the velocity is 1 / sqrt(slope), both in SI units:
    // sqrt(0.010033) is about 0.10016 s.
    EXPECT_TRUE(text.startsWith("Best fit results:\nLayer 1\n   2-way traveltime 0.1001644853111"));
    EXPECT_TRUE(text.contains("   RMS velocity 991.65300993"));
    EXPECT_TRUE(text.contains("\nLayer 2\n   2-way traveltime "));
    // No line has been moved yet, so the second part repeats the fitted time. The comparison stops
    // at ten decimals, since these values went through the plot's units and back.
    EXPECT_TRUE(text.contains("\nCURRENT LINES:\nLine 1 has\n    2-way traveltime 0.1001644853"));
    EXPECT_TRUE(text.contains("Line 2 has\n"));
    EXPECT_TRUE(text.endsWith(" m\n"));
}

TEST_F(FitWindowTest, ARunStopsAtAReflectorWithTooFewPicks)
{
    data.pick(1, 1, "150");
    ASSERT_TRUE(open());
    invert();
    EXPECT_EQ(fit->fittedLineCount(), 0);
    EXPECT_TRUE(fit->ViewStatsButton->isVisible());
    // The text is compared whole: it holds nothing on reflector 2, so the run ended at reflector
    // 1, and the list of lines is empty.
    EXPECT_EQ(statistics(), "Best fit results:\nReflector 1Insufficient data points to fit \nCURRENT LINES:\n");
}

TEST_F(FitWindowTest, AFitWithoutANumberDrawsNoLine)
{
    // Geophones at -10 and 10 m share their squared distance: a fit of their
    // picks alone has no slope.  Its block is written, no line is drawn, and
    // reflector 2 is not tried, so that no line takes another's number.
    model.model.shotOffset = -10;
    // The geophones now stand at -10, 10, 30, 50 and 70 m, and the first two both plot at 100 m^2.
    model.model.spacing = 20;
    updatePhones(model.model);
    ::calculateTimes(model.model);
    data.rebuild();
    data.pick(1, 1, "100");
    data.pick(2, 1, "101");
    for (int g = 1; g <= 3; ++g)
        data.pick(g, 2, QString::number(200 + g));
    // Reflector 2 has picks at 10, 10 and 30 m from the shot, enough for a slope, so a missing
    // Layer 2 block means that the run stopped before it.
    ASSERT_TRUE(open());
    invert();
    EXPECT_EQ(fit->fittedLineCount(), 0);
    const QString text = statistics();
    EXPECT_TRUE(text.startsWith("Best fit results:\nLayer 1\n   *** Error***\n   Imaginary RMS velocity \n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Layer 2"));
    EXPECT_TRUE(text.endsWith("\nCURRENT LINES:\n"));
}

TEST_F(FitWindowTest, PicksThatShareOneTimeGiveAFlatLineAndNoVelocity)
{
    // Twelve geophones 3.7 m apart from the shot, every pick of reflector 1
    // at 300 ms: no velocity, a flat line at 300^2 ms^2, and the run goes on.
    model.model.numGeophone = 12;
    // Geophones are numbered from 1, so twelve of them need thirteen entries.
    model.model.phones.resize(13);
    model.model.shotOffset = 0;
    model.model.spacing = 3.7;
    updatePhones(model.model);
    ::calculateTimes(model.model);
    data.rebuild();
    for (int g = 1; g <= 12; ++g)
        data.pick(g, 1, "300");
    ASSERT_TRUE(open());
    invert();
    // Reflector 2 has no picks of its own and is still fitted, which shows that the missing
    // velocity of reflector 1 did not end the run.
    ASSERT_EQ(fit->fittedLineCount(), 2);
    // The comparison is exact: squared offsets such as 3.7^2 = 13.69 have no exact binary form,
    // and a slope that is off by a rounding error would tilt the line away from 90000.
    EXPECT_EQ(line(1)->y_raw_left, 90000);
    EXPECT_EQ(line(1)->y_raw_right, 90000);
    EXPECT_EQ(line(1)->x_raw_right, canvas()->x_Max);
    const QString text = statistics();
    // Equal times have no spread, and the correlation coefficient divides by that spread, so it is
    // reported as undefined.
    EXPECT_TRUE(text.startsWith("Best fit results:\nLayer 1\n   *** Error***\n   Imaginary RMS velocity \n"
                                "   Corr. Coeff. undefined\nLayer 2\n   2-way traveltime "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nCURRENT LINES:\nLine 1\n   *** is aphysical; slope zero\n")) << text.toStdString();
}

TEST_F(FitWindowTest, DraggingALineReadsItOutAndEnablesTheCommands)
{
    fivePicks();
    data.pick(1, 2, "205");
    data.pick(5, 2, "220");
    ASSERT_TRUE(open());
    invert();
    const std::shared_ptr<LineThing> first = line(1);

    // Hovering reads the line out in display units; leaving it clears.
    hover(centre(*first));
    const dixLayer d = data.invertReflection(2);
    // The readout is in display units with three significant digits: 991.65 m/s becomes 992 and
    // 100.16 ms becomes 100.
    const QString expected = QStringLiteral("RMS Vel.=%1 m/s 2-way tt.=%2 ms")
                                 .arg(QString::fromStdString(Utilities::formattedString(1 / std::sqrt(d.slope))))
                                 .arg(QString::fromStdString(Utilities::formattedString(std::sqrt(d.intercept) * 1000)));
    EXPECT_EQ(fit->InfoText->text(), expected);
    EXPECT_EQ(expected, "RMS Vel.=992 m/s 2-way tt.=100 ms");
    hover(QPoint(canvas()->x_top - 3, canvas()->y_bottom - 3));
    EXPECT_EQ(fit->InfoText->text(), "");

    // A press on the empty plot enables nothing.
    press(QPoint(canvas()->x_top - 3, canvas()->y_bottom - 3));
    release(QPoint(canvas()->x_top - 3, canvas()->y_bottom - 3));
    EXPECT_FALSE(fit->InvertTimesPB->isEnabled());
    EXPECT_TRUE(model.calls.isEmpty());

    // Dragging the line up changes its intercept; the readout follows.
    const QPoint from = centre(*first);
    // The start point is held in from, since the line's centre moves with the drag. Screen y grows
    // downwards, so -20 lifts the line to longer times.
    press(from);
    dragTo(from + QPoint(0, -20));
    const QString dragged = fit->InfoText->text();
    EXPECT_TRUE(dragged.startsWith("RMS Vel.=")) << dragged.toStdString();
    EXPECT_NE(dragged, expected);
    release(from + QPoint(0, -20));
    EXPECT_TRUE(fit->InvertTimesPB->isEnabled());
    EXPECT_EQ(model.calls, QStringList({"enableFromPlotButton true"}));
    saveShot(QStringLiteral("fit_window_dragged.png"));

    // Fit Statistics reports the dragged line, not the fit.
    const QString text = statistics();
    const QRegularExpression t0(QStringLiteral("CURRENT LINES:\nLine 1 has\n    2-way traveltime ([0-9.e+-]+) s"));
    const auto match = t0.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const double shown = match.captured(1).toDouble();
    // TrueIntercept(0) is in ms^2; the factor 1e-6 takes it to s^2 before the root. The time must
    // also exceed the fitted one by more than 0.1 ms, so a report still built on the fit would not
    // pass.
    EXPECT_NEAR(shown, std::sqrt(first->TrueIntercept(0) * 1e-6), 1e-12);
    EXPECT_GT(shown, std::sqrt(d.intercept) + 1e-4);

    // A line dragged to fall to the right is aphysical.
    const QPoint rightEnd(first->x_right, first->y_right);
    // Pressing on the end point takes hold of that end: pulled almost to the bottom of the plot,
    // it lies below the left end and the slope turns negative.
    press(rightEnd);
    dragTo(QPoint(first->x_right, canvas()->y_bottom - 1));
    release(QPoint(first->x_right, canvas()->y_bottom - 1));
    ASSERT_LT(first->trueSlope(), 0);
    EXPECT_TRUE(statistics().contains("Line 1\n   *** is aphysical; slope or intercept negative\n"));

    // Invert Picks again replaces the dragged line and forgets the selection
    // and the readout of the line under the pointer.
    hover(centre(*first));
    // Without text here the check after the run would pass with nothing cleared.
    ASSERT_FALSE(fit->InfoText->text().isEmpty());
    invert();
    EXPECT_EQ(fit->InfoText->text(), "");
    EXPECT_EQ(canvas()->LineEditing, nullptr);
    EXPECT_EQ(canvas()->EditHandles[1], nullptr);
    // first still owns the old line, so the new one cannot reuse its address and the pointers can
    // be compared.
    EXPECT_NE(line(1), first);
    EXPECT_NEAR(line(1)->trueSlope(), d.slope * 1e6, 1e-12);
}

TEST_F(FitWindowTest, ALineThatGivesNoRealVelocityOrTimeIsNamedSo)
{
    fivePicks();
    ASSERT_TRUE(open());
    invert();
    const std::shared_ptr<LineThing> first = line(1);
    // The left end moved to the middle of the plot, then the right end
    // dragged over to just right of it and up to the top: so steep that its
    // value at zero offset lies below zero.  No step of the drag shows a
    // number that is not one.
    const QPoint left((canvas()->x_bottom + canvas()->x_top) / 2, first->y_left);
    // The left end moves at its own height, so only its x changes, and the line that remains is
    // short enough to be made very steep.
    press(QPoint(first->x_left, first->y_left));
    dragTo(left);
    release(left);
    const QPoint rightEnd(first->x_right, first->y_right);
    press(rightEnd);
    QStringList shown;
    for (int step = 1; step <= 8; ++step) {
        // The product comes before the division by 8, so the steps are rounded one by one and the
        // eighth lands exactly on the target, 2 pixels right of the left end. That gap keeps the
        // line from standing upright.
        dragTo(rightEnd + (QPoint(left.x() + 2, canvas()->y_top + 1) - rightEnd) * step / 8);
        shown << fit->InfoText->text();
    }
    ASSERT_LT(first->TrueIntercept(0), 0);
    EXPECT_EQ(fit->InfoText->text(), "Line is aphysical; slope or intercept negative");
    EXPECT_LE(fit->InfoText->fontMetrics().horizontalAdvance(fit->InfoText->text()),
              fit->InfoText->contentsRect().width());
    saveShot(QStringLiteral("fit_window_aphysical.png"));
    release(QPoint(left.x() + 2, canvas()->y_top + 1));
    // The root of a negative slope or intercept is nan and 1 / sqrt(0) is inf; neither may reach
    // the label at any step on the way.
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                     text.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
            << text.toStdString();
    EXPECT_TRUE(statistics().contains("Line 1\n   *** is aphysical; slope or intercept negative\n"));

    // Flat: an infinite velocity is none either.
    press(QPoint(first->x_right, first->y_right));
    dragTo(QPoint(first->x_right, first->y_left));
    release(QPoint(first->x_right, first->y_left));
    // Moving off the line clears the readout, so the text checked next comes from the new hover
    // and not from the drag.
    hover(QPoint(canvas()->x_top - 3, canvas()->y_bottom - 3));
    hover(centre(*first));
    ASSERT_EQ(first->trueSlope(), 0);
    EXPECT_EQ(fit->InfoText->text(), "Line is aphysical; slope zero");
    EXPECT_TRUE(statistics().contains("Line 1\n   *** is aphysical; slope zero\n"));
}

TEST_F(FitWindowTest, TheReadoutTakesOnlyItsTwoForms)
{
    fivePicks();
    ASSERT_TRUE(open());
    const auto send = [this](const LineReadout& msg) { canvas()->MyMessage(msg); };
    send({{"text", "shown as it is"}});
    EXPECT_EQ(fit->InfoText->text(), "shown as it is");
    send({{"other", 1.0}});
    // An unknown name alone, or a third entry beside the two known ones, makes the window ignore
    // the message; the label keeps its text.
    send({{"App Vel", 1.5}, {"Intercept", 120.0}, {"other", 1.0}});
    EXPECT_EQ(fit->InfoText->text(), "shown as it is");
    // Two entries are accepted when one is App Vel. The velocity comes in the plot's units, so 1.5
    // m/ms reads 1500 m/s, and the time is left out for want of Intercept.
    send({{"App Vel", 1.5}, {"other", 1.0}});
    EXPECT_EQ(fit->InfoText->text(), "RMS Vel.=1500 m/s");
    // The units in force when the readout comes: km, s and km/s.
    model.units = {1000, 1, 1000};
    send({{"App Vel", 1.5}, {"Intercept", 0.12}});
    EXPECT_EQ(fit->InfoText->text(), "RMS Vel.=1.50 km/s 2-way tt.=0.120 s");
    send(clearReadout());
    EXPECT_EQ(fit->InfoText->text(), "");
}

TEST_F(FitWindowTest, UnitChangesRescaleTheLines)
{
    fivePicks();
    data.pick(2, 2, "205");
    data.pick(4, 2, "215");
    ASSERT_TRUE(open());
    invert();
    const FitLineEnds before{line(1)->x_raw_left, line(1)->y_raw_left, line(1)->x_raw_right, line(1)->y_raw_right};

    model.units.distance = 1000;
    data.rebuild();
    // The load does the rescaling: a squared distance in km is the old value divided by 1000^2, so
    // 2500 m^2 becomes 0.0025 km^2. The times are untouched.
    ASSERT_TRUE(fit->loadObservations(data));
    EXPECT_EQ(canvas()->X_Label, "Distance^2 (km^2)");
    EXPECT_EQ(line(1)->x_raw_left, before.x_raw_left / 1e6);
    EXPECT_EQ(line(1)->x_raw_right, before.x_raw_right / 1e6);
    EXPECT_EQ(line(1)->y_raw_right, before.y_raw_right);
    EXPECT_DOUBLE_EQ(canvas()->x_Max, 0.0025);

    model.units.time = 1;
    // The typed times are converted in the table first; otherwise 101.0 ms would be read as 101.0
    // s once the unit is 1.
    data.table.timeUnitsChange(0.001, 1);
    data.rebuild();
    ASSERT_TRUE(fit->loadObservations(data));
    EXPECT_EQ(canvas()->Y_Label, "Time^2 (s^2)");
    EXPECT_EQ(line(1)->y_raw_left, before.y_raw_left / 1e6);
    saveShot(QStringLiteral("fit_window_km_s.png"));

    // The statistics do not depend on the units.
    const QString inKmS = statistics().section("CURRENT LINES:", 1);
    model.units = DisplayUnits{};
    data.table.timeUnitsChange(1, 0.001);
    data.rebuild();
    ASSERT_TRUE(fit->loadObservations(data));
    EXPECT_DOUBLE_EQ(line(1)->x_raw_left, before.x_raw_left);
    // section() drops the best-fit part, which has traveltimes of its own that the pattern would
    // match first.
    const QString inMMs = statistics().section("CURRENT LINES:", 1);
    const QRegularExpression number(QStringLiteral("traveltime ([0-9.e+-]+) s"));
    EXPECT_NEAR(number.match(inKmS).captured(1).toDouble(), number.match(inMMs).captured(1).toDouble(), 1e-12);
}

TEST_F(FitWindowTest, MenuCommandsGoThroughTheDataWindow)
{
    fivePicks();
    ASSERT_TRUE(open());
    fit->activateWindow();
    QApplication::setActiveWindow(fit);
    Menu& menu = Menu::instance();
    for (const char* item : {"WindowFit", "FilePrint", "EditCopy", "WindowData", "WindowModel", "WindowSection",
                             "WindowPlot", "Unitsmillisecondsms", "Unitssecondss", "Unitskilometers", "Unitsmetersm"})
        menu.setEnabled(QString::fromLatin1(item), false);
    menu.enableMenuItems();
    for (const char* item : {"FilePrint", "EditCopy", "WindowData", "WindowModel", "WindowSection", "WindowPlot",
                             "Unitsmillisecondsms", "Unitssecondss", "Unitskilometers", "Unitsmetersm"})
        EXPECT_TRUE(menu.isEnabled(QString::fromLatin1(item))) << item;

    for (const char* item : {"Unitsmillisecondsms", "Unitssecondss", "Unitskilometers", "Unitsmetersm"})
        EXPECT_TRUE(fit->menuAction(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(fit->menuAction(QStringLiteral("WindowSection")));   // the stand-in opens none
    EXPECT_FALSE(fit->menuAction(QStringLiteral("WindowPlot")));
    EXPECT_TRUE(fit->menuAction(QStringLiteral("WindowModel")));
    EXPECT_TRUE(model.isVisible());
    EXPECT_FALSE(fit->menuAction(QStringLiteral("WindowFit")));
    // The log holds the commands in the order given. The last two appear although their menuAction
    // returned false: they did reach the model window, which opened nothing. WindowModel leaves no
    // entry, as it shows the window itself.
    EXPECT_EQ(model.calls, QStringList({"changeToMilliseconds", "changeToSeconds", "changeToKilometers",
                                        "changeToMeters", "OpenSectionWindow", "OpenPlotWindow"}));
    model.hide();
}

TEST_F(FitWindowTest, PrintsAndCopiesThePlot)
{
    fivePicks();
    data.pick(1, 2, "205");
    data.pick(5, 2, "220");
    ASSERT_TRUE(open());
    invert();

    const QString pdf = testOutputPath(QStringLiteral("fit_window_print.pdf"));
    // A file left by an earlier run would satisfy the size check.
    QFile::remove(pdf);
    PrintSetup::instance().PageSettings.clear();
    scripted().clear();
    scripted().answer(true);   // the page setup
    scripted().answer(pdf);    // the print dialog
    EXPECT_TRUE(fit->menuAction(QStringLiteral("FilePrint")));
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_GT(QFile(pdf).size(), 1000);

    // A cancelled page setup prints nothing and keeps no setup.
    PrintSetup::instance().PageSettings.clear();
    scripted().clear();
    // One answer is enough: after the refusal the print dialog is not opened.
    scripted().answer(false);
    EXPECT_FALSE(fit->menuAction(QStringLiteral("FilePrint")));
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup"}));
    EXPECT_TRUE(PrintSetup::instance().PageSettings.isEmpty());

    QApplication::clipboard()->clear();
    EXPECT_TRUE(fit->menuAction(QStringLiteral("EditCopy")));
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_FALSE(copied.isNull());
    EXPECT_GE(copied.width(), canvas()->width());
    copied.save(testOutputPath(QStringLiteral("fit_window_copy.png")));
}

TEST_F(FitWindowTest, ButtonsAndReadoutShowWholeAtTheOpeningSizeAndLarger)
{
    Utilities::significantDigits = 4;
    fivePicks();
    ASSERT_TRUE(open());
    invert();
    ASSERT_TRUE(fit->ViewStatsButton->isVisible());
    // The readout with both numbers at their widest below a billion.
    model.units = {1000, 0.001, 1000};
    // In km and ms, with speed in km/s, 123456 km/ms is 123456000 km/s; four digits round it to
    // 123500000. The time rounds from 1.23456e-5 to 1.235E-5 ms.
    canvas()->MyMessage({{"App Vel", 123456.0}, {"Intercept", 1.23456e-5}});
    const QString readout = fit->InfoText->text();
    EXPECT_EQ(readout, "RMS Vel.=123500000 km/s 2-way tt.=1.235E-5 ms");

    const QList<QWidget*> controls = {fit->InvertTimesPB, fit->ViewStatsButton, canvas(), fit->InfoText};
    const QSize defaultSize = fit->size();
    const QSize larger = defaultSize + QSize(300, 200);
    for (const QSize size : {defaultSize, larger}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        fit->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(fit->size(), size);
        EXPECT_LE(fit->InfoText->fontMetrics().horizontalAdvance(readout), fit->InfoText->contentsRect().width());
        for (QPushButton* button : {fit->InvertTimesPB, fit->ViewStatsButton})
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        EXPECT_EQ(overlapsAndOverhangs(*fit, controls), QStringList());
        saveShot(size == larger ? QStringLiteral("fit_window_readout_larger.png")
                                  : QStringLiteral("fit_window_readout.png"));
    }
}

TEST_F(FitWindowTest, ClosingLetsGoOfTheDataWindow)
{
    fivePicks();
    ASSERT_TRUE(open());
    EXPECT_TRUE(fit->close());
    EXPECT_EQ(data.calls, QStringList({"forgetFitWindow"}));
    EXPECT_EQ(model.calls, QStringList());   // the model window is not asked to quit
    // The window's deletion is deferred, so its event is delivered by hand here. fit is a QPointer
    // and turns null with the window, which leaves TearDown a null pointer to delete, and that
    // does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fit.isNull());
}

} // namespace
