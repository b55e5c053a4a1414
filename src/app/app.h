#pragma once
// The application object: lives for the whole run, serves the menu commands
// that work with no window in front (and those that the front window passes
// on), and keeps the page settings that every print command shares.

#include "dialogs/appicon.h"
#include "platform/menuhandlers.h"
#include "platform/pagesettings.h"

#include <QObject>
#include <QString>
#include <functional>

class App : public QObject, public MenuHandlers {
    Q_OBJECT
public:
    // The one application object; the first call creates it, builds the
    // shared menu bar and binds the application's menu handlers.
    static App& instance();

    // The page setup of every print command (a serialised QPageLayout);
    // empty until the first page setup of the run is confirmed.  It lives in
    // the platform layer, where every print command finds it.
    QString& PageSettings = PrintSetup::instance().PageSettings;

    // Start-up defaults, help engine and fonts.  Runs once, before the
    // model window opens (the model window's preferences must win).
    void Event_Open();
    // Enables the items the application serves.
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // Menu handlers; true when the command was handled.
    bool _FilePageSetup_Action();
    bool _FileOpenModel_Action();
    bool _AppleTalvaneModelII_Action();
    bool _EditPreferences_Action();
    bool _HelpGuide_Action();
    bool _HelpUpdatesweb_Action();
    bool _Unitsmillisecondsms_Action();
    bool _Unitssecondss_Action();
    bool _Unitskilometers_Action();
    bool _Unitsmetersm_Action();

    // Print preparation shared by every print command: the page-setup dialog
    // when no page setup is stored yet (its cancel ends the command), else
    // the stored one; then the print dialog.  maxResolution limits the
    // printer's resolution (dots per inch); -1 keeps the highest.  False when
    // the user cancelled: nothing is to be printed.
    bool preparePrinter(QPrinter& printer, int maxResolution = -1)
    {
        return PrintSetup::instance().preparePrinter(printer, maxResolution);
    }
    // The resolution to draw at: the printer's, or 72 when it reports none.
    static int printResolution(const QPrinter& printer) { return PrintSetup::printResolution(printer); }

    // The folder "Help" beside the program, else one folder up; empty when
    // neither exists.
    QString HelpFolder() const;
    // The program's folder (tests may point it elsewhere).
    QString applicationFolder() const;
    void setApplicationFolder(const QString& folder);

    // The web page of Help > Updates (web).
    static QString updatesUrl();

    // Commands served by windows and services built elsewhere, set when the
    // application object is made.  An unset hook makes its command do
    // nothing.
    struct Hooks {
        // File > Open; false when the user declines to overwrite.
        std::function<bool()> openModel;
        // The About window, modal.
        std::function<void()> showAbout;
        // The Preferences window, not modal.
        std::function<void()> showPreferences;
        // The model window's unit switches, by menu item name; answers the
        // switch's result.
        std::function<bool(const QString& item)> switchUnits;
    } hooks;

private:
    App();
};
