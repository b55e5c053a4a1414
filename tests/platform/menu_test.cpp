/*
 * Checks the shared menu bar: its structure, how items get enabled, and how a chosen item reaches
 * a handler. The tests put a recording window in front and a recording application object behind
 * it, then compare the names each one logged. A command goes to the front window first and on to
 * the application if the window has not handled it; a dialog in front takes the window out of that
 * path. Menu is one object for the whole process, so a test puts back the caption or application
 * pointer it changed.
 */
#include "platform/menu.h"

#include "platform/menuhandlers.h"
#include "platform/programwindow.h"
#include "platform/windowregistry.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    const char* caption;   // "-" for a separator
    const char* shortcut;  // portable text, "" for none
};

// The bar as the user sees it on this platform.
const std::vector<std::pair<std::pair<const char*, const char*>, std::vector<Row>>> kBar = {
    {{"UntitledMenu4", "&File"},
     {{"FileOpenModel", "&Open...", "Ctrl+O"},
      {"UntitledMenu6", "-", ""},
      {"FileSaveModel", "&Save Model...", ""},
      {"FileSaveData", "Save Data...", ""},
      {"FilePageSetup", "Page Set&up...", ""},
      {"FilePrint", "&Print", "Ctrl+P"},
      {"UntitledMenu5", "-", ""},
      {"FileQuit", "Quit", "Ctrl+Q"}}},
    {{"UntitledMenu2", "&Edit"},
     {{"EditUndo", "&Undo", "Ctrl+Z"},
      {"UntitledMenu3", "-", ""},
      {"EditCut", "Cu&t", "Ctrl+X"},
      {"EditCopy", "&Copy", "Ctrl+C"},
      {"EditCopyModel", "Copy &Model", ""},
      {"EditPasteModelTimes", "Pa&ste Model Times", ""},
      {"EditPaste", "&Paste", "Ctrl+V"},
      {"EditClear", "Cle&ar", ""},
      {"EditPreferences", "P&references...", "Ctrl+,"}}},
    {{"UnitsMenu", "&Units"},
     {{"Unitsmillisecondsms", "mi&lliseconds (ms)", ""},
      {"Unitssecondss", "&seconds (s)", ""},
      {"UntitledMenu1", "-", ""},
      {"Unitsmetersm", "m&eters (m)", ""},
      {"Unitskilometers", "k&ilometers", ""},
      {"UntitledMenu0", "-", ""},
      {"Unitskms", "&km/s", ""},
      {"Unitsms", "&m/s", ""}}},
    {{"ViewMenu", "&View"}, {{"ViewDataPoints", "&Hide Data Points", ""}}},
    {{"WindowMenu", "&Window"},
     {{"WindowModel", "&Model", ""},
      {"WindowPlot", "&Plot", ""},
      {"WindowData", "&Data", ""},
      {"WindowSection", "&Section", ""},
      {"WindowFit", "&Fit", ""}}},
    {{"HelpMenu", "&Help"},
     {{"HelpGuide", "&Guide...", ""},
      {"HelpUpdatesweb", "&Updates (web)", ""},
      {"AppleTalvaneModelII", "&About Sondrix...", ""}}},
};

// Handlers that record what reached them.
struct Recorder : MenuHandlers {
    QStringList calls;
    QStringList enabledHere;   // items this object enables
    bool answer = true;
    int enableRuns = 0;
    bool menuAction(const QString& item) override
    {
        // Items without a handler are not logged, so an empty list means that nothing bound here
        // was reached.
        if (!hasMenuHandler(item))
            return false;
        // Logged in the spelling that was dispatched, unlike TestWindow, which logs the spelling
        // it was bound with.
        calls << item;
        // The bound handler's own result decides, so an item can be logged here and still come
        // back as not handled.
        return MenuHandlers::menuAction(item);
    }
    void enableMenuItems() override
    {
        ++enableRuns;
        for (const QString& n : enabledHere)
            Menu::instance().setEnabled(n, true);
    }
};

class TestWindow : public ProgramWindow {
public:
    TestWindow() : ProgramWindow(QSize(300, 200)) {}
    QStringList calls;
    QStringList enabledHere;
    int enableRuns = 0;
    bool refuseClose = false;
    QList<bool> closeFlags;

    // The lambda keeps its own copy of the name, so a call logs the bound spelling whatever case
    // was dispatched. The answer is what the handler reports: false lets the command travel on to
    // the application.
    void bind(const QString& name, bool answer)
    {
        addMenuHandler(name, [this, name, answer] {
            calls << name;
            return answer;
        });
    }
    void enableMenuItems() override
    {
        ++enableRuns;
        for (const QString& n : enabledHere)
            Menu::instance().setEnabled(n, true);
    }
    bool cancelClose(bool appQuitting) override
    {
        closeFlags << appQuitting;
        return refuseClose;
    }
};

