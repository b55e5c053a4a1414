#pragma once
// Window and system services shared by the windows: the unsaved-changes
// mark, the double-click interval, the program's three font names and the
// search for the model window.

#include <QString>
#include <cstdint>

class QWidget;
class ModelTable;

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

// The front-most model window among the program's windows, hidden ones
// included; nullptr when none is open.
ModelTable* findModelWindow();

} // namespace Utilities
