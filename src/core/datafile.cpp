/*
 * Writes the pick table out as comma-separated text and brings such text back in. Reading runs in
 * stages: a parser fed line by line builds a record, the record is compared with the model to
 * raise questions, the answers become a list of actions, and the last step copies times into the
 * table. The stages share only that record, and its refused flag stops both the questions and the
 * filling. Times stay as text in the record and are turned into numbers only when the table is
 * filled.
 */
#include "core/datafile.h"

#include "core/filevalues.h"
#include "core/modelfile.h"
#include "core/numbers.h"
#include "core/textlines.h"

#include <algorithm>
#include <cmath>

namespace {

// The model's last layer is the half-space, which has no base to reflect from, so there is one
// reflector fewer than layers.
constexpr int kMaxReflectors = maxLayers - 1;
// A file full of faulty lines must not bury the user under message boxes.
constexpr std::size_t maxMessages = 10;

// A time of a stored line: nothing for a missing or empty field.  The value
// passed the reader's checks already.
std::optional<double> timeOf(const std::vector<std::string_view>& fields, std::size_t field)
{
    // Lines may differ in length, so a field past the end of a short line counts as no pick, just
    // like an empty one.
    if (field >= fields.size() || isBlankText(fields[field]))
        return std::nullopt;
    return FileValues::asWritten(Val(fields[field]));
}

// The fields of geophone g's line, or none.
std::vector<std::string_view> fieldsOf(const std::map<int, std::string>& lines, int g)
{
    const auto it = lines.find(g);
    return it == lines.end() ? std::vector<std::string_view>{} : TextLines::splitFields(it->second);
}

// The highest geophone number up to limit that has a line.
int highestEntry(const std::map<int, std::string>& lines, int limit)
{
    // upper_bound finds the first number above the limit, so the entry before it is the answer:
    // with lines for 1, 2 and 5 and a limit of 4 it is 2. Without such an entry the result is 0,
    // which is below any valid geophone number.
    auto it = lines.upper_bound(limit);
    if (it == lines.begin())
        return 0;
    return std::prev(it)->first;
}

// Collects the records of a data file line by line.
class DataFileParser {
public:
    // Takes one line and updates the record. Lines with an unknown key are passed over without a
    // message, and a repeated key overwrites what the earlier line gave.
    void line(std::string_view text, std::size_t number)
    {
        using TextLines::sameKey;
        const std::vector<std::string_view> f = TextLines::splitFields(text);
        const std::string_view key = f.front();
        const auto field = [&](std::size_t i) { return TextLines::field(f, i + 1); };

        if (sameKey(key, "NumberGeophones")) {
            hasCount_ = true;
            // Whether the count is valid is judged again in finish, so with several count lines
            // the last one decides.
            file_.numberGeophones = Int32(Val(field(1)));
            if (!countValid())
                say(illegalGeophonesMessage);
        } else if (sameKey(key, "ShotOffset")) {
            values_.read(field(1), FileValues::shotOffset, number, file_.shotOffset);
        } else if (sameKey(key, "GeophoneSpacing")) {
            if (values_.read(field(1), FileValues::spacing, number, file_.spacing))
                file_.spacing = std::fabs(file_.spacing);
        } else if (sameKey(key, "Time") || sameKey(key, "Errors")) {
            const bool time = sameKey(key, "Time");
            // Key, geophone, distance and at least one value make four fields; the values start at
            // index 3.
            if (f.size() < 4) {
                say(time ? "A time line was too short and was ignored" : "An error line was too short and was ignored");
                return;
            }
            const FileValues::Quantity& q = time ? FileValues::time : FileValues::uncertainty;
            double ignored = 0.0;
            // The values are read here only to check them, hence the throwaway target. One bad
            // value drops the whole line, so timeOf can later convert the stored text without
            // checking it again.
            for (std::size_t i = 3; i < f.size(); ++i)
                if (!isBlankText(f[i]) && !values_.read(f[i], q, number, ignored))
                    return;
            // Lines for geophones that no spread can have are never used.
            const int k = Int32(Val(field(1)));
            if (k < 1 || k > maxGeophones)
                return;
            (time ? file_.timeLines : file_.errorLines)[k] = std::string(text);
        }
    }

    // Ends the parse and moves the record out, so the parser must not be used afterwards. A
    // refusal noted by the value reader comes before a missing count, and that before an illegal
    // one.
    DataFileRecord finish()
    {
        // Keeps the messages but empties the lines, so no pick of a refused file can reach the
        // table. An illegal count was usually reported already when its line was read; the search
        // keeps it from being shown twice.
        auto refuse = [&](const std::string& why) {
            // The reason is always shown, even past the cap.
            if (std::find(file_.messages.begin(), file_.messages.end(), why) == file_.messages.end())
                file_.messages.push_back(why);
            file_.refused = true;
            file_.timeLines.clear();
            file_.errorLines.clear();
            return std::move(file_);
        };
        if (!values_.refusal().empty())
            return refuse(values_.refusal());
        if (!hasCount_)
            return refuse(noGeophoneCountMessage);
        if (!countValid())
            return refuse(illegalGeophonesMessage);
        return std::move(file_);
    }

private:
    bool countValid() const { return file_.numberGeophones >= 1 && file_.numberGeophones <= maxGeophones; }

