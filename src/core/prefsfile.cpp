/*
 * Turns preference text into a PrefsRecord and back. parsePrefs and readPrefsFile both pass their
 * lines to applyLine, which changes at most one setting of the record it is given, so the lines
 * build on a starting record and a repeated key ends with its last usable value. Reading leaves
 * the running program alone until applyPrefsSettings copies three settings into the shared
 * Utilities variables, two of which prefsDefaults reads back.
 */
#include "core/prefsfile.h"

#include "core/numbers.h"
#include "core/textlines.h"

#include <cmath>

namespace {

using TextLines::field;
using TextLines::sameKey;

// Fields 2 to 5 as a rectangle, or nothing when one of them is not a number.
std::optional<Utilities::WindowLimits> rectangle(const std::vector<std::string_view>& fields)
{
    // Items 1 to 4 come from fields 2 to 5, because field 1 is the key; item 0 stays zero. One bad
    // field rejects the whole rectangle, so a window never gets a mixture of new and old limits.
    Utilities::WindowLimits r{};
    for (std::size_t i = 1; i <= 4; ++i) {
        std::string_view text = field(fields, i + 1);
        if (!IsNumberText(text))
            return std::nullopt;
        r[i] = Int32(Val(text));
    }
    return r;
}

// A finite number from field 2, or nothing.
std::optional<double> number(const std::vector<std::string_view>& fields)
{
    std::string_view text = field(fields, 2);
    if (!IsNumberText(text))
        return std::nullopt;
    double v = Val(text);
    // A text can look like a number and still be too large for a double; infinity must not reach a
    // unit or the pulse length.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

void applyLine(PrefsRecord& p, std::string_view line)
{
    auto fields = TextLines::splitFields(line);
    std::string_view key = fields.front();
    if (sameKey(key, "SigDigits")) {
        if (auto v = number(fields)) {
            // Only 1 to 4 digits can be chosen in the program; anything else
            // comes from a damaged or hand-edited file.
            int sd = Int32(*v);
            p.significantDigits = sd >= 1 && sd <= 4 ? sd : 3;
        }
    } else if (sameKey(key, "useErrorBars")) {
        // There is no number test here: a second field other than "true" switches the bars off,
        // whereas a bad number under another key keeps the earlier value.
        p.useErrorBars = sameKey(field(fields, 2), "true");
    } else if (sameKey(key, "pulseLength")) {
        if (auto v = number(fields))
            p.pulseLength = *v;
    } else if (sameKey(key, "modelWindow")) {
        if (auto r = rectangle(fields))
            p.modelWindow = r;
    } else if (sameKey(key, "dataWindow")) {
        if (auto r = rectangle(fields))
            p.dataWindow = r;
    } else if (sameKey(key, "plotWindow")) {
        if (auto r = rectangle(fields))
            p.plotWindow = r;
    } else if (sameKey(key, "SectionWindow")) {
        if (auto r = rectangle(fields))
            p.sectionWindow = r;
    } else if (sameKey(key, "DistanceUnit")) {
        // Any factor but 1 means kilometres, above 0.1 s means seconds: take
        // the factor the Units menu would switch to.
        if (auto v = number(fields))
            p.distanceUnit = *v == 1.0 ? 1.0 : 1000.0;
    } else if (sameKey(key, "TimeUnit")) {
        // A stored 0.001 stays milliseconds, while 0.5 lies above the limit and becomes 1,
        // seconds.
        if (auto v = number(fields))
            p.timeUnit = *v > 0.1 ? 1.0 : 0.001;
    } else if (sameKey(key, "SpeedUnit")) {
        if (auto v = number(fields))
            p.speedUnit = *v == 1.0 ? 1.0 : 1000.0;
    }
}

std::string rectangleText(const std::optional<Utilities::WindowLimits>& r)
{
    Utilities::WindowLimits v = r.value_or(Utilities::WindowLimits{});
    return IntStr(v[1]) + "," + IntStr(v[2]) + "," + IntStr(v[3]) + "," + IntStr(v[4]);
}

} // namespace

PrefsRecord prefsDefaults()
{
    PrefsRecord p;
    // The digits keep the record's own 3, whatever Utilities::significantDigits holds at this
    // moment.
    p.useErrorBars = Utilities::useErrorBars;
    p.pulseLength = Utilities::pulseLength;
    return p;
}

PrefsRecord parsePrefs(std::string_view text, PrefsRecord start)
{
    for (auto line : TextLines::splitLines(text))
        applyLine(start, line);
    return start;
}

std::string prefsText(const PrefsRecord& p)
{
    std::string text;
    text += "SigDigits," + IntStr(p.significantDigits) + "\n";
    text += std::string("UseErrorBars,") + (p.useErrorBars ? "true" : "false") + "\n";
    text += "pulseLength," + Str(p.pulseLength) + "\n";
    text += "modelWindow," + rectangleText(p.modelWindow) + "\n";
    text += "dataWindow," + rectangleText(p.dataWindow) + "\n";
    text += "plotWindow," + rectangleText(p.plotWindow) + "\n";
    text += "SectionWindow," + rectangleText(p.sectionWindow) + "\n";
    text += "DistanceUnit," + Str(p.distanceUnit) + "\n";
    text += "TimeUnit," + Str(p.timeUnit) + "\n";
    text += "SpeedUnit," + Str(p.speedUnit) + "\n";
    return text;
}

void fitPrefsWindows(PrefsRecord& p, int minHeight, int minWidth, const Utilities::ScreenArea& area)
{
    // The pointers let the assignment reach the record itself. An absent rectangle is skipped and
    // stays absent.
    for (auto* r : {&p.modelWindow, &p.dataWindow, &p.plotWindow, &p.sectionWindow})
        if (*r)
            *r = Utilities::checkWindowLimits((**r)[1], (**r)[2], (**r)[3], (**r)[4], minHeight, minWidth, area);
}

PrefsRecord readPrefsFile(const std::string& path, const PrefsRecord& start)
{
    if (path.empty())
        return start;
    // Lines go into a copy, so a read that fails partway returns start unchanged, not half
    // updated.
    PrefsRecord p = start;
    if (!TextLines::forEachLine(path, [&](std::string_view line) { applyLine(p, line); }))
        return start;
    return p;
}

void applyPrefsSettings(const PrefsRecord& prefs)
{
    Utilities::significantDigits = prefs.significantDigits;
    Utilities::useErrorBars = prefs.useErrorBars;
    Utilities::pulseLength = prefs.pulseLength;
}
