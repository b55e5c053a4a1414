/*
 * Drives the model window's menu commands and its reading and writing of files through the shared
 * fixture. A test clicks buttons or chooses menu items, having queued the answers for the dialogs
 * these will open, and then reads the window's public fields, its texts and the log in
 * scripted().asked. Answers must be queued before the action that needs them, and the log is
 * cleared between steps where a count has to start afresh.
 */
#include "modelcommandsfixture.h"

namespace {

TEST_F(ModelCommandsTest, WindowPlotAndDataComputeFirstOnlyWithNeitherOpen)
{
    // The values set by hand describe a model whose times are out of date, so that the calculation
    // made by WindowPlot shows in each of them: the button goes off, the status is rewritten and
    // changed turns true.
    w->changed = false;
    w->CalcButton->setEnabled(true);
    w->StatusText->setText("Model not yet calculated");
    EXPECT_TRUE(choose("WindowPlot"));
    EXPECT_FALSE(w->CalcButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    EXPECT_TRUE(w->changed);
    EXPECT_TRUE(menu().isEnabled("FileSaveModel"));

    // With a Data window open nothing is recomputed.
    StubData data;
    w->myDataWindow = &data;
    w->CalcButton->setEnabled(true);
    w->StatusText->setText("Model not yet calculated");
    EXPECT_TRUE(choose("WindowData"));
    EXPECT_TRUE(choose("WindowPlot"));
    EXPECT_TRUE(choose("WindowSection"));
    // One check after the three commands covers them all: a calculation by any of them would have
    // turned the button off and replaced the status.
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");
}

TEST_F(ModelCommandsTest, ReadingShrinksTheListAndKeepsTheUnits)
{
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    // The window starts with one row, so four clicks make five, more than the three layers of the
    // file read below.
    ASSERT_EQ(w->layerTable->rowCount(), 5);
    w->changeToKilometers();
    w->changed = false;
    const QString path = writeFile("small.txt", "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\n"
                                                "Layer,1,10,500,0\nLayer,2,20,1500,0\nLayer,3,9e10,3000,0\n");
    EXPECT_TRUE(w->OpenModel(path));
    EXPECT_EQ(w->layerTable->rowCount(), 3);
    // Three texts stand for each row. The file's 10 m shows as 0.01 because kilometres are in
    // force, 500 stays as it is because the speed unit was not switched, and the last layer's 9e10
    // shows as INF.
    EXPECT_EQ(cells(), QStringList({"1", "0.01", "500", "2", "0.02", "1500", "3", "INF", "3000"}));
    EXPECT_EQ(w->EditShotOffset->text(), "0.01");
    EXPECT_TRUE(w->DeleteLayerButton->isEnabled());
}

TEST_F(ModelCommandsTest, AddLayerStopsAtTheLayersAModelFileHolds)
{
    // Counting starts from the rows already there, so the loop ends with exactly maxLayers rows
    // whatever the window opened with.
    for (int rows = w->layerTable->rowCount(); rows < maxLayers; ++rows)
        QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), maxLayers);
    // The calculation turns the button off. An accepted layer would turn it on again, which is how
    // the refused click is told from one that worked.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);

    // One more is refused with a beep and changes nothing.
    scripted().beeps = 0;
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(w->layerTable->rowCount(), maxLayers);
    // layers has one entry more than the list has rows, because layers[0] belongs to no row.
    EXPECT_EQ(w->layers.size(), std::size_t(maxLayers) + 1);
    EXPECT_FALSE(w->CalcButton->isEnabled());

    // The model saved opens again whole.
    const QString path = dir.filePath("deep.txt");
    ASSERT_TRUE(w->SaveModel(path));
    w->changed = false;
    ASSERT_TRUE(w->OpenModel(path));
    EXPECT_EQ(w->layerTable->rowCount(), maxLayers);
}

