/*
 * Keeps a table of geophones with picked times, pick errors and model times, and answers what each
 * cell shows. Picks and errors are stored in seconds by group and geophone index; a column carries
 * only a role and an index, and mOrder maps shown rows to geophone indexes, so sorting moves no
 * entries. updateWavesShown rebuilds rows, groups and columns from the model and takes over copied
 * or borrowed model times. Edits, pastes, the misfit, the velocity fit and the copied text then
 * work on these stores.
 */
#include "core/picktable.h"

#include "core/filevalues.h"
#include "core/modelfile.h"
#include "core/modeltext.h"
#include "core/numbers.h"
#include "core/utilities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {

// An empty cell among the numbers: a not-a-number with a payload of its own,
// so that a computed not-a-number still reads as a number.
constexpr std::uint64_t kNothingBits = 0x7FF8'0000'0000'5A17ULL;
const double kNothing = std::bit_cast<double>(kNothingBits);

bool isNothing(double v)
{
    // Compared by bits, because a not-a-number is unequal even to itself and == would never find
    // the mark.
    return std::bit_cast<std::uint64_t>(v) == kNothingBits;
}

// A model time of an arrival that does not exist (the model's no-arrival
// time): an empty cell too, but one that no misfit or fit ever counts.
constexpr std::uint64_t kNoArrivalBits = 0x7FF8'0000'0000'A5E1ULL;
const double kNoArrival = std::bit_cast<double>(kNoArrivalBits);

bool isNoArrival(double v)
{
    return std::bit_cast<std::uint64_t>(v) == kNoArrivalBits;
}

double modelTime(double seconds)
{
    // A computed not-a-number fails this test and is passed on as it is, so it does not turn into
    // a missing arrival.
    return seconds >= noArrivalTime ? kNoArrival : seconds;
}

std::optional<double> present(double v)
{
    if (isNothing(v) || isNoArrival(v))
        return std::nullopt;
    return v;
}

std::string distanceHeading(double distanceUnit)
{
    return distanceUnit >= 10 ? "Distance (km)" : "Distance (m)";
}

std::string pickHeading(double timeUnit)
{
    return timeUnit >= 1 ? "Picked time (s)" : "Picked time (ms)";
}

