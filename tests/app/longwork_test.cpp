// Long work behind the progress dialog: with every window's work counted as
// long, a calculation, a unit switch, a model file, the opening of the Plot
// and Data windows and a new pulse length each run behind the dialog;
// Cancel leaves every window as it was, and work run to its end shows what
// short work shows.

#include "canvas/sectioncanvas.h"
#include "core/modelfile.h"
#include "core/seismogramtraces.h"
#include "datawindowfixture.h"
#include "dialogs/prefswindow.h"
#include "dialogs/unixbutton.h"
#include "fit/fitwindow.h"
#include "platform/atomicfile.h"
#include "platform/backgroundwork.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"
#include "support/injectedfailures.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <tuple>

namespace {

using namespace std::chrono_literals;

// What the user sees of every window, and what the model window holds.
struct Look {
    QImage model, plot, data, section, fit;
    QStringList modelTexts;
    QStringList dataTexts;
    QStringList menuMarks;
    std::vector<double> times;
    const SeismogramTraces* traces = nullptr;
    QStringList table;
};

class LongWorkTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        Utilities::pulseLength = 0.015;
        DataWindowTest::SetUp();
        // 20 geophones under three layers, every arrival shown, a pick in
        // every pick column, and the Data, Plot and Cross section windows
        // open, all worked out the short way.
        m->EditNumGeophones->setText(QStringLiteral("20"));
        m->addLayer();
        m->addLayer();
        showEveryArrival();
        m->calculateTimes();
        ASSERT_NE(openFromMenu(), nullptr);
        pickEveryColumn();
        m->OpenPlotWindow();
        m->OpenSectionWindow();
        m->calculateTimes();
        QApplication::processEvents();
        ASSERT_NE(plot(), nullptr);
        ASSERT_NE(section(), nullptr);
        // From here on every window's work is long, and its dialog shows at once.
        setLongWorkLimit(0);
        setProgressDelay(0ms);
        scripted().clear();
    }
    void TearDown() override
    {
        Utilities::pulseLength = 0.015;
        setLongWorkLimit(4e6);
        setProgressDelay(500ms);
        if (m) {
            if (m->myPlotWindow)
                delete m->myPlotWindow->window();
            if (m->mySectionWindow)
                delete m->mySectionWindow->window();
            if (data())
                data()->changed_ = false;
        }
        DataWindowTest::TearDown();
    }

    PlotWindow* plot() const { return dynamic_cast<PlotWindow*>(m->myPlotWindow); }
    SectionWindow* section() const { return dynamic_cast<SectionWindow*>(m->mySectionWindow); }

    Look look()
    {
        QApplication::processEvents();
        Look l;
        l.model = m->grab().toImage();
        l.modelTexts << m->StatusText->text() << m->EditNumGeophones->text() << m->EditShotOffset->text()
                     << m->EditGeophoneSpace->text() << m->windowTitle()
                     << (m->CalcButton->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("greyed"))
                     << (m->isWindowModified() ? QStringLiteral("modified") : QStringLiteral("saved"))
                     << (m->arrivalsShown().reflections ? QStringLiteral("reflections") : QStringLiteral("none"))
                     << (Utilities::useErrorBars ? QStringLiteral("uncertainties") : QStringLiteral("no errors"));
        for (int r = 0; r < m->layerTable->rowCount(); ++r)
            l.modelTexts << m->cellText(r, 1) << m->cellText(r, 2);
        for (const char* item : {"Unitsmetersm", "Unitskilometers", "Unitsmillisecondsms", "Unitssecondss"})
            if (Menu::instance().item(QString::fromLatin1(item))->isChecked())
                l.menuMarks << QString::fromLatin1(item);
        for (std::size_t g = 1; g < m->phones.size(); ++g)
            l.times.insert(l.times.end(), m->phones[g].reflectionTime.begin(), m->phones[g].reflectionTime.end());
        if (plot()) {
            l.plot = plot()->grab().toImage();
            l.traces = plot()->myPlotCanvas->myTraces.get();
        }
        if (data()) {
            l.data = data()->grab().toImage();
            l.dataTexts << data()->windowTitle() << data()->RMSText->text()
                        << (data()->isWindowModified() ? QStringLiteral("modified") : QStringLiteral("saved"));
            const PickTable& t = data()->table();
            for (int c = 0; c < t.columnCount(); ++c) {
                l.table << qs(t.heading(c));
                for (int r = 0; r < t.rowCount(); ++r)
                    l.table << qs(t.cell(r, c));
            }
        }
        if (section())
            l.section = section()->grab().toImage();
        if (data() && data()->myFitWindow)
            l.fit = data()->myFitWindow->window()->grab().toImage();
        return l;
    }

    static void expectSame(const Look& after, const Look& before)
    {
        EXPECT_EQ(after.modelTexts, before.modelTexts);
        EXPECT_EQ(after.dataTexts, before.dataTexts);
        EXPECT_EQ(after.menuMarks, before.menuMarks);
        EXPECT_EQ(after.times, before.times);
        EXPECT_EQ(after.traces, before.traces);
        EXPECT_EQ(after.table, before.table);
        EXPECT_TRUE(after.model == before.model) << "model window";
        EXPECT_TRUE(after.plot == before.plot) << "Plot window";
        EXPECT_TRUE(after.data == before.data) << "Data window";
        EXPECT_TRUE(after.section == before.section) << "Cross section window";
        EXPECT_TRUE(after.fit == before.fit) << "Fit window";
    }

    // The next progress dialog is cancelled as soon as it shows.
    static void cancelTheProgress()
    {
        scripted().answerDialog([](QDialog& d) {
            if (auto* cancel = d.findChild<QPushButton*>())
                cancel->click();
            return 0;
        });
    }

    // A model file of four layers and 30 geophones.
    QString otherModelFile(const QTemporaryDir& dir)
    {
        EarthModel other = m->model;
        other.numGeophone = 30;
        other.spacing = 4;
        other.layers.insert(other.layers.begin() + 2, other.layers[1]);
        other.layers[2].velocity = 1234;
        const QString path = dir.filePath(QStringLiteral("other.txt"));
        EXPECT_TRUE(writeWholeFile(path, modelText(other)));
        return path;
    }
};

} // namespace

