// The windows at work, offscreen: the model window with the Data, Plot and
// Cross section windows open, every arrival type shown and a pick in every
// pick column, measured beside the core alone in the same run.
//  - BM_core/G/L: calculateTimes on a copy of the window's model (G
//    geophones, L layers), on one thread;
//  - BM_press/G/L: a press of "Update Times and Plots" and the repaint of
//    every window it touched.  Counters: core_ms, the core on one thread
//    timed just before each press; press_per_core; longest_stop_s, the
//    longest time the window's event loop stood still (a 1 ms timer records
//    the gaps);
//  - BM_pressParts/G/L: the press and each window's repaint timed apart;
//  - BM_pressNoPaint/96/5: the press alone (the computation, the traces, the
//    pick table, picks and misfit), without the repaint;
//  - BM_plotCanvas/G/L: the Plot window's canvas drawn anew;
//  - BM_openPlot/G/L: Window > Plot with the repaint; added_MB, what the
//    window holds once open (heap in use after less before);
//  - BM_openData/G/L: File > Open of a data file of the spread (a pick in
//    every pick column) with every window open;
//  - BM_largestModel: File > Open of a model file of 100,000 geophones under
//    1,000 layers, then a press, with every window open.  model_MB is what
//    the model's records and vectors take (their capacities);
//    peak_per_model, the peak of the resident memory above where it stood
//    before, divided by model_MB.
//
// Every run also reports the machine's load average (load_1min).

#include "canvas/sectioncanvas.h"
#include "core/earthmodel.h"
#include "core/modelfile.h"
#include "core/picktable.h"
#include "data/datawindow.h"
#include "model/modeltable.h"
#include "platform/atomicfile.h"
#include "platform/backgroundwork.h"
#include "platform/prompts.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"
#include "../spread.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

ModelTable* g_model = nullptr;
QTemporaryDir* g_files = nullptr;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- memory

// A field of /proc/self/status in bytes (its value is in kB).
double statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) * 1024.0;
    return 0;
}

// Resident memory now, with freed memory handed back first.
double residentBytes()
{
    malloc_trim(0);
    return statusBytes("VmRSS");
}

// Starts a new peak of the resident memory from where it stands now.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakBytes()
{
    return statusBytes("VmHWM");
}

// The heap in use: every arena's allocations and the mapped blocks.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The memory of the model: the records and vectors it holds, by capacity.
double modelBytes(const EarthModel& m)
{
    double bytes = sizeof(EarthModel) + static_cast<double>(m.layers.capacity() * sizeof(layer)) +
                   static_cast<double>(m.phones.capacity() * sizeof(geophone));
    for (const geophone& p : m.phones)
        bytes += static_cast<double>((p.reflectionTime.capacity() + p.reflectionCoeff.capacity()) * sizeof(double));
    return bytes;
}

double loadAverage()
{
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// ---------------------------------------------------------------- the event loop

// Records the longest time the event loop did not come round, from a 1 ms
// timer's gaps.
class LoopStops {
public:
    LoopStops()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            const qint64 now = mClock.nsecsElapsed();
            mLongest = std::max(mLongest, now - mLast);
            mLast = now;
        });
    }
    void start()
    {
        mClock.start();
        mLast = 0;
        mTimer.start();
    }
    // The longest gap in seconds, less the timer's own millisecond.
    double stop()
    {
        mTimer.stop();
        const qint64 now = mClock.nsecsElapsed();
        mLongest = std::max(mLongest, now - mLast);
        return std::max<qint64>(0, mLongest - 1000000) * 1e-9;
    }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLast = 0;
    qint64 mLongest = 0;
};

// Every posted event and repaint handled, and any work the windows left for
// later done.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Runs action from inside the event loop, as a click is run, and waits until
// the windows have settled; the longest stop of the loop meanwhile.
double runInEventLoop(const std::function<void()>& action)
{
    LoopStops stops;
    QEventLoop loop;
    stops.start();
    QTimer::singleShot(0, &loop, [&] {
        action();
        settle();
        loop.quit();
    });
    loop.exec();
    return stops.stop();
}

// ---------------------------------------------------------------- the windows

DataWindow* dataWindow()
{
    return dynamic_cast<DataWindow*>(g_model->myDataWindow);
}

// Which windows besides the model window the largest model meets:
// SONDRIX_BENCH_LARGEST_WINDOWS names them ("data,plot,section", the
// default; "" for none), so that a build whose Plot window cannot hold that
// model can still be measured without it.
bool largestMeets(const char* window)
{
    if (!qEnvironmentVariableIsSet("SONDRIX_BENCH_LARGEST_WINDOWS"))
        return true;
    return qEnvironmentVariable("SONDRIX_BENCH_LARGEST_WINDOWS").split(u',').contains(QLatin1String(window));
}

void openWindows()
{
    ModelTable* m = g_model;
    m->OpenDataWindow();
    m->OpenPlotWindow();
    m->OpenSectionWindow();
}

