#pragma once
// Long work off the user-interface thread.  The caller waits for it with the
// event loop running, so the windows keep painting while user input waits;
// work not done within progressDelay() shows Qt's progress dialog, modal,
// with Cancel.

#include "core/progress.h"

#include <QString>
#include <chrono>
#include <functional>

class QWidget;

// Runs work() on a thread of its own and returns once it has ended.  The
// work counts its steps (up to total) in progress.done and ends early when
// progress.stop is set, which Cancel does.  True when it ran to its end and
// nobody cancelled it; an exception thrown by the work is thrown again here.
// The dialog goes through the prompts, centred over owner.
bool runInBackground(const QString& label, int total, CalculationProgress& progress,
                     const std::function<void()>& work, QWidget* owner = nullptr);

// runInBackground for work that must not be cut short (undoing what
// cancelled work did): the dialog has no Cancel and no key or close of the
// window ends it.  An exception thrown by the work is thrown again here.
void runToTheEnd(const QString& label, int total, const std::function<void(CalculationProgress&)>& work,
                 QWidget* owner = nullptr);

// Work that counts its own steps in the progress it is given and answers
// false when it ended early: here and now when it is short, else as
// runInBackground runs it.  True when it ran to its end.
bool runWork(const QString& label, int total, bool isLong, const std::function<bool(CalculationProgress&)>& work,
             QWidget* owner = nullptr);

// How much a window's work for a model (model times to gather, arrivals to
// lay out) may hold before it leaves the window's thread: four million
// items, unless set otherwise (tests do).
double longWorkLimit();
void setLongWorkLimit(double items);

// How long work may run before the progress dialog shows: half a second,
// unless set otherwise (tests do).
std::chrono::milliseconds progressDelay();
void setProgressDelay(std::chrono::milliseconds delay);
