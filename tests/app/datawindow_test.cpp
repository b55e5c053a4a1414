/*
 * Opens the Data window from the menu of the model window m, acts on it with typed keys, clicks or
 * direct calls, and checks the texts, sizes and links that result. A test shapes the model first,
 * since the added layers, the wave checkboxes and the error-bar switch decide which columns the
 * table gets. Table rows count from 0 and m->phones is read from 1, so row r belongs to phones[r +
 * 1]. Model times are held in seconds and the cells show milliseconds by default, hence the factor
 * 0.001 in the expected values. A closed window is gone only after its DeferredDelete event has
 * been sent by hand.
 */
#include "datawindowfixture.h"
#include "dialogs/prefswindow.h"
#include "dialogs/unixbutton.h"
#include "platform/prefsstore.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST_F(DataWindowTest, WindowDataOpensTheTableOfTheDefaultModel)
{
    DataWindow* d = openFromMenu();
    // The fatal assertion leaves the test here on null; the lines below use d without a further
    // check.
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Data[*]");
    EXPECT_FALSE(d->isWindowModified());
    // This is the size without a kept rectangle; the reopening test expects the same numbers when
    // it refuses one.
    EXPECT_EQ(d->clientSize(), QSize(542, 348));
    EXPECT_EQ(d->myModelTable.get(), m.data());
    EXPECT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)"}));
    ASSERT_EQ(d->TimesListBox->model()->rowCount(), 10);
    // Shot offset and spacing are both 10 m here, so row 0 shows geophone 1 at 10 m and row 9
    // shows geophone 10 at 100 m.
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(shown(r, 0), QString::number(r + 1));
        EXPECT_EQ(shown(r, 1), qs(Utilities::formattedString(10.0 * (r + 1))));
        EXPECT_EQ(shown(r, 2), "");
    }
    // The view takes its editing rights from the item flags: geophone and distance are fixed, and
    // the pick column is open to typing.
    const QAbstractItemModel* model = d->TimesListBox->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(d->RMSText->text(), "RMS Misfit");
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(d->TimesListBox->columnWidth(c), 100);

    // Asking again only brings the same window forward.
    EXPECT_EQ(openFromMenu(), d);
}

TEST_F(DataWindowTest, TypingPicksFiltersKeysAndRefusesBadTexts)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The last argument false leaves the editor open, so the modified mark is checked while the
    // text is still uncommitted. Typing alone must set it; Return then moves the text into the
    // cell.
    typeInto(0, 2, "12.5", false);
    EXPECT_TRUE(d->isWindowModified());
    EXPECT_TRUE(d->changed());
    pressReturn();
    EXPECT_EQ(cell(0, 2), "12.5");
    EXPECT_EQ(scripted().beeps, 0);

    // Letters, blanks, commas, plus signs and the arrows never reach the cell.
    typeInto(1, 2, "1e, +3", false);
    // From "1e, +3" the digits 1 and 3 remain, with the cursor after the 3. If Left moved the
    // cursor, Delete would take the 3, or Backspace would take the 1. The texts "13" and then "1"
    // show that neither key worked and Backspace did.
    QTest::keyClick(editor(), Qt::Key_Left);
    QTest::keyClick(editor(), Qt::Key_Delete);
    EXPECT_EQ(editor()->text(), "13");
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(editor()->text(), "1");
    pressReturn();
    EXPECT_EQ(cell(1, 2), "1");

    // A text that is no number is refused with a beep; the old text stays.
    typeInto(0, 2, "1.2.3");
    // The key filter lets digits and points through one by one, so "1.2.3" can be typed in full;
    // the check of the whole text comes on commit.
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(cell(0, 2), "12.5");
    EXPECT_EQ(shown(0, 2), "12.5");
    // An emptied cell is no pick.
    data()->editCell(1, 2);
    // Selecting first lets one Backspace empty the cell, as Delete does not reach the editor.
    editor()->selectAll();
    QTest::keyClick(editor(), Qt::Key_Backspace);
    pressReturn();
    EXPECT_EQ(cell(1, 2), "");
}