// Installs a recording application object for one test.
struct FakeApp {
    Recorder app;
    MenuHandlers* previous;
    // The old pointer is saved in the initialiser list, before the body replaces it.
    FakeApp() : previous(Menu::instance().application()) { Menu::instance().setApplication(&app); }
    // Without this the Menu would keep pointing at a Recorder that dies with the test.
    ~FakeApp() { Menu::instance().setApplication(previous); }
};

// Delivers only the pending deleteLater requests, for all objects. The tests run no event loop of
// their own after close(), so a closed window could otherwise linger into the next test.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits until the window is really active, because the menu code picks its target by what is in
// front. The caller ends the window with close() and flushDeletes().
TestWindow* openActive()
{
    auto* w = new TestWindow;
    w->show();
    w->activateWindow();
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

} // namespace

TEST(Menu, BarHoldsTheSixMenusWithTheirItemsInOrder)
{
    Menu& m = Menu::instance();
    EXPECT_EQ(&m, &Menu::instance());
    // Fatal on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(m.menus().size(), int(kBar.size()));
    for (size_t i = 0; i < kBar.size(); ++i) {
        QMenu* menu = m.menus()[int(i)];
        SCOPED_TRACE(kBar[i].first.first);
        EXPECT_EQ(menu->objectName(), kBar[i].first.first);
        EXPECT_EQ(menu->title(), kBar[i].first.second);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), int(kBar[i].second.size()));
        for (size_t j = 0; j < kBar[i].second.size(); ++j) {
            const Row& row = kBar[i].second[j];
            QAction* a = actions[int(j)];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(a->objectName(), row.name);
            // Separators have names too and must be found the same way as real items.
            EXPECT_EQ(a, m.item(QString(row.name).toUpper())) << "lookup ignores case";
            if (QString(row.caption) == "-") {
                EXPECT_TRUE(a->isSeparator());
            } else {
                EXPECT_EQ(a->text(), row.caption);
                // Portable text reads the same on every platform, and an item without a shortcut
                // gives the empty string.
                EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), row.shortcut);
            }
        }
    }
    EXPECT_EQ(m.menu("helpmenu"), m.menus().last());
    EXPECT_EQ(m.item("nosuchitem"), nullptr);
}

TEST(Menu, EveryMenuBarShowsTheSameMenusSoStateIsShared)
{
    QMenuBar a, b;
    Menu::instance().attach(&a);
    Menu::instance().attach(&b);
    ASSERT_EQ(a.actions().size(), 6);
    // The very same action objects are expected, not equal copies; that is what makes a change
    // show in both bars.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.actions()[i], b.actions()[i]);
    QAction* copy = Menu::instance().item("EditCopyModel");
    Menu::instance().setText("EditCopyModel", "Copy Data");
    // Index 1 is the Edit menu and index 4 its fifth entry, separator included: Undo, separator,
    // Cut, Copy, Copy Model.
    EXPECT_EQ(a.actions()[1]->menu()->actions()[4]->text(), "Copy Data");
    EXPECT_EQ(b.actions()[1]->menu()->actions()[4], copy);
    // The caption outlives this test, and the bar test compares it with the table.
    Menu::instance().setText("EditCopyModel", "Copy &Model");
}

TEST(Menu, EnablingResetsToAutomaticStateThenWindowAndApplicationEnable)
{
    FakeApp fake;
    // One item of the File menu and one of Units: opening File below must refresh the whole bar,
    // not just the menu shown.
    fake.app.enabledHere = {"FilePageSetup", "Unitssecondss"};
    QPointer<TestWindow> w = openActive();
    w->enabledHere = {"FilePrint"};

    Menu& m = Menu::instance();
    m.setEnabled("EditUndo", true);   // left over from an earlier showing
    m.item("FileOpenModel")->menu();
    // Emitting the signal stands for the user opening the File menu, without a popup on the
    // screen.
    emit m.menu("UntitledMenu4")->aboutToShow();

    EXPECT_EQ(w->enableRuns, 1);
    EXPECT_EQ(fake.app.enableRuns, 1);
    // Page Setup and seconds come from the application, Print from the window. Neither handler
    // names the other four, so those are enabled by the automatic state.
    for (const char* on : {"FilePageSetup", "Unitssecondss", "FilePrint", "FileQuit", "WindowFit", "HelpGuide",
                           "HelpUpdatesweb"})
        EXPECT_TRUE(m.isEnabled(on)) << on;
    // Undo was switched on by hand above, so finding it off proves that the reset comes before the
    // handlers run.
    for (const char* off : {"EditUndo", "EditCut", "EditPaste", "EditClear", "FileSaveModel", "WindowModel",
                            "AppleTalvaneModelII"})
        EXPECT_FALSE(m.isEnabled(off)) << off;

    // With a dialog in front only the application's handler enables.
    QDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    m.enableMenuItems();
    EXPECT_EQ(w->enableRuns, 1);
    // On a moment ago through the window; the reset cleared it and the window was not asked again.
    EXPECT_FALSE(m.isEnabled("FilePrint"));
    EXPECT_TRUE(m.isEnabled("FilePageSetup"));
    dialog.hide();
    w->close();
    flushDeletes();
}

