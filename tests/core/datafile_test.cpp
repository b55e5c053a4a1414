/*
 * Checks that a text file of picks is parsed, bounded, reconciled with the model on screen and
 * loaded into the pick table, and that the table is written back as the same kind of text. Most
 * tests go through Session, which parses the text, answers the questions raised by differences
 * from the model, reshapes model and table accordingly, and fills the cells last. Files hold
 * seconds and metres while cells hold the units of the view, so expected values often differ by a
 * factor of 1000. A refused file must raise no questions and leave the table as it was.
 */
#include "core/datafile.h"

#include "core/modelfile.h"
#include "core/numbers.h"
#include "pickfixture.h"
#include "tempfolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

using Q = DataQuestionKind;

// The model window's side of opening a data file, as the Data window will
// drive it: ask, apply the answers to the model and the table, then fill.
struct Session {
    EarthModel model;
    PickTableView view;
    PickTable table;
    std::vector<DataQuestion> asked;
    // A kind of question with no entry here is answered No, so a test sets just the answers it
    // wants to be Yes.
    std::map<Q, bool> answers;

    // The table has to be shaped from the model and the view before a test can set cells in it.
    Session(int geophones, int reflectors, PickTableView v) : model(pickModel(geophones, reflectors)), view(v)
    {
        table.updateWavesShown(model, view);
    }

    // The half-space's number equals the count of layers, and each layer above it has one
    // reflecting base: 4 layers give 3 reflectors.
    int reflectors() const { return model.halfSpace() - 1; }

    // Replaces the whole model, so geometry that should survive must be passed in again; offset
    // and spacing left out would fall back to defaults. The table is only reshaped, and text
    // already in cells that remain is kept.
    void rebuild(int geophones, int reflectors, double offset, double spacing)
    {
        model = pickModel(geophones, reflectors, offset, spacing);
        table.updateWavesShown(model, view);
    }

    DataFileRecord open(const std::string& text)
    {
        const DataFileRecord file = parseDataFile(text);
        // These facts are taken before any answer is applied, so the questions compare the file
        // with the model as it was when opening began. The order of the values matters, since they
        // are set by position.
        const DataModelFacts facts{model.numGeophone, model.shotOffset, model.spacing, view.distanceUnit,
                                   model.halfSpace(),  view.reflections,  view.useErrorBars};
        const DataFileActions a = dataFileActions(file, facts, [&](const DataQuestion& q) {
            asked.push_back(q);
            return answers.count(q.kind) ? answers[q.kind] : false;
        });
        // Starts from the present geometry, so whatever the user declined, or the file agrees on,
        // stays as it is.
        int n = model.numGeophone;
        double offset = model.shotOffset;
        double spacing = model.spacing;
        if (a.geophoneCountText && Val(*a.geophoneCountText) > 0)
            n = Int32(Val(*a.geophoneCountText));
        if (a.shotOffsetText)
            offset = Val(*a.shotOffsetText) * view.distanceUnit;
        // The action texts are in the distance unit on display, while the model holds metres: with
        // kilometres shown, "0.02" * 1000 gives an offset of 20.
        if (a.spacingText)
            spacing = Val(*a.spacingText) * view.distanceUnit;
        // The new geometry goes in first. The later steps rebuild from n, offset and spacing too,
        // so they keep it, and reflectors() then reads the count from the rebuilt model.
        rebuild(n, reflectors(), offset, spacing);
        if (a.useUncertainties) {
            view.useErrorBars = true;
            table.changeErrorsView(true);
        }
        if (a.layersToAdd > 0)
            rebuild(n, reflectors() + a.layersToAdd, offset, spacing);
        // The view must change before the rebuild, because updateWavesShown reads it to decide
        // which groups of columns the table has.
        if (a.showReflections) {
            view.reflections = true;
            rebuild(n, reflectors(), offset, spacing);
        }
        // Filling comes last, when the rows and columns the picks go into exist. It is reached for
        // a refused file as well, and must then change nothing.
        fillFromDataFile(table, file, a.geophonesToFill, model.halfSpace(), view.reflections, view.timeUnit);
        return file;
    }

