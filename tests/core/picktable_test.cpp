/*
 * Builds pick tables from hand-filled models and reads them back as text, as numbers and as a
 * misfit line. The usual path is a model and a PickTableView into updateWavesShown, which lays out
 * the columns and fills the model cells; then come edits through setCell, setTime or commitEdit,
 * and reads through cell, value or updateRMS. Times are held in seconds and shown in the view's
 * unit, hence the divisions by 0.001 for millisecond cells. Rows count from 0 but geophones and
 * reflectors from 1, so in an unsorted table row r belongs to geophone r + 1.
 */
#include "core/picktable.h"

#include "core/numbers.h"
#include "pickfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<std::string> headings(const PickTable& t)
{
    std::vector<std::string> h;
    for (int c = 0; c < t.columnCount(); ++c)
        h.push_back(t.heading(c));
    return h;
}

// Reads in the current row order, so after sortRows the result shows the sorted order and not the
// geophone order.
std::vector<std::string> column(const PickTable& t, int c)
{
    std::vector<std::string> v;
    for (int r = 0; r < t.rowCount(); ++r)
        v.push_back(t.cell(r, c));
    return v;
}

// Three significant digits, not three decimals: 10 gives "10.0" and 0.01 gives "0.0100". Tests
// with another digit count call formatted themselves.
std::string fmt(double v)
{
    return PickTable::formatted(v, 3);
}

// Many callers pass a temporary model that is gone before the table is read, so this relies on the
// two-argument updateWavesShown leaving the table independent of the model.
PickTable built(const EarthModel& m, const PickTableView& v)
{
    PickTable t;
    t.updateWavesShown(m, v);
    return t;
}

} // namespace

TEST(PickTable, HeadingsFollowTheShownArrivals)
{
    struct Case {
        PickTableView view;
        int reflectors;
        std::vector<std::string> headings;
    };
    PickTableView plain;
    PickTableView direct{.useErrorBars = true, .direct = true};
    PickTableView three{.reflections = true, .airwave = true, .firstRefraction = true};
    PickTableView two{.useErrorBars = true, .reflections = true};
    // Reflector 1 is picked in the "Picked time" column, so there is no "Pick Refl. 1"; later
    // reflectors bring a pick column, an uncertainty column if asked for, and a model column. The
    // other arrivals follow after the last reflector.
    const Case cases[] = {
        {plain, 0, {"Geophone", "Distance (m)", "Picked time (ms)"}},
        {direct, 0, {"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Direct"}},
        {three, 3, {"Geophone", "Distance (m)", "Picked time (ms)", "Refl.1", "Pick Refl. 2", "Refl. 2", "Pick Refl. 3",
                    "Refl. 3", "Airwave", "Refraction"}},
        {two, 2, {"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1", "Pick Refl. 2", "Pick Err. 2",
                  "Refl. 2"}},
    };
    for (const Case& c : cases) {
        const PickTable t = built(pickModel(10, c.reflectors), c.view);
        EXPECT_EQ(headings(t), c.headings);
        for (int col = 0; col < t.columnCount(); ++col) {
            // Checks both directions: pick and uncertainty columns take edits, and a column of
            // another kind must refuse them.
            const ColumnKind k = t.columnKind(col);
            EXPECT_EQ(t.isEditable(col), k == ColumnKind::Pick || k == ColumnKind::Uncertainty) << col;
        }
    }
    // Reflector 2's columns with and without uncertainties.
    const PickTable a = built(pickModel(10, 3), three);
    // Columns 0 and 1 are fixed and reflector 1 takes 2 and 3, so reflector 2 starts at 4. A
    // column that is not shown is reported as -1.
    EXPECT_EQ(a.pickColumn(2), 4);
    EXPECT_EQ(a.modelTimeColumn(2), 5);
    EXPECT_EQ(a.uncertaintyColumn(2), -1);
    PickTableView threeErr = three;
    threeErr.useErrorBars = true;
    const PickTable b = built(pickModel(10, 3), threeErr);
    // With uncertainties a reflector is three columns wide: reflector 1 takes 2 to 4, so reflector
    // 2 takes 5 to 7.
    EXPECT_EQ(b.pickColumn(2), 5);
    EXPECT_EQ(b.uncertaintyColumn(2), 6);
    EXPECT_EQ(b.modelTimeColumn(2), 7);
}

TEST(PickTable, FreshTableBoundToTheDefaultModel)
{
    PickTable t;
    // Before the first rebuild the distance heading has no blank before its bracket; the rebuild
    // writes "Distance (m)". Tests of a fresh table depend on this difference.
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Geophone", "Distance(m)", "Picked time (ms)"}));
    EXPECT_EQ(t.rowCount(), 0);
    t.updateWavesShown(pickModel(10, 0), PickTableView{});
    ASSERT_EQ(t.rowCount(), 10);
    EXPECT_EQ(t.heading(1), "Distance (m)");
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(t.cell(r, 0), IntStr(r + 1));
        EXPECT_EQ(t.cell(r, 1), fmt(10.0 * (r + 1)));
        EXPECT_EQ(t.cell(r, 2), "");
    }
    EXPECT_EQ(t.cell(0, 1), "10.0");
    EXPECT_EQ(t.cell(9, 1), "100");
    // The pick column makes a group even without a reflector, so the count is 1 and not 0 while
    // there are no model times.
    EXPECT_EQ(t.groupCount(), 1);
    EXPECT_FALSE(t.hasModelTimes());
}

