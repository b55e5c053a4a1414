#pragma once
// A Data window stand-in for tests of the windows that meet it: every
// operation does nothing; a test overrides those it watches.

#include "core/picktable.h"
#include "links/windowlinks.h"

#include <QString>
#include <QWidget>

class DataWindowStub : public QWidget, public DataWindowLink {
public:
    QWidget* window() override { return this; }
    bool start(ModelWindowLink&) override { return true; }
    void updateWavesShown() override {}
    void updateRMS() override {}
    void distanceUnitChange() override {}
    void timeUnitsChange(double, double) override {}
    void changeErrorsView() override {}
    bool changed() const override { return false; }
    FitWindowLink* fitWindow() const override { return nullptr; }
    bool openFitWindow() override { return false; }
    void OpenData(const QString&) override {}
    const PickTable& pickTable() const override { return table; }
    dixLayer invertReflection(int) const override { return {}; }
    ModelWindowLink* modelWindow() const override { return nullptr; }

    PickTable table;
};
