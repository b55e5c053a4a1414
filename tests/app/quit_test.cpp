// Quitting with unsaved work in several windows: every window answers its
// question before any of them closes, so a quit stopped anywhere leaves the
// windows open and linked as they were.

#include "canvas/sectioncanvas.h"
#include "core/modelfile.h"
#include "core/seismogramtraces.h"
#include "datawindowfixture.h"
#include "plot/plotwindow.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

class QuitTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        DataWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        if (plot())
            delete plot();
        DataWindowTest::TearDown();
    }

    PlotWindow* plot() const { return m ? dynamic_cast<PlotWindow*>(m->myPlotWindow) : nullptr; }
    static int plotWindows()
    {
        int n = 0;
        for (QWidget* w : WindowRegistry::instance().windows())
            n += qobject_cast<PlotWindow*>(w) != nullptr;
        return n;
    }
    static void toFront(QWidget* w)
    {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    // Ctrl+Q with w in front.
    static void pressQuit(QWidget* w)
    {
        toFront(w);
        Menu::instance().enableMenuItems();
        QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(QuitTest, CancelQuitAtTheDataWindowAfterSavingTheModelKeepsEveryWindowLinked)
{
    QTest::mouseClick(m->AddLayerButton, Qt::LeftButton);
    ASSERT_TRUE(m->changed);
    toFront(m);
    choose("WindowPlot");
    PlotWindow* p = plot();
    ASSERT_NE(p, nullptr);
    DataWindow* d = openFromMenu();
    ASSERT_NE(d, nullptr);
    typeInto(0, 2, "12.5");
    ASSERT_TRUE(d->changed());

    const QString modelPath = dir.filePath("quitting.txt");
    scripted().clear();
    scripted().answer(int(Prompts::Save));
    scripted().answer(modelPath);
    scripted().answer(int(Prompts::Cancel));
    pressQuit(m);

    const QStringList saves = scripted().asked.filter("save: ");
    ASSERT_EQ(saves.size(), 2) << scripted().asked.join("; ").toStdString();
    EXPECT_TRUE(saves[0].startsWith("save: Do you want to save changes to the model before closing?"));
    EXPECT_TRUE(saves[1].endsWith("[Save/Don't Save/Cancel Quit]")) << saves[1].toStdString();
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    // The quit did not go ahead: no preferences were written.
    EXPECT_FALSE(QFile::exists(qs(prefsFilePath())));

    // The model stays saved, and every window stays open and linked.
    ASSERT_TRUE(m);
    ASSERT_EQ(ModelTable::existing(), m.data());
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->changed);
    EXPECT_FALSE(m->isWindowModified());
    EXPECT_EQ(m->windowTitle(), "quitting.txt[*]");
    ModelFileResult saved = readModelFile(modelPath.toStdString(), 10);
    ASSERT_TRUE(saved.accepted);
    EXPECT_EQ(saved.model.halfSpace(), 2);
    EXPECT_EQ(data(), d);
    EXPECT_TRUE(d->changed());
    EXPECT_EQ(cell(0, 2), "12.5");
    EXPECT_EQ(plot(), p);
    EXPECT_EQ(p->myModelWindow.get(), m.data());

    // Window > Model in the Data window brings the hidden model window back.
    m->close();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->isVisible());
    toFront(d);
    choose("WindowModel");
    EXPECT_TRUE(m->isVisible());

    // The Data and Plot windows follow the model; Window > Plot finds the
    // one Plot window.
    toFront(m);
    m->EditNumGeophones->setText("12");
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    EXPECT_EQ(d->table().rowCount(), 12);
    EXPECT_EQ(p->myPlotCanvas->myTraces->size(), 12u);
    choose("WindowPlot");
    EXPECT_EQ(plot(), p);
    EXPECT_EQ(plotWindows(), 1);

    // "Don't Save" for the model and then "Cancel Quit" for the picks: the
    // model keeps its edits, and the Plot and Data windows stay.
    QTest::mouseClick(m->AddLayerButton, Qt::LeftButton);
    scripted().clear();
    scripted().answer(int(Prompts::DontSave));
    scripted().answer(int(Prompts::Cancel));
    pressQuit(m);
    EXPECT_EQ(scripted().asked.filter("save: ").size(), 2) << scripted().asked.join("; ").toStdString();
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->changed);
    EXPECT_EQ(m->model.halfSpace(), 3);
    EXPECT_EQ(plot(), p);
    EXPECT_EQ(data(), d);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(QFile::exists(qs(prefsFilePath())));

    // A quit that goes ahead closes every window and writes the preferences.
    scripted().clear();
    scripted().answer(int(Prompts::DontSave));
    scripted().answer(int(Prompts::DontSave));
    choose("FileQuit");
    EXPECT_EQ(scripted().asked.filter("save: ").size(), 2) << scripted().asked.join("; ").toStdString();
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
    EXPECT_TRUE(QFile::exists(qs(prefsFilePath())));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m);
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}
