/*
 * Edits a layered earth model and its geophone spread, and keeps the Data, Plot and Section
 * windows in step with it. Values are held in metres, seconds and metres per second; a shown text
 * is the held value divided by the unit factor, and an edit is multiplied back. An accepted edit
 * goes straight into the model, marks it changed and turns the Calc button on, while the travel
 * times wait for calculate(). New times and switches of distance or time unit pass through
 * refreshWindows(), which the user can cancel, so state changes only once it has agreed. Slot 0 of
 * the layers and of the geophones is a placeholder.
 */
#include "model/modeltable.h"

#include "core/filevalues.h"
#include "core/modelfile.h"
#include "core/numbers.h"
#include "dialogs/alertwindow.h"
#include "dialogs/unixbutton.h"
#include "model/layercelldelegate.h"
#include "model/layercolumns.h"
#include "platform/atomicfile.h"
#include "platform/backgroundwork.h"
#include "platform/filetypes.h"
#include "platform/menu.h"
#include "platform/prefsstore.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"
#include "platform/windowservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A QPointer turns null by itself when the window is deleted, so existing() then gives null and
// instance() makes a new window instead of handing out a dead one.
QPointer<ModelTable> g_shared;

// The help viewer's class: a lone help window does not keep the program open.
constexpr const char* helpViewerClass = "UniHelpViewer";

constexpr int designWidth = 473;
constexpr int designHeight = 365;
constexpr int minWidth = 400;
constexpr int minHeight = 360;

const QString notCalculated = QStringLiteral("Model not yet calculated");
const QString calculated = QStringLiteral("Model shown produced times and curves");

QString StrQ(double v)
{
    return qs(Str(v));
}

// Val takes the number a text starts with, so "12abc" reads as 12. Callers that must refuse such a
// text ask IsNumberText() as well.
double ValQ(const QString& s)
{
    return Val(s.toStdString());
}

// The value a shown text stands for.  A text that is exactly how `stored`
// is shown keeps `stored`: the round trip through fifteen digits would
// otherwise nudge a value each time the units are switched back and forth.
double shownValue(const QString& text, double stored, double unit)
{
    // With 10 m held and kilometres shown, the text is that of 10 / 1000. Finding the same text
    // again gives back exactly 10, with no multiplication that could be off in the last digit.
    if (text == StrQ(stored / unit))
        return stored;
    // An edited text is in the shown unit: 0.012 with a unit of 1000 becomes 12 m.
    return ValQ(text) * unit;
}

// True when a finished edit's text reads as exactly the stored value.
bool showsStored(const QString& text, double stored, double unit)
{
    // The exact comparison of doubles works because shownValue() hands back `stored` itself for an
    // untouched text. The number test comes first, as "10abc" would otherwise pass for 10.
    return IsNumberText(text.toStdString()) && shownValue(text, stored, unit) == stored;
}

// The text that a refused cell edit puts back: the stored value as the
// pattern "######.###" writes it, or with all its digits where that would
// read as another number.
QString restoredCellText(double stored, double unit)
{
    const QString brief = qs(Format(stored / unit, "######.###"));
    // A held 12.5 survives the three decimals and is shown briefly. A held 12.34567 would read
    // back as 12.346, so it gets all its digits and a later look at the cell does not take it for
    // an edit.
    return ValQ(brief) * unit == stored ? brief : StrQ(stored / unit);
}

} // namespace

// The spread, the layers and the arrivals shown as keepSpreadAndLayers()
// found them, with what the controls showed.
struct ModelTable::KeptSpreadAndLayers {
    explicit KeptSpreadAndLayers(const EarthModel& m) : model(m) {}
    // EditNumGeophones_TextChange() hands this the geophones it is about to cut off, since
    // shrinking the list destroys them and a restore needs them back.
    KeptModel model;
    // The order is count, shot offset, spacing; restoreSpreadAndLayers() reads the texts back by
    // these positions.
    QStringList fieldTexts;
    // Each row's cells (null where a row had none).
    std::vector<std::vector<std::unique_ptr<QTableWidgetItem>>> layerCells;
    bool reflections = false;
    bool calcEnabled = false;
    bool deleteEnabled = false;
    bool changed = false;
    bool marked = false;
    QString status;
    // The widget that had the focus may be deleted before the restore, such as the editor of a
    // cell. The QPointer is then null and the restore clears the focus instead.
    QPointer<QWidget> focus;
};

// ---------------------------------------------------------------- creation

ModelTable* ModelTable::instance()
{
    // The result of `new` is not stored here because the constructor registers the window in
    // g_shared itself.
    if (!g_shared) {
        auto* w = new ModelTable;
        w->show();
    }
    return g_shared;
}

ModelTable* ModelTable::existing()
{
    return g_shared;
}