int compareNumbers(double a, double b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

bool isBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Groups count from 1, so slot 0 of mPicks and mReflectionTimes is unused and the two slots of
// mPicks give one group. Columns 0, 1 and 2 keep these roles in every rebuild; pickColumn and the
// unit changes rely on that.
PickTable::PickTable()
    : mColumns{{"Geophone", false, Role::GeophoneNumber, 0},
               {"Distance(m)", false, Role::Distance, 0},
               {"Picked time (ms)", true, Role::Pick, 1}},
      mPicks(2), mReflectionTimes(1)
{
}

// ---------------------------------------------------------------- cells

int PickTable::storageRow(int row) const
{
    // An empty mOrder stands for geophone order. The row is not checked here, so callers must have
    // done so.
    return mOrder.empty() ? row : mOrder[static_cast<std::size_t>(row)];
}

const PickTable::Column* PickTable::column(int c) const
{
    if (c < 0 || c >= columnCount())
        return nullptr;
    return &mColumns[static_cast<std::size_t>(c)];
}

const PickTable::Entries* PickTable::entriesOf(const Column& c) const
{
    // Any role but Pick lands in mErrors, so pass only Pick or Uncertainty columns. The result is
    // null for group 0 and for a group not held, as for errors while mErrors is empty.
    const std::vector<Entries>& groups = c.role == Role::Pick ? mPicks : mErrors;
    if (c.index < 1 || c.index >= static_cast<int>(groups.size()))
        return nullptr;
    return &groups[static_cast<std::size_t>(c.index)];
}

PickTable::Entries* PickTable::entriesOf(const Column& c)
{
    // Only sheds the const that the shared lookup added; the object itself is not const here, so
    // writing through the result is valid.
    return const_cast<Entries*>(std::as_const(*this).entriesOf(c));
}

std::optional<double> PickTable::entryAt(const Column& c, int geophoneIndex) const
{
    const Entries* e = entriesOf(c);
    if (!e || e->seconds.empty())
        return std::nullopt;
    return present(e->seconds[static_cast<std::size_t>(geophoneIndex)]);
}

std::uint64_t PickTable::typedKey(int geophoneIndex, const Column& c)
{
    // Bit 0 tells an error from a pick, the next 15 bits hold the group and the rest the geophone
    // index: index 4 in the error column of group 2 gives 4 * 65536 + 2 * 2 + 1 = 262149.
    // resizeRows, keepGroups and changeErrorsView take keys apart by the same layout, so it must
    // change in all of them together.
    return (static_cast<std::uint64_t>(geophoneIndex) << 16) | (static_cast<std::uint64_t>(c.index) << 1) |
           (c.role == Role::Uncertainty ? 1U : 0U);
}

void PickTable::setEntry(const Column& c, int geophoneIndex, std::optional<double> seconds, Form form,
                         const std::string& typed)
{
    Entries* e = entriesOf(c);
    if (!e)
        return;
    const std::uint64_t key = typedKey(geophoneIndex, c);
    // The old text goes first, whatever replaces it, so that a cleared or pasted entry cannot show
    // text typed earlier.
    mTyped.erase(key);
    // Clearing a cell in a group without entries allocates nothing, so the group goes on costing
    // no memory per row.
    if (e->seconds.empty()) {
        if (!seconds)
            return;
        // The first entry of a group makes room for all its rows.
        e->seconds.assign(static_cast<std::size_t>(mRowCount), kNothing);
        e->form.assign(static_cast<std::size_t>(mRowCount), Form::Number);
    }
    const auto i = static_cast<std::size_t>(geophoneIndex);
    e->seconds[i] = seconds ? *seconds : kNothing;
    e->form[i] = seconds ? form : Form::Number;
    if (seconds && form == Form::Typed)
        mTyped[key] = typed;
}

std::string PickTable::entryText(const Column& c, int geophoneIndex) const
{
    const Entries* e = entriesOf(c);
    if (!e || e->seconds.empty())
        return {};
    const auto i = static_cast<std::size_t>(geophoneIndex);
    const double v = e->seconds[i];
    if (isNothing(v))
        return {};
    switch (e->form[i]) {
    case Form::Typed:
        // The text may be gone although the form still says Typed, as after a change of time unit;
        // the entry then shows its number by Str.
        if (auto it = mTyped.find(typedKey(geophoneIndex, c)); it != mTyped.end())
            return it->second;
        break;
    case Form::ModelTime:
        return formatted(v / mTimeUnit, mDigits);
    case Form::Number:
        break;
    }
    return Str(v / mTimeUnit);
}

double PickTable::distanceOf(int geophoneIndex) const
{
    // Index 0 lies one shot offset away: with spacing 10 and offset 5, index 3 gives 3 * 10 + 5 =
    // 35.
    return geophoneIndex * mSpacing + mShotOffset;
}

std::string PickTable::cell(int row, int c) const
{
    const Column* col = column(c);
    if (!col || row < 0 || row >= rowCount())
        return {};
    const int g = storageRow(row);
    switch (col->role) {
    case Role::GeophoneNumber:
        return IntStr(g + 1);
    case Role::Distance:
        return formatted(distanceOf(g) / mDistanceUnit, mDigits);
    case Role::Pick:
    case Role::Uncertainty:
        return entryText(*col, g);
    case Role::ModelTime:
    case Role::OtherTime: {
        const auto t = value(row, c);
        return t ? formatted(*t / mTimeUnit, mDigits) : std::string();
    }
    case Role::Blank:
        break;
    }
    return {};
}

// Gives the number behind a cell in stored units, not display units: times in seconds, distances
// undivided, geophones counted from 1. Sorting and the velocity fit therefore do not depend on the
// units shown.
std::optional<double> PickTable::value(int row, int c) const
{
    const Column* col = column(c);
    if (!col || row < 0 || row >= rowCount())
        return std::nullopt;
    const int g = storageRow(row);
    // The two time lookups can return an empty mark as if it were a number; this turns the marks
    // into nullopt.
    const auto at = [](std::optional<double> stored) -> std::optional<double> {
        return stored ? present(*stored) : std::nullopt;
    };
    switch (col->role) {
    case Role::GeophoneNumber:
        return g + 1;
    case Role::Distance:
        return distanceOf(g);
    case Role::Pick:
    case Role::Uncertainty:
        return entryAt(*col, g);
    case Role::ModelTime:
        return at(reflectionTimeAt(col->index, g));
    case Role::OtherTime:
        return at(otherTimeAt(col->index, g));
    case Role::Blank:
        break;
    }
    return std::nullopt;
}

void PickTable::setCell(int row, int c, const std::string& text)
{
    const Column* col = column(c);
    if (!col || row < 0 || row >= rowCount() || (col->role != Role::Pick && col->role != Role::Uncertainty))
        return;
    // A blank text clears the entry. Other text is kept beside its value in seconds: "25" in a
    // unit of 0.001 is stored as 0.025 and still shown as typed. Val would read a text that is no
    // number as 0; commitEdit refuses such text before it gets here.
    if (isBlankText(text))
        setEntry(*col, storageRow(row), std::nullopt, Form::Number);
    else
        setEntry(*col, storageRow(row), Val(text) * mTimeUnit, Form::Typed, text);
}

void PickTable::setTime(int row, int c, std::optional<double> seconds)
{
    const Column* col = column(c);
    if (!col || row < 0 || row >= rowCount() || (col->role != Role::Pick && col->role != Role::Uncertainty))
        return;
    setEntry(*col, storageRow(row), seconds, Form::Number);
}

std::string PickTable::heading(int c) const
{
    const Column* col = column(c);
    return col ? col->heading : std::string();
}

bool PickTable::isEditable(int c) const
{
    const Column* col = column(c);
    return col && col->editable;
}

ColumnKind PickTable::columnKind(int c) const
{
    const Column* col = column(c);
    if (!col)
        return ColumnKind::Empty;
    switch (col->role) {
    case Role::GeophoneNumber:
        return ColumnKind::Geophone;
    case Role::Distance:
        return ColumnKind::Distance;
    case Role::Pick:
        return ColumnKind::Pick;
    case Role::Uncertainty:
        return ColumnKind::Uncertainty;
    case Role::ModelTime:
        return ColumnKind::ReflectionTime;
    case Role::OtherTime:
        return ColumnKind::OtherArrival;
    case Role::Blank:
        break;
    }
    return ColumnKind::Empty;
}

int PickTable::geophoneOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return storageRow(row) + 1;
}