class LongWorkCancelTest : public LongWorkTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongWorkCancelTest, CancelLeavesEveryWindowAsItWas)
{
    QTemporaryDir dir;
    const QString modelFile = otherModelFile(dir);
    const auto front = [this](QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
    };
    QString progress;
    std::function<void()> act;
    switch (GetParam()) {
    case 0:
        // Update Times and Plots after a layer's speed was typed.
        m->layerTable->item(1, 2)->setText(QStringLiteral("1500"));
        m->layerTable_CellAction(1, 2);
        ASSERT_TRUE(m->CalcButton->isEnabled());
        progress = QStringLiteral("Calculating the arrival times...");
        act = [this] { QTest::mouseClick(m->CalcButton, Qt::LeftButton); };
        break;
    case 1:
        progress = QStringLiteral("Updating the windows...");
        act = [&] {
            front(m);
            choose("Unitskilometers");
        };
        break;
    case 2:
        progress = QStringLiteral("Updating the windows...");
        act = [&] {
            front(m);
            choose("Unitssecondss");
        };
        break;
    case 3:
        progress = QStringLiteral("Calculating the arrival times...");
        act = [&] { m->OpenModel(modelFile); };
        break;
    case 4:
        delete m->myPlotWindow->window();
        progress = QStringLiteral("Building the traces...");
        act = [&] {
            front(m);
            choose("WindowPlot");
        };
        break;
    case 5:
        data()->changed_ = false;
        delete data();
        progress = QStringLiteral("Filling the table of picks...");
        act = [&] {
            front(m);
            choose("WindowData");
        };
        break;
    case 6:
        // A new pulse length from the Preferences: the traces are built anew.
        progress = QStringLiteral("Building the traces...");
        act = [] {
            PrefsWindow* prefs = PrefsWindow::instance();
            prefs->Show();
            prefs->PulseLengthEF->setText(QStringLiteral("30"));
            QTest::mouseClick(prefs->OKButton, Qt::LeftButton);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        break;
    }
    const bool plotOpen = plot() != nullptr, dataOpen = data() != nullptr;
    const Look before = look();
    scripted().clear();
    cancelTheProgress();
    act();
    EXPECT_EQ(scripted().asked, QStringList({"progress: " + progress}));
    expectSame(look(), before);
    // A window whose opening was cancelled stays closed.
    EXPECT_EQ(plot() != nullptr, plotOpen);
    EXPECT_EQ(data() != nullptr, dataOpen);
}

// Update Times and Plots, Units > kilometers, Units > seconds, File > Open
// of a model file, Window > Plot, Window > Data, a new pulse length.
INSTANTIATE_TEST_SUITE_P(EachLongStep, LongWorkCancelTest, ::testing::Range(0, 7));

TEST_F(LongWorkTest, LongWorkShowsWhatShortWorkShows)
{
    // Each of these run behind the dialog to its end, then again the short
    // way: the windows show the same.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"Update Times and Plots", [this] { m->calculateTimes(); }},
        {"Units > kilometers", [this] { m->changeToKilometers(); }},
        {"Units > seconds", [this] { m->changeToSeconds(); }},
    };
    for (const auto& [name, act] : steps) {
        SCOPED_TRACE(name);
        scripted().clear();
        act();
        EXPECT_EQ(scripted().asked.size(), 1);
        Look longWay = look();
        setLongWorkLimit(4e6);
        // Back to where the step started, then the step the short way.
        m->changeToMeters();
        m->changeToMilliseconds();
        act();
        Look shortWay = look();
        setLongWorkLimit(0);
        // The short way builds traces of its own: the same, not the same object.
        ASSERT_NE(longWay.traces, nullptr);
        ASSERT_NE(shortWay.traces, nullptr);
        longWay.traces = shortWay.traces;
        expectSame(shortWay, longWay);
        m->changeToMeters();
        m->changeToMilliseconds();
    }
    EXPECT_EQ(plot()->myPlotCanvas->myTraces->size(), 20u);
}

