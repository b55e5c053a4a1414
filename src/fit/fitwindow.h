#pragma once
// The Fit window: each reflector's picks as squared distance against squared
// time, one fitted line per reflector ("Invert Picks") that the user may drag,
// a readout of the line under the pointer, and the statistics of the lines as
// they lie ("Fit Statistics").  The Data window opens it and feeds it; the
// model window's "Model from Picks" reads its lines.  It meets both windows
// only through their links.

#include "canvas/linething.h"
#include "core/dixlayer.h"
#include "links/windowlinks.h"
#include "platform/programwindow.h"

#include <string>
#include <vector>

class QLabel;
class SectionCanvas;
class UnixButton;

class FitWindow : public ProgramWindow, public FitWindowLink {
    Q_OBJECT

public:
    // Builds the window and shows it.
    FitWindow();
    ~FitWindow() override;

    // The model window whose display units the window reads, and the Data
    // window whose picks it shows (set by loadObservations).
    WindowLink<ModelWindowLink> myModelWindow;
    WindowLink<DataWindowLink> myDataWindow;

    // ---- controls ----
    SectionCanvas* myPlotCanvas = nullptr;
    UnixButton* InvertTimesPB = nullptr;
    UnixButton* ViewStatsButton = nullptr;
    QLabel* InfoText = nullptr;

    // ---- FitWindowLink ----
    QWidget* window() override { return this; }
    int fittedLineCount() const override;
    std::vector<FitLine> fitLines() const override;
    // Rebuilds the points from the Data window's picks; false, after telling
    // the user, when not a single point results.
    bool loadObservations(DataWindowLink& dw) override;

    // ---- control handlers ----
    // A line was released after a press on it or a drag.
    void myPlotCanvas_linesChanged();
    // The readout of the line under the pointer.
    void myPlotCanvas_MyMessage(const LineReadout& msg);
    // "Invert Picks": one fitted line per reflector and the report.
    void InvertTimesPB_Action();
    // "Fit Statistics": the report and the lines as they lie.
    void ViewStatsButton_Action();

    // ---- window events and menus ----
    void Event_Open();
    void Event_Close() override;
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    bool _WindowData_Action();
    bool _windowModel_Action();
    bool _WindowSection_Action();
    bool _WindowPlot_Action();
    bool _Unitsmillisecondsms_Action();
    bool _UnitsSecondss_Action();
    bool _Unitskilometers_Action();
    bool _Unitsmetersm_Action();
    // Prints the plot; true when it was printed.
    bool _FilePrint_Action();
    // Puts a picture of the plot on the clipboard.
    bool _EditCopy_Action();

    // The fit records and the report of the last Invert Picks.
    std::vector<dixLayer> myDixLayer{dixLayer{}};
    std::string sumResult;
    // From index 1: the notice that model times stand in for the reflector
    // has been shown, and the reflector has had no pick since.
    std::vector<bool> userWarned{false};

private:
    void CreateControls();
    void placeControl(QWidget* control, int left, int top, int width, int height, Qt::Edges locks);
    // The model window the commands act on, reached through the Data window.
    ModelWindowLink* commandModel() const;
    // A unit switch of that model window; false without one.
    void showNoPointsAlert();
};
