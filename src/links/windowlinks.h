#pragma once
// How the program's windows meet.  Each window family implements the small
// interface below that the others call, and none includes another family's
// headers.  The model window owns the model and opens the others; it makes
// them through windowMakers(), which the application object fills once at
// start-up.

#include "core/arrivals.h"
#include "core/dixlayer.h"
#include "core/earthmodel.h"
#include "core/fitreport.h"
#include "core/utilities.h"
#include "platform/windowregistry.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class DataWindowLink;
class FitWindowLink;
class PickTable;
class PlotWindowLink;
class QString;
class SectionWindowLink;

// The display units of the model window: metres per shown distance unit,
// seconds per shown time unit, metres per second per shown speed unit.
struct DisplayUnits {
    double distance = 1.0;
    double time = 0.001;
    double speed = 1.0;
};

// What changed for the windows that show the model: its times (a new
// calculation), or the display unit of distances or of times.
enum class ModelChange { Times, DistanceUnit, TimeUnit };

// A window's long work for a model, in two halves.  prepare() may run on a
// thread of its own while the event loop runs: it reads only the model it
// was made for and what it took from its window when it was made; while it
// runs no input reaches the windows and no refresh swaps the model
// (runWork, WindowRefresh), so nothing changes either.  commit() then runs
// on the window's thread, once the model window holds that model, and shows
// the result.  An update dropped without commit() leaves its window as it
// was.
class WindowUpdate {
public:
    virtual ~WindowUpdate() = default;
    // How many steps prepare() counts in progress.done.
    virtual int steps() const = 0;
    // False when progress.stop ended it early.
    virtual bool prepare(CalculationProgress& progress) = 0;
    virtual void commit() = 0;
};

// The windows whose rectangles the model window keeps for their next opening.
enum class DependentWindow { Data, Plot, Section };

// The spread fields of the model window.
enum class SpreadField { GeophoneCount, ShotOffset, GeophoneSpacing };

// What the other windows and the dialogs ask of the model window.
class ModelWindowLink {
public:
    virtual ~ModelWindowLink() = default;
    virtual QWidget* window() = 0;

    // ---- what the other windows read ----
    // The layers and the geophones with their computed times (m, s, m/s).
    virtual const EarthModel& earthModel() const = 0;
    virtual DisplayUnits displayUnits() const = 0;
    virtual ArrivalsShown arrivalsShown() const = 0;
    // The model has edits not saved to a model file.
    virtual bool modelChanged() const = 0;

