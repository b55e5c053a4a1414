/*
 * Ties the menus, windows and dialogs together through one application object. Its constructor
 * binds menu item names to handlers and fills the shared window makers and hooks with functions,
 * so that one window can open another without knowing its class. A chosen command then runs its
 * handler, which passes the work to a hook, the page setup, the help engine or the browser.
 * Event_Open comes after construction, because it only sets defaults, help and fonts.
 */
#include "app/app.h"

#include "app/openfile.h"
#include "core/shapething.h"
#include "core/utilities.h"
#include "data/datawindow.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/prefswindow.h"
#include "fit/fitwindow.h"
#include "help/helpengine.h"
#include "links/windowlinks.h"
#include "model/modeltable.h"
#include "platform/menu.h"
#include "platform/prompts.h"
#include "platform/windowservices.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

#ifndef SONDRIX_WEB_HOST
// A replacement must be a string literal with its quotes, because QStringLiteral adds a prefix to
// it at compile time.
#define SONDRIX_WEB_HOST "https://sondrix.example.org"
#endif

// Nothing the constructor calls may come back here: entering a local static's initialisation again
// while it runs is undefined behaviour.
App& App::instance()
{
    // Never deleted: windows may still reach it while the program ends.
    static App* app = new App;
    return *app;
}

App::App()
{
    setObjectName(QStringLiteral("App"));
    Menu::instance().setApplication(this);
    // The handlers capture this, which stays valid because the object is never deleted.
    addMenuHandler(QStringLiteral("FilePageSetup"), [this] { return _FilePageSetup_Action(); });
    addMenuHandler(QStringLiteral("FileOpenModel"), [this] { return _FileOpenModel_Action(); });
    addMenuHandler(QStringLiteral("AppleTalvaneModelII"), [this] { return _AppleTalvaneModelII_Action(); });
    addMenuHandler(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    addMenuHandler(QStringLiteral("HelpGuide"), [this] { return _HelpGuide_Action(); });
    addMenuHandler(QStringLiteral("HelpUpdatesweb"), [this] { return _HelpUpdatesweb_Action(); });
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("Unitssecondss"), [this] { return _Unitssecondss_Action(); });
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });

    // The wiring: the windows that one window opens for another ...
    windowMakers().dataWindow = [] { return new DataWindow; };
    windowMakers().plotWindow = [] { return new PlotWindow; };
    windowMakers().fitWindow = [] { return new FitWindow; };
    windowMakers().sectionWindow = [] { return new SectionWindow; };
    // ... and the commands that windows and dialogs serve.
    hooks.showAbout = showAboutWindow;
    // The window is looked up when the command runs, so binding the hook creates none.
    hooks.showPreferences = [] { PrefsWindow::instance()->Show(); };
    hooks.openModel = openFileCommand;
    // The unit commands switch the units of the model window, creating one
    // when none is open.
    hooks.switchUnits = [](const QString& item) { return ModelTable::instance()->menuAction(item); };
    // Shapes convert their data points to the distance unit the Units menu marks.
    distanceUnitMarks = [] {
        // Read at each call, so the answer follows the current ticks. An item the menu lacks
        // counts as unticked.
        const Menu& menu = Menu::instance();
        const QAction* metres = menu.item(QStringLiteral("Unitsmetersm"));
        const QAction* kilometres = menu.item(QStringLiteral("Unitskilometers"));
        return DistanceUnitMarks{metres && metres->isChecked(), kilometres && kilometres->isChecked()};
    };
}

void App::Event_Open()
{
    Utilities::useErrorBars = false;
    Utilities::pulseLength = 0.015;
    startHelpEngine();
    Utilities::SetFonts();
}

QString App::applicationFolder() const
{
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::applicationFolder();
}

void App::setApplicationFolder(const QString& folder)
{
    ::setApplicationFolder(folder);
}

QString App::HelpFolder() const
{
    const QString folder = locateHelpFolder(applicationFolder());
    // Only an existing directory counts. A missing path or a plain file named like the folder
    // gives an empty string, which turns HelpGuide off in Event_EnableMenuItems.
    return QFileInfo(folder).isDir() ? folder : QString();
}

void App::Event_EnableMenuItems()
{
    Menu& m = Menu::instance();
    m.setEnabled(QStringLiteral("HelpGuide"), !HelpFolder().isEmpty());
    for (const char* name : {"FilePageSetup", "FileOpenModel", "AppleTalvaneModelII", "EditPreferences", "FileQuit",
                             "Unitskilometers", "Unitsmetersm", "Unitsmillisecondsms", "Unitssecondss"})
        m.setEnabled(QString::fromLatin1(name), true);
}

bool App::_FilePageSetup_Action()
{
    PrintSetup::instance().pageSetup();
    return false;
}

bool App::_FileOpenModel_Action()
{
    // Calling an empty std::function throws, so an unset hook is tested first and answers false.
    return hooks.openModel ? hooks.openModel() : false;
}

bool App::_AppleTalvaneModelII_Action()
{
    if (hooks.showAbout)
        hooks.showAbout();
    return true;
}

bool App::_EditPreferences_Action()
{
    if (hooks.showPreferences)
        hooks.showPreferences();
    return true;
}

bool App::_HelpGuide_Action()
{
    return helpGuideAction();
}

QString App::updatesUrl()
{
    QString host = QStringLiteral(SONDRIX_WEB_HOST);
    // Trailing slashes go, so that the join has exactly one: a host ending in "//" loses both
    // before "/web/geophysics" is added. An empty host ends the loop at once.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/web/geophysics");
}

bool App::_HelpUpdatesweb_Action()
{
    prompts().openUrl(QUrl(updatesUrl()));
    return false;
}

bool App::_Unitsmillisecondsms_Action()
{
    // The name passed on is the one this handler was bound under, and switchUnits tells the four
    // unit commands apart by it alone.
    return hooks.switchUnits ? hooks.switchUnits(QStringLiteral("Unitsmillisecondsms")) : false;
}

bool App::_Unitssecondss_Action()
{
    return hooks.switchUnits ? hooks.switchUnits(QStringLiteral("Unitssecondss")) : false;
}

bool App::_Unitskilometers_Action()
{
    return hooks.switchUnits ? hooks.switchUnits(QStringLiteral("Unitskilometers")) : false;
}

bool App::_Unitsmetersm_Action()
{
    return hooks.switchUnits ? hooks.switchUnits(QStringLiteral("Unitsmetersm")) : false;
}