TEST_F(LongWorkTest, WindowsThatReadTheModelsTimesKeepThemWhenTheSpreadChanges)
{
    // A large model's times are read where the model keeps them; when the
    // spread changes without a calculation, the windows keep what they show.
    scripted().clear();
    m->calculateTimes();
    ASSERT_TRUE(plot()->myPlotCanvas->myTraces->borrows());
    ASSERT_TRUE(data()->table().borrowsModelTimes());
    const QImage plotBefore = plot()->grab().toImage(), dataBefore = data()->grab().toImage();
    QStringList cells;
    for (int c = 0; c < data()->table().columnCount(); ++c)
        cells << qs(data()->table().cell(19, c));
    for (const char* count : {"5", "40"}) {
        SCOPED_TRACE(count);
        m->EditNumGeophones->setText(QString::fromLatin1(count));
        QApplication::processEvents();
        EXPECT_FALSE(plot()->myPlotCanvas->myTraces->borrows());
        EXPECT_FALSE(data()->table().borrowsModelTimes());
        EXPECT_TRUE(plot()->grab().toImage() == plotBefore);
        EXPECT_TRUE(data()->grab().toImage() == dataBefore);
        QStringList now;
        for (int c = 0; c < data()->table().columnCount(); ++c)
            now << qs(data()->table().cell(19, c));
        EXPECT_EQ(now, cells);
    }
}

