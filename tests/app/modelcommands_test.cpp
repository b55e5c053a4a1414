// The model window's commands that go through the application object: its
// menu items enabled together with the application's, File > Open and
// File > Page Setup.

#include "app/app.h"
#include "model/modelcommandsfixture.h"

namespace {

// The model window with the application object behind it, as in the program.
class AppModelCommandsTest : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        App::instance();
        ModelCommandsTest::SetUp();
    }
};

TEST_F(AppModelCommandsTest, MenusFollowTheModelWindow)
{
    Menu& m = menu();
    EXPECT_EQ(m.text("FileSaveModel"), "&Save Model...");
    EXPECT_FALSE(m.isEnabled("FileSaveModel"));   // nothing to save yet
    EXPECT_TRUE(m.item("FileSaveData")->isVisible());
    EXPECT_FALSE(m.isEnabled("FileSaveData"));
    EXPECT_FALSE(m.item("EditPasteModelTimes")->isVisible());
    EXPECT_EQ(m.text("EditCopyModel"), "Copy &Model");
    for (const char* on : {"EditCopyModel", "FilePrint", "FileOpenModel", "FilePageSetup", "WindowPlot",
                           "WindowData", "WindowSection", "Unitskms", "Unitsms"})
        EXPECT_TRUE(m.isEnabled(on)) << on;
    for (const char* off : {"WindowModel", "WindowFit", "EditCopy", "EditPaste"})
        EXPECT_FALSE(m.isEnabled(off)) << off;

    // Another window's captions and visibility are put back.
    m.setText("FileSaveModel", "Save As...");
    m.setVisible("FileSaveData", false);
    m.setVisible("EditPasteModelTimes", true);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    menu();
    EXPECT_EQ(m.text("FileSaveModel"), "&Save Model...");
    EXPECT_TRUE(m.item("FileSaveData")->isVisible());
    EXPECT_FALSE(m.item("EditPasteModelTimes")->isVisible());
    EXPECT_TRUE(m.isEnabled("FileSaveModel"));   // the computation set `changed`

    // Window > Fit needs a Data window.
    StubData data;
    w->myDataWindow = &data;
    EXPECT_TRUE(menu().isEnabled("WindowFit"));
    EXPECT_TRUE(choose("WindowFit"));
    EXPECT_EQ(data.calls, QStringList({"openFitWindow"}));
}

TEST_F(AppModelCommandsTest, SaveAndReopenGiveTheSameModel)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    w->layers[1].thickness = 12.5;
    w->layers[2].velocity = 1234.5678;
    w->layers[2].dip = 7;   // never written: every layer record ends in ", 0."
    w->EditNumGeophones->setText("24");
    w->EditShotOffset->setText("-5");
    w->EditGeophoneSpace->setText("2.5");
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    const EarthModel saved = w->model;
    ASSERT_TRUE(w->changed);

    // A cancelled save dialog writes nothing.
    EXPECT_TRUE(choose("FileSaveModel"));
    EXPECT_EQ(scripted().asked, QStringList({"saveas: Save Model | mySondrixModel"}));
    EXPECT_TRUE(w->changed);

    const QString path = dir.filePath("two layers.txt");
    scripted().answer(path);
    EXPECT_TRUE(choose("FileSaveModel"));
    EXPECT_FALSE(w->changed);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), "two layers.txt[*]");
    EXPECT_FALSE(menu().isEnabled("FileSaveModel"));
    EXPECT_EQ(readFile(path), "NumberGeophones,24\nShotOffset,-5\nGeophoneSpacing,2.5\n"
                              "Layer,1,12.5,4000.0005, 0.\nLayer,2,10,1234.5678, 0.\nLayer,3,90000000000,8000, 0.\n");

    // A fresh window, then File > Open brings the model back.
    delete w.data();
    w = ModelTable::instance();
    scripted().clear();
    scripted().answer(path);
    EXPECT_TRUE(choose("FileOpenModel"));
    EXPECT_EQ(scripted().asked.size(), 1) << scripted().asked.join("; ").toStdString();
    EXPECT_EQ(w->numGeophone, 24);
    EXPECT_EQ(w->shotOffset, -5);
    EXPECT_EQ(w->spacing, 2.5);
    ASSERT_EQ(w->layers.size(), saved.layers.size());
    for (std::size_t i = 1; i < saved.layers.size(); ++i) {
        EXPECT_EQ(w->layers[i].thickness, saved.layers[i].thickness) << i;
        EXPECT_EQ(w->layers[i].velocity, saved.layers[i].velocity) << i;
        EXPECT_EQ(w->layers[i].dip, 0) << i;
    }
    ASSERT_EQ(w->phones.size(), 25u);
    EXPECT_EQ(w->phones[24].x, saved.phones[24].x);
    EXPECT_EQ(w->phones[24].reflectionTime, saved.phones[24].reflectionTime);
    EXPECT_EQ(w->EditNumGeophones->text(), "24");
    EXPECT_EQ(w->EditShotOffset->text(), "-5");
    EXPECT_EQ(w->EditGeophoneSpace->text(), "2.5");
    EXPECT_EQ(cells(), QStringList({"1", "12.5", "4000.0005", "2", "10", "1234.5678", "3", "INF", "8000"}));
    EXPECT_FALSE(w->layerTable->item(2, 1)->flags() & Qt::ItemIsEditable);   // the half-space
    EXPECT_TRUE(w->layerTable->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w->changed);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_FALSE(w->loading);
    EXPECT_EQ(w->windowTitle(), "two layers.txt[*]");
    EXPECT_FALSE(menu().isEnabled("FileSaveModel"));
    w->grab().save(testOutputPath("model_after_open.png"));

    // The spread fields take edits again after the read.
    w->EditNumGeophones->setText("12");
    EXPECT_EQ(w->numGeophone, 12);
}

