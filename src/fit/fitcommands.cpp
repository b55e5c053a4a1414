// The Fit window's work: loading the picks in squared units, Invert Picks,
// Fit Statistics, the pointer readout and the line edits.

#include "canvas/sectioncanvas.h"
#include "core/fitpoints.h"
#include "core/fitreport.h"
#include "core/numbers.h"
#include "dialogs/alertwindow.h"
#include "dialogs/messagewindow.h"
#include "dialogs/unixbutton.h"
#include "fit/fitwindow.h"
#include "platform/menu.h"
#include "platform/prompts.h"
#include "platform/qtext.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// View > Show Data Points is offered while the points' symbols are hidden.
bool symbolsShown()
{
    // The state is read back from the menu caption, so this text must match the one the menu shows
    // while the symbols are hidden. Any other caption counts as symbols shown.
    return Menu::instance().text(QStringLiteral("ViewDataPoints")).compare(QStringLiteral("&Show Data Points"),
                                                                           Qt::CaseInsensitive) != 0;
}

} // namespace

// ---------------------------------------------------------------- lines

int FitWindow::fittedLineCount() const
{
    // Entry 0 of mLines is not a fitted line, so four entries make three lines.
    return static_cast<int>(myPlotCanvas->mLines.size()) - 1;
}

// The result is laid out like mLines: a default entry at index 0, then one entry for each line at
// the line's own index. An empty slot yields a default FitLine instead of being skipped, since
// skipping would shift the later lines to lower indexes.
std::vector<FitLine> FitWindow::fitLines() const
{
    std::vector<FitLine> lines(1);
    for (std::size_t i = 1; i < myPlotCanvas->mLines.size(); ++i) {
        const std::shared_ptr<LineThing>& line = myPlotCanvas->mLines[i];
        lines.push_back(line ? FitLine{line->trueSlope(), line->TrueIntercept(0)} : FitLine{});
    }
    return lines;
}

void FitWindow::myPlotCanvas_linesChanged()
{
    // Invert Picks switched its button off; once a line has been touched, a new run can bring the
    // computed lines back.
    InvertTimesPB->setEnabled(true);
    if (ModelWindowLink* model = commandModel())
        model->enableFromPlotButton(true);
}

// ---------------------------------------------------------------- loading

bool FitWindow::loadObservations(DataWindowLink& dw)
{
    myDataWindow = &dw;
    // A model link that is already set is kept; the Data window supplies one when there is none.
    if (!myModelWindow)
        myModelWindow = dw.modelWindow();
    ModelWindowLink* model = myModelWindow.get();
    if (!model) {
        showNoPointsAlert();
        return false;
    }
    const DisplayUnits units = model->displayUnits();
    // The arrays are moved into the canvas below, while the reflector count, the model-time flags
    // and the visible count stay in points and are read afterwards.
    FitPoints points = fitPoints(dw.pickTable(), model->earthModel(),
                                 {model->arrivalsShown().reflections, symbolsShown(), units.distance, units.time});
    SectionCanvas& canvas = *myPlotCanvas;
    canvas.xd_Data = std::move(points.xd_Data);
    canvas.yd_Data = std::move(points.yd_Data);
    canvas.shape = std::move(points.shape);
    canvas.pt_vis = std::move(points.pt_vis);
    canvas.xd_err = std::move(points.xd_err);
    canvas.yd_err = std::move(points.yd_err);

    for (int r = 1; r <= points.reflectorCount; ++r) {
        const auto at = static_cast<std::size_t>(r);
        // Because r rises by one and index 0 is a filler, a single push is enough: with one
        // element and r = 1 the vector grows to two, which makes index 1 valid.
        if (userWarned.size() <= at)
            userWarned.push_back(false);
        if (!points.atModelTimes[at]) {
            // Real picks clear the flag, so the notice appears again if the reflector later falls
            // back to model times. While the flag stays set, reloading does not repeat it.
            userWarned[at] = false;
        } else if (!userWarned[at]) {
            prompts().notice(QStringLiteral("Using the calculated values for reflector ") + QString::number(r),
                             QStringLiteral("Using these as filler until you add data values for this reflector"));
            userWarned[at] = true;
        }
    }
    if (points.visibleCount == 0) {
        showNoPointsAlert();
        return false;
    }

    // New points make another fit worthwhile, even if the button was switched off by the last run.
    InvertTimesPB->setEnabled(true);
    canvas.Lines = false;
    canvas.ShowAxisLabels = true;
    // The titles still name the units of the line ends.
    const LineEndChange change =
        lineEndChange(units.distance, units.time, canvas.X_Label.toStdString(), canvas.Y_Label.toStdString());
    // The existing lines are converted along with the points, so they stay on the plot when the
    // display units change. Slot 0 is passed over and empty slots are left alone.
    for (std::size_t i = 1; i < canvas.mLines.size(); ++i) {
        if (LineThing* line = canvas.mLines[i].get()) {
            line->x_raw_left = changedLineEnd(line->x_raw_left, change.x);
            line->x_raw_right = changedLineEnd(line->x_raw_right, change.x);
            line->y_raw_left = changedLineEnd(line->y_raw_left, change.y);
            line->y_raw_right = changedLineEnd(line->y_raw_right, change.y);
        }
    }
    // The titles may change only now, because lineEndChange above compares the old ones with the
    // new units. Set earlier, they would hide the change and leave the line ends unconverted.
    canvas.X_Label = qs(fitXTitle(units.distance));
    canvas.Y_Label = qs(fitYTitle(units.time));
    canvas.fixXlimits = false;
    canvas.fixYlimits = false;
    // This comes last, when the points, line ends, titles and limit flags all belong to the new
    // units.
    canvas.DataChanged();
    return true;
}