    // ---- the other windows ----
    virtual DataWindowLink* dataWindow() const = 0;
    virtual PlotWindowLink* plotWindow() const = 0;
    virtual SectionWindowLink* sectionWindow() const = 0;
    // Open the window, or show the open one; the Plot and cross-section
    // openers answer the window, or null when there is none.
    virtual void OpenDataWindow() = 0;
    virtual PlotWindowLink* OpenPlotWindow() = 0;
    virtual SectionWindowLink* OpenSectionWindow() = 0;
    // A Data, Plot or cross-section window goes away: the model window no
    // longer refers to it.
    virtual void forgetWindow(QWidget* window) = 0;
    // Where the next window of this kind opens (top, left, height, width).
    virtual void keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits) = 0;
    // A window other than the model window has closed: while the model
    // window is hidden, the program quits when nothing else is open, and the
    // model window closes when only a help window is left.
    virtual void checkClosedWindows() = 0;
    // Writes the preferences file with the model window's rectangles and
    // units; true when it was written.
    virtual bool savePreferences() = 0;

    // ---- commands ----
    virtual bool changeToSeconds() = 0;
    virtual bool changeToMilliseconds() = 0;
    // A data file brings the model into line: a text (in display units) goes
    // into a spread field as if typed, layers are added, the Reflections box
    // is checked, and the times are computed again.
    virtual void setSpreadField(SpreadField field, const QString& text) = 0;
    virtual bool addLayer() = 0;
    virtual void showReflections() = 0;
    // Enables or disables "Model from Picks" (the Fit and Plot windows do;
    // stand-ins may leave it out).
    virtual void enableFromPlotButton(bool enabled) { (void)enabled; }
    // The status line (the Plot window's line edits; stand-ins may leave it out).
    virtual void setStatusText(const QString& text) { (void)text; }
    // Layers 1 to n of newLayers (element 0 unused; n the half-space) take
    // the place of the model's layers, whatever their number; the layer list
    // shows them, and the model counts as changed and not yet calculated
    // (the Plot window's inversion; stand-ins may leave it out).
    virtual void replaceLayers(const std::vector<layer>& newLayers) { (void)newLayers; }
    // Computes every arrival time and tells every open window, once.
    virtual void calculateTimes() = 0;
    // The same; false when the user cancelled it, which leaves the previous
    // times and every window as they were (stand-ins that cannot be
    // cancelled may leave it out).
    virtual bool calculateTimesUnlessCancelled()
    {
        calculateTimes();
        return true;
    }
    // An open of a data file that brought the model into line may be
    // abandoned: keepSpreadAndLayers() keeps the spread, the layers and the
    // arrivals shown as they are, restoreSpreadAndLayers() brings them back
    // with the times the geophones had (no calculation) and
    // dropKeptSpreadAndLayers() lets go of them once the open has gone
    // through (stand-ins may leave them out).
    virtual void keepSpreadAndLayers() {}
    virtual void restoreSpreadAndLayers() {}
    virtual void dropKeptSpreadAndLayers() {}
    // Replaces the model with the one in the file; false when the file was
    // refused, which leaves the open model as it was.
    virtual bool OpenModel(const QString& path) = 0;
    // The last OpenModel ended with the user's Cancel (not with a refusal).
    virtual bool openModelCancelled() const { return false; }

    // ---- the unit commands of the other windows (stand-ins may leave
    //      them out): the distance switches always answer true, the speed
    //      switches false when that unit was in force already ----
    virtual bool changeToKilometers() { return false; }
    virtual bool changeToMeters() { return false; }
    virtual bool changeToKps() { return false; }
    virtual bool changeToMps() { return false; }
};

// A unit command of the model window, for the windows that pass theirs on;
// not handled without a model window.
inline bool runUnitCommand(ModelWindowLink* model, bool (ModelWindowLink::*command)())
{
    return model && (model->*command)();
}

// What the model window (and a Plot or Fit window) asks of the Data window.
class DataWindowLink {
public:
    virtual ~DataWindowLink() = default;
    virtual QWidget* window() = 0;
    // Binds the window to the model window and rebuilds its table once after
    // a calculation; always true.
    virtual bool start(ModelWindowLink& model) = 0;
    // Rebuilds the table from the model, reloads the Plot and Fit windows'
    // picks and the misfit.
    virtual void updateWavesShown() = 0;
    virtual void updateRMS() = 0;
    // The model window's distanceUnit has its new value: one rebuild.
    virtual void distanceUnitChange() = 0;
    // The model window's timeUnit changed from oldUnit to newUnit (it has its
    // new value): one rebuild.
    virtual void timeUnitsChange(double oldUnit, double newUnit) = 0;
    // Shows or hides the uncertainty columns, and shows the numbers with the
    // significant digits, as the preferences now say.
    virtual void changeErrorsView() = 0;
    // The picks have changes not saved to a data file.
    virtual bool changed() const = 0;
    // The rebuild that start(model), distanceUnitChange() or
    // timeUnitsChange(oldTimeUnit, ...) makes, prepared for `next`, the
    // model that the model window holds when commit() runs; null when the
    // window has no long work to prepare.
    virtual std::unique_ptr<WindowUpdate> rebuildUpdate(ModelWindowLink& model, const EarthModel& next,
                                                        ModelChange change, double oldTimeUnit)
    {
        (void)model, (void)next, (void)change, (void)oldTimeUnit;
        return nullptr;
    }
    // The Fit window opened from this Data window, or null.
    virtual FitWindowLink* fitWindow() const = 0;
    // Opens this Data window's Fit window, or shows the open one: true when
    // one was open already, false when it was just opened or refused.
    virtual bool openFitWindow() = 0;
    // Reads a data file into the pick table; reports its own problems.
    virtual void OpenData(const QString& path) = 0;
    // ---- for the Plot and Fit windows ----
    // The picks beside the model's times (core/picktable.h).
    virtual const PickTable& pickTable() const = 0;
    // The fit of one pick column (2 + (j - 1) * S for reflector j).
    virtual dixLayer invertReflection(int column) const = 0;
    // The model window's geophones are about to change (or go) without a new
    // calculation: whatever the window reads of them it now keeps itself.
    virtual void modelGeophonesChanging() {}
    // The model window it belongs to, or null.
    virtual ModelWindowLink* modelWindow() const = 0;
    // Its Fit window is closing: the Data window no longer refers to it.
    virtual void forgetFitWindow(FitWindowLink* fit) { (void)fit; }
};

