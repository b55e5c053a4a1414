#pragma once
// The Data window: the picked arrival times of the model window's spread,
// with their uncertainties and the model's times beside them, and the misfit
// line above.  The window is a thin view over PickTable, which holds the
// picks; the model window opens it, places it and binds it to itself with
// start().  It knows the model window only through ModelWindowLink.

#include "core/picktable.h"
#include "links/windowlinks.h"
#include "platform/programwindow.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class PickCellDelegate;
class PickTableModel;
class QLabel;
class QPagedPaintDevice;
class QPainter;
class QTableView;

class DataWindow : public ProgramWindow, public DataWindowLink {
    Q_OBJECT

public:
    DataWindow();
    ~DataWindow() override;

    // ---- state ----
    WindowLink<ModelWindowLink> myModelTable;
    FitWindowLink* myFitWindow = nullptr;
    // Picks edited since they were last saved or read.
    bool changed_ = false;

    // ---- controls ----
    QLabel* RMSText = nullptr;
    QTableView* TimesListBox = nullptr;
    PickTable& table() { return mTable; }
    const PickTable& table() const { return mTable; }

    // ---- DataWindowLink ----
    QWidget* window() override { return this; }
    // Binds the window and rebuilds its table; false when the user
    // cancelled a long rebuild (the table is then as it was).
    bool start(ModelWindowLink& model) override;
    std::unique_ptr<WindowUpdate> rebuildUpdate(ModelWindowLink& model, const EarthModel& next, ModelChange change,
                                                double oldTimeUnit) override;
    void updateWavesShown() override;
    void updateRMS() override;
    void distanceUnitChange() override;
    void timeUnitsChange(double oldUnit, double newUnit) override;
    void changeErrorsView() override;
    bool changed() const override { return changed_; }
    FitWindowLink* fitWindow() const override { return myFitWindow; }
    // Opens the Fit window, or brings the open one forward: true when one
    // was open already.
    bool openFitWindow() override;
    // Reads a data file into the table.
    void OpenData(const QString& path) override;
    const PickTable& pickTable() const override { return mTable; }
    // The fit of one pick column (2 + (j - 1) * S for reflector j).
    dixLayer invertReflection(int column) const override;
    ModelWindowLink* modelWindow() const override { return myModelTable.get(); }
    void forgetFitWindow(FitWindowLink* fit) override;
    void modelGeophonesChanging() override;

    // What the table reads from the model window.
    PickTableView view() const;
    static PickTableView viewOf(const ModelWindowLink* model);

    // ---- cell editing (the table's handlers) ----
    // A key typed into a cell (its character code, see classicKeyCode); true
    // when it is used up here: Tab walks, filtered keys are dropped.
    bool TimesListBox_CellKeyDown(int row, int column, int key, bool shift);
    void TimesListBox_CellTextChange(int row, int column);
    void TimesListBox_CellLostFocus(int row, int column);
    // Sorts the rows themselves by a column's numbers.
    void TimesListBox_SortColumn(int column);
    // Opens a cell for editing with its whole text selected.
    void editCell(int row, int column);
    // The view reads the table afresh and the columns get their widths.
    void refreshTable();

    // ---- window events ----
    void Event_Open();
    // True keeps the window open (the user cancelled, or the picks could not
    // be saved); "Cancel Quit" while quitting stops the quit.
    bool Event_CancelClose(bool appQuitting);
    bool cancelClose(bool appQuitting) override { return Event_CancelClose(appQuitting); }
    // The save question of a quit, asked before any window closes.
    bool agreeToQuit() override;
    void Event_Close() override;
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // ---- menu commands: true when handled ----
    bool _WindowModel_Action();
    bool _FileSaveData_Action();
    bool _FileOpenModel_Action();
    bool _WindowPlot_Action();
    bool _Unitssecondss_Action();
    bool _Unitsmillisecondsms_Action();
    bool _FilePrint_Action();
    bool _EditCopyModel_Action();
    // True only when the user cancelled the paste.
    bool _EditPasteModelTimes_Action();
    bool _WindowSection_Action();
    bool _WindowFit_Action();

    // ---- data file, copying and printing ----
    // Writes the table to path; false (after telling the user) when the file
    // could not be written, and the picks stay marked as changed.
    bool SaveData(const QString& path);
    // The table as the clipboard gets it (title, spread and shot lines, then
    // the tab-separated table).
    void copyData();
    // Title, spread and shot lines, then the table, on a printer page of the
    // given resolution (dots per inch).
    void PrintData(QPainter& g, QPagedPaintDevice& pages, int resolution);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreateControls();
    // Gives the misfit line the height its wrapped text needs.
    void fitMisfitLine();
    void TimesListBox_Open();
    void setModifiedMark(bool on);
    // The one rebuild of the table from the model with its model times
    // gathered: the Plot and Fit windows' picks and the misfit follow.  A Fit
    // window that finds no pick at all is closed when closeEmptyFit is set.
    void rebuild(bool closeEmptyFit, PickTable::ModelTimes times);
    // The rebuild with the times gathered first (behind the progress dialog
    // when that takes long), then beforeRebuild, when given; false when the
    // user cancelled the gathering, which leaves everything as it was.
    bool rebuildFromModel(bool closeEmptyFit, const std::function<void()>& beforeRebuild = {});
    void reloadPlot();
    // The Fit window's picks; false when it found none.
    bool reloadFit();
    bool reflectionsShown() const;
    // The save prompt of closing and pasting: true to go on (saved or not
    // wanted), false when the user cancelled or the file was not written.
    bool saveBeforeGoingOn(const QString& text, const QString& detail, const QString& action,
                           const QString& alternate, const QString& cancel);
    // The closing question ("Cancel Quit" for its cancel button while quitting).
    bool askToSaveBeforeClosing(bool appQuitting);

    // A data file's open that brought the model into line was cancelled:
    // the model window, the uncertainty setting and this window go back to
    // how they were before it.
    void abandonOpen(bool useErrorBars);

    PickTable mTable;
    // The table as it was before a data file brought the model into line,
    // until that open has gone through or been abandoned.
    std::optional<PickTable> mTableBeforeOpen;
    PickTableModel* mModel = nullptr;
    PickCellDelegate* mDelegate = nullptr;
    // The widths of the headings measured so far, in the headings' font:
    // a table is refreshed on every calculation, its headings rarely change,
    // and measuring text lays it out anew each time.
    QFont mHeadingFont;
    QHash<QString, int> mHeadingWidths;
};
