#include "core/datafile.h"

#include "core/modelfile.h"
#include "core/numbers.h"
#include "core/textlines.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxReflectors = maxLayers - 1;

// A time read from the file: nothing for a missing, empty or unusable field.
std::optional<double> timeFromField(const std::map<int, std::vector<std::string>>& lines, int g, std::size_t field)
{
    const auto it = lines.find(g);
    if (it == lines.end() || field >= it->second.size() || isBlankText(it->second[field]))
        return std::nullopt;
    const double seconds = Val(it->second[field]);
    if (!std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

// The highest geophone number up to limit that has a line.
int highestEntry(const std::map<int, std::vector<std::string>>& lines, int limit)
{
    auto it = lines.upper_bound(limit);
    if (it == lines.begin())
        return 0;
    return std::prev(it)->first;
}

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
        std::string l = std::string(key) + "," + table.cell(row, 0) + "," +
                        Str(Val(table.cell(row, 1)) * view.distanceUnit);
        for (int j = 1; j <= K; ++j) {
            const std::optional<double> t = table.value(row, columnOf(j));
            l += "," + (t ? Str(*t) : std::string());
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
    const int P = static_cast<int>(timeLines.begin()->second.size()) - 3;
    return std::clamp(P, 0, kMaxReflectors);
}

DataFileRecord parseDataFile(std::string_view text)
{
    using TextLines::sameKey;
    DataFileRecord file;
    for (std::string_view line : TextLines::splitLines(text)) {
        const std::vector<std::string_view> f = TextLines::splitFields(line);
        const std::string_view key = TextLines::field(f, 1);
        const auto field = [&](std::size_t i) { return TextLines::field(f, i + 1); };

        if (sameKey(key, "NumberGeophones")) {
            file.numberGeophones = Int32(Val(field(1)));
            if (file.numberGeophones < 1 || file.numberGeophones > maxGeophones)
                file.messages.push_back(illegalGeophonesMessage);
            file.numberGeophones = std::min(file.numberGeophones, maxGeophones);
        } else if (sameKey(key, "ShotOffset")) {
            file.shotOffset = Val(field(1));
        } else if (sameKey(key, "GeophoneSpacing")) {
            file.spacing = std::abs(Val(field(1)));
        } else if (sameKey(key, "Time") || sameKey(key, "Errors")) {
            const bool time = sameKey(key, "Time");
            if (f.size() < 4) {
                file.messages.push_back(time ? "A time line was too short and was ignored"
                                             : "An error line was too short and was ignored");
                continue;
            }
            // Lines for geophones that no spread can have are never used.
            const int k = Int32(Val(field(1)));
            if (k < 1 || k > maxGeophones)
                continue;
            (time ? file.timeLines : file.errorLines)[k] = std::vector<std::string>(f.begin(), f.end());
        }
    }
    return file;
}

std::vector<DataQuestion> dataFileQuestions(const DataFileRecord& file, const DataModelFacts& model)
{
    std::vector<DataQuestion> q;
    const int m = file.numberGeophones;
    if (m != model.numGeophone)
        q.push_back({DataQuestionKind::GeophoneCount, "Currently have " + IntStr(model.numGeophone) +
                                                          " geophones but file has " + IntStr(m) +
                                                          ".  Make model consistent with data?"});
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
    if (!(timeUnit > 0))
        return;
    table.sortRows(0, true);

    // A model with a single layer still takes the file's first time column.
    int F = std::min(file.timeValues(), std::max(1, halfSpace - 1));
    if (!reflections)
        F = std::min(F, 1);
    F = std::min(F, table.groupCount());

    const int rows = std::min(geophonesToFill, table.rowCount());
    const bool errors = table.hasUncertainties() && !file.errorLines.empty() &&
                        highestEntry(file.errorLines, rows) >= highestEntry(file.timeLines, rows);
    for (int k = 1; k <= rows; ++k) {
        const int row = table.rowOfGeophone(k);
        if (row < 0)
            continue;
        for (int j = 1; j <= F; ++j) {
            const std::size_t field = static_cast<std::size_t>(j) + 2;
            table.setTime(row, table.pickColumn(j), timeFromField(file.timeLines, k, field));
            if (errors)
                table.setTime(row, table.uncertaintyColumn(j), timeFromField(file.errorLines, k, field));
        }
    }
}