TEST_F(DataWindowTest, TabWalksThePickCells)
{
    threeReflectors();
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The pick columns are 2, 4 and 6. The columns beside them hold model times, which Tab passes
    // over, so the walk goes down each pick column in turn.
    EXPECT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)", "Refl.1", "Pick Refl. 2",
                                       "Refl. 2", "Pick Refl. 3", "Refl. 3"}));
    // Tab from the last row of a group goes on at the next group's top; the
    // cell left behind keeps what was typed.
    typeInto(9, 2, "40", false);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(cell(9, 2), "40");
    EXPECT_EQ(current(), qMakePair(0, 4));
    // Tab must have opened an editor on the new cell too: the next keys are sent to editor(),
    // which has to exist.
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "7");
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(cell(0, 4), "7");
    EXPECT_EQ(current(), qMakePair(1, 4));
    // Shift-Tab walks back; from the first pick cell it wraps to the last.
    QTest::keyClick(editor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(current(), qMakePair(0, 4));
    // The reopened cell has its text selected, so a typed digit would replace the 7 and not be
    // added to it.
    EXPECT_EQ(editor()->selectedText(), "7");
    // Shift-Tab can arrive as Key_Tab with Shift or as Key_Backtab, so both forms are sent. From
    // the top of column 4 it goes back to the last row of column 2.
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), qMakePair(9, 2));
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), qMakePair(8, 2));
    d->editCell(0, 2);
    // The walk is a ring: back from (0, 2), the first pick cell, leads to (9, 6), the last one,
    // and Tab forward from there returns to (0, 2).
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), qMakePair(9, 6));
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(current(), qMakePair(0, 2));
    QTest::keyClick(editor(), Qt::Key_Escape);   // consumed: the cell stays open
    EXPECT_NE(editor(), nullptr);
}

TEST_F(DataWindowTest, WithUncertaintiesTabVisitsPickThenError)
{
    m->addLayer();
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    // The switch is set before the window opens, so the table is built with an error column after
    // each pick: picks in 2 and 5, errors in 3 and 6.
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1",
                                       "Pick Refl. 2", "Pick Err. 2", "Refl. 2"}));
    // Within a group the walk goes across before it goes down: pick (4, 2), error (4, 3), then
    // pick (5, 2) of the next row. The error cell of the last row leads to the next group's top
    // pick, and from the last group back to (0, 2).
    d->editCell(4, 2);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(current(), qMakePair(4, 3));
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(current(), qMakePair(5, 2));
    d->editCell(9, 3);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(current(), qMakePair(0, 5));
    d->editCell(9, 6);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(current(), qMakePair(0, 2));
}

TEST_F(DataWindowTest, HeadingClicksSortTheRowsAndRebuildsRestoreTheOrder)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The blanks belong to geophones 2, 5, 8 and 9. The numbers are chosen so that sorting as text
    // would show: "100" would come before "12.5", and "30" before "5".
    const char* picks[] = {"30", "", "5", "12.5", "", "100", "2", "", "", "7"};
    for (int r = 0; r < 10; ++r)
        d->table().setCell(r, 2, picks[r]);
    QHeaderView* header = d->TimesListBox->horizontalHeader();
    d->TimesListBox->setColumnWidth(2, 160);   // the user's width survives sorting
    // Ten pixels in from the section's left edge, at half height, the press lands on the heading
    // itself and clear of the border, where a header would take it as the start of a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    EXPECT_EQ(d->TimesListBox->columnWidth(2), 160);
    QStringList order;
    for (int r = 0; r < 10; ++r)
        order << shown(r, 0) + ":" + shown(r, 2);
    // Blank cells come first and keep their geophone order among themselves; the picks follow by
    // value, 2 up to 100.
    EXPECT_EQ(order, QStringList({"2:", "5:", "8:", "9:", "7:2", "3:5", "10:7", "4:12.5", "1:30", "6:100"}));

    // Sorting by the geophone column must be by number as well: as text, 10 would follow directly
    // after 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(shown(r, 0), QString::number(r + 1));

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    // The rows are sorted by pick again just before this call, so the rebuild has an order to
    // undo. Afterwards every pick must still stand beside its own geophone, as it was entered.
    m->calculateTimes();
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(shown(r, 0), QString::number(r + 1));
        EXPECT_EQ(shown(r, 2), picks[r]);
    }
}