// A model opened through a link behind a folder link is saved back to the
// file it was read from, not beside the folder link.
TEST_F(AppModelCommandsTest, SaveThroughALinkBehindAFolderLinkReplacesTheFileOpened)
{
    QDir top(dir.path());
    ASSERT_TRUE(top.mkpath("x") && top.mkpath("y/real"));
    const QString model = writeFile("y/model.txt", "NumberGeophones,11\nShotOffset,10\nGeophoneSpacing,10\n"
                                                   "Layer,1,20,500, 0.\nLayer,2,90000000000,3000, 0.\n");
    ASSERT_TRUE(QFile::link("../y/real", top.filePath("x/dirlink")));
    ASSERT_TRUE(QFile::link("../model.txt", top.filePath("y/real/link.txt")));
    const QString path = top.filePath("x/dirlink/link.txt");

    scripted().answer(path);
    EXPECT_TRUE(choose("FileOpenModel"));
    ASSERT_EQ(w->layers[1].velocity, 500);
    w->layers[1].velocity = 650;
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    ASSERT_TRUE(w->changed);
    scripted().clear();
    scripted().answer(path);
    EXPECT_TRUE(choose("FileSaveModel"));
    EXPECT_EQ(scripted().asked.size(), 1) << scripted().asked.join("; ").toStdString();   // no message
    EXPECT_FALSE(w->changed);
    EXPECT_EQ(w->windowTitle(), "link.txt[*]");
    EXPECT_EQ(readFile(model), "NumberGeophones,11\nShotOffset,10\nGeophoneSpacing,10\n"
                               "Layer,1,20,650, 0.\nLayer,2,90000000000,3000, 0.\n");
    EXPECT_EQ(readFile(path), readFile(model));
    EXPECT_EQ(QDir(top.filePath("x")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"dirlink"});
    EXPECT_TRUE(QFileInfo(top.filePath("y/real/link.txt")).isSymLink());
}

TEST_F(AppModelCommandsTest, OpenAsksBeforeOverwritingUnsavedWork)
{
    const QString model = writeFile("model.txt", dippingModel);
    const QString both = writeFile("both.txt", QString(dippingModel) + "Time,1,10,0.02\n");
    const QString data = writeFile("data.txt", "NumberGeophones,11\nShotOffset,10\nGeophoneSpacing,10\n"
                                               "Time,1,10,0.02\n");
    const QString modelQuestion = "alert: This will overwrite currently unsaved model.  Continue? [Yes/No]";
    const QString dataQuestion = "alert: This will overwrite currently unsaved data.  Continue? [Yes/No]";
    StubData stub;
    w->myDataWindow = &stub;

    // "No" loads nothing.
    w->changed = true;
    scripted().answer(model);
    scripted().answer(false);
    EXPECT_FALSE(App::instance()._FileOpenModel_Action());
    EXPECT_EQ(scripted().asked.value(1), modelQuestion);
    EXPECT_EQ(w->layers.size(), 2u);
    EXPECT_TRUE(w->changed);

    // "Yes" goes on (here to the dipping-model question).
    scripted().clear();
    scripted().answer(model);
    scripted().answer(true);
    scripted().answer(true);
    EXPECT_TRUE(choose("FileOpenModel"));
    EXPECT_EQ(scripted().asked.value(1), modelQuestion);
    EXPECT_EQ(w->layers.size(), 4u);
    EXPECT_FALSE(w->changed);
    EXPECT_TRUE(stub.calls.isEmpty());   // a model file never reaches the Data window

    // Both unsaved, a file of both: only the model question; the model is
    // read first, then the Data window reads the picks.
    w->changed = true;
    stub.unsaved = true;
    scripted().clear();
    scripted().answer(both);
    scripted().answer(true);
    scripted().answer(true);
    EXPECT_TRUE(choose("FileOpenModel"));
    EXPECT_EQ(scripted().asked.filter("overwrite"), QStringList({modelQuestion}));
    EXPECT_EQ(stub.calls, QStringList({"OpenData both.txt"}));

    // Only the data unsaved: the data question, "No" stops.
    stub.calls.clear();
    w->changed = true;
    scripted().clear();
    scripted().answer(both);
    scripted().answer(false);
    w->changed = false;
    EXPECT_FALSE(App::instance()._FileOpenModel_Action());
    EXPECT_EQ(scripted().asked.value(1), dataQuestion);
    EXPECT_TRUE(stub.calls.isEmpty());

    // A data file never asks about the model.
    w->changed = true;
    stub.unsaved = false;
    scripted().clear();
    scripted().answer(data);
    EXPECT_TRUE(choose("FileOpenModel"));
    EXPECT_EQ(scripted().asked.size(), 1);
    EXPECT_EQ(stub.calls, QStringList({"OpenData data.txt"}));
    EXPECT_TRUE(w->changed);
}

