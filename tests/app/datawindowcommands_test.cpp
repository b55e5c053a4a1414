/*
 * Runs the Data window's commands (save, open, copy, print, paste, close and quit) with scripted
 * prompts in place of a user. Answers are queued before the command and used up in the order the
 * prompts come, while scripted().asked records the prompt texts for comparison. A queue in the
 * wrong order would therefore answer the wrong question. Files go to a temporary folder of the
 * test's own, which holds times in seconds where the cells show milliseconds. Clearing the script
 * between steps keeps one step's prompts out of the next step's checks.
 */
#include "datawindowfixture.h"
#include "platform/pagesettings.h"
#include "support/filesizelimit.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Adds to the base fixture a temporary folder, file helpers and a way to choose menu items from
// the Data window. It also clears the page settings before and after a test: they sit in a
// singleton, and a setup left there would keep the page setup question from being asked.
class DataCommandsTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        DataWindowTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
        PrintSetup::instance().PageSettings.clear();
    }
    void TearDown() override
    {
        PrintSetup::instance().PageSettings.clear();
        DataWindowTest::TearDown();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper, not the
    // calling test. The file closes as f goes out of scope, so the text is on disk on return.
    static void writeFile(const QString& p, const QString& text)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A file that cannot be opened reads as an empty text, so a check for its contents fails in
    // the test in the ordinary way.
    static QString readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Chooses a menu item with the Data window in front.
    void chooseInData(const char* name)
    {
        // The active window decides whose command a shared item such as EditCopyModel runs, so the
        // Data window is made active first. The events are processed afterwards so that queued
        // work is done before the checks.
        QApplication::setActiveWindow(data());
        choose(name);
        QApplication::processEvents();
    }
    // Lists the cells row by row, so two lists are equal only when cell count and texts agree. The
    // Data window must be open.
    QStringList allCells() const
    {
        QStringList cells;
        for (int r = 0; r < data()->table().rowCount(); ++r)
            for (int c = 0; c < data()->table().columnCount(); ++c)
                cells << cell(r, c);
        return cells;
    }
    // Picks out the yes-or-no questions and leaves messages and save prompts aside, in the order
    // they were asked.
    QStringList alerts() const { return scripted().asked.filter(QStringLiteral("alert: ")); }

    QTemporaryDir dir;
};

TEST_F(DataCommandsTest, SavedDataReopensAsTheSameTable)
{
    m->addLayer();
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    // With error bars and two reflectors, columns 2 and 5 are picks and 3 and 6 their
    // uncertainties. The four values below touch both groups, in the first, a middle and the last
    // row.
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    typeInto(0, 3, "0.5");
    typeInto(3, 5, "41.25");
    typeInto(9, 6, "2");
    ASSERT_TRUE(d->isWindowModified());
    const QStringList before = allCells();

    scripted().answer(path("picks.txt"));
    chooseInData("FileSaveData");
    EXPECT_EQ(scripted().asked.filter("saveas: ").size(), 1);
    // The [*] is Qt's place for the modified mark, so it stays in the title text whether or not
    // the window is modified.
    EXPECT_EQ(d->windowTitle(), "picks.txt[*]");
    EXPECT_FALSE(d->isWindowModified());
    EXPECT_FALSE(d->changed());
    const QString text = readFile(path("picks.txt"));
    // The pick 12.5 ms is written as 0.0125 s, and the uncertainty 0.5 ms as 0.0005 s below. The
    // comma at the end keeps the place of the second reflector's empty pick; without it the
    // columns could not be told apart on reading.
    EXPECT_TRUE(text.startsWith("NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10,0.0125,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nErrors,1,10,0.0005,\n")) << text.toStdString();

    // Wipe the picks, then read the file back: the same table, no question.
    for (int r = 0; r < 10; ++r)
        for (int c : {2, 3, 5, 6})
            d->table().setCell(r, c, "");
    // Drops the save dialog's record, so the empty list below speaks for OpenData alone.
    scripted().clear();
    d->OpenData(path("picks.txt"));
    EXPECT_TRUE(scripted().asked.isEmpty()) << scripted().asked.join("; ").toStdString();
    EXPECT_EQ(allCells(), before);
    EXPECT_EQ(shown(3, 5), "41.25");
    EXPECT_EQ(d->windowTitle(), "picks.txt[*]");
    EXPECT_FALSE(d->isWindowModified());

    // File > Open from the model window opens a new Data window with them.
    EXPECT_TRUE(d->close());
    // The old window has to be gone first, or data() could not show that the menu command made a
    // new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(data(), nullptr);
    scripted().clear();
    scripted().answer(path("picks.txt"));
    QApplication::setActiveWindow(m);
    // The same item opens models and data files; here the chosen file holds picks, so a Data
    // window must come up with them.
    choose("FileOpenModel");
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(allCells(), before);
    EXPECT_EQ(data()->windowTitle(), "picks.txt[*]");
}