TEST(PickTable, KilometresAndSeconds)
{
    const EarthModel m = pickModel(3, 1);
    // The units are metres and seconds per shown unit: geophone 2 at 20 m reads 20 / 1000 = 0.02
    // km, and with a time unit of 1 the model time is shown undivided.
    const PickTable t = built(m, PickTableView{.reflections = true, .distanceUnit = 1000, .timeUnit = 1});
    EXPECT_EQ(t.heading(1), "Distance (km)");
    EXPECT_EQ(t.heading(2), "Picked time (s)");
    EXPECT_EQ(t.cell(1, 1), fmt(0.02));
    EXPECT_EQ(t.cell(1, 3), fmt(m.phones[2].reflectionTime[1]));
}

TEST(PickTable, ModelWithoutReflectorsOrWithoutTimesHasOneGroup)
{
    // The half-space alone, with "Reflections" checked.
    PickTable t = built(pickModel(4, 0), PickTableView{.reflections = true, .airwave = true});
    // Asking for reflections adds no column when the model has no reflector, so the airwave comes
    // right after the picks.
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Geophone", "Distance (m)", "Picked time (ms)", "Airwave"}));

    // Layers added since the last calculation: no reflection times at all yet.
    EarthModel stale = pickModel(4, 0);
    // Four layers would mean two reflectors by the fixture's sizing, but the geophones still hold
    // just the unused entry 0 of their reflection times. The layout has to go by the times
    // present, or it would read past their end.
    stale.layers.resize(4);
    t.updateWavesShown(stale, PickTableView{.useErrorBars = true, .reflections = true, .direct = true});
    EXPECT_EQ(headings(t),
              (std::vector<std::string>{"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Direct"}));
    EXPECT_FALSE(t.hasModelTimes());

    // Geophones added since the last calculation have no reflection times:
    // their model cells stay empty.
    EarthModel grown = pickModel(4, 2);
    grown.numGeophone = 6;
    // Entry 0 of phones is unused, so six geophones need seven entries.
    grown.phones.resize(7);
    t.updateWavesShown(grown, PickTableView{.reflections = true});
    ASSERT_EQ(t.rowCount(), 6);
    // Row 3 is geophone 4, the last one with times. Rows 4 and 5 are the added geophones, read
    // below in the model columns of reflectors 1 and 2.
    EXPECT_EQ(t.cell(3, 3), fmt(grown.phones[4].reflectionTime[1] / 0.001));
    EXPECT_EQ(t.cell(4, 3), "");
    EXPECT_EQ(t.cell(5, 5), "");
}

TEST(PickTable, RebuildKeepsPicksAndFollowsTheModel)
{
    PickTableView v{.reflections = true, .groundRoll = true};
    EarthModel m = pickModel(12, 2);
    PickTable t = built(m, v);
    // The columns are pick 1, model 1, pick 2 and model 2 at 2 to 5, then the ground roll at 6.
    // Column 4 therefore holds the picks of reflector 2.
    t.setCell(0, 2, "101");
    t.setCell(11, 4, "204");
    t.updateWavesShown(m, v);
    EXPECT_EQ(t.cell(0, 2), "101");
    EXPECT_EQ(t.cell(11, 4), "204");

    // A third reflector: a new empty group before the ground roll.
    m = pickModel(12, 3);
    t.updateWavesShown(m, v);
    // The new group takes columns 6 and 7 and pushes the ground roll from 6 to 8, while columns 2
    // to 5 stay where they were with their picks.
    EXPECT_EQ(t.heading(6), "Pick Refl. 3");
    EXPECT_EQ(t.heading(8), "Ground Roll");
    EXPECT_EQ(column(t, 6), std::vector<std::string>(12, ""));
    EXPECT_EQ(t.cell(11, 4), "204");
    EXPECT_EQ(t.cell(2, 8), fmt(m.phones[3].groundrolltime / 0.001));

    // Fewer geophones drop rows with their picks; more come back empty.
    m = pickModel(8, 3);
    t.updateWavesShown(m, v);
    EXPECT_EQ(t.rowCount(), 8);
    m = pickModel(12, 3);
    t.updateWavesShown(m, v);
    // Geophone 12 was dropped by the rebuild to eight rows, so its pick is gone although the same
    // number exists again. Geophone 1 was there throughout and keeps its pick.
    EXPECT_EQ(t.cell(11, 4), "");
    EXPECT_EQ(t.cell(0, 2), "101");

    // Reflections hidden: the column that held picks now holds the ground
    // roll and is read-only; shown again, its old cells do not come back as picks.
    t.updateWavesShown(m, PickTableView{.groundRoll = true});
    EXPECT_EQ(t.heading(3), "Ground Roll");
    EXPECT_FALSE(t.isEditable(3));
    // This table has just columns 0 to 3, so the write falls outside it and must leave nothing
    // behind that the wider rebuild could take for a pick.
    t.setCell(0, 4, "stale");
    t.updateWavesShown(m, v);
    EXPECT_EQ(t.cell(0, 4), "");
    EXPECT_TRUE(t.isEditable(4));
}

