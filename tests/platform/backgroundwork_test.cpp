#include "platform/backgroundwork.h"

#include "support/injectedfailures.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits (on the worker) until `flag` is set, at most a few seconds, so that a
// broken wait fails the test instead of hanging it.
bool waitFor(const std::atomic<bool>& flag)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!flag && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    return flag;
}

// A window that records its paints.
class PaintCounter : public QWidget {
public:
    std::atomic<bool> painted{false};

protected:
    void paintEvent(QPaintEvent*) override { painted = true; }
};

class BackgroundWork : public ::testing::Test {
protected:
    void SetUp() override { scripted().clear(); }
    void TearDown() override
    {
        setProgressDelay(500ms);
        scripted().clear();
    }
};

} // namespace

TEST_F(BackgroundWork, WindowsKeepPaintingWhileTheWorkRuns)
{
    // The work ends only once a window has painted while it waits: a wait
    // that blocked the event loop would never see that.
    setProgressDelay(1h);
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    QApplication::processEvents();
    window.painted = false;
    window.update();
    bool sawPaint = false;
    EXPECT_TRUE(runWork("Working", 10, true, [&](CalculationProgress&) { return sawPaint = waitFor(window.painted); }));
    EXPECT_TRUE(sawPaint);
    // Quick work shows no dialog.
    EXPECT_TRUE(scripted().asked.isEmpty()) << scripted().asked.join("; ").toStdString();
}

TEST_F(BackgroundWork, WorkBeyondTheDelayShowsTheProgressDialog)
{
    // The work waits for the dialog: it cannot end before the delay has run.
    setProgressDelay(1ms);
    std::atomic<bool> shown{false};
    QString title;
    bool modal = false;
    scripted().answerDialog([&](QDialog& d) {
        title = d.windowTitle();
        modal = d.windowModality() == Qt::ApplicationModal;
        shown = true;
        return 0;
    });
    EXPECT_TRUE(runWork("Calculating", 10, true, [&](CalculationProgress& progress) {
        progress.done = 5;
        return waitFor(shown);
    }));
    EXPECT_EQ(scripted().asked, QStringList({"progress: Calculating"}));
    EXPECT_EQ(title, "Sondrix");
    EXPECT_TRUE(modal);
}

TEST_F(BackgroundWork, CancelAsksTheWorkToStop)
{
    setProgressDelay(0ms);
    scripted().answerDialog([](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        auto* cancel = d.findChild<QPushButton*>();
        EXPECT_NE(cancel, nullptr);
        if (cancel) {
            EXPECT_EQ(cancel->text(), "Cancel");
            cancel->click();
        }
        return 0;
    });
    bool stopped = false;
    EXPECT_FALSE(runWork("Calculating", 10, true, [&](CalculationProgress& progress) {
        stopped = waitFor(progress.stop);
        return !stopped;
    }));
    EXPECT_TRUE(stopped);
}

struct FailureCase {
    const char* name;
    bool isLong;
    bool failAnAllocation;   // the first allocation off the window thread fails
    std::function<bool(CalculationProgress&)> work;
    QString told;
};

class BackgroundWorkFailure : public BackgroundWork, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BackgroundWorkFailure, IsToldAndAnswersAsACancel)
{
    // Nothing leaves runWork: the user is told why, and the caller leaves
    // everything as its Cancel would.
    const FailureCase& c = GetParam();
    setProgressDelay(1h);
    if (c.failAnAllocation && !FailingAllocationsElsewhere::available())
        GTEST_SKIP() << "allocations cannot be made to fail in this build";
    std::optional<FailingAllocationsElsewhere> failing;
    if (c.failAnAllocation)
        failing.emplace();
    EXPECT_FALSE(runWork("Calculating", 1, c.isLong, c.work));
    failing.reset();
    EXPECT_EQ(scripted().asked, QStringList{"message: " + c.told});
    EXPECT_FALSE(longWorkRunning());
}

const QString noMemory = QStringLiteral(
    "There is not enough memory for this work, so it was stopped and nothing was changed. Close other programs, "
    "or use fewer geophones or layers, then try again.");

