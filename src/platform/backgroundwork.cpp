#include "platform/backgroundwork.h"

#include "platform/prompts.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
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
    bool ended = false;
    std::exception_ptr failure;
    // Qt's pool hands the work over and back under locks of its own; these
    // two do it again where the thread sanitizer can see them.
    std::atomic<bool> handedOver{false}, handedBack{false};
    handedOver.store(true, std::memory_order_release);
    QFuture<void> future = QtConcurrent::run([&] {
        (void)handedOver.load(std::memory_order_acquire);
        try {
            ended = work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        handedBack.store(true, std::memory_order_release);
    });
    // The work refers to this frame: however this thread leaves it, the work
    // is told to stop and has ended first.
    const struct WaitOnTheWayOut {
        CalculationProgress& progress;
        QFuture<void>& future;
        ~WaitOnTheWayOut()
        {
            if (!future.isFinished()) {
                progress.stop = true;
                future.waitForFinished();
            }
        }
    } waitOnTheWayOut{progress, future};

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);

    std::unique_ptr<QProgressDialog> dialog;
    // First a short wait without a dialog, in which nothing but painting and
    // timers runs: no click or key can change what the work started from.
    if (progressDelay().count() > 0 && !future.isFinished()) {
        QTimer delay;
        delay.setSingleShot(true);
        QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
        delay.start(progressDelay());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!future.isFinished()) {
        dialog = showProgressDialog(label, steps, progress, dialogOwner);
        loop.exec();
    }
    // An event loop ends at once while the program is quitting: the work is
    // then stopped and waited for here.
    if (!future.isFinished()) {
        progress.stop = true;
        future.waitForFinished();
    }
    dialog.reset();
    (void)handedBack.load(std::memory_order_acquire);
    if (failure)
        std::rethrow_exception(failure);
    return ended && !progress.stop;
}
