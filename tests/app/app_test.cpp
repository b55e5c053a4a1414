/*
 * Tests the application object's commands, defaults, page setup and menu enabling against the real
 * App and Menu singletons. Scripted prompts stand in for the dialogs: a test queues answers, runs
 * a command and then checks which prompts were asked. Since the singletons outlive each test, the
 * fixture clears the page setup and the script before and after, and restores the hooks and the
 * application folder.
 */
#include "app/app.h"

#include "core/utilities.h"
#include "model/modeltable.h"
#include "platform/filetypes.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/programwindow.h"
#include "support/testsupport.h"

#include <QDir>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        App::instance().PageSettings.clear();
        // Saved before a test installs its own hooks, as those may capture the test's local
        // variables.
        savedHooks = App::instance().hooks;
    }
    void TearDown() override
    {
        scripted().clear();
        App::instance().PageSettings.clear();
        App::instance().hooks = savedHooks;
        App::instance().setApplicationFolder(QString());
        // The open event chose the program's fonts from those installed.
        useSetUpFonts();
    }
    App::Hooks savedHooks;
};

} // namespace

TEST_F(AppTest, OpenEventSetsTheDefaultsAndChoosesFonts)
{
    // The starting values differ from the defaults, so the checks fail if the open event leaves
    // them alone.
    Utilities::useErrorBars = true;
    Utilities::pulseLength = 0.5;
    Utilities::fontmono.clear();
    App::instance().Event_Open();
    EXPECT_FALSE(Utilities::useErrorBars);
    EXPECT_DOUBLE_EQ(Utilities::pulseLength, 0.015);
    EXPECT_FALSE(Utilities::fontmono.empty());
    EXPECT_FALSE(Utilities::fontserif.empty());
    EXPECT_FALSE(Utilities::fontsans.empty());
}

TEST_F(AppTest, PageSetupStoresTheConfirmedLayoutOnlyAndAnswersFalse)
{
    App& app = App::instance();
    // A false answer cancels the page setup dialog, true confirms it.
    scripted().answer(false);
    EXPECT_FALSE(app._FilePageSetup_Action());
    EXPECT_TRUE(app.PageSettings.isEmpty());

    scripted().answer(true);
    EXPECT_FALSE(app._FilePageSetup_Action());
    ASSERT_FALSE(app.PageSettings.isEmpty());
    EXPECT_TRUE(pageLayoutFromText(app.PageSettings).has_value());

    // Shown again every time, even with a stored setup.
    scripted().answer(false);
    // The third call is cancelled, so the text stored by the second must come through unchanged.
    const QString before = app.PageSettings;
    app._FilePageSetup_Action();
    EXPECT_EQ(app.PageSettings, before);
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "pagesetup", "pagesetup"}));
}

// The blocks build on each other: PageSettings is empty until the second one stores it, and the
// last two depend on that. Each uses a new printer, so nothing carries over except through the
// application object.
TEST_F(AppTest, PrintPreparationAsksForPageSetupOnlyOncePerRun)
{
    App& app = App::instance();
    const QString pdf = testOutputPath("prepare.pdf");

    // Page setup cancelled: no print dialog, nothing stored.
    {
        QPrinter printer(QPrinter::HighResolution);
        scripted().answer(false);
        EXPECT_FALSE(app.preparePrinter(printer));
        // A single entry proves that the print dialog was not reached.
        EXPECT_EQ(scripted().asked, QStringList{"pagesetup"});
        EXPECT_TRUE(app.PageSettings.isEmpty());
    }
    // Confirmed, then the print dialog cancelled: the setup stays.
    scripted().clear();
    {
        QPrinter printer(QPrinter::HighResolution);
        scripted().answer(true);
        // An empty text cancels the print dialog; a file path confirms it with that file as
        // output.
        scripted().answer(QString());
        EXPECT_FALSE(app.preparePrinter(printer));
        EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
        EXPECT_FALSE(app.PageSettings.isEmpty());
    }
    // Later prints go straight to the print dialog.
    scripted().clear();
    {
        QPrinter printer(QPrinter::HighResolution);
        scripted().answer(pdf);
        EXPECT_TRUE(app.preparePrinter(printer));
        EXPECT_EQ(scripted().asked, QStringList{"print"});
        // Without a limit the high-resolution printer must stay above 72, the value that
        // printResolution falls back on; this also gives the limit of 72 in the next block
        // something to change.
        EXPECT_GT(App::printResolution(printer), 72);
    }
    // A resolution limit holds through the dialogs.
    scripted().clear();
    {
        QPrinter printer(QPrinter::HighResolution);
        scripted().answer(pdf);
        EXPECT_TRUE(app.preparePrinter(printer, 72));
        EXPECT_EQ(printer.resolution(), 72);
    }
}

