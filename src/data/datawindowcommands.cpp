// The Data window's menu commands, its data file, copying, printing, the
// save prompt on closing and pasting the model's times.

#include "core/datafile.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "data/datawindow.h"
#include "data/picktablemodel.h"
#include "dialogs/alertwindow.h"
#include "platform/atomicfile.h"
#include "platform/filetypes.h"
#include "platform/listprint.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"
#include "platform/windowservices.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

namespace {

const QString saveCaption = QStringLiteral("Save Data");
const QString defaultName = QStringLiteral("mySondrixData");

// An empty result means the user cancelled the dialog; the callers test for that.
QString askSavePath()
{
    return FileTypes::chooseFileToSave(saveCaption, defaultName);
}

} // namespace

// ---------------------------------------------------------------- menus

void DataWindow::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("WindowModel"), [this] { return _WindowModel_Action(); });
    addMenuHandler(QStringLiteral("FileSaveData"), [this] { return _FileSaveData_Action(); });
    addMenuHandler(QStringLiteral("FileOpenModel"), [this] { return _FileOpenModel_Action(); });
    addMenuHandler(QStringLiteral("WindowPlot"), [this] { return _WindowPlot_Action(); });
    addMenuHandler(QStringLiteral("Unitssecondss"), [this] { return _Unitssecondss_Action(); });
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    addMenuHandler(QStringLiteral("EditCopyModel"), [this] { return _EditCopyModel_Action(); });
    addMenuHandler(QStringLiteral("EditPasteModelTimes"), [this] { return _EditPasteModelTimes_Action(); });
    addMenuHandler(QStringLiteral("WindowSection"), [this] { return _WindowSection_Action(); });
    addMenuHandler(QStringLiteral("WindowFit"), [this] { return _WindowFit_Action(); });
}

// Decides whether model times can be pasted. False without a model, with reflections hidden, or
// with halfSpace() at 1 or less.
bool DataWindow::reflectionsShown() const
{
    const ModelWindowLink* m = myModelTable.get();
    return m && m->arrivalsShown().reflections && m->earthModel().halfSpace() > 1;
}

void DataWindow::Event_EnableMenuItems()
{
    // The menu is one shared object, so the states and the wording this window needs are set
    // outright, whatever they were before.
    Menu& menu = Menu::instance();
    for (const char* item : {"WindowModel", "WindowPlot", "WindowSection", "WindowFit", "FileOpenModel",
                             "FileSaveData", "FilePrint", "EditCopyModel", "Unitssecondss", "Unitsmillisecondsms"})
        menu.setEnabled(QString::fromLatin1(item), true);
    menu.setVisible(QStringLiteral("FileSaveData"), true);
    menu.setVisible(QStringLiteral("EditPasteModelTimes"), true);
    menu.setEnabled(QStringLiteral("EditPasteModelTimes"), reflectionsShown());
    menu.setText(QStringLiteral("EditCopyModel"), QStringLiteral("Copy Data"));
}