    void say(const char* text)
    {
        if (file_.messages.size() < maxMessages)
            file_.messages.emplace_back(text);
    }

    DataFileRecord file_;
    // Tells a file without a count line from one whose count is 0, since the two are refused with
    // different messages.
    bool hasCount_ = false;
    FileValues::Reader values_;
};

} // namespace

std::string dataFileText(const PickTable& table, const EarthModel& model, const PickTableView& view)
{
    std::string text = "NumberGeophones," + IntStr(model.numGeophone) + "\n";
    text += "ShotOffset," + Str(model.shotOffset) + "\n";
    text += "GeophoneSpacing," + Str(model.spacing) + "\n";

    // One time per reflector while reflections are shown; reflectors that
    // have no pick group yet (layers added since the last calculation) get
    // empty fields.
    const int K = view.reflections ? std::max(1, model.halfSpace() - 1) : 1;
    // The distance is written as the table shows it, back in metres; a time
    // is written in seconds, and an empty field is no pick.
    const auto line = [&](const char* key, int row, auto columnOf) {
        // Undoes the display scaling: a cell showing 0.5 with a distance unit of 1000 is written
        // as 500.
        std::string l = std::string(key) + "," + table.cell(row, 0) + "," +
                        Str(Val(table.cell(row, 1)) * view.distanceUnit);
        for (int j = 1; j <= K; ++j) {
            // The comma goes in even when there is no pick, so that later reflectors keep their
            // field position.
            l += ',';
            if (const std::optional<double> t = table.value(row, columnOf(j)))
                l += Str(*t);
        }
        return l + "\n";
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        text += line("Time", r, [&](int j) { return table.pickColumn(j); });
        if (table.hasUncertainties())
            text += line("Errors", r, [&](int j) { return table.uncertaintyColumn(j); });
    }
    return text;
}

int DataFileRecord::timeValues() const
{
    if (timeLines.empty())
        return 0;
    // The map is ordered by geophone, so this is the line of the lowest geophone number, wherever
    // it stood in the file. It alone sets the count; extra values on other lines are not loaded.
    const std::string& line = timeLines.begin()->second;
    const auto fields = std::count(line.begin(), line.end(), ',') + 1;
    // Key, geophone and distance are not times: "Time,1,0,0.01,0.02" has five fields and so two
    // times. Empty fields between commas count too.
    return static_cast<int>(std::clamp<std::ptrdiff_t>(fields - 3, 0, kMaxReflectors));
}

namespace {

// Stands in for the parser's record when reading failed, so lines parsed before the failure are
// dropped and only the read error is reported.
DataFileRecord notRead(const TextLines::ReadResult& read)
{
    DataFileRecord r;
    r.refused = true;
    r.unreadable = read.status == TextLines::ReadResult::Unreadable;
    r.messages.push_back(read.message());
    return r;
}

} // namespace

DataFileRecord parseDataFile(std::string_view text)
{
    DataFileParser parser;
    const auto read = TextLines::forEachLineOfText(
        text, [&](std::string_view line, std::size_t number) { parser.line(line, number); });
    return read.ok() ? parser.finish() : notRead(read);
}

DataFileRecord readDataFile(const std::string& path)
{
    DataFileParser parser;
    const auto read =
        TextLines::forEachLine(path, [&](std::string_view line, std::size_t number) { parser.line(line, number); });
    return read.ok() ? parser.finish() : notRead(read);
}