TEST_F(AppTest, StoredPageSettingsReachThePrinter)
{
    App& app = App::instance();
    // A5 in landscape is unlikely to be a printer's default, so finding it afterwards shows that
    // the stored text was applied.
    QPageLayout wanted(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40),
                       QPageLayout::Millimeter);
    app.PageSettings = pageLayoutToText(wanted);
    QPrinter printer(QPrinter::HighResolution);
    // One answer is enough, since a readable stored setup skips the page setup dialog.
    scripted().answer(testOutputPath("stored.pdf"));
    ASSERT_TRUE(app.preparePrinter(printer));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(AppTest, EnablingFollowsTheHelpFolderAndEnablesTheApplicationsItems)
{
    App& app = App::instance();
    Menu& m = Menu::instance();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath("bin");
    // The program is made to live in "bin" under a temporary root, so Help can be placed beside it
    // or one folder up.
    app.setApplicationFolder(root.filePath("bin"));

    m.enableMenuItems();
    EXPECT_FALSE(m.isEnabled("HelpGuide")) << "no Help beside the program nor one folder up";
    for (const char* name : {"FilePageSetup", "FileOpenModel", "AppleTalvaneModelII", "EditPreferences", "FileQuit",
                             "Unitskilometers", "Unitsmetersm", "Unitsmillisecondsms", "Unitssecondss",
                             "HelpUpdatesweb"})
        EXPECT_TRUE(m.isEnabled(name)) << name;
    // The application does not enable these itself, so with no window to serve them they must keep
    // the menu's own default.
    for (const char* name : {"FileSaveModel", "WindowFit", "EditPasteModelTimes", "Unitskms", "EditUndo"})
        EXPECT_EQ(m.isEnabled(name), m.autoEnable(name)) << name;

    QDir(root.path()).mkpath("Help");
    m.enableMenuItems();
    EXPECT_TRUE(m.isEnabled("HelpGuide")) << "Help one folder up";
    // The upper folder is removed first, so the next success can come from the inner one alone.
    QDir(root.path()).rmdir("Help");
    QDir(root.filePath("bin")).mkpath("Help");
    m.enableMenuItems();
    EXPECT_TRUE(m.isEnabled("HelpGuide")) << "Help beside the program";
}

TEST_F(AppTest, CommandsThatNoWindowServesReachTheApplication)
{
    App& app = App::instance();
    QStringList units;
    int opened = 0;
    // Both hooks capture locals by reference and must not outlive this test; TearDown puts the
    // saved ones back.
    app.hooks.switchUnits = [&](const QString& item) {
        units << item;
        return true;
    };
    app.hooks.openModel = [&] {
        ++opened;
        return true;
    };

    // A window that passes File > Open on and serves the seconds itself.
    class Window : public ProgramWindow {
    public:
        Window() : ProgramWindow(QSize(200, 100))
        {
            addMenuHandler("FileOpenModel", [] { return false; });
            // Counts the calls and answers true, which keeps the command from going on to the
            // application.
            addMenuHandler("Unitssecondss", [this] { return ++seconds > 0; });
        }
        int seconds = 0;
    };
    auto* w = new Window;
    w->show();
    w->activateWindow();
    // Commands are offered to the active window first, so the test has to wait until this one
    // really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    Menu& m = Menu::instance();
    EXPECT_TRUE(m.dispatch("FileOpenModel"));
    EXPECT_EQ(opened, 1);
    // Item names match without regard to case, and the window's handler answers, so units stays
    // empty.
    EXPECT_TRUE(m.dispatch("UNITSSECONDSS"));
    EXPECT_EQ(w->seconds, 1);
    EXPECT_TRUE(units.isEmpty());
    EXPECT_TRUE(m.dispatch("unitskilometers"));
    // The hook receives the name as the application spells it, not as it was dispatched.
    EXPECT_EQ(units, QStringList{"Unitskilometers"});
    EXPECT_FALSE(m.dispatch("HelpUpdatesweb")) << "the browser opens, the handler answers false";
    ASSERT_EQ(scripted().openedUrls.size(), 1);
    EXPECT_TRUE(scripted().openedUrls[0].toString().endsWith("/web/geophysics"));

    w->close();
    // Runs the pending deferred deletion now, so that the closed window does not linger into the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppTest, UnitCommandsWithNoWindowInFrontReachTheModelWindow)
{
    QPointer<ModelTable> w = ModelTable::instance();
    // Starts from kilometres, so that the command for metres has a change to make.
    w->changeToKilometers();
    // With no window in front the application's command reaches the model window.
    w->hide();
    EXPECT_TRUE(App::instance().menuAction("Unitsmetersm"));
    EXPECT_EQ(w->distanceUnit, 1);
    // Removes the model window, so that later tests do not find it open.
    delete w.data();
}
