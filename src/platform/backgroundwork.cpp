#include "platform/backgroundwork.h"

#include "platform/prompts.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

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

// The progress dialog; without Cancel, neither Escape nor a close of the
// window takes it down while the work runs.
class ProgressDialog : public QProgressDialog {
public:
    ProgressDialog(const QString& label, bool cancellable, int steps, QWidget* owner)
        : QProgressDialog(label, cancellable ? QObject::tr("Cancel") : QString(), 0, steps, owner),
          mCancellable(cancellable)
    {
    }

    void reject() override
    {
        if (mCancellable)
            QProgressDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (mCancellable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool mCancellable;
};

bool runOnItsOwnThread(const QString& label, int total, CalculationProgress& progress,
                       const std::function<void()>& work, QWidget* owner, bool cancellable);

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

bool runInBackground(const QString& label, int total, CalculationProgress& progress,
                     const std::function<void()>& work, QWidget* owner)
{
    return runOnItsOwnThread(label, total, progress, work, owner, true);
}

void runToTheEnd(const QString& label, int total, const std::function<void(CalculationProgress&)>& work,
                 QWidget* owner)
{
    CalculationProgress progress;
    runOnItsOwnThread(label, total, progress, [&] { work(progress); }, owner, false);
}

namespace {

bool runOnItsOwnThread(const QString& label, int total, CalculationProgress& progress,
                       const std::function<void()>& work, QWidget* owner, bool cancellable)
{
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    const int steps = std::max(total, 1);

    // The dialog is modal, so Cancel is the one control that works.  Its bar
    // is set directly: the dialog's own setValue would run the event loop
    // from inside this one.
    std::unique_ptr<ProgressDialog> dialog;
    QTimer update;
    const auto showDialog = [&] {
        dialog = std::make_unique<ProgressDialog>(label, cancellable, steps, owner);
        dialog->setObjectName(QStringLiteral("ProgressDialog"));
        dialog->setWindowTitle(programName());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        auto* bar = new QProgressBar(dialog.get());
        bar->setRange(0, steps);
        dialog->setBar(bar);
        if (cancellable)
            QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(),
                             [&progress] { progress.stop = true; });
        QObject::connect(&update, &QTimer::timeout, bar, [&, bar] {
            bar->setValue(std::clamp(progress.done.load(), 0, steps));
            if (cancellable && dialog->wasCanceled())
                progress.stop = true;
        });
        update.start(100);
        prompts().showProgress(*dialog);
    };
    // Without a delay the dialog is up before the work starts.
    if (progressDelay().count() <= 0)
        showDialog();

    // Should this thread fail while the work runs, the work is told to stop
    // before the thread waits for it on the way out.
    struct StopWhenFailing {
        CalculationProgress& progress;
        ~StopWhenFailing()
        {
            if (std::uncaught_exceptions() > 0)
                progress.stop = true;
        }
    };
    std::jthread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the wake-up is posted: a wait that starts after this
        // point sees it and does not start.
        finished = true;
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    const StopWhenFailing stopWhenFailing{progress};

    // First a short wait without a dialog, in which nothing but painting and
    // timers runs: no click or key can change what the work started from.
    if (!dialog && !finished) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(progressDelay());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished && !dialog)
        showDialog();
    if (!finished)
        loop.exec();

    worker.join();
    update.stop();
    if (failure)
        std::rethrow_exception(failure);
    return !progress.stop;
}

} // namespace

bool runWork(const QString& label, int total, bool isLong, const std::function<bool(CalculationProgress&)>& work,
             QWidget* owner)
{
    CalculationProgress progress;
    if (!isLong)
        return work(progress);
    bool ended = false;
    return runInBackground(label, total, progress, [&] { ended = work(progress); }, owner) && ended;
}