bool DataWindow::_WindowModel_Action()
{
    if (ModelWindowLink* m = myModelTable.get()) {
        QWidget* w = m->window();
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

// False when there is no model or the model window returns no Plot window.
bool DataWindow::_WindowPlot_Action()
{
    ModelWindowLink* m = myModelTable.get();
    return m && m->OpenPlotWindow() != nullptr;
}

bool DataWindow::_WindowSection_Action()
{
    ModelWindowLink* m = myModelTable.get();
    return m && m->OpenSectionWindow() != nullptr;
}

bool DataWindow::_WindowFit_Action()
{
    return openFitWindow();
}

bool DataWindow::_FileOpenModel_Action()
{
    // The application object opens the file.
    return false;
}

bool DataWindow::_FileSaveData_Action()
{
    const QString path = askSavePath();
    if (path.isEmpty())
        return false;
    // The result is not passed on: a failed write has already been reported by SaveData(), and the
    // command counts as handled either way.
    SaveData(path);
    return true;
}

bool DataWindow::_Unitssecondss_Action()
{
    ModelWindowLink* m = myModelTable.get();
    return m ? m->changeToSeconds() : false;
}

bool DataWindow::_Unitsmillisecondsms_Action()
{
    ModelWindowLink* m = myModelTable.get();
    return m ? m->changeToMilliseconds() : false;
}

bool DataWindow::_EditCopyModel_Action()
{
    copyData();
    return true;
}

// A new Fit window is linked only after it has accepted the picks, so myFitWindow never points to
// one that was turned away here. Opening one returns false; only bringing an existing one forward
// returns true.
bool DataWindow::openFitWindow()
{
    if (!myFitWindow) {
        if (!windowMakers().fitWindow)
            return false;
        FitWindowLink* fit = windowMakers().fitWindow();
        if (!fit)
            return false;
        if (fit->loadObservations(*this)) {
            myFitWindow = fit;
        } else if (QWidget* w = fit->window()) {
            // It found nothing to plot and has told the user.
            w->close();
        }
        return false;
    }
    if (QWidget* w = myFitWindow->window()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

void DataWindow::forgetFitWindow(FitWindowLink* fit)
{
    // Compared first, so that word from a Fit window no longer linked here cannot drop the link to
    // a newer one.
    if (myFitWindow == fit)
        myFitWindow = nullptr;
}

// ---------------------------------------------------------------- closing and pasting

bool DataWindow::saveBeforeGoingOn(const QString& text, const QString& detail, const QString& action,
                                   const QString& alternate, const QString& cancel)
{
    // Leaves by one of three ways: Cancel gives false, Don't Save gives true, and a chosen path
    // gives the result of the save. Only a cancelled file dialog goes round again.
    for (;;) {
        const Prompts::SaveAnswer answer = prompts().savePromptWith(text, detail, action, alternate, cancel);
        if (answer == Prompts::Cancel)
            return false;
        if (answer == Prompts::DontSave)
            return true;
        const QString path = askSavePath();
        if (path.isEmpty())
            continue;   // a cancelled file dialog asks the question again
        // A file that could not be written keeps the picks, and the window.
        return SaveData(path);
    }
}

bool DataWindow::askToSaveBeforeClosing(bool appQuitting)
{
    return saveBeforeGoingOn(QStringLiteral("Do you want to save changes to the data before closing?"),
                             QStringLiteral("If you don't save, your changes will be lost. "), QStringLiteral("Save"),
                             QStringLiteral("Don't Save"), appQuitting ? QStringLiteral("Cancel Quit") : QString());
}

bool DataWindow::agreeToQuit()
{
    return !changed_ || askToSaveBeforeClosing(true);
}

// The question comes before anything is unlinked, so a user who cancels keeps a fully working
// window. After that point the close cannot be stopped here, and the result is false.
bool DataWindow::Event_CancelClose(bool appQuitting)
{
    // A quit has asked its question before closing any window.
    if (changed_ && !WindowRegistry::instance().quitAgreed() && !askToSaveBeforeClosing(appQuitting))
        return true;
    ModelWindowLink* m = myModelTable.get();
    if (m) {
        m->forgetWindow(this);
        if (PlotWindowLink* plot = m->plotWindow()) {
            plot->clearDataWindow();
            // Without this window the plot is loaded from the model alone. On a quit that work is
            // skipped.
            if (!appQuitting)
                plot->loadModelData(*m);
        }
    }
    if (myFitWindow) {
        FitWindowLink* fit = myFitWindow;
        // Cleared before the close, as in rebuild(), so the closing Fit window is no longer
        // reachable from here.
        myFitWindow = nullptr;
        if (QWidget* w = fit->window())
            w->close();
    }
    if (m)
        m->keepWindowLimits(DependentWindow::Data, windowLimitsOf(*this));
    return false;
}

// A true result stops the caller only for a cancelled paste; a finished paste and a missing model
// both give false. A save that fails at the prompt counts as cancelled, so picks that could not be
// written are not overwritten.
bool DataWindow::_EditPasteModelTimes_Action()
{
    if (!myModelTable)
        return false;
    if (changed_) {
        const bool goOn = saveBeforeGoingOn(
            QStringLiteral("Do you want to save changes to the data before pasting model values"),
            QStringLiteral("If you don't save, your current data will be lost. "), QStringLiteral("Save Data"),
            QStringLiteral("Overwrite"), QStringLiteral("Cancel Paste"));
        if (!goOn)
            return true;
    }
    // An edit left open would store its text later, on top of the pasted value.
    mDelegate->finishEdit();
    mTable.pasteModelTimes(myModelTable->earthModel().numGeophone);
    refreshTable();
    // Set even if the user has just saved, because the pasted values are in no file yet.
    changed_ = true;
    setModifiedMark(true);
    reloadPlot();
    reloadFit();
    updateRMS();
    return false;
}

// ---------------------------------------------------------------- data file

bool DataWindow::SaveData(const QString& path)
{
    if (!myModelTable)
        return false;
    // Stores the typed text before the file's text is made. It also has to come before changed_ is
    // cleared, since an edit ending later could leave picks that differ from the file.
    mDelegate->finishEdit();
    QString problem;
    if (!writeWholeFile(path, dataFileText(mTable, myModelTable->earthModel(), view()), &problem)) {
        prompts().message(notSavedMessage(QStringLiteral("data"), path, problem));
        return false;
    }
    // Title and mark change only after the write has succeeded, so after a failure the window
    // still shows its former name and unsaved state.
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*]"));
    changed_ = false;
    setModifiedMark(false);
    return true;
}

// Runs in four stages: read the file, settle with the user what the model needs, bring the model
// into line, and fill in the picks. The third stage can be cancelled, so what it changes is kept
// first and given back by abandonOpen().
void DataWindow::OpenData(const QString& path)
{
    if (!myModelTable)
        return;
    // The file is read whole before anything is asked or changed; a refused
    // file changes nothing at all.
    const DataFileRecord record = readDataFile(path.toStdString());
    if (record.unreadable) {
        prompts().message(QStringLiteral("The data file \"%1\" could not be read.").arg(QFileInfo(path).fileName()));
        return;
    }
    // Messages do not by themselves end the open: they are shown first, and only a refused record
    // stops here.
    for (const std::string& message : record.messages)
        prompts().message(qs(message));
    if (record.refused)
        return;

    ModelWindowLink& m = *myModelTable;
    const EarthModel& model = m.earthModel();
    // The model as it stands before any change. The actions are decided from these copies and the
    // user's answers, so the facts are out of date once the actions have been carried out.
    DataModelFacts facts;
    facts.numGeophone = model.numGeophone;
    facts.shotOffset = model.shotOffset;
    facts.spacing = model.spacing;
    facts.distanceUnit = m.displayUnits().distance;
    facts.halfSpace = model.halfSpace();
    facts.reflections = m.arrivalsShown().reflections;
    facts.useErrorBars = Utilities::useErrorBars;
    const DataFileActions actions = dataFileActions(record, facts, [this](const DataQuestion& q) {
        return askAlert(qs(q.text), QStringLiteral("Yes"), QStringLiteral("No"), this);
    });

    // The work that bringing the model into line starts may be cancelled:
    // that abandons the open, and everything goes back to how it was.
    const bool mayBeCancelled = actions.geophoneCountText || actions.layersToAdd > 0 || actions.showReflections;
    // Read before the uncertainty setting can be switched on below, since abandonOpen() has to
    // restore the earlier value.
    const bool errorBarsBefore = Utilities::useErrorBars;
    if (mayBeCancelled) {
        // The open edit is stored before the copy is taken, so a cancelled open gives back the
        // picks with the typed text among them.
        mDelegate->finishEdit();
        // Paired with one of two calls: dropKeptSpreadAndLayers() when the open goes through, or
        // restoreSpreadAndLayers() when it is abandoned.
        m.keepSpreadAndLayers();
        mTableBeforeOpen = mTable;
    }
    // The count goes first, and start() then sizes the rows to the new spread before any pick is
    // filled in. It is also the first point where the user can cancel.
    if (actions.geophoneCountText) {
        m.setSpreadField(SpreadField::GeophoneCount, qs(*actions.geophoneCountText));
        if (!start(m))
            return abandonOpen(errorBarsBefore);
    }
    if (actions.shotOffsetText)
        m.setSpreadField(SpreadField::ShotOffset, qs(*actions.shotOffsetText));
    if (actions.spacingText)
        m.setSpreadField(SpreadField::GeophoneSpacing, qs(*actions.spacingText));
    if (actions.useUncertainties) {
        Utilities::useErrorBars = true;
        // Done before the filling, so the table already has its uncertainty columns when the
        // file's values arrive.
        changeErrorsView();
    }
    for (int i = 0; i < actions.layersToAdd; ++i)
        m.addLayer();
    if (actions.showReflections)
        m.showReflections();
    // One calculation serves both the added layers and the reflections
    // shown: the times do not depend on which arrivals are shown.
    if ((actions.layersToAdd > 0 || actions.showReflections) && !m.calculateTimesUnlessCancelled())
        return abandonOpen(errorBarsBefore);
    // From here on nothing can cancel the open, so the kept state is let go.
    if (mayBeCancelled) {
        m.dropKeptSpreadAndLayers();
        mTableBeforeOpen.reset();
    }

    mDelegate->finishEdit();
    // The half space and the reflections are asked of the model again instead of taken from facts,
    // because layers may have been added and reflections shown since.
    fillFromDataFile(mTable, record, actions.geophonesToFill, m.earthModel().halfSpace(), m.arrivalsShown().reflections,
                     m.displayUnits().time);
    refreshTable();
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*]"));
    // The picks now come from the file just read, so there is nothing to save.
    changed_ = false;
    setModifiedMark(false);
    reloadPlot();
    // The Fit window shows the file's picks too, not those it replaced,
    // and the misfit is theirs.
    reloadFit();
    updateRMS();
}

// Undoes the third stage of OpenData(), at whichever of its two cancel points it stopped.
// Everything that reads the table is refreshed only after the table, the setting and the model are
// all back.
void DataWindow::abandonOpen(bool useErrorBars)
{
    // The kept table goes back first: it holds its own times wherever the
    // model's geophones changed.
    mDelegate->finishEdit();
    if (mTableBeforeOpen) {
        mTable = std::move(*mTableBeforeOpen);
        // Moving the table out leaves the optional holding an emptied one, which
        // modelGeophonesChanging() would still address; the reset ends that.
        mTableBeforeOpen.reset();
    }
    // Set directly and not through changeErrorsView(), because the table put back was copied
    // before the setting changed.
    Utilities::useErrorBars = useErrorBars;
    if (ModelWindowLink* m = myModelTable.get())
        m->restoreSpreadAndLayers();
    refreshTable();
    reloadPlot();
    reloadFit();
    updateRMS();
}

// ---------------------------------------------------------------- copy and print

void DataWindow::copyData()
{
    if (!myModelTable)
        return;
    // The cell being edited counts with its text as typed.
    mDelegate->finishEdit();
    QApplication::clipboard()->setText(
        qs(mTable.copyData(titleWithoutMark().toStdString(), myModelTable->earthModel(), view())));
}

bool DataWindow::_FilePrint_Action()
{
    // The cell being edited is printed with its text as typed.
    mDelegate->finishEdit();
    QPrinter printer(QPrinter::HighResolution);
    // False when the printer could not be prepared, and below when painting cannot begin on it;
    // nothing is drawn in either case.
    if (!PrintSetup::instance().preparePrinter(printer))
        return false;
    QPainter g;
    if (!g.begin(&printer))
        return false;
    PrintData(g, printer, PrintSetup::printResolution(printer));
    g.end();
    return true;
}

// Everything is placed in printer dots, so fonts and margins are scaled by the resolution. The y
// given to drawText is a baseline, not a top edge.
void DataWindow::PrintData(QPainter& g, QPagedPaintDevice& pages, int resolution)
{
    if (!myModelTable)
        return;
    const double r = resolution;
    const int pageWidth = g.device() ? g.device()->width() : 0;

    g.setPen(Qt::black);
    g.setFont(printFont(14, resolution, true));
    const QString title = titleWithoutMark();
    const int h = g.fontMetrics().height();
    // Centres the title: on a page 4800 dots wide, a title of 1000 dots starts at 2400 - 500 =
    // 1900. Its baseline lies one line height down, so the text stays on the page.
    g.drawText(pageWidth / 2 - Int32(g.fontMetrics().horizontalAdvance(title) / 2.0), h, title);

    g.setFont(printFont(12, resolution, false));
    // A margin of 15 points, at 72 points to the inch: 15 * 600 / 72 = 125 dots at 600 dots per
    // inch.
    const int x = Int32(15 * r / 72);
    const int h12 = g.fontMetrics().height();
    int y = 2 * h;
    g.drawText(x, y, qs(PickTable::spreadLine(myModelTable->earthModel(), view())));
    y += h12;
    g.drawText(x, y, qs(PickTable::shotLine(myModelTable->earthModel(), view())));
    // Leaves one and a half lines below the last baseline. With h = 100 and h12 = 80 the baselines
    // are at 200 and 280, and the table starts at 280 + 120 = 400.
    const int top = Int32(y + 1.5 * h12);

    // The printed columns share the page width equally.
    ListContents list;
    list.hasHeading = true;
    std::string widths;
    for (int c = 0; c < mTable.columnCount(); ++c) {
        list.headings.push_back(mTable.heading(c));
        // Builds one equal share for each column, so three columns give "1*,1*,1*".
        widths += (c ? ",1*" : "1*");
    }
    list.columnWidths = widths;
    // Rows are taken in the table's present order, so a sort made on screen shows in print as
    // well.
    for (int row = 0; row < mTable.rowCount(); ++row) {
        std::vector<ListCell> cells;
        for (int c = 0; c < mTable.columnCount(); ++c)
            cells.push_back(ListCell{mTable.cell(row, c)});
        list.rows.push_back(std::move(cells));
    }
    printListbox(list, &g, &pages, top, resolution);
}