TEST_F(DataCommandsTest, SixQuestionsAnsweredYesBringTheModelInLine)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The file differs from the model in each point that is asked about: 12 geophones against 10,
    // offset 5 m against 10, spacing 20 m against 10, uncertainties, and three picks a line for a
    // model of one layer.
    QString text = "NumberGeophones,12\nShotOffset,5\nGeophoneSpacing,20\n";
    for (int g = 1; g <= 12; ++g) {
        // Geophone g gets g, 100 + g and 200 + g milliseconds, written in seconds, so a cell's
        // value tells both its row and its group: geophone 12 has 0.012, 0.112 and 0.212.
        text += QStringLiteral("Time,%1,0,%2,%3,%4\n").arg(g).arg(g / 1000.0).arg((100 + g) / 1000.0).arg((200 + g) / 1000.0);
        text += QStringLiteral("Errors,%1,0,0.001,0.002,0.003\n").arg(g);
    }
    writeFile(path("full.txt"), text);
    for (int i = 0; i < 6; ++i)
        scripted().answer(true);
    d->OpenData(path("full.txt"));

    const QStringList asked = alerts();
    // Must be fatal: the lines below index the list up to 5.
    ASSERT_EQ(asked.size(), 6) << scripted().asked.join("; ").toStdString();
    EXPECT_EQ(asked[0], "alert: Currently have 10 geophones but file has 12.  Make model consistent with data? [Yes/No]");
    EXPECT_EQ(asked[1], "alert: Currently have shots offset by 10 m but data file has 5m.  Make model consistent with "
                        "data? [Yes/No]");
    EXPECT_EQ(asked[2], "alert: Currently have geophones spaced at 10 m but data file has 20m.  Make model consistent "
                        "with data? [Yes/No]");
    EXPECT_EQ(asked[3], "alert: New data file has uncertainties (error bars) that will be lost if uncertainties not "
                        "shown..  Use uncertainties with data? [Yes/No]");
    EXPECT_EQ(asked[4], "alert: Currently have 1 layers but data file needs 4 layers\nAdd necessary layers? [Yes/No]");
    EXPECT_EQ(asked[5], "alert: To load all picks, need to show reflections. \nOK to show reflections? [Yes/No]");

    EXPECT_EQ(m->numGeophone, 12);
    EXPECT_DOUBLE_EQ(m->shotOffset, 5);
    EXPECT_DOUBLE_EQ(m->spacing, 20);
    EXPECT_TRUE(Utilities::useErrorBars);
    // Three pick groups need three reflectors, and the half-space below the third is a layer too,
    // which makes four.
    EXPECT_EQ(m->model.halfSpace(), 4);
    EXPECT_TRUE(m->ReflectionCB->isChecked());
    EXPECT_EQ(d->table().rowCount(), 12);
    EXPECT_EQ(d->table().groupCount(), 3);
    EXPECT_EQ(heading(3), "Error");
    // Picks in milliseconds in the default number text, uncertainties beside them.
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(cell(0, 3), "1");
    // Groups are three columns wide here, with picks in 2, 5 and 8 and each uncertainty one to the
    // right. Row 11 is geophone 12, so its second pick is 112 ms, and 0.002 s beside it reads 2.
    EXPECT_EQ(cell(11, 5), "112");
    EXPECT_EQ(cell(11, 6), "2");
    EXPECT_EQ(cell(11, 8), "212");
    EXPECT_EQ(cell(11, 9), "3");
    EXPECT_EQ(d->windowTitle(), "full.txt[*]");
    EXPECT_FALSE(d->changed());
}

