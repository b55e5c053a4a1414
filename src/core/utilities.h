#pragma once
// Shared helpers and application-wide settings.  Plain C++: the windows,
// the canvas and the file readers all use them.  Headers of the platform
// layer add the helpers that need the window system to the same namespace.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utilities {

// Settings shared by every window.  significantDigits is kept within 1 to 4
// by the preferences reader and the Preferences dialog.
inline int significantDigits = 3;
inline bool useErrorBars = false;
inline double pulseLength = 0.015;   // s
inline std::string fontmono;
inline std::string fontsans;
inline std::string fontserif;

// A number written with `significantDigits` significant digits (trailing
// zeros kept).  NaN, infinities and magnitudes of 1e98 or more (the
// no-arrival time in any unit) get the default number text instead.
std::string formattedString(double x);
// The same with an explicit digit count; a count outside 1 to 4 still gives
// a defined text (whole numbers are written, fractions give "").
std::string formattedString(double x, int digits);

// Classification of a file by its records: model (1), data (2), both (3),
// neither (0), or -1 when the file cannot be read as text.
constexpr int fileUnreadable = -1;
constexpr int fileNeither = 0;
constexpr int fileModel = 1;
constexpr int fileData = 2;
constexpr int fileBoth = 3;
int fileTypeOfText(std::string_view text);
int fileType(const std::string& path);

// A window rectangle as an Int32 array used from index 1: top, left,
// height, width; item 0 holds 0.
using WindowLimits = std::array<std::int32_t, 5>;

// The screen area that windows may use (without menu bar and dock).
struct ScreenArea {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};

// Fits a window rectangle onto the available area, keeping at least the
// minimum size (platform/screenarea.h does the same on the main screen).
WindowLimits checkWindowLimits(int top, int left, int height, int width, int minHeight, int minWidth,
                               const ScreenArea& area);

} // namespace Utilities
