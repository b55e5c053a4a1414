// One press of "Update Times and Plots" in the real windows, offscreen:
// 96 geophones under 5 layers, every arrival type shown, with the Data
// window (a pick in every cell of every group) and the Plot window open.
//  - BM_updateTimesAndPlots: the press and the repaint of every window it
//    touched (the plot's traces and picks drawn anew);
//  - BM_updateTimesAndPlotsNoPaint: the press alone (the computation, the
//    Plot window's traces and the Data window's table, picks and misfit).

#include "core/earthmodel.h"
#include "core/picktable.h"
#include "data/datawindow.h"
#include "model/modeltable.h"
#include "plot/plotwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

ModelTable* g_model = nullptr;

void prepareWindows()
{
    windowMakers().dataWindow = [] { return new DataWindow; };
    windowMakers().plotWindow = [] { return new PlotWindow; };
    ModelTable* m = ModelTable::instance();
    m->EditNumGeophones->setText(QStringLiteral("96"));
    for (int i = 0; i < 4; ++i)
        m->addLayer();
    for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
        box->setChecked(true);
    m->calculateTimes();
    m->OpenDataWindow();
    m->OpenPlotWindow();
    auto* data = dynamic_cast<DataWindow*>(m->myDataWindow);
    PickTable& table = data->table();
    for (int group = 1; group <= table.groupCount(); ++group)
        for (int row = 0; row < table.rowCount(); ++row)
            table.setTime(row, table.pickColumn(group),
                          m->phones[static_cast<std::size_t>(row) + 1].reflectionTime[group] + 0.001);
    m->calculateTimes();
    QApplication::processEvents();
    g_model = m;
}

void BM_updateTimesAndPlots(benchmark::State& state)
{
    for (auto _ : state) {
        g_model->CalcButton_Action();
        QApplication::processEvents();
    }
    state.counters["geophones"] = g_model->numGeophone;
    state.counters["layers"] = g_model->model.halfSpace();
}

void BM_updateTimesAndPlotsNoPaint(benchmark::State& state)
{
    for (auto _ : state)
        g_model->CalcButton_Action();
    QApplication::processEvents();
}

} // namespace

BENCHMARK(BM_updateTimesAndPlots)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_updateTimesAndPlotsNoPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A throw-away preferences folder: the benchmark never touches the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    prepareWindows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
