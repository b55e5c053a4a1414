/*
 * Builds the Fit window's controls, connects them to their handlers and carries out its menu
 * commands. The canvas reports line changes and pointer readouts through two callbacks, while the
 * buttons use Qt signals. Commands that concern the model go first to the Data window and from
 * there to its model window, and both links are looked up at each use because either window may be
 * gone. Closing or deleting the window tells the Data window to forget it.
 */
#include "fit/fitwindow.h"

#include "canvas/sectioncanvas.h"
#include "dialogs/unixbutton.h"
#include "platform/menu.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>

namespace {

// The control positions below are measured in this design size. The readout line, for instance,
// starts at 369 and is 16 high, so it ends exactly at the bottom, 385.
constexpr int designWidth = 481;
constexpr int designHeight = 385;

void bringForward(QWidget* window)
{
    // A hidden window has to be shown before raising it and giving it the focus can have an
    // effect.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// CreateControls has to run before the canvas is opened and before Event_Open, since the control
// pointers are null until then. Showing the window comes last, so Fit Statistics is already hidden
// when the window first appears.
FitWindow::FitWindow() : ProgramWindow(QSize(designWidth, designHeight))
{
    setUpWindow(QStringLiteral("FitWindow"), QStringLiteral("Fit Window"));
    CreateControls();
    setUpSizes(QSize(64, 64), QSize(designWidth, designHeight));
    AddMenuHandlers();
    // The canvas takes its own defaults first; the window's open event then
    // changes some of them.
    myPlotCanvas->open();
    Event_Open();
    show();
}

// Event_Close makes the same call, so a window that is closed and then deleted may report itself
// twice to a Data window that is still linked.
FitWindow::~FitWindow()
{
    // A window deleted without closing must not stay linked.
    if (DataWindowLink* data = myDataWindow.get())
        data->forgetFitWindow(this);
}

void FitWindow::placeControl(QWidget* control, int left, int top, int width, int height, Qt::Edges locks)
{
    // A caption that would be clipped in this font widens its button.
    if (qobject_cast<UnixButton*>(control)) {
        // Left and top stay put, so a wider button grows to the right. Invert Picks starts at 20
        // and its neighbour at 206, which leaves room for a width of up to 186 before they
        // overlap.
        width = std::max(width, control->sizeHint().width());
        height = std::max(height, control->sizeHint().height());
    }
    place(control, left, top, width, height, locks);
}

void FitWindow::CreateControls()
{
    myPlotCanvas = new SectionCanvas;
    myPlotCanvas->setObjectName(QStringLiteral("myPlotCanvas"));
    // Tied to all four edges, the canvas takes up any change in window size. The buttons have no
    // locks, and the readout line is tied to the bottom but not the top, so it keeps its height
    // below the canvas.
    placeControl(myPlotCanvas, 1, 39, 460, 326, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    InvertTimesPB = new UnixButton(QStringLiteral("Invert Picks"), this);
    InvertTimesPB->setObjectName(QStringLiteral("InvertTimesPB"));
    placeControl(InvertTimesPB, 20, 7, 139, 20, {});

    ViewStatsButton = new UnixButton(QStringLiteral("Fit Statistics"), this);
    ViewStatsButton->setObjectName(QStringLiteral("ViewStatsButton"));
    placeControl(ViewStatsButton, 206, 7, 103, 20, {});

    InfoText = new QLabel(QStringLiteral("Info"));
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setTextInteractionFlags(Qt::NoTextInteraction);
    InfoText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeControl(InfoText, 1, 369, 460, 16, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(InvertTimesPB, ViewStatsButton);

    // The changed line itself is not passed on, because the handler needs only the fact of a
    // change and fitLines reads all lines afresh.
    myPlotCanvas->linesChanged = [this](const std::shared_ptr<LineThing>&) { myPlotCanvas_linesChanged(); };
    myPlotCanvas->MyMessage = [this](const LineReadout& msg) { myPlotCanvas_MyMessage(msg); };
    connect(InvertTimesPB, &QPushButton::clicked, this, [this] { InvertTimesPB_Action(); });
    connect(ViewStatsButton, &QPushButton::clicked, this, [this] { ViewStatsButton_Action(); });
}

// ---------------------------------------------------------------- events

void FitWindow::Event_Open()
{
    myPlotCanvas->ShowAxisLabels = true;
    // The button stays hidden until Invert Picks has produced a report to show.
    ViewStatsButton->hide();
}

void FitWindow::Event_Close()
{
    if (DataWindowLink* data = myDataWindow.get())
        data->forgetFitWindow(this);
}

// ---------------------------------------------------------------- menus

void FitWindow::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("WindowData"), [this] { return _WindowData_Action(); });
    addMenuHandler(QStringLiteral("windowModel"), [this] { return _windowModel_Action(); });
    addMenuHandler(QStringLiteral("WindowSection"), [this] { return _WindowSection_Action(); });
    addMenuHandler(QStringLiteral("WindowPlot"), [this] { return _WindowPlot_Action(); });
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("UnitsSecondss"), [this] { return _UnitsSecondss_Action(); });
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });
    addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    addMenuHandler(QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
}

void FitWindow::Event_EnableMenuItems()
{
    Menu& menu = Menu::instance();
    for (const char* item : {"WindowPlot", "WindowData", "WindowModel", "WindowSection", "Unitsmillisecondsms",
                             "Unitssecondss", "Unitskilometers", "Unitsmetersm", "FilePrint", "EditCopy"})
        menu.setEnabled(QString::fromLatin1(item), true);
}

ModelWindowLink* FitWindow::commandModel() const
{
    // The route goes through the Data window even when myModelWindow is set, so without a Data
    // window the model commands find no model.
    DataWindowLink* data = myDataWindow.get();
    return data ? data->modelWindow() : nullptr;
}

bool FitWindow::_WindowData_Action()
{
    if (DataWindowLink* data = myDataWindow.get())
        bringForward(data->window());
    // True is returned even when there is no window to bring forward; the Section and Plot
    // commands instead return false when nothing opened.
    return true;
}

bool FitWindow::_windowModel_Action()
{
    if (ModelWindowLink* model = commandModel())
        bringForward(model->window());
    return true;
}

bool FitWindow::_WindowSection_Action()
{
    ModelWindowLink* model = commandModel();
    // A missing model and an open call that yields no window both give false.
    return model && model->OpenSectionWindow() != nullptr;
}

bool FitWindow::_WindowPlot_Action()
{
    ModelWindowLink* model = commandModel();
    return model && model->OpenPlotWindow() != nullptr;
}

bool FitWindow::_Unitsmillisecondsms_Action()
{
    // The four unit commands differ only in the member function they hand over. The model pointer
    // may be null here.
    return runUnitCommand(commandModel(), &ModelWindowLink::changeToMilliseconds);
}

bool FitWindow::_UnitsSecondss_Action()
{
    return runUnitCommand(commandModel(), &ModelWindowLink::changeToSeconds);
}

bool FitWindow::_Unitskilometers_Action()
{
    return runUnitCommand(commandModel(), &ModelWindowLink::changeToKilometers);
}

bool FitWindow::_Unitsmetersm_Action()
{
    return runUnitCommand(commandModel(), &ModelWindowLink::changeToMeters);
}

bool FitWindow::_FilePrint_Action()
{
    return myPlotCanvas->printPlot();
}

bool FitWindow::_EditCopy_Action()
{
    const QImage picture = myPlotCanvas->MakePicture();
    // An empty picture is not copied, so the clipboard keeps what it held.
    if (!picture.isNull())
        QApplication::clipboard()->setImage(picture);
    return true;
}
