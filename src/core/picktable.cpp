#include "core/picktable.h"

#include "core/modelfile.h"
#include "core/numbers.h"
#include "core/utilities.h"

#include <algorithm>
#include <cmath>

namespace {

const std::string kNoText;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

double geophoneDistance(const EarthModel& m, int g)
{
    return (g - 1) * m.spacing + m.shotOffset;
}

std::string distanceHeading(double distanceUnit)
{
    return distanceUnit >= 10 ? "Distance (km)" : "Distance (m)";
}

// -1, 0 or 1 as a's number is below, equal to or above b's.
int compareCells(const std::string& a, const std::string& b)
{
    const double va = Val(a);
    const double vb = Val(b);
    return va > vb ? 1 : (va < vb ? -1 : 0);
}

std::string pickHeading(double timeUnit)
{
    return timeUnit >= 1 ? "Picked time (s)" : "Picked time (ms)";
}

} // namespace

bool isBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

PickTable::PickTable()
    : mHeadings{"Geophone", "Distance(m)", "Picked time (ms)"}, mEditable{false, false, true}
{
}

const std::string& PickTable::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return kNoText;
    return mRows[row][column];
}

void PickTable::setCell(int row, int column, std::string text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    mRows[row][column] = std::move(text);
}

std::string PickTable::heading(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return mHeadings[column];
}

bool PickTable::isEditable(int column) const
{
    return column >= 0 && column < columnCount() && mEditable[column];
}

ColumnKind PickTable::columnKind(int column) const
{
    if (column < 0 || column >= columnCount())
        return ColumnKind::Empty;
    if (column == 0)
        return ColumnKind::Geophone;
    if (column == 1)
        return ColumnKind::Distance;
    const std::string& h = mHeadings[column];
    if (startsWith(h, "Picked time") || startsWith(h, "Pick R"))
        return ColumnKind::Pick;
    if (h == "Error" || startsWith(h, "Pick E"))
        return ColumnKind::Uncertainty;
    if (startsWith(h, "Refl"))
        return ColumnKind::ReflectionTime;
    if (h == "Airwave" || h == "Ground Roll" || h == "Direct" || h == "Refraction")
        return ColumnKind::OtherArrival;
    return ColumnKind::Empty;
}

int PickTable::geophoneOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return Int32(Val(mRows[row][0]));
}

int PickTable::rowOfGeophone(int g) const
{
    if (g < 1 || g > rowCount())
        return -1;
    if (geophoneOfRow(g - 1) == g)
        return g - 1;
    for (int r = 0; r < rowCount(); ++r)
        if (geophoneOfRow(r) == g)
            return r;
    return -1;
}

const std::string& PickTable::geophoneCell(int g, int column) const
{
    return cell(rowOfGeophone(g), column);
}

int PickTable::pickColumn(int group) const
{
    if (group < 1 || group > mGroups)
        return -1;
    return 2 + (group - 1) * mStep;
}

int PickTable::uncertaintyColumn(int group) const
{
    const int p = pickColumn(group);
    return p < 0 || mStep != 3 ? -1 : p + 1;
}

int PickTable::modelTimeColumn(int group) const
{
    const int p = pickColumn(group);
    return p < 0 || !mModelTimes ? -1 : p + mStep - 1;
}

void PickTable::setColumnCount(int count)
{
    count = std::max(count, 0);
    mHeadings.resize(count);
    mEditable.resize(count, false);
    for (auto& row : mRows)
        row.resize(count);
}

void PickTable::insertColumn(int at)
{
    mHeadings.insert(mHeadings.begin() + at, std::string());
    mEditable.insert(mEditable.begin() + at, false);
    for (auto& row : mRows)
        row.insert(row.begin() + at, std::string());
}

void PickTable::removeColumn(int at)
{
    mHeadings.erase(mHeadings.begin() + at);
    mEditable.erase(mEditable.begin() + at);
    for (auto& row : mRows)
        row.erase(row.begin() + at);
}

void PickTable::fillColumn(int column, const std::string& heading, bool editable)
{
    if (column < 0 || column >= columnCount())
        return;
    mHeadings[column] = heading;
    mEditable[column] = editable;
}