TEST_F(DataWindowTest, UnitsAndUncertaintiesRewriteTheCells)
{
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    // The model time's text is kept to follow it as its column moves: to column 4 when the error
    // column is put in, and back to 3 when that goes.
    const QString model0 = cell(0, 3);
    EXPECT_EQ(heading(3), "Refl.1");
    // The misfit comes from the model's full-precision time, not its text,
    // and has the significant digits of the cells.
    const double rms = std::abs((Val("12.5") * 0.001 - m->phones[1].reflectionTime[1]) / 0.001);
    // With one pick the root mean square is just the distance between pick and model time. The
    // pick 12.5 is turned into seconds for the difference, and the result back into milliseconds.
    EXPECT_EQ(d->RMSText->text(), "RMS Misfit| Refl 1: " + qs(Utilities::formattedString(rms)) + " ms");

    // Seconds: every time cell is rewritten, empty cells stay empty.
    QApplication::setActiveWindow(m);
    // The model window is made active first so that the menu command is chosen from there, with
    // the Data window open beside it.
    choose("Unitssecondss");
    EXPECT_EQ(cell(0, 2), "0.0125");
    EXPECT_EQ(cell(1, 2), "");
    EXPECT_EQ(heading(2), "Picked time (s)");
    EXPECT_TRUE(d->RMSText->text().endsWith(" s"));
    // Going to seconds and back, 12.5 to 0.0125 to 12.5, must not wear down the typed text.
    m->changeToMilliseconds();
    EXPECT_EQ(cell(0, 2), "12.5");

    m->changeToKilometers();
    EXPECT_EQ(heading(1), "Distance (km)");
    EXPECT_EQ(cell(0, 1), qs(Utilities::formattedString(0.01)));
    EXPECT_EQ(cell(1, 1), qs(Utilities::formattedString(0.02)));
    m->changeToMeters();
    EXPECT_EQ(heading(1), "Distance (m)");

    // Uncertainties on: an empty editable "Error" column after each pick.
    Utilities::useErrorBars = true;
    // The call brings the open table in line with the switch. The pick stays in column 2 and the
    // new column pushes Refl.1 from 3 to 4.
    d->changeErrorsView();
    EXPECT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1"}));
    EXPECT_EQ(cell(0, 2), "12.5");
    EXPECT_EQ(cell(0, 4), model0);
    typeInto(0, 3, "0.5");
    EXPECT_EQ(cell(0, 3), "0.5");
    d->changeErrorsView();   // a second call changes nothing
    EXPECT_EQ(d->table().columnCount(), 5);
    Utilities::useErrorBars = false;
    d->changeErrorsView();
    EXPECT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)", "Refl.1"}));
    EXPECT_EQ(shown(0, 3), model0);
}