    std::vector<Q> kinds() const
    {
        std::vector<Q> k;
        for (const auto& q : asked)
            k.push_back(q.kind);
        return k;
    }
};

std::vector<std::string> column(const PickTable& t, int c)
{
    std::vector<std::string> v;
    for (int r = 0; r < t.rowCount(); ++r)
        v.push_back(t.cell(r, c));
    return v;
}

const char* kHeader = "NumberGeophones,4\nShotOffset,10\nGeophoneSpacing,10\n";

} // namespace

TEST(DataFile, WrittenAndReadBackGivesTheSameTable)
{
    // Picks in seconds: some missing, one at exactly 0.
    const std::vector<std::vector<const char*>> picks = {
        {"0.0125", "", "0.03", "0", "0.2503", ""},
        {"", "0.061", "0.0622", "", "0.07", "0.1"},
    };
    const std::vector<const char*> errors = {"0.001", "", "0", "0.0025", "", "0.0004"};
    for (double timeUnit : {0.001, 1.0})
        for (double distanceUnit : {1.0, 1000.0})
            for (bool withErrors : {false, true}) {
                const PickTableView v{.useErrorBars = withErrors, .reflections = true, .airwave = true,
                                      .distanceUnit = distanceUnit, .timeUnit = timeUnit};
                Session saved(6, 2, v);
                PickTable& t = saved.table;
                for (int g = 1; g <= 6; ++g)
                    for (int j = 1; j <= 2; ++j) {
                        const std::string p = picks[j - 1][g - 1];
                        // The picks are listed in seconds and the cells want the displayed unit:
                        // 0.0125 / 0.001 is entered as 12.5. An empty string stays empty, so that
                        // a missing pick is not turned into 0.
                        t.setCell(g - 1, t.pickColumn(j), p.empty() ? "" : Str(Val(p) / timeUnit));
                        if (withErrors) {
                            // The shifted index mixes the cases: geophone 2 of the first reflector
                            // gets an uncertainty of 0.0025 without a pick, and geophone 3 gets a
                            // pick of 0.03 without an uncertainty.
                            const std::string e = errors[(g + j) % 6];
                            t.setCell(g - 1, t.uncertaintyColumn(j), e.empty() ? "" : Str(Val(e) / timeUnit));
                        }
                    }
                t.sortRows(2, false); // written in the table's present order
                const std::string text = dataFileText(t, saved.model, v);
                // Back to the order of the first column, so that the rows line up with those of
                // the opened table, which was never sorted.
                t.sortRows(0);

                Session opened(6, 2, v);
                opened.open(text);
                // Both sessions have the same geometry, layers and view, so the file a table
                // writes must not raise questions against that same setup.
                EXPECT_TRUE(opened.asked.empty());
                for (int c = 0; c < t.columnCount(); ++c)
                    EXPECT_EQ(column(opened.table, c), column(t, c))
                        << "column " << c << " time unit " << timeUnit << " distance unit " << distanceUnit
                        << " errors " << withErrors;
            }
}

TEST(DataFile, WrittenText)
{
    Session s(2, 3, PickTableView{.useErrorBars = true});
    s.table.setCell(0, 2, "12.5");
    s.table.setCell(0, 3, "1");
    s.table.setCell(1, 3, "0");
    // An empty cell and a 0 must stay distinct in the file: geophone 2 has no pick, written as
    // nothing after the comma, but an uncertainty of 0, written as 0. The model has three
    // reflectors, yet with reflections hidden each line carries a single time.
    EXPECT_EQ(dataFileText(s.table, s.model, s.view),
              "NumberGeophones,2\nShotOffset,10\nGeophoneSpacing,10\n"
              "Time,1,10,0.0125\nErrors,1,10,0.001\n"
              "Time,2,20,\nErrors,2,20,0\n");

    // Reflections shown while the times lag behind the layers: one field per
    // reflector, empty where the table has no group yet.
    Session stale(1, 1, PickTableView{.reflections = true, .distanceUnit = 1000, .timeUnit = 1});
    stale.table.setCell(0, 2, "0.5");
    // Enlarges the model without telling the table. Five entries mean three reflectors, so the
    // line needs three fields: 0.5 and two empty ones. Distances are still written in metres
    // although the view shows kilometres.
    stale.model.layers.resize(5);
    EXPECT_EQ(dataFileText(stale.table, stale.model, stale.view),
              "NumberGeophones,1\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10,0.5,,\n");
}

