#pragma once
// How a new calculation, or a new display unit, reaches every window that
// shows the model, in one pass: the model window's side of it, apart from
// its controls.  And what an abandoned data-file open puts back of the model.

#include "core/earthmodel.h"
#include "links/windowlinks.h"

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

class WindowRefresh {
public:
    // The refresh of the windows of `owner`, the model window holding model.
    WindowRefresh(ModelWindowLink& owner, EarthModel& model);

    // What a calculation starts from: the model's layers and spread and its
    // geophones' distances, without times.
    EarthModel uncalculated();

    // Brings every open window up to date with next (calculated here) or,
    // without it, with the model as it is, shown in units.  Long work - the
    // calculation, the Plot window's traces, the Data window's model times -
    // runs on a thread of its own behind the progress dialog, into a model and
    // window updates of its own; only then is next swapped in for the model,
    // takeOver runs (the model window shows the change) and each window
    // shows its own.  The edit in progress is finished first.  False, with
    // the model and every window as they were, when the user cancelled, when
    // the work failed (the user was told why), and when it was asked for
    // while long work ran.
    bool run(EarthModel* next, ModelChange change, const DisplayUnits& units, double oldTimeUnit,
             const std::function<void()>& takeOver);

private:
    ModelWindowLink& mOwner;
    EarthModel& mModel;
    bool mRunning = false;
    // The geophones of the model the last calculation replaced, when small
    // and read by no window: the next calculation's geophones reuse their
    // memory rather than ask for a thousand vectors anew.
    std::vector<geophone> mSparePhones;
    // Lets go of the last model replaced; joined before the next one goes.
    std::jthread mLettingGo;
};

// The layers, the spread and the geophones (times and all) of a model as a
// data file's questions found them, for their Cancel to put back: a
// cancelled calculation leaves the geophones' times as they were, so the
// model's first geophones stay the kept ones, and those a smaller geophone
// count drops come here.
class KeptModel {
public:
    explicit KeptModel(const EarthModel& m);
    // The model's geophones are cut to newSize: those it drops are kept.
    void keepDropped(std::vector<geophone>& phones, std::size_t newSize);
    // Whether putting m back changes its geophones (not only their places).
    bool changesGeophones(const EarthModel& m) const;
    // Puts back the layers, the spread and the geophones; their distances
    // follow the spread.
    void restore(EarthModel& m);

private:
    std::vector<layer> mLayers;
    int mNumGeophone = 0;
    double mShotOffset = 0.0;
    double mSpacing = 0.0;
    std::size_t mPhonesStillHeld = 0;
    std::vector<geophone> mDroppedPhones;
};
