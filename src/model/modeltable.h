#pragma once
// The main window: the layered earth model, the geophone spread and the
// display units, with the layer table, the spread fields, the arrival check
// boxes and "Update Times and Plots".  It owns the model and opens the Data,
// Plot and cross-section windows; they meet it through ModelWindowLink and it
// meets them through their links (links/windowlinks.h).

#include "core/earthmodel.h"
#include "core/utilities.h"
#include "links/windowlinks.h"
#include "model/windowrefresh.h"
#include "platform/programwindow.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPagedPaintDevice;
class QPainter;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class LayerCellDelegate;

class ModelTable : public ProgramWindow, public ModelWindowLink {
    Q_OBJECT

public:
    // The one model window; created (and opened) on first use.  (The shared
    // instance's accessor cannot carry the class's own name in C++.)
    static ModelTable* instance();
    // The shared window if it exists, else null; never creates one.
    static ModelTable* existing();

    ModelTable();
    ~ModelTable() override;

    // ---- the model and the spread (stored in m, s and m/s) ----
    EarthModel model;
    std::vector<layer>& layers = model.layers;
    std::vector<geophone>& phones = model.phones;
    int& numGeophone = model.numGeophone;
    double& shotOffset = model.shotOffset;
    double& spacing = model.spacing;

    // Display units: metres per shown distance unit, seconds per shown time
    // unit, metres per second per shown velocity unit.
    double distanceUnit = 0.0;
    double timeUnit = 0.0;
    double speedUnit = 0.0;

    bool changed = false;   // edits not yet saved to a model file
    bool loading = false;   // a model file is being read: spread fields stay quiet

    PlotWindowLink* myPlotWindow = nullptr;
    DataWindowLink* myDataWindow = nullptr;
    SectionWindowLink* mySectionWindow = nullptr;

    // Where the Data, Plot and cross-section windows reopen: items 1 to 4 are
    // top, left, height, width; applied only when the height exceeds 100.
    Utilities::WindowLimits PlotWinLimits{};
    Utilities::WindowLimits dataWinLimits{};
    Utilities::WindowLimits sectionWinLimits{};

    // ---- controls ----
    QLabel* geophoneCountLabel = nullptr;
    QLineEdit* EditNumGeophones = nullptr;
    QLabel* shotOffsetLabel = nullptr;
    QLineEdit* EditShotOffset = nullptr;
    QLabel* spacingLabel = nullptr;
    QLineEdit* EditGeophoneSpace = nullptr;
    QTableWidget* layerTable = nullptr;
    QPushButton* AddLayerButton = nullptr;
    QPushButton* DeleteLayerButton = nullptr;
    QPushButton* CalcButton = nullptr;
    QPushButton* FromPlotButton = nullptr;
    QLabel* StatusText = nullptr;
    QCheckBox* AirwaveCB = nullptr;
    QCheckBox* GroundRollCB = nullptr;
    QCheckBox* DirectWaveCB = nullptr;
    QCheckBox* FirstRefractCB = nullptr;
    QCheckBox* ReflectionCB = nullptr;

    // ---- window events ----
    void Event_Open();
    void Event_Activate();
    // True cancels the close (and a quit in progress).
    bool Event_CancelClose(bool appQuitting);
    bool cancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    // The save question of a quit, asked before any window closes.
    bool agreeToQuit() override;

    // Binds the menu items this window serves.
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // ---- layers ----
    bool addLayer() override;
    void updateLayers();

    // ---- computation and hand-over ----
    // Computes every arrival time, then tells each open window once.  A
    // large model is computed on threads of their own behind a progress
    // dialog; Cancel leaves the previous times, and "Model not yet
    // calculated".
    void calculateTimes() override;
    // The same; false when the user cancelled.
    bool calculate();
    bool calculateTimesUnlessCancelled() override { return calculate(); }
    // What changed for the other windows: each reloads once, the Data window
    // through the operation that fits the change.
    void updateTimes(ModelChange change = ModelChange::Times, double oldTimeUnit = 0.0);
    void updatePhones();

    // ---- display units ----
    bool changeToKilometers() override;
    bool changeToMeters() override;
    bool changeToKps() override;
    bool changeToMps() override;
    bool changeToMilliseconds() override;
    bool changeToSeconds() override;

    bool _Unitsmillisecondsms_Action();
    bool _Unitssecondss_Action();
    bool _Unitsmetersm_Action();
    bool _Unitskilometers_Action();
    bool _Unitskms_Action();
    bool _Unitsms_Action();

    // Writes the model into the file at path; true when it was written.
    bool SaveModel(const QString& path);

    // ---- model files, printing, copying and the Window menu
    //      (modelcommands.cpp) ----
    // Replaces the model with the one in the file, calculated; false when
    // the file was refused or the user cancelled its calculation, either of
    // which leaves the open model and every window as they were.
    bool OpenModel(const QString& path) override;
    bool openModelCancelled() const override { return mOpenCancelled; }
    bool _FileSaveModel_Action();
    // Passes File > Open on to the application.
    bool _FileOpenModel_Action();
    bool _FilePrint_Action();
    bool _EditCopyModel_Action();
    bool _WindowPlot_Action();
    bool _WindowData_Action();
    bool _WindowSection_Action();
    bool _WindowFit_Action();
    // Draws the model's page: title, spread lines and the layer table.
    void printModel(QPainter& g, QPagedPaintDevice& pages, int resolution);
    void copyModel();
    // Any table as tab-separated lines, and printed as a ruled table (the
    // height below it is returned).
    static QString copyListBox(const QTableWidget& list);
    static int printListbox(const QTableWidget& list, QPainter* g, QPagedPaintDevice* pages, int y, int resolution);

