/*
 * Draws a model's layered cross-section on one canvas and passes the Window and Units commands on
 * to the model window. A build runs from loadModelData through drawModel, which works out a
 * CrossSection, copies its limits, labels and points to the canvas, sets the scales and then adds
 * one polygon per layer. The polygons call back into the window for their pixel conversions, so
 * they share the canvas's scales. myModelWindow stays null until a build has succeeded, so the
 * commands and closing steps have to allow for null.
 */
#include "section/sectionwindow.h"

#include "canvas/plotpicture.h"
#include "canvas/sectioncanvas.h"
#include "core/crosssection.h"
#include "platform/menu.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"

#include <QCloseEvent>
#include <QColor>

namespace {

constexpr int designWidth = 300;
constexpr int designHeight = 300;

// fromHsvF takes fractions from 0 to 1. rgb() puts an alpha of 0xFF in the top byte and the mask
// drops it, so opaque red 0xFFFF0000 comes out as 0xFF0000.
RgbColor layerColour(double hue)
{
    return QColor::fromHsvF(float(hue), float(layerSaturation), float(layerValue)).rgb() & 0xFFFFFF;
}

} // namespace

SectionWindow::SectionWindow() : ProgramWindow(QSize(designWidth, designHeight))
{
    setUpWindow(QStringLiteral("SectionWindow"), QStringLiteral("Cross section"));
    CreateControls();
    setUpSizes(QSize(64, 64), QSize(designWidth, designHeight));
    AddMenuHandlers();
    // Shown from its creation on; the model window then places and builds it.
    show();
}

// The comparison with this matters when the model window has since linked another section window:
// that link must survive the deletion of this one.
SectionWindow::~SectionWindow()
{
    // A window deleted without closing must not stay linked.
    if (ModelWindowLink* m = myModelWindow.get(); m && m->sectionWindow() == this)
        m->forgetWindow(this);
}

