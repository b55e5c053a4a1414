#pragma once
// The Fit window between stand-ins for the model and Data windows: a model
// of two reflectors under five geophones at 10 to 50 m, and a pick table the
// test fills.

#include "canvas/sectioncanvas.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "dialogs/messagewindow.h"
#include "dialogs/unixbutton.h"
#include "fit/fitwindow.h"
#include "platform/menu.h"
#include "platform/windowregistry.h"
#include "support/datawindowstub.h"
#include "support/modelwindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// The Data window as the Fit window sees it: its pick table, the fit of a
// column, its model window; it logs when the Fit window lets go of it.
class DataStandIn : public DataWindowStub {
public:
    ModelWindowStub* model = nullptr;
    QStringList calls;
    dixLayer invertReflection(int column) const override
    {
        return table.invertReflection(column, model->model, model->units.time);
    }
    ModelWindowLink* modelWindow() const override { return model; }
    void forgetFitWindow(FitWindowLink*) override { calls << "forgetFitWindow"; }
    // The table rebuilt for the model, as after a calculation.
    void rebuild()
    {
        PickTableView v;
        v.useErrorBars = Utilities::useErrorBars;
        v.reflections = model->shown.reflections;
        v.distanceUnit = model->units.distance;
        v.timeUnit = model->units.time;
        table.updateWavesShown(model->model, v);
    }
    // A pick of geophone g (1-based) in reflector r's pick cell, as typed.
    void pick(int g, int r, const QString& text)
    {
        table.setCell(table.rowOfGeophone(g), table.pickColumn(r), text.toStdString());
    }
};

class FitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        Utilities::useErrorBars = false;
        Utilities::significantDigits = 3;
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        layer pseudo;
        pseudo.velocity = 0.001;
        layer first, second, half;
        first.thickness = 100;
        first.velocity = 2000;
        second.thickness = 150;
        second.velocity = 3000;
        half.thickness = halfSpaceThickness;
        half.velocity = 4000;
        model.model.layers = {pseudo, first, second, half};
        model.model.numGeophone = 5;
        model.model.shotOffset = 10;
        model.model.spacing = 10;
        model.model.phones.resize(6);
        updatePhones(model.model);
        ::calculateTimes(model.model);
        model.shown.reflections = true;
        model.data = &data;
        data.model = &model;
        data.rebuild();
    }
    void TearDown() override
    {
        delete fit.data();
        QApplication::processEvents();
        Utilities::useErrorBars = false;
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }

    // The five picks of reflector 1 at 10 to 50 m.
    void fivePicks()
    {
        const char* times[] = {"101.0", "102.1", "104.3", "107.9", "112.3"};
        for (int g = 1; g <= 5; ++g)
            data.pick(g, 1, QString::fromLatin1(times[g - 1]));
    }
    // Opens the Fit window as the Data window does; true when it stays.
    bool open()
    {
        fit = new FitWindow;
        canvas()->tickCount = [this] { return ticks += 1000; };
        const bool kept = fit->loadObservations(data);
        QApplication::processEvents();
        return kept;
    }
    SectionCanvas* canvas() const { return fit->myPlotCanvas; }
    std::shared_ptr<LineThing> line(int i) const { return canvas()->mLines.at(std::size_t(i)); }

    void invert()
    {
        QTest::mouseClick(fit->InvertTimesPB, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The text Fit Statistics shows (the message window is answered at once).
    QString statistics()
    {
        QString text;
        scripted().answerDialog([&text](QDialog&) {
            text = MessageWindow::instance().MessageEF->toPlainText();
            return 0;
        });
        QTest::mouseClick(fit->ViewStatsButton, Qt::LeftButton);
        return text;
    }

    void press(QPoint p) { QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, p); }
    void dragTo(QPoint p) { QTest::mouseMove(canvas(), p); }
    void release(QPoint p) { QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, p); }
    void hover(QPoint p) { QTest::mouseMove(canvas(), p); }
    static QPoint centre(const LineThing& l) { return {l.x, l.y}; }

    void saveShot(const QString& name)
    {
        QApplication::processEvents();
        fit->grab().save(testOutputPath(name));
    }

    ModelWindowStub model;
    DataStandIn data;
    QPointer<FitWindow> fit;
    std::int64_t ticks = 0;
};