ModelTable::ModelTable() : ProgramWindow(QSize(designWidth, designHeight))
{
    // Registered before anything else is set up, so that code reached from the rest of the
    // constructor finds this window through instance() and does not start a second one.
    if (!g_shared)
        g_shared = this;
    // Qt replaces "[*]" in a title with its modified mark, or with nothing while the window is
    // unmodified. A title without it could not show the mark, so SaveModel() appends it too.
    setUpWindow(QStringLiteral("ModelTable"), QStringLiteral("Model Table[*]"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    CreateControls();
    setUpSizes(QSize(minWidth, minHeight), QSize(designWidth, designHeight));
    AddMenuHandlers();
    // Comes after CreateControls(), because it fills the table and the spread fields and runs a
    // first calculation through the Calc button and the status text.
    Event_Open();
}

ModelTable::~ModelTable()
{
    // The Plot and Data windows are told while the model still exists; the members are destroyed
    // as soon as this body ends.
    letWindowsKeepTheirTimes();
    // This body does not delete the delegate, so it must let go of its owner before that owner is
    // half destroyed.
    mDelegate->forgetOwner();
    // The base class hides the window on its way out, which takes the focus
    // from a field and would run its handlers on a half-destroyed window.
    for (QLineEdit* field : {EditNumGeophones, EditShotOffset, EditGeophoneSpace})
        field->disconnect(this);
}

// Takes a design rectangle within the 473 by 365 frame and the edges the control stays tied to
// when the window is resized. Fields, the table and the word-wrapped status text keep their design
// size whatever their content.
void ModelTable::placeControl(QWidget* control, int left, int top, int width, int height, Qt::Edges locks)
{
    // Widen (never shrink) a control whose caption would be clipped in this
    // font; buttons and check boxes may also need more height than designed.
    const QSize hint = control->sizeHint();
    // A button designed as 164 by 20 whose font asks for 180 by 24 is placed as 180 by 24; one
    // that asks for 150 by 18 stays as designed.
    if (qobject_cast<QPushButton*>(control) || qobject_cast<QCheckBox*>(control)) {
        width = std::max(width, hint.width());
        height = std::max(height, hint.height());
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap()) {
        width = std::max(width, hint.width());
    }
    place(control, left, top, width, height, locks);
}

// Changes the design rectangle and not just the present geometry, so that the wider label lasts
// when the window is laid out again. Going back to a shorter unit word does not narrow it.
void ModelTable::fitLabel(QLabel* label)
{
    // A unit word may make a label's text longer than its design width.
    QRect r = placement()->designRect(label);
    if (r.width() < label->sizeHint().width()) {
        r.setWidth(label->sizeHint().width());
        placement()->setDesignRect(label, r);
    }
}

void ModelTable::CreateControls()
{
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    };
    auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignLeft);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new UnixButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto check = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    geophoneCountLabel = label("geophoneCountLabel", QStringLiteral("Number of geophones:"));
    placeControl(geophoneCountLabel, 20, 14, 159, 20, Qt::LeftEdge | Qt::TopEdge);
    EditNumGeophones = field("EditNumGeophones");
    placeControl(EditNumGeophones, 167, 13, 80, 22, Qt::LeftEdge | Qt::TopEdge);
    shotOffsetLabel = label("shotOffsetLabel", QStringLiteral("Shot offset (m):"));
    placeControl(shotOffsetLabel, 20, 38, 100, 20, Qt::LeftEdge | Qt::TopEdge);
    EditShotOffset = field("EditShotOffset");
    placeControl(EditShotOffset, 167, 37, 80, 22, Qt::LeftEdge | Qt::TopEdge);
    spacingLabel = label("spacingLabel", QStringLiteral("Geophone spacing (m):"));
    placeControl(spacingLabel, 20, 63, 159, 20, Qt::LeftEdge | Qt::TopEdge);
    EditGeophoneSpace = field("EditGeophoneSpace");
    placeControl(EditGeophoneSpace, 167, 62, 80, 22, Qt::LeftEdge | Qt::TopEdge);

    // Row r shows layers[r + 1], since layers[0] is the placeholder, and the last row is the
    // half-space. Code that goes from a row to a layer has to add this one.
    layerTable = new QTableWidget(0, 3, this);
    layerTable->setObjectName(QStringLiteral("layerTable"));
    layerTable->setHorizontalHeaderLabels(
        {QStringLiteral("Layer"), QStringLiteral("Thickness (m)"), QStringLiteral("Velocity (m/s)")});
    layerTable->verticalHeader()->hide();
    layerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layerTable->horizontalHeader()->setSectionsClickable(false);
    layerTable->horizontalHeader()->setHighlightSections(false);
    layerTable->setShowGrid(false);
    layerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    layerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    layerTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sideways only when the numbers need more room than the list has.
    layerTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layerTable->setDragEnabled(false);
    layerTable->setSortingEnabled(false);
    // With the list's own Tab handling off, Tab moves on to the next control. While a cell is
    // being edited, layerTable_CellKeyDown() decides where it goes.
    layerTable->setTabKeyNavigation(false);
    layerTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    layerTable->setToolTip(
        QStringLiteral("Change layer thickness and wavespeed; add or delete layers with buttons."));
    mDelegate = new LayerCellDelegate(this);
    // A view does not take ownership of its delegate, so mDelegate stays this window's concern;
    // the destructor relies on the pointer still being good.
    layerTable->setItemDelegate(mDelegate);
    new LayerColumns(layerTable);
    placeControl(layerTable, 9, 95, 449, 134, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    AddLayerButton = button("AddLayerButton", QStringLiteral("Add Layer"));
    placeControl(AddLayerButton, 20, 241, 107, 20, Qt::LeftEdge | Qt::BottomEdge);
    DeleteLayerButton = button("DeleteLayerButton", QStringLiteral("Delete Layer"));
    placeControl(DeleteLayerButton, 177, 241, 137, 20, Qt::LeftEdge | Qt::BottomEdge);
    DeleteLayerButton->setEnabled(false);
    CalcButton = button("CalcButton", QStringLiteral("Update Times and Plots"));
    placeControl(CalcButton, 20, 273, 164, 20, Qt::BottomEdge);
    FromPlotButton = button("FromPlotButton", QStringLiteral("Model from Picks"));
    placeControl(FromPlotButton, 202, 273, 118, 20, Qt::BottomEdge);
    FromPlotButton->setEnabled(false);

    StatusText = label("StatusText", QStringLiteral("Status"));
    StatusText->setWordWrap(true);
    StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeControl(StatusText, 259, 13, 199, 70, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    AirwaveCB = check("AirwaveCB", QStringLiteral("Air Wave"));
    placeControl(AirwaveCB, 20, 305, 80, 20, Qt::BottomEdge);
    GroundRollCB = check("GroundRollCB", QStringLiteral("Ground Roll"));
    placeControl(GroundRollCB, 20, 330, 107, 20, Qt::BottomEdge);
    DirectWaveCB = check("DirectWaveCB", QStringLiteral("Direct Wave"));
    placeControl(DirectWaveCB, 167, 305, 104, 20, Qt::BottomEdge);
    FirstRefractCB = check("FirstRefractCB", QStringLiteral("First Refraction"));
    placeControl(FirstRefractCB, 167, 330, 110, 20, Qt::BottomEdge);
    ReflectionCB = check("ReflectionCB", QStringLiteral("Reflections"));
    placeControl(ReflectionCB, 318, 319, 95, 20, Qt::BottomEdge);

    // Tab walks every control from the top down; inside the layer list a
    // cell being edited has a walk of its own.
    QWidget* const tabOrder[] = {EditNumGeophones, EditShotOffset, EditGeophoneSpace, layerTable,
                                 AddLayerButton,   DeleteLayerButton, CalcButton,   FromPlotButton,
                                 AirwaveCB,        GroundRollCB,    DirectWaveCB,   FirstRefractCB,
                                 ReflectionCB};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // textChanged also fires when the program calls setText(), so writing a field runs the same
    // handler as typing in it. Only the `loading` flag holds the handlers back.
    connect(EditNumGeophones, &QLineEdit::textChanged, this, [this] { EditNumGeophones_TextChange(); });
    connect(EditShotOffset, &QLineEdit::textChanged, this, [this] { EditShotOffset_TextChange(); });
    connect(EditGeophoneSpace, &QLineEdit::textChanged, this, [this] { EditGeophoneSpace_TextChange(); });
    connect(EditNumGeophones, &QLineEdit::editingFinished, this, [this] { EditNumGeophones_LostFocus(); });
    connect(EditShotOffset, &QLineEdit::editingFinished, this, [this] { EditShotOffset_LostFocus(); });
    connect(EditGeophoneSpace, &QLineEdit::editingFinished, this, [this] { EditGeophoneSpace_LostFocus(); });
    connect(AddLayerButton, &QPushButton::clicked, this, [this] { AddLayerButton_Action(); });
    connect(DeleteLayerButton, &QPushButton::clicked, this, [this] { DeleteLayerButton_Action(); });
    connect(CalcButton, &QPushButton::clicked, this, [this] { CalcButton_Action(); });
    connect(FromPlotButton, &QPushButton::clicked, this, [this] { FromPlotButton_Action(); });
    // The boxes use clicked, which setChecked() does not emit. That lets showReflections() and
    // restoreSpreadAndLayers() set a box without turning the Calc button on.
    connect(AirwaveCB, &QCheckBox::clicked, this, [this] { AirwaveCB_Action(); });
    connect(GroundRollCB, &QCheckBox::clicked, this, [this] { GroundRollCB_Action(); });
    connect(DirectWaveCB, &QCheckBox::clicked, this, [this] { DirectWaveCB_Action(); });
    connect(FirstRefractCB, &QCheckBox::clicked, this, [this] { FirstRefractCB_Action(); });
    connect(ReflectionCB, &QCheckBox::clicked, this, [this] { ReflectionCB_Action(); });

    layerTable_Open();
}

// ---------------------------------------------------------------- events

void ModelTable::Event_Open()
{
    // Sets metres, milliseconds and metres per second as the starting units, which
    // readPreferences() then passes on as its starting values and may replace.
    Utilities::significantDigits = 3;
    distanceUnit = 1;
    Menu::instance().setChecked(QStringLiteral("Unitsmetersm"), true);
    timeUnit = 0.001;
    Menu::instance().setChecked(QStringLiteral("Unitsmillisecondsms"), true);
    speedUnit = 1;
    Menu::instance().setChecked(QStringLiteral("Unitsms"), true);

    layer pseudo;
    // This placeholder fills slot 0 so that real layers count from 1. Its velocity does enter one
    // sum: the second layer ever added averages the layer above with it, (8000 + 0.001) / 2 =
    // 4000.0005.
    pseudo.thickness = 0;
    pseudo.dip = 0;
    pseudo.velocity = 0.001;
    layers.assign(1, pseudo);

    shotOffset = 10;
    spacing = 10;
    numGeophone = 10;
    // Eleven entries hold ten geophones, numbered 1 to 10, after the unused slot 0.
    // EditNumGeophones_TextChange() keeps the same rule of count plus one.
    phones.assign(11, geophone{});
    PlotWinLimits = {};
    sectionWinLimits = {};
    dataWinLimits = {};

    readPreferences();

    addLayer();
    // Counting from 1 puts the first geophone right at the shot offset: with an offset and a
    // spacing of 10 they stand at 10, 20 and so on up to 100.
    for (int i = 1; i <= numGeophone; ++i)
        phones[i].x = shotOffset + static_cast<double>(i - 1) * spacing;

    // The preferences gave only the factor. It is set back to 1 first because changeToKilometers()
    // does nothing when the factor is already 1000, and the headings, labels and menu marks would
    // then still say metres. A factor other than 1 ends up as kilometres.
    if (distanceUnit != 1) {
        distanceUnit = 1;
        changeToKilometers();
    }
    // Any saved time factor that does not select seconds means milliseconds:
    // a stray factor such as 0.05 would show every time in odd units.
    if (timeUnit > 0.1) {
        // Reset for the same reason as the distance factor: changeToSeconds() returns at once when
        // the factor is already 1.
        timeUnit = 0.001;
        changeToSeconds();
    } else {
        timeUnit = 0.001;
    }
    if (speedUnit != 1) {
        // speedSwitch() also returns early when its target is already in force, so the saved
        // factor gives way to 1 before the switch.
        speedUnit = 1;
        changeToKps();
    }

    // These writes run the text handlers, which set the status to not calculated. The calculation
    // therefore follows them.
    EditGeophoneSpace->setText(StrQ(spacing / distanceUnit));
    EditNumGeophones->setText(qs(IntStr(numGeophone)));
    EditShotOffset->setText(StrQ(shotOffset / distanceUnit));

    calculateTimes();
    // Must come after the calculation, which marks the model as changed; a model nobody has
    // touched yet would otherwise ask to be saved on closing.
    changed = false;
    setModifiedMark(false);
}

// Fit lines are made in another window, so the count is looked at when the user comes back to this
// one. Nothing is switched off here, even when the lines are gone.
void ModelTable::Event_Activate()
{
    if (myDataWindow) {
        if (FitWindowLink* fit = myDataWindow->fitWindow(); fit && fit->fittedLineCount() > 0)
            FromPlotButton->setEnabled(true);
    }
}

bool ModelTable::otherWindowsOpen() const
{
    // Every program window counts, hidden ones and this one included; a lone
    // help window does not keep the program running.
    const WindowRegistry& registry = WindowRegistry::instance();
    const int count = registry.count();
    if (count == 2 && registry.containsClass(helpViewerClass))
        return false;
    return count != 1;
}

// True means that closing may go on, after a save or after Don't Save, and `discarded` tells the
// two apart. Cancel, a cancelled file dialog and a failed save all give false.
bool ModelTable::askToSaveChanges(bool& discarded)
{
    discarded = false;
    const Prompts::SaveAnswer answer =
        prompts().savePrompt(QStringLiteral("Do you want to save changes to the model before closing?"),
                             QStringLiteral("If you don't save, your changes will be lost. "));
    if (answer == Prompts::Cancel)
        return false;
    if (answer == Prompts::DontSave) {
        discarded = true;
        return true;
    }
    const QString path = FileTypes::chooseFileToSave(QStringLiteral("Save Model"), QStringLiteral("mySondrixModel"));
    // A cancelled file dialog is a change of mind: keep the window and its
    // edits, and stop a quit in progress.
    if (path.isEmpty())
        return false;
    return SaveModel(path);
}

// Leaves `changed` set after Don't Save. Event_CancelClose() therefore looks at quitAgreed()
// before asking, or the user would be asked twice.
bool ModelTable::agreeToQuit()
{
    bool discarded = false;
    return !changed || askToSaveChanges(discarded);
}

// Returns true to keep the window from closing and false to let it close.
bool ModelTable::Event_CancelClose(bool appQuitting)
{
    const bool others = otherWindowsOpen();
    if (!appQuitting && others) {
        // The other windows still work from this model, so the window is only hidden.
        // checkClosedWindows() ends the program once they are gone.
        hide();
        return true;
    }
    // A quit has asked its question before closing any window.
    if (changed && !WindowRegistry::instance().quitAgreed()) {
        bool discarded = false;
        if (!askToSaveChanges(discarded))
            return true;
        // Without the edits there is nothing left for the Plot and Data windows to show, so they
        // are asked to close too. After a successful save they are left alone.
        if (discarded) {
            if (myPlotWindow)
                myPlotWindow->window()->close();
            if (myDataWindow)
                myDataWindow->window()->close();
        }
    }
    if (!others && !appQuitting) {
        // The last window closes: the program quits.  The quit's own offer to
        // close this window finds it already closing and passes it by, so the
        // preferences are written here, as that offer would.
        changed = false;
        // `changed` was cleared first so that agreeToQuit(), if the quit asks it, agrees without
        // putting the same question again.
        savePreferences();
        WindowRegistry::instance().quitApplication();
        return false;
    }
    if (appQuitting)
        savePreferences();
    return false;
}

// ---------------------------------------------------------------- layers

QTableWidgetItem* ModelTable::cell(int row, int column)
{
    QTableWidgetItem* it = layerTable->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // Layer numbers can be selected but not typed over. A new thickness cell starts out
        // editable, so whoever makes a half-space row has to lock that cell with
        // setCellEditable().
        it->setFlags(column == 0 ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                 : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
        layerTable->setItem(row, column, it);
    }
    return it;
}

// Gives an empty text for a cell without an item and makes none, so that reading leaves the table
// as it is.
QString ModelTable::cellText(int row, int column) const
{
    QTableWidgetItem* it = layerTable->item(row, column);
    return it ? it->text() : QString();
}

void ModelTable::setCell(int row, int column, const QString& text)
{
    cell(row, column)->setText(text);
}

void ModelTable::setCellEditable(int row, int column, bool editable)
{
    QTableWidgetItem* it = cell(row, column);
    Qt::ItemFlags f = it->flags();
    it->setFlags(editable ? (f | Qt::ItemIsEditable) : (f & ~Qt::ItemIsEditable));
}

void ModelTable::layerTable_Open()
{
    // Cell kinds are per item: column 0 is plain, the others editable (see cell()).
    layerTable->setSortingEnabled(false);
}

// Adds a new half-space at the bottom and turns the old one into an ordinary layer. It leaves the
// changed mark and the Calc button to the caller, which lets Event_Open() use it for the first
// layer. False means that the model is full and nothing was touched.
bool ModelTable::addLayer()
{
    const int c = layerTable->rowCount();
    // Index of the present half-space, or 0 when there is just the placeholder.
    const int u = static_cast<int>(layers.size()) - 1;
    // A model file holds no more layers than this: one more could be saved
    // but never opened again.
    if (u >= maxLayers) {
        prompts().beep();
        return false;
    }
    if (c == 0) {
        layerTable->insertRow(0);
        setCell(0, 0, qs(IntStr(1)));
        setCell(0, 2, qs(Utilities::formattedString(8000 / speedUnit)));
    } else {
        layerTable->insertRow(c);
        setCell(c, 0, StrQ(ValQ(cellText(c - 1, 0)) + 1));
        // The old half-space row becomes a layer of finite thickness, so its cell is opened for
        // editing and gets a number in place of "infinite".
        setCellEditable(c - 1, 1, true);
        setCell(c - 1, 1, StrQ(10));
        setCell(c, 2, cellText(c - 1, 2));
        // Has to be worked out before layers[u].velocity is overwritten further down, or the mean
        // would be taken twice. The cell gets the rounded form while the model keeps the full
        // value.
        setCell(c - 1, 2,
                qs(Utilities::formattedString(((layers[u].velocity + layers[u - 1].velocity) / 2) / speedUnit)));
    }
    setCellEditable(c, 1, false);
    setCell(c, 1, QStringLiteral("infinite"));
    DeleteLayerButton->setEnabled(true);

    layer L;
    if (u < 1) {
        L.velocity = 8000;
    } else {
        // Ten of the shown unit, to match the 10 written in the cell: 10 m, or 10000 m when
        // kilometres are shown.
        layers[u].thickness = 10 * distanceUnit;
        // The new half-space takes over the old one's speed before the old one is slowed. With
        // 4000 above a half-space of 8000, the layer between becomes 6000 and the new bottom stays
        // at 8000.
        L.velocity = layers[u].velocity;
        layers[u].velocity = (L.velocity + layers[u - 1].velocity) / 2;
        setLayerTimes(model, u);
    }
    L.thickness = halfSpaceThickness;
    L.dip = 0;
    layers.push_back(L);
    setLayerTimes(model, static_cast<int>(layers.size()) - 1);
    if (myPlotWindow)
        myPlotWindow->window()->update();
    return true;
}

void ModelTable::AddLayerButton_Action()
{
    if (!addLayer())
        return;
    // Reached only when a layer was really added, so a refused one leaves status and changed mark
    // alone.
    CalcButton->setEnabled(true);
    StatusText->setText(notCalculated);
    markChanged();
}

void ModelTable::DeleteLayerButton_Action()
{
    int r = layerTable->currentRow();
    // Qt can keep a current row that is no longer selected. Deleting it would surprise the user,
    // so without a visible selection the last row is taken, which is the half-space.
    if (!layerTable->selectionModel()->isRowSelected(r, QModelIndex()))
        r = -1;
    if (r < 0)
        r = layerTable->rowCount() - 1;
    // addLayer() enables the button even for the first layer, so the request can arrive with a
    // single row. A model needs its half-space, so it is turned down with an alert.
    if (r == 0 && layerTable->rowCount() < 2) {
        AlertWindow& alert = AlertWindow::instance();
        alert.StaticText1->setText(QStringLiteral("Cannot delete single layer"));
        alert.ShowModalWithin(this);
        return;
    }
    layerTable->removeRow(r);
    // Row r belongs to layers[r + 1]: deleting the second row, r = 1, erases layers[2]. Table and
    // list must shrink together or the rows would show other layers' values.
    layers.erase(layers.begin() + r + 1);
    // The rows below have moved up by one, so each number drops by one; with row 2 of 4 gone, 3
    // and 4 become 2 and 3.
    for (int i = r; i < layerTable->rowCount(); ++i)
        setCell(i, 0, StrQ(ValQ(cellText(i, 0)) - 1));
    // True when the last row was the one removed: with three rows and r = 2, two are left. The row
    // above is now the half-space, so its thickness is shown as infinite and locked.
    if (r == layerTable->rowCount()) {
        setCell(r - 1, 1, QStringLiteral("infinite"));
        setCellEditable(r - 1, 1, false);
    }
    if (layerTable->rowCount() == 1)
        DeleteLayerButton->setEnabled(false);
    CalcButton->setEnabled(true);
    StatusText->setText(notCalculated);
    markChanged();
}

void ModelTable::layerTable_CellAction(int row, int column)
{
    // Layer numbers hold no value of the model, and a row must have its layer in the list before
    // it is used as an index.
    if (row < 0 || row + 1 >= static_cast<int>(layers.size()) || (column != 1 && column != 2))
        return;
    layer& L = layers[row + 1];
    const double unit = column == 1 ? distanceUnit : speedUnit;
    // A reference into the layer, so the assignment below writes the model directly. With km/s
    // shown, a typed 2.5 is stored as 2500.
    double& stored = column == 1 ? L.thickness : L.velocity;
    const QString text = cellText(row, column);
    const double v = shownValue(text, stored, unit);
    // A text that is no number ("xyz", "1,5", "12abc") is not taken for
    // the number it starts with: the cell would show one value and the
    // model hold another.  A layer needs a finite thickness and a finite,
    // positive speed: a zero speed would divide every travel time by zero.
    // Beyond the model file's limits a saved model could not be opened again.
    const bool refused = !IsNumberText(text.toStdString()) || !std::isfinite(v) || v < 0 || (column == 2 && v == 0) ||
                         !FileValues::inRange(v, column == 1 ? FileValues::thickness : FileValues::velocity);
    if (refused) {
        prompts().beep();
        // `stored` has not been touched yet, so it still holds the value from before the edit.
        setCell(row, column, restoredCellText(stored, unit));
        return;
    }
    // Opening a cell and leaving it as it was does not mark the model changed or ask for a new
    // calculation.
    if (v == stored)
        return;
    stored = v;
    markChanged();
    if (!CalcButton->isEnabled()) {
        CalcButton->setEnabled(true);
        StatusText->setText(notCalculated);
    }
}

// Tab goes through the thickness and velocity of each row, then the half-space's velocity, then
// back to the top. With three rows, counting from 0: (0,1), (0,2), (1,1), (1,2), (2,2), (0,1).
// Shift walks the same ring backwards.
bool ModelTable::layerTable_CellKeyDown(int row, int column, bool shift)
{
    const int c = layerTable->rowCount();
    const int k = 3;
    int r = row;
    int col = column;
    if (!shift) {
        // The last row has one editable cell, its velocity, so the next stop is the first row's
        // thickness.
        if (row == c - 1) {
            r = 0;
            col = 1;
        } else if (column < k - 1) {
            col = column + 1;
        } else if (row < c - 2) {
            // Below this row lies another ordinary layer, so its thickness comes next. The branch
            // after this one is for the row just above the half-space, where the thickness column
            // has to be skipped.
            r = row + 1;
            col = 1;
        } else {
            r = row + 1;
            col = 2;
        }
    } else {
        // Start of the ring going backwards: wraps to the half-space's velocity, the last editable
        // cell.
        if (row == 0 && column == 1) {
            r = c - 1;
            col = 2;
        } else if (row == c - 1 || column < 2) {
            // From the half-space or from a thickness, the cell before is the velocity of the row
            // above.
            r = row - 1;
            col = k - 1;
        } else {
            col = column - 1;
        }
    }
    // With a single row the walk would reach the plain half-space thickness
    // or a row above the first: stay in the cell being edited instead.
    QTableWidgetItem* target = (r >= 0 && r < c) ? layerTable->item(r, col) : nullptr;
    if (!target || !(target->flags() & Qt::ItemIsEditable)) {
        r = row;
        col = column;
    }
    editCell(r, col);
    return true;
}

void ModelTable::editCell(int row, int column)
{
    QTableWidgetItem* it = layerTable->item(row, column);
    if (!it)
        return;
    // The cell is made current and its editor opened before the text is selected, as there is no
    // editor to select in until then. The selection lets typing replace the old number.
    layerTable->setCurrentCell(row, column);
    layerTable->editItem(it);
    mDelegate->selectAllInEditor();
}

// Only adds rows and sets which cells can be edited. updateLayers() fills the cells and removes
// surplus rows but makes no new ones, so a model that has grown needs this call first.
void ModelTable::fitLayerRows()
{
    const int n = model.halfSpace();
    while (layerTable->rowCount() < n) {
        const int r = layerTable->rowCount();
        layerTable->insertRow(r);
        setCell(r, 0, qs(IntStr(r + 1)));
    }
    // Every layer's thickness can be edited but the half-space's.
    for (int r = 0; r < n; ++r)
        setCellEditable(r, 1, r < n - 1);
    DeleteLayerButton->setEnabled(n > 1);
}

// Writes the whole table from the model in the units now in force. Callers that change a unit must
// therefore set its factor before calling.
void ModelTable::updateLayers()
{
    const int n = static_cast<int>(layers.size()) - 1;
    for (int i = 1; i <= n - 1; ++i) {
        // Written with StrQ(), the form shownValue() compares against, so an untouched cell gives
        // back exactly the stored value.
        setCell(i - 1, 1, StrQ(layers[i].thickness / distanceUnit));
        setCell(i - 1, 2, StrQ(layers[i].velocity / speedUnit));
    }
    // Surplus rows go before the half-space row is written, so that row n - 1 is the last one.
    while (layerTable->rowCount() > n)
        layerTable->removeRow(layerTable->rowCount() - 1);
    if (n >= 1) {
        setCell(n - 1, 1, QStringLiteral("INF"));
        setCell(n - 1, 2, StrQ(layers[n].velocity / speedUnit));
    }
}

// ---------------------------------------------------------------- spread

void ModelTable::EditNumGeophones_TextChange()
{
    // restoreSpreadAndLayers() puts the geophones back itself and writes the fields with this flag
    // set; handling the text here would change the model a second time.
    if (loading)
        return;
    const double v = ValQ(EditNumGeophones->text());
    // Only a whole count from 1 up to the program's limit makes a spread; a
    // fraction or a huge count is refused like a zero.
    if (v >= 1 && v <= maxGeophones && v == std::floor(v)) {
        // Compared before the count is overwritten. Writing the same count again, as a refused
        // entry does, then leaves the model unmarked.
        const bool differs = Int32(v) != numGeophone;
        // The windows are told before the list is resized, and just when its length will change: a
        // count of 24 needs 25 entries.
        if (static_cast<std::size_t>(v) + 1 != phones.size())
            letWindowsKeepTheirTimes();
        numGeophone = Int32(v);
        // While a kept state exists, the entries past the new length are handed over before
        // resize() destroys them.
        if (mKept)
            mKept->model.keepDropped(phones, static_cast<std::size_t>(numGeophone) + 1);
        phones.resize(static_cast<std::size_t>(numGeophone) + 1);
        updatePhones();
        CalcButton->setEnabled(true);
        StatusText->setText(notCalculated);
        if (differs)
            markChanged();
    } else {
        prompts().beep();
        // Writing the old count back fires textChanged again and runs this handler a second time.
        // The count is valid, so the inner call takes the other branch and it ends there.
        EditNumGeophones->setText(qs(IntStr(numGeophone)));
    }
}

void ModelTable::EditShotOffset_TextChange()
{
    if (loading)
        return;
    // Any offset is taken but one beyond the model file's limits: it would
    // make a saved model unreadable (and, too large for a number, every time
    // infinite).
    const double v = shownValue(EditShotOffset->text(), shotOffset, distanceUnit);
    // No beep and no correction while typing: the field may hold a half-typed number. The model
    // keeps its offset, and EditShotOffset_LostFocus() puts that back if the text still does not
    // match.
    if (!std::isfinite(v) || !FileValues::inRange(v, FileValues::shotOffset))
        return;
    const bool differs = v != shotOffset;
    shotOffset = v;
    updatePhones();
    CalcButton->setEnabled(true);
    StatusText->setText(notCalculated);
    if (differs)
        markChanged();
}

void ModelTable::EditGeophoneSpace_TextChange()
{
    if (loading)
        return;
    const double v = shownValue(EditGeophoneSpace->text(), spacing, distanceUnit);
    // On the way to "0.5" the texts "0" and "0." read as zero and are passed over, so the old
    // spacing stays in force until the 5 arrives.
    if (v > 0 && FileValues::inRange(v, FileValues::spacing)) {
        const bool differs = v != spacing;
        spacing = v;
        updatePhones();
        CalcButton->setEnabled(true);
        StatusText->setText(notCalculated);
        if (differs)
            markChanged();
    }
}

// When the edit of a spread field ends, its text must read as the value the
// model holds; else the held value is shown again, with a beep.
void ModelTable::EditNumGeophones_LostFocus()
{
    const QString text = EditNumGeophones->text();
    // "10abc" passes the handler for typing, which reads it as 10. The number test here catches it
    // and the field goes back to a plain 10.
    if (IsNumberText(text.toStdString()) && ValQ(text) == numGeophone)
        return;
    prompts().beep();
    EditNumGeophones->setText(qs(IntStr(numGeophone)));
}

void ModelTable::EditShotOffset_LostFocus()
{
    // The typing handler has already stored what it could accept, so a text that does not match
    // now is one it refused or one with stray characters after the number.
    if (showsStored(EditShotOffset->text(), shotOffset, distanceUnit))
        return;
    prompts().beep();
    EditShotOffset->setText(StrQ(shotOffset / distanceUnit));
}

void ModelTable::EditGeophoneSpace_LostFocus()
{
    if (showsStored(EditGeophoneSpace->text(), spacing, distanceUnit))
        return;
    prompts().beep();
    EditGeophoneSpace->setText(StrQ(spacing / distanceUnit));
}

// The button goes off only after a completed calculation; a cancelled one leaves it on for another
// try.
void ModelTable::CalcButton_Action()
{
    if (calculate())
        CalcButton->setEnabled(false);
}

// The five arrival boxes alike just ask for a new calculation. They are no part of the saved
// model, so `changed` stays as it is, and arrivalsShown() reports their present state.
void ModelTable::AirwaveCB_Action()
{
    CalcButton->setEnabled(true);
}

void ModelTable::GroundRollCB_Action()
{
    CalcButton->setEnabled(true);
}

void ModelTable::DirectWaveCB_Action()
{
    CalcButton->setEnabled(true);
}

void ModelTable::FirstRefractCB_Action()
{
    CalcButton->setEnabled(true);
}

void ModelTable::ReflectionCB_Action()
{
    CalcButton->setEnabled(true);
}

// ---------------------------------------------------------------- computation

void ModelTable::calculateTimes()
{
    calculate();
}

// The one way from this class to mRefresh. A null `next` means that no newly calculated model is
// to be taken over, as for a change of unit. False means that the work was cancelled, in which
// case the callers keep what they had.
bool ModelTable::refreshWindows(EarthModel* next, ModelChange change, const DisplayUnits& units, double oldTimeUnit,
                                const std::function<void()>& takeOver)
{
    return mRefresh.run(next, change, units, oldTimeUnit, takeOver);
}

bool ModelTable::calculate()
{
    // Taking the focus ends an edit in a spread field, so that its text is settled before the next
    // model is prepared below.
    CalcButton->setFocus();
    // The calculation works on this separate model, so a cancel half way leaves the times on show
    // whole.
    EarthModel next = mRefresh.uncalculated();
    if (!calculateAndTakeOver(next, {})) {
        // Cancelled: the previous times stay, and so does every window.
        StatusText->setText(notCalculated);
        CalcButton->setEnabled(true);
        return false;
    }
    return true;
}

// Shared end of a calculation: `takeOver` is handed on to refreshWindows(), and the status and
// changed mark follow only when that has succeeded.
bool ModelTable::calculateAndTakeOver(EarthModel& next, const std::function<void()>& takeOver)
{
    if (!refreshWindows(&next, ModelChange::Times, displayUnits(), 0.0, takeOver))
        return false;
    // The Plot window redrew what changed when it took the model over.
    if (myPlotWindow)
        myPlotWindow->resetLines();
    StatusText->setText(calculated);
    // New times count as a change to the model even when no layer or geophone was edited.
    markChanged();
    return true;
}

void ModelTable::updateTimes(ModelChange change, double oldTimeUnit)
{
    refreshWindows(nullptr, change, displayUnits(), oldTimeUnit, {});
}

// Has to run before the geophone list is resized, replaced or destroyed, because the windows can
// no longer reach the old entries afterwards. The destructor, a new count and a restore each call
// it first.
void ModelTable::letWindowsKeepTheirTimes()
{
    if (myPlotWindow)
        myPlotWindow->modelGeophonesChanging();
    if (myDataWindow)
        myDataWindow->modelGeophonesChanging();
}

// The leading :: reaches the free function, which the member of the same name hides.
void ModelTable::updatePhones()
{
    ::updatePhones(model);
}

// ---------------------------------------------------------------- units

void ModelTable::distanceSwitch(double target, const QString& word)
{
    // The windows are made ready for the new unit first; Cancel of that
    // leaves the unit as it was.
    refreshWindows(nullptr, ModelChange::DistanceUnit, {target, timeUnit, speedUnit}, 0.0, [&] {
        // The factor is set first, since every text written below divides by it. The fields'
        // handlers then see the new texts with the new factor and find the stored values
        // unchanged: 10 m shown in kilometres still reads as 10 m.
        distanceUnit = target;
        layerTable->horizontalHeaderItem(1)->setText(QStringLiteral("Thickness (%1)").arg(word));
        updateLayers();
        shotOffsetLabel->setText(QStringLiteral("Shot offset (%1)").arg(word));
        fitLabel(shotOffsetLabel);
        EditShotOffset->setText(StrQ(shotOffset / distanceUnit));
        spacingLabel->setText(QStringLiteral("Geophone spacing (%1)").arg(word));
        fitLabel(spacingLabel);
        EditGeophoneSpace->setText(StrQ(spacing / distanceUnit));
    });
    // Looks at the factor in force and not at `target`: after a cancel the old unit still holds
    // and its menu mark has to stay.
    const bool km = distanceUnit == 1000;
    Menu::instance().setChecked(QStringLiteral("Unitsmetersm"), !km);
    Menu::instance().setChecked(QStringLiteral("Unitskilometers"), km);
}

bool ModelTable::changeToKilometers()
{
    if (distanceUnit != 1000)
        distanceSwitch(1000, QStringLiteral("km"));
    return true;
}

bool ModelTable::changeToMeters()
{
    if (distanceUnit != 1)
        distanceSwitch(1, QStringLiteral("m"));
    return true;
}

// Speeds stay in m/s in the model, so 2000 is merely shown as 2 in km/s. There is no long rebuild
// to cancel, so the switch takes effect at once. False means that the unit was already in use.
bool ModelTable::speedSwitch(double target)
{
    if (speedUnit == target)
        return false;
    const bool kps = target == 1000;
    Menu::instance().setChecked(QStringLiteral("Unitskms"), kps);
    Menu::instance().setChecked(QStringLiteral("Unitsms"), !kps);
    layerTable->horizontalHeaderItem(2)->setText(kps ? QStringLiteral("Velocity (km/s)")
                                                   : QStringLiteral("Velocity (m/s)"));
    speedUnit = target;
    updateLayers();
    if (mySectionWindow)
        mySectionWindow->loadModelData(*this);
    return true;
}

bool ModelTable::changeToKps()
{
    return speedSwitch(1000);
}

bool ModelTable::changeToMps()
{
    return speedSwitch(1);
}

void ModelTable::timeSwitch(double target)
{
    // Saved beforehand, as the take-over changes timeUnit while the windows still need the factor
    // their times were shown in.
    const double old = timeUnit;
    refreshWindows(nullptr, ModelChange::TimeUnit, {distanceUnit, target, speedUnit}, old,
                   [&] { timeUnit = target; });
    // Read back after the refresh, so that a cancelled switch leaves the mark on the old unit.
    const bool seconds = timeUnit == 1;
    Menu::instance().setChecked(QStringLiteral("Unitssecondss"), seconds);
    Menu::instance().setChecked(QStringLiteral("Unitsmillisecondsms"), !seconds);
}

bool ModelTable::changeToMilliseconds()
{
    if (timeUnit != 0.001)
        timeSwitch(0.001);
    return true;
}

bool ModelTable::changeToSeconds()
{
    if (timeUnit != 1)
        timeSwitch(1);
    return true;
}

bool ModelTable::_Unitsmillisecondsms_Action()
{
    return changeToMilliseconds();
}

bool ModelTable::_Unitssecondss_Action()
{
    return changeToSeconds();
}

bool ModelTable::_Unitsmetersm_Action()
{
    return changeToMeters();
}

bool ModelTable::_Unitskilometers_Action()
{
    return changeToKilometers();
}

bool ModelTable::_Unitskms_Action()
{
    return changeToKps();
}

bool ModelTable::_Unitsms_Action()
{
    return changeToMps();
}

// ---------------------------------------------------------------- files

bool ModelTable::SaveModel(const QString& path)
{
    QString problem;
    // On failure the user is told why, and the title and changed mark stay, so closing will offer
    // to save again.
    if (!writeWholeFile(path, modelText(model), &problem)) {
        prompts().message(notSavedMessage(QStringLiteral("model"), path, problem));
        return false;
    }
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*]"));
    changed = false;
    setModifiedMark(false);
    return true;
}

void ModelTable::readPreferences()
{
    PrefsRecord start = prefsDefaults();
    // The units Event_Open() has just set go in as starting values in place of the general
    // defaults.
    start.significantDigits = Utilities::significantDigits;
    start.distanceUnit = distanceUnit;
    start.timeUnit = timeUnit;
    start.speedUnit = speedUnit;
    PrefsRecord prefs = readPrefs(start);
    // The height comes before the width in this call, the other way round from setUpSizes().
    fitPrefsWindows(prefs, minHeight, minWidth);
    applyPrefsSettings(prefs);
    if (prefs.modelWindow) {
        // The four limits are read from index 1 to 4, like the layers and geophones, not from 0.
        const Utilities::WindowLimits& r = *prefs.modelWindow;
        setClientGeometry(r[1], r[2], r[3], r[4]);
    }
    if (prefs.dataWindow)
        dataWinLimits = *prefs.dataWindow;
    if (prefs.plotWindow)
        PlotWinLimits = *prefs.plotWindow;
    if (prefs.sectionWindow)
        sectionWinLimits = *prefs.sectionWindow;
    // Only the factors are taken over here. Event_Open() afterwards checks them and runs the
    // switches that bring labels, headings and menu marks into line.
    distanceUnit = prefs.distanceUnit;
    timeUnit = prefs.timeUnit;
    speedUnit = prefs.speedUnit;
}

bool ModelTable::savePreferences()
{
    // An open window gives its present rectangle; for a closed one the last known limits are used,
    // from keepWindowLimits() or from the preferences read at the start.
    const Utilities::WindowLimits data = myDataWindow ? windowLimitsOf(*myDataWindow->window()) : dataWinLimits;
    const Utilities::WindowLimits plot = myPlotWindow ? windowLimitsOf(*myPlotWindow->window()) : PlotWinLimits;
    const Utilities::WindowLimits section =
        mySectionWindow ? windowLimitsOf(*mySectionWindow->window()) : sectionWinLimits;
    return Utilities::savePrefs(windowLimitsOf(*this), data, plot, section, distanceUnit, timeUnit, speedUnit);
}

void ModelTable::setModifiedMark(bool on)
{
    Utilities::SetWindowModified(this, on);
}

// `changed` decides about the save question and the Save menu item, while the mark is just what
// the title shows. The two are set together so that they agree.
void ModelTable::markChanged()
{
    changed = true;
    setModifiedMark(true);
}

// ---------------------------------------------------------------- other windows

void ModelTable::bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void ModelTable::OpenDataWindow()
{
    if (myDataWindow) {
        bringForward(myDataWindow->window());
        return;
    }
    // The maker may be unset, and calling an empty std::function would throw.
    if (!windowMakers().dataWindow)
        return;
    // The new window's table is filled from the model as the edits left it.
    finishEditing();
    DataWindowLink* data = windowMakers().dataWindow();
    if (!data)
        return;
    // Placed before start() and show(), so the window appears at its kept rectangle at once and
    // does not jump there.
    if (auto* placed = qobject_cast<ProgramWindow*>(data->window()))
        placeAtLimits(*placed, dataWinLimits);
    // Registered before it starts, so that the rebuilds it sets off find it;
    // a start that the user cancelled opens nothing.
    myDataWindow = data;
    if (!data->start(*this)) {
        // The pointer is cleared before the window is deleted, so that nothing run by the deletion
        // can reach the dying window through it.
        myDataWindow = nullptr;
        delete data->window();
        return;
    }
    data->window()->show();
}

// Shows the open window of a kind; else makes one, places it at the kept
// rectangle and hands it the model (bind), and keeps it when it takes the
// model (after `prepare`, when given).  Null when there is none to show.
template <class Link>
Link* ModelTable::openDependentWindow(Link*& kept, const std::function<Link*()>& make,
                                      const Utilities::WindowLimits& limits, const std::function<bool(Link&)>& bind,
                                      void (*prepare)(Link&))
{
    // `kept` refers to the member pointer itself, so the assignment at the end registers the
    // window with this class.
    if (kept) {
        bringForward(kept->window());
        return kept;
    }
    // The new window is made from the model as the edits left it.
    finishEditing();
    Link* made = make ? make() : nullptr;
    if (!made)
        return nullptr;
    if (auto* placed = qobject_cast<ProgramWindow*>(made->window()))
        placeAtLimits(*placed, limits);
    // A window that could not take the model is not kept (the cross-section
    // window then tells the user and closes itself); one whose binding the
    // user cancelled is closed again.
    if (!bind(*made))
        return nullptr;
    if (prepare)
        prepare(*made);
    // Until now the member was still null, so a refresh during the binding passes the new window
    // by. The Data window differs: it is registered before it starts.
    kept = made;
    return made;
}

bool ModelTable::bindPlotWindow(PlotWindowLink& plot)
{
    // The traces of a large model are built behind the progress dialog.
    std::unique_ptr<WindowUpdate> update = plot.modelDataUpdate(*this, model, displayUnits());
    // Without an update object the window loads the model directly, and its own answer tells
    // whether it could.
    if (!update)
        return plot.loadModelData(*this);
    if (!runWork(QStringLiteral("Building the traces..."), update->steps(), windowWorkIsLong(model),
                 [&](CalculationProgress& progress) { return update->prepare(progress); }, this)) {
        // The false that follows makes openDependentWindow() return at once, so the deleted window
        // is not touched again.
        delete plot.window();
        return false;
    }
    // prepare() can be stopped half way, so the window itself changes only here, once all the work
    // is done.
    update->commit();
    return true;
}

PlotWindowLink* ModelTable::OpenPlotWindow()
{
    return openDependentWindow<PlotWindowLink>(
        myPlotWindow, windowMakers().plotWindow, PlotWinLimits,
        [this](PlotWindowLink& plot) { return bindPlotWindow(plot); }, [](PlotWindowLink& plot) { plot.resetLines(); });
}

SectionWindowLink* ModelTable::OpenSectionWindow()
{
    return openDependentWindow<SectionWindowLink>(
        mySectionWindow, windowMakers().sectionWindow, sectionWinLimits,
        [this](SectionWindowLink& section) { return section.loadModelData(*this); }, nullptr);
}

// The links are plain pointers that do not notice a deleted window. This must be called while the
// closing window still exists, as the comparison asks each link for its window.
void ModelTable::forgetWindow(QWidget* window)
{
    if (myDataWindow && myDataWindow->window() == window)
        myDataWindow = nullptr;
    if (myPlotWindow && myPlotWindow->window() == window)
        myPlotWindow = nullptr;
    if (mySectionWindow && mySectionWindow->window() == window)
        mySectionWindow = nullptr;
}

// Remembers where a window stood, for its next opening and for savePreferences() while it is
// closed.
void ModelTable::keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits)
{
    switch (kind) {
    case DependentWindow::Data:
        dataWinLimits = limits;
        break;
    case DependentWindow::Plot:
        PlotWinLimits = limits;
        break;
    case DependentWindow::Section:
        sectionWinLimits = limits;
        break;
    }
}