TEST(PickTable, ModelTimesGatheredApartMakeTheSameTable)
{
    // Gathered beforehand (as on another thread), the model times give the
    // very table the rebuild gives; a stopped gathering says so.
    const PickTableView v{.reflections = true, .airwave = true, .firstRefraction = true};
    const EarthModel m = pickModel(12, 3);
    // Both tables start from a smaller model, so the rebuild has to grow rows and columns, and the
    // former times that come back can be told from the new ones by their size. The pick of 7 set
    // in both shows that entries survive either path.
    PickTable whole = built(pickModel(5, 1), v), apart = whole;
    whole.setCell(1, 2, "7");
    apart.setCell(1, 2, "7");
    whole.updateWavesShown(m, v);
    CalculationProgress progress;
    PickTable::ModelTimes times = PickTable::gatherModelTimes(m, v, &progress);
    EXPECT_TRUE(times.complete);
    // Progress counts geophones, so a gathering that ran to its end has done 12.
    EXPECT_EQ(progress.done, 12);
    apart.updateWavesShown(m, v, times);
    // The former times (of one reflector, five geophones) come back.
    ASSERT_EQ(times.reflection.size(), 2u);
    // Entry 0 of the outer list is unused, hence size 2 for one reflector. The inner list has one
    // time per geophone with no unused entry, hence 5 and not 6.
    EXPECT_EQ(times.reflection[1].size(), 5u);
    ASSERT_EQ(headings(apart), headings(whole));
    for (int c = 0; c < whole.columnCount(); ++c)
        EXPECT_EQ(column(apart, c), column(whole, c)) << c;
    // The line is computed from the times themselves, so it also catches a difference that the
    // rounded cells would hide.
    EXPECT_EQ(apart.updateRMS(0.001), whole.updateRMS(0.001));

    progress.stop = true;
    // The stop is already set when the gathering starts, so the result must be marked incomplete
    // and not be handed to a table.
    EXPECT_FALSE(PickTable::gatherModelTimes(m, v, &progress).complete);

    // Borrowed from the model, the times are read where the model keeps them
    // (a move of the model leaves them there); copied once the model's
    // geophones are to change, they stay as they were.
    auto kept = std::make_unique<EarthModel>(m);
    PickTable borrowing = built(pickModel(5, 1), v);
    borrowing.setCell(1, 2, "7");
    // The last argument asks to borrow: the result is complete, yet its list stays empty because
    // the times are left in the model.
    PickTable::ModelTimes lent = PickTable::gatherModelTimes(*kept, v, nullptr, true);
    EXPECT_TRUE(lent.complete);
    EXPECT_TRUE(lent.reflection.empty());
    borrowing.updateWavesShown(*kept, v, lent);
    EXPECT_TRUE(borrowing.borrowsModelTimes());
    // Moving a vector hands over its heap buffer, so the geophones keep their addresses.
    // Destroying the old model object then shows that the table does not reach the times through
    // it.
    auto moved = std::make_unique<EarthModel>(std::move(*kept));
    kept.reset();
    for (int c = 0; c < whole.columnCount(); ++c)
        EXPECT_EQ(column(borrowing, c), column(whole, c)) << c;
    EXPECT_EQ(borrowing.updateRMS(0.001), whole.updateRMS(0.001));
    // Has to come before the model is destroyed: until this call the cells read memory that the
    // model owns, and afterwards the table reads its own copy.
    borrowing.holdsItsOwnModelTimes();
    EXPECT_FALSE(borrowing.borrowsModelTimes());
    moved.reset();
    for (int c = 0; c < whole.columnCount(); ++c)
        EXPECT_EQ(column(borrowing, c), column(whole, c)) << c;
    EXPECT_EQ(borrowing.updateRMS(0.001), whole.updateRMS(0.001));
}

TEST(PickTable, SortingReordersRowsAndRebuildRestoresGeophoneOrder)
{
    const EarthModel m = pickModel(10, 1);
    const PickTableView v{.reflections = true};
    PickTable t = built(m, v);
    // One pick is missing and one is a real 0, because both count as 0 when sorting.
    const char* picks[] = {"50", "40", "", "7.5", "100", "30", "20", "10", "0", "60"};
    for (int r = 0; r < 10; ++r)
        t.setCell(r, 2, picks[r]);

    t.sortRows(2);
    // Geophone 3 without a pick ties with geophone 9 and its "0", and the tie keeps their former
    // order. Compared as text, "100" would come before "20".
    EXPECT_EQ(column(t, 2), (std::vector<std::string>{"", "0", "7.5", "10", "20", "30", "40", "50", "60", "100"}));
    EXPECT_EQ(t.geophoneOfRow(0), 3);
    // Geophone 5 has the largest pick, 100, and so sits in the last row. geophoneCell finds it
    // there by geophone number, whatever the sorting.
    EXPECT_EQ(t.rowOfGeophone(5), 9);
    EXPECT_EQ(t.geophoneCell(5, 2), "100");

    t.sortRows(0, false);
    EXPECT_EQ(t.geophoneOfRow(0), 10);
    EXPECT_EQ(t.geophoneOfRow(1), 9);
    t.sortRows(0);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // The rebuild starts from a sorted table, so it has to carry each pick back with its geophone.
    // Renumbering column 0 alone would attach the picks to the wrong geophones.
    t.sortRows(2, false);
    t.updateWavesShown(m, v);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(t.cell(r, 0), IntStr(r + 1));
        EXPECT_EQ(t.cell(r, 2), picks[r]);
        EXPECT_EQ(t.cell(r, 3), fmt(m.phones[r + 1].reflectionTime[1] / 0.001));
    }
    // The result is the sign of row 0 against row 1: 50 is above 40, which gives 1.
    EXPECT_EQ(t.compareRows(0, 1, 2), 1);
    EXPECT_EQ(t.compareRows(2, 8, 2), 0); // empty and "0" both read 0
}

