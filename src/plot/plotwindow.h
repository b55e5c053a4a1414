#pragma once
// The Plot window: one synthetic seismogram per geophone of the model
// window's spread, time across (growing to the right) and distance down (the
// first geophone at the top), with the Data window's picks laid over the
// traces as triangles.  Under the plot sit the two time limits, the time
// unit and "Show All Arrivals".
//
// The model window makes the window and keeps it current (loadModelData
// after every calculation and unit switch); the Data window reloads its
// picks (loadObservations).  It meets both only through their links.  The
// traces, the time range and the title are computed by core/seismogram.h,
// the refraction inversion by core/refractioninversion.h.
//
// The plot's time limits, traces and lines are held in display units:
// currTimeUnit seconds and currDistanceUnit metres, both 1e-5 (no unit)
// until the first binding.

#include "canvas/linething.h"
#include "core/seismogram.h"
#include "core/seismogramtraces.h"
#include "links/windowlinks.h"
#include "platform/programwindow.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CanvasScrollBar;
class EditNumberField;
class QFrame;
class QLabel;
class QLineEdit;
class SectionCanvas;
class UnixButton;

class PlotWindow : public ProgramWindow, public PlotWindowLink {
    Q_OBJECT

public:
    PlotWindow();
    ~PlotWindow() override;

    // ---- state ----
    WindowLink<ModelWindowLink> myModelWindow;
    WindowLink<DataWindowLink> myDataWindow;

    // ---- controls ----
    SectionCanvas* myPlotCanvas = nullptr;
    CanvasScrollBar* VertScrollBar = nullptr;
    CanvasScrollBar* HorzScrollBar = nullptr;
    QFrame* InfoPlacard = nullptr;
    QLabel* InfoText = nullptr;
    EditNumberField* MinTimeEF = nullptr;
    EditNumberField* MaxTimeEF = nullptr;
    QLabel* StaticText1 = nullptr;
    UnixButton* PushButton1 = nullptr;

    // ---- PlotWindowLink ----
    QWidget* window() override { return this; }
    // Binds the plot to the model window and rebuilds everything it shows:
    // points sized, titles and unit label, time limits (converted on a unit
    // switch, computed when a field is empty), distance range, title,
    // traces, and the picks of a Data window not yet attached.  Always true.
    bool loadModelData(ModelWindowLink& model) override;
    std::unique_ptr<WindowUpdate> modelDataUpdate(ModelWindowLink& model, const EarthModel& next,
                                                  const DisplayUnits& units) override;

    // What a binding takes from the model window and this window: the model,
    // the traces' settings and, when a time field is empty, the unit of the
    // time range to compute.
    struct ModelInputs {
        const EarthModel* model = nullptr;
        std::vector<double> pulse;
        TraceSettings traces;
        bool needsRange = false;
        double rangeTimeUnit = 1.0;
        // A large model's arrivals are read where the model keeps them.
        TraceHolding holding = TraceHolding::Copied;
    };
    // What a binding builds from them, the long part: the traces and the
    // time range.  Reads only the inputs, on any thread.
    struct ModelData {
        std::shared_ptr<const SeismogramTraces> traces;
        std::optional<TimeRange> range;
    };
    ModelInputs modelInputs(ModelWindowLink& model, const EarthModel& bound, const DisplayUnits& units) const;
    static ModelData prepareModelData(const ModelInputs& inputs, CalculationProgress* progress);
    // The binding with what was built for this model window's model and units.
    bool loadModelData(ModelWindowLink& model, ModelData data);
    // Rebuilds the pick points from the Data window's table, one point per
    // pick, group after group; always false.  Only what fits the model is
    // read: rows, groups and geophone numbers beyond it give no point.
    bool loadObservations(DataWindowLink& data) override;
    void resetLines() override {}
    void clearDataWindow() override;
    void modelGeophonesChanging() override;
    // New traces with the pulse length now set, on the present ranges.
    void pulseLengthChange() override;

    // ---- the plot ----
    // Shows or hides the pick symbols as the View item's caption says.
    void changeDataPoints();
    void changeModelPoints(int) {}
    // One new trace per geophone on the present ranges, held compactly in
    // the canvas's myTraces; behind the progress dialog when that takes
    // long, and a Cancel there keeps the traces shown.
    void buildWiggles();
    // Writes both time limits so that every shown arrival fits, in units of
    // currTimeUnit.
    void setTimeScale();
    void buildTitle();
    // Turns the line pairs on the canvas into the model window's layers;
    // true when the model window took them.  Each line lies on the canvas as
    // the plot shows it (time across, distance down) and is read as time
    // against distance; lines 2k - 1 and 2k are the forward and reverse
    // lines of layer k.  No command calls it.
    bool invertLines();

    // ---- control handlers ----
    void myPlotCanvas_Open();
    void myPlotCanvas_linesChanged(const std::shared_ptr<LineThing>& line);
    void myPlotCanvas_MyMessage(const LineReadout& readout);
    void MinTimeEF_LostFocus();
    void MaxTimeEF_LostFocus();
    // "Show All Arrivals".
    void PushButton1_Action();

    // ---- window events ----
    void Event_Open();
    void Event_Activate();
    void Event_Deactivate();
    bool Event_CancelClose(bool appQuitting);
    bool cancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    void Event_Close() override;
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // ---- menu commands: true when handled (plotwindowcommands.cpp) ----
    bool _EditCopy_Action();
    bool _WindowModel_Action();
    // "Save As...": a picture of the plot into a file.
    bool _FileSaveModel_Action();
    bool _Unitsmillisecondsms_Action();
    bool _Unitssecondss_Action();
    bool _Unitsmetersm_Action();
    bool _Unitskilometers_Action();
    bool _Unitskms_Action();
    bool _Unitsms_Action();
    bool _FilePrint_Action();
    bool _WindowData_Action();
    bool _WindowSection_Action();
    bool _ViewDataPoints_Action();
    bool _WindowFit_Action();

    // Seconds and metres per display unit of the plot at present.
    double timeUnitApplied() const { return currTimeUnit; }
    double distanceUnitApplied() const { return currDistanceUnit; }

protected:
    void activateEvent() override { Event_Activate(); }
    void deactivateEvent() override { Event_Deactivate(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Fills the pulse, once, when the window opens.
    void makePulse();

    double currTimeUnit = 1e-5;
    double currDistanceUnit = 1e-5;
    std::vector<double> pulse{0.0};
    // The pick group of each point of the canvas, from index 1.
    std::vector<int> mPointGroups{0};

private:
    void CreateControls();
    // The canvas takes a new time range: scales, traces' pixels, repaint.
    void rescaleTimes();
    // A typed limit (the left one, or the right one) taken when it lies
    // before (after) the other end, else refused with a beep.
    void applyTimeLimit(QLineEdit* field, bool left);
    // No picks on the plot.
    void clearPoints();
    // The symbol of a pick of group r: hidden, or a triangle above (odd r)
    // or below (even r) the point.
    static int pickSymbol(int group, bool hidden);
    static bool dataPointsHidden();
};