TEST(DataFile, ReadingLines)
{
    Session s(5, 1, PickTableView{.useErrorBars = true, .reflections = true});
    const DataFileRecord file = s.open(std::string("NumberGeophones,5\nShotOffset,10\nGeophoneSpacing,10\n") +
                                       "errors,1,10,0.001\r\n"
                                       "Errors,2,20,0.002\n"
                                       "Time,1,10,0.5\n"
                                       "TIME,1,10,0.0123456\n"   // replaces the line above
                                       "Time,2,20\n"             // too short
                                       "Time,3,30,0\n"
                                       "Time,0,0,9\n"
                                       "Time,-2,0,9\n"
                                       "Time,99,0,9\n"
                                       "Errors,3\n"
                                       "Layer,1,10,500,0\n"
                                       "\n"
                                       "Errors,4,40,0.004\n"
                                       "Time,4,40,\n"
                                       "Time,5,50, \n"          // blank: no pick
                                       "Errors,5,50,0.005\n");
    // Only the short lines are reported. Geophones 0, -2 and 99, the Layer line and the blank line
    // are passed over without a message.
    EXPECT_EQ(file.messages, (std::vector<std::string>{"A time line was too short and was ignored",
                                                       "An error line was too short and was ignored"}));
    EXPECT_TRUE(s.asked.empty());
    // Picks keep the file's digits; an empty or missing field is no pick.
    EXPECT_EQ(column(s.table, 2), (std::vector<std::string>{"12.3456", "", "0", "", ""}));
    // Uncertainties do not depend on a pick: geophones 2, 4 and 5 have none, yet their values
    // load, 0.002 s showing as 2.
    EXPECT_EQ(column(s.table, 3), (std::vector<std::string>{"1", "2", "", "4", "5"}));
}

TEST(DataFile, CountsAreBounded)
{
    // No count, or one outside 1 to 100,000 at the end of the file: refused,
    // so that nothing of it is used.
    struct Case { const char* text; std::vector<std::string> messages; } refused[] = {
        {"Time,1,10,0.01\n", {noGeophoneCountMessage}},
        {"ShotOffset,10\nGeophoneSpacing,10\nTime,1,10,0.01\n", {noGeophoneCountMessage}},
        {"NumberGeophones,0\nTime,1,10,0.01\n", {illegalGeophonesMessage}},
        {"NumberGeophones,5e9\nTime,1,10,0.01\n", {illegalGeophonesMessage}},
        {"NumberGeophones,100001\n", {illegalGeophonesMessage}},
        {"NumberGeophones,4\nNumberGeophones,-1\n", {illegalGeophonesMessage}},
    };
    // The last count in the file decides, so a 4 followed by -1 is refused. A refused record also
    // has its time lines emptied and yields no questions.
    for (const auto& c : refused) {
        const DataFileRecord f = parseDataFile(c.text);
        EXPECT_TRUE(f.refused) << c.text;
        EXPECT_EQ(f.messages, c.messages) << c.text;
        EXPECT_TRUE(f.timeLines.empty()) << c.text;
        EXPECT_TRUE(dataFileQuestions(f, DataModelFacts{}).empty()) << c.text;
    }
    DataFileRecord f = parseDataFile("NumberGeophones,0\nNumberGeophones,100000\n"
                                     "Time,2147483647,1,2\nTime,100001,1,2\nTime,100000,1,2\n");
    // The reverse order is accepted: the 0 leaves its message behind, but the later 100000, the
    // largest count allowed, stands. Of the three time lines only geophone 100000 is within the
    // limit and is kept.
    EXPECT_FALSE(f.refused);
    EXPECT_EQ(f.messages, std::vector<std::string>{illegalGeophonesMessage});
    EXPECT_EQ(f.numberGeophones, 100000);
    ASSERT_EQ(f.timeLines.size(), 1u);
    EXPECT_EQ(f.timeLines.begin()->first, 100000);

    std::string wide = "NumberGeophones,1\nTime,1,10";
    for (int i = 0; i < 2000; ++i)
        wide += ",0.1";
    // A line carrying 2001 times counts as 999, which bounds the number of layers that a file can
    // ask for.
    EXPECT_EQ(parseDataFile(wide).timeValues(), 999);
    EXPECT_EQ(parseDataFile("NumberGeophones,1\nShotOffset,3\n").timeValues(), 0);
}