void PickTable::updateWavesShown(const EarthModel& model, const PickTableView& view)
{
    // The uncertainty columns follow the setting before anything is placed by
    // the column step.
    changeErrorsView(view.useErrorBars);
    const int S = mStep;
    sortRows(0, true);

    const int n = std::clamp(model.numGeophone, 0, maxGeophones);
    const auto distanceText = [&](int g) {
        return formatted(geophoneDistance(model, g) / view.distanceUnit, view.significantDigits);
    };
    for (int r = 1; r <= std::min(n, rowCount()); ++r) {
        mRows[r - 1][0] = IntStr(r);
        mRows[r - 1][1] = distanceText(r);
    }
    while (rowCount() < n) {
        const int r = rowCount() + 1;
        std::vector<std::string> row(columnCount());
        row[0] = IntStr(r);
        row[1] = distanceText(r);
        mRows.push_back(std::move(row));
    }
    mRows.resize(n);

    // Groups: one per reflector that the last calculation gave times for.
    // When it gave none (layers added since), the table keeps the single
    // group without model times rather than a group with no columns.
    const int L = model.halfSpace();
    int G = 1;
    bool shown = false;
    if (view.reflections && L >= 2 && model.phones.size() > 1) {
        G = std::min(L - 1, static_cast<int>(model.phones[1].reflectionTime.size()) - 1);
        shown = G >= 1;
        if (!shown)
            G = 1;
    }
    const int others = int(view.airwave) + int(view.groundRoll) + int(view.direct) + int(view.firstRefraction);
    const int groupColumns = shown ? 2 + S * G : S + 1;
    setColumnCount(groupColumns + others);
    mGroups = G;
    mModelTimes = shown;

    fillColumn(0, "Geophone", false);
    fillColumn(1, distanceHeading(view.distanceUnit), false);
    fillColumn(2, pickHeading(view.timeUnit), true);
    if (S == 3)
        fillColumn(3, "Error", true);

    const auto fillTimes = [&](int column, auto timeOf) {
        for (int r = 0; r < rowCount(); ++r) {
            const int g = geophoneOfRow(r);
            std::optional<double> t;
            if (g >= 1 && g < static_cast<int>(model.phones.size()))
                t = timeOf(model.phones[g]);
            mRows[r][column] = t ? formatted(*t / view.timeUnit, view.significantDigits) : std::string();
        }
    };
    const auto reflectionOf = [](int j) {
        return [j](const geophone& p) -> std::optional<double> {
            if (j < static_cast<int>(p.reflectionTime.size()))
                return p.reflectionTime[j];
            return std::nullopt;
        };
    };
    const auto emptyColumn = [&](int column) {
        for (auto& row : mRows)
            row[column].clear();
    };

    if (shown) {
        fillColumn(S + 1, "Refl.1", false);
        fillTimes(S + 1, reflectionOf(1));
        for (int j = 2; j <= G; ++j) {
            const int p = 2 + (j - 1) * S;
            if (!startsWith(mHeadings[p], "Pick R"))
                emptyColumn(p);
            fillColumn(p, "Pick Refl. " + IntStr(j), true);
            if (S == 3) {
                if (!startsWith(mHeadings[p + 1], "Pick E"))
                    emptyColumn(p + 1);
                fillColumn(p + 1, "Pick Err. " + IntStr(j), true);
            }
            const int m = 1 + j * S;
            fillColumn(m, "Refl. " + IntStr(j), false);
            fillTimes(m, reflectionOf(j));
        }
    }

    int c = groupColumns;
    const auto other = [&](bool checked, const char* heading, double geophone::*field) {
        if (!checked)
            return;
        fillColumn(c, heading, false);
        fillTimes(c, [field](const geophone& p) -> std::optional<double> { return p.*field; });
        ++c;
    };
    other(view.airwave, "Airwave", &geophone::airwavetime);
    other(view.groundRoll, "Ground Roll", &geophone::groundrolltime);
    other(view.direct, "Direct", &geophone::directWaveTime);
    other(view.firstRefraction, "Refraction", &geophone::firstRefractionTime);
}

