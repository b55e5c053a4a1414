#pragma once
// Long work off the window thread.  The work runs on a thread of its own
// while the caller waits with the event loop running, so the windows keep
// painting; work not done within progressDelay() shows Qt's progress dialog,
// modal, with Cancel.  While the work runs no input, shortcut or change of
// focus reaches any window but that dialog, so no edit can start or end
// meanwhile; the quit shortcut works from the dialog.  No program window
// closes and the program does not quit under the work: a close or quit asks
// it to stop, as Cancel does, and comes once it has ended (ProgramWindow,
// WindowRegistry).

#include "core/earthmodel.h"
#include "core/progress.h"

#include <QString>
#include <chrono>
#include <functional>

class QObject;
class QWidget;

// Runs work, which counts its steps (up to total) in progress.done, ends
// early once progress.stop is set and answers false when it did: here and
// now when it is short, else on a thread of its own as described above (here
// after all when the system has no thread to give).  True when it ran to its
// end and nobody stopped it.  False too, with nothing else done, when other
// long work is running already, and when the work failed: the user is told
// why (no memory, say), and the caller treats it as a Cancel.  The dialog
// goes through the prompts, centred over owner.  work reads what its caller
// took before the call, after finishEditing(): nothing changes it meanwhile.
bool runWork(const QString& label, int total, bool isLong, const std::function<bool(CalculationProgress&)>& work,
             QWidget* owner = nullptr);

// Whether the window thread is waiting for long work.
bool longWorkRunning();
// Ends the edit in progress in the active window: the field or list cell
// being typed in loses the focus, and its handlers store what it holds.  For
// whatever starts long work, before the work takes its inputs.
void finishEditing();
// Asks the long work that runs to stop, as Cancel does, and has then() run
// on the window thread, once the work has ended and its caller has returned
// to the event loop (not at all when context has gone by then).  Without
// long work running, then() runs at once.
void stopLongWorkThen(QObject* context, std::function<void()> then);

// How much a window's work for a model (model times to gather, arrivals to
// lay out; windowWork in the core) may hold before it leaves the window's
// thread: four million items, unless set otherwise (tests do).
double longWorkLimit();
void setLongWorkLimit(double items);
// Whether a window's work for m is long: it then runs behind the progress
// dialog, and the Plot and Data windows read m's times where m keeps them
// rather than copying them.
bool windowWorkIsLong(const EarthModel& m);

// How long work may run before the progress dialog shows: half a second,
// unless set otherwise (tests do).
std::chrono::milliseconds progressDelay();
void setProgressDelay(std::chrono::milliseconds delay);