TEST(DataFile, GeometryQuestions)
{
    const std::string file = "NumberGeophones,6\nShotOffset,20\nGeophoneSpacing,-5\n"
                             "Time,1,20,0.01\nTime,5,40,0.05\nTime,6,45,0.06\n";

    // All three questions are answered No. The picks load all the same, matched by geophone
    // number: 1 finds its row, while 5 and 6 have none among the four and are dropped. The spacing
    // of -5 is taken as 5.
    Session no(4, 1, PickTableView{.reflections = true});
    no.open(file);
    ASSERT_EQ(no.kinds(), (std::vector<Q>{Q::GeophoneCount, Q::ShotOffset, Q::GeophoneSpacing}));
    EXPECT_EQ(no.asked[0].text, "Currently have 4 geophones but file has 6.  Make model consistent with data?");
    EXPECT_EQ(no.asked[1].text,
              "Currently have shots offset by 10 m but data file has 20m.  Make model consistent with data?");
    EXPECT_EQ(no.asked[2].text,
              "Currently have geophones spaced at 10 m but data file has 5m.  Make model consistent with data?");
    EXPECT_EQ(no.model.numGeophone, 4);
    EXPECT_EQ(no.model.shotOffset, 10);
    EXPECT_EQ(column(no.table, 2), (std::vector<std::string>{"10", "", "", ""}));

    Session yes(4, 1, PickTableView{.reflections = true, .distanceUnit = 1000});
    yes.answers = {{Q::GeophoneCount, true}, {Q::ShotOffset, true}, {Q::GeophoneSpacing, true}};
    // Looks at the raw actions first: the texts come in kilometres, 20 / 1000 = 0.02 and 5 / 1000
    // = 0.005, and all six geophones are to be filled. Opening the file then has to turn them back
    // into metres.
    const DataFileActions a = dataFileActions(parseDataFile(file), {4, 10, 10, 1000, 2, true, false},
                                              [](const DataQuestion&) { return true; });
    EXPECT_EQ(a.geophoneCountText, "6");
    EXPECT_EQ(a.shotOffsetText, "0.02");
    EXPECT_EQ(a.spacingText, "0.005");
    EXPECT_EQ(a.geophonesToFill, 6);
    yes.open(file);
    EXPECT_EQ(yes.model.numGeophone, 6);
    EXPECT_EQ(yes.model.shotOffset, 20);
    EXPECT_EQ(yes.model.spacing, 5);
    EXPECT_EQ(column(yes.table, 2), (std::vector<std::string>{"10", "", "", "", "50", "60"}));
}

