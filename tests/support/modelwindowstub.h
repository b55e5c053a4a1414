/*
 * Answers the calls other windows make on a model window from public fields that a test fills in
 * beforehand and reads afterwards. Queries hand out those fields, while many of the commands only
 * append their name to one shared log. A few commands act on the fields instead, and the rest do
 * nothing but return a fixed answer. No command opens a real window, so callers must cope with
 * null links.
 */
#pragma once
// A model window stand-in for tests of the windows that meet it: it holds a
// model, display units and arrival boxes, and logs the commands it is given.

#include "core/earthmodel.h"
#include "links/windowlinks.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class ModelWindowStub : public QWidget, public ModelWindowLink {
public:
    EarthModel model;
    DisplayUnits units;
    ArrivalsShown shown;
    // Not deleted here; a test that sets it keeps the object alive. While null, callers see no
    // Data window.
    DataWindowLink* data = nullptr;
    // Names in call order, repeats included, so a test can check both sequence and count.
    QStringList calls;

    QWidget* window() override { return this; }
    const EarthModel& earthModel() const override { return model; }
    DisplayUnits displayUnits() const override { return units; }
    ArrivalsShown arrivalsShown() const override { return shown; }
    bool modelChanged() const override { return false; }
    DataWindowLink* dataWindow() const override { return data; }
    PlotWindowLink* plotWindow() const override { return nullptr; }
    SectionWindowLink* sectionWindow() const override { return nullptr; }
    void OpenDataWindow() override { calls << "OpenDataWindow"; }
    PlotWindowLink* OpenPlotWindow() override
    {
        calls << "OpenPlotWindow";
        return nullptr;
    }
    SectionWindowLink* OpenSectionWindow() override
    {
        calls << "OpenSectionWindow";
        return nullptr;
    }
    void forgetWindow(QWidget*) override { calls << "forgetWindow"; }
    void keepWindowLimits(DependentWindow, const Utilities::WindowLimits&) override {}
    void checkClosedWindows() override { calls << "checkClosedWindows"; }
    bool savePreferences() override { return true; }
    bool changeToSeconds() override { return unitCall("changeToSeconds"); }
    bool changeToMilliseconds() override { return unitCall("changeToMilliseconds"); }
    bool changeToKilometers() override { return unitCall("changeToKilometers"); }
    bool changeToMeters() override { return unitCall("changeToMeters"); }
    bool changeToKps() override { return unitCall("changeToKps"); }
    bool changeToMps() override { return unitCall("changeToMps"); }
    void setSpreadField(SpreadField, const QString&) override {}
    bool addLayer() override { return true; }
    // Changes the state that arrivalsShown() reports and leaves no entry in the log.
    void showReflections() override { shown.reflections = true; }
    // The :: is needed: the member's own name hides the free function that takes the model.
    void calculateTimes() override { ::calculateTimes(model); }
    bool OpenModel(const QString&) override { return false; }
    void enableFromPlotButton(bool enabled) override
    {
        calls << QStringLiteral("enableFromPlotButton %1").arg(enabled ? "true" : "false");
    }

private:
    // Logs the request and reports success but leaves units as it was, so displayUnits() changes
    // only when the test sets it.
    bool unitCall(const char* name)
    {
        calls << QString::fromLatin1(name);
        return true;
    }
};