int PickTable::rowOfGeophone(int g) const
{
    if (g < 1 || g > rowCount())
        return -1;
    // In geophone order g stands in row g - 1, so that row is tried first; only a sorted table
    // needs the search.
    if (geophoneOfRow(g - 1) == g)
        return g - 1;
    for (int r = 0; r < rowCount(); ++r)
        if (geophoneOfRow(r) == g)
            return r;
    return -1;
}

std::string PickTable::geophoneCell(int g, int c) const
{
    // An unknown geophone gives row -1, for which cell returns an empty text.
    return cell(rowOfGeophone(g), c);
}

int PickTable::pickColumn(int group) const
{
    if (group < 1 || group > mGroups)
        return -1;
    // After the two fixed columns each group takes mStep columns: pick, error if shown, model
    // time. With errors the step is 3, so group 2 has its pick in 2 + 1 * 3 = 5, its error in 6
    // and its model time in 7; without errors the step is 2 and they are in 4 and 5.
    return 2 + (group - 1) * mStep;
}

bool PickTable::mayHoldEntries(int c) const
{
    const Column* col = column(c);
    if (!col || (col->role != Role::Pick && col->role != Role::Uncertainty))
        return false;
    const Entries* e = entriesOf(*col);
    // Clearing the last entry keeps the storage, so true means that the group has held an entry,
    // not that one is there now.
    return e && !e->seconds.empty();
}

int PickTable::uncertaintyColumn(int group) const
{
    const int p = pickColumn(group);
    return p < 0 || mStep != 3 ? -1 : p + 1;
}

int PickTable::modelTimeColumn(int group) const
{
    const int p = pickColumn(group);
    return p < 0 || !mHasModelTimes ? -1 : p + mStep - 1;
}

// ---------------------------------------------------------------- rebuilding

void PickTable::resizeRows(int count)
{
    if (count < mRowCount) {
        // Entries of geophones that leave the table do not come back with them.
        std::erase_if(mTyped, [count](const auto& entry) { return static_cast<int>(entry.first >> 16) >= count; });
    }
    // Groups without entries stay empty. In the others seconds and form change size together,
    // because both are read by the same geophone index.
    for (std::vector<Entries>* groups : {&mPicks, &mErrors})
        for (Entries& e : *groups)
            if (!e.seconds.empty()) {
                e.seconds.resize(static_cast<std::size_t>(count), kNothing);
                e.form.resize(static_cast<std::size_t>(count), Form::Number);
            }
    mRowCount = count;
}

void PickTable::keepGroups(int groups)
{
    for (std::vector<Entries>* entries : {&mPicks, &mErrors}) {
        // An empty mErrors belongs to a table without error columns and stays empty;
        // changeErrorsView sizes it when the columns appear. Otherwise one slot more than the
        // group count is needed, since slot 0 is unused.
        if (entries->empty() && entries == &mErrors && mStep != 3)
            continue;
        entries->resize(static_cast<std::size_t>(groups) + 1);
    }
    std::erase_if(mTyped, [groups](const auto& entry) { return static_cast<int>((entry.first & 0xFFFF) >> 1) > groups; });
}

void PickTable::insertColumn(int at, Column c)
{
    mColumns.insert(mColumns.begin() + at, std::move(c));
}

void PickTable::removeColumn(int at)
{
    mColumns.erase(mColumns.begin() + at);
}

namespace {

// The reflector groups a rebuild makes: one per reflector that the last
// calculation gave times for.  When it gave none (layers added since), the
// table keeps the single group without model times rather than a group with
// no columns; `shown` says whether the groups have model times.
int reflectorGroups(const EarthModel& model, const PickTableView& view, bool& shown)
{
    const int L = model.halfSpace();
    int G = 1;
    shown = false;
    // Slot 0 of phones and of reflectionTime is not counted. With L = 4 and 3 entries in
    // reflectionTime, G is min(3, 2) = 2. The first geophone's entries decide for the whole table.
    if (view.reflections && L >= 2 && model.phones.size() > 1) {
        G = std::min(L - 1, static_cast<int>(model.phones[1].reflectionTime.size()) - 1);
        shown = G >= 1;
        if (!shown)
            G = 1;
    }
    return G;
}

// An arrival that may get a column of its own. Holding the geophone member as a pointer lets one
// loop copy whichever arrivals are shown.
struct OtherArrival {
    bool checked;
    const char* heading;
    double geophone::*field;
};

std::vector<OtherArrival> otherArrivalsShown(const PickTableView& view)
{
    std::vector<OtherArrival> shown;
    // This order is the column order, and a position in the result is the index that an OtherTime
    // column carries. Times must therefore be gathered with the same view that the columns are
    // built from.
    for (const OtherArrival& o : {OtherArrival{view.airwave, "Airwave", &geophone::airwavetime},
                                  OtherArrival{view.groundRoll, "Ground Roll", &geophone::groundrolltime},
                                  OtherArrival{view.direct, "Direct", &geophone::directWaveTime},
                                  OtherArrival{view.firstRefraction, "Refraction", &geophone::firstRefractionTime}})
        if (o.checked)
            shown.push_back(o);
    return shown;
}

} // namespace