TEST(Menu, ChosenItemGoesToTheFrontWindowThenToTheApplication)
{
    FakeApp fake;
    Recorder& app = fake.app;
    app.addMenuHandler("FileOpenModel", [] { return true; });
    app.addMenuHandler("Unitssecondss", [] { return true; });
    app.addMenuHandler("FilePageSetup", [] { return false; });

    QPointer<TestWindow> w = openActive();
    w->bind("FileOpenModel", false);   // passes File > Open on
    w->bind("UnitsSecondss", true);    // bound in another case
    w->bind("FilePrint", true);

    Menu& m = Menu::instance();
    // Open shows the full path: the window logs it and answers false, then the application logs it
    // and answers true, so dispatch gives true. Page Setup is known only to the application, whose
    // false becomes the result. Undo is bound nowhere, so both lists stay empty.
    struct Case {
        const char* item;
        bool handled;
        QStringList window;
        QStringList application;
    } cases[] = {
        {"FileOpenModel", true, {"FileOpenModel"}, {"FileOpenModel"}},
        {"Unitssecondss", true, {"UnitsSecondss"}, {}},
        {"FilePrint", true, {"FilePrint"}, {}},
        {"FilePageSetup", false, {}, {"FilePageSetup"}},
        {"EditUndo", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        w->calls.clear();
        app.calls.clear();
        EXPECT_EQ(m.dispatch(c.item), c.handled);
        EXPECT_EQ(w->calls, c.window);
        EXPECT_EQ(app.calls, c.application);
    }

    // Triggering the shared action dispatches the same way.
    w->calls.clear();
    // A disabled QAction ignores trigger(), so the item has to be enabled first.
    m.setEnabled("FilePrint", true);
    m.item("FilePrint")->trigger();
    EXPECT_EQ(w->calls, QStringList{"FilePrint"});

    // A dialog in front: straight to the application.
    QDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    w->calls.clear();
    app.calls.clear();
    EXPECT_TRUE(m.dispatch("unitssecondss"));
    EXPECT_TRUE(w->calls.isEmpty());
    // The window has this item bound as well, yet stays silent. The lower-case name finds the
    // application's handler and is logged as it was passed.
    EXPECT_EQ(app.calls, QStringList{"unitssecondss"});
    dialog.hide();
    w->close();
    flushDeletes();
}

TEST(Menu, ShortcutActsOnlyWhenItsItemIsEnabledAtThatMoment)
{
    FakeApp fake;
    QPointer<TestWindow> w = openActive();
    w->bind("FilePrint", true);
    Menu& m = Menu::instance();

    // Disabled by the enabling rule: the shortcut does nothing.
    m.setEnabled("FilePrint", true);   // stale state from an earlier showing
    // The handler is bound but enabledHere is still empty, so the rule switches the item off
    // before the key can act.
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(w->calls.isEmpty());
    EXPECT_FALSE(m.isEnabled("FilePrint"));

    // The window now enables it; the item was left disabled, but the rule
    // runs again before the shortcut acts.
    w->enabledHere = {"FilePrint"};
    const int runs = w->enableRuns;
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w->calls, QStringList{"FilePrint"});
    // Only an increase is required; how many times one key press runs the rule is left open.
    EXPECT_GT(w->enableRuns, runs);

    // A key that is no menu shortcut does not run the rule.
    auto* field = new QLineEdit(w);
    w->place(field, 10, 10, 100, 22);
    field->show();
    field->setFocus();
    const int before = w->enableRuns;
    // The digits must reach the field as plain text, with the window's run count unchanged.
    QTest::keyClicks(field, "12");
    EXPECT_EQ(w->enableRuns, before);
    EXPECT_EQ(field->text(), "12");
    w->close();
    flushDeletes();
}

TEST(Menu, ChooseRunsEnablingAndSkipsDisabledItems)
{
    FakeApp fake;
    QPointer<TestWindow> w = openActive();
    w->bind("WindowData", true);
    // Having a handler is not enough: the window does not enable the item yet, so choose() refuses
    // and the handler is not called.
    EXPECT_FALSE(Menu::instance().choose("WindowData"));
    EXPECT_TRUE(w->calls.isEmpty());
    w->enabledHere = {"WindowData"};
    // No menu is opened and no enabling call made in between; choose() picks up the new list by
    // itself.
    EXPECT_TRUE(Menu::instance().choose("WindowData"));
    EXPECT_EQ(w->calls, QStringList{"WindowData"});
    w->close();
    flushDeletes();
}