// A file holding a model and picks: Cancel while its model is calculated
// ends the open, so the picks are not loaded against the model there was.
TEST_F(LongWorkTest, CancelledModelOfAFileWithPicksOpensNeitherPart)
{
    QTemporaryDir dir;
    const QString modelPath = otherModelFile(dir);
    QFile modelFile(modelPath);
    ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly));
    QString both = QString::fromUtf8(modelFile.readAll());
    for (int g = 1; g <= 30; ++g)
        both += QStringLiteral("Time,%1,%2,0.02\n").arg(g).arg(4 * g + 10);
    const QString path = dir.filePath(QStringLiteral("both.txt"));
    ASSERT_TRUE(writeWholeFile(path, both.toStdString()));
    const Look before = look();

    scripted().answer(path);
    scripted().answerDialog([](QDialog& d) {  // overwrite the unsaved model: Yes
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Yes"))
                b->click();
        return 0;
    });
    cancelTheProgress();
    QApplication::setActiveWindow(m);
    choose("FileOpenModel");

    const QStringList asked = scripted().asked;
    EXPECT_EQ(asked.filter(QStringLiteral("progress: ")), QStringList{"progress: Calculating the arrival times..."})
        << asked.join('\n').toStdString();
    EXPECT_EQ(asked.filter(QStringLiteral("alert: ")).size(), 1) << asked.join('\n').toStdString();
    expectSame(look(), before);
}

namespace {

// A data file of `count` geophones with `values` picks a line; on another
// spread than the model's (from 15 m, 5 m apart) it has uncertainties too.
QString dataFile(const QTemporaryDir& dir, int count, int values, bool otherSpread)
{
    QString text = otherSpread ? QStringLiteral("NumberGeophones,%1\nShotOffset,15\nGeophoneSpacing,5\n")
                               : QStringLiteral("NumberGeophones,%1\nShotOffset,10\nGeophoneSpacing,10\n");
    text = text.arg(count);
    for (int g = 1; g <= count; ++g) {
        QString times, errors;
        for (int v = 1; v <= values; ++v) {
            times += QStringLiteral(",%1").arg(0.01 * v + 0.001 * g);
            errors += QStringLiteral(",0.001");
        }
        text += QStringLiteral("Time,%1,%2%3\n").arg(g).arg(10 * g).arg(times);
        if (otherSpread)
            text += QStringLiteral("Errors,%1,%2%3\n").arg(g).arg(10 * g).arg(errors);
    }
    const QString path = dir.filePath(QStringLiteral("picks.txt"));
    EXPECT_TRUE(writeWholeFile(path, text.toStdString()));
    return path;
}

struct DataOpenCase {
    const char* name;
    int count;            // the file's geophones
    int values;           // its picks a line
    bool otherSpread;     // the file's spread differs, and it has uncertainties
    bool reflections;     // the Reflections box before the open
    int questions;        // each answered Yes
    int cancelAt;         // the progress dialog cancelled (0 the first)
    QStringList progress; // the progress dialogs shown
};

} // namespace

class DataOpenCancelTest : public LongWorkTest, public ::testing::WithParamInterface<DataOpenCase> {};