void FitWindow::showNoPointsAlert()
{
    // The alert comes from instance(), so the Cancel button hidden for this one-button message is
    // made visible again before it is closed.
    AlertWindow& alert = AlertWindow::instance();
    alert.StaticText1->setText(QStringLiteral("Need to have some data points to open the fit window!"));
    alert.cancelButton->setVisible(false);
    alert.OKButton->setText(QStringLiteral("OK"));
    alert.ShowModalWithin(this);
    alert.cancelButton->setVisible(true);
    alert.close();
}

// ---------------------------------------------------------------- Invert Picks

void FitWindow::InvertTimesPB_Action()
{
    SectionCanvas& canvas = *myPlotCanvas;
    // The report, the lines and the fit records are reset before the links are checked. If either
    // window is gone, the run ends with the bare heading and no lines instead of results from an
    // earlier fit.
    sumResult = "Best fit results:";
    // No line, selection or readout of the old lines outlives them.
    if (canvas.removeLines())
        InfoText->clear();
    myDixLayer.assign(1, dixLayer{});
    DataWindowLink* data = myDataWindow.get();
    ModelWindowLink* model = myModelWindow.get();
    if (!data || !model)
        return;

    const DisplayUnits units = model->displayUnits();
    const std::vector<int> columns =
        fitColumns(data->pickTable(), model->earthModel().halfSpace(), model->arrivalsShown().reflections);
    // Each column is inverted by the Data window through the callback, which holds a plain pointer
    // and so must not be kept beyond this call. The axis limits are those the canvas has now.
    const InvertPicksRun run =
        invertPicks(columns, [data](int column) { return data->invertReflection(column); }, units.distance,
                    units.time, {canvas.x_Min, canvas.x_Max, canvas.y_Max});
    myDixLayer = run.myDixLayer;
    sumResult = run.sumResult;
    for (const InvertPicksRun::Line& fitted : run.lines) {
        auto line = std::make_shared<LineThing>();
        line->x_raw_left = fitted.ends.x_raw_left;
        line->y_raw_left = fitted.ends.y_raw_left;
        line->x_raw_right = fitted.ends.x_raw_right;
        line->y_raw_right = fitted.ends.y_raw_right;
        // A line carries its ends twice: the raw plot values, which loadObservations converts on a
        // unit change, and their canvas positions from XS and YS, which depend on the present
        // scale.
        line->x_left = canvas.XS(line->x_raw_left);
        line->y_left = canvas.YS(line->y_raw_left);
        line->x_right = canvas.XS(line->x_raw_right);
        line->y_right = canvas.YS(line->y_raw_right);
        line->label = qs(IntStr(fitted.reflector));
        // The hue is taken one step on from the reflector number, so reflector 1 gets layerHue(2),
        // at full saturation and 0.8 brightness.
        line->myColor = QColor::fromHsvF(static_cast<float>(layerHue(fitted.reflector + 1)), 1.0f, 0.8f);
        canvas.mLines.push_back(std::move(line));
    }

    // A second run on unchanged picks would give the same lines. The button comes back when a line
    // is touched or observations are loaded.
    InvertTimesPB->setEnabled(false);
    ViewStatsButton->setVisible(true);
    canvas.showLines = true;
    canvas.Resize_Canvas();
    canvas.Refresh();
}

// ---------------------------------------------------------------- Fit Statistics

void FitWindow::ViewStatsButton_Action()
{
    // These units serve when the model window is gone, so the report can still be written.
    double du = 1.0;
    double tu = 0.001;
    if (const ModelWindowLink* model = myModelWindow.get()) {
        du = model->displayUnits().distance;
        tu = model->displayUnits().time;
    }
    MessageWindow& report = MessageWindow::instance();
    // The first part dates from the last Invert Picks, while the statistics are worked out from
    // the lines at each press. After a drag the two can therefore differ.
    report.MessageEF->setPlainText(qs(sumResult + fitStatistics(fitLines(), du, tu)));
    report.ShowModalWithin(this);
}

// ---------------------------------------------------------------- readout

void FitWindow::myPlotCanvas_MyMessage(const LineReadout& msg)
{
    // Two kinds of message are handled: a single "text" entry shown as it is, and a pair of values
    // to be formatted. A message of another size leaves the present readout standing.
    if (msg.size() == 1 && msg.contains(QStringLiteral("text"))) {
        InfoText->setText(msg.value(QStringLiteral("text")).toString());
        return;
    }
    if (msg.size() != 2)
        return;
    const ModelWindowLink* model = myModelWindow.get();
    if (!model)
        return;
    // A missing key gives no value rather than 0, so the formatter can tell an absent number from
    // a real zero.
    const auto item = [&msg](const char* key) -> std::optional<double> {
        const QString k = QString::fromLatin1(key);
        if (!msg.contains(k))
            return std::nullopt;
        return msg.value(k).toDouble();
    };
    const DisplayUnits u = model->displayUnits();
    InfoText->setText(qs(lineReadoutText(item("App Vel"), item("Intercept"), u.distance, u.time, u.speed)));
}
