// The Data window on its own: everything it knows of the model window comes
// through ModelWindowLink, so a stand-in that logs what it is asked serves.

#include "core/earthmodel.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "data/datawindow.h"
#include "platform/windowregistry.h"
#include "support/modelwindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The model window stand-in with two layers, 4 geophones and times computed,
// logging what the Data window asks of it and answering as the model window
// does.
class ModelStandIn : public ModelWindowStub {
public:
    // Layers and phones are read from index 1, with element 0 as filler: the two layers are
    // layers[1] and layers[2], and 4 geophones need 5 phones. The phones must be in place before
    // the times are computed. The :: picks the free calculateTimes, which the member of that name
    // would hide.
    ModelStandIn()
    {
        layer pseudo;
        pseudo.velocity = 0.001;
        layer top;
        top.thickness = 10;
        top.velocity = 500;
        layer half;
        half.thickness = halfSpaceThickness;
        half.velocity = 1500;
        model.layers = {pseudo, top, half};
        model.numGeophone = 4;
        model.shotOffset = 10;
        model.spacing = 10;
        model.phones.resize(5);
        updatePhones(model);
        ::calculateTimes(model);
        shown.reflections = true;
    }

    void OpenDataWindow() override {}
    SectionWindowLink* OpenSectionWindow() override { return nullptr; }
    void forgetWindow(QWidget* w) override
    {
        calls << "forgetWindow";
        if (data && data->window() == w)
            data = nullptr;
    }
    // limits[4] is the width and limits[3] the height, so a window 300 wide is logged as "300x"
    // and then its height.
    void keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits) override
    {
        calls << QStringLiteral("keepWindowLimits %1 %2x%3").arg(int(kind)).arg(limits[4]).arg(limits[3]);
    }
    // The old factor is saved before units.time is overwritten, because timeUnitsChange takes
    // both. The new unit is already in place when the Data window hears of it.
    bool changeToSeconds() override
    {
        const double old = units.time;
        units.time = 1;
        calls << "changeToSeconds";
        if (data)
            data->timeUnitsChange(old, units.time);
        return true;
    }
    bool changeToMilliseconds() override { return true; }
    void setSpreadField(SpreadField field, const QString& text) override
    {
        calls << QStringLiteral("setSpreadField %1 %2").arg(int(field)).arg(text);
    }
    bool addLayer() override
    {
        calls << "addLayer";
        return true;
    }
    void showReflections() override { calls << "showReflections"; }
    // Nothing is computed here: the call is logged and the Data window is started again on the
    // same model, with the reflection times it already had.
    void calculateTimes() override
    {
        calls << "calculateTimes";
        if (data)
            data->start(*this);
    }
    void enableFromPlotButton(bool) override {}
};

class DataWindowLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        Utilities::useErrorBars = false;
        Utilities::significantDigits = 3;
        data = new DataWindow;
        model.data = data;
        data->start(model);
    }
    // After a test that closed the window, the QPointer is null and the delete does nothing. The
    // window goes before the model it is linked to, and an exit request raised on the way must not
    // reach the next test.
    void TearDown() override
    {
        delete data.data();
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }
    QString cell(int row, int column) const { return QString::fromStdString(data->table().cell(row, column)); }

    ModelStandIn model;
    QPointer<DataWindow> data;
};

TEST_F(DataWindowLinkTest, BuildsItsTableFromWhatTheLinkGives)
{
    EXPECT_EQ(data->myModelTable.get(), &model);
    EXPECT_EQ(data->modelWindow(), &model);
    ASSERT_EQ(data->table().rowCount(), 4);
    EXPECT_EQ(data->table().heading(3), "Refl.1");
    // Rows count from 0 and geophones from 1, so row 3 is geophone 4, at 10 + 3 * 10 = 40. Its
    // first reflection, in column 3, comes from phones[4] for the same reason.
    EXPECT_EQ(cell(3, 1), QString::fromStdString(Utilities::formattedString(40)));
    EXPECT_EQ(data->table().value(3, 3), model.model.phones[4].reflectionTime[1]);
    EXPECT_EQ(data->RMSText->text(), "RMS Misfit| Refl 1: " + QString::fromStdString(Utilities::formattedString(0)) + " ms");

    // The Data window's unit items go to the model window, which tells the
    // Data window back: one rebuild, in seconds.
    int rebuilds = 0;
    QObject::connect(data->TimesListBox->model(), &QAbstractItemModel::modelReset, data, [&] { ++rebuilds; });
    EXPECT_TRUE(data->_Unitssecondss_Action());
    EXPECT_EQ(model.calls, QStringList({"changeToSeconds"}));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(data->table().heading(2), "Picked time (s)");
    EXPECT_EQ(data->pickTable().timeUnit(), 1);

    EXPECT_FALSE(data->_WindowPlot_Action());
    EXPECT_EQ(model.calls.last(), "OpenPlotWindow");
}

TEST_F(DataWindowLinkTest, ADataFileBringsTheModelInLineThroughTheLink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picks.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NumberGeophones,6\nShotOffset,20\nGeophoneSpacing,5\n"
            "Time,1,20,0.05,0.06\nTime,2,25,0.051,0.061\n");
    f.close();
    // The answers have to be queued before OpenData, which asks its questions while it runs.
    // TearDown clears any left over.
    for (int i = 0; i < 5; ++i)
        scripted().answer(true);
    data->OpenData(path);
    // The file's 6, 20 and 5 replace the model's 4, 10 and 10 first. Two picks per geophone need
    // two reflectors, one more than two layers have, hence one addLayer. The times come last, from
    // the finished model.
    EXPECT_EQ(model.calls, QStringList({"setSpreadField 0 6", "setSpreadField 1 20", "setSpreadField 2 5", "addLayer",
                                        "calculateTimes"}));
    // cell() gives the shown text in milliseconds, 0.05 s as 50, while value() stays in seconds.
    EXPECT_EQ(cell(0, 2), "50");
    EXPECT_EQ(data->table().value(1, 2), 0.051);
    EXPECT_EQ(data->windowTitle(), "picks.txt[*]");
}

TEST_F(DataWindowLinkTest, ClosingLeavesTheRectangleWithTheModelWindow)
{
    data->show();
    data->resize(300, 200);
    EXPECT_TRUE(data->close());
    // No event loop runs here, so the deletion that close() asked for is carried out by hand
    // before the log is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model.calls.filter("forgetWindow").size(), 1);
    EXPECT_EQ(model.calls.filter("keepWindowLimits 0 300x").size(), 1) << model.calls.join("; ").toStdString();
    EXPECT_EQ(model.calls.last(), "checkClosedWindows");
    EXPECT_EQ(model.data, nullptr);
}

} // namespace