void SectionWindow::CreateControls()
{
    mySectionCanvas = new SectionCanvas;
    mySectionCanvas->setObjectName(QStringLiteral("mySectionCanvas"));
    place(mySectionCanvas, 0, 0, 281, 280, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The handler is assigned before open(), so that it is in place when the canvas opens.
    mySectionCanvas->Open = [this] { mySectionCanvas_Open(); };
    mySectionCanvas->open();
}

void SectionWindow::mySectionCanvas_Open()
{
    mySectionCanvas->ShowAxisLabels = true;
}

// ---------------------------------------------------------------- the build

std::shared_ptr<PolygonThing1> SectionWindow::newLayerPolygon()
{
    auto shape = std::make_shared<PolygonThing1>();
    shape->ownerWindow = this;
    // Through the window to its canvas, so that the layers land on the same
    // pixels as everything the canvas places itself.  A shape that outlives
    // its window converts to 0.
    const QPointer<SectionWindow> owner(this);
    // QPointer turns null when the window is destroyed, where a captured this would dangle. The
    // shared pointer lets a polygon live on in other hands, so each of the four conversions tests
    // the owner on every call.
    shape->ys = [owner](PolygonThing& s, double y) { return owner ? owner->PolygonThing1_ys(s, y) : 0; };
    shape->ydata = [owner](PolygonThing& s, std::int32_t py) {
        return owner ? owner->PolygonThing1_ydata(s, py) : 0.0;
    };
    shape->xs = [owner](PolygonThing& s, double x) { return owner ? owner->PolygonThing1_xs(s, x) : 0; };
    shape->xdata = [owner](PolygonThing& s, std::int32_t px) {
        return owner ? owner->PolygonThing1_xdata(s, px) : 0.0;
    };
    return shape;
}

// The shape argument goes unused in these four conversions: all layers are drawn at the one scale
// of the canvas. XS and YS give whole pixels, XData and YData lead back to data values.
std::int32_t SectionWindow::PolygonThing1_xs(PolygonThing&, double x) const
{
    return mySectionCanvas->XS(x);
}

std::int32_t SectionWindow::PolygonThing1_ys(PolygonThing&, double y) const
{
    return mySectionCanvas->YS(y);
}

double SectionWindow::PolygonThing1_xdata(PolygonThing&, std::int32_t px) const
{
    return mySectionCanvas->XData(px);
}

double SectionWindow::PolygonThing1_ydata(PolygonThing&, std::int32_t py) const
{
    return mySectionCanvas->YData(py);
}

// Fills the canvas but does not repaint it; the caller has to call Refresh afterwards, as
// loadModelData does.
void SectionWindow::drawModel(const ModelWindowLink& model)
{
    // The section is computed in the units on display, so its limits and corners hold for these
    // units alone and a unit switch needs a new build.
    const DisplayUnits units = model.displayUnits();
    // Worked out whole before the canvas is touched: a model that cannot be
    // drawn leaves the last picture as it was.
    const CrossSection s = buildCrossSection(model.earthModel(), units.distance, units.speed);

    SectionCanvas& c = *mySectionCanvas;
    c.fixXlimits = c.fixYlimits = true;
    c.x_Min = s.x_Min;
    c.x_Max = s.x_Max;
    c.y_Min = s.y_Min;
    c.y_Max = s.y_Max;
    c.ShowAxisLabels = true;
    c.X_Label = qs(s.X_Label);
    c.Y_Label = qs(s.Y_Label);
    c.xd_Data = s.xd_Data;
    c.yd_Data = s.yd_Data;
    c.xd_err = s.xd_err;
    c.yd_err = s.yd_err;
    c.shape = s.shape;
    c.pt_vis = s.pt_vis;
    // The scales first: each corner is placed on the canvas as it is added.
    c.Resize_Canvas();

    // Starting afresh drops the layers of the previous build. Entry 0 stays null and the layers
    // follow from entry 1, so three layers make four entries.
    c.myPolygons = {nullptr};
    for (const SectionLayer& layerShape : s.layers) {
        // The polygon comes with its conversions already bound, which appendRawPoint needs to
        // place the corners.
        auto polygon = newLayerPolygon();
        // Coloured before its figure is first built.
        polygon->myColor = layerColour(layerShape.hue);
        for (const auto& [x, y] : layerShape.corners)
            polygon->appendRawPoint(x, y);
        polygon->label = layerShape.label;
        c.myPolygons.push_back(std::move(polygon));
    }
}

// Any exception from the build ends here as false. On a rebuild the link is already set, so the
// failure shows no message and the window stays open.
bool SectionWindow::loadModelData(ModelWindowLink& model)
{
    try {
        drawModel(model);
    } catch (...) {
        if (!myModelWindow) {
            // A first build that failed: the window belongs to no model
            // window, so nothing it offers could work.
            prompts().message(QStringLiteral("The cross-section of this model could not be drawn."));
            // myModelWindow is still null here, so the closing steps find no model window to
            // notify.
            close();
        }
        return false;
    }
    // Linked after drawModel has returned, so that a non-null link means at least one build was
    // completed.
    myModelWindow = WindowLink<ModelWindowLink>(&model);
    // Only the cross-section changes: the rest of the window stays as drawn.
    mySectionCanvas->Refresh();
    return true;
}

// ---------------------------------------------------------------- menus

void SectionWindow::AddMenuHandlers()
{
    // Each name registered here is also enabled in Event_EnableMenuItems; a new command needs an
    // entry in both places.
    addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    addMenuHandler(QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    addMenuHandler(QStringLiteral("WindowData"), [this] { return _WindowData_Action(); });
    addMenuHandler(QStringLiteral("WindowModel"), [this] { return _WindowModel_Action(); });
    addMenuHandler(QStringLiteral("WindowPlot"), [this] { return _WindowPlot_Action(); });
    addMenuHandler(QStringLiteral("FileSaveModel"), [this] { return _FileSaveModel_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitskms"), [this] { return _Unitskms_Action(); });
    addMenuHandler(QStringLiteral("Unitsms"), [this] { return _Unitsms_Action(); });
    addMenuHandler(QStringLiteral("WindowFit"), [this] { return _WindowFit_Action(); });
}

void SectionWindow::Event_EnableMenuItems()
{
    Menu& menu = Menu::instance();
    for (const char* item : {"EditCopy", "FilePrint", "WindowModel", "WindowData", "WindowPlot", "FileSaveModel",
                             "Unitskms", "Unitskilometers", "Unitsmetersm", "Unitsms"})
        menu.setEnabled(QString::fromLatin1(item), true);
    // The item that saves the model elsewhere saves a picture here, hence the new text. It is set
    // just when it differs, which spares the shared menu a needless change.
    const QString saveAs = QStringLiteral("Save As...");
    if (menu.text(QStringLiteral("FileSaveModel")) != saveAs)
        menu.setText(QStringLiteral("FileSaveModel"), saveAs);
    const ModelWindowLink* m = myModelWindow.get();
    // The fit window is opened through the data window, so the command needs a model window that
    // has one.
    menu.setEnabled(QStringLiteral("WindowFit"), m && m->dataWindow());
}

bool SectionWindow::_FilePrint_Action()
{
    return mySectionCanvas->printPlot();
}

bool SectionWindow::_EditCopy_Action()
{
    return copyPlotPicture(*mySectionCanvas);
}

// Despite its name this command writes the canvas as a picture, not the model.
bool SectionWindow::_FileSaveModel_Action()
{
    return savePlotPicture(*mySectionCanvas, QStringLiteral("Cross section.png"));
}

bool SectionWindow::_WindowModel_Action()
{
    if (ModelWindowLink* m = myModelWindow.get()) {
        QWidget* w = m->window();
        // A hidden window has to be shown before it can be raised and take the focus.
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

bool SectionWindow::_WindowData_Action()
{
    if (ModelWindowLink* m = myModelWindow.get())
        m->OpenDataWindow();
    return true;
}

bool SectionWindow::_WindowPlot_Action()
{
    ModelWindowLink* m = myModelWindow.get();
    // Answers false when there is no model window or no plot window came of the call, unlike the
    // Data command, which answers true in either case.
    return m && m->OpenPlotWindow() != nullptr;
}

bool SectionWindow::_WindowFit_Action()
{
    const ModelWindowLink* m = myModelWindow.get();
    DataWindowLink* data = m ? m->dataWindow() : nullptr;
    // Without a data window the command counts as handled; otherwise the answer is that of
    // openFitWindow.
    return data ? data->openFitWindow() : true;
}

bool SectionWindow::_Unitsmetersm_Action()
{
    // Nothing is redrawn here: the model window changes the unit and then rebuilds this window
    // through loadModelData.
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToMeters);
}

bool SectionWindow::_Unitskilometers_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToKilometers);
}

bool SectionWindow::_Unitskms_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToKps);
}

bool SectionWindow::_Unitsms_Action()
{
    return runUnitCommand(myModelWindow.get(), &ModelWindowLink::changeToMps);
}

// ---------------------------------------------------------------- closing

bool SectionWindow::Event_CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    if (ModelWindowLink* m = myModelWindow.get()) {
        // The same steps run whether one window closes or the whole program quits. The rectangle
        // is handed over while the window still exists.
        m->forgetWindow(this);
        m->keepWindowLimits(DependentWindow::Section, windowLimitsOf(*this));
    }
    // False means that the close is not cancelled.
    return false;
}

void SectionWindow::Event_Close()
{
    // Relies on myModelWindow still being set after Event_CancelClose, which does not clear it.
    if (ModelWindowLink* m = myModelWindow.get())
        m->checkClosedWindows();
}
