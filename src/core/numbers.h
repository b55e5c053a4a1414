#pragma once
// The program's one set of number <-> text conversions.  Every window, file
// and report goes through these so that a value always reads and writes the
// same way, whatever the user's locale.

#include <cstdint>
#include <string>
#include <string_view>

// Default text of a double: 15 significant digits in the %g style, C locale.
// "-0" is written "0".  NaN and infinities give "nan", "inf", "-inf".
std::string Str(double v);

// Decimal text of a whole number.
std::string IntStr(long long v);

// Text to number: skips leading blanks and reads the longest prefix that is a
// decimal number (point as separator, optional exponent); 0 when there is none.
double Val(std::string_view text);

// True when the whole text (blanks around it aside) is one decimal number.
bool IsNumberText(std::string_view text);

// Double to 32-bit integer: truncates toward zero, saturates at the limits,
// NaN gives 0.
std::int32_t Int32(double v);

// Nearest 32-bit integer: halves away from zero, then the same saturation.
std::int32_t RoundInt32(double v);

// Writes v by a picture pattern: "#" optional digit, "0" forced digit, "." the
// point, a leading "-" writes the sign of a negative value, "E+" scientific
// form with the exponent's sign always written.  NaN and infinities get Str.
std::string Format(double v, std::string_view pattern);
