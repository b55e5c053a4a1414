// The Fit window among the real model and Data windows: Window > Fit, the
// reloads that reach it, Invert Picks, "Model from Picks" and closing.

#include "canvas/sectioncanvas.h"
#include "datawindowfixture.h"
#include "dialogs/unixbutton.h"
#include "fit/fitwindow.h"

namespace {

class FitAmongWindowsTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        DataWindowTest::SetUp();
        // One layer of 50 m at 1000 m/s over the half-space, five geophones
        // at 10 to 50 m, reflections shown.
        m->addLayer();
        m->layers[1].thickness = 50;
        m->layers[1].velocity = 1000;
        m->EditNumGeophones->setText(QStringLiteral("5"));
        m->ReflectionCB->setChecked(true);
        m->calculateTimes();
    }
    void TearDown() override
    {
        delete fit();
        DataWindowTest::TearDown();
    }
    FitWindow* fit() const { return data() ? dynamic_cast<FitWindow*>(data()->myFitWindow) : nullptr; }
    void chooseInData(const char* item)
    {
        QApplication::setActiveWindow(data());
        choose(item);
        QApplication::processEvents();
    }
    void fivePicks()
    {
        const char* times[] = {"101.0", "102.1", "104.3", "107.9", "112.3"};
        for (int row = 0; row < 5; ++row)
            typeInto(row, 2, QString::fromLatin1(times[row]));
    }
};

TEST_F(FitAmongWindowsTest, WindowFitShowsThePicksAndModelFromPicksRebuildsTheLayer)
{
    ASSERT_NE(openFromMenu(), nullptr);
    fivePicks();
    chooseInData("WindowFit");
    FitWindow* f = fit();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(scripted().asked.filter("notice:").isEmpty());   // the reflector has picks
    EXPECT_EQ(f->myPlotCanvas->pointCount(), 5u);
    EXPECT_DOUBLE_EQ(f->myPlotCanvas->yd_Data[5], 112.3 * 112.3);
    // Asking again only brings it forward.
    chooseInData("WindowFit");
    EXPECT_EQ(fit(), f);

    // An edited pick reaches it at once.
    typeInto(4, 2, "115");
    EXPECT_DOUBLE_EQ(f->myPlotCanvas->yd_Data[5], 115.0 * 115.0);
    typeInto(4, 2, "112.3");

    QTest::mouseClick(f->InvertTimesPB, Qt::LeftButton);
    ASSERT_EQ(f->fittedLineCount(), 1);
    f->grab().save(testOutputPath(QStringLiteral("fit_window_among_windows.png")));

    // The model window enables "Model from Picks" when it comes to the front
    // with lines on the fit canvas; pressing it turns the line into layer 1.
    EXPECT_FALSE(m->FromPlotButton->isEnabled());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m, &activate);
    ASSERT_TRUE(m->FromPlotButton->isEnabled());
    QTest::mouseClick(m->FromPlotButton, Qt::LeftButton);
    EXPECT_EQ(m->StatusText->text(), "Model derived from lines in fit window.");
    EXPECT_NEAR(m->layers[1].velocity, 991.653009933315, 1e-6);
    EXPECT_NEAR(m->layers[1].thickness, 991.653009933315 * 0.100164485311147 / 2, 1e-6);
    EXPECT_FALSE(m->FromPlotButton->isEnabled());
    EXPECT_TRUE(m->CalcButton->isEnabled());
    EXPECT_TRUE(m->isWindowModified());
    m->changed = false;
}

TEST_F(FitAmongWindowsTest, UnitSwitchesAndFilesReloadIt)
{
    ASSERT_NE(openFromMenu(), nullptr);
    fivePicks();
    chooseInData("WindowFit");
    FitWindow* f = fit();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->InvertTimesPB, Qt::LeftButton);
    const double xRight = f->myPlotCanvas->mLines[1]->x_raw_right;

    // Units chosen with the Fit window in front go to the model window.
    QApplication::setActiveWindow(f);
    choose("Unitskilometers");
    choose("Unitssecondss");
    QApplication::processEvents();
    EXPECT_EQ(m->distanceUnit, 1000);
    EXPECT_EQ(m->timeUnit, 1);
    EXPECT_EQ(f->myPlotCanvas->X_Label, "Distance^2 (km^2)");
    EXPECT_EQ(f->myPlotCanvas->Y_Label, "Time^2 (s^2)");
    EXPECT_DOUBLE_EQ(f->myPlotCanvas->mLines[1]->x_raw_right, xRight / 1e6);
    EXPECT_NEAR(f->myPlotCanvas->yd_Data[1], 0.101 * 0.101, 1e-15);
    choose("Unitsmetersm");
    choose("Unitsmillisecondsms");
    QApplication::processEvents();

    // A data file read into the Data window shows in the Fit window too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picks.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NumberGeophones,5\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10,0.2\nTime,2,20,0.21\n");
    file.close();
    data()->OpenData(path);
    EXPECT_EQ(f->myPlotCanvas->pt_vis, std::vector<std::int32_t>({0, 1, 1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(f->myPlotCanvas->yd_Data[2], 210.0 * 210.0);
}

TEST_F(FitAmongWindowsTest, ClosingForgetsItAndTheDataWindowClosesIt)
{
    ASSERT_NE(openFromMenu(), nullptr);
    fivePicks();
    chooseInData("WindowFit");
    QPointer<FitWindow> f = fit();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->InvertTimesPB, Qt::LeftButton);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(data()->myFitWindow, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    // "Model from Picks" without a Fit window says so.
    m->FromPlotButton->setEnabled(true);
    QTest::mouseClick(m->FromPlotButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked.last(), "message: Need to have a Fit Window open");

    // A fresh window: no line, "Fit Statistics" hidden.
    chooseInData("WindowFit");
    f = fit();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->fittedLineCount(), 0);
    EXPECT_FALSE(f->ViewStatsButton->isVisible());

    // Closing the Data window takes the Fit window with it.
    data()->changed_ = false;
    EXPECT_TRUE(data()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST_F(FitAmongWindowsTest, NothingToPlotKeepsNoWindow)
{
    m->ReflectionCB->setChecked(false);
    m->calculateTimes();
    ASSERT_NE(openFromMenu(), nullptr);
    scripted().clear();
    chooseInData("WindowFit");
    EXPECT_EQ(fit(), nullptr);
    EXPECT_EQ(scripted().asked, QStringList({"alert: Need to have some data points to open the fit window! [OK]"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FitWindow*>(w) && w->isVisible());
}

} // namespace