TEST(PickTable, ReadsOutsideTheTableAreEmpty)
{
    PickTable t = built(pickModel(3, 0), PickTableView{});
    t.setCell(0, 2, "5");
    EXPECT_EQ(t.cell(-1, 0), "");
    EXPECT_EQ(t.cell(3, 0), "");
    EXPECT_EQ(t.cell(0, 3), "");
    EXPECT_EQ(t.cell(0, -1), "");
    // geophoneCell takes a geophone number, so with three geophones 0 and 4 are the nearest
    // numbers outside.
    EXPECT_EQ(t.geophoneCell(0, 2), "");
    EXPECT_EQ(t.geophoneCell(4, 2), "");
    EXPECT_EQ(t.geophoneCell(1, 2), "5");
    EXPECT_EQ(t.heading(7), "");
    t.setCell(5, 5, "x"); // ignored
    t.setCell(-1, 2, "x");
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.columnCount(), 3);
    // Only the pick column, which has held a pick, may hold entries.
    EXPECT_TRUE(t.mayHoldEntries(2));
    for (const int c : {-1, 0, 1, 3})
        EXPECT_FALSE(t.mayHoldEntries(c)) << c;
    // The same layout without an entry answers false, so the answer depends on what was written
    // and not just on the kind of column.
    EXPECT_FALSE(built(pickModel(3, 0), PickTableView{}).mayHoldEntries(2));
}

TEST(PickTable, UncertaintyColumnsComeAndGo)
{
    // The first three columns alone gain one empty, editable "Error" column.
    PickTable fresh;
    // Works on a table that has not seen a model yet, so the switch may come before the first
    // rebuild.
    fresh.changeErrorsView(true);
    EXPECT_EQ(headings(fresh), (std::vector<std::string>{"Geophone", "Distance(m)", "Picked time (ms)", "Error"}));
    EXPECT_TRUE(fresh.isEditable(3));
    // Asking for a state the table is already in adds no second "Error" column.
    fresh.changeErrorsView(true);
    EXPECT_EQ(fresh.columnCount(), 4);

    // Two reflectors and an airwave.
    const EarthModel m = pickModel(5, 2);
    PickTable t = built(m, PickTableView{.reflections = true, .airwave = true});
    const auto before = headings(t);
    t.changeErrorsView(false); // column 3 is not "Error": nothing changes
    EXPECT_EQ(headings(t), before);
    t.setCell(1, 2, "11");
    t.setCell(1, 4, "22");
    // Kept as text because the column is about to move from 5 to 7, where it must read the same.
    const std::string model2 = t.cell(1, 5);

    t.changeErrorsView(true);
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1",
                                                     "Pick Refl. 2", "Pick Err. 2", "Refl. 2", "Airwave"}));
    EXPECT_EQ(t.cell(1, 2), "11");
    // One uncertainty column now stands before the second pick column, moving it from 4 to 5. Two
    // stand before its model column, moving that from 5 to 7.
    EXPECT_EQ(t.cell(1, 5), "22");
    EXPECT_EQ(t.cell(1, 7), model2);
    EXPECT_EQ(column(t, 3), std::vector<std::string>(5, ""));
    EXPECT_EQ(column(t, 6), std::vector<std::string>(5, ""));
    EXPECT_TRUE(t.isEditable(6));
    EXPECT_EQ(t.uncertaintyColumn(2), 6);
    t.changeErrorsView(true);
    EXPECT_EQ(t.columnCount(), 9);

    // An uncertainty typed now survives the next rebuild.
    t.setCell(1, 6, "0.5");
    // The view has to ask for uncertainties too, since the rebuild takes its layout from the view.
    t.updateWavesShown(m, PickTableView{.useErrorBars = true, .reflections = true, .airwave = true});
    EXPECT_EQ(t.cell(1, 6), "0.5");

    t.changeErrorsView(false);
    EXPECT_EQ(headings(t), before);
    // Taking both uncertainty columns away brings the pick back from column 5 to 4.
    EXPECT_EQ(t.cell(1, 4), "22");

}

TEST(PickTable, UncertaintyBeforeTheOtherArrivals)
{
    // A four-layer model shown without reflections: the table's single group
    // gets one uncertainty column, whatever the model's reflector count.
    PickTable t = built(pickModel(3, 3), PickTableView{.airwave = true});
    t.changeErrorsView(true);
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Airwave"}));
    t.changeErrorsView(false);
    EXPECT_EQ(headings(t), (std::vector<std::string>{"Geophone", "Distance (m)", "Picked time (ms)", "Airwave"}));
    // The airwave is back in column 3: 10 m at 335 m/s take 0.02985 s, shown as 29.9 ms.
    EXPECT_EQ(t.cell(0, 3), fmt(10 / 335.0 / 0.001));
}