ArrivalsShown ModelTable::arrivalsShown() const
{
    ArrivalsShown a;
    a.airwave = AirwaveCB->isChecked();
    a.groundRoll = GroundRollCB->isChecked();
    a.direct = DirectWaveCB->isChecked();
    a.firstRefraction = FirstRefractCB->isChecked();
    a.reflections = ReflectionCB->isChecked();
    return a;
}

// Goes through the field and not straight to the model, so the text is checked and stored just
// like typed input. It must be in the unit now shown.
void ModelTable::setSpreadField(SpreadField field, const QString& text)
{
    switch (field) {
    case SpreadField::GeophoneCount:
        EditNumGeophones->setText(text);
        break;
    case SpreadField::ShotOffset:
        EditShotOffset->setText(text);
        break;
    case SpreadField::GeophoneSpacing:
        EditGeophoneSpace->setText(text);
        break;
    }
}

void ModelTable::showReflections()
{
    ReflectionCB->setChecked(true);
}

void ModelTable::keepSpreadAndLayers()
{
    auto k = std::make_unique<KeptSpreadAndLayers>(model);
    k->fieldTexts = {EditNumGeophones->text(), EditShotOffset->text(), EditGeophoneSpace->text()};
    for (int r = 0; r < layerTable->rowCount(); ++r) {
        auto& row = k->layerCells.emplace_back();
        for (int c = 0; c < layerTable->columnCount(); ++c) {
            const QTableWidgetItem* it = layerTable->item(r, c);
            // Clones carry text and editable state together, so the locked half-space cell comes
            // back locked. The copies belong to the kept state, whatever happens to the table's
            // own items.
            row.emplace_back(it ? it->clone() : nullptr);
        }
    }
    k->reflections = ReflectionCB->isChecked();
    k->calcEnabled = CalcButton->isEnabled();
    k->deleteEnabled = DeleteLayerButton->isEnabled();
    k->changed = changed;
    k->marked = isWindowModified();
    k->status = StatusText->text();
    k->focus = focusWidget();
    // Replaces an earlier kept state, if there is one. From here on a smaller geophone count also
    // saves the entries it cuts off.
    mKept = std::move(k);
}