TEST(DataFile, UncertaintyQuestion)
{
    const std::string file = std::string(kHeader) + "Time,1,10,0.01\nErrors,1,10,0.001\n"
                                                    "Time,2,20,0.02\nErrors,2,20,0.002\n";
    Session no(4, 1, PickTableView{.reflections = true});
    no.open(file);
    ASSERT_EQ(no.kinds(), std::vector<Q>{Q::Uncertainties});
    EXPECT_EQ(no.asked[0].text, "New data file has uncertainties (error bars) that will be lost if uncertainties not "
                                "shown..  Use uncertainties with data?");
    // Answering No costs only the uncertainties: no columns are added for them and the times still
    // load.
    EXPECT_FALSE(no.table.hasUncertainties());
    EXPECT_EQ(column(no.table, 2), (std::vector<std::string>{"10", "20", "", ""}));

    Session yes(4, 1, PickTableView{.reflections = true});
    yes.answers[Q::Uncertainties] = true;
    yes.open(file);
    ASSERT_TRUE(yes.table.hasUncertainties());
    EXPECT_EQ(column(yes.table, 3), (std::vector<std::string>{"1", "2", "", ""}));

    // Errors that stop before the times: asked, but none loaded.
    Session shortErrors(4, 1, PickTableView{.reflections = true});
    shortErrors.answers[Q::Uncertainties] = true;
    shortErrors.open(file + "Time,3,30,0.03\n");
    EXPECT_EQ(shortErrors.kinds(), std::vector<Q>{Q::Uncertainties});
    // Even geophones 1 and 2, for which the file does give uncertainties, stay empty: the set is
    // dropped as a whole, while all three times load.
    EXPECT_EQ(column(shortErrors.table, 3), std::vector<std::string>(4, ""));
    EXPECT_EQ(column(shortErrors.table, 2), (std::vector<std::string>{"10", "20", "30", ""}));

    // Uncertainties shown and a file without any: nothing asked, and the
    // uncertainty cells keep their text.
    Session kept(4, 1, PickTableView{.useErrorBars = true, .reflections = true});
    kept.table.setCell(0, 3, "7");
    kept.open(std::string(kHeader) + "Time,1,10,0.01\n");
    EXPECT_TRUE(kept.asked.empty());
    EXPECT_EQ(kept.table.cell(0, 3), "7");
    EXPECT_EQ(kept.table.cell(0, 2), "10");
}

TEST(DataFile, LayerQuestion)
{
    // A one-layer model reopening its own file: "No" still loads the picks.
    Session one(4, 0, PickTableView{});
    one.table.setCell(1, 2, "25");
    const std::string own = dataFileText(one.table, one.model, one.view);
    // Clears the pick so that the 25 found below can only have come from the file.
    one.table.setCell(1, 2, "");
    one.open(own);
    ASSERT_EQ(one.kinds(), std::vector<Q>{Q::AddLayers});
    EXPECT_EQ(one.asked[0].text, "Currently have 1 layers but data file needs 2 layers\nAdd necessary layers?");
    EXPECT_EQ(one.table.cell(1, 2), "25");

    const std::string three = std::string(kHeader) + "Time,1,10,0.01,0.02,0.03\nTime,2,20,0.011,0.021,0.031\n";
    Session no(4, 1, PickTableView{.reflections = true});
    no.open(three);
    ASSERT_EQ(no.kinds(), std::vector<Q>{Q::AddLayers});
    // Each time on a line needs a reflector and the half-space comes below them: 3 times need 3 +
    // 1 = 4 layers.
    EXPECT_EQ(no.asked[0].text, "Currently have 2 layers but data file needs 4 layers\nAdd necessary layers?");
    EXPECT_EQ(no.table.groupCount(), 1);
    // With No, the first time of each line goes into the one group there is, and the second and
    // third are left out.
    EXPECT_EQ(column(no.table, 2), (std::vector<std::string>{"10", "11", "", ""}));

    Session yes(4, 1, PickTableView{.reflections = true});
    yes.answers[Q::AddLayers] = true;
    yes.open(three);
    EXPECT_EQ(yes.model.halfSpace(), 4);
    ASSERT_EQ(yes.table.groupCount(), 3);
    EXPECT_EQ(column(yes.table, yes.table.pickColumn(3)), (std::vector<std::string>{"30", "31", "", ""}));
    EXPECT_EQ(yes.table.cell(1, yes.table.pickColumn(2)), "21");
}