TEST_P(DataOpenCancelTest, CancelAbandonsTheOpen)
{
    const DataOpenCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dataFile(dir, c.count, c.values, c.otherSpread);
    if (!c.reflections) {
        m->ReflectionCB->setChecked(false);
        m->calculateTimes();
    }
    // A large spread's windows read the model's times where it keeps them.
    m->calculateTimes();
    ASSERT_TRUE(data()->table().borrowsModelTimes());
    ASSERT_TRUE(plot()->myPlotCanvas->myTraces->borrows());
    data()->openFitWindow();
    const QPointer<FitWindow> fit = dynamic_cast<FitWindow*>(data()->myFitWindow);
    ASSERT_NE(fit, nullptr);
    const std::vector<layer> layers = m->layers;
    const Look before = look();

    // The questions are answered Yes; of the progress dialogs that follow,
    // the one at cancelAt is cancelled.
    scripted().clear();
    const auto yes = [](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Yes"))
                b->click();
        return 0;
    };
    for (int q = 0; q < c.questions; ++q)
        scripted().answerDialog(yes);
    for (int p = 0; p < c.cancelAt; ++p)
        scripted().answerDialog([](QDialog&) { return 0; });
    cancelTheProgress();
    data()->OpenData(path);

    const QStringList asked = scripted().asked;
    EXPECT_EQ(asked.filter(QStringLiteral("alert: ")).size(), c.questions) << asked.join('\n').toStdString();
    EXPECT_EQ(asked.filter(QStringLiteral("progress: ")), c.progress);
    EXPECT_EQ(asked.size(), c.questions + c.progress.size()) << "no message";
    Look after = look();
    // Once the spread changed, the Plot window shows its own copy of the same traces.
    if (c.count != 20) {
        EXPECT_FALSE(plot()->myPlotCanvas->myTraces->borrows());
        after.traces = before.traces;
    }
    expectSame(after, before);
    EXPECT_EQ(m->numGeophone, 20);
    EXPECT_EQ(m->phones.size(), 21u);
    ASSERT_EQ(m->layers.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(m->layers[i].thickness, layers[i].thickness);
        EXPECT_EQ(m->layers[i].velocity, layers[i].velocity);
    }
    EXPECT_EQ(data()->myFitWindow, fit.data());
    after.model.save(testOutputPath(QStringLiteral("data_open_cancelled_model_%1.png").arg(c.name)));
    after.data.save(testOutputPath(QStringLiteral("data_open_cancelled_data_%1.png").arg(c.name)));

    // Nothing of the abandoned open lingers: the same file opened to its end
    // brings the model in line and loads the picks.
    scripted().clear();
    for (int q = 0; q < c.questions; ++q)
        scripted().answerDialog(yes);
    data()->OpenData(path);
    EXPECT_EQ(m->numGeophone, c.count);
    EXPECT_TRUE(m->arrivalsShown().reflections);
    EXPECT_EQ(data()->windowTitle(), QStringLiteral("picks.txt[*]"));
    EXPECT_EQ(data()->table().value(0, data()->table().pickColumn(1)), 0.011);
    delete fit.data();
}

INSTANTIATE_TEST_SUITE_P(
    MoreGeophonesAndLayersOrReflections, DataOpenCancelTest,
    ::testing::Values(
        // 30 geophones of four reflectors with their uncertainties, on another
        // spread: five questions, the table filled for the new spread, then
        // the calculation for two more layers; Cancel of either.
        DataOpenCase{"calculation", 30, 4, true, true, 5, 1,
                     {"progress: Filling the table of picks...", "progress: Calculating the arrival times..."}},
        DataOpenCase{"filling", 30, 4, true, true, 5, 0, {"progress: Filling the table of picks..."}},
        // Fewer geophones: those the open dropped come back with their times.
        DataOpenCase{"fewer", 10, 4, true, true, 5, 1,
                     {"progress: Filling the table of picks...", "progress: Calculating the arrival times..."}},
        // Two reflectors on the model's own spread: "OK to show reflections?"
        // alone, then the calculation.
        DataOpenCase{"reflections", 20, 2, false, false, 1, 0, {"progress: Calculating the arrival times..."}}),
    [](const ::testing::TestParamInfo<DataOpenCase>& info) { return std::string(info.param.name); });
// A large model's windows read its times where the model keeps them; a
// press computes the new times into a model of its own, and the windows
// draw the old ones meanwhile.  (Under the thread sanitizer this shows that
// nothing the windows read is written while they read it.)
class LargeModelTest : public LongWorkTest {
protected:
    static constexpr int kGeophones = 1500;
    static constexpr int kLayers = 60;