void ModelTable::restoreSpreadAndLayers()
{
    if (!mKept)
        return;
    // Moved out first, so mKept is null during the restore and a second call does nothing.
    const std::unique_ptr<KeptSpreadAndLayers> k = std::move(mKept);
    // As with a new count, the windows are told before the geophones are replaced, and only if
    // they will differ.
    if (k->model.changesGeophones(model))
        letWindowsKeepTheirTimes();
    k->model.restore(model);

    // Keeps the three field handlers quiet, since they would recompute the geophones and mark the
    // model changed. The former flag is put back and not simply cleared, in case a load was
    // already under way.
    const bool wasLoading = std::exchange(loading, true);
    EditNumGeophones->setText(k->fieldTexts.value(0));
    EditShotOffset->setText(k->fieldTexts.value(1));
    EditGeophoneSpace->setText(k->fieldTexts.value(2));
    loading = wasLoading;
    const int rows = static_cast<int>(k->layerCells.size());
    // The row count is matched first, because an item can only be put into a row that exists.
    while (layerTable->rowCount() > rows)
        layerTable->removeRow(layerTable->rowCount() - 1);
    while (layerTable->rowCount() < rows)
        layerTable->insertRow(layerTable->rowCount());
    for (int r = 0; r < rows; ++r) {
        auto& row = k->layerCells[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            // The table owns an item it is given, hence release(), and deletes the one it
            // replaces. takeItem() hands ownership back, so a cell that was empty needs its
            // present item deleted here.
            if (auto& it = row[static_cast<std::size_t>(c)])
                layerTable->setItem(r, c, it.release());
            else
                delete layerTable->takeItem(r, c);
        }
    }
    // The list lays itself out when the event loop comes round, and would
    // show the scroll bar of the rows just gone until then.
    layerTable->doItemsLayout();
    ReflectionCB->setChecked(k->reflections);
    CalcButton->setEnabled(k->calcEnabled);
    DeleteLayerButton->setEnabled(k->deleteEnabled);
    changed = k->changed;
    setModifiedMark(k->marked);
    StatusText->setText(k->status);
    // When nothing had the focus, or that widget is gone, the present holder gives it up.
    if (k->focus)
        k->focus->setFocus();
    else if (QWidget* now = focusWidget())
        now->clearFocus();
    if (myPlotWindow)
        myPlotWindow->window()->update();
}

