#include "model/windowrefresh.h"

#include "platform/backgroundwork.h"

#include <QString>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// Below this much work (calculationWork) a calculation takes a few
// milliseconds and runs at once; above it, off the window thread.
constexpr double kBackgroundCalculation = 1e6;

// Whether a replaced model's geophones may serve the next calculation:
// small, and never read in place by a window (a window reads the times of a
// model whose work is long where the model keeps them).
bool spareable(const EarthModel& m)
{
    constexpr double kSpareBytes = 16.0 * 1024 * 1024;
    const double layers = std::max(1, m.halfSpace());
    const double geophones = static_cast<double>(m.phones.size());
    return !windowWorkIsLong(m) &&
           geophones * (2 * layers * sizeof(double) + sizeof(geophone)) <= kSpareBytes;
}

} // namespace

WindowRefresh::WindowRefresh(ModelWindowLink& owner, EarthModel& model) : mOwner(owner), mModel(model) {}

EarthModel WindowRefresh::uncalculated()
{
    static_assert(sizeof(geophone) == 10 * sizeof(double) + 2 * sizeof(std::vector<double>),
                  "every field of a geophone is set below");
    EarthModel next;
    next.layers = mModel.layers;
    next.numGeophone = mModel.numGeophone;
    next.shotOffset = mModel.shotOffset;
    next.spacing = mModel.spacing;
    // Each geophone made in the memory of a spare one as a new one would be.
    next.phones = std::exchange(mSparePhones, {});
    next.phones.resize(mModel.phones.size());
    for (std::size_t g = 0; g < mModel.phones.size(); ++g) {
        geophone& p = next.phones[g];
        p.x = mModel.phones[g].x;
        p.observedTime = mModel.phones[g].observedTime;
        p.airwavetime = p.groundrolltime = p.directWaveTime = p.firstRefractionTime = 0.0;
        p.airwaveCoeff = p.directWaveCoeff = p.firstRefractionCoeff = p.groundRollCoeff = 0.0;
        p.reflectionTime.assign(1, 0.0);
        p.reflectionCoeff.assign(1, 0.0);
    }
    return next;
}

bool WindowRefresh::run(EarthModel* next, ModelChange change, const DisplayUnits& units, double oldTimeUnit,
                        const std::function<void()>& takeOver)
{
    // While long work runs, the model may be what that work reads: no
    // refresh swaps it or changes the windows under it (it is refused).
    if (longWorkRunning())
        return false;
    finishEditing();
    PlotWindowLink* plotWindow = mOwner.plotWindow();
    DataWindowLink* dataWindow = mOwner.dataWindow();
    const EarthModel& target = next ? *next : mModel;
    std::unique_ptr<WindowUpdate> plot = plotWindow ? plotWindow->modelDataUpdate(mOwner, target, units) : nullptr;
    std::unique_ptr<WindowUpdate> data =
        dataWindow ? dataWindow->rebuildUpdate(mOwner, target, change, oldTimeUnit) : nullptr;
    const double work = windowWork(target) * ((plot ? 1 : 0) + (data ? 1 : 0));
    const bool isLong = (next && calculationWork(*next) > kBackgroundCalculation) || work > longWorkLimit();
    if (isLong && mRunning)
        return false;
    const bool outer = !mRunning;
    mRunning = true;
    const struct Done {
        bool& running;
        bool outer;
        ~Done()
        {
            if (outer)
                running = false;
        }
    } done{mRunning, outer};

    // The windows show the model only once it and all they make of it are
    // whole; Cancel leaves everything as it was.
    const int steps =
        (next ? std::max(0, next->numGeophone) : 0) + (plot ? plot->steps() : 0) + (data ? data->steps() : 0);
    const QString label =
        next ? QStringLiteral("Calculating the arrival times...") : QStringLiteral("Updating the windows...");
    const int threads = next ? calculationThreads(*next) : 1;
    const bool finished = runWork(
        label, steps, isLong,
        [&](CalculationProgress& progress) {
            return (!next || calculateTimes(*next, threads, progress)) && (!plot || plot->prepare(progress)) &&
                   (!data || data->prepare(progress));
        },
        mOwner.window());
    if (!finished)
        return false;

    // The old model goes once the windows have let go of it, when the event
    // loop comes round again, and on a thread of its own: the system takes a
    // few hundred milliseconds to take back a large model's memory.
    if (next) {
        auto old = std::make_shared<EarthModel>(std::exchange(mModel, std::move(*next)));
        if (spareable(*old))
            mSparePhones = std::move(old->phones);
        QTimer::singleShot(0, mOwner.window(), [this, old]() mutable {
            try {
                mLettingGo = std::jthread([model = std::move(old)]() mutable { model.reset(); });
            } catch (const std::system_error&) {
                // No thread to be had: the model went here, with the work
                // that could not start.
            }
        });
    }
    if (takeOver)
        takeOver();
    // The Plot and cross-section windows rebuild from the model first; the
    // Data window's one rebuild then reloads the picks into the Plot and Fit
    // windows, so that each window reloads once.
    if (plot)
        plot->commit();
    else if (plotWindow)
        plotWindow->loadModelData(mOwner);
    if (SectionWindowLink* section = mOwner.sectionWindow())
        section->loadModelData(mOwner);
    if (data) {
        data->commit();
    } else if (dataWindow) {
        switch (change) {
        case ModelChange::Times:
            dataWindow->start(mOwner);
            break;
        case ModelChange::DistanceUnit:
            dataWindow->distanceUnitChange();
            break;
        case ModelChange::TimeUnit:
            dataWindow->timeUnitsChange(oldTimeUnit, mOwner.displayUnits().time);
            break;
        }
    }
    return true;
}

KeptModel::KeptModel(const EarthModel& m)
    : mLayers(m.layers), mNumGeophone(m.numGeophone), mShotOffset(m.shotOffset), mSpacing(m.spacing),
      mPhonesStillHeld(m.phones.size())
{
}

void KeptModel::keepDropped(std::vector<geophone>& phones, std::size_t newSize)
{
    if (newSize >= mPhonesStillHeld)
        return;
    const auto from = phones.begin() + static_cast<std::ptrdiff_t>(newSize);
    const auto to = phones.begin() + static_cast<std::ptrdiff_t>(std::min(mPhonesStillHeld, phones.size()));
    mDroppedPhones.insert(mDroppedPhones.begin(), std::make_move_iterator(from), std::make_move_iterator(to));
    mPhonesStillHeld = newSize;
}

bool KeptModel::changesGeophones(const EarthModel& m) const
{
    return m.phones.size() != mPhonesStillHeld || !mDroppedPhones.empty();
}

void KeptModel::restore(EarthModel& m)
{
    if (changesGeophones(m)) {
        m.phones.resize(mPhonesStillHeld);
        m.phones.insert(m.phones.end(), std::make_move_iterator(mDroppedPhones.begin()),
                        std::make_move_iterator(mDroppedPhones.end()));
        mDroppedPhones.clear();
        mPhonesStillHeld = m.phones.size();
    }
    m.layers = mLayers;
    m.numGeophone = mNumGeophone;
    m.shotOffset = mShotOffset;
    m.spacing = mSpacing;
    updatePhones(m);
}
