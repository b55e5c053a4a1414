#pragma once
// The main screen's usable area (without menu bar and dock), and window
// rectangles fitted onto it.

#include "core/utilities.h"

#include <optional>

namespace Utilities {

// The main screen's available area; none without a screen.
std::optional<ScreenArea> mainScreenArea();

// checkWindowLimits on the main screen; without one the rectangle comes back
// unchanged.
WindowLimits checkWindowLimits(int top, int left, int height, int width, int minHeight, int minWidth);

} // namespace Utilities