    void SetUp() override
    {
        LongWorkTest::SetUp();
        if (HasFatalFailure())
            return;
        // A model file of many layers, so that its calculation takes a while,
        // taken over with every window open.
        EarthModel big = m->model;
        big.numGeophone = kGeophones;
        big.spacing = 2;
        big.layers.resize(1);
        for (int i = 1; i <= kLayers; ++i) {
            layer l;
            l.thickness = i == kLayers ? halfSpaceThickness : 4 + i % 3;
            l.velocity = 400 + 60.0 * i;
            big.layers.push_back(l);
        }
        const QString path = mDir.filePath(QStringLiteral("big.txt"));
        ASSERT_TRUE(writeWholeFile(path, modelText(big)));
        ASSERT_TRUE(m->OpenModel(path));
        ASSERT_EQ(m->numGeophone, kGeophones);
        ASSERT_TRUE(plot()->myPlotCanvas->myTraces->borrows());
        ASSERT_TRUE(data()->table().borrowsModelTimes());
        scripted().clear();
    }

    // A new speed of the top layer: every arrival changes.
    void typeTopSpeed(const char* speed)
    {
        m->layerTable->item(0, 2)->setText(QString::fromLatin1(speed));
        m->layerTable_CellAction(0, 2);
        ASSERT_TRUE(m->CalcButton->isEnabled());
    }

    // While the next progress dialog shows, the Plot and Data windows draw
    // anew what they read of the model's times, as a scroll or a resize
    // would have them; with cancel, the dialog is cancelled once they have.
    void drawWhileCalculating(bool cancel)
    {
        scripted().answerDialog([this, cancel](QDialog& d) {
            auto* button = d.findChild<QPushButton*>();
            auto* watch = new QTimer(&d);
            QObject::connect(watch, &QTimer::timeout, &d, [this, cancel, button, watch] {
                plot()->myPlotCanvas->Refresh();
                plot()->grab();
                data()->grab();
                if (cancel) {
                    watch->stop();
                    button->click();
                }
            });
            watch->start(0);
            return 0;
        });
    }

    QTemporaryDir mDir;
};

TEST_F(LargeModelTest, CancelLeavesEveryWindowAsItWas)
{
    typeTopSpeed("3000");
    const Look before = look();
    const geophone* records = m->phones.data();
    const double* times = m->phones[kGeophones].reflectionTime.data();
    drawWhileCalculating(true);
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked, QStringList({QStringLiteral("progress: Calculating the arrival times...")}));
    expectSame(look(), before);
    // The windows still read the very vectors they read before.
    EXPECT_EQ(m->phones.data(), records);
    EXPECT_EQ(m->phones[kGeophones].reflectionTime.data(), times);
}

TEST_F(LargeModelTest, APressTakesOverTheTimesOfAModelOfItsOwn)
{
    typeTopSpeed("450");
    const Look before = look();
    drawWhileCalculating(false);
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked, QStringList({QStringLiteral("progress: Calculating the arrival times...")}));
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model shown produced times and curves"));
    EarthModel reference = m->model;
    calculateTimes(reference, 1);
    for (int g = 1; g <= kGeophones; ++g) {
        ASSERT_EQ(m->phones[g].reflectionTime, reference.phones[g].reflectionTime) << g;
        ASSERT_EQ(m->phones[g].firstRefractionTime, reference.phones[g].firstRefractionTime) << g;
    }
    // The windows read the new model's times where it keeps them.
    ASSERT_TRUE(plot()->myPlotCanvas->myTraces->borrows());
    ASSERT_TRUE(data()->table().borrowsModelTimes());
    const Look after = look();
    EXPECT_NE(after.times, before.times);
    EXPECT_FALSE(after.plot == before.plot);
}

// ---------------------------------------------------------------- what the system cannot give

