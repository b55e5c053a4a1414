#include "platform/backgroundwork.h"

#include "platform/menu.h"
#include "platform/prompts.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::chrono::milliseconds& delaySetting()
{
    static std::chrono::milliseconds delay{500};
    return delay;
}

// Read on the work's threads too (tests set it while work runs).
std::atomic<double>& longWorkSetting()
{
    static std::atomic<double> items{4e6};
    return items;
}

// What the window thread knows of the long work it waits for (touched on
// that thread alone): the progress of the one work waited for, and what is
// to run once it has ended.
struct WaitingForWork {
    CalculationProgress* running = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterwards;
};

WaitingForWork& waiting()
{
    static WaitingForWork state;
    return state;
}

// Notes work as running for as long as it is waited for; then hands what was
// put off to the event loop.
class RunningWork {
public:
    explicit RunningWork(CalculationProgress& progress) { waiting().running = &progress; }
    ~RunningWork()
    {
        WaitingForWork& state = waiting();
        state.running = nullptr;
        for (auto& [context, then] : std::exchange(state.afterwards, {}))
            if (context)
                QTimer::singleShot(0, context.data(), std::move(then));
    }
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;
};

// While long work runs, input, shortcuts and changes of focus reach no
// widget but the progress dialog's: a field that loses the focus when the
// dialog takes it, a click or a key that a timer's window would take, can
// run no handler that writes what the work reads.  Painting, timers and
// posted events still run.
class InputForTheDialogOnly : public QObject {
public:
    InputForTheDialogOnly() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputForTheDialogOnly() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputForTheDialogOnly(const InputForTheDialogOnly&) = delete;
    InputForTheDialogOnly& operator=(const InputForTheDialogOnly&) = delete;

    QPointer<QWidget> dialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!heldBack(event->type(), watched->isWidgetType()))
            return false;
        for (const QObject* o = watched; o; o = o->parent())
            if (dialog && o == dialog.data())
                return false;
        return true;
    }

private:
    static bool heldBack(QEvent::Type type, bool widget)
    {
        switch (type) {
        // Shortcuts go to actions and QShortcut objects, not to widgets.  (A
        // shortcut override is only a question, and one held back would
        // count as answered: no shortcut at all.)
        case QEvent::Shortcut:
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // The system's windows pass them on to their widgets, where they
            // are held back.
            return widget;
        default:
            return false;
        }
    }
};

// The worker's "done", recorded on the window thread whenever it arrives: a
// wait that has not begun yet sees it and does not begin, whatever ran
// events in between.  Posted by name, so that Qt alone makes and delivers it
// (the thread sanitizer cannot see the hand-over inside Qt's libraries).
class WakeUp : public QObject {
    Q_OBJECT
public:
    explicit WakeUp(QEventLoop& loop) : mLoop(loop) {}
    bool woken() const { return mWoken; }

public slots:
    void wake()
    {
        mWoken = true;
        mLoop.quit();
    }

private:
    QEventLoop& mLoop;
    bool mWoken = false;
};

// The dialog is modal, so Cancel is the one control that works, and the
// quit shortcut, which stops the work and quits once it has stopped.  Its
// bar is set from a timer: the dialog's own setValue would run the event
// loop from inside this one.  It has no parent: the caller alone owns it,
// however the owner's life runs.
std::unique_ptr<QProgressDialog> showProgressDialog(const QString& label, int steps, CalculationProgress& progress,
                                                    QWidget* owner, InputForTheDialogOnly& input)
{
    auto dialog = std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, steps);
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
    if (const QAction* quit = Menu::instance().item(QStringLiteral("FileQuit")); quit && !quit->shortcut().isEmpty()) {
        auto* shortcut = new QShortcut(quit->shortcut(), dialog.get());
        // The menu's own shortcut is shut out by the dialog's modality.
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, dialog.get(),
                         [] { Menu::instance().dispatch(QStringLiteral("FileQuit")); });
    }
    if (owner) {
        dialog->adjustSize();
        dialog->move(owner->frameGeometry().center() - dialog->rect().center());
    }
    input.dialog = dialog.get();
    prompts().showProgress(*dialog);
    return dialog;
}

// Tells the user why work could not be finished; what it was to change stays
// as it was.
void reportFailure(const std::exception_ptr& failure)
{
    QString why;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        prompts().message(QStringLiteral(
            "There is not enough memory for this work, so it was stopped and nothing was changed. Close other "
            "programs, or use fewer geophones or layers, then try again."));
        return;
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    prompts().message(QStringLiteral("The work could not be finished, so it was stopped and nothing was changed.") +
                      (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
}

} // namespace

double longWorkLimit()
{
    return longWorkSetting().load();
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
    return waiting().running != nullptr;
}

void stopLongWorkThen(QObject* context, std::function<void()> then)
{
    WaitingForWork& state = waiting();
    if (!state.running) {
        then();
        return;
    }
    state.running->stop = true;
    state.afterwards.emplace_back(context, std::move(then));
}

void finishEditing()
{
    if (QWidget* editing = QApplication::focusWidget())
        editing->clearFocus();
}

bool runWork(const QString& label, int total, bool isLong, const std::function<bool(CalculationProgress&)>& work,
             QWidget* owner)
{
    CalculationProgress progress;
    bool ended = false;
    std::exception_ptr failure;
    const auto body = [&] {
        try {
            ended = work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    const auto outcome = [&] {
        if (failure) {
            reportFailure(failure);
            return false;
        }
        return ended && !progress.stop;
    };
    if (!isLong) {
        body();
        return outcome();
    }
    // One long work at a time: the window thread waits for the first one
    // further down the stack, and what it reads must not change under it.
    if (longWorkRunning())
        return false;

    const RunningWork running(progress);
    InputForTheDialogOnly inputForTheDialog;
    const QPointer<QWidget> dialogOwner(owner);
    const int steps = std::max(total, 1);
    QEventLoop loop;
    WakeUp wakeUp(loop);
    // A thread of its own rather than Qt's pool: the thread sanitizer sees a
    // thread's start and join, but not the hand-over inside Qt's pool, and
    // would take the work's own data for unguarded.
    std::jthread worker;
    try {
        worker = std::jthread([&] {
            body();
            QMetaObject::invokeMethod(&wakeUp, "wake", Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (a process or system limit): the work runs here,
        // the windows waiting for it.
        body();
        return outcome();
    } catch (const std::bad_alloc&) {
        failure = std::current_exception();
        return outcome();
    }
    // However this function is left, the work is told to stop and joined.
    const struct StopAndJoin {
        CalculationProgress& progress;
        std::jthread& worker;
        ~StopAndJoin()
        {
            progress.stop = true;
            if (worker.joinable())
                worker.join();
        }
    } stopAndJoin{progress, worker};

    std::unique_ptr<QProgressDialog> dialog;
    if (progressDelay().count() > 0) {
        // First a short wait without the dialog, in which no input comes.
        QTimer delay;
        delay.setSingleShot(true);
        QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
        delay.start(progressDelay());
        if (!wakeUp.woken())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!wakeUp.woken() || progressDelay().count() <= 0) {
        dialog = showProgressDialog(label, steps, progress, dialogOwner, inputForTheDialog);
        if (!wakeUp.woken())
            loop.exec();
    }
    // An event loop ends at once while the program is quitting: the work is
    // then stopped and waited for here.
    if (!wakeUp.woken())
        progress.stop = true;
    worker.join();
    dialog.reset();
    return outcome();
}
#include "backgroundwork.moc"