TEST_F(DataCommandsTest, SixQuestionsAnsweredNoLeaveTheModelAndFillWhatFits)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // This pick is replaced by the file's value for geophone 5, which the check for 150 shows.
    typeInto(4, 2, "99");
    QString text = "NumberGeophones,12\nShotOffset,5\nGeophoneSpacing,20\n";
    for (int g = 1; g <= 12; ++g)
        text += QStringLiteral("Time,%1,0,0.%2,0.5\nErrors,%1,0,0.001,0.002\n").arg(g).arg(g + 10);
    // The first time is 0.11 s for geophone 1 up to 0.22 s for geophone 12. The second time, 0.5
    // s, needs a reflector that the model will not have.
    writeFile(path("no.txt"), text);
    for (int i = 0; i < 6; ++i)
        scripted().answer(false);
    d->OpenData(path("no.txt"));
    EXPECT_EQ(alerts().size(), 6);
    // Each No must leave its own setting alone, so the model is checked point by point against its
    // starting values.
    EXPECT_EQ(m->numGeophone, 10);
    EXPECT_DOUBLE_EQ(m->shotOffset, 10);
    EXPECT_DOUBLE_EQ(m->spacing, 10);
    EXPECT_FALSE(Utilities::useErrorBars);
    EXPECT_EQ(m->model.halfSpace(), 1);
    EXPECT_FALSE(m->ReflectionCB->isChecked());
    // Only the first pick group of the model's ten geophones.
    EXPECT_EQ(d->table().columnCount(), 3);
    EXPECT_EQ(cell(0, 2), "110");
    EXPECT_EQ(cell(4, 2), "150");
    EXPECT_EQ(cell(9, 2), "200");
    EXPECT_FALSE(d->isWindowModified());
}

TEST_F(DataCommandsTest, ShortLinesAndBadCountsAreReported)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // Three things are wrong: the count is 0, the first Time line has no time, and the Errors line
    // stops after the geophone number. The last Time line is complete and must cause no message.
    writeFile(path("short.txt"), "NumberGeophones,0\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10\n"
                                 "Errors,1\nTime,2,20,0.03\n");
    // No geophones: every line is reported, then the file is refused
    // without a question.
    const QString title = d->windowTitle();
    d->OpenData(path("short.txt"));
    // The equality also fixes the order, which is that of the lines in the file, and shows that
    // each faulty line is reported once.
    EXPECT_EQ(scripted().asked, QStringList({"message: Illegal number of geophones",
                                             "message: A time line was too short and was ignored",
                                             "message: An error line was too short and was ignored"}));
    EXPECT_EQ(m->numGeophone, 10);
    EXPECT_EQ(d->windowTitle(), title);

    // A file that cannot be read is told, and changes nothing.
    scripted().clear();
    d->OpenData(path("missing.txt"));
    // The message gives the bare file name without its folder.
    EXPECT_EQ(scripted().asked, QStringList({"message: The data file \"missing.txt\" could not be read."}));
}

TEST_F(DataCommandsTest, OpeningADataFileRecomputesTheMisfit)
{
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    m->calculateTimes();
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // A pick is typed first so that a misfit is already shown; the later comparison then proves
    // that opening the file replaced it.
    typeInto(0, 2, "80");
    const QString before = d->RMSText->text();
    // The file's one pick lies 2 ms off the model.
    const double t = m->phones[1].reflectionTime[1] + 0.002;
    // The second line ends in an empty time field. It must count as no pick: read as 0 ms it would
    // enter the mean and move the misfit away from 2.
    writeFile(path("one.txt"), "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10," +
                                   qs(Str(t)) + "\nTime,2,20,\n");
    d->OpenData(path("one.txt"));
    EXPECT_NE(d->RMSText->text(), before);
    EXPECT_EQ(d->RMSText->text(), "RMS Misfit| Refl 1: " + qs(Utilities::formattedString(2)) + " ms");
}