// Makes the edits since keepSpreadAndLayers() final: a later restore finds nothing to do, and
// geophones cut off from now on are no longer saved.
void ModelTable::dropKeptSpreadAndLayers()
{
    mKept.reset();
}

void ModelTable::enableFromPlotButton(bool enabled)
{
    FromPlotButton->setEnabled(enabled);
}

void ModelTable::setStatusText(const QString& text)
{
    StatusText->setText(text);
}

void ModelTable::replaceLayers(const std::vector<layer>& newLayers)
{
    // Slot 0 is a placeholder, so fewer than two entries hold no real layer and the present model
    // stays.
    if (newLayers.size() < 2)
        return;
    layers.resize(newLayers.size());
    // Copies from index 1, so this model keeps its own placeholder whatever the caller has in slot
    // 0. Four entries give three layers and three rows.
    std::copy(newLayers.begin() + 1, newLayers.end(), layers.begin() + 1);
    // The last entry is the half-space whatever thickness it arrived with.
    layers.back().thickness = halfSpaceThickness;
    fitLayerRows();
    updateLayers();
    // The times shown belong to the old layers until the next calculation.
    CalcButton->setEnabled(true);
    StatusText->setText(notCalculated);
    changed = true;
    setModifiedMark(true);
}

// Matters only after Event_CancelClose() has hidden this window. A count below two means that at
// most this hidden window is left, so the program quits. With a lone help window, close() goes
// back through Event_CancelClose(), which offers to save and then quits.
void ModelTable::checkClosedWindows()
{
    if (isVisible())
        return;
    WindowRegistry& registry = WindowRegistry::instance();
    const int count = registry.count();
    if (count < 2)
        registry.quitApplication();
    else if (count == 2 && registry.containsClass(helpViewerClass))
        close();
}

