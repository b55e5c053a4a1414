/*
 * Converts between numbers and text with to_chars and from_chars, which ignore the locale. Reading
 * first finds the part that counts as a number, by skipBlanks and numberPrefix; Val converts that
 * part, and IsNumberText demands that only blanks follow it. Writing is either Str's general form
 * or Format, which parses a picture, lets to_chars round to its fraction places, then trims and
 * pads the digits. No state is kept between calls.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

std::string Str(double v)
{
    // Negative zero compares equal to 0.0 and loses its sign here; to_chars would write "-0".
    if (v == 0.0)
        return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

std::string IntStr(long long v)
{
    return std::to_string(v);
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of s (sign included), 0 if none.
std::size_t numberPrefix(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    // The point needs a digit on at least one side: "5." and ".5" are taken whole, a lone "."
    // gives 0.
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent without digits stays outside the prefix: "2e+" gives length 1, so Val reads 2
    // and IsNumberText refuses the text.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

std::string_view skipBlanks(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

double Val(std::string_view text)
{
    std::string_view s = skipBlanks(text);
    std::size_t len = numberPrefix(s);
    if (len == 0)
        return 0.0;
    std::string_view num = s.substr(0, len);
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and put back at the end.
    if (num.front() == '+' || num.front() == '-') {
        negative = num.front() == '-';
        num.remove_prefix(1);
    }
    double value = 0.0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), value);
    // from_chars leaves value untouched on this error, so it is set here: "1e999" becomes
    // infinity, "1e-999" becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one the exponent tells.
        auto e = num.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < num.size() && num[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

bool IsNumberText(std::string_view text)
{
    std::string_view s = skipBlanks(text);
    std::size_t len = numberPrefix(s);
    if (len == 0)
        return false;
    return skipBlanks(s.substr(len)).empty();
}

std::int32_t Int32(double v)
{
    if (std::isnan(v))
        return 0;
    // The limits are caught before the cast, because converting a double outside the integer's
    // range is undefined.
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t RoundInt32(double v)
{
    if (std::isnan(v))
        return 0;
    return Int32(std::round(v));
}

namespace {

struct Picture {
    bool sign = false;
    bool scientific = false;
    int intForced = 0;          // '0' positions before the point
    std::string frac;           // the fraction positions, '#' or '0'
};

Picture parsePicture(std::string_view pattern)
{
    Picture p;
    if (!pattern.empty() && pattern.front() == '-') {
        p.sign = true;
        pattern.remove_prefix(1);
    }
    auto e = pattern.find_first_of("eE");
    if (e != std::string_view::npos) {
        p.scientific = true;
        pattern = pattern.substr(0, e);
    }
    auto point = pattern.find('.');
    std::string_view whole = pattern.substr(0, point);
    // Only '0' counts here: Format writes all whole digits anyway, so a '#' before the point
    // changes nothing.
    for (char c : whole)
        if (c == '0')
            ++p.intForced;
    if (point != std::string_view::npos)
        for (char c : pattern.substr(point + 1))
            if (c == '#' || c == '0')
                p.frac.push_back(c);
    return p;
}

// Drops trailing zeros that stand in optional ('#') fraction positions.
std::string trimFraction(std::string digits, const std::string& positions)
{
    // Stops at a forced position or a nonzero digit: "500" becomes "5" under the positions "0##"
    // and "50" under "00#".
    while (!digits.empty() && digits.size() <= positions.size()
           && positions[digits.size() - 1] == '#' && digits.back() == '0')
        digits.pop_back();
    return digits;
}

bool hasNonZeroDigit(const std::string& s)
{
    for (char c : s)
        if (c >= '1' && c <= '9')
            return true;
    return false;
}

} // namespace

std::string Format(double v, std::string_view pattern)
{
    if (!std::isfinite(v))
        return Str(v);
    Picture p = parsePicture(pattern);
    int places = static_cast<int>(p.frac.size());
    double a = std::fabs(v);
    // The largest double has 309 digits before the point in fixed form, which leaves about 200
    // places for the fraction.
    char buf[512];

    std::string whole, fraction, exponent;
    if (p.scientific) {
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, places);
        std::string text(buf, res.ptr);
        auto e = text.find('e');
        std::string mantissa = text.substr(0, e);
        int exp = std::stoi(text.substr(e + 1));
        auto point = mantissa.find('.');
        whole = mantissa.substr(0, point);
        if (point != std::string::npos)
            fraction = mantissa.substr(point + 1);
        // to_chars writes at least two exponent digits; the detour through int drops the padding,
        // so "e+05" becomes "E+5".
        exponent = std::string("E") + (exp < 0 ? "-" : "+") + std::to_string(std::abs(exp));
    } else {
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, places);
        std::string text(buf, res.ptr);
        auto point = text.find('.');
        whole = text.substr(0, point);
        if (point != std::string::npos)
            fraction = text.substr(point + 1);
    }
    fraction = trimFraction(fraction, p.frac);
    while (static_cast<int>(whole.size()) < p.intForced)
        whole.insert(whole.begin(), '0');

    std::string out;
    // A value that rounds to zero gets no sign: -0.004 under "-0.00" gives "0.00".
    if (p.sign && v < 0 && (hasNonZeroDigit(whole) || hasNonZeroDigit(fraction)))
        out.push_back('-');
    out += whole;
    if (!fraction.empty())
        out += "." + fraction;
    out += exponent;
    return out;
}
