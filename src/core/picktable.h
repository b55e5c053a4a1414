#pragma once
// The pick table behind the Data window: one row per geophone, holding the
// picked times and their uncertainties as texts in display units beside the
// times the model computes.  The table is the only store of the picks; the
// window shows it, the Plot and Fit windows and the data file read it.
//
// Layout, with S the column step (3 while uncertainties are shown, else 2):
// column 0 the geophone number, column 1 its distance, then one pick group per
// reflector (pick at 2 + (j - 1) * S, its uncertainty right after it, its
// model time at the group's last column) or, while reflections are not shown,
// a single pick group without a model-time column; then one model-time column
// per other arrival shown ("Airwave", "Ground Roll", "Direct", "Refraction").
//
// Rows may be sorted by any column; every reader finds a row's geophone by the
// number in column 0, and a rebuild first puts the rows back in geophone order.

#include "core/dixlayer.h"
#include "core/earthmodel.h"

#include <optional>
#include <string>
#include <string_view>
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

    int rowCount() const { return static_cast<int>(mRows.size()); }
    int columnCount() const { return static_cast<int>(mHeadings.size()); }

    // Cell text; empty for a cell outside the table.
    const std::string& cell(int row, int column) const;
    // Writes a cell; a cell outside the table is ignored.
    void setCell(int row, int column, std::string text);
    std::string heading(int column) const;
    bool isEditable(int column) const;
    ColumnKind columnKind(int column) const;

    // The geophone number in column 0 of a row (0 for a row outside the table).
    int geophoneOfRow(int row) const;
    // The row holding geophone g, or -1.
    int rowOfGeophone(int g) const;
    // Cell of geophone g in a column; empty for g outside 1..rowCount.
    const std::string& geophoneCell(int g, int column) const;

    // Pick groups of the present table.
    int columnStep() const { return mStep; }
    bool hasUncertainties() const { return mStep == 3; }
    int groupCount() const { return mGroups; }
    bool hasModelTimes() const { return mModelTimes; }
    int pickColumn(int group) const;          // -1 for a group the table lacks
    int uncertaintyColumn(int group) const;   // -1 without uncertainties
    int modelTimeColumn(int group) const;     // -1 without model times

    // Rebuilds the rows and columns from the model: puts the rows back in
    // geophone order, sizes them to the spread, rewrites geophone numbers,
    // distances, headings and every model-time column.  Picks of group 1, and
    // of later groups whose columns already held picks, survive.
    void updateWavesShown(const EarthModel& model, const PickTableView& view);

    // Inserts (on) or removes (off) one uncertainty column per pick group.
    // Calling it again with the same setting changes nothing.
    void changeErrorsView(bool useErrorBars);

    // Numeric sort of the rows themselves on one column (stable; text that is
    // no number counts as 0).
    void sortRows(int column, bool ascending = true);
    // -1, 0 or 1 as row a's number in the column is below, equal to or above row b's.
    int compareRows(int rowA, int rowB, int column) const;

    // Keyboard handling of a cell being edited.
    enum class KeyEffect { Walk, Pass, Consume };
    static KeyEffect keyEffect(char32_t key);
    // The cell that Tab (or Shift-Tab) opens from an editable cell; none when
    // the table has no rows or the cell is not a pick or uncertainty cell.
    std::optional<std::pair<int, int>> nextEditCell(int row, int column, bool backwards) const;
    // Ends an edit: stores an empty text (no pick) or a finite number text
    // and returns true; refuses anything else (or a cell that may not be
    // edited), keeping the old text, and returns false.
    bool commitEdit(int row, int column, const std::string& text);

    // The misfit line: "RMS Misfit", then "| Refl j: rms unit" per group with
    // model times.
    std::string updateRMS(double timeUnit) const;
    // Rewrites every time cell from the old to the new time unit.
    void timeUnitsChange(double oldUnit, double newUnit);
    // Rewrites the distance column in the model's present distance unit.
    void distanceUnitChange(const EarthModel& model, const PickTableView& view);
    // Copies each group's model times into its picks and empties its
    // uncertainties, for the rows of the first numGeophone.
    void pasteModelTimes(int numGeophone);

    // Fits t^2 against x^2 for the picks of one column.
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
    void setColumnCount(int count);
    void insertColumn(int at);
    void removeColumn(int at);
    void fillColumn(int column, const std::string& heading, bool editable);

    std::vector<std::string> mHeadings;
    std::vector<bool> mEditable;
    std::vector<std::vector<std::string>> mRows;
    int mStep = 2;
    int mGroups = 1;
    bool mModelTimes = false;
};