// ---------------------------------------------------------------- menus

void ModelTable::AddMenuHandlers()
{
    // The names are the keys under which Menu knows its items; the unit switches use the same ones
    // to move the check marks.
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("Unitssecondss"), [this] { return _Unitssecondss_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitskms"), [this] { return _Unitskms_Action(); });
    addMenuHandler(QStringLiteral("Unitsms"), [this] { return _Unitsms_Action(); });
    addMenuHandler(QStringLiteral("WindowPlot"), [this] { return _WindowPlot_Action(); });
    addMenuHandler(QStringLiteral("FileSaveModel"), [this] { return _FileSaveModel_Action(); });
    addMenuHandler(QStringLiteral("FileOpenModel"), [this] { return _FileOpenModel_Action(); });
    addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    addMenuHandler(QStringLiteral("EditCopyModel"), [this] { return _EditCopyModel_Action(); });
    addMenuHandler(QStringLiteral("WindowData"), [this] { return _WindowData_Action(); });
    addMenuHandler(QStringLiteral("WindowSection"), [this] { return _WindowSection_Action(); });
    addMenuHandler(QStringLiteral("WindowFit"), [this] { return _WindowFit_Action(); });
}

void ModelTable::Event_EnableMenuItems()
{
    Menu& menu = Menu::instance();
    for (const char* item : {"Unitskilometers", "Unitskms", "Unitsmetersm", "Unitsmillisecondsms", "Unitsms",
                             "Unitssecondss", "WindowPlot"})
        menu.setEnabled(QString::fromLatin1(item), true);
    // Other windows caption and hide these items their own way: set them
    // every time.
    menu.setVisible(QStringLiteral("FileSaveData"), true);
    menu.setText(QStringLiteral("FileSaveModel"), QStringLiteral("&Save Model..."));
    menu.setEnabled(QStringLiteral("FileOpenModel"), true);
    // Follows `changed`, so there is nothing to save right after a save or in the model the
    // program starts with.
    menu.setEnabled(QStringLiteral("FileSaveModel"), changed);
    menu.setEnabled(QStringLiteral("FilePrint"), true);
    menu.setEnabled(QStringLiteral("EditCopyModel"), true);
    menu.setText(QStringLiteral("EditCopyModel"), QStringLiteral("Copy &Model"));
    menu.setEnabled(QStringLiteral("WindowData"), true);
    menu.setVisible(QStringLiteral("EditPasteModelTimes"), false);
    menu.setEnabled(QStringLiteral("WindowSection"), true);
    // The Fit window is reached through the Data window, so its item needs an open one.
    menu.setEnabled(QStringLiteral("WindowFit"), myDataWindow != nullptr);
}
