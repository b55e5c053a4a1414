/*
 * Keeps a PickTable on screen in a Qt table view and holds it, the misfit line and the Plot and
 * Fit windows in step with the model window. A change in the model first has its times gathered, a
 * step the user may cancel, and then goes through rebuild(), which ends an open edit, updates the
 * table, refreshes the view and hands the picks on. Cell edits travel the other way: the
 * delegate's handlers mark the data as changed while the user types and pass the picks on when the
 * cell is left. Steps that replace, reorder or convert rows end the open edit first, so that its
 * text lands in the cell it was typed for.
 */
#include "data/datawindow.h"

#include "core/utilities.h"
#include "data/picktablemodel.h"
#include "platform/backgroundwork.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"
#include "platform/windowservices.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int designWidth = 542;
constexpr int designHeight = 348;
constexpr int columnWidth = 100;
// The least height of the misfit line. It matches the height CreateControls gives the line, so
// with the line's top at 2 the table starts at 2 + 20 + 1 = 23, its first place.
constexpr int designMisfitHeight = 20;

} // namespace

DataWindow::DataWindow() : ProgramWindow(QSize(designWidth, designHeight))
{
    // Qt shows the modified mark where the title has [*], so the titles set later for a data file
    // carry it too.
    setUpWindow(QStringLiteral("DataWindow"), QStringLiteral("Data[*]"));
    CreateControls();
    setUpSizes(QSize(64, 64), QSize(designWidth, designHeight));
    AddMenuHandlers();
    Event_Open();
}

DataWindow::~DataWindow()
{
    // A window deleted without closing must not stay linked.
    if (ModelWindowLink* m = myModelTable.get(); m && m->dataWindow() == this)
        m->forgetWindow(this);
    // The view and its model read the table, which goes before the base
    // class deletes its children.
    delete TimesListBox;
    TimesListBox = nullptr;
    delete mModel;
    mModel = nullptr;
}

