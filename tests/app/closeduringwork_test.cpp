// A close or a quit that comes while the model window's press runs: the
// press stops as its Cancel would stop it, and only then does the window
// close and the program quit, asking what it always asks.

#include "datawindowfixture.h"
#include "platform/backgroundwork.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

class CloseDuringWorkTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        DataWindowTest::SetUp();
        // A press on 100,000 geophones under 100 layers takes seconds; an
        // edit the model has not saved makes a close ask first.
        m->EditNumGeophones->setText(QStringLiteral("100000"));
        while (m->model.halfSpace() < 100)
            m->addLayer();
        ASSERT_TRUE(m->changed);
        ASSERT_TRUE(m->CalcButton->isEnabled());
        scripted().clear();
    }
    void TearDown() override
    {
        WindowRegistry::instance().setEventLoopRunning(false);
        DataWindowTest::TearDown();
    }

    static const QString saveQuestion;
};

const QString CloseDuringWorkTest::saveQuestion =
    QStringLiteral("save: Do you want to save changes to the model before closing? | If you don't save, your changes "
                   "will be lost. ");

} // namespace

TEST_F(CloseDuringWorkTest, AWindowClosedByATimerClosesOnceThePressHasStopped)
{
    // The close comes in the half second before the progress dialog shows.
    scripted().answer(int(Prompts::DontSave));
    bool closedDuringThePress = false;
    QTimer::singleShot(0, m, [this, &closedDuringThePress] {
        closedDuringThePress = longWorkRunning();
        m->close();
    });
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    EXPECT_TRUE(closedDuringThePress);
    // The press was stopped, and nothing was asked or closed under it.
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model not yet calculated"));
    EXPECT_TRUE(scripted().asked.isEmpty()) << scripted().asked.join('\n').toStdString();

    // Then the close goes through as a close does: the question, and the
    // last window's close quits.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scripted().asked, QStringList{saveQuestion});
    EXPECT_EQ(m, nullptr);
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}

TEST_F(CloseDuringWorkTest, AQuitWithTheEventLoopRunningStopsThePressAndThenQuits)
{
    // As in the program: the quit ends the application's event loop.
    WindowRegistry::instance().setEventLoopRunning(true);
    scripted().answer(int(Prompts::DontSave));
    std::optional<bool> calculated;
    QTimer::singleShot(0, m, [this, &calculated] { calculated = m->calculateTimesUnlessCancelled(); });
    QTimer::singleShot(30ms, [] { WindowRegistry::instance().quitApplication(); });
    // Should the program still hang in the press, this ends the test.
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hung.start(60s);
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_TRUE(calculated.has_value());
    EXPECT_FALSE(*calculated) << "the press was stopped, not waited for";
    EXPECT_EQ(scripted().asked, QStringList{saveQuestion});
    EXPECT_EQ(m, nullptr);
}

// Window > Plot and Window > Data compute the times first when neither
// window is open; Cancel of that calculation opens nothing.
class CancelledWindowTest : public DataWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        setProgressDelay(500ms);
        if (m && m->myPlotWindow)
            delete m->myPlotWindow->window();
        DataWindowTest::TearDown();
    }
};

TEST_P(CancelledWindowTest, OpensNothing)
{
    // 2,000 geophones under 30 layers: a calculation long enough for the
    // progress dialog, which shows at once and is cancelled.
    m->EditNumGeophones->setText(QStringLiteral("2000"));
    while (m->model.halfSpace() < 30)
        m->addLayer();
    const std::vector<geophone> before = m->phones;
    setProgressDelay(0ms);
    scripted().clear();
    scripted().answerDialog([](QDialog& d) {
        d.findChild<QPushButton*>()->click();
        return 0;
    });
    choose(GetParam());
    QApplication::processEvents();
    EXPECT_EQ(scripted().asked, QStringList{"progress: Calculating the arrival times..."});
    EXPECT_EQ(m->myPlotWindow, nullptr);
    EXPECT_EQ(m->myDataWindow, nullptr);
    EXPECT_EQ(WindowRegistry::instance().count(), 1);
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model not yet calculated"));
    ASSERT_EQ(m->phones.size(), before.size());
    EXPECT_EQ(m->phones.back().reflectionTime, before.back().reflectionTime);
}

INSTANTIATE_TEST_SUITE_P(PlotAndData, CancelledWindowTest, ::testing::Values("WindowPlot", "WindowData"));

TEST_F(CloseDuringWorkTest, TheQuitShortcutInTheProgressDialogStopsThePressAndThenQuits)
{
    setProgressDelay(0ms);
    scripted().answerDialog([](QDialog& d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QTest::keyClick(&d, Qt::Key_Q, Qt::ControlModifier);
        return 0;
    });
    scripted().answer(int(Prompts::DontSave));
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    setProgressDelay(500ms);
    // The press was stopped, as Cancel stops it; nothing was asked under it.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model not yet calculated"));
    EXPECT_EQ(scripted().asked, QStringList{QStringLiteral("progress: Calculating the arrival times...")});

    // Then the quit goes on as a quit does.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scripted().asked,
              QStringList({QStringLiteral("progress: Calculating the arrival times..."), saveQuestion}));
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}
