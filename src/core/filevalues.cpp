/*
 * Turns a text field into a double that obeys a quantity's limits, or into a message saying why
 * the file was refused. The free read function drives the steps: number parses, a finiteness test
 * and inRange judge, and asWritten rounds what passes. Reader wraps that function and adds the
 * only state, the first refusal, which stays while later fields can still be read.
 */
#include "core/filevalues.h"

#include "core/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace FileValues {

namespace {

// A limit as people write it: "1e12", "1e-12", "89.9".
std::string limitText(double v)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, res.ptr);
    // to_chars gives "1e+12" for 1e12; dropping the plus sign and leading zeros of the exponent
    // leaves "1e12", while a minus sign is put back.
    const auto e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

std::string lineText(std::size_t line)
{
    return "Line " + std::to_string(line) + ": the ";
}

} // namespace

double number(std::string_view field)
{
    // A blank field finds no position at all; capping that at the field's size gives an empty
    // view, where substr would otherwise throw.
    std::string_view s = field.substr(std::min(field.find_first_not_of(" \t"), field.size()));
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    const auto startsWith = [&](std::string_view word) {
        if (s.size() < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != word[i])
                return false;
        return true;
    };
    // Only the start is compared, so "inf" also covers "infinity".
    if (startsWith("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWith("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return Val(field);
}

bool inRange(double value, const Quantity& q)
{
    const double size = std::fabs(value);
    // Written as a negated <= so that NaN, which fails every comparison, is refused too.
    if (!(size <= q.largest))
        return false;
    return q.smallest <= 0.0 || size == 0.0 || size >= q.smallest;
}

double asWritten(double value)
{
    // Str writes every zero, -0 included, as "0".
    return Val(Str(value));
}

std::optional<double> read(std::string_view field, const Quantity& q, std::size_t line, std::string& problem)
{
    const double v = number(field);
    // Tested before the range, which would refuse these values as well but with a less fitting
    // message.
    if (!std::isfinite(v)) {
        problem = lineText(line) + q.name + (std::isnan(v) ? " is not a number" : " is too large a number") +
                  "; the file was not read.";
        return std::nullopt;
    }
    if (!inRange(v, q)) {
        const std::string unit = std::string(" ") + q.unit;
        const std::string range = q.smallest > 0.0 ? "0, or from " + limitText(q.smallest) + " to " +
                                                         limitText(q.largest) + unit + " either way"
                                                   : "at most " + limitText(q.largest) + unit + " either way";
        problem = lineText(line) + q.name + " " + Str(v) + unit + " is out of range (" + range +
                  "); the file was not read.";
        return std::nullopt;
    }
    return asWritten(v);
}

bool Reader::read(std::string_view field, const Quantity& q, std::size_t line, double& into)
{
    std::string problem;
    const std::optional<double> v = FileValues::read(field, q, line, problem);
    if (!v) {
        // Later refusals are dropped, and into keeps its earlier value whenever a field is
        // refused.
        if (refusal_.empty())
            refusal_ = problem;
        return false;
    }
    into = *v;
    return true;
}

} // namespace FileValues
