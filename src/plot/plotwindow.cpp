#include "plot/plotwindow.h"

#include "canvas/canvasscrollbar.h"
#include "canvas/sectioncanvas.h"
#include "core/numbers.h"
#include "core/picktable.h"
#include "core/refractioninversion.h"
#include "core/seismogram.h"
#include "core/seismogramtraces.h"
#include "core/utilities.h"
#include "dialogs/editnumberfield.h"
#include "dialogs/unixbutton.h"
#include "platform/backgroundwork.h"
#include "platform/menu.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

constexpr int designWidth = 600;
constexpr int designHeight = 376;
constexpr RgbColor traceColor = 0x606060;
// Between neighbours along the bottom edge.
constexpr int bottomGap = 12;

const QString showDataPoints = QStringLiteral("&Show Data Points");

double fieldValue(const QLineEdit* field)
{
    return Val(field->text().toStdString());
}

void setFieldValue(QLineEdit* field, double v)
{
    field->setText(qs(Str(v)));
    // A long number shows its leading digits.
    field->setCursorPosition(0);
}

// The widest text a time limit can get: the default number text at its
// longest (a sign, 15 digits, the point and a signed three-digit exponent)
// in the font's widest digit.
QString widestTimeText(const QFontMetrics& metrics)
{
    QChar digit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(digit))
            digit = QChar(d);
    return QStringLiteral("-") + digit + u'.' + QString(14, digit) + QStringLiteral("e+") + QString(3, digit);
}

QString modelTitle(ModelWindowLink& model)
{
    if (const auto* w = qobject_cast<const ProgramWindow*>(model.window()))
        return w->titleWithoutMark();
    QString t = model.window()->windowTitle();
    return t.remove(QStringLiteral("[*]"));
}

} // namespace

// ---------------------------------------------------------------- creation

PlotWindow::PlotWindow() : ProgramWindow(QSize(designWidth, designHeight))
{
    setUpWindow(QStringLiteral("PlotWindow"), QStringLiteral("Plot Window"));
    CreateControls();
    setUpSizes(QSize(64, 64), QSize(designWidth, designHeight));
    AddMenuHandlers();
    // The canvas opens before the window, so that the window's colours
    // replace the canvas's defaults.
    myPlotCanvas->open();
    Event_Open();
    show();
}

PlotWindow::~PlotWindow()
{
    // A window deleted without closing must not stay linked.
    if (ModelWindowLink* m = myModelWindow.get(); m && m->plotWindow() == this)
        m->forgetWindow(this);
}

