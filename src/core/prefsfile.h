#pragma once
// The text of the preferences file "SondrixPrefs": the settings carried from
// one run to the next.  Where the file lives and how it is written is the
// platform layer's business (platform/prefsstore.h).

#include "core/utilities.h"

#include <optional>
#include <string>
#include <string_view>

struct PrefsRecord {
    int significantDigits = 3;
    bool useErrorBars = false;
    double pulseLength = 0.015;   // s
    // Window rectangles (items 1 to 4: top, left, height, width) as read,
    // before they are fitted to the screen.  Absent: the key was not read,
    // and the window keeps its own layout or its kept rectangle.
    std::optional<Utilities::WindowLimits> modelWindow;
    std::optional<Utilities::WindowLimits> dataWindow;
    std::optional<Utilities::WindowLimits> plotWindow;
    std::optional<Utilities::WindowLimits> sectionWindow;
    double distanceUnit = 1.0;    // 1 (m) or 1000 (km)
    double timeUnit = 0.001;      // 0.001 (ms) or 1 (s)
    double speedUnit = 1.0;       // 1 (m/s) or 1000 (km/s)

    bool operator==(const PrefsRecord&) const = default;
};

// The record a model window starts from: 3 digits, the application's current
// uncertainty and pulse-length settings, metres, milliseconds, m/s.
PrefsRecord prefsDefaults();

// Applies the recognised lines of a preferences text, in order, on top of
// start.  Keys compare without regard to case; other lines are ignored, and
// so is a line whose numbers are not numbers.  Significant digits outside 1
// to 4 fall back to 3; each unit becomes one of its two legal factors.
PrefsRecord parsePrefs(std::string_view text, PrefsRecord start = {});

// The ten lines of the file, in their fixed order, each ended by "\n".  A
// missing rectangle is written as four zeros.
std::string prefsText(const PrefsRecord& prefs);

// Fits every rectangle that was read onto the screen (checkWindowLimits with
// the model window's minimum size, which is what all four use).
void fitPrefsWindows(PrefsRecord& prefs, int minHeight, int minWidth, const Utilities::ScreenArea& area);

// Reads the preferences file at path on top of start; start when there is no
// such file or it cannot be read.
PrefsRecord readPrefsFile(const std::string& path, const PrefsRecord& start);

// Sets significantDigits, useErrorBars and pulseLength from a record.
void applyPrefsSettings(const PrefsRecord& prefs);
