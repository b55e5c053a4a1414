#pragma once
// The one set of rules for numbers that the program's files hold (model,
// data and preferences files alike):
//
// - A value must be one the program can compute with: finite, and within the
//   limits below.  Beyond them the travel times, the reduction of a dipping
//   model or the squares of the fit overflow.
// - A value that is taken reads back unchanged after a save: files keep 15
//   significant digits, so a value is held as its file text reads (a longer
//   fraction is rounded to those digits on reading) and a zero has no sign.
//
// A reader refuses a file with a value outside these rules and says which
// line holds it; the windows apply the same limits to what is typed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace FileValues {

constexpr double maxLength = 1e12;   // m: thicknesses, offsets, spacings
constexpr double maxTime = 1e6;      // s: picks, uncertainties, the pulse length
constexpr double maxDip = 89.9;      // degrees either way
// A layer's speed is 0 (no speed: no wave crosses it) or lies between these.
constexpr double minSpeed = 1e-12;   // m/s
constexpr double maxSpeed = 1e12;    // m/s

// What a field holds and how far it may go, by size: at most `largest`, and
// when `smallest` is set, either 0 or at least that.
struct Quantity {
    const char* name;   // as the messages name it
    const char* unit;
    double largest;
    double smallest = 0.0;
};
inline constexpr Quantity thickness{"thickness", "m", maxLength};
inline constexpr Quantity velocity{"velocity", "m/s", maxSpeed, minSpeed};
inline constexpr Quantity dip{"dip", "degrees", maxDip};
inline constexpr Quantity shotOffset{"shot offset", "m", maxLength};
inline constexpr Quantity spacing{"geophone spacing", "m", maxLength};
inline constexpr Quantity time{"time", "s", maxTime};
inline constexpr Quantity uncertainty{"uncertainty", "s", maxTime};
inline constexpr Quantity pulseLength{"pulse length", "s", maxTime};

// The number a field holds: as Val reads it, except that the words for what
// is not a finite number ("nan", "inf", "infinity" in any case, after blanks
// and a sign, as C's strtod takes them), which Val reads as 0, give NaN or an
// infinity, so that the rules below refuse them.
double number(std::string_view field);

// Whether a finite value lies within the quantity's limits.
bool inRange(double value, const Quantity& q);

// The value as a file keeps it: rounded to the digits that files are written
// with, a negative zero made plain.  Finite values only.
double asWritten(double value);

// Reads a field as a value of the quantity: its number (0 when the text
// starts with none), as written back.  Nothing when it is not finite or out of
// range; problem then says so, naming the line.
std::optional<double> read(std::string_view field, const Quantity& q, std::size_t line, std::string& problem);

// Reads the values of one file and keeps the first refusal, which refuses
// the whole file.
class Reader {
public:
    // Sets `into` and answers true when the rules take the value.
    bool read(std::string_view field, const Quantity& q, std::size_t line, double& into);
    // What to tell the user; empty while every value was taken.
    const std::string& refusal() const { return refusal_; }

private:
    std::string refusal_;
};

} // namespace FileValues
