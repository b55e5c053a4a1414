#pragma once
// The pick table behind the Data window: one row per geophone, holding the
// picked times and their uncertainties beside the times the model computes.
// The table is the only store of the picks; the window shows it, the Plot and
// Fit windows and the data file read it.
//
// Everything is kept as numbers, in seconds and metres (a pick also keeps the
// text it was typed as, while the time unit stays the same); a cell is turned
// into its text only when someone asks for it, in the display units and with
// the significant digits of the last rebuild.
//
// Layout, with S the column step (3 while uncertainties are shown, else 2):
// column 0 the geophone number, column 1 its distance, then one pick group per
// reflector (pick at 2 + (j - 1) * S, its uncertainty right after it, its
// model time at the group's last column) or, while reflections are not shown,
// a single pick group without a model-time column; then one model-time column
// per other arrival shown ("Airwave", "Ground Roll", "Direct", "Refraction").
//
// Rows may be sorted by any column; every reader finds a row's geophone by
// geophoneOfRow, and a rebuild first puts the rows back in geophone order.

#include "core/dixlayer.h"
#include "core/earthmodel.h"
#include "core/progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What the table reads from the model window besides the model itself.
struct PickTableView {
    bool useErrorBars = false;     // uncertainty columns shown
    bool reflections = false;      // the "Reflections" box
    bool airwave = false;          // the other arrivals' boxes
    bool groundRoll = false;
    bool direct = false;
    bool firstRefraction = false;
    double distanceUnit = 1.0;     // metres per displayed distance unit
    double timeUnit = 0.001;       // seconds per displayed time unit
    int significantDigits = 3;
};

// True for a cell text that holds no pick: empty or blanks only.
bool isBlankText(std::string_view text);

enum class ColumnKind { Geophone, Distance, Pick, Uncertainty, ReflectionTime, OtherArrival, Empty };

class PickTable {
public:
    // A fresh table: the three layout columns and no rows.
    PickTable();

    int rowCount() const { return mRowCount; }
    int columnCount() const { return static_cast<int>(mColumns.size()); }

    // The text a cell shows; empty for a cell outside the table.
    std::string cell(int row, int column) const;
    // The number behind a cell: the geophone number, the distance in metres,
    // or a time in seconds; nothing for an empty cell or one outside the table.
    // A model time of an arrival that does not exist (noArrivalTime) is an
    // empty cell.
    std::optional<double> value(int row, int column) const;
    // Enters a pick or uncertainty as typed, in the table's time unit; a blank
    // text empties the cell.  The text is not checked (commitEdit does that);
    // other cells are left alone.
    void setCell(int row, int column, const std::string& text);
    // Enters a pick or uncertainty in seconds (nothing empties the cell); it
    // is shown as the default text of the number.
    void setTime(int row, int column, std::optional<double> seconds);
    std::string heading(int column) const;
    bool isEditable(int column) const;
    ColumnKind columnKind(int column) const;

    // The geophone number of a row (0 for a row outside the table).
    int geophoneOfRow(int row) const;
    // The row holding geophone g, or -1.
    int rowOfGeophone(int g) const;
    // Cell of geophone g in a column; empty for g outside 1..rowCount.
    std::string geophoneCell(int g, int column) const;

    // Pick groups of the present table.
    int columnStep() const { return mStep; }
    bool hasUncertainties() const { return mStep == 3; }
    int groupCount() const { return mGroups; }
    bool hasModelTimes() const { return mHasModelTimes; }
    int pickColumn(int group) const;          // -1 for a group the table lacks
    // True for a pick or uncertainty column whose group has held entries;
    // false means the column holds none.
    bool mayHoldEntries(int column) const;
    int uncertaintyColumn(int group) const;   // -1 without uncertainties
    int modelTimeColumn(int group) const;     // -1 without model times

    // The display settings of the last rebuild.
    double distanceUnit() const { return mDistanceUnit; }
    double timeUnit() const { return mTimeUnit; }
    int significantDigits() const { return mDigits; }
    // Shows distances, model times and the misfit with another digit count.
    void setSignificantDigits(int digits) { mDigits = digits; }

    // Rebuilds the rows and columns from the model: puts the rows back in
    // geophone order, sizes them to the spread, takes the distances, the
    // display settings and every model time.  Picks of group 1, and of later
    // groups that the table already had, survive.
    void updateWavesShown(const EarthModel& model, const PickTableView& view);

    // The model times a rebuild takes, gathered apart from the table (on a
    // thread of its own, say): by group from 1, and of the other arrivals
    // shown.  With progress, geophones are counted in progress.done and the
    // gathering ends early once progress.stop is set (complete is then
    // false).  Borrowed, the times are not copied: the table reads them from
    // the model's geophones, which must then stay where they are, unchanged,
    // until the table is rebuilt or holdsItsOwnModelTimes() has copied them
    // (moving the model keeps its geophones where they are).
    struct BorrowedTimes {
        const geophone* phones = nullptr;   // [1 .. known] read
        std::size_t known = 0;
        std::size_t groupColumns = 1;       // reflector groups with times, and one
        std::vector<double geophone::*> others;
    };
    struct ModelTimes {
        std::vector<std::vector<double>> reflection;
        std::vector<std::vector<double>> other;
        BorrowedTimes borrowed;
        bool complete = false;
    };
    static ModelTimes gatherModelTimes(const EarthModel& model, const PickTableView& view,
                                       CalculationProgress* progress = nullptr, bool borrow = false);
    // Copies the model times the table borrows, so that the model's
    // geophones may change.
    void holdsItsOwnModelTimes();
    bool borrowsModelTimes() const { return mBorrowed.phones != nullptr; }
    // The same rebuild with the times gathered for this model and view;
    // `times` gets the table's former model times (to be freed when it
    // suits the caller).
    void updateWavesShown(const EarthModel& model, const PickTableView& view, ModelTimes& times);