TEST_F(LongWorkTest, APressWithoutAThreadToBeHadIsDoneAllTheSame)
{
    // As under a process's thread limit: the press, the windows' updates
    // and the letting go of the replaced model are done on the window thread.
    m->layerTable->item(1, 2)->setText(QStringLiteral("1500"));
    m->layerTable_CellAction(1, 2);
    EarthModel reference = m->model;
    calculateTimes(reference, 1);
    {
        const FailingThreadStarts noThreads;
        QTest::mouseClick(m->CalcButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_GE(noThreads.failed(), 1);
    }
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model shown produced times and curves"));
    for (std::size_t g = 1; g < m->phones.size(); ++g)
        ASSERT_EQ(m->phones[g].reflectionTime, reference.phones[g].reflectionTime) << g;
    EXPECT_TRUE(m->changed);
}

TEST_F(LongWorkTest, APressThatRunsOutOfMemoryLeavesEveryWindowAsCancelDoes)
{
    if (!FailingAllocationsElsewhere::available())
        GTEST_SKIP() << "allocations cannot be made to fail in this build";
    m->layerTable->item(1, 2)->setText(QStringLiteral("1500"));
    m->layerTable_CellAction(1, 2);
    const Look before = look();
    {
        const FailingAllocationsElsewhere noMemory;
        QTest::mouseClick(m->CalcButton, Qt::LeftButton);
        EXPECT_EQ(noMemory.failed(), 1);
    }
    EXPECT_EQ(scripted().asked,
              QStringList({QStringLiteral("progress: Calculating the arrival times..."),
                           QStringLiteral("message: There is not enough memory for this work, so it was stopped and "
                                          "nothing was changed. Close other programs, or use fewer geophones or "
                                          "layers, then try again.")}));
    expectSame(look(), before);
    // The edit is still there to be saved.
    EXPECT_TRUE(m->changed);
    QTemporaryDir dir;
    EXPECT_TRUE(m->SaveModel(dir.filePath(QStringLiteral("kept.txt"))));
    EXPECT_FALSE(m->changed);
}

// ---------------------------------------------------------------- what comes while the work runs

class PressDuringLongWorkTest : public LongWorkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PressDuringLongWorkTest, IsRefused)
{
    // A unit switch's work, or the Plot window's traces built anew, read the
    // model itself; a press asked for meanwhile, even a short one, would swap
    // that model under them.
    const std::string work = GetParam();
    m->layerTable->item(1, 2)->setText(QStringLiteral("1500"));
    m->layerTable_CellAction(1, 2);
    const geophone* records = m->phones.data();
    const std::vector<double> times = m->phones[20].reflectionTime;
    std::optional<bool> pressed;
    scripted().answerDialog([&](QDialog&) {
        setLongWorkLimit(4e6);
        pressed = m->calculateTimesUnlessCancelled();
        setLongWorkLimit(0);
        return 0;
    });
    if (work == "switch") {
        m->activateWindow();
        QApplication::setActiveWindow(m);
        choose("Unitskilometers");
        EXPECT_EQ(m->distanceUnit, 1000);
    } else {
        plot()->pulseLengthChange();
    }
    ASSERT_TRUE(pressed.has_value());
    EXPECT_FALSE(*pressed);
    EXPECT_EQ(m->phones.data(), records);
    EXPECT_EQ(m->phones[20].reflectionTime, times);
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model not yet calculated"));
}

INSTANTIATE_TEST_SUITE_P(, PressDuringLongWorkTest, ::testing::Values("switch", "traces"));


TEST_F(LargeModelTest, AnEditInProgressIsStoredBeforeAUnitSwitchTakesTheModel)
{
    // A spread field typed in, then a layer cell left open: each is stored
    // before the switch's work reads the model, so the windows show it.
    m->activateWindow();
    QApplication::setActiveWindow(m);
    m->EditShotOffset->setFocus();
    m->EditShotOffset->selectAll();
    QTest::keyClicks(m->EditShotOffset, "25");
    choose("Unitskilometers");
    EXPECT_EQ(m->shotOffset, 25);
    EXPECT_EQ(m->EditShotOffset->text(), QStringLiteral("0.025"));
    EXPECT_EQ(plot()->myPlotCanvas->myTraces->baseline(1), 0.025);

    m->activateWindow();
    QApplication::setActiveWindow(m);
    QLineEdit* editor = openCellEditor(*m->layerTable, 0, 2);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, "1234");
    choose("Unitsmetersm");
    EXPECT_EQ(m->layers[1].velocity, 1234);
    EXPECT_EQ(m->StatusText->text(), QStringLiteral("Model not yet calculated"));
}

