#include "core/utilities.h"

#include "core/filevalues.h"
#include "core/numbers.h"
#include "core/textlines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Utilities {

std::string formattedString(double x)
{
    return formattedString(x, significantDigits);
}

std::string formattedString(double x, int digits)
{
    // Beyond 1e98 only the no-arrival marker lives; a short number there
    // would pass for a real time.
    if (!std::isfinite(x) || std::fabs(x) >= 1e98)
        return Str(x);

    const long long sd = digits;
    // The decade from natural logarithms, deliberately uncorrected: 1000
    // lands in decade 2 and keeps that decade's pattern.
    const long long e = x == 0.0 ? -1 : static_cast<long long>(std::floor(std::log(std::fabs(x)) / std::log(10.0)));
    const double s = std::pow(10.0, static_cast<double>(sd - e - 1));
    const double scaled = x * s;
    // A digit count far outside 1 to 4 can leave no significand that a
    // 64-bit integer holds; the default text is the honest answer then.
    if (s == 0.0 || !std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return Str(x);
    const long long n = std::llround(scaled);
    const double v = static_cast<double>(n) / s;

    if (e > sd - 2) {
        std::string text = IntStr(n);
        if (std::llabs(e) <= 98 && e - sd + 1 > 0)
            text.append(static_cast<std::size_t>(e - sd + 1), '0');
        return text;
    }

    static const char* const scientific[] = {"-#E+", "-#.0E+", "-#.00E+", "-#.000E+"};
    // Rows: decades -3 to 2; columns: 1 to 4 digits.  Entries that the
    // whole-number branch takes first are never read.
    static const char* const fixed[6][4] = {
        {"-#.###", "-#.###0", "-#.###00", "-#.###000"},
        {"-#.##", "-#.##0", "-#.##00", "-#.##000"},
        {"-#.#", "-#.#0", "-#.#00", "-#.#000"},
        {"", "-#.0", "-#.00", "-#.000"},
        {"", "", "-##.0", "-##.00"},
        {"", "", "", "-###.0"},
    };
    const bool tabled = sd >= 1 && sd <= 4;
    if (e < -4)
        return tabled ? Format(v, scientific[sd - 1]) : std::string();
    if (e == -4)
        return Str(v);
    if (!tabled)
        return std::string();
    return Format(v, fixed[e + 3][sd - 1]);
}

namespace {

// The records that make a file a model or data; once seen, a flag stays set.
struct FileTypeScan {
    bool count = false;
    bool offset = false;
    bool spacing = false;
    bool time = false;
    bool layer = false;

    void line(std::string_view text)
    {
        auto fields = TextLines::splitFields(text);
        std::string_view key = fields.front();
        if (TextLines::sameKey(key, "NumberGeophones")) {
            if (Int32(FileValues::number(TextLines::field(fields, 2))) >= 1)
                count = true;
        } else if (TextLines::sameKey(key, "ShotOffset")) {
            offset = true;
        } else if (TextLines::sameKey(key, "GeophoneSpacing")) {
            // Spread out geophones need a spacing: 0, or none, leaves the file
            // incomplete.  One that is not a number counts as given, so that
            // the reader refuses it naming its line.
            const double v = FileValues::number(TextLines::field(fields, 2));
            if (!(v == 0.0))
                spacing = true;
        } else if (TextLines::sameKey(key, "Time")) {
            if (fields.size() >= 4)
                time = true;
        } else if (TextLines::sameKey(key, "Layer")) {
            if (fields.size() >= 5)
                layer = true;
        }
    }

    int result() const
    {
        const bool spread = count && offset && spacing;
        return 2 * (spread && time) + (spread && layer);
    }
};

std::int32_t saturate(long long v)
{
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
}

} // namespace

int fileTypeOfText(std::string_view text)
{
    FileTypeScan scan;
    const auto read = TextLines::forEachLineOfText(text, [&](std::string_view line, std::size_t) { scan.line(line); });
    return read.ok() ? scan.result() : fileUnreadable;
}

int fileType(const std::string& path, std::string* problem)
{
    FileTypeScan scan;
    const auto read = TextLines::forEachLine(path, [&](std::string_view line, std::size_t) { scan.line(line); });
    if (!read.ok()) {
        if (problem)
            *problem = read.message();
        return fileUnreadable;
    }
    return scan.result();
}

WindowLimits checkWindowLimits(int top, int left, int height, int width, int minHeight, int minWidth,
                               const ScreenArea& area)
{
    // 64-bit sums: rectangles come from an editable file and may be huge.
    long long t = std::max<long long>(top, area.top + 22LL);
    long long l = std::max<long long>(left, area.left);
    long long h = height;
    long long w = width;
    if (t + h > area.height) {
        h = area.height - t;
        if (h < minHeight) {
            t = static_cast<long long>(area.height) - minHeight;
            h = minHeight;
        }
    }
    if (l + w > area.width) {
        w = area.width - l;
        if (w < minWidth) {
            l = static_cast<long long>(area.width) - minWidth;
            w = minWidth;
        }
    }
    return {0, saturate(t), saturate(l), saturate(h), saturate(w)};
}

} // namespace Utilities