TEST_F(DataCommandsTest, CopyAndPrintTakeTheCellBeingEdited)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The editor stays open, so the number is not yet in the table when the command is chosen. The
    // command has to commit it first, or the clipboard would miss it.
    typeInto(1, 2, "12.5", false);
    ASSERT_NE(editor(), nullptr);
    chooseInData("EditCopyModel");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(1, 2), "12.5");
    // Row 1 is geophone 2 at 20 m, and the line breaks on both sides make sure that a whole row is
    // matched.
    EXPECT_TRUE(QApplication::clipboard()->text().contains("\n2\t" + qs(Utilities::formattedString(20)) + "\t12.5\n"));

    typeInto(2, 2, "7.25", false);
    ASSERT_NE(editor(), nullptr);
    // Printing asks twice here, as no page setup is stored: true accepts the setup, and the path
    // is where the PDF goes.
    scripted().answer(true);
    scripted().answer(testOutputPath("datawindow_print_editing.pdf"));
    chooseInData("FilePrint");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(2, 2), "7.25");
}

TEST_F(DataCommandsTest, CopyDataPutsTheTableOnTheClipboard)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(1, 2, "12.5");
    QApplication::setActiveWindow(d);
    // The menu's texts follow the active window when this runs, so it comes after the activation;
    // the shared copy item then reads "Copy Data".
    Menu::instance().enableMenuItems();
    EXPECT_EQ(Menu::instance().text("EditCopyModel"), "Copy Data");
    chooseInData("EditCopyModel");
    QString expected = "Data\n10 geophones spaced " + qs(Utilities::formattedString(10)) + " meters apart\nShots " +
                       qs(Utilities::formattedString(10)) + " meters from end geophones\n" +
                       "Geophone\tDistance (m)\tPicked time (ms)\n";
    // Geophone 2 alone has a pick. The other rows still end in a tab before the line break, so
    // each has three columns when pasted into a spreadsheet.
    for (int g = 1; g <= 10; ++g)
        expected += QString::number(g) + "\t" + qs(Utilities::formattedString(10.0 * g)) + "\t" +
                    (g == 2 ? "12.5" : "") + "\n";
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // Both the numbers and the unit words must change: 10 m becomes 0.01 km in the two lines of
    // text and in the column heading.
    m->changeToKilometers();
    chooseInData("EditCopyModel");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        "Data\n10 geophones spaced " + qs(Utilities::formattedString(0.01)) + " km apart\nShots " +
        qs(Utilities::formattedString(0.01)) + " km from end geophones\nGeophone\tDistance (km)\t"));
}

TEST_F(DataCommandsTest, PrintingAsksForAPageSetupFirstAndWritesThePdf)
{
    m->addLayer();
    m->ReflectionCB->setChecked(true);
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    typeInto(0, 3, "0.5");

    // Cancelling the page setup prints nothing and stores nothing.
    scripted().answer(false);
    chooseInData("FilePrint");
    EXPECT_EQ(scripted().asked.filter("pagesetup").size(), 1);
    // The prompt name "pagesetup" does not contain "print", so this filter finds the print dialog
    // alone.
    EXPECT_TRUE(scripted().asked.filter("print").isEmpty());
    EXPECT_TRUE(PrintSetup::instance().PageSettings.isEmpty());

    scripted().clear();
    const QString pdf = testOutputPath("datawindow_print.pdf");
    // A PDF from an earlier run is removed, so its existence below proves that this call wrote
    // one.
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(d->_FilePrint_Action());
    EXPECT_FALSE(PrintSetup::instance().PageSettings.isEmpty());
    ASSERT_TRUE(QFile::exists(pdf));
    // The size is a rough floor that rules out an empty or barely started file; the exact length
    // is not fixed.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // With a page setup stored, the print dialog comes at once.
    scripted().clear();
    // An empty path is how the script cancels a file or print dialog, and the action then returns
    // false, where it returned true after printing.
    scripted().answer(QString());
    EXPECT_FALSE(d->_FilePrint_Action());
    EXPECT_TRUE(scripted().asked.filter("pagesetup").isEmpty());
    EXPECT_EQ(scripted().asked.filter("print").size(), 1);
}

