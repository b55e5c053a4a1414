// The Plot window's menu commands: the picture of the plot (copy, save,
// print), the data points, the other windows and the units, which the model
// window carries out.

#include "canvas/plotpicture.h"
#include "canvas/sectioncanvas.h"
#include "platform/menu.h"
#include "plot/plotwindow.h"

// Each handler's bool is passed straight back to the menu code, true meaning handled. The lambdas
// capture the bare this pointer, so none may run once the window is destroyed. The item names must
// match those in Event_EnableMenuItems, since a name is all that ties a handler to its item.
void PlotWindow::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    addMenuHandler(QStringLiteral("WindowModel"), [this] { return _WindowModel_Action(); });
    addMenuHandler(QStringLiteral("FileSaveModel"), [this] { return _FileSaveModel_Action(); });
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("Unitssecondss"), [this] { return _Unitssecondss_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitskms"), [this] { return _Unitskms_Action(); });
    addMenuHandler(QStringLiteral("Unitsms"), [this] { return _Unitsms_Action(); });
    addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    addMenuHandler(QStringLiteral("WindowData"), [this] { return _WindowData_Action(); });
    addMenuHandler(QStringLiteral("WindowSection"), [this] { return _WindowSection_Action(); });
    addMenuHandler(QStringLiteral("ViewDataPoints"), [this] { return _ViewDataPoints_Action(); });
    addMenuHandler(QStringLiteral("WindowFit"), [this] { return _WindowFit_Action(); });
}

// Works on the one Menu instance that Menu::instance() returns, so it sets enabled state,
// visibility and caption outright and doesn't rely on what was there before.
void PlotWindow::Event_EnableMenuItems()
{
    Menu& menu = Menu::instance();
    for (const char* item : {"EditCopy", "WindowModel", "WindowData"})
        menu.setEnabled(QString::fromLatin1(item), true);
    const ModelWindowLink* m = myModelWindow.get();
    // Same chain as in _WindowFit_Action: without a model window, or with one that has no Data
    // window, the item is greyed out.
    menu.setEnabled(QStringLiteral("WindowFit"), m && m->dataWindow());
    menu.setVisible(QStringLiteral("FileSaveData"), false);
    // The caption is written only when it differs, so repeated calls leave the item's text alone.
    if (menu.text(QStringLiteral("FileSaveModel")) != QStringLiteral("Save As..."))
        menu.setText(QStringLiteral("FileSaveModel"), QStringLiteral("Save As..."));
    menu.setEnabled(QStringLiteral("FileSaveModel"), true);
    for (const char* item :
         {"Unitskilometers", "Unitskms", "Unitsmetersm", "Unitsmillisecondsms", "Unitsms", "Unitssecondss"})
        menu.setEnabled(QString::fromLatin1(item), true);
    menu.setEnabled(QStringLiteral("FilePrint"), true);
    menu.setVisible(QStringLiteral("EditPasteModelTimes"), false);
    menu.setEnabled(QStringLiteral("ViewDataPoints"), true);
    menu.setEnabled(QStringLiteral("WindowSection"), true);
}

bool PlotWindow::_EditCopy_Action()
{
    return copyPlotPicture(*myPlotCanvas);
}

bool PlotWindow::_WindowModel_Action()
{
    // The link can be empty; then nothing is raised, yet the command still counts as handled. A
    // hidden window has to be shown before it can be raised and take the focus.
    if (ModelWindowLink* m = myModelWindow.get()) {
        QWidget* w = m->window();
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

bool PlotWindow::_FileSaveModel_Action()
{
    return savePlotPicture(*myPlotCanvas, QStringLiteral("Plot.png"));
}

bool PlotWindow::_Unitsmillisecondsms_Action()
{
    // As with the other unit commands, nothing in the plot changes here: the model window switches
    // the unit, and the plot's own units and limits follow when it calls loadModelData.
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToMilliseconds);
}

bool PlotWindow::_Unitssecondss_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToSeconds);
}

bool PlotWindow::_Unitsmetersm_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToMeters);
}

bool PlotWindow::_Unitskilometers_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToKilometers);
}

bool PlotWindow::_Unitskms_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToKps);
}

bool PlotWindow::_Unitsms_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToMps);
}

bool PlotWindow::_FilePrint_Action()
{
    return myPlotCanvas->printPlot();
}

bool PlotWindow::_WindowData_Action()
{
    if (ModelWindowLink* m = myModelWindow.get())
        m->OpenDataWindow();
    return true;
}

bool PlotWindow::_WindowSection_Action()
{
    ModelWindowLink* m = myModelWindow.get();
    // True only when a section window came back; a missing model window gives false, unlike
    // _WindowData_Action, which returns true either way.
    return m && m->OpenSectionWindow() != nullptr;
}

bool PlotWindow::_ViewDataPoints_Action()
{
    // The caption is the only record of the state: "&Hide Data Points" means the picks are
    // showing. With that text compare gives 0, shown is true and the caption becomes "&Show Data
    // Points"; any other text turns into "&Hide Data Points".
    Menu& menu = Menu::instance();
    const bool shown =
        menu.text(QStringLiteral("ViewDataPoints")).compare(QStringLiteral("&Hide Data Points"), Qt::CaseSensitive)
        == 0;
    menu.setText(QStringLiteral("ViewDataPoints"),
                 shown ? QStringLiteral("&Show Data Points") : QStringLiteral("&Hide Data Points"));
    // Must follow setText, because changeDataPoints reads the new caption to decide whether to
    // hide or show the symbols.
    changeDataPoints();
    myPlotCanvas->Refresh();
    return false;
}

bool PlotWindow::_WindowFit_Action()
{
    // The Data window is reached through the model window, not through myDataWindow; if either is
    // absent the result is false and nothing opens.
    ModelWindowLink* m = myModelWindow.get();
    DataWindowLink* data = m ? m->dataWindow() : nullptr;
    return data && data->openFitWindow();
}