TEST_F(ModelCommandsTest, RefusedOrUnreadableFilesLeaveTheModel)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    w->changed = false;
    w->setWindowModified(false);
    // The model is copied by value and the cell texts are kept as well, both before the first
    // refused file, so that a partly read file would show as a difference in either.
    const EarthModel before = w->model;
    const QStringList shown = cells();

    // The lines are well formed, but the layers start at number 2.
    const QString noLayerOne = writeFile("nolayer1.txt", "NumberGeophones,10\nShotOffset,10\n"
                                                         "GeophoneSpacing,10\nLayer,2,10,500,0\n");
    EXPECT_FALSE(w->OpenModel(noLayerOne));
    EXPECT_FALSE(w->OpenModel(dir.filePath("missing.txt")));
    EXPECT_EQ(scripted().asked.size(), 2);
    EXPECT_EQ(w->layers.size(), before.layers.size());
    EXPECT_EQ(w->layers[1].thickness, before.layers[1].thickness);
    EXPECT_EQ(w->numGeophone, before.numGeophone);
    EXPECT_EQ(w->phones.size(), before.phones.size());
    EXPECT_EQ(cells(), shown);
    EXPECT_EQ(w->windowTitle(), "Model Table[*]");
    // A loading flag left true would make the spread fields ignore what is typed, which the edit
    // to 7 below checks from the user's side.
    EXPECT_FALSE(w->loading);
    EXPECT_FALSE(w->changed);
    w->EditNumGeophones->setText("7");   // still takes edits
    EXPECT_EQ(w->numGeophone, 7);
}

TEST_F(ModelCommandsTest, UnwritableTargetIsReportedAndChangesNothing)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    ASSERT_TRUE(w->changed);
    w->setWindowModified(true);
    // A folder in the way of the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.txt"));
    // The first target lies in a folder that does not exist, the second is itself a folder. Each
    // round queues one answer, for the file dialog, and expects two log entries: that dialog and
    // the message after it.
    for (const QString& target : {dir.filePath("no/such/folder/model.txt"), dir.filePath("taken.txt")}) {
        SCOPED_TRACE(target.toStdString());
        scripted().clear();
        scripted().answer(target);
        EXPECT_TRUE(choose("FileSaveModel"));
        ASSERT_EQ(scripted().asked.size(), 2);
        EXPECT_TRUE(scripted().asked[1].startsWith("message: The model could not be saved")) << scripted().asked[1].toStdString();
        EXPECT_TRUE(w->changed);
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_EQ(w->windowTitle(), "Model Table[*]");
        EXPECT_TRUE(menu().isEnabled("FileSaveModel"));
    }

    // Links that lead round in a circle: the message says so, and both links
    // stay as they were.
    ASSERT_TRUE(QFile::link("there.txt", dir.filePath("here.txt")));
    // QFile::link takes the target first and the name of the link second, so here.txt points to
    // there.txt and there.txt back to here.txt.
    ASSERT_TRUE(QFile::link("here.txt", dir.filePath("there.txt")));
    scripted().clear();
    scripted().answer(dir.filePath("here.txt"));
    EXPECT_TRUE(choose("FileSaveModel"));
    EXPECT_EQ(scripted().asked.filter("message: "),
              QStringList({"message: The model could not be saved to \"here.txt\": it is a link that leads round in a "
                           "circle."}));
    // symLinkTarget returns an absolute path, hence the comparison with the full path although the
    // link was made with a bare name.
    EXPECT_EQ(QFileInfo(dir.filePath("here.txt")).symLinkTarget(), dir.filePath("there.txt"));
    EXPECT_EQ(QFileInfo(dir.filePath("there.txt")).symLinkTarget(), dir.filePath("here.txt"));
    EXPECT_TRUE(w->changed);
    EXPECT_EQ(w->windowTitle(), "Model Table[*]");
}

TEST_F(ModelCommandsTest, QuitStopsWhenTheSaveDialogIsCancelled)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    ASSERT_TRUE(w->changed);
    scripted().answer(int(Prompts::Save));
    // Answers are used in the order they were queued: Save for the prompt, then an empty path,
    // which stands for a cancelled file dialog.
    scripted().answer(QString());
    // exitRequested is read here only if choose returned true, so the next line asks again without
    // that condition.
    EXPECT_FALSE(choose("FileQuit") && WindowRegistry::instance().exitRequested());
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->changed);
    EXPECT_EQ(scripted().asked.size(), 2);
}