TEST_F(DataCommandsTest, PrintedTableOfThreeReflectorsWithUncertainties)
{
    threeReflectors();
    m->AirwaveCB->setChecked(true);
    m->FirstRefractCB->setChecked(true);
    m->calculateTimes();
    Utilities::useErrorBars = true;
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // Two fixed columns, three groups of pick, error and model time, then air wave and refraction:
    // 2 + 9 + 2 = 13.
    ASSERT_EQ(d->table().columnCount(), 13);
    for (int r = 0; r < 10; ++r) {
        d->table().setCell(r, 2, Str(20.125 + r));
        d->table().setCell(r, 3, "0.5");
        // Columns 2 and 5 are the picks of the first two reflectors; the third group keeps empty
        // picks, so the print has to cope with both.
        d->table().setCell(r, 5, Str(40.0625 + r));
    }
    const QString pdf = testOutputPath("datawindow_print_reflectors.pdf");
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(d->_FilePrint_Action());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(DataCommandsTest, ClosingWithUnsavedPicksAsks)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    // The words in brackets are the button texts. They change with the occasion: in a quit the
    // last one reads "Cancel Quit".
    const QString prompt = "save: Do you want to save changes to the data before closing? | If you don't save, your "
                           "changes will be lost.  [Save/Don't Save/Cancel]";

    // Cancel keeps the window and its links.
    scripted().answer(Prompts::Cancel);
    EXPECT_FALSE(d->close());
    EXPECT_EQ(scripted().asked, QStringList({prompt}));
    EXPECT_EQ(m->myDataWindow, d);

    // Save, then a cancelled file dialog: the question comes again.
    scripted().clear();
    scripted().answer(Prompts::Save);
    // The empty path cancels the file dialog after Save was chosen. Nothing has been saved then,
    // so the close must neither go on nor give up but ask again, and the third answer ends it.
    scripted().answer(QString());
    scripted().answer(Prompts::Cancel);
    EXPECT_FALSE(d->close());
    // The filter text fits the close question and not the file dialog, which is recorded as
    // "saveas: ".
    EXPECT_EQ(scripted().asked.filter("save: Do you").size(), 2);

    // A file that cannot be written is told; the window and its picks stay.
    scripted().clear();
    scripted().answer(Prompts::Save);
    // The folder does not exist, so writing must fail after the user has done all that was asked.
    // The picks would be lost if the close went on regardless.
    scripted().answer(path("no such folder/picks.txt"));
    EXPECT_FALSE(d->close());
    EXPECT_EQ(scripted().asked.last(), "message: The data could not be saved to \"picks.txt\": there is no such folder.");
    EXPECT_TRUE(d->changed());
    EXPECT_TRUE(d->isWindowModified());
    EXPECT_EQ(m->myDataWindow, d);

    // Save with a file writes it and closes.
    scripted().clear();
    scripted().answer(Prompts::Save);
    scripted().answer(path("closing.txt"));
    QPointer<DataWindow> gone = d;
    EXPECT_TRUE(d->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(m->myDataWindow, nullptr);
    // Without a second reflector or uncertainties the Time line ends right after its one value,
    // with no comma.
    EXPECT_TRUE(readFile(path("closing.txt")).contains("Time,1,10,0.0125\n"));

    // Don't Save closes without writing.
    d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "7");
    scripted().clear();
    scripted().answer(Prompts::DontSave);
    EXPECT_TRUE(d->close());
    EXPECT_EQ(scripted().asked, QStringList({prompt}));
    // The deferred deletion has not been sent at this point, so the closing itself must cut the
    // model's link. The next openFromMenu() can then make a new window.
    EXPECT_EQ(m->myDataWindow, nullptr);

    // Without changes nothing is asked.
    d = openFromMenu();
    // The new window starts unmodified, although the one before it was closed with an unsaved
    // pick.
    ASSERT_NE(d, nullptr);
    scripted().clear();
    EXPECT_TRUE(d->close());
    EXPECT_TRUE(scripted().asked.isEmpty());
}

