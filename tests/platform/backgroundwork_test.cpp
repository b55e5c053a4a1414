#include "platform/backgroundwork.h"

#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>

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

TEST_F(BackgroundWork, AFailureOfTheWorkReachesTheCaller)
{
    setProgressDelay(1h);
    EXPECT_THROW(runWork("Calculating", 1, true,
                         [](CalculationProgress&) -> bool { throw std::runtime_error("no memory"); }),
                 std::runtime_error);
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
