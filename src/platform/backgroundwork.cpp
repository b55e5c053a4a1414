#include "platform/backgroundwork.h"

#include "platform/prompts.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::chrono::milliseconds& delaySetting()
{
    static std::chrono::milliseconds delay{500};
    return delay;
}

double& longWorkSetting()
{
    static double items = 4e6;
    return items;
}

// What the window thread knows of the long work it waits for (touched on
// that thread alone): the progress of each work waited for, innermost last,
// and what is to run once the outermost has ended.
struct WaitingForWork {
    std::vector<CalculationProgress*> running;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterwards;
};

WaitingForWork& waiting()
{
    static WaitingForWork state;
    return state;
}

// Notes work as running for as long as it is waited for; the last one out
// hands what was put off to the event loop.
class RunningWork {
public:
    explicit RunningWork(CalculationProgress& progress) { waiting().running.push_back(&progress); }
    ~RunningWork()
    {
        WaitingForWork& state = waiting();
        state.running.pop_back();
        if (!state.running.empty())
            return;
        for (auto& [context, then] : std::exchange(state.afterwards, {}))
            if (context)
                QTimer::singleShot(0, context.data(), std::move(then));
    }
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;
};

// The dialog is modal, so Cancel is the one control that works.  Its bar is
// set from a timer: the dialog's own setValue would run the event loop from
// inside this one.
std::unique_ptr<QProgressDialog> showProgressDialog(const QString& label, int steps, CalculationProgress& progress,
                                                    QWidget* owner)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, steps, owner);
    dialog->setObjectName(QStringLiteral("ProgressDialog"));
    dialog->setWindowTitle(programName());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    auto* bar = new QProgressBar(dialog.get());
    bar->setRange(0, steps);
    dialog->setBar(bar);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [&progress] { progress.stop = true; });
    auto* update = new QTimer(dialog.get());
    QObject::connect(update, &QTimer::timeout, bar,
                     [&progress, bar, steps] { bar->setValue(std::clamp(progress.done.load(), 0, steps)); });
    update->start(100);
    prompts().showProgress(*dialog);
    return dialog;
}

} // namespace

double longWorkLimit()
{
    return longWorkSetting();
}

void setLongWorkLimit(double items)
{
    longWorkSetting() = items;
}

bool windowWorkIsLong(const EarthModel& m)
{
    return windowWork(m) > longWorkLimit();
}

std::chrono::milliseconds progressDelay()
{
    return delaySetting();
}

void setProgressDelay(std::chrono::milliseconds delay)
{
    delaySetting() = delay;
}

bool longWorkRunning()
{
    return !waiting().running.empty();
}

void stopLongWorkThen(QObject* context, std::function<void()> then)
{
    WaitingForWork& state = waiting();
    if (state.running.empty()) {
        then();
        return;
    }
    for (CalculationProgress* progress : state.running)
        progress->stop = true;
    state.afterwards.emplace_back(context, std::move(then));
}

bool runWork(const QString& label, int total, bool isLong, const std::function<bool(CalculationProgress&)>& work,
             QWidget* owner)
{
    CalculationProgress progress;
    if (!isLong)
        return work(progress);

    const RunningWork running(progress);
    const QPointer<QWidget> dialogOwner(owner);
    const int steps = std::max(total, 1);
    QEventLoop loop;
    std::unique_ptr<QProgressDialog> dialog;
    // Without a delay the dialog is up before the work starts.
    if (progressDelay().count() <= 0)
        dialog = showProgressDialog(label, steps, progress, dialogOwner);
    std::atomic<bool> finished{false};
    bool ended = false;
    std::exception_ptr failure;
    // A thread of its own rather than Qt's pool: the thread sanitizer sees a
    // thread's start and join, but not the hand-over inside Qt's pool, and
    // would take the work's own data for unguarded.  The thread is joined
    // (after being told to stop) however this function is left.
    struct StopAndJoin {
        CalculationProgress& progress;
        std::jthread thread;
        ~StopAndJoin()
        {
            progress.stop = true;
        }
    } worker{progress, std::jthread([&] {
                 try {
                     ended = work(progress);
                 } catch (...) {
                     failure = std::current_exception();
                 }
                 // Set before the wake-up is posted: a wait that starts after
                 // this point sees it and does not start.  The wake-up is
                 // made and delivered by Qt alone (not by a functor of ours
                 // that the thread sanitizer would see change threads).
                 finished = true;
                 QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
             })};

    // First a short wait without a dialog, in which nothing but painting and
    // timers runs: no click or key can change what the work started from.
    if (!dialog && !finished) {
        QTimer delay;
        delay.setSingleShot(true);
        QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
        delay.start(progressDelay());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        if (!dialog)
            dialog = showProgressDialog(label, steps, progress, dialogOwner);
        loop.exec();
    }
    // An event loop ends at once while the program is quitting: the work is
    // then stopped and waited for here.
    if (!finished)
        progress.stop = true;
    worker.thread.join();
    dialog.reset();
    if (failure)
        std::rethrow_exception(failure);
    return ended && !progress.stop;
}