TEST_F(DataCommandsTest, CancelQuitKeepsTheDataWindowAndStopsTheQuit)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    QApplication::setActiveWindow(d);
    // The Data window is made active and also put first in the registry, so that the quit meets
    // its question.
    WindowRegistry::instance().bringToFront(d);
    scripted().answer(Prompts::Cancel);
    // One Cancel stops the whole quit: the call returns false, no exit is left requested, and the
    // window stays open and linked.
    EXPECT_FALSE(WindowRegistry::instance().quitApplication());
    // The check is for this text among the prompts and not for the full list, so it leaves room
    // for others.
    EXPECT_TRUE(scripted().asked.contains(
        "save: Do you want to save changes to the data before closing? | If you don't save, your changes will be "
        "lost.  [Save/Don't Save/Cancel Quit]"))
        << scripted().asked.join("; ").toStdString();
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    EXPECT_EQ(m->myDataWindow, d);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DataCommandsTest, PasteModelTimesFillsThePicksAndAsksFirst)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // No reflector shown: the item is disabled.
    QApplication::setActiveWindow(d);
    Menu::instance().enableMenuItems();
    EXPECT_FALSE(Menu::instance().isEnabled("EditPasteModelTimes"));
    m->ReflectionCB->setChecked(true);
    Menu::instance().enableMenuItems();
    EXPECT_FALSE(Menu::instance().isEnabled("EditPasteModelTimes"));   // the half-space alone

    m->addLayer();
    m->addLayer();
    Utilities::useErrorBars = true;
    m->calculateTimes();
    // The uncertainties were switched on with the window open, and the calculation rebuilt the
    // table: Refl.1 in column 4 shows that column 3 now holds the errors.
    ASSERT_EQ(heading(4), "Refl.1");
    typeInto(0, 2, "12.5");
    typeInto(0, 3, "0.5");

    // Unsaved picks: cancelling the paste changes nothing.
    scripted().answer(Prompts::Cancel);
    // The action returns true when the paste was called off, here and after the failed save below,
    // and false when it went through.
    EXPECT_TRUE(d->_EditPasteModelTimes_Action());
    EXPECT_EQ(scripted().asked,
              QStringList({"save: Do you want to save changes to the data before pasting model values | If you "
                           "don't save, your current data will be lost.  [Save Data/Overwrite/Cancel Paste]"}));
    EXPECT_EQ(cell(0, 2), "12.5");

    // Overwrite: every group's picks become its model times.
    scripted().clear();
    scripted().answer(Prompts::DontSave);
    chooseInData("EditPasteModelTimes");
    // In each group the model time stands two columns right of the pick: 4 for 2, and 7 for 5. The
    // typed uncertainty 0.5 belonged to the old pick and is emptied with it.
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(cell(r, 2), cell(r, 4)) << r;
        EXPECT_EQ(cell(r, 3), "") << r;
        EXPECT_EQ(cell(r, 5), cell(r, 7)) << r;
    }
    const QString zero = QString::fromStdString(Utilities::formattedString(0));
    // Picks equal to the model times leave a misfit of zero for both reflectors. The paste is an
    // edit like typing, so the window must be marked modified.
    EXPECT_EQ(d->RMSText->text(), "RMS Misfit| Refl 1: " + zero + " ms| Refl 2: " + zero + " ms");
    EXPECT_TRUE(d->isWindowModified());

    // Save Data first, to a file that cannot be written: no paste.
    typeInto(0, 2, "1");
    scripted().clear();
    scripted().answer(Prompts::Save);
    scripted().answer(path("missing/x.txt"));
    EXPECT_TRUE(d->_EditPasteModelTimes_Action());
    EXPECT_EQ(cell(0, 2), "1");

    // Save Data to a file: saved, then pasted.
    scripted().clear();
    scripted().answer(Prompts::Save);
    scripted().answer(path("before paste.txt"));
    EXPECT_FALSE(d->_EditPasteModelTimes_Action());
    // The file must hold the data as it was before the paste, 1 ms written as 0.001 s, while the
    // cell already shows the model time.
    EXPECT_TRUE(readFile(path("before paste.txt")).contains("Time,1,10,0.001,"));
    EXPECT_EQ(cell(0, 2), cell(0, 4));
}

TEST_F(DataCommandsTest, WindowItemsFromTheDataWindow)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The model is hidden and not closed, so the command has a window to bring back.
    m->hide();
    chooseInData("WindowModel");
    EXPECT_TRUE(m->isVisible());
    // With no pick to plot, Fit keeps no window.
    EXPECT_FALSE(d->openFitWindow());
    EXPECT_EQ(d->myFitWindow, nullptr);
}

} // namespace