class FitWindowLink {
public:
    virtual ~FitWindowLink() = default;
    // How many lines the fit canvas holds (its line list's upper bound).
    virtual int fittedLineCount() const = 0;
    // The fit lines as they lie, from index 1 (reflector 1 first), in the
    // canvas's units: squared shown distance across, squared shown time up.
    virtual std::vector<FitLine> fitLines() const = 0;
    // The Fit window itself (to show or close it); null until it exists.
    virtual QWidget* window() { return nullptr; }
    // Rebuilds the fit points from the Data window's picks; false when not a
    // single point results (the Fit window has told the user).
    virtual bool loadObservations(DataWindowLink& data)
    {
        (void)data;
        return false;
    }
};

class PlotWindowLink {
public:
    virtual ~PlotWindowLink() = default;
    virtual QWidget* window() = 0;
    virtual bool loadModelData(ModelWindowLink& model) = 0;
    // loadModelData(model) prepared for `next` shown in `units`, the model
    // and units that the model window has when commit() runs; null when the
    // window has no long work to prepare.
    virtual std::unique_ptr<WindowUpdate> modelDataUpdate(ModelWindowLink& model, const EarthModel& next,
                                                          const DisplayUnits& units)
    {
        (void)model, (void)next, (void)units;
        return nullptr;
    }
    virtual bool loadObservations(DataWindowLink& data) = 0;
    virtual void resetLines() = 0;
    // The Data window whose picks it shows has closed.
    virtual void clearDataWindow() {}
    // The model window's geophones are about to change (or go) without a new
    // calculation: whatever the window reads of them it now keeps itself.
    virtual void modelGeophonesChanging() {}
    // The pulse length setting has a new value: the traces are built again
    // with it (stand-ins may leave it out).
    virtual void pulseLengthChange() {}
};

class SectionWindowLink {
public:
    virtual ~SectionWindowLink() = default;
    virtual QWidget* window() = 0;
    virtual bool loadModelData(ModelWindowLink& model) = 0;
};

// The makers of the windows that one window opens for another, set once by
// the application object.  Each makes a new window; an unset maker opens
// nothing.
struct WindowMakers {
    std::function<DataWindowLink*()> dataWindow;
    std::function<PlotWindowLink*()> plotWindow;
    std::function<SectionWindowLink*()> sectionWindow;
    std::function<FitWindowLink*()> fitWindow;
};

inline WindowMakers& windowMakers()
{
    static WindowMakers makers;
    return makers;
}

// A link to another window that reads as null once that window is gone.
template <class Link>
class WindowLink {
public:
    WindowLink() = default;
    WindowLink(Link* link) : mLink(link), mWidget(link ? link->window() : nullptr) {}

    Link* get() const { return mWidget ? mLink : nullptr; }
    Link* operator->() const { return get(); }
    Link& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Link* mLink = nullptr;
    QPointer<QWidget> mWidget;
};

namespace Utilities {

// The front-most model window among the program's windows, hidden ones
// included; nullptr when none is open.
inline ModelWindowLink* findModelWindow()
{
    for (QWidget* w : WindowRegistry::instance().windows())
        if (auto* model = dynamic_cast<ModelWindowLink*>(w))
            return model;
    return nullptr;
}

} // namespace Utilities
