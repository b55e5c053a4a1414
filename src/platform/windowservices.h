#pragma once
// Window and system services shared by the windows: the unsaved-changes
// mark, the double-click interval and the program's three font names.

#include <QString>
#include <cstdint>

class QWidget;

namespace Utilities {

// Sets the window's unsaved-changes mark (its title carries "[*]").
void SetWindowModified(QWidget* window, bool flag);

// The user's double-click interval in ticks (sixtieths of a second).
std::int32_t GetDoubleClickTime();

// True when an installed font family has this name, without regard to case.
bool FontAvailable(const QString& name);

// Chooses fontmono, fontserif and fontsans (in that order): the first
// installed candidate of each list, else "System".
void SetFonts();

} // namespace Utilities