void PickTable::changeErrorsView(bool useErrorBars)
{
    const auto hasErrorColumn = [this] { return columnCount() > 3 && mHeadings[3] == "Error"; };
    if (useErrorBars) {
        if (columnCount() == 3) {
            insertColumn(3);
            fillColumn(3, "Error", true);
            mEditable[2] = true;
        } else if (columnCount() > 3 && !hasErrorColumn()) {
            // First group to last, so that each insertion finds its place at 3k.
            for (int k = 1; k <= mGroups; ++k) {
                const int at = 3 * k;
                if (at > columnCount())
                    break;
                insertColumn(at);
                fillColumn(at, k == 1 ? std::string("Error") : "Pick Err. " + IntStr(k), true);
            }
        }
    } else if (hasErrorColumn()) {
        for (int k = mGroups; k >= 1; --k)
            if (3 * k < columnCount())
                removeColumn(3 * k);
    }
    mStep = hasErrorColumn() ? 3 : 2;
}

int PickTable::compareRows(int rowA, int rowB, int column) const
{
    return compareCells(cell(rowA, column), cell(rowB, column));
}

void PickTable::sortRows(int column, bool ascending)
{
    if (column < 0 || column >= columnCount())
        return;
    std::stable_sort(mRows.begin(), mRows.end(), [&](const auto& a, const auto& b) {
        return compareCells(a[column], b[column]) == (ascending ? -1 : 1);
    });
}

PickTable::KeyEffect PickTable::keyEffect(char32_t key)
{
    if (key == 9)
        return KeyEffect::Walk;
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

    if (column < 2 || column > 3 * G || column % 3 == 1)
        return std::nullopt;
    const bool pick = column % 3 == 2;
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
    if (row == 0 && pick)
        return std::pair{last, column - 2};
    if (!pick)
        return std::pair{row, column - 1};
    return std::pair{row - 1, column + 1};
}

bool PickTable::commitEdit(int row, int column, const std::string& text)
{
    if (row < 0 || row >= rowCount() || !isEditable(column))
        return false;
    if (isBlankText(text)) {
        mRows[row][column].clear();
        return true;
    }
    if (!IsNumberText(text) || !std::isfinite(Val(text)))
        return false;
    mRows[row][column] = text;
    return true;
}

std::string PickTable::updateRMS(double timeUnit) const
{
    const char* unit = timeUnit <= 0.1 ? " ms" : " s";
    std::string text = "RMS Misfit";
    if (!mModelTimes)
        return text;
    for (int j = 1; j <= mGroups; ++j) {
        const int p = pickColumn(j);
        const int m = modelTimeColumn(j);
        int n = 0;
        double sum = 0.0;
        for (int r = 0; r < rowCount(); ++r) {
            if (cell(r, p).empty())
                continue;
            const double d = Val(cell(r, p)) - Val(cell(r, m));
            sum += d * d;
            ++n;
        }
        const double rms = n > 0 ? std::sqrt(sum / n) : 0.0;
        text += "| Refl " + IntStr(j) + ": " + Str(rms) + unit;
    }
    return text;
}

void PickTable::timeUnitsChange(double oldUnit, double newUnit)
{
    if (!(newUnit > 0) || !(oldUnit > 0))
        return;
    for (auto& row : mRows)
        for (int c = 2; c < columnCount(); ++c)
            if (!row[c].empty())
                row[c] = Str(Val(row[c]) * oldUnit / newUnit);
    fillColumn(2, pickHeading(newUnit), isEditable(2));
}

void PickTable::distanceUnitChange(const EarthModel& model, const PickTableView& view)
{
    // Each row's distance comes from its own geophone number, so a sorted
    // table gets the right distance in every row.
    for (int r = 0; r < rowCount(); ++r) {
        const int g = geophoneOfRow(r);
        mRows[r][1] = formatted(geophoneDistance(model, g) / view.distanceUnit, view.significantDigits);
    }
    fillColumn(1, distanceHeading(view.distanceUnit), false);
}

