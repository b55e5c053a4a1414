#pragma once
// Where windows open.  The model window's dependent windows (Data, Plot,
// Cross-section) reopen where the last one of their kind closed; a window
// that nobody placed opens cascaded from the window in front; dialogs open
// centred over the window they belong to; and every window opens wholly on
// the screen.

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

// Moves and, where it must, shrinks a window (never below its minimum size)
// so that it lies wholly on the main screen's available area.
void keepOnScreen(QWidget& window);

// Centres a window over owner, or over the front shown program window when
// owner is null (the screen when there is none), and keeps it on the screen.
void centreOver(QWidget& window, const QWidget* owner = nullptr);

// Places a window that nobody placed: down and to the right of the front
// shown program window, or centred on the screen when it is the first; and
// on the screen.
void placeNewWindow(QWidget& window);