void closeWindowsTheLargestModelDoesNotMeet()
{
    ModelTable* m = g_model;
    if (m->myDataWindow && !largestMeets("data"))
        delete m->myDataWindow->window();
    if (m->myPlotWindow && !largestMeets("plot"))
        delete m->myPlotWindow->window();
    if (m->mySectionWindow && !largestMeets("section"))
        delete m->mySectionWindow->window();
    settle();
}

// A pick 1 ms after the model's time in every pick column.
void pickEveryColumn()
{
    DataWindow* data = dataWindow();
    if (!data)
        return;
    PickTable& table = data->table();
    const EarthModel& model = g_model->model;
    for (int group = 1; group <= table.groupCount(); ++group)
        for (int row = 0; row < table.rowCount() && row < model.numGeophone; ++row)
            table.setTime(row, table.pickColumn(group),
                          model.phones[static_cast<std::size_t>(row) + 1].reflectionTime[group] + 0.001);
}

// The spread of G geophones under L layers (the half-space included), every
// arrival shown, calculated, picked and shown in every window.
void useSpread(int geophones, int layers)
{
    ModelTable* m = g_model;
    if (m->numGeophone == geophones && m->model.halfSpace() == layers && m->myDataWindow && m->myPlotWindow &&
        m->mySectionWindow)
        return;
    m->EditNumGeophones->setText(QString::number(geophones));
    while (m->model.halfSpace() < layers)
        m->addLayer();
    while (m->model.halfSpace() > layers) {
        m->layerTable->clearSelection();
        m->DeleteLayerButton_Action();
    }
    for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
        box->setChecked(true);
    m->calculateTimes();
    openWindows();
    pickEveryColumn();
    m->calculateTimes();
    settle();
}

void reportSpread(benchmark::State& state)
{
    state.counters["geophones"] = g_model->numGeophone;
    state.counters["layers"] = g_model->model.halfSpace();
    state.counters["load_1min"] = loadAverage();
}

// ---------------------------------------------------------------- benchmarks

void BM_core(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EarthModel copy = g_model->model;
    for (auto _ : state) {
        ::calculateTimes(copy, 1);
        benchmark::DoNotOptimize(copy.phones.back().reflectionTime.back());
    }
    reportSpread(state);
}

void BM_press(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double core = 0, press = 0, longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            EarthModel copy = g_model->model;
            const auto start = Clock::now();
            ::calculateTimes(copy, 1);
            core += secondsSince(start);
        }
        // As after an edit: the button is greyed out once the times are current.
        g_model->CalcButton->setEnabled(true);
        state.ResumeTiming();
        const auto start = Clock::now();
        longest = std::max(longest, runInEventLoop([] { g_model->CalcButton->click(); }));
        press += secondsSince(start);
    }
    state.counters["core_ms"] = benchmark::Counter(core * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["press_per_core"] = core > 0 ? press / core : 0;
    state.counters["longest_stop_s"] = longest;
    reportSpread(state);
}

// The parts of a press, each window's repaint on its own (milliseconds a
// press): the press itself (click), then the Plot, Data, Cross section and
// model windows.
void BM_pressParts(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double click = 0, plot = 0, data = 0, section = 0, model = 0;
    const auto timed = [](double& total, const std::function<void()>& step) {
        const auto start = Clock::now();
        step();
        total += secondsSince(start);
    };
    for (auto _ : state) {
        g_model->CalcButton->setEnabled(true);
        timed(click, [] { g_model->CalcButton->click(); });
        timed(plot, [] { g_model->myPlotWindow->window()->repaint(); });
        timed(data, [] { g_model->myDataWindow->window()->repaint(); });
        timed(section, [] { g_model->mySectionWindow->window()->repaint(); });
        timed(model, [] { g_model->repaint(); });
        settle();
    }
    const double n = static_cast<double>(state.iterations()) / 1e3;
    state.counters["click_ms"] = click / n;
    state.counters["plot_ms"] = plot / n;
    state.counters["data_ms"] = data / n;
    state.counters["section_ms"] = section / n;
    state.counters["model_ms"] = model / n;
    reportSpread(state);
}

void BM_pressNoPaint(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        g_model->CalcButton_Action();
    settle();
    reportSpread(state);
}

void BM_plotCanvas(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SectionCanvas* canvas =
        g_model->myPlotWindow ? g_model->myPlotWindow->window()->findChild<SectionCanvas*>() : nullptr;
    if (!canvas) {
        state.SkipWithError("the Plot window has no canvas");
        return;
    }
    for (auto _ : state) {
        canvas->Refresh();
        canvas->repaint();
    }
    reportSpread(state);
}

void BM_openPlot(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double longest = 0, added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (g_model->myPlotWindow)
            delete g_model->myPlotWindow->window();
        settle();
        const double before = heapInUse();
        state.ResumeTiming();
        longest = std::max(longest, runInEventLoop([] { g_model->OpenPlotWindow(); }));
        state.PauseTiming();
        added = std::max(added, heapInUse() - before);
        state.ResumeTiming();
    }
    state.counters["added_MB"] = added / 1e6;
    state.counters["longest_stop_s"] = longest;
    reportSpread(state);
}