TEST(PickTable, MisfitLine)
{
    // Without reflectors, or with the reflections hidden, there is nothing to compare a pick with,
    // and the line is the bare label.
    EXPECT_EQ(built(pickModel(3, 0), PickTableView{.reflections = true}).updateRMS(0.001), "RMS Misfit");
    EXPECT_EQ(built(pickModel(3, 2), PickTableView{}).updateRMS(0.001), "RMS Misfit");

    // Picks 3 ms late and 4 ms early against the full-precision model times.
    PickTable t = built(pickModel(3, 2), PickTableView{.useErrorBars = true, .reflections = true});
    // With uncertainties shown, the model times of reflector 1 are in column 4. They are read as
    // numbers, because the rounded cells would shift the misfit.
    const double m0 = *t.value(0, 4);
    const double m1 = *t.value(1, 4);
    // setTime takes seconds. Errors of 3 and -4 ms give sqrt((9 + 16) / 2) = 3.5355 ms, shown as
    // 3.54. The third row has no pick and does not count, and reflector 2 without picks reads 0.
    t.setTime(0, 2, m0 + 0.003);
    t.setTime(1, 2, m1 - 0.004);
    t.setCell(0, 3, "100"); // uncertainties play no part
    // Each value has the table's significant digits, like its cells.
    EXPECT_EQ(t.updateRMS(0.001), "RMS Misfit| Refl 1: 3.54 ms| Refl 2: " + fmt(0) + " ms");
    // The argument is the length of the shown unit in seconds; it sets both the number and the
    // unit's name.
    EXPECT_EQ(t.updateRMS(1), "RMS Misfit| Refl 1: 0.00354 s| Refl 2: " + fmt(0) + " s");
    PickTable four = built(pickModel(3, 2), PickTableView{.reflections = true, .significantDigits = 4});
    // The model is the same, so m0 and m1 still apply, although this table has its model times in
    // column 3.
    four.setTime(0, 2, m0 + 0.003);
    four.setTime(1, 2, m1 - 0.004);
    EXPECT_EQ(four.updateRMS(0.001), "RMS Misfit| Refl 1: 3.536 ms| Refl 2: " + PickTable::formatted(0, 4) + " ms");
    // Takes effect without a rebuild, in the misfit line and in the cells alike: the distance of
    // 10 m now reads "10" and not "10.0".
    four.setSignificantDigits(1);
    EXPECT_EQ(four.updateRMS(0.001), "RMS Misfit| Refl 1: 4 ms| Refl 2: " + PickTable::formatted(0, 1) + " ms");
    EXPECT_EQ(four.cell(0, 1), "10");
}

TEST(PickTable, ArrivalsTheModelDoesNotHaveAreEmptyAndLeftOut)
{
    // Geophone 2 has no refraction and no second reflection.
    EarthModel m = pickModel(3, 2);
    m.phones[2].firstRefractionTime = noArrivalTime;
    m.phones[2].reflectionTime[2] = noArrivalTime;
    PickTable t = built(m, PickTableView{.reflections = true, .firstRefraction = true});
    ASSERT_EQ(t.heading(6), "Refraction");
    // The fixture's refraction time of 0.004 + x / 3000 s is 4 + x / 3 in milliseconds, so the
    // outer geophones at 10 and 30 m read 7.33 and 14.0.
    EXPECT_EQ(column(t, 6), (std::vector<std::string>{fmt(4 + 10 / 3.0), "", fmt(4 + 30 / 3.0)}));
    EXPECT_EQ(t.value(1, 6), std::nullopt);
    EXPECT_EQ(t.cell(1, 5), "");
    // The mark for a missing arrival must not get into the copied text as a number in exponent
    // form.
    EXPECT_EQ(t.copyListBox().find("e+"), std::string::npos) << t.copyListBox();

    // A pick of the missing reflection counts in no misfit ...
    t.setTime(0, 4, *t.value(0, 5) + 0.002);
    // Geophone 2 has no second reflection, so this pick has no partner. The line stays at the 2 ms
    // of geophone 1 alone.
    t.setTime(1, 4, 0.5);
    EXPECT_EQ(t.updateRMS(0.001), "RMS Misfit| Refl 1: " + fmt(0) + " ms| Refl 2: 2.00 ms");
    // ... and no fit: the model times stand in only where they exist.
    PickTable unpicked = built(m, PickTableView{.reflections = true});
    // Column 4 holds the picks of reflector 2, here empty, so the model times are fitted instead.
    // The fixture's times obey t * t = x * x / 2000² + 0.04, so the two remaining points give back
    // 2000 m/s.
    const dixLayer d = unpicked.invertReflection(4, m, 0.001);
    EXPECT_EQ(d.numPoints, 2);
    EXPECT_NEAR(d.RMSvelocity, 2000, 1e-6);
    // Pasting the model's times leaves the missing one without a pick.
    unpicked.pasteModelTimes(3);
    EXPECT_EQ(unpicked.cell(1, 4), "");
    EXPECT_EQ(unpicked.value(1, 4), std::nullopt);
}