TEST(DataFile, ReflectionsQuestion)
{
    const std::string two = std::string(kHeader) + "Time,1,10,0.01,0.02\nTime,2,20,0.011,0.021\n";
    // Three layers are enough for two times, so the hidden reflections are all that stands in the
    // way and the layer question is not asked.
    Session no(4, 2, PickTableView{.direct = true});
    no.open(two);
    ASSERT_EQ(no.kinds(), std::vector<Q>{Q::ShowReflections});
    EXPECT_EQ(no.asked[0].text, "To load all picks, need to show reflections. \nOK to show reflections?");
    EXPECT_EQ(column(no.table, 2), (std::vector<std::string>{"10", "11", "", ""}));
    // The direct wave takes the column after the picks here, so the second time must not spill
    // into it.
    EXPECT_EQ(no.table.heading(3), "Direct");

    Session yes(4, 2, PickTableView{});
    yes.answers[Q::ShowReflections] = true;
    yes.open(two);
    ASSERT_EQ(yes.table.groupCount(), 2);
    EXPECT_EQ(column(yes.table, 4), (std::vector<std::string>{"20", "21", "", ""}));

    // Saving with reflections hidden writes one time per line.
    const std::string text = dataFileText(no.table, no.model, no.view);
    EXPECT_NE(text.find("Time,1,10,0.01\n"), std::string::npos);
}

TEST(DataFile, ConsistentFileAsksNothing)
{
    Session s(4, 2, PickTableView{.reflections = true});
    s.open(std::string(kHeader) + "Time,1,10,0.01,0.02\n");
    EXPECT_TRUE(s.asked.empty());
    EXPECT_EQ(s.model.halfSpace(), 3);
    EXPECT_EQ(s.table.cell(0, 4), "20");
}

TEST(DataFile, SkipsAByteOrderMarkAndTakesCRLF)
{
    Session s(4, 1, PickTableView{.reflections = true});
    // The three bytes of the mark stand before the keyword; left in place, they would hide the
    // geophone count and the file would count as having none. The last hex escape ends at the N
    // because N is not a hex digit; a letter from A to F there would be swallowed into it.
    const DataFileRecord f = s.open("\xEF\xBB\xBFNumberGeophones,4\r\nShotOffset,10\r\nGeophoneSpacing,10\r\n"
                                    "Time,1,10,0.01\r\nTime,2,20,0.02\r\n");
    EXPECT_FALSE(f.refused);
    EXPECT_EQ(f.numberGeophones, 4);
    EXPECT_TRUE(s.asked.empty());
    EXPECT_EQ(column(s.table, 2), (std::vector<std::string>{"10", "20", "", ""}));
}

TEST(DataFile, ValuesOutOfRangeRefuseTheFileNamingTheLine)
{
    // An empty refusal marks a case that must be accepted, and 1e6 s either way is still within
    // the limit. 1.8e305 is a finite number and so is called out of range, though in milliseconds
    // it would overflow a double; 1e999 does not fit at all and gets the other message.
    struct Case { const char* lines; std::string refusal; } cases[] = {
        {"Time,1,10,1e6,-1e6\nErrors,1,10,1e6,0", ""},
        {"Time,1,10,0.01\nTime,2,20,1.8e305",
         "Line 5: the time 1.8e+305 s is out of range (at most 1e6 s either way); the file was not read."},
        {"Time,1,10,,1e999", "Line 4: the time is too large a number; the file was not read."},
        {"Time,1,10,nan", "Line 4: the time is not a number; the file was not read."},
        {"Time,1,10,0.01\nErrors,1,10,-inf", "Line 5: the uncertainty is too large a number; the file was not read."},
        {"ShotOffset,nan", "Line 4: the shot offset is not a number; the file was not read."},
        {"GeophoneSpacing,Infinity", "Line 4: the geophone spacing is too large a number; the file was not read."},
        {"Errors,1,10,-2e6", "Line 4: the uncertainty -2000000 s is out of range (at most 1e6 s either way); "
                             "the file was not read."},
        {"Time,0,0,5e6", "Line 4: the time 5000000 s is out of range (at most 1e6 s either way); "
                         "the file was not read."},   // even on a line that is never used
        {"ShotOffset,2e12", "Line 4: the shot offset 2000000000000 m is out of range (at most 1e12 m either way); "
                            "the file was not read."},
    };
    for (const auto& c : cases) {
        Session s(4, 2, PickTableView{.useErrorBars = true, .reflections = true});
        // A marker in the table: if it survives, the refused file has filled nothing.
        s.table.setCell(0, 2, "7");
        const DataFileRecord f = s.open(std::string(kHeader) + c.lines + "\n");
        EXPECT_EQ(f.refused, !c.refusal.empty()) << c.lines;
        if (!c.refusal.empty()) {
            EXPECT_EQ(f.messages, std::vector<std::string>{c.refusal}) << c.lines;
            EXPECT_TRUE(s.asked.empty()) << c.lines;
            EXPECT_EQ(s.table.cell(0, 2), "7") << c.lines;   // nothing filled
        }
    }
}

