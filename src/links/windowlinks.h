#pragma once
// What the model table asks of the windows it opens (Data, Plot, Fit and
// Cross-section).  Those windows implement these small interfaces, so the
// model table does not depend on their classes and their folders.

#include "platform/windowregistry.h"

class ModelTable;
class DataWindowLink;
class QString;
class QWidget;

// What the other windows and the dialogs ask of the model window.
class ModelWindowLink {
public:
    virtual ~ModelWindowLink() = default;
    virtual QWidget* window() = 0;
    // A window other than the model window has closed: while the model
    // window is hidden, the program quits when nothing else is open, and the
    // model window closes when only a help window is left.
    virtual void checkClosedWindows() = 0;
    // Writes the preferences file with the model window's rectangles and
    // units; true when it was written.
    virtual bool savePreferences() = 0;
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

class FitWindowLink {
public:
    virtual ~FitWindowLink() = default;
    // How many lines the fit canvas holds (its line list's upper bound).
    virtual int fittedLineCount() const = 0;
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

class DataWindowLink {
public:
    virtual ~DataWindowLink() = default;
    virtual QWidget* window() = 0;
    // Binds the window to the model table and rebuilds its table; always true.
    virtual bool start(ModelTable& model) = 0;
    virtual void updateWavesShown() = 0;
    virtual void updateRMS() = 0;
    // Called after the model table's distanceUnit has its new value.
    virtual void distanceUnitChange() = 0;
    // Called before the model table's timeUnit changes.
    virtual void timeUnitsChange(double oldUnit, double newUnit) = 0;
    // Shows or hides the uncertainty columns as the preference says.
    virtual void changeErrorsView() = 0;
    // The picks have changes not saved to a data file.
    virtual bool changed() const = 0;
    // The Fit window opened from this Data window, or null.
    virtual FitWindowLink* fitWindow() const = 0;
    // Opens this Data window's Fit window, or shows the open one: true when
    // one was open already, false when it was just opened or refused.
    virtual bool openFitWindow() = 0;
    // Reads a data file into the pick table; reports its own problems.
    virtual void OpenData(const QString& path) = 0;
};

class PlotWindowLink {
public:
    virtual ~PlotWindowLink() = default;
    virtual QWidget* window() = 0;
    virtual bool loadModelData(ModelTable& model) = 0;
    virtual bool loadObservations(DataWindowLink& data) = 0;
    virtual void resetLines() = 0;
    // The Data window whose picks it shows has closed.
    virtual void clearDataWindow() {}
};

class SectionWindowLink {
public:
    virtual ~SectionWindowLink() = default;
    virtual QWidget* window() = 0;
    virtual bool loadModelData(ModelTable& model) = 0;
};