TEST_F(DataCommandsTest, AFullDiskFailsTheSaveAndKeepsTheModifiedMark)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // The old file ends its lines with CR LF, while the saved data uses LF alone. Even a rewrite
    // of the same values would show in the byte comparison below.
    writeFile(path("picks.txt"), "NumberGeophones,10\r\nShotOffset,10\r\nGeophoneSpacing,10\r\nTime,1,10,0.02\r\n");
    QFile old(path("picks.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    // Closed before the save, so that this test does not hold the file open while it is to be
    // replaced; the same object is opened again afterwards.
    old.close();
    typeInto(0, 2, "12.5");
    ASSERT_TRUE(d->isWindowModified());
    const QString title = d->windowTitle();

    scripted().answer(path("picks.txt"));
    {
        // The limit lasts as long as this object, so the block confines it to the save and the
        // reads and checks that follow run without it.
        FileSizeLimit full;
        // Without a working limit the save would succeed and the test would prove nothing, so it
        // stops here.
        ASSERT_TRUE(full.active());
        chooseInData("FileSaveData");
    }
    EXPECT_EQ(scripted().asked.filter("message: "),
              QStringList({"message: The data could not be saved to \"picks.txt\": the file would be larger than the system allows."}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    // Hidden files are listed too, so a half-written helper file left beside the old one would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"picks.txt"}));
    EXPECT_TRUE(d->changed());
    EXPECT_TRUE(d->isWindowModified());
    EXPECT_EQ(d->windowTitle(), title);
}

TEST_F(DataCommandsTest, AFileWithoutAGeophoneCountChangesNothing)
{
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    // An unsaved pick is in the table so that a refused file can be seen to leave both the pick
    // and the modified mark alone.
    typeInto(1, 2, "12.5");
    const QString title = d->windowTitle();
    const QStringList before = allCells();
    // The remaining lines are well formed, so the missing count is the one reason for refusing the
    // file.
    writeFile(path("nocount.txt"), "ShotOffset,10\nGeophoneSpacing,10\nTime,1,10,0.02\nTime,2,20,0.03\n");
    scripted().clear();
    d->OpenData(path("nocount.txt"));
    EXPECT_EQ(scripted().asked, QStringList({"message: This data file has no NumberGeophones record and was not read."}));
    EXPECT_EQ(allCells(), before);
    EXPECT_EQ(d->windowTitle(), title);
    EXPECT_TRUE(d->changed());
    EXPECT_TRUE(d->isWindowModified());

    // A value out of range: the same, and the line is named.
    writeFile(path("huge.txt"), "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\nTime,1,10,1.8e305\n");
    // The number 1.8e305 still fits a double, whose limit is about 1.798e308, but turned into
    // milliseconds it would overflow to infinity. The message counts lines from 1, which makes the
    // Time line number 4.
    scripted().clear();
    d->OpenData(path("huge.txt"));
    EXPECT_EQ(scripted().asked, QStringList({"message: Line 4: the time 1.8e+305 s is out of range (at most 1e6 s "
                                             "either way); the file was not read."}));
    EXPECT_EQ(allCells(), before);
    EXPECT_EQ(d->windowTitle(), title);
}

TEST_F(DataCommandsTest, FileOpenTakesAByteOrderMarkAndCRLF)
{
    // The three marker bytes stand directly before the first record's name. If they were kept as
    // part of it, the geophone count would not be found and the file would be refused; a CR kept
    // at a line's end would cling to its last number.
    writeFile(path("marked.txt"), QString::fromUtf8("\xEF\xBB\xBFNumberGeophones,10\r\nShotOffset,10\r\n"
                                                    "GeophoneSpacing,10\r\nTime,1,10,0.0125\r\nTime,2,20,0.025\r\n"));
    scripted().answer(path("marked.txt"));
    QApplication::setActiveWindow(m);
    choose("FileOpenModel");
    ASSERT_NE(data(), nullptr);
    EXPECT_TRUE(scripted().asked.filter("message: ").isEmpty()) << scripted().asked.join("; ").toStdString();
    // The times 0.0125 and 0.025 s end directly at the CR, so reading them as 12.5 and 25 ms shows
    // that the line ends were taken off cleanly.
    EXPECT_EQ(cell(0, 2), "12.5");
    EXPECT_EQ(cell(1, 2), "25");
    EXPECT_EQ(data()->windowTitle(), "marked.txt[*]");
}