INSTANTIATE_TEST_SUITE_P(
    , BackgroundWorkFailure,
    ::testing::Values(
        FailureCase{"NoMemoryOnItsThread", true, false,
                    [](CalculationProgress&) -> bool { throw std::bad_alloc(); }, noMemory},
        FailureCase{"NoMemoryHere", false, false, [](CalculationProgress&) -> bool { throw std::bad_alloc(); },
                    noMemory},
        // An allocation of the standard library that fails on the worker.
        FailureCase{"AFailedAllocation", true, true,
                    [](CalculationProgress&) {
                        std::vector<double> times;
                        times.resize(1000);
                        return true;
                    },
                    noMemory},
        FailureCase{"AnyOtherFailure", true, false,
                    [](CalculationProgress&) -> bool { throw std::runtime_error("disk on fire"); },
                    "The work could not be finished, so it was stopped and nothing was changed. (disk on fire)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(BackgroundWork, WithoutAThreadToBeHadTheWorkRunsHere)
{
    // As under a process's thread limit: the work is done all the same, on
    // the window thread.
    setProgressDelay(0ms);
    const FailingThreadStarts noThreads;
    std::thread::id ranOn;
    EXPECT_TRUE(runWork("Calculating", 10, true, [&](CalculationProgress& progress) {
        ranOn = std::this_thread::get_id();
        progress.done = 10;
        return true;
    }));
    EXPECT_GE(noThreads.failed(), 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(longWorkRunning());
}

TEST_F(BackgroundWork, TheEndOfTheWorkIsSeenWhateverRanEventsBeforeTheWait)
{
    // The dialog comes up, and whatever it runs takes in every event until
    // the work has ended, its "done" among them: the wait that follows must
    // not begin, or it would never end.  (Should it hang, a quit ends it, and
    // the test fails.)
    setProgressDelay(1ms);
    std::atomic<bool> shown{false}, done{false};
    scripted().answerDialog([&](QDialog&) {
        shown = true;
        while (!done)
            QApplication::processEvents();
        QApplication::processEvents();
        return 0;
    });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(10s);
    EXPECT_TRUE(runWork("Calculating", 10, true, [&](CalculationProgress&) {
        const bool seen = waitFor(shown);
        done = true;
        return seen;
    }));
    EXPECT_FALSE(hung);
}

TEST_F(BackgroundWork, TheDialogHasOneOwnerWhateverBecomesOfTheWindowOverIt)
{
    // The window the dialog is centred over goes while the work runs.
    setProgressDelay(0ms);
    auto* owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    std::atomic<bool> gone{false};
    scripted().answerDialog([&](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), nullptr);
        QTimer::singleShot(0, [&] {
            delete owner;
            gone = true;
        });
        return 0;
    });
    EXPECT_TRUE(runWork("Calculating", 10, true, [&](CalculationProgress&) { return waitFor(gone); }, owner));
    EXPECT_TRUE(gone);
}

TEST_F(BackgroundWork, WhileTheWorkRunsNoEditEndsAndNoOtherLongWorkStarts)
{
    // A field being typed in, in a window of its own.  While the work runs,
    // the dialog takes the focus, a timer gives it to another field and
    // types into the first: none of it reaches the window; a second long
    // work is refused at once; the dialog's Cancel still answers.
    setProgressDelay(0ms);
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    int finished = 0;
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++finished; });
    std::optional<bool> second;
    bool secondRan = false;
    std::atomic<bool> tried{false};
    scripted().answerDialog([&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            other->setFocus();
            QTest::keyClicks(field, "12");
            second = runWork("Again", 1, true, [&](CalculationProgress&) { return secondRan = true; });
            tried = true;
            if (auto* cancel = d.findChild<QPushButton*>())
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        return 0;
    });
    bool stopped = false;
    EXPECT_FALSE(runWork("Calculating", 10, true, [&](CalculationProgress& progress) {
        stopped = waitFor(tried) && waitFor(progress.stop);
        return !stopped;
    }));
    EXPECT_TRUE(stopped) << "the Cancel button answered";
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(field->text(), QString());
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_FALSE(secondRan);
}

TEST_F(BackgroundWork, FinishingTheEditStoresWhatTheFieldHolds)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    QString stored;
    QObject::connect(field, &QLineEdit::editingFinished, [&] { stored = field->text(); });
    QTest::keyClicks(field, "250");
    finishEditing();
    EXPECT_EQ(stored, "250");
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(BackgroundWork, AnEventLoopEndedByAQuitStopsTheWork)
{
    // Once the application is told to quit, every event loop ends at once:
    // the work is stopped rather than waited for behind a dialog that can no
    // longer answer.
    setProgressDelay(0ms);
    scripted().answerDialog([](QDialog&) {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return 0;
    });
    bool stopped = false;
    std::optional<bool> ended;
    QTimer::singleShot(0, [&] {
        ended = runWork("Calculating", 10, true, [&](CalculationProgress& progress) {
            stopped = waitFor(progress.stop);
            return !stopped;
        });
    });
    QApplication::exec();
    EXPECT_TRUE(stopped);
    ASSERT_TRUE(ended.has_value());
    EXPECT_FALSE(*ended);
}