void BM_openData(benchmark::State& state)
{
    useSpread(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QString path = g_files->filePath(QStringLiteral("spread.txt"));
    DataWindow* data = dataWindow();
    if (!data || !data->SaveData(path)) {
        state.SkipWithError("the data file could not be written");
        return;
    }
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, runInEventLoop([&] { data->OpenData(path); }));
    state.counters["longest_stop_s"] = longest;
    reportSpread(state);
}

// A model file of the largest spread and layer stack the files allow; for a
// quicker look at the same steps, SONDRIX_BENCH_LARGEST_LAYERS may ask for
// fewer layers.
QString largestModelFile()
{
    const int layers = qEnvironmentVariableIsSet("SONDRIX_BENCH_LARGEST_LAYERS")
                           ? std::clamp(qEnvironmentVariableIntValue("SONDRIX_BENCH_LARGEST_LAYERS"), 2, maxLayers)
                           : maxLayers;
    EarthModel m;
    m.layers.resize(1);
    m.layers[0].velocity = 0.001;
    for (int i = 1; i <= layers; ++i) {
        layer l;
        l.thickness = i == layers ? halfSpaceThickness : 2.0;
        l.velocity = 500.0 + 5.0 * i;
        m.layers.push_back(l);
    }
    m.numGeophone = maxGeophones;
    m.shotOffset = 10;
    m.spacing = 1;
    const QString path = g_files->filePath(QStringLiteral("largest.txt"));
    if (!writeWholeFile(path, modelText(m)))
        return {};
    return path;
}

void BM_largestModel(benchmark::State& state)
{
    // From a small model with every window open and picked.
    useSpread(96, 5);
    const QString path = largestModelFile();
    if (path.isEmpty()) {
        state.SkipWithError("the model file could not be written");
        return;
    }
    double openStop = 0, pressStop = 0, openPeak = 0, pressPeak = 0, model = 0, open = 0, press = 0;
    for (auto _ : state) {
        state.PauseTiming();
        useSpread(96, 5);
        closeWindowsTheLargestModelDoesNotMeet();
        const double before = residentBytes();
        resetPeak();
        state.ResumeTiming();
        auto start = Clock::now();
        openStop = std::max(openStop, runInEventLoop([&] { g_model->OpenModel(path); }));
        open += secondsSince(start);
        state.PauseTiming();
        model = modelBytes(g_model->model);
        openPeak = std::max(openPeak, peakBytes() - before);
        resetPeak();
        g_model->CalcButton->setEnabled(true);
        state.ResumeTiming();
        start = Clock::now();
        pressStop = std::max(pressStop, runInEventLoop([] { g_model->CalcButton->click(); }));
        press += secondsSince(start);
        state.PauseTiming();
        pressPeak = std::max(pressPeak, peakBytes() - before);
        g_model->CalcButton->setEnabled(true);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_s"] = open / n;
    state.counters["press_s"] = press / n;
    state.counters["model_MB"] = model / 1e6;
    state.counters["open_peak_per_model"] = model > 0 ? openPeak / model : 0;
    state.counters["press_peak_per_model"] = model > 0 ? pressPeak / model : 0;
    state.counters["open_longest_stop_s"] = openStop;
    state.counters["press_longest_stop_s"] = pressStop;
    reportSpread(state);
    useSpread(96, 5);
}

// Repetitions report their lowest and highest figure beside the median.
benchmark::internal::Benchmark* withSpread(benchmark::internal::Benchmark* b)
{
    return withLowestAndHighest(b->Unit(benchmark::kMillisecond)->UseRealTime());
}

} // namespace

BENCHMARK(BM_core)->Args({96, 5})->Args({1000, 20})->Args({100000, 5})->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_press)->Args({96, 5})->Args({1000, 20})->Args({100000, 5})->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_pressParts)->Args({96, 5})->Args({1000, 20})->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_pressNoPaint)->Args({96, 5})->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_plotCanvas)->Args({1000, 20})->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_openPlot)->Args({100000, 5})->Iterations(1)->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_openData)->Args({100000, 5})->Iterations(1)->Apply([](auto* b) { withSpread(b); });
BENCHMARK(BM_largestModel)->Iterations(1)->Apply([](auto* b) { withSpread(b); });

namespace {

// The offscreen platform's word on every raise() of a window is noise here.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("does not support raise()")) || text.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A throw-away preferences folder: the benchmark never touches the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Questions are answered from an empty script (no dialog ever waits for
    // a user); the progress dialog shows as in the program.
    setPrompts(std::make_unique<ScriptedPrompts>());
    QTemporaryDir files;
    g_files = &files;
    windowMakers().dataWindow = [] { return new DataWindow; };
    windowMakers().plotWindow = [] { return new PlotWindow; };
    windowMakers().sectionWindow = [] { return new SectionWindow; };
    g_model = ModelTable::instance();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