TEST(PickTable, MisfitUsesTheFullPrecisionModelTimes)
{
    // The model time 28.284... ms is shown with three digits; a pick of 29 ms
    // misses it by 0.716 ms, not by the 0.7 ms that the shown text suggests.
    EarthModel m = pickModel(1, 1);
    // 29 - 28.2843 is 0.7157 ms, shown as 0.716; against the shown 28.3 it would be 0.7.
    m.phones[1].reflectionTime[1] = std::sqrt(0.0008);
    PickTable t = built(m, PickTableView{.reflections = true});
    EXPECT_EQ(t.cell(0, 3), "28.3");
    ASSERT_TRUE(t.commitEdit(0, 2, "29"));
    EXPECT_EQ(t.cell(0, 2), "29");
    // Compared exactly, so the stored pick has to be the typed number times the unit. A division
    // by 1000 could differ in the last bit.
    EXPECT_EQ(t.value(0, 2), Val("29") * 0.001);
    EXPECT_EQ(t.value(0, 3), std::sqrt(0.0008));
    const std::string line = t.updateRMS(0.001);
    EXPECT_EQ(line, "RMS Misfit| Refl 1: 0.716 ms") << line;
}

TEST(PickTable, NumbersBehindTheCellsAndAUnitSwitchThatChangesNone)
{
    const EarthModel m = pickModel(3, 1);
    PickTable t = built(m, PickTableView{.useErrorBars = true, .reflections = true});
    // Behind the cells stand the geophone number, the distance in metres and the times in seconds,
    // whatever units the view shows.
    EXPECT_EQ(t.value(1, 0), 2);
    EXPECT_EQ(t.value(1, 1), 20);
    EXPECT_EQ(t.value(1, 4), m.phones[2].reflectionTime[1]);
    EXPECT_EQ(t.value(1, 2), std::nullopt);
    ASSERT_TRUE(t.commitEdit(1, 2, "12.50"));
    ASSERT_TRUE(t.commitEdit(1, 3, "0.5"));
    const double pick = *t.value(1, 2);
    EXPECT_EQ(t.cell(1, 2), "12.50");   // as typed

    // A unit switch and back changes no stored value; the typed text gives
    // way to the number's text.
    t.updateWavesShown(m, PickTableView{.useErrorBars = true, .reflections = true, .timeUnit = 1});
    // Compared exactly: the stored seconds are not converted there and back, so repeated unit
    // switches cannot make a pick drift.
    EXPECT_EQ(t.value(1, 2), pick);
    EXPECT_EQ(t.cell(1, 2), "0.0125");
    EXPECT_EQ(t.cell(1, 3), "0.0005");
    t.updateWavesShown(m, PickTableView{.useErrorBars = true, .reflections = true});
    EXPECT_EQ(t.value(1, 2), pick);
    // The typed "12.50" went with the first switch, so the text made from the number has no
    // trailing zero.
    EXPECT_EQ(t.cell(1, 2), "12.5");

    // Sorting compares the numbers, not their shown texts: two model times
    // that read alike still sort by their values.
    EarthModel close = pickModel(2, 1);
    close.phones[1].reflectionTime[1] = 0.10002;
    close.phones[2].reflectionTime[1] = 0.10001;
    PickTable s = built(close, PickTableView{.reflections = true});
    // 100.02 and 100.01 ms both read "100" with three digits, so a sort by text would find a tie
    // and leave geophone 1 first.
    EXPECT_EQ(s.cell(0, 3), s.cell(1, 3));
    s.sortRows(3);
    EXPECT_EQ(s.geophoneOfRow(0), 2);
    EXPECT_EQ(s.compareRows(0, 1, 3), -1);
}

TEST(PickTable, TimeUnitChangeRewritesEveryTime)
{
    PickTable t = built(pickModel(2, 1), PickTableView{.useErrorBars = true, .reflections = true, .timeUnit = 1});
    t.setCell(0, 2, "0.0125");
    t.setCell(0, 3, "0.002");
    // Read back from the shown text: the time of about 0.1005 s reads "0.100", which becomes 100
    // ms after the change.
    const double model = Val(t.cell(1, 4));
    // Takes the old and the new unit in seconds and no model, so the table has to convert from
    // what it already holds.
    t.timeUnitsChange(1, 0.001);
    EXPECT_EQ(t.heading(2), "Picked time (ms)");
    EXPECT_EQ(t.cell(0, 2), "12.5");
    EXPECT_EQ(t.cell(0, 3), "2");
    // A cell without a pick stays empty; turning it into 0 would invent a pick.
    EXPECT_EQ(t.cell(1, 2), "");
    EXPECT_EQ(t.cell(1, 4), Str(model * 1 / 0.001));
    EXPECT_EQ(t.cell(1, 1), fmt(20));
    t.timeUnitsChange(0.001, 1);
    EXPECT_EQ(t.heading(2), "Picked time (s)");
    EXPECT_EQ(t.cell(0, 2), "0.0125");
}

TEST(PickTable, DistanceUnitChangeFollowsEachRowsGeophone)
{
    const EarthModel m = pickModel(3, 0);
    PickTable t = built(m, PickTableView{});
    // Reversed, so row 0 is geophone 3. Filling in distances by row number would put 10 m where 30
    // m belongs.
    t.sortRows(0, false);
    t.distanceUnitChange(m, PickTableView{.distanceUnit = 1000});
    EXPECT_EQ(t.heading(1), "Distance (km)");
    EXPECT_EQ(t.geophoneCell(1, 1), fmt(0.01));
    EXPECT_EQ(t.geophoneCell(2, 1), fmt(0.02));
    EXPECT_EQ(t.cell(0, 1), fmt(0.03));
    t.distanceUnitChange(m, PickTableView{});
    EXPECT_EQ(t.heading(1), "Distance (m)");
    EXPECT_EQ(t.geophoneCell(3, 1), fmt(30));
}

TEST(PickTable, KeyFilter)
{
    using K = PickTable::KeyEffect;
    // Besides digits, point and minus, the control characters for backspace and return must get
    // through, or editing could not go on.
    for (char32_t c : {U'0', U'5', U'9', U'.', U'-', char32_t(8), char32_t(13), char32_t(3)})
        EXPECT_EQ(PickTable::keyEffect(c), K::Pass) << int(c);
    // An exponent and a plus sign cannot be typed, although Val reads both. The slash and the
    // colon are the direct neighbours of the digits in the character set and catch a range that is
    // one too wide.
    for (char32_t c : {U'e', U'E', U',', U' ', U'+', char32_t(27), char32_t(28), char32_t(31), char32_t(127),
                       char32_t(16), U'/', U':'})
        EXPECT_EQ(PickTable::keyEffect(c), K::Consume) << int(c);
    // Tab is kept apart from the other keys because it moves the edit to another cell, as
    // nextEditCell works out.
    EXPECT_EQ(PickTable::keyEffect(9), K::Walk);
}

TEST(PickTable, TabWalk)
{
    using Cell = std::optional<std::pair<int, int>>;
    struct Step {
        int row, column;
        bool back;
        Cell to;
    };
    // Three reflectors, no uncertainties, 10 geophones.
    const PickTable a = built(pickModel(10, 3), PickTableView{.reflections = true, .airwave = true});
    // The pick columns are 2, 4 and 6. From the last row the walk goes to the top of the next pick
    // column, and from the last one back to column 2; going back mirrors this. A start in a model
    // column, in the airwave or below the last row leads nowhere.
    const Step plain[] = {
        {9, 2, false, std::pair{0, 4}}, {9, 6, false, std::pair{0, 2}}, {3, 4, false, std::pair{4, 4}},
        {0, 2, true, std::pair{9, 6}},  {0, 4, true, std::pair{9, 2}},  {5, 4, true, std::pair{4, 4}},
        {0, 3, false, std::nullopt},    {0, 8, false, std::nullopt},    {10, 2, false, std::nullopt},
    };
    for (const Step& s : plain)
        EXPECT_EQ(a.nextEditCell(s.row, s.column, s.back), s.to) << s.row << "," << s.column << "," << s.back;

    // Two reflectors with uncertainties, 10 geophones.
    const PickTable b = built(pickModel(10, 2), PickTableView{.useErrorBars = true, .reflections = true});
    // With uncertainties the walk goes pick, uncertainty, next row: (4, 2), (4, 3), (5, 2). After
    // the last row it moves on to the next reflector's pair, from (9, 3) to (0, 5).
    const Step err[] = {
        {4, 2, false, std::pair{4, 3}}, {4, 3, false, std::pair{5, 2}}, {9, 3, false, std::pair{0, 5}},
        {9, 6, false, std::pair{0, 2}}, {9, 5, false, std::pair{9, 6}}, {0, 2, true, std::pair{9, 6}},
        {0, 5, true, std::pair{9, 3}},  {4, 3, true, std::pair{4, 2}},  {4, 2, true, std::pair{3, 3}},
        {0, 4, false, std::nullopt},
    };
    for (const Step& s : err)
        EXPECT_EQ(b.nextEditCell(s.row, s.column, s.back), s.to) << s.row << "," << s.column << "," << s.back;

    // Reflections hidden in a four-layer model: the single group wraps to itself.
    const PickTable c = built(pickModel(10, 3), PickTableView{});
    EXPECT_EQ(c.nextEditCell(9, 2, false), (Cell{std::pair{0, 2}}));
    const PickTable d = built(pickModel(10, 3), PickTableView{.useErrorBars = true});
    // The uncertainty of the last row ends the single pair, so the walk returns to the first pick.
    EXPECT_EQ(d.nextEditCell(9, 3, false), (Cell{std::pair{0, 2}}));

    // A table without rows has no cell to go to, even though column 2 exists.
    EXPECT_EQ(PickTable().nextEditCell(0, 2, false), std::nullopt);
}

TEST(PickTable, EditsThatFormNoNumberAreRefused)
{
    PickTable t = built(pickModel(3, 1), PickTableView{.useErrorBars = true, .reflections = true});
    ASSERT_TRUE(t.commitEdit(0, 2, "12.5"));
    EXPECT_EQ(t.cell(0, 2), "12.5");
    // "1e999" is refused although IsNumberText accepts it, because it reads as infinity. A refused
    // edit leaves the former pick in place.
    for (const char* bad : {"-", ".", "1-2", "1..2", "-.", "12.5-", "1e999"}) {
        EXPECT_FALSE(t.commitEdit(0, 2, bad)) << bad;
        EXPECT_EQ(t.cell(0, 2), "12.5");
    }
    // A minus sign is no reason to refuse an entry, not even an uncertainty.
    EXPECT_TRUE(t.commitEdit(0, 3, "-0.5"));
    // Times a data file could not hold (beyond 1e6 s, shown here in ms).
    for (const char* beyond : {"1000000001", "-1e12", "1.8e308"}) {
        // 1000000001 ms is 1000000.001 s, just past the limit.
        EXPECT_FALSE(t.commitEdit(0, 2, beyond)) << beyond;
        EXPECT_EQ(t.cell(0, 2), "12.5");
    }
    // -1e9 ms is exactly -1e6 s: the limit itself is still accepted, on the negative side too.
    EXPECT_TRUE(t.commitEdit(1, 3, "-1e9"));
    // Empty text is a valid edit that removes the pick, whereas "0" below is a pick at time zero.
    EXPECT_TRUE(t.commitEdit(0, 2, ""));
    EXPECT_EQ(t.cell(0, 2), "");
    EXPECT_TRUE(t.commitEdit(1, 2, "0"));
    EXPECT_EQ(t.cell(1, 2), "0");
    // Only pick and uncertainty cells inside the table take edits.
    EXPECT_FALSE(t.commitEdit(0, 4, "1"));
    EXPECT_FALSE(t.commitEdit(0, 1, "1"));
    EXPECT_FALSE(t.commitEdit(3, 2, "1"));
    EXPECT_FALSE(t.commitEdit(0, 9, "1"));
}

TEST(PickTable, PasteModelTimes)
{
    PickTable t = built(pickModel(4, 2), PickTableView{.useErrorBars = true, .reflections = true, .direct = true});
    t.setCell(0, 2, "1");
    t.setCell(0, 3, "0.5");
    t.setCell(3, 6, "0.7");
    // Fills the first three rows for both reflectors. Their uncertainties are cleared, since they
    // belonged to the replaced picks, and the fourth row keeps what it had.
    t.pasteModelTimes(3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.cell(r, 2), t.cell(r, 4));
        EXPECT_EQ(t.cell(r, 5), t.cell(r, 7));
        EXPECT_EQ(t.cell(r, 3), "");
    }
    EXPECT_EQ(t.cell(3, 2), "");
    EXPECT_EQ(t.cell(3, 6), "0.7");
    t.pasteModelTimes(4);
    // Copying the shown texts would leave a small rounding misfit, so an exact zero needs the
    // full-precision times.
    EXPECT_EQ(t.updateRMS(0.001), "RMS Misfit| Refl 1: " + fmt(0) + " ms| Refl 2: " + fmt(0) + " ms");

    // Without model-time columns there is nothing to paste.
    PickTable single = built(pickModel(4, 2), PickTableView{.direct = true});
    single.pasteModelTimes(4);
    EXPECT_EQ(column(single, 2), std::vector<std::string>(4, ""));
}

TEST(PickTable, CopiedText)
{
    const EarthModel m = pickModel(10, 0);
    PickTable t = built(m, PickTableView{});
    std::string expected = "Data\n10 geophones spaced " + fmt(10) + " meters apart\nShots " + fmt(10) +
                           " meters from end geophones\nGeophone\tDistance (m)\tPicked time (ms)\n";
    // The pick is empty but its tab is still written, so the lines keep the same number of
    // columns.
    for (int g = 1; g <= 10; ++g)
        expected += IntStr(g) + "\t" + fmt(10.0 * g) + "\t\n";
    // The title comes first, then the spread line, the shot line and the list that copyListBox
    // makes alone.
    EXPECT_EQ(t.copyData("Data", m, PickTableView{}), expected);

    const PickTableView km{.distanceUnit = 1000};
    EXPECT_EQ(PickTable::spreadLine(m, km), "10 geophones spaced 0.0100 km apart");
    EXPECT_EQ(PickTable::shotLine(m, km), "Shots " + fmt(0.01) + " km from end geophones");

    PickTable e = built(pickModel(2, 0), PickTableView{.useErrorBars = true, .airwave = true});
    e.setCell(1, 3, "0.5");
    // The line end is the caller's choice and also closes the last line; without an argument it is
    // a plain newline.
    EXPECT_EQ(e.copyListBox("\r\n"), "Geophone\tDistance (m)\tPicked time (ms)\tError\tAirwave\r\n"
                                     "1\t" + fmt(10) + "\t\t\t" + e.cell(0, 4) + "\r\n"
                                     "2\t" + fmt(20) + "\t\t0.5\t" + e.cell(1, 4) + "\r\n");
    EXPECT_EQ(PickTable().copyListBox(), "Geophone\tDistance(m)\tPicked time (ms)\n");

    // The width is shared out equally: 500 over five columns gives 100 each.
    EXPECT_EQ(e.printColumnWidths(500), std::vector<double>(5, 100.0));
}

TEST(PickTable, PastedModelTimesBeyondWhatAFileHoldsAreNoPicks)
{
    // A crawling top layer: its reflection arrives after more than 1e6 s.
    EarthModel m = pickModel(3, 1);
    // Geophone 2 gets a negative time, so the limit of 1e6 s is tried on both sides of zero.
    for (int g = 1; g <= 3; ++g)
        m.phones[g].reflectionTime[1] = g == 2 ? -2e6 : 1.5e6;
    PickTable t = built(m, PickTableView{.reflections = true});
    // The model column does hold such a time; the limit applies to picks.
    ASSERT_EQ(t.value(0, t.modelTimeColumn(1)), 1.5e6);
    // An earlier pick in a pasted row must go as well. If it stayed, it would pass for the pasted
    // time.
    t.setCell(0, 2, "5");
    t.pasteModelTimes(3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.value(r, 2), std::nullopt) << r;
}
