#include "platform/backgroundwork.h"

#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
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
    CalculationProgress progress;
    bool sawPaint = false;
    EXPECT_TRUE(runInBackground("Working", 10, progress, [&] { sawPaint = waitFor(window.painted); }));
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
    CalculationProgress progress;
    EXPECT_TRUE(runInBackground("Calculating", 10, progress, [&] {
        progress.done = 5;
        waitFor(shown);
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
    CalculationProgress progress;
    bool stopped = false;
    EXPECT_FALSE(runInBackground("Calculating", 10, progress, [&] { stopped = waitFor(progress.stop); }));
    EXPECT_TRUE(stopped);
}

TEST_F(BackgroundWork, AFailureOfTheWorkReachesTheCaller)
{
    setProgressDelay(1h);
    CalculationProgress progress;
    EXPECT_THROW(runInBackground("Calculating", 1, progress, [] { throw std::runtime_error("no memory"); }),
                 std::runtime_error);
}