TEST_F(DataWindowTest, OnePressUnitSwitchOrNewModelRebuildsTheTableOnce)
{
    threeReflectors();
    m->AirwaveCB->setChecked(true);
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "100");
    int rebuilds = 0;
    // Each rebuild resets the item model once, so counting modelReset counts rebuilds. With d as
    // the context object the connection ends with the window.
    QObject::connect(d->TimesListBox->model(), &QAbstractItemModel::modelReset, d, [&] { ++rebuilds; });

    // A disabled button ignores clicks, and the test would then count no rebuild, so the button is
    // enabled whatever the model's state.
    m->CalcButton->setEnabled(true);
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    EXPECT_EQ(rebuilds, 1) << "Update Times and Plots";
    EXPECT_TRUE(d->RMSText->text().startsWith("RMS Misfit| Refl 1: "));

    // The four switches follow one another from milliseconds and meters, so each is a real change,
    // and the last two lead back to the starting units. That is why the pick must read 100 again
    // after the loop.
    for (const char* unit : {"Unitssecondss", "Unitskilometers", "Unitsmillisecondsms", "Unitsmetersm"}) {
        rebuilds = 0;
        QApplication::setActiveWindow(m);
        choose(unit);
        EXPECT_EQ(rebuilds, 1) << unit;
    }
    EXPECT_EQ(cell(0, 2), "100");

    QTemporaryDir dir;
    const QString path = dir.filePath("model.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NumberGeophones,12\nShotOffset,5\nGeophoneSpacing,5\nLayer,1,10,500,0\nLayer,2,9e10,1500,0\n");
    // Closing flushes the written text to disk before OpenModel reads the file by its path.
    f.close();
    rebuilds = 0;
    ASSERT_TRUE(m->OpenModel(path));
    EXPECT_EQ(rebuilds, 1) << "a new model";
    // The table had ten rows until now; twelve show that the single rebuild already used the new
    // model's geophone count.
    EXPECT_EQ(d->table().rowCount(), 12);
}

TEST_F(DataWindowTest, ReflectionFitOfTheShownPicks)
{
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    m->calculateTimes();
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // Picks on t^2 = x^2 / 2000^2 + 0.1^2, in milliseconds.
    for (int g = 1; g <= 5; ++g) {
        // The divisor 4e6 is 2000 squared and 0.01 is 0.1 squared; the factor 1000 gives
        // milliseconds. At x = 10 m the pick is sqrt(0.000025 + 0.01) s, about 100.125 ms.
        const double x = m->phones[g].x;
        d->table().setCell(g - 1, 2, Str(1000 * std::sqrt(x * x / 4e6 + 0.01)));
    }
    // Five rows are filled and five left blank, and blanks do not count as points. The thickness
    // follows from the other two results: 2000 m/s times 0.1 s is the way down and back, so half
    // of 200 m.
    const dixLayer fit = d->invertReflection(2);
    EXPECT_EQ(fit.numPoints, 5);
    EXPECT_NEAR(fit.RMSvelocity, 2000, 1e-6);
    EXPECT_NEAR(fit.RMStwoWayTime, 0.1, 1e-9);
    EXPECT_NEAR(fit.RMSthickness, 100, 1e-6);
}

TEST_F(DataWindowTest, ClosingUnlinksAndReopensAtTheKeptRectangle)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    d->setClientGeometry(120, 140, 300, 480);
    // Read back from the window and not taken from the numbers above, so the comparison holds
    // wherever the window was really placed.
    const QRect kept = d->clientGeometry();
    QPointer<DataWindow> gone = d;
    d->close();
    // Closing leaves the deletion as a posted event. No event loop runs here, so it is sent by
    // hand; before that the QPointer would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(m->myDataWindow, nullptr);
    // The limits keep y before x, the reverse of QRect's order. Slots 3 and 4 take the third and
    // fourth values given to setClientGeometry.
    EXPECT_EQ(m->dataWinLimits[1], kept.y());
    EXPECT_EQ(m->dataWinLimits[2], kept.x());
    EXPECT_EQ(m->dataWinLimits[3], 300);
    EXPECT_EQ(m->dataWinLimits[4], 480);

    DataWindow* again = openFromMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->clientGeometry(), kept);

    // A kept height of 100 or less is not applied.
    again->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Slot 3 is exactly 100, the largest value still refused, so the window must open at its
    // default size and not at these numbers.
    m->dataWinLimits = {0, 50, 60, 100, 400};
    DataWindow* third = openFromMenu();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->clientSize(), QSize(542, 348));
}