void PickTable::pasteModelTimes(int numGeophone)
{
    if (!mModelTimes)
        return;
    const int rows = std::min(numGeophone, rowCount());
    for (int r = 0; r < rows; ++r)
        for (int j = 1; j <= mGroups; ++j) {
            const int p = pickColumn(j);
            mRows[r][p] = mRows[r][modelTimeColumn(j)];
            if (mStep == 3)
                mRows[r][p + 1].clear();
        }
}

dixLayer PickTable::invertReflection(int column, const EarthModel& model, double timeUnit) const
{
    int n = 0;
    double Sx = 0, Sxx = 0, Sy = 0, Syy = 0, Sxy = 0;
    const auto scan = [&](int c) {
        for (int r = 0; r < rowCount(); ++r) {
            const std::string& text = cell(r, c);
            if (text.empty())
                continue;
            const int g = geophoneOfRow(r);
            if (g < 1 || g >= static_cast<int>(model.phones.size()))
                continue;
            const double x = model.phones[g].x;
            const double X = x * x;
            const double t = Val(text) * timeUnit;
            const double T = t * t;
            Sx += X;
            Sxx += X * X;
            Sy += T;
            Syy += T * T;
            Sxy += X * T;
            ++n;
        }
    };
    if (column < 0 || column >= columnCount())
        return {.numPoints = -1, .comment = "Insufficient data points to fit "};
    scan(column);
    // Without a single pick the reflector's calculated times stand in, but
    // only from a column that really holds reflection times.
    const int fallback = column + mStep - 1;
    if (n == 0 && fallback < columnCount() && startsWith(mHeadings[fallback], "Refl"))
        scan(fallback);

    dixLayer d;
    if (n < 2) {
        d.comment = "Insufficient data points to fit ";
        d.numPoints = -1;
        return d;
    }
    const double D = n * Sxx - Sx * Sx;
    d.slope = (n * Sxy - Sy * Sx) / D;
    d.intercept = (Sy * Sxx - Sx * Sxy) / D;
    const double r = (n * Sxy - Sy * Sx) / std::sqrt((n * Sxx - Sx * Sx) * (n * Syy - Sy * Sy));
    d.corrCoeff = r;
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
    d.RMSvelocity = 1 / std::sqrt(d.slope);
    d.RMSthickness = d.RMSvelocity * std::sqrt(d.intercept) / 2;
    d.numPoints = n;
    d.RMStwoWayTime = std::sqrt(d.intercept);
    return d;
}

std::string PickTable::copyListBox(const std::string& eol) const
{
    std::string text;
    for (int c = 0; c < columnCount(); ++c) {
        if (c > 0)
            text += '\t';
        text += mHeadings[c];
    }
    text += eol;
    for (const auto& row : mRows) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c > 0)
                text += '\t';
            text += row[c];
        }
        text += eol;
    }
    return text;
}

std::string PickTable::spreadLine(const EarthModel& model, const PickTableView& view)
{
    return IntStr(model.numGeophone) + " geophones spaced " +
           formatted(model.spacing / view.distanceUnit, view.significantDigits) +
           (view.distanceUnit >= 10 ? " km apart" : " meters apart");
}

std::string PickTable::shotLine(const EarthModel& model, const PickTableView& view)
{
    return "Shots " + formatted(model.shotOffset / view.distanceUnit, view.significantDigits) +
           (view.distanceUnit >= 10 ? " km from end geophones" : " meters from end geophones");
}

std::string PickTable::copyData(const std::string& title, const EarthModel& model, const PickTableView& view,
                                const std::string& eol) const
{
    return title + eol + spreadLine(model, view) + eol + shotLine(model, view) + eol + copyListBox(eol);
}

std::vector<double> PickTable::printColumnWidths(double printableWidth) const
{
    if (columnCount() == 0)
        return {};
    return std::vector<double>(columnCount(), printableWidth / columnCount());
}

std::string PickTable::formatted(double value, int significantDigits)
{
    return Utilities::formattedString(value, significantDigits);
}