    // ---- the other windows ----
    void OpenDataWindow() override;
    PlotWindowLink* OpenPlotWindow() override;
    SectionWindowLink* OpenSectionWindow() override;
    void checkClosedWindows() override;
    // Writes the preferences file with this window's rectangles and units;
    // true when it was written.
    bool savePreferences() override;

    // ---- ModelWindowLink ----
    QWidget* window() override { return this; }
    const EarthModel& earthModel() const override { return model; }
    DisplayUnits displayUnits() const override { return {distanceUnit, timeUnit, speedUnit}; }
    ArrivalsShown arrivalsShown() const override;
    bool modelChanged() const override { return changed; }
    DataWindowLink* dataWindow() const override { return myDataWindow; }
    PlotWindowLink* plotWindow() const override { return myPlotWindow; }
    SectionWindowLink* sectionWindow() const override { return mySectionWindow; }
    void forgetWindow(QWidget* window) override;
    void keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits) override;
    void setSpreadField(SpreadField field, const QString& text) override;
    void showReflections() override;
    void enableFromPlotButton(bool enabled) override;
    void setStatusText(const QString& text) override;
    void replaceLayers(const std::vector<layer>& newLayers) override;
    void keepSpreadAndLayers() override;
    void restoreSpreadAndLayers() override;
    void dropKeptSpreadAndLayers() override;

    // ---- control handlers ----
    void EditNumGeophones_TextChange();
    void EditShotOffset_TextChange();
    void EditGeophoneSpace_TextChange();
    // The edit of a field ended (Return, Tab, focus elsewhere).
    void EditNumGeophones_LostFocus();
    void EditShotOffset_LostFocus();
    void EditGeophoneSpace_LostFocus();
    void AddLayerButton_Action();
    void DeleteLayerButton_Action();
    void CalcButton_Action();
    // "Model from Picks": the layers above the half-space from the Fit
    // window's lines.
    void FromPlotButton_Action();
    void AirwaveCB_Action();
    void GroundRollCB_Action();
    void DirectWaveCB_Action();
    void FirstRefractCB_Action();
    void ReflectionCB_Action();
    void layerTable_Open();
    void layerTable_CellAction(int row, int column);
    // Tab and Shift-Tab while a cell is edited; true when the key was used.
    bool layerTable_CellKeyDown(int row, int column, bool shift);

    // Text of a layer-table cell ("" when the cell does not exist).
    QString cellText(int row, int column) const;

protected:
    void activateEvent() override { Event_Activate(); }

private:
    void CreateControls();
    void fitLabel(QLabel* label);
    void placeControl(QWidget* control, int left, int top, int width, int height, Qt::Edges locks);
    void readPreferences();
    bool otherWindowsOpen() const;
    // Asks whether to save the changed model.  False keeps the window (Cancel,
    // a cancelled file dialog, a save that failed); discarded tells "Don't
    // Save".
    bool askToSaveChanges(bool& discarded);
    // Shows a window that is open already, in front.
    static void bringForward(QWidget* window);
    template <class Link>
    Link* openDependentWindow(Link*& kept, const std::function<Link*()>& make, const Utilities::WindowLimits& limits,
                              const std::function<bool(Link&)>& bind, void (*prepare)(Link&));
    void setModifiedMark(bool on);
    // The model has an edit not saved to a model file.
    void markChanged();
    // Brings every open window up to date with next (calculated here) or,
    // without it, with the model as it is, shown in units (WindowRefresh::run).
    bool refreshWindows(EarthModel* next, ModelChange change, const DisplayUnits& units, double oldTimeUnit,
                        const std::function<void()>& takeOver);
    // Calculates next and takes it over as refreshWindows does; then the
    // status and the changed mark say so.  False when cancelled.
    bool calculateAndTakeOver(EarthModel& next, const std::function<void()>& takeOver);
    // The Plot and Data windows may read the model's times where the model
    // keeps them; before its geophones change without a calculation (or go),
    // they keep what they show themselves.
    void letWindowsKeepTheirTimes();
    // Binds a new Plot window, its traces built behind the progress dialog
    // when they take long; a cancelled binding closes the window.
    bool bindPlotWindow(PlotWindowLink& plot);
    void setCell(int row, int column, const QString& text);
    void setCellEditable(int row, int column, bool editable);
    // A numbered row for every layer (rows beyond are left to updateLayers),
    // each thickness editable but the half-space's.
    void fitLayerRows();
    QTableWidgetItem* cell(int row, int column);
    void editCell(int row, int column);
    void distanceSwitch(double target, const QString& word);
    bool speedSwitch(double target);
    void timeSwitch(double target);

    LayerCellDelegate* mDelegate = nullptr;
    // The last OpenModel ended with the user's Cancel.
    bool mOpenCancelled = false;
    WindowRefresh mRefresh{*this, model};
    struct KeptSpreadAndLayers;
    std::unique_ptr<KeptSpreadAndLayers> mKept;
    friend class LayerCellDelegate;
};