TEST_F(DataWindowTest, ClosingTheLastWindowBehindAHiddenModelEndsTheProgram)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    m->changed = false;   // no model save question on the way out
    // With the model hidden and not closed, the Data window is the last one the user can see, and
    // closing it has to count as leaving the program.
    m->hide();
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}

TEST_F(DataWindowTest, PicturePicksUncertaintiesAndModelColumns)
{
    m->addLayer();
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    m->AirwaveCB->setChecked(true);
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    d->setClientSize(900, 348);
    const char* picks[] = {"12.5", "18.25", "23", "31.125", "", "44.5", "51", "58.75", "66", "73.5"};
    // Rows 0, 3, 6 and 9 get the wider uncertainty 1.25. Column 5 is the second reflector's pick,
    // running from 20.5 to 47.5, and row 4 has no first pick, so the picture shows a blank as
    // well.
    for (int r = 0; r < 10; ++r) {
        d->table().setCell(r, 2, picks[r]);
        d->table().setCell(r, 3, r % 3 ? "0.5" : "1.25");
        d->table().setCell(r, 5, Str(20.5 + 3 * r));
    }
    // These cells were set in the table without the editor, so the misfit line and the view are
    // brought up to date before the picture is taken.
    d->updateRMS();
    d->refreshTable();
    QApplication::processEvents();
    const QImage shot = d->grab().toImage();
    ASSERT_TRUE(shot.save(testOutputPath("datawindow.png")));
    EXPECT_TRUE(d->RMSText->text().startsWith("RMS Misfit| Refl 1: "));
    // Every heading fits its column.
    const QFontMetrics fm(d->TimesListBox->horizontalHeader()->font());
    // The 8 pixels are room beyond the bare text width; a failure prints the number of the column
    // that is too narrow.
    for (int c = 0; c < d->table().columnCount(); ++c)
        EXPECT_GE(d->TimesListBox->columnWidth(c), fm.horizontalAdvance(heading(c)) + 8) << c;
}

TEST_F(DataWindowTest, ArrivalsTheModelLacksAreEmptyCells)
{
    // One layer: no head wave anywhere.
    m->FirstRefractCB->setChecked(true);
    m->DirectWaveCB->setChecked(true);
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(headings(), QStringList({"Geophone", "Distance (m)", "Picked time (ms)", "Direct", "Refraction"}));
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(shown(r, 4), "") << r;
        // The direct wave runs at 8000 m/s: 10 m takes 0.00125 s, shown as 1.25 ms. These full
        // cells show that the blanks beside them come from the missing head wave and not from an
        // empty table.
        EXPECT_EQ(shown(r, 3), qs(Utilities::formattedString(10.0 * (r + 1) / 8000 / 0.001))) << r;
    }
    d->copyData();
    const QString copied = QApplication::clipboard()->text();
    // An exponent in the copied text would mean that a huge number had been written where no
    // arrival exists. The next check wants the tab kept before the line end, so the empty column
    // still counts as one.
    EXPECT_FALSE(copied.contains("e+")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("\t" + qs(Utilities::formattedString(10.0 / 8000 / 0.001)) + "\t\n"))
        << copied.toStdString();
}

TEST_F(DataWindowTest, TheDigitsOfThePreferencesShowAtOnce)
{
    threeReflectors();
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    ASSERT_EQ(cell(0, 1), "10.0");
    PrefsWindow* prefs = PrefsWindow::instance();
    prefs->Show();
    // Entry 3 of the menu stands for four digits, which turns "10.0" into "10.00". The change must
    // reach the open table through OK alone, without a new calculation.
    prefs->digitsMenu->setCurrentIndex(3);
    QTest::mouseClick(prefs->OKButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Utilities::significantDigits, 4);
    EXPECT_EQ(cell(0, 1), "10.00");
    EXPECT_EQ(shown(0, 1), "10.00");
    EXPECT_EQ(shown(0, 3), qs(Utilities::formattedString(m->phones[1].reflectionTime[1] / 0.001, 4)));
    const double rms = std::abs(Val("12.5") * 0.001 - m->phones[1].reflectionTime[1]) / 0.001;
    EXPECT_TRUE(d->RMSText->text().startsWith("RMS Misfit| Refl 1: " + qs(Utilities::formattedString(rms, 4)) + " ms"))
        << d->RMSText->text().toStdString();
    // OK wrote the digits to the preferences file: the next window must not
    // read them.
    QFile::remove(QString::fromStdString(prefsFilePath()));
    // The digit count is static and outlives the test; the check for "10.0" above depends on it
    // being 3 at the start.
    Utilities::significantDigits = 3;
}