TEST_F(ModelCommandsTest, CopyModelPutsTheModelOnTheClipboard)
{
    // The digit count is shared by the whole program. Three digits give the "10.0" expected below.
    Utilities::significantDigits = 3;
    EXPECT_TRUE(choose("EditCopyModel"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Model Table\n10 geophones spaced 10.0 meters apart\nShots 10.0 meters from end geophones\n"
              "Layer\tThickness (m)\tVelocity (m/s)\n1\tinfinite\t8000\n");

    // In kilometres, the copy says what the list shows; a model read from a
    // file carries the file's name.
    const QString path = writeFile("flat.txt", "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,10\n"
                                               "Layer,1,10,500,0\nLayer,2,9e10,3000,0\n");
    ASSERT_TRUE(w->OpenModel(path));
    w->changeToKilometers();
    w->changeToKps();
    const bool wasChanged = w->changed;
    EXPECT_TRUE(choose("EditCopyModel"));
    // The two spread lines use significant digits, so 0.01 km becomes 0.0100, while the layer rows
    // carry the texts of the list, 0.01 and 0.5.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "flat.txt\n10 geophones spaced 0.0100 km apart\nShots 0.0100 km from end geophones\n"
              "Layer\tThickness (km)\tVelocity (km/s)\n1\t0.01\t0.5\n2\tINF\t3\n");
    EXPECT_EQ(w->changed, wasChanged);
}

TEST_F(ModelCommandsTest, FirstPrintAsksForThePageSetup)
{
    const QString pdf = testOutputPath("model_print_first.pdf");
    // A file left by an earlier run would satisfy the page count below even if nothing were
    // printed.
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(choose("FilePrint"));
    // SetUp has cleared the page settings, which is why the setup dialog comes before the print
    // dialog this time.
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // The second goes straight to the print dialog.
    scripted().clear();
    scripted().answer(pdf);
    EXPECT_TRUE(w->_FilePrint_Action());
    EXPECT_EQ(scripted().asked, QStringList({"print"}));
}

} // namespace

TEST_F(ModelCommandsTest, AFullDiskFailsTheSaveAndKeepsTheModifiedMark)
{
    const QString path = writeFile("model.txt", "NumberGeophones,10\r\nShotOffset,10\r\nold,model\r\n");
    // readFile opens without text translation, so the carriage returns take part in the comparison
    // with the file after the failed save.
    const QByteArray before = readFile(path).toUtf8();
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    ASSERT_TRUE(w->changed);
    ASSERT_TRUE(w->isWindowModified());
    const QString title = w->windowTitle();

    scripted().answer(path);
    {
        // The limit is an object in a block of its own, so it is gone before the file is read back
        // and the folder is listed.
        FileSizeLimit full;
        ASSERT_TRUE(full.active());
        choose("FileSaveModel");
    }
    EXPECT_EQ(scripted().asked.filter("message: "), QStringList({"message: The model could not be saved to \"model.txt\": the file would be larger than the system allows."}));
    EXPECT_EQ(readFile(path).toUtf8(), before);
    // Hidden files are listed too, so that a temporary file left beside the target would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"model.txt"}));
    EXPECT_TRUE(w->changed);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(menu().isEnabled("FileSaveModel"));
}

TEST_F(ModelCommandsTest, AReversedReductionTooThickForAFileIsRefused)
{
    const EarthModel before = w->model;
    // With 100000 geophones there are 99999 gaps of 1e7 m, a spread of nearly 1e12 m. Over that
    // length a dip of -89.9 takes the top layer at the far shot past the limit of 1e12 m.
    const QString path = writeFile("steep.txt", "NumberGeophones,100000\nShotOffset,0\nGeophoneSpacing,1e7\n"
                                                "Layer,1,10,500,-89.9\nLayer,2,9e10,3000,0\n");
    scripted().answer(false);   // "Reversed"
    EXPECT_FALSE(w->OpenModel(path));
    EXPECT_EQ(scripted().asked.filter("message: "),
              QStringList({"message: At the reversed shot a layer of this model would be thicker than 1e12 m; the file "
                           "was not read."}));
    EXPECT_EQ(w->numGeophone, before.numGeophone);
    EXPECT_EQ(w->layers.size(), before.layers.size());
    EXPECT_FALSE(w->loading);
}