// Every question is worked out from the model as it was before any answer, so a "yes" to one does
// not change the wording or presence of a later one.
std::vector<DataQuestion> dataFileQuestions(const DataFileRecord& file, const DataModelFacts& model)
{
    std::vector<DataQuestion> q;
    if (file.refused)
        return q;
    const int m = file.numberGeophones;
    if (m != model.numGeophone)
        q.push_back({DataQuestionKind::GeophoneCount, "Currently have " + IntStr(model.numGeophone) +
                                                          " geophones but file has " + IntStr(m) +
                                                          ".  Make model consistent with data?"});
    // The comparison is exact, so even a difference in the last digit raises the question.
    if (file.shotOffset != model.shotOffset)
        q.push_back({DataQuestionKind::ShotOffset, "Currently have shots offset by " + Str(model.shotOffset) +
                                                       " m but data file has " + Str(file.shotOffset) + "m" +
                                                       ".  Make model consistent with data?"});
    if (file.spacing != model.spacing)
        q.push_back({DataQuestionKind::GeophoneSpacing, "Currently have geophones spaced at " + Str(model.spacing) +
                                                            " m but data file has " + Str(file.spacing) +
                                                            "m.  Make model consistent with data?"});
    if (!file.errorLines.empty() && !model.useErrorBars)
        q.push_back({DataQuestionKind::Uncertainties,
                     std::string("New data file has uncertainties (error bars) that will be lost if uncertainties "
                                 "not shown.") +
                         ".  Use uncertainties with data?"});
    const int P = file.timeValues();
    const int L = model.halfSpace;
    // Each time value needs a reflector, and the half-space lies below the last one: three values
    // need four layers.
    if (L < P + 1)
        q.push_back({DataQuestionKind::AddLayers, "Currently have " + IntStr(L) + " layers but data file needs " +
                                                      IntStr(P + 1) + " layers" + "\n" + "Add necessary layers?"});
    if (!model.reflections && P > 1)
        q.push_back({DataQuestionKind::ShowReflections,
                     std::string("To load all picks, need to show reflections. ") + "\n" + "OK to show reflections?"});
    return q;
}

DataFileActions dataFileActions(const DataFileRecord& file, const DataModelFacts& model,
                                const std::function<bool(const DataQuestion&)>& ask)
{
    // Whatever is not asked keeps its default, which leaves the model as it is; only the geophone
    // count to fill is set from the start.
    DataFileActions a;
    a.geophonesToFill = file.numberGeophones;
    for (const DataQuestion& q : dataFileQuestions(file, model)) {
        const bool yes = ask(q);
        switch (q.kind) {
        case DataQuestionKind::GeophoneCount:
            if (yes)
                a.geophoneCountText = IntStr(file.numberGeophones);
            else
                a.geophonesToFill = std::min(file.numberGeophones, model.numGeophone);
            break;
        case DataQuestionKind::ShotOffset:
            // The record holds metres but the field takes display units, so 500 m with a unit of
            // 1000 becomes 0.5.
            if (yes)
                a.shotOffsetText = Str(file.shotOffset / model.distanceUnit);
            break;
        case DataQuestionKind::GeophoneSpacing:
            if (yes)
                a.spacingText = Str(file.spacing / model.distanceUnit);
            break;
        case DataQuestionKind::Uncertainties:
            a.useUncertainties = yes;
            break;
        case DataQuestionKind::AddLayers:
            // With three time values and a half-space at index 2 this adds 3 + 1 - 2 = 2 layers.
            if (yes)
                a.layersToAdd = file.timeValues() + 1 - model.halfSpace;
            break;
        case DataQuestionKind::ShowReflections:
            a.showReflections = yes;
            break;
        }
    }
    return a;
}

void fillFromDataFile(PickTable& table, const DataFileRecord& file, int geophonesToFill, int halfSpace,
                      bool reflections, double timeUnit)
{
    // Written as a negated comparison so that a unit that is not a number is turned away as well.
    if (file.refused || !(timeUnit > 0))
        return;
    table.sortRows(0, true);

    // A model with a single layer still takes the file's first time column.
    int F = std::min(file.timeValues(), std::max(1, halfSpace - 1));
    if (!reflections)
        F = std::min(F, 1);
    // The last limit is the column groups the table really has, so layers added without a
    // recalculation give no column index beyond them.
    F = std::min(F, table.groupCount());

    const int rows = std::min(geophonesToFill, table.rowCount());
    // Uncertainties are taken only if the error lines reach at least as high a geophone number as
    // the time lines, counting just the geophones to be filled. Only the highest numbers are
    // compared, not the gaps below them.
    const bool errors = table.hasUncertainties() && !file.errorLines.empty() &&
                        highestEntry(file.errorLines, rows) >= highestEntry(file.timeLines, rows);
    for (int k = 1; k <= rows; ++k) {
        // Rows are looked up by geophone number rather than position, and a geophone without a row
        // is skipped.
        const int row = table.rowOfGeophone(k);
        if (row < 0)
            continue;
        const std::vector<std::string_view> times = fieldsOf(file.timeLines, k);
        const std::vector<std::string_view> uncertainties =
            errors ? fieldsOf(file.errorLines, k) : std::vector<std::string_view>{};
        for (int j = 1; j <= F; ++j) {
            // Reflector 1 is at index 3, behind key, geophone and distance. A geophone without a
            // line has no fields, so its columns are set to no value.
            const std::size_t field = static_cast<std::size_t>(j) + 2;
            table.setTime(row, table.pickColumn(j), timeOf(times, field));
            if (errors)
                table.setTime(row, table.uncertaintyColumn(j), timeOf(uncertainties, field));
        }
    }
}
