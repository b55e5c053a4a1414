#pragma once
// The Cross-section window: the model window's layered earth drawn to scale
// over distance and depth, one coloured polygon per layer labelled with its
// velocity, the geophones and both shots marked on the surface.  The model
// window opens it, places it and rebuilds it (loadModelData) after every
// calculation and unit switch; the window itself only owns the canvas and
// the commands: printing, Copy, Save As, and the Units and Window commands,
// which it passes on to the model window.

#include "core/polygonthing.h"
#include "links/windowlinks.h"
#include "platform/programwindow.h"

#include <QPointer>
#include <cstdint>
#include <memory>

class SectionCanvas;

// A layer polygon of the cross-section.  It has no canvas of its own: its
// conversions go through the window that owns it to the window's canvas.
class PolygonThing1 : public PolygonThing {
public:
    std::int32_t Index = 0;
    QPointer<QWidget> ownerWindow;
};

class SectionWindow : public ProgramWindow, public SectionWindowLink {
    Q_OBJECT

public:
    SectionWindow();
    ~SectionWindow() override;

    // The model window of the last build that completed; null until then.
    WindowLink<ModelWindowLink> myModelWindow;
    SectionCanvas* mySectionCanvas = nullptr;

    // ---- SectionWindowLink ----
    QWidget* window() override { return this; }
    // Draws the model window's model in its display units; false when the
    // model cannot be drawn, which leaves the picture as it was.  A window
    // whose first build fails tells the user and closes.
    bool loadModelData(ModelWindowLink& model) override;

    // A new layer polygon of this window, its conversions bound to the
    // window's handlers.
    std::shared_ptr<PolygonThing1> newLayerPolygon();
    // The layer polygons' conversions: the canvas's transforms.
    std::int32_t PolygonThing1_xs(PolygonThing& shape, double x) const;
    std::int32_t PolygonThing1_ys(PolygonThing& shape, double y) const;
    double PolygonThing1_xdata(PolygonThing& shape, std::int32_t px) const;
    double PolygonThing1_ydata(PolygonThing& shape, std::int32_t py) const;

    // ---- window events ----
    void mySectionCanvas_Open();
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }
    // Hands the window's rectangle back to the model window; never refuses.
    bool Event_CancelClose(bool appQuitting);
    bool cancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    void Event_Close() override;

    // ---- menu commands: true when handled ----
    bool _FilePrint_Action();
    bool _EditCopy_Action();
    bool _FileSaveModel_Action();
    bool _WindowModel_Action();
    bool _WindowData_Action();
    bool _WindowPlot_Action();
    bool _WindowFit_Action();
    bool _Unitsmetersm_Action();
    bool _Unitskilometers_Action();
    bool _Unitskms_Action();
    bool _Unitsms_Action();

    void CreateControls();
    // Draws the model on the canvas; throws when it cannot be drawn.
    void drawModel(const ModelWindowLink& model);
};
