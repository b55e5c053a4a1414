#pragma once
// Where the preferences file lives (the user's configuration folder) and its
// reading and writing there.  The text itself is core/prefsfile.h.

#include "core/prefsfile.h"

#include <string>

// Full path of "SondrixPrefs" in the preferences folder; "" when the
// platform has no such folder.
std::string prefsFilePath();

// Reads the preferences file on top of start; start when there is no file or
// it cannot be read.
PrefsRecord readPrefs(const PrefsRecord& start);

// Writes the file whole (a failed write leaves the old file as it was).
// True when it was written.
bool writePrefs(const PrefsRecord& prefs);

// Fits every rectangle that was read onto the main screen (see the core
// fitPrefsWindows); without a screen nothing changes.
void fitPrefsWindows(PrefsRecord& prefs, int minHeight, int minWidth);

namespace Utilities {

// Writes the preferences file from the application's settings and what the
// model window passes: its own rectangle, the Data, Plot and cross-section
// windows' current bounds (or their kept rectangles when closed) and the
// display units.  True when the file was written.
bool savePrefs(const WindowLimits& modelWindow, const WindowLimits& dataWindow, const WindowLimits& plotWindow,
               const WindowLimits& sectionWindow, double distanceUnit, double timeUnit, double speedUnit);

} // namespace Utilities
