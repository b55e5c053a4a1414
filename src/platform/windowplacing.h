#pragma once
// Where the model window's dependent windows (Data, Plot, Cross-section)
// open: each closing window leaves its rectangle with the model window, and
// the next one of its kind opens there.

#include "core/utilities.h"

class ProgramWindow;
class QWidget;

// The window's top, left, height and width (of its client area, below the
// menu bar, where it is a program window).
Utilities::WindowLimits windowLimitsOf(const QWidget& window);

// Moves and sizes a new window to a kept rectangle; a rectangle counts as
// kept only when its height exceeds 100 (all zeros after a start without
// preferences).  True when it was applied.
bool placeAtLimits(ProgramWindow& window, const Utilities::WindowLimits& limits);