TEST_F(DataWindowTest, ALongMisfitLineWrapsAboveTheTable)
{
    for (int i = 0; i < 6; ++i)
        m->addLayer();
    m->ReflectionCB->setChecked(true);
    m->calculateTimes();
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // Without error bars a group is two columns wide, so reflector j has its pick in column 2j: 2
    // for the first, 12 for the sixth.
    for (int j = 1; j <= 6; ++j)
        d->table().setCell(0, 2 + 2 * (j - 1), Str(10.125 * j));
    d->updateRMS();
    d->refreshTable();
    QApplication::processEvents();
    const QString line = d->RMSText->text();
    ASSERT_TRUE(line.contains("| Refl 6: ")) << line.toStdString();
    // Wrapped onto more lines, all shown, and the table below them.
    const QFontMetrics fm(d->RMSText->font());
    // On one line the text would be wider than its label, which proves that wrapping is needed.
    // The height must then hold the wrapped text and come to two lines or more.
    EXPECT_GT(fm.horizontalAdvance(line), d->RMSText->width());
    EXPECT_GE(d->RMSText->height(), d->RMSText->heightForWidth(d->RMSText->width()));
    EXPECT_GE(d->RMSText->height(), 2 * fm.lineSpacing());
    EXPECT_GE(d->TimesListBox->geometry().top(), d->RMSText->geometry().bottom());
    // QRect's bottom() is the last row inside the rectangle, so height() - 1 means that the table
    // reaches the window's lower edge.
    EXPECT_EQ(d->TimesListBox->geometry().bottom(), d->height() - 1);
    ASSERT_TRUE(d->grab().save(testOutputPath("datawindow_misfit_wrapped.png")));
    // A wider window takes the line on fewer lines.
    const int narrowHeight = d->RMSText->height();
    d->setClientSize(1400, 348);
    QApplication::processEvents();
    EXPECT_LT(d->RMSText->height(), narrowHeight);
    EXPECT_GE(d->TimesListBox->geometry().top(), d->RMSText->geometry().bottom());
}

TEST_F(DataWindowTest, OpensWhollyOnTheScreen)
{
    // The model window in the screen's lower right corner: the Data window
    // opened from it does not follow it off the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Five pixels are left to the right and below, so a window opened at an offset down and to the
    // right of this one would cross the screen's edge.
    m->move(screen.right() - m->frameGeometry().width() - 5, screen.bottom() - m->frameGeometry().height() - 5);
    WindowRegistry::instance().bringToFront(m);
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The frame is tested and not just the client area, so the title bar and borders must be on
    // the screen too; the message prints the numbers needed to see which side failed.
    EXPECT_TRUE(screen.contains(d->frameGeometry())) << d->frameGeometry().x() << "," << d->frameGeometry().y() << " " << d->frameGeometry().width() << "x" << d->frameGeometry().height() << " screen " << screen.width() << "x" << screen.height() << " geometry " << d->geometry().y() << "+" << d->geometry().height();
    EXPECT_GE(d->clientSize().width(), 64);
    // A rectangle kept from an earlier, larger screen is brought onto it too.
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The corner lies 50 pixels above the screen's bottom and 40 from its right edge, so at this
    // size the rectangle must be moved, and on a small screen also shrunk.
    m->dataWinLimits = {0, screen.bottom() - 50, screen.right() - 40, 900, 1200};
    d = openFromMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(screen.contains(d->geometry()));
}

} // namespace