void DataWindow::CreateControls()
{
    RMSText = new QLabel(QStringLiteral("RMS Misfit:"));
    RMSText->setObjectName(QStringLiteral("RMSText"));
    RMSText->setTextInteractionFlags(Qt::NoTextInteraction);
    // A misfit line too long for the window wraps, and the table moves down.
    RMSText->setWordWrap(true);
    RMSText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(RMSText, 4, 2, 501, 20, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    mModel = new PickTableModel(mTable, this);
    mDelegate = new PickCellDelegate(this);
    TimesListBox = new QTableView;
    TimesListBox->setObjectName(QStringLiteral("TimesListBox"));
    TimesListBox->setModel(mModel);
    TimesListBox->setItemDelegate(mDelegate);
    // The table reaches the bottom of the design area: 23 + 325 = 348, which is designHeight.
    place(TimesListBox, 0, 23, designWidth + 1, 325, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    setTabOrder(RMSText, TimesListBox);

    mDelegate->handlers.keyDown = [this](int row, int column, int key, bool shift) {
        return TimesListBox_CellKeyDown(row, column, key, shift);
    };
    mDelegate->handlers.textChange = [this](int row, int column) { TimesListBox_CellTextChange(row, column); };
    mDelegate->handlers.lostFocus = [this](int row, int column) { TimesListBox_CellLostFocus(row, column); };
    mDelegate->handlers.refused = [] { prompts().beep(); };

    // Comes last because it ends in refreshTable(), which needs both the view and the model to
    // exist.
    TimesListBox_Open();
}

void DataWindow::TimesListBox_Open()
{
    QTableView* v = TimesListBox;
    v->verticalHeader()->hide();
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setHighlightSections(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setDragEnabled(false);
    v->setShowGrid(true);
    v->setGridStyle(Qt::SolidLine);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                       QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Every heading sorts its column ascending, by the numbers in it.
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { TimesListBox_SortColumn(column); });
    refreshTable();
}

// ---------------------------------------------------------------- the table

void DataWindow::refreshTable()
{
    // The model reloads before the widths are set, since the number of columns and their headings
    // may have changed with the table.
    mModel->reload();
    // Each column is 100 pixels wide, or as wide as its heading needs.
    QHeaderView* header = TimesListBox->horizontalHeader();
    // The cached widths hold for one font only. A new heading font empties the cache, and the loop
    // below measures again.
    if (header->font() != mHeadingFont) {
        mHeadingFont = header->font();
        mHeadingWidths.clear();
    }
    const QFontMetrics fm(mHeadingFont);
    for (int c = 0; c < mTable.columnCount(); ++c) {
        const QString heading = qs(mTable.heading(c));
        auto width = mHeadingWidths.constFind(heading);
        if (width == mHeadingWidths.constEnd())
            width = mHeadingWidths.insert(heading, fm.horizontalAdvance(heading));
        // A heading 70 pixels wide gives max(100, 86) = 100, one of 95 pixels gives 111; the 16 is
        // room around the text.
        TimesListBox->setColumnWidth(c, std::max(columnWidth, *width + 16));
    }
}

PickTableView DataWindow::view() const
{
    const ModelWindowLink* m = myModelTable.get();
    return viewOf(m);
}

// Static, and given the model as an argument, because rebuildUpdate() needs the view of a model
// this window may not be bound to yet. Without a model the arrivals and units keep the defaults of
// PickTableView, and only the two settings are filled in.
PickTableView DataWindow::viewOf(const ModelWindowLink* m)
{
    PickTableView v;
    v.useErrorBars = Utilities::useErrorBars;
    v.significantDigits = Utilities::significantDigits;
    if (m) {
        const ArrivalsShown shown = m->arrivalsShown();
        v.reflections = shown.reflections;
        v.airwave = shown.airwave;
        v.groundRoll = shown.groundRoll;
        v.direct = shown.direct;
        v.firstRefraction = shown.firstRefraction;
        const DisplayUnits units = m->displayUnits();
        v.distanceUnit = units.distance;
        v.timeUnit = units.time;
    }
    return v;
}

// The link is set before the times are gathered, so the window stays bound to the model even when
// the user cancels and this returns false.
bool DataWindow::start(ModelWindowLink& model)
{
    myModelTable = &model;
    return rebuildFromModel(true);
}

// The table may be reading a large model's times in place, so it must have its own before the
// geophones change. The table kept during a data file's open needs the same, because abandonOpen()
// may still put it back.
void DataWindow::modelGeophonesChanging()
{
    mTable.holdsItsOwnModelTimes();
    if (mTableBeforeOpen)
        mTableBeforeOpen->holdsItsOwnModelTimes();
}

void DataWindow::updateWavesShown()
{
    rebuildFromModel(false);
}

namespace {

// The Data window's rebuild for a model whose times take long to gather.
class DataRebuildUpdate : public WindowUpdate {
public:
    // Only a reference to the model is kept, so the model has to outlive this update; the view is
    // a copy taken at construction.
    DataRebuildUpdate(const EarthModel& next, PickTableView view, std::function<void(PickTable::ModelTimes)> commit)
        : mNext(next), mView(view), mCommit(std::move(commit))
    {
    }
    int steps() const override { return std::max(0, mNext.numGeophone); }
    // Only gathers, and changes nothing in the window, so a cancelled update has nothing to undo.
    bool prepare(CalculationProgress& progress) override
    {
        // A large model's times are read where the model keeps them: it tells
        // the window before its geophones change.
        mTimes = PickTable::gatherModelTimes(mNext, mView, &progress, windowWorkIsLong(mNext));
        return mTimes.complete;
    }
    // Moves the gathered times out, so it is good for one call after a successful prepare().
    void commit() override { mCommit(std::move(mTimes)); }

private:
    const EarthModel& mNext;
    PickTableView mView;
    std::function<void(PickTable::ModelTimes)> mCommit;
    PickTable::ModelTimes mTimes;
};

} // namespace

// Splits a rebuild in two: the times are gathered by the returned object, and the table is touched
// only in its commit. The window may be deleted between the two, which the QPointer detects; the
// commit then does nothing.
std::unique_ptr<WindowUpdate> DataWindow::rebuildUpdate(ModelWindowLink& model, const EarthModel& next,
                                                        ModelChange change, double oldTimeUnit)
{
    QPointer<DataWindow> self(this);
    ModelWindowLink* m = &model;
    const auto commit = [self, m, change, oldTimeUnit](PickTable::ModelTimes times) {
        if (!self)
            return;
        switch (change) {
        // The one change that binds the window to the model and may close a Fit window left
        // without picks. The unit changes keep such a window open.
        case ModelChange::Times:
            self->myModelTable = m;
            self->rebuild(true, std::move(times));
            break;
        case ModelChange::DistanceUnit:
            self->rebuild(false, std::move(times));
            break;
        case ModelChange::TimeUnit:
            // Text typed in the old unit has to be stored before the picks are converted. The
            // finishEdit() inside rebuild() would come too late: an old number would then count as
            // one in the new unit.
            self->mDelegate->finishEdit();
            self->mTable.timeUnitsChange(oldTimeUnit, m->displayUnits().time);
            self->rebuild(false, std::move(times));
            break;
        }
    };
    return std::make_unique<DataRebuildUpdate>(next, viewOf(m), commit);
}

// Without a model there is nothing to gather or cancel, hence true. beforeRebuild runs only once
// the gathering is complete, so a cancelled change of time unit leaves the picks unconverted.
bool DataWindow::rebuildFromModel(bool closeEmptyFit, const std::function<void()>& beforeRebuild)
{
    const ModelWindowLink* m = myModelTable.get();
    if (!m)
        return true;
    // A large model's times are gathered behind the progress dialog; Cancel
    // leaves the table as it was.
    const EarthModel& model = m->earthModel();
    const PickTableView shown = view();
    const bool isLong = windowWorkIsLong(model);
    PickTable::ModelTimes times;
    if (!runWork(QStringLiteral("Filling the table of picks..."), std::max(0, model.numGeophone), isLong,
                 [&](CalculationProgress& progress) {
                     times = PickTable::gatherModelTimes(model, shown, &progress, isLong);
                     return times.complete;
                 },
                 this))
        return false;
    if (beforeRebuild)
        beforeRebuild();
    rebuild(closeEmptyFit, std::move(times));
    return true;
}

void DataWindow::rebuild(bool closeEmptyFit, PickTable::ModelTimes times)
{
    const ModelWindowLink* m = myModelTable.get();
    if (!m)
        return;
    // Must precede the update, which may move the rows: the edit belongs to a row by its number.
    mDelegate->finishEdit();
    // The rebuild puts the rows back in geophone order, sizes them to the
    // spread and shows or hides the uncertainty columns as the setting says.
    mTable.updateWavesShown(m->earthModel(), view(), times);
    // The former model times go once the event loop comes round again:
    // freeing many takes a while.
    QTimer::singleShot(0, this, [former = std::make_shared<PickTable::ModelTimes>(std::move(times))] {});
    refreshTable();
    reloadPlot();
    // reloadFit() stands first in the test so that the Fit window gets the picks whatever
    // closeEmptyFit says. It is also false when there is no Fit window, which the last condition
    // sorts out.
    if (!reloadFit() && closeEmptyFit && myFitWindow) {
        FitWindowLink* fit = myFitWindow;
        // Cleared before the close, so nothing that runs during it can reach the closing window
        // through this link.
        myFitWindow = nullptr;
        if (QWidget* w = fit->window())
            w->close();
    }
    updateRMS();
}

void DataWindow::reloadPlot()
{
    if (ModelWindowLink* m = myModelTable.get())
        if (PlotWindowLink* plot = m->plotWindow())
            plot->loadObservations(*this);
}

bool DataWindow::reloadFit()
{
    return myFitWindow && myFitWindow->loadObservations(*this);
}

void DataWindow::updateRMS()
{
    const ModelWindowLink* m = myModelTable.get();
    const double timeUnit = m ? m->displayUnits().time : 0.001;
    RMSText->setText(qs(mTable.updateRMS(timeUnit)));
    fitMisfitLine();
}

void DataWindow::fitMisfitLine()
{
    // The line is as tall as its wrapped text at the width it has now; the
    // table starts just below it and keeps its bottom edge.
    AnchorLayout* layout = placement();
    const QRect line = layout->designRect(RMSText);
    // The design width plus what the window has gained or lost against its design size: 501
    // designed for a 542 wide window becomes 601 when the window is 642 wide.
    const int width = line.width() + clientSize().width() - layout->designSize().width();
    const int height = std::max(designMisfitHeight, RMSText->heightForWidth(std::max(1, width)));
    if (height == line.height())
        return;
    // The design rectangles are changed, not the widgets' current geometry, so later resizes start
    // from the new heights.
    layout->setDesignRect(RMSText, QRect(line.left(), line.top(), line.width(), height));
    const QRect table = layout->designRect(TimesListBox);
    const int top = line.top() + height + 1;
    layout->setDesignRect(TimesListBox, QRect(table.left(), top, table.width(), table.bottom() + 1 - top));
}

// A change of width can wrap the misfit line differently, so its height is worked out again.
void DataWindow::resizeEvent(QResizeEvent* e)
{
    ProgramWindow::resizeEvent(e);
    fitMisfitLine();
}

// Works on the table alone: no model times are gathered, so there is nothing to cancel.
void DataWindow::changeErrorsView()
{
    mDelegate->finishEdit();
    mTable.changeErrorsView(Utilities::useErrorBars);
    // The digits of the Preferences dialog show at once too.
    mTable.setSignificantDigits(Utilities::significantDigits);
    refreshTable();
    updateRMS();
}

void DataWindow::timeUnitsChange(double oldUnit, double newUnit)
{
    rebuildFromModel(false, [this, oldUnit, newUnit] {
        mDelegate->finishEdit();
        mTable.timeUnitsChange(oldUnit, newUnit);
    });
}

void DataWindow::distanceUnitChange()
{
    rebuildFromModel(false);
}

dixLayer DataWindow::invertReflection(int column) const
{
    const ModelWindowLink* m = myModelTable.get();
    if (!m)
        return dixLayer{0, 0, 0, 0, -1, "Insufficient data points to fit ", 0, 0};
    return mTable.invertReflection(column, m->earthModel(), m->displayUnits().time);
}

// ---------------------------------------------------------------- editing

bool DataWindow::TimesListBox_CellKeyDown(int row, int column, int key, bool shift)
{
    switch (PickTable::keyEffect(static_cast<char32_t>(key))) {
    // The target cell is found while the edited cell is still open. When there is none the edit
    // simply ends, and the key still counts as used.
    case PickTable::KeyEffect::Walk: {
        // The cell's edit ends first (stored or refused), then the next opens.
        const auto next = mTable.nextEditCell(row, column, shift);
        mDelegate->finishEdit();
        if (next)
            editCell(next->first, next->second);
        return true;
    }
    case PickTable::KeyEffect::Pass:
        return false;
    case PickTable::KeyEffect::Consume:
        return true;
    }
    return true;
}

void DataWindow::editCell(int row, int column)
{
    const QModelIndex index = mModel->index(row, column);
    if (!index.isValid())
        return;
    TimesListBox->setCurrentIndex(index);
    TimesListBox->scrollTo(index);
    TimesListBox->edit(index);
    // The editor exists only after edit() has opened one, so the pointer is tested.
    if (QLineEdit* e = mDelegate->editor())
        e->selectAll();
}

// Marks the data while the user types, before the text is stored, so an edit still open already
// counts as unsaved when the window is asked to close.
void DataWindow::TimesListBox_CellTextChange(int, int)
{
    changed_ = true;
    setModifiedMark(true);
}

// The other windows and the misfit follow when the cell is left, not at each keystroke. A Fit
// window that finds no picks stays open here.
void DataWindow::TimesListBox_CellLostFocus(int, int)
{
    reloadPlot();
    reloadFit();
    updateRMS();
}

void DataWindow::TimesListBox_SortColumn(int column)
{
    // The open edit is tied to a row number, which may mean another pick after the sort.
    mDelegate->finishEdit();
    mTable.sortRows(column, true);
    mModel->rowsReordered();
}

void DataWindow::setModifiedMark(bool on)
{
    Utilities::SetWindowModified(this, on);
}

// ---------------------------------------------------------------- events

void DataWindow::Event_Open()
{
    changed_ = false;
    setModifiedMark(false);
}

void DataWindow::Event_Close()
{
    if (ModelWindowLink* m = myModelTable.get())
        m->checkClosedWindows();
}