TEST(DataFile, WhatIsReadIsWrittenSoThatItReadsBackTheSame)
{
    // A time unit of 1 keeps the cells in seconds, so no scaling adds rounding of its own to the
    // comparison.
    const PickTableView v{.useErrorBars = true, .reflections = true, .timeUnit = 1};
    Session first(5, 2, v);
    // Picks awkward numbers on purpose: the smallest subnormal and the smallest normal double,
    // both ends of the allowed range, negative zeros, and fractions with more than 15 digits.
    first.open(std::string("NumberGeophones,5\nShotOffset,-0\nGeophoneSpacing,10\n") +
               "Time,1,10,1e6,-1e6\nErrors,1,10,4.9406564584124654e-324,-0\n"
               "Time,2,20,0.1234567890123456789,2.2250738585072014e-308\nErrors,2,20,,9e-7\n"
               "Time,3,30,-0,\nErrors,3,30,0.30000000000000004,1\n");
    const std::string written = dataFileText(first.table, first.model, v);
    Session again(5, 2, v);
    again.open(written);
    // Writing the reread table must give the same text again, so saving and opening repeatedly
    // cannot make values drift.
    EXPECT_EQ(dataFileText(again.table, again.model, v), written);
    for (int r = 0; r < 3; ++r)
        for (int c = 2; c < first.table.columnCount(); ++c) {
            const auto a = first.table.value(r, c);
            const auto b = again.table.value(r, c);
            ASSERT_EQ(a.has_value(), b.has_value()) << r << "," << c;
            if (a) {
                EXPECT_EQ(*a, *b) << r << "," << c;
                // 0 and -0 compare equal, so the sign needs a check of its own.
                EXPECT_EQ(std::signbit(*a), std::signbit(*b)) << r << "," << c;
            }
        }
    // Fifteen significant digits survive reading: 0.1234567890123456789 becomes 0.123456789012346.
    EXPECT_EQ(first.table.value(1, 2), 0.123456789012346);   // as the file keeps it
    EXPECT_EQ(first.table.value(0, 3), 4.9406564584124654e-324);
    EXPECT_FALSE(std::signbit(*first.table.value(2, 2)));
}

TEST(DataFile, LongLinesAndLargeFilesAreRefusedUnread)
{
    // The digits alone fill 1 MB, and the fields before them push the line over the limit.
    const DataFileRecord f = parseDataFile(std::string(kHeader) + "Time,1,10," + std::string(1024 * 1024, '1') + "\n");
    EXPECT_TRUE(f.refused);
    EXPECT_EQ(f.messages, std::vector<std::string>{"Line 4 of this file is longer than 1 MB; the file was not read."});

    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(dir.write("data.txt", std::string(kHeader) + "Time,1,10,0.01\n"));
    // The file reads well while it is small, so the refusal after it grows can only come from its
    // size. Resizing pads the end and leaves the valid lines at the start untouched.
    EXPECT_FALSE(readDataFile(dir.filePath("data.txt")).refused);
    std::filesystem::resize_file(dir.filePath("data.txt"), 65 * 1024 * 1024);
    const DataFileRecord big = readDataFile(dir.filePath("data.txt"));
    EXPECT_TRUE(big.refused);
    // Refused and unreadable are separate outcomes: a file that is too large exists but is turned
    // down, whereas a missing one cannot be opened.
    EXPECT_FALSE(big.unreadable);
    EXPECT_EQ(big.messages, std::vector<std::string>{"This file is larger than 64 MB and was not read."});
    EXPECT_TRUE(readDataFile(dir.filePath("none.txt")).unreadable);
}