void PlotWindow::CreateControls()
{
    myPlotCanvas = new SectionCanvas;
    myPlotCanvas->setObjectName(QStringLiteral("myPlotCanvas"));
    place(myPlotCanvas, -1, -1, 587, 332, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    myPlotCanvas->Open = [this] { myPlotCanvas_Open(); };
    myPlotCanvas->linesChanged = [this](const std::shared_ptr<LineThing>& line) { myPlotCanvas_linesChanged(line); };
    myPlotCanvas->MyMessage = [this](const LineReadout& readout) { myPlotCanvas_MyMessage(readout); };

    const auto bar = [](Qt::Orientation orientation, const char* name) {
        auto* b = new CanvasScrollBar(orientation);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(0, 100);
        b->setValue(0);
        b->setSingleStep(1);
        b->setPageStep(20);
        b->setTracking(false);
        return b;
    };
    VertScrollBar = bar(Qt::Vertical, "VertScrollBar");
    place(VertScrollBar, 585, -1, 16, 363, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    HorzScrollBar = bar(Qt::Horizontal, "HorzScrollBar");
    place(HorzScrollBar, 234, 361, 350, 16, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

    InfoPlacard = new QFrame;
    InfoPlacard->setObjectName(QStringLiteral("InfoPlacard"));
    InfoPlacard->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    place(InfoPlacard, -1, 361, 234, 16, Qt::LeftEdge | Qt::BottomEdge);
    InfoText = new QLabel(QStringLiteral("Info"), InfoPlacard);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InfoText->setTextInteractionFlags(Qt::NoTextInteraction);
    InfoText->setGeometry(0, 0, 234, 16);

    const auto timeField = [this](const char* name) {
        auto* e = new EditNumberField(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignLeft);
        e->installEventFilter(this);
        return e;
    };
    // Both fields show the widest time text whole; MaxTimeEF keeps its right
    // edge at 568, and the unit label and the button make room beside them.
    MinTimeEF = timeField("MinTimeEF");
    const int fieldWidth = std::max(80, MinTimeEF->widthToShow(widestTimeText(MinTimeEF->fontMetrics())));
    place(MinTimeEF, 20, 334, fieldWidth, 22, Qt::LeftEdge | Qt::BottomEdge);
    MaxTimeEF = timeField("MaxTimeEF");
    const int maxTimeLeft = 568 - fieldWidth;
    place(MaxTimeEF, maxTimeLeft, 334, fieldWidth, 22, Qt::RightEdge | Qt::BottomEdge);

    // "ms" is the longer of the two unit names.
    StaticText1 = new QLabel(QStringLiteral("ms"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int unitLeft = 20 + fieldWidth + bottomGap;
    const int unitWidth = StaticText1->sizeHint().width();
    place(StaticText1, unitLeft, 336, unitWidth, 20, Qt::LeftEdge | Qt::BottomEdge);

    PushButton1 = new UnixButton(QStringLiteral("Show All Arrivals"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    // Wide enough for its caption in this font.
    const int buttonWidth = std::max(132, PushButton1->sizeHint().width());
    const int buttonLeft = maxTimeLeft - bottomGap - buttonWidth;
    place(PushButton1, buttonLeft, 336, buttonWidth, 20, Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(MinTimeEF, MaxTimeEF);
    setTabOrder(MaxTimeEF, PushButton1);

    connect(MinTimeEF, &QLineEdit::returnPressed, this, [this] { MinTimeEF_LostFocus(); });
    connect(MaxTimeEF, &QLineEdit::returnPressed, this, [this] { MaxTimeEF_LostFocus(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

bool PlotWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == MinTimeEF)
            MinTimeEF_LostFocus();
        else if (watched == MaxTimeEF)
            MaxTimeEF_LostFocus();
    }
    return ProgramWindow::eventFilter(watched, event);
}

void PlotWindow::myPlotCanvas_Open()
{
    myPlotCanvas->hScrollBar = HorzScrollBar;
    myPlotCanvas->vScrollBar = VertScrollBar;
    myPlotCanvas->scHeight = myPlotCanvas->height();
    myPlotCanvas->scWidth = myPlotCanvas->width();
    myPlotCanvas->AspectFixed = false;
    myPlotCanvas->Graph_Title = QStringLiteral("Seismograms");
}

void PlotWindow::Event_Open()
{
    currDistanceUnit = 1e-5;
    currTimeUnit = 1e-5;
    myPlotCanvas->ColorVis = QColor(QRgb(0xFF2020));
    myPlotCanvas->ColorSel = QColor(QRgb(0x2020FF));
    myPlotCanvas->showLines = true;
    myPlotCanvas->traceColor = traceColor;
    myPlotCanvas->reverse_y = true;
    myPlotCanvas->reverse_x = false;
    makePulse();
}

void PlotWindow::makePulse()
{
    pulse = ::makePulse();
}

// ---------------------------------------------------------------- life cycle

void PlotWindow::Event_Activate()
{
    // The View menu is this window's: whatever another window left of it,
    // it is shown and usable while the plot is in front.
    Menu::instance().setVisible(QStringLiteral("ViewMenu"), true);
    Menu::instance().setEnabled(QStringLiteral("ViewMenu"), true);
}

void PlotWindow::Event_Deactivate()
{
    // A closing window, which the model window no longer keeps, enables
    // nothing: closing leaves "Model from Picks" disabled.
    if (myPlotCanvas->isChanged)
        if (ModelWindowLink* m = myModelWindow.get(); m && m->plotWindow() == this)
            m->enableFromPlotButton(true);
    Menu::instance().setEnabled(QStringLiteral("ViewMenu"), false);
}

bool PlotWindow::Event_CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    if (ModelWindowLink* m = myModelWindow.get()) {
        m->forgetWindow(this);
        m->enableFromPlotButton(false);
        m->keepWindowLimits(DependentWindow::Plot, windowLimitsOf(*this));
    }
    return false;
}

void PlotWindow::Event_Close()
{
    if (ModelWindowLink* m = myModelWindow.get())
        m->checkClosedWindows();
}

void PlotWindow::myPlotCanvas_linesChanged(const std::shared_ptr<LineThing>& line)
{
    Q_UNUSED(line);
    if (ModelWindowLink* m = myModelWindow.get())
        m->setStatusText(QStringLiteral("Model produced times, plot edited"));
}

void PlotWindow::myPlotCanvas_MyMessage(const LineReadout& readout)
{
    // The plot shows no readout: InfoText keeps "Info".
    Q_UNUSED(readout);
}

// ---------------------------------------------------------------- binding

void PlotWindow::clearPoints()
{
    SectionCanvas& c = *myPlotCanvas;
    for (auto* v : {&c.xd_Data, &c.yd_Data, &c.xd_err, &c.yd_err})
        v->assign(1, 0.0);
    for (auto* v : {&c.shape, &c.pt_vis})
        v->assign(1, 0);
    mPointGroups.assign(1, 0);
}

PlotWindow::ModelInputs PlotWindow::modelInputs(ModelWindowLink& mt, const EarthModel& model,
                                                const DisplayUnits& units) const
{
    const SectionCanvas& c = *myPlotCanvas;
    ModelInputs in;
    in.model = &model;
    in.pulse = pulse;
    // An empty field has both limits computed anew, in the unit in force
    // before the binding.
    in.needsRange = MaxTimeEF->text().isEmpty() || MinTimeEF->text().isEmpty();
    in.rangeTimeUnit = currTimeUnit;
    in.traces.shown = mt.arrivalsShown();
    in.traces.timeUnit = units.time;
    in.traces.distanceUnit = units.distance;
    in.traces.pulseLength = Utilities::pulseLength;
    // The distance range: the outer geophones and half the spread per
    // geophone beyond them; without geophones the range stays.
    in.traces.yMin = c.y_Min;
    in.traces.yMax = c.y_Max;
    const int n = std::max(0, model.numGeophone);
    // A large model's arrivals are not copied but read from the model, which
    // tells this window before its geophones change.
    if (windowWorkIsLong(model))
        in.holding = TraceHolding::Borrowed;
    if (n >= 1 && model.phones.size() > static_cast<std::size_t>(n)) {
        const double a = model.phones[1].x, b = model.phones[static_cast<std::size_t>(n)].x;
        in.traces.yMin = std::min(a, b) / units.distance;
        in.traces.yMax = std::max(a, b) / units.distance;
        const double margin = ((in.traces.yMax - in.traces.yMin) / n) / 2;
        in.traces.yMax += margin;
        in.traces.yMin -= margin;
    }
    return in;
}

PlotWindow::ModelData PlotWindow::prepareModelData(const ModelInputs& in, CalculationProgress* progress)
{
    ModelData data;
    if (in.needsRange)
        data.range = allArrivalsRange(*in.model, in.traces.shown, in.rangeTimeUnit, in.traces.pulseLength);
    data.traces = std::make_shared<const SeismogramTraces>(*in.model, in.pulse, in.traces, progress, in.holding);
    return data;
}

namespace {

// The Plot window's binding to a model whose traces take long to build.
class PlotModelUpdate : public WindowUpdate {
public:
    PlotModelUpdate(PlotWindow& plot, ModelWindowLink& model, PlotWindow::ModelInputs inputs)
        : mPlot(&plot), mModel(&model), mInputs(std::move(inputs))
    {
    }
    int steps() const override { return std::max(0, mInputs.model->numGeophone); }
    bool prepare(CalculationProgress& progress) override
    {
        mData = PlotWindow::prepareModelData(mInputs, &progress);
        return mData.traces->built();
    }
    void commit() override
    {
        if (mPlot)
            mPlot->loadModelData(*mModel, std::move(mData));
    }

private:
    QPointer<PlotWindow> mPlot;
    ModelWindowLink* mModel;
    PlotWindow::ModelInputs mInputs;
    PlotWindow::ModelData mData;
};

} // namespace

std::unique_ptr<WindowUpdate> PlotWindow::modelDataUpdate(ModelWindowLink& mt, const EarthModel& next,
                                                          const DisplayUnits& units)
{
    return std::make_unique<PlotModelUpdate>(*this, mt, modelInputs(mt, next, units));
}

bool PlotWindow::loadModelData(ModelWindowLink& mt)
{
    return loadModelData(mt, prepareModelData(modelInputs(mt, mt.earthModel(), mt.displayUnits()), nullptr));
}

bool PlotWindow::loadModelData(ModelWindowLink& mt, ModelData data)
{
    SectionCanvas& c = *myPlotCanvas;
    const EarthModel& model = mt.earthModel();
    const DisplayUnits units = mt.displayUnits();
    const int n = std::max(0, model.numGeophone);

    // Without a Data window there are no picks; with one, its rebuild that
    // follows every binding lays them anew.
    if (!myDataWindow)
        clearPoints();

    c.LineEditing = nullptr;
    c.EditHandles[1] = nullptr;
    c.EditHandles[2] = nullptr;
    myModelWindow = &mt;

    // An empty field has both limits computed anew, in the unit in force
    // before this call; the conversion below brings them into the new one.
    if (data.range) {
        setFieldValue(MaxTimeEF, data.range->right);
        setFieldValue(MinTimeEF, data.range->left);
    }

    c.Lines = false;
    c.ShowAxisLabels = true;
    c.Y_Label = units.distance >= 10 ? QStringLiteral("Distance (km)") : QStringLiteral("Distance (m)");

    if (currTimeUnit != units.time) {
        const bool ms = units.time <= 0.1;
        c.X_Label = ms ? QStringLiteral("Time (ms)") : QStringLiteral("Time (s)");
        StaticText1->setText(ms ? QStringLiteral("ms") : QStringLiteral("s"));
        setFieldValue(MinTimeEF, fieldValue(MinTimeEF) * currTimeUnit / units.time);
        setFieldValue(MaxTimeEF, fieldValue(MaxTimeEF) * currTimeUnit / units.time);
    }
    if (currDistanceUnit != units.distance || currTimeUnit != units.time) {
        for (std::size_t i = 1; i < c.mLines.size(); ++i) {
            LineThing* line = c.mLines[i].get();
            if (!line)
                continue;
            line->y_raw_left = line->y_raw_left * currDistanceUnit / units.distance;
            line->y_raw_right = line->y_raw_right * currDistanceUnit / units.distance;
            line->x_raw_left = line->x_raw_left * currTimeUnit / units.time;
            line->x_raw_right = line->x_raw_right * currTimeUnit / units.time;
            c.SetLinesLimits(*line);
        }
        currDistanceUnit = units.distance;
        currTimeUnit = units.time;
    }

    c.fixXlimits = true;
    c.fixYlimits = true;
    if (n >= 1 && model.phones.size() > static_cast<std::size_t>(n)) {
        const double a = model.phones[1].x, b = model.phones[static_cast<std::size_t>(n)].x;
        c.y_Min = std::min(a, b) / units.distance;
        c.y_Max = std::max(a, b) / units.distance;
        // Half the spread per geophone beyond the outer geophones.
        const double margin = ((c.y_Max - c.y_Min) / n) / 2;
        c.y_Max += margin;
        c.y_Min -= margin;
    }
    c.x_Min = fieldValue(MinTimeEF);
    c.x_Max = fieldValue(MaxTimeEF);
    buildTitle();
    c.DataChanged();
    // The traces were built for these ranges and units; the former ones go
    // once the event loop comes round again, as freeing many takes a while.
    std::swap(c.myTraces, data.traces);
    QTimer::singleShot(0, this, [former = std::move(data.traces)] {});

    if (!myDataWindow)
        if (DataWindowLink* dataWindow = mt.dataWindow())
            loadObservations(*dataWindow);

    c.Refresh();
    c.isChanged = false;
    return true;
}

void PlotWindow::clearDataWindow()
{
    myDataWindow = nullptr;
}

void PlotWindow::modelGeophonesChanging()
{
    SectionCanvas& c = *myPlotCanvas;
    if (c.myTraces && c.myTraces->borrows())
        c.myTraces = std::make_shared<const SeismogramTraces>(c.myTraces->holdingItsOwn());
}

void PlotWindow::pulseLengthChange()
{
    buildWiggles();
    myPlotCanvas->Refresh();
}

// ---------------------------------------------------------------- picks

bool PlotWindow::dataPointsHidden()
{
    return Menu::instance().text(QStringLiteral("ViewDataPoints")).compare(showDataPoints, Qt::CaseInsensitive) == 0;
}

int PlotWindow::pickSymbol(int group, bool hidden)
{
    return hidden ? 4 : 8 + (group - 1) % 2;
}

bool PlotWindow::loadObservations(DataWindowLink& dw)
{
    myDataWindow = &dw;
    SectionCanvas& c = *myPlotCanvas;
    ModelWindowLink* m = myModelWindow.get();
    clearPoints();
    if (!m) {
        // Not bound yet: no spread to place picks on.
        c.DataChanged();
        return false;
    }
    const EarthModel& model = m->earthModel();
    const DisplayUnits units = m->displayUnits();
    const int n = std::max(0, model.numGeophone);
    const int L = model.halfSpace();
    const int G = m->arrivalsShown().reflections ? std::max(1, L - 1) : 1;

    // One point per pick, group after group and by geophone within a group;
    // a pick column that never held a pick is passed over whole.
    const PickTable& table = dw.pickTable();
    const bool hidden = dataPointsHidden();
    const bool errors = Utilities::useErrorBars;
    for (int r = 1; r <= G; ++r) {
        // A table that does not fit the model (not yet rebuilt after a change
        // of the spread or the layers) is read only where it fits: a missing
        // group, a missing row or a geophone outside the spread gives no point.
        const int pickColumn = table.pickColumn(r);
        const int errorColumn = table.uncertaintyColumn(r);
        if (pickColumn < 0 || !table.mayHoldEntries(pickColumn))
            continue;
        for (int row = 0; row < n && row < table.rowCount(); ++row) {
            const int q = table.geophoneOfRow(row);
            if (q < 1 || q > n || static_cast<std::size_t>(q) >= model.phones.size())
                continue;
            const std::optional<double> pick = table.value(row, pickColumn);
            if (!pick)
                continue;
            double error = errors ? 0.0 : -1.0;
            if (errors && errorColumn >= 0)
                if (const std::optional<double> e = table.value(row, errorColumn))
                    error = *e / units.time;
            c.xd_Data.push_back(*pick / units.time);
            c.yd_Data.push_back(model.phones[static_cast<std::size_t>(q)].x / units.distance);
            c.shape.push_back(pickSymbol(r, hidden));
            c.pt_vis.push_back(1);
            c.xd_err.push_back(error);
            c.yd_err.push_back(-1);
            mPointGroups.push_back(r);
        }
    }
    c.DataChanged();
    return false;
}

void PlotWindow::changeDataPoints()
{
    const bool hidden = dataPointsHidden();
    if (!myDataWindow || !myModelWindow.get())
        return;
    SectionCanvas& c = *myPlotCanvas;
    for (std::size_t k = 1; k <= c.pointCount() && k < mPointGroups.size(); ++k)
        c.shape[k] = pickSymbol(mPointGroups[k], hidden);
}

// ---------------------------------------------------------------- traces, range and title

void PlotWindow::buildWiggles()
{
    ModelWindowLink* m = myModelWindow.get();
    if (!m)
        return;
    SectionCanvas& c = *myPlotCanvas;
    // Every trace is held as the arrivals it is laid from (or, on a large
    // model, read from it); the canvas lays out those it draws.  Built on
    // the present ranges, behind the progress dialog when that takes long;
    // Cancel keeps the traces shown.
    ModelInputs in = modelInputs(*m, m->earthModel(), m->displayUnits());
    in.traces.timeUnit = currTimeUnit;
    in.traces.yMin = c.y_Min;
    in.traces.yMax = c.y_Max;
    const EarthModel& model = m->earthModel();
    std::shared_ptr<const SeismogramTraces> traces;
    if (!runWork(QStringLiteral("Building the traces..."), std::max(0, model.numGeophone), windowWorkIsLong(model),
                 [&](CalculationProgress& progress) {
                     traces = std::make_shared<const SeismogramTraces>(model, pulse, in.traces, &progress, in.holding);
                     return traces->built();
                 },
                 this))
        return;
    c.myTraces = std::move(traces);
}

void PlotWindow::setTimeScale()
{
    ModelWindowLink* m = myModelWindow.get();
    if (!m)
        return;
    const TimeRange r = allArrivalsRange(m->earthModel(), m->arrivalsShown(), currTimeUnit, Utilities::pulseLength);
    setFieldValue(MaxTimeEF, r.right);
    setFieldValue(MinTimeEF, r.left);
}

void PlotWindow::buildTitle()
{
    ModelWindowLink* m = myModelWindow.get();
    if (!m)
        return;
    myPlotCanvas->Graph_Title =
        qs(plotTitle(modelTitle(*m).toStdString(), m->arrivalsShown(), m->earthModel()));
}

void PlotWindow::rescaleTimes()
{
    SectionCanvas& c = *myPlotCanvas;
    // The traces are laid out anew when they are drawn.
    c.set_Scales();
    c.Refresh();
}

void PlotWindow::applyTimeLimit(QLineEdit* field, bool left)
{
    SectionCanvas& c = *myPlotCanvas;
    double& limit = left ? c.x_Min : c.x_Max;
    const double other = left ? c.x_Max : c.x_Min;
    const double v = fieldValue(field);
    if (v == limit)
        return;
    // A limit that is no finite number could not be scaled: refused too.
    if ((left ? v < other : v > other) && std::isfinite(v)) {
        limit = v;
        rescaleTimes();
        return;
    }
    setFieldValue(field, limit);
    prompts().beep();
}

void PlotWindow::MinTimeEF_LostFocus()
{
    applyTimeLimit(MinTimeEF, true);
}

void PlotWindow::MaxTimeEF_LostFocus()
{
    applyTimeLimit(MaxTimeEF, false);
}

void PlotWindow::PushButton1_Action()
{
    SectionCanvas& c = *myPlotCanvas;
    setTimeScale();
    const double right = fieldValue(MaxTimeEF);
    const double left = fieldValue(MinTimeEF);
    // A range the canvas cannot scale is refused, as the two fields refuse
    // it: the range in force stays and the fields show it.
    if (!(right > left) || !std::isfinite(left) || !std::isfinite(right)) {
        setFieldValue(MaxTimeEF, c.x_Max);
        setFieldValue(MinTimeEF, c.x_Min);
        prompts().beep();
        return;
    }
    c.x_Max = right;
    c.x_Min = left;
    rescaleTimes();
}

// ---------------------------------------------------------------- refraction inversion

bool PlotWindow::invertLines()
{
    ModelWindowLink* m = myModelWindow.get();
    if (!m)
        return false;
    const SectionCanvas& c = *myPlotCanvas;
    // Time runs across the plot and distance down it: each line is read as
    // time (its x ends) against distance (its y ends).
    std::vector<TravelTimeLine> lines(std::max<std::size_t>(1, c.mLines.size()));
    for (std::size_t i = 1; i < c.mLines.size(); ++i)
        if (const LineThing* line = c.mLines[i].get())
            lines[i] = {line->y_raw_left, line->x_raw_left, line->y_raw_right, line->x_raw_right};
    const DisplayUnits units = m->displayUnits();
    const LineInversion result = ::invertLines(lines, shotDistance(m->earthModel()), units.distance, units.time);
    switch (result.outcome) {
    case LineInversion::Outcome::NoPairs:
        return false;
    case LineInversion::Outcome::Refused:
        prompts().message(qs(result.message));
        return false;
    case LineInversion::Outcome::Inverted:
        break;
    }
    m->replaceLayers(result.layers);
    m->enableFromPlotButton(false);
    return true;
}