    // Inserts (on) or removes (off) one uncertainty column per pick group.
    // Calling it again with the same setting changes nothing.
    void changeErrorsView(bool useErrorBars);

    // Numeric sort of the rows on one column (stable; an empty cell counts
    // as 0).
    void sortRows(int column, bool ascending = true);
    // -1, 0 or 1 as row a's number in the column is below, equal to or above row b's.
    int compareRows(int rowA, int rowB, int column) const;

    // Keyboard handling of a cell being edited.
    enum class KeyEffect { Walk, Pass, Consume };
    static KeyEffect keyEffect(char32_t key);
    // The cell that Tab (or Shift-Tab) opens from an editable cell; none when
    // the table has no rows or the cell is not a pick or uncertainty cell.
    std::optional<std::pair<int, int>> nextEditCell(int row, int column, bool backwards) const;
    // Ends an edit: stores an empty text (no pick) or a number text whose
    // time lies within the data file's limits (core/filevalues.h) and returns
    // true; refuses anything else (or a cell that may not be edited), keeping
    // the old entry, and returns false.
    bool commitEdit(int row, int column, const std::string& text);

    // The misfit line: "RMS Misfit", then "| Refl j: rms unit" per group with
    // model times, the misfit computed from the full-precision times and
    // shown in the given time unit with the table's significant digits.
    // A pick of an arrival that the model does not have takes no part.
    std::string updateRMS(double timeUnit) const;
    // The table's times are shown in newUnit from now on; the picks keep
    // their values (typed texts give way to the numbers' texts).
    void timeUnitsChange(double oldUnit, double newUnit);
    // Distances follow the model's spread, in the view's distance unit.
    void distanceUnitChange(const EarthModel& model, const PickTableView& view);
    // Copies each group's model times into its picks and empties its
    // uncertainties, for the first numGeophone rows; a model time beyond the
    // data file's limits gives no pick.
    void pasteModelTimes(int numGeophone);

    // Fits t^2 against x^2 for the picks of one column.  The times are the
    // table's own (seconds), so timeUnit plays no part.
    dixLayer invertReflection(int column, const EarthModel& model, double timeUnit) const;

    // The table as tab-separated text, headings first, every line ending in eol.
    std::string copyListBox(const std::string& eol = "\n") const;
    // Title, spread line, shot line and the table, as the clipboard gets it.
    std::string copyData(const std::string& title, const EarthModel& model, const PickTableView& view,
                         const std::string& eol = "\n") const;
    static std::string spreadLine(const EarthModel& model, const PickTableView& view);
    static std::string shotLine(const EarthModel& model, const PickTableView& view);
    // Printed column widths: the printable width shared equally.
    std::vector<double> printColumnWidths(double printableWidth) const;

    // Number text of the table's distances and model times.
    static std::string formatted(double value, int significantDigits);

private:
    enum class Role : std::uint8_t { GeophoneNumber, Distance, Pick, Uncertainty, ModelTime, OtherTime, Blank };
    struct Column {
        std::string heading;
        bool editable = false;
        Role role = Role::Blank;
        int index = 0;   // the group of a pick, uncertainty or model time; the other arrival's slot
    };
    // How an entered time is shown.
    enum class Form : std::uint8_t { Number, Typed, ModelTime };
    // Picks or uncertainties of one group, by geophone; made on first entry.
    struct Entries {
        std::vector<double> seconds;
        std::vector<Form> form;
    };

    int storageRow(int row) const;
    const Column* column(int c) const;
    Entries* entriesOf(const Column& c);
    const Entries* entriesOf(const Column& c) const;
    std::optional<double> entryAt(const Column& c, int geophoneIndex) const;
    void setEntry(const Column& c, int geophoneIndex, std::optional<double> seconds, Form form,
                  const std::string& typed = {});
    std::string entryText(const Column& c, int geophoneIndex) const;
    static std::uint64_t typedKey(int geophoneIndex, const Column& c);
    double distanceOf(int geophoneIndex) const;
    void resizeRows(int count);
    void keepGroups(int groups);
    void insertColumn(int at, Column c);
    void removeColumn(int at);

    std::vector<Column> mColumns;
    int mRowCount = 0;
    // Shown row -> geophone index (0-based); empty while in geophone order.
    std::vector<std::int32_t> mOrder;
    // Picks and uncertainties by group (index 0 unused).
    std::vector<Entries> mPicks;
    std::vector<Entries> mErrors;
    // The texts of typed entries, by geophone and cell.
    std::unordered_map<std::uint64_t, std::string> mTyped;
    // Model times by group (index 0 unused) and of the other arrivals shown.
    std::vector<std::vector<double>> mReflectionTimes;
    std::vector<std::vector<double>> mOtherTimes;
    BorrowedTimes mBorrowed;
    // A model time as the table holds it (with its markers for nothing and
    // no arrival), or none for a column that does not exist.
    std::optional<double> reflectionTimeAt(int group, int geophoneIndex) const;
    std::optional<double> otherTimeAt(int slot, int geophoneIndex) const;

    double mSpacing = 0.0;      // the spread of the last rebuild (m)
    double mShotOffset = 0.0;
    double mDistanceUnit = 1.0;
    double mTimeUnit = 0.001;
    int mDigits = 3;
    int mStep = 2;
    int mGroups = 1;
    bool mHasModelTimes = false;
};