namespace {

// The model times of n rows in one pass over the known geophones.
bool copyModelTimes(const PickTable::BorrowedTimes& from, std::size_t n, PickTable::ModelTimes& to,
                    CalculationProgress* progress)
{
    // Each column starts out full of kNothing, so rows past from.known, and reflectors that a
    // geophone has no time for, remain empty cells. Slot 0 of the reflection times gets no rows.
    to.reflection.resize(from.groupColumns);
    for (std::size_t j = 1; j < to.reflection.size(); ++j)
        to.reflection[j].assign(n, kNothing);
    to.other.resize(from.others.size());
    for (std::vector<double>& column : to.other)
        column.assign(n, kNothing);
    for (std::size_t g = 1; g <= from.known; ++g) {
        // Looked at once per geophone. A stop leaves `to` partly filled, and the false result,
        // kept in ModelTimes::complete, is what tells.
        if (progress && progress->stop.load(std::memory_order_relaxed))
            return false;
        const geophone& p = from.phones[g];
        const std::size_t i = g - 1;
        const std::size_t reflectors = std::min(to.reflection.size(), p.reflectionTime.size());
        for (std::size_t j = 1; j < reflectors; ++j)
            to.reflection[j][i] = modelTime(p.reflectionTime[j]);
        for (std::size_t o = 0; o < from.others.size(); ++o)
            to.other[o][i] = modelTime(p.*from.others[o]);
        if (progress)
            progress->done.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

} // namespace

PickTable::ModelTimes PickTable::gatherModelTimes(const EarthModel& model, const PickTableView& view,
                                                  CalculationProgress* progress, bool borrow)
{
    ModelTimes times;
    bool shown = false;
    const int G = reflectorGroups(model, view, shown);
    // Clamped just as in updateWavesShown, so that a gathered column has one entry per table row.
    const int n = std::clamp(model.numGeophone, 0, maxGeophones);
    BorrowedTimes from;
    from.phones = model.phones.data();
    // phones[0] is no geophone, so one less than its size can be read: 5 geophones with 4 elements
    // in phones give min(5, 3) = 3 known ones, and the last two rows stay empty.
    from.known = static_cast<std::size_t>(std::max(0, std::min(n, static_cast<int>(model.phones.size()) - 1)));
    from.groupColumns = shown ? static_cast<std::size_t>(G) + 1 : 1;
    for (const OtherArrival& o : otherArrivalsShown(view))
        from.others.push_back(o.field);
    // Borrowing hands over a pointer into model.phones instead of copies. The model must then
    // outlive the use of these times and must not reallocate its phones until
    // holdsItsOwnModelTimes has copied them.
    if (borrow) {
        times.borrowed = std::move(from);
        times.complete = true;
        if (progress)
            progress->done.fetch_add(n, std::memory_order_relaxed);
        return times;
    }
    times.complete = copyModelTimes(from, static_cast<std::size_t>(n), times, progress);
    return times;
}

void PickTable::holdsItsOwnModelTimes()
{
    // A null phones pointer means that the table already keeps its own times. Otherwise this must
    // run while the borrowed phones still exist; afterwards the table reads no more times from
    // them.
    if (!mBorrowed.phones)
        return;
    ModelTimes own;
    copyModelTimes(mBorrowed, static_cast<std::size_t>(mRowCount), own, nullptr);
    mReflectionTimes = std::move(own.reflection);
    mOtherTimes = std::move(own.other);
    mBorrowed = {};
}

namespace {

// Geophone g's time in column `column` of times the table keeps itself;
// none where that column was not gathered.
std::optional<double> keptTimeAt(const std::vector<std::vector<double>>& times, int column, int g)
{
    if (column < 0 || column >= static_cast<int>(times.size()) || times[static_cast<std::size_t>(column)].empty())
        return std::nullopt;
    return times[static_cast<std::size_t>(column)][static_cast<std::size_t>(g)];
}

} // namespace

std::optional<double> PickTable::reflectionTimeAt(int group, int g) const
{
    if (!mBorrowed.phones)
        return keptTimeAt(mReflectionTimes, group, g);
    // Read as copyModelTimes would have copied it.
    if (group < 1 || static_cast<std::size_t>(group) >= mBorrowed.groupColumns || mRowCount == 0)
        return std::nullopt;
    // A copy would hold kNothing here, so returning the same mark makes borrowed and copied times
    // read alike. g counts from 0 but phones from 1, hence g + 1 below.
    if (static_cast<std::size_t>(g) >= mBorrowed.known)
        return kNothing;
    const geophone& p = mBorrowed.phones[static_cast<std::size_t>(g) + 1];
    return static_cast<std::size_t>(group) < p.reflectionTime.size()
               ? modelTime(p.reflectionTime[static_cast<std::size_t>(group)])
               : kNothing;
}

std::optional<double> PickTable::otherTimeAt(int slot, int g) const
{
    if (!mBorrowed.phones)
        return keptTimeAt(mOtherTimes, slot, g);
    // Slots count from 0 in the order of the arrivals shown, unlike reflector groups, which count
    // from 1.
    if (slot < 0 || static_cast<std::size_t>(slot) >= mBorrowed.others.size() || mRowCount == 0)
        return std::nullopt;
    if (static_cast<std::size_t>(g) >= mBorrowed.known)
        return kNothing;
    const geophone& p = mBorrowed.phones[static_cast<std::size_t>(g) + 1];
    return modelTime(p.*mBorrowed.others[static_cast<std::size_t>(slot)]);
}

void PickTable::updateWavesShown(const EarthModel& model, const PickTableView& view)
{
    ModelTimes times = gatherModelTimes(model, view);
    updateWavesShown(model, view, times);
}

void PickTable::updateWavesShown(const EarthModel& model, const PickTableView& view, ModelTimes& times)
{
    // The uncertainty columns follow the setting before anything is placed by
    // the column step.
    changeErrorsView(view.useErrorBars);
    const int S = mStep;
    // mOrder has one entry per old row, so it is dropped before the row count changes; a rebuilt
    // table is back in geophone order.
    mOrder.clear();

    const int n = std::clamp(model.numGeophone, 0, maxGeophones);
    resizeRows(n);
    // Typed texts belong to the time unit they were typed in.
    if (view.timeUnit != mTimeUnit)
        std::erase_if(mTyped, [](const auto&) { return true; });
    mSpacing = model.spacing;
    mShotOffset = model.shotOffset;
    mDistanceUnit = view.distanceUnit;
    mTimeUnit = view.timeUnit;
    mDigits = view.significantDigits;

    bool shown = false;
    const int G = reflectorGroups(model, view, shown);
    // Later groups keep their picks only while the table had them as groups.
    keepGroups(mHasModelTimes && shown ? std::min(G, mGroups) : 1);
    // The call before cuts and this one grows: going from 3 groups to 5, min(5, 3) = 3 keep their
    // picks and groups 4 and 5 start empty. Going from 5 to 3 and back to 5 does not bring the
    // picks of groups 4 and 5 back.
    keepGroups(G);
    mGroups = G;
    mHasModelTimes = shown;

    mColumns.clear();
    mColumns.push_back({"Geophone", false, Role::GeophoneNumber, 0});
    mColumns.push_back({distanceHeading(view.distanceUnit), false, Role::Distance, 0});
    mColumns.push_back({pickHeading(view.timeUnit), true, Role::Pick, 1});
    if (S == 3)
        mColumns.push_back({"Error", true, Role::Uncertainty, 1});

    // The pick and error columns of group 1 are already in place, so the first round adds only its
    // model time. The order pushed here must match the arithmetic in pickColumn and
    // modelTimeColumn.
    for (int j = 1; shown && j <= G; ++j) {
        if (j >= 2) {
            mColumns.push_back({"Pick Refl. " + IntStr(j), true, Role::Pick, j});
            if (S == 3)
                mColumns.push_back({"Pick Err. " + IntStr(j), true, Role::Uncertainty, j});
        }
        mColumns.push_back({j == 1 ? std::string("Refl.1") : "Refl. " + IntStr(j), false, Role::ModelTime, j});
    }
    const std::vector<OtherArrival> others = otherArrivalsShown(view);
    for (std::size_t o = 0; o < others.size(); ++o)
        mColumns.push_back({others[o].heading, false, Role::OtherTime, static_cast<int>(o)});

    // The caller's `times` is left holding the table's former times. It must have been gathered
    // for this same model and view, or column indexes and row count would not fit the columns just
    // built.
    std::swap(mReflectionTimes, times.reflection);
    std::swap(mOtherTimes, times.other);
    std::swap(mBorrowed, times.borrowed);
}

void PickTable::changeErrorsView(bool useErrorBars)
{
    // When errors are shown, that of group 1 stands in column 3, so this one column answers for
    // the whole table.
    const auto hasErrorColumn = [this] { return columnCount() > 3 && mColumns[3].role == Role::Uncertainty; };
    if (useErrorBars) {
        if (columnCount() == 3) {
            insertColumn(3, {"Error", true, Role::Uncertainty, 1});
        } else if (columnCount() > 3 && !hasErrorColumn()) {
            // First group to last, so that each insertion finds its place at 3k.
            for (int k = 1; k <= mGroups; ++k) {
                // Inserting at 3 moves the pick of group 2 from column 4 to 5, so its error
                // belongs at 6.
                const int at = 3 * k;
                if (at > columnCount())
                    break;
                insertColumn(at, {k == 1 ? std::string("Error") : "Pick Err. " + IntStr(k), true, Role::Uncertainty, k});
            }
        }
        if (hasErrorColumn() && mErrors.empty())
            mErrors.resize(static_cast<std::size_t>(mGroups) + 1);
    } else if (hasErrorColumn()) {
        // Last group to first, so that a removal does not shift the error columns still to be
        // removed.
        for (int k = mGroups; k >= 1; --k)
            if (3 * k < columnCount())
                removeColumn(3 * k);
        // Hiding the errors discards the entries and their typed texts, not just the columns;
        // showing them again starts with empty cells.
        mErrors.clear();
        std::erase_if(mTyped, [](const auto& entry) { return (entry.first & 1) != 0; });
    }
    mStep = hasErrorColumn() ? 3 : 2;
}

// ---------------------------------------------------------------- sorting

int PickTable::compareRows(int rowA, int rowB, int c) const
{
    return compareNumbers(value(rowA, c).value_or(0.0), value(rowB, c).value_or(0.0));
}

void PickTable::sortRows(int c, bool ascending)
{
    if (c < 0 || c >= columnCount())
        return;
    // Each row's number once, by shown row; then the order is sorted.
    std::vector<double> keys(static_cast<std::size_t>(mRowCount));
    // An empty cell sorts as 0, as it does in compareRows.
    for (int r = 0; r < mRowCount; ++r)
        keys[static_cast<std::size_t>(r)] = value(r, c).value_or(0.0);
    std::vector<std::int32_t> shown(static_cast<std::size_t>(mRowCount));
    std::iota(shown.begin(), shown.end(), 0);
    // Rows with equal keys keep their present order, so sorting by one column and then another
    // leaves the first as the order within ties. Descending reverses the test and not the result,
    // so this holds there too.
    std::stable_sort(shown.begin(), shown.end(), [&](std::int32_t a, std::int32_t b) {
        return compareNumbers(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]) ==
               (ascending ? -1 : 1);
    });
    std::vector<std::int32_t> order(static_cast<std::size_t>(mRowCount));
    bool identity = true;
    for (int r = 0; r < mRowCount; ++r) {
        // shown holds positions in the present order, and storageRow translates them through the
        // old mOrder, which must stay untouched until the loop ends. With mOrder {2, 0, 1} and
        // shown {1, 2, 0} the result is {0, 1, 2}, which is geophone order and is stored as an
        // empty mOrder.
        order[static_cast<std::size_t>(r)] = storageRow(shown[static_cast<std::size_t>(r)]);
        identity = identity && order[static_cast<std::size_t>(r)] == r;
    }
    if (identity)
        mOrder.clear();
    else
        mOrder = std::move(order);
}

// ---------------------------------------------------------------- editing

PickTable::KeyEffect PickTable::keyEffect(char32_t key)
{
    if (key == 9)
        return KeyEffect::Walk;
    // Backspace (8) and Return (13) fall in this range; tab (9) was taken above.
    if (key < 16)
        return KeyEffect::Pass;
    if ((key >= U'0' && key <= U'9') || key == U'.' || key == U'-')
        return KeyEffect::Pass;
    return KeyEffect::Consume;
}

std::optional<std::pair<int, int>> PickTable::nextEditCell(int row, int column, bool backwards) const
{
    const int last = rowCount() - 1;
    if (last < 0 || row < 0 || row > last)
        return std::nullopt;
    // The walk covers the groups the table holds, so it never opens a column
    // past the last pick group even while the model times are out of date.
    const int G = mGroups;
    // Without error columns the picks stand in the even columns 2 to 2 * G. The walk runs down a
    // column, on to the top of the next group and round again: with two groups and last row 9, (9,
    // 2) leads to (0, 4) and (9, 4) to (0, 2).
    if (mStep == 2) {
        if (column < 2 || column > 2 * G || column % 2 != 0)
            return std::nullopt;
        if (!backwards) {
            if (row == last && column == 2 * G)
                return std::pair{0, 2};
            if (row == last)
                return std::pair{0, column + 2};
            return std::pair{row + 1, column};
        }
        if (row == 0 && column == 2)
            return std::pair{last, 2 * G};
        if (row == 0)
            return std::pair{last, column - 2};
        return std::pair{row - 1, column};
    }

    // With error columns group k has its pick in 3k - 1 and its error in 3k. Column 3k + 1 is its
    // model time, which the walk refuses.
    if (column < 2 || column > 3 * G || column % 3 == 1)
        return std::nullopt;
    const bool pick = column % 3 == 2;
    // Forward goes from a pick to its error, then to the pick one row down. From the last row's
    // error the next group's pick is two columns on, as from column 3 to 5.
    if (!backwards) {
        if (row == last && column == 3 * G)
            return std::pair{0, 2};
        if (row == last && !pick)
            return std::pair{0, column + 2};
        if (pick)
            return std::pair{row, column + 1};
        return std::pair{row + 1, column - 1};
    }
    if (row == 0 && column == 2)
        return std::pair{last, 3 * G};
    // The reverse of the step between groups: from the top pick in column 5 to the last row's
    // error in column 3.
    if (row == 0 && pick)
        return std::pair{last, column - 2};
    if (!pick)
        return std::pair{row, column - 1};
    return std::pair{row - 1, column + 1};
}

bool PickTable::commitEdit(int row, int column, const std::string& text)
{
    // False leaves the table as it was. The range is tested on the seconds that would be stored,
    // so "25" in a unit of 0.001 is checked as 0.025; a blank text passes and clears the cell.
    if (row < 0 || row >= rowCount() || !isEditable(column))
        return false;
    // A time the data file could not hold is refused like any other text
    // that is no time.
    if (!isBlankText(text) &&
        (!IsNumberText(text) || !FileValues::inRange(Val(text) * mTimeUnit, FileValues::time)))
        return false;
    setCell(row, column, text);
    return true;
}

// ---------------------------------------------------------------- misfit and units

std::string PickTable::updateRMS(double timeUnit) const
{
    const char* unit = timeUnit <= 0.1 ? " ms" : " s";
    std::string text = "RMS Misfit";
    if (!mHasModelTimes)
        return text;
    for (int j = 1; j <= mGroups; ++j) {
        // Summed in geophone order, so that sorting the rows leaves it alone.
        const Entries& picks = mPicks[static_cast<std::size_t>(j)];
        int n = 0;
        double sum = 0.0;
        for (std::size_t g = 0; g < picks.seconds.size(); ++g) {
            const double pick = picks.seconds[g];
            if (isNothing(pick))
                continue;
            const double model = reflectionTimeAt(j, static_cast<int>(g)).value_or(kNothing);
            // A pick of an arrival that the model does not have is no misfit.
            if (isNoArrival(model))
                continue;
            // A geophone without a model time (added since the calculation)
            // counts its pick against 0.
            const double d = (pick - (isNothing(model) ? 0.0 : model)) / timeUnit;
            sum += d * d;
            ++n;
        }
        // Picks of 0.030 and 0.044 against model times of 0.027 and 0.040 in a unit of 0.001
        // differ by 3 and 4, which gives sqrt(25 / 2), about 3.54. A group without counted picks
        // shows 0.
        const double rms = n > 0 ? std::sqrt(sum / n) : 0.0;
        text += "| Refl " + IntStr(j) + ": " + formatted(rms, mDigits) + unit;
    }
    return text;
}

void PickTable::timeUnitsChange(double oldUnit, double newUnit)
{
    // Written as a negated test so that a not-a-number unit is turned away as well.
    if (!(newUnit > 0) || !(oldUnit > 0))
        return;
    // Entries stay in seconds, so no stored number is converted; cells divide by the new unit when
    // they are read.
    mTimeUnit = newUnit;
    // A typed text stood for its number in the old unit only.
    std::erase_if(mTyped, [](const auto&) { return true; });
    if (!mColumns.empty() && columnCount() > 2)
        mColumns[2].heading = pickHeading(newUnit);
}

void PickTable::distanceUnitChange(const EarthModel& model, const PickTableView& view)
{
    // Each row's distance comes from its own geophone number, so a sorted
    // table gets the right distance in every row.
    mSpacing = model.spacing;
    mShotOffset = model.shotOffset;
    mDistanceUnit = view.distanceUnit;
    mDigits = view.significantDigits;
    mColumns[1].heading = distanceHeading(view.distanceUnit);
}

void PickTable::pasteModelTimes(int numGeophone)
{
    if (!mHasModelTimes)
        return;
    const int rows = std::min(numGeophone, rowCount());
    for (int r = 0; r < rows; ++r) {
        const int g = storageRow(r);
        for (int j = 1; j <= mGroups; ++j) {
            const Column& pick = mColumns[static_cast<std::size_t>(pickColumn(j))];
            // The model's own time, shown as the model column shows it; one
            // that no data file could hold is no pick.
            std::optional<double> t = value(r, modelTimeColumn(j));
            if (t && !FileValues::inRange(*t, FileValues::time))
                t.reset();
            // An absent time clears the pick, so no older pick survives among the pasted ones. The
            // full value is stored, and Form::ModelTime only limits the digits shown.
            setEntry(pick, g, t, Form::ModelTime);
            // The error goes too, so that none made for the replaced pick stands beside the new
            // one.
            if (mStep == 3)
                setEntry(mColumns[static_cast<std::size_t>(uncertaintyColumn(j))], g, std::nullopt, Form::Number);
        }
    }
}

// ---------------------------------------------------------------- the fit

namespace {

// The least-squares line of T on X and their correlation, from sums about
// the means.  Sums of raw squares cancel badly when the values are large
// beside their spread (a deep reflector on a short spread, geophones close
// together, a distant shot): they lose the slope's and intercept's digits,
// make up a slope for picks that all share one time, and could give a
// correlation beyond 1.
struct LineFit {
    double slope = 0.0;
    double intercept = 0.0;
    double correlation = 0.0;
};

LineFit fitLine(const std::vector<std::pair<double, double>>& points)
{
    // The means are taken about the first point, so that values that are
    // all alike have exactly that mean and no spread about it.
    const double n = static_cast<double>(points.size());
    // front() needs at least one point; invertReflection calls this with two or more.
    const auto [X0, T0] = points.front();
    double shiftX = 0, shiftT = 0;
    for (const auto& [X, T] : points) {
        shiftX += X - X0;
        shiftT += T - T0;
    }
    const double meanX = X0 + shiftX / n, meanT = T0 + shiftT / n;
    double xx = 0, tt = 0, xt = 0, spreadX = 0, largestT = 0;
    for (const auto& [X, T] : points) {
        xx += (X - meanX) * (X - meanX);
        tt += (T - meanT) * (T - meanT);
        xt += (X - meanX) * (T - meanT);
        spreadX += std::abs(X - meanX);
        largestT = std::max(largestT, std::abs(T));
    }
    // Each T - meanT is good to some 4 eps of the largest T, xt to that times the sum of |X - meanX|: less is no slope.
    if (std::abs(xt) <= 4 * std::numeric_limits<double>::epsilon() * largestT * spreadX)
        xt = 0;
    LineFit f;
    // X all alike give 0 / 0: no slope and no intercept.
    f.slope = xt / xx;
    f.intercept = meanT - f.slope * meanX;
    // Rounding can still leave the correlation a hair beyond 1; picks that
    // all share one time (or one offset) give no number.
    f.correlation = std::clamp(xt / (std::sqrt(xx) * std::sqrt(tt)), -1.0, 1.0);
    return f;
}

} // namespace

// Fits T squared against x squared. Over flat layers a reflection follows T^2 = T0^2 + x^2 / V^2
// closely, so the slope is 1 / V^2 and the intercept is the squared time straight down and up. A
// result of -1 in numPoints, RMSvelocity or RMSthickness goes with a comment that says what
// failed.
dixLayer PickTable::invertReflection(int column, const EarthModel& model, double) const
{
    std::vector<std::pair<double, double>> points;
    const auto scan = [&](int c) {
        for (int r = 0; r < rowCount(); ++r) {
            const std::optional<double> t = value(r, c);
            if (!t)
                continue;
            // The distance comes from the model's phones, by geophone number and not by row, so
            // sorting does not matter. A geophone that the model does not have is left out.
            const int g = geophoneOfRow(r);
            if (g < 1 || g >= static_cast<int>(model.phones.size()))
                continue;
            const double x = model.phones[static_cast<std::size_t>(g)].x;
            points.emplace_back(x * x, *t * *t);
        }
    };
    const ColumnKind kind = columnKind(column);
    if (kind != ColumnKind::Pick && kind != ColumnKind::Uncertainty && kind != ColumnKind::ReflectionTime &&
        kind != ColumnKind::OtherArrival)
        return {.numPoints = -1, .comment = "Insufficient data points to fit "};
    scan(column);
    // Without a single pick the reflector's calculated times stand in, but
    // only from a column that really holds reflection times.
    const int fallback = column + mStep - 1;
    if (points.empty() && columnKind(fallback) == ColumnKind::ReflectionTime)
        scan(fallback);

    dixLayer d;
    if (points.size() < 2) {
        d.comment = "Insufficient data points to fit ";
        d.numPoints = -1;
        return d;
    }
    const LineFit line = fitLine(points);
    d.slope = line.slope;
    d.intercept = line.intercept;
    d.corrCoeff = line.correlation;
    // The negated test also catches the not-a-number slope of offsets that are all alike. Slope,
    // intercept and correlation are already set, so they go back along with the comment.
    if (!(d.slope > 0) || !std::isfinite(d.slope)) {
        d.comment = "Imaginary RMS velocity ";
        d.RMSvelocity = -1;
        return d;
    }
    if (d.intercept < 0) {
        d.comment = "Imaginary thickness ";
        d.RMSthickness = -1;
        return d;
    }
    // A slope of 2.5e-7 and an intercept of 0.01 give a velocity of 2000, a two-way time of 0.1
    // and a thickness of 2000 * 0.1 / 2 = 100. The halving is there because the time covers the
    // way down and up.
    d.RMSvelocity = 1 / std::sqrt(d.slope);
    d.RMSthickness = d.RMSvelocity * std::sqrt(d.intercept) / 2;
    d.numPoints = static_cast<int>(points.size());
    d.RMStwoWayTime = std::sqrt(d.intercept);
    return d;
}

// ---------------------------------------------------------------- copying and printing

std::string PickTable::copyListBox(const std::string& eol) const
{
    std::string text;
    for (int c = 0; c < columnCount(); ++c) {
        if (c > 0)
            text += '\t';
        text += heading(c);
    }
    text += eol;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c > 0)
                text += '\t';
            // Taken through cell, so the copy has the row order, units and digits that the table
            // shows.
            text += cell(r, c);
        }
        text += eol;
    }
    return text;
}

std::string PickTable::spreadLine(const EarthModel& model, const PickTableView& view)
{
    return geophoneLine(model.numGeophone, model.spacing, view.distanceUnit, view.significantDigits);
}

std::string PickTable::shotLine(const EarthModel& model, const PickTableView& view)
{
    return shotsLine(model.shotOffset, view.distanceUnit, view.significantDigits);
}

std::string PickTable::copyData(const std::string& title, const EarthModel& model, const PickTableView& view,
                                const std::string& eol) const
{
    return title + eol + spreadLine(model, view) + eol + shotLine(model, view) + eol + copyListBox(eol);
}

std::vector<double> PickTable::printColumnWidths(double printableWidth) const
{
    // Keeps the division below from a zero count; otherwise the columns share the width evenly,
    // 600 over 4 columns giving 150 each.
    if (columnCount() == 0)
        return {};
    return std::vector<double>(static_cast<std::size_t>(columnCount()), printableWidth / columnCount());
}

std::string PickTable::formatted(double value, int significantDigits)
{
    return Utilities::formattedString(value, significantDigits);
}