TEST_F(AppModelCommandsTest, OpenReportsFilesItCannotUse)
{
    const QString neither = writeFile("notes.txt", "just some notes\n");
    // Geophones need a spacing: a file without one is no model or data.
    const QString noSpacing = writeFile("nospacing.txt", "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,0\n"
                                                         "Layer,1,10,500,0\nTime,1,10,0.02\n");
    const QString notANumber =
        writeFile("nan.txt", "NumberGeophones,10\nShotOffset,nan\nGeophoneSpacing,10\nLayer,1,10,500,0\n");
    const QString infinite =
        writeFile("inf.txt", "NumberGeophones,10\nShotOffset,10\nGeophoneSpacing,inf\nLayer,1,10,500,0\n");
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {neither, "message: File was missing needed parts for defining a model"},
        {noSpacing, "message: File was missing needed parts for defining a model"},
        {notANumber, "message: Line 2: the shot offset is not a number; the file was not read."},
        {infinite, "message: Line 3: the geophone spacing is too large a number; the file was not read."},
        {dir.filePath("gone.txt"), "message: Error reading this file.  Sorry."},
        {dir.path(), "message: Error reading this file.  Sorry."},
    };
    for (const auto& c : cases) {
        scripted().clear();
        scripted().answer(c.path);
        EXPECT_TRUE(choose("FileOpenModel"));
        EXPECT_EQ(scripted().asked.value(1), c.message) << c.path.toStdString();
        EXPECT_EQ(w->windowTitle(), "Model Table[*]");
        EXPECT_EQ(w->spacing, 10);
        EXPECT_EQ(w->shotOffset, 10);
    }
    // A cancelled open dialog does nothing.
    scripted().clear();
    EXPECT_TRUE(App::instance()._FileOpenModel_Action());
    EXPECT_EQ(scripted().asked.size(), 1);
}

TEST_F(AppModelCommandsTest, DippingModelAsksForwardOrReversed)
{
    const QString path = writeFile("dipping.txt", dippingModel);
    struct Case {
        bool forward;
        double h1, h2;
    } cases[] = {{true, 20, 30}, {false, 9.5014, 46.7876}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward ? "Forward" : "Reversed");
        scripted().clear();
        scripted().answer(path);
        scripted().answer(c.forward);
        EXPECT_TRUE(choose("FileOpenModel"));
        EXPECT_EQ(scripted().asked,
                  QStringList({scripted().asked.value(0),
                               "alert: Extract 1-D model from Talvane model at forward or reversed shot? "
                               "[Forward/Reversed]"}));
        EXPECT_NEAR(w->layers[1].thickness, c.h1, 1e-4);
        EXPECT_NEAR(w->layers[2].thickness, c.h2, 1e-4);
        for (const layer& L : w->layers)
            EXPECT_EQ(L.dip, 0);
        EXPECT_FALSE(w->changed);
        // The alert starts with its own captions again.
        EXPECT_EQ(AlertWindow::instance().OKButton->text(), "OK");
        EXPECT_EQ(AlertWindow::instance().cancelButton->text(), "Cancel");
    }
}

TEST_F(AppModelCommandsTest, PageSetupThenPrint)
{
    // With no page setup yet, Print asks for one first; its cancel prints
    // nothing and shows no print dialog.
    EXPECT_TRUE(choose("FilePrint"));
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup"}));

    scripted().clear();
    scripted().answer(true);
    EXPECT_TRUE(choose("FilePageSetup"));
    EXPECT_FALSE(PrintSetup::instance().PageSettings.isEmpty());

    const QString pdf = testOutputPath("model_print.pdf");
    QFile::remove(pdf);
    scripted().clear();
    scripted().answer(pdf);
    EXPECT_TRUE(w->_FilePrint_Action());
    EXPECT_EQ(scripted().asked, QStringList({"print"}));
    EXPECT_EQ(pdfPageCount(pdf), 1);

    // A cancelled print dialog prints nothing.
    scripted().clear();
    EXPECT_FALSE(w->_FilePrint_Action());

    // A long model runs onto further pages, each with the headings.
    const bool wasChanged = w->changed;
    for (int i = 0; i < 150; ++i)
        w->addLayer();
    const QString longPdf = testOutputPath("model_print_long.pdf");
    QFile::remove(longPdf);
    scripted().clear();
    scripted().answer(longPdf);
    EXPECT_TRUE(choose("FilePrint"));
    EXPECT_GE(pdfPageCount(longPdf), 2);
    EXPECT_EQ(w->changed, wasChanged);
}

} // namespace