// What a timer, a posted event or a stray input may do while a press or a
// unit switch runs: none of it reaches what the work reads (under the thread
// sanitizer, nothing the work reads is written meanwhile), and the work
// ends as it would have without it; a window closed meanwhile stops it, as
// Cancel does, and closes after it.
class DuringTheWorkTest : public LargeModelTest,
                          public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(DuringTheWorkTest, NothingThatComesChangesWhatTheWorkReads)
{
    const std::string work = std::get<0>(GetParam());
    const std::string action = std::get<1>(GetParam());
    if (work == "press")
        typeTopSpeed("450");
    const double shotOffset = m->shotOffset;
    const std::vector<layer> layers = m->layers;
    const bool stopped = action == "windows";
    const QString status = m->StatusText->text();
    EarthModel reference = m->model;
    if (!stopped)
        calculateTimes(reference, 1);
    bool actedDuringTheWork = false;
    scripted().answerDialog([&](QDialog& d) {
        actedDuringTheWork = longWorkRunning();
        if (action == "field") {
            m->EditShotOffset->setFocus();
            QTest::keyClicks(m->EditShotOffset, "7");
            m->EditGeophoneSpace->setFocus();
        } else if (action == "cell") {
            if (QLineEdit* e = openCellEditor(*m->layerTable, 0, 2))
                QTest::keyClicks(e, "1234");
            m->EditNumGeophones->setFocus();
        } else if (action == "units") {
            Menu::instance().item(QStringLiteral("Unitssecondss"))->trigger();
        } else if (action == "windows") {
            section()->close();
            data()->openFitWindow();
        } else if (action == "press") {
            m->calculateTimes();
        }
        // The windows draw what they read of the model meanwhile.
        auto* draw = new QTimer(&d);
        QObject::connect(draw, &QTimer::timeout, &d, [this] {
            plot()->myPlotCanvas->Refresh();
            plot()->grab();
            data()->grab();
        });
        draw->start(0);
        return 0;
    });
    if (work == "press")
        QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    else
        Menu::instance().item(QStringLiteral("Unitskilometers"))->trigger();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(actedDuringTheWork);
    if (work == "press") {
        EXPECT_EQ(m->StatusText->text(), stopped ? status : QStringLiteral("Model shown produced times and curves"));
    }
    EXPECT_EQ(m->distanceUnit, work == "press" || stopped ? 1 : 1000);
    EXPECT_EQ(m->timeUnit, 0.001);
    EXPECT_EQ(m->shotOffset, shotOffset);
    ASSERT_EQ(m->layers.size(), layers.size());
    for (std::size_t i = 1; i < layers.size(); ++i)
        EXPECT_EQ(m->layers[i].velocity, layers[i].velocity) << i;
    for (int g = 1; g <= kGeophones; ++g)
        ASSERT_EQ(m->phones[g].reflectionTime, reference.phones[g].reflectionTime) << g;
    if (action == "windows") {
        EXPECT_EQ(section(), nullptr) << "closed once the work had ended";
        EXPECT_NE(data()->myFitWindow, nullptr);
        if (data()->myFitWindow)
            delete data()->myFitWindow->window();
    }
}

INSTANTIATE_TEST_SUITE_P(, DuringTheWorkTest,
                         ::testing::Combine(::testing::Values("press", "switch"),
                                            ::testing::Values("field", "cell", "units", "windows", "press")),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });
