#pragma once
// The help engine: the settings of the program's help window and the
// commands Help > Guide and Help > Updates (web).  The window itself is
// UniHelpViewer (help/helpviewer.h).

#include <QIcon>
#include <QString>
#include <memory>

class UniHelpEngine {
public:
    // Applies the program's help settings (see Constructor).
    UniHelpEngine();

    // Sets every property below to the program's values and locates the
    // help folder once; the folder is not looked for again later.
    void Constructor();

    // Closes any open help window and opens a new one on `page` (a file of
    // the help folder).  False when the page cannot be found or shown, so
    // that the caller can report it.  A help folder whose contents file
    // cannot be read is reported by the viewer itself, which then closes
    // again; that still answers true.
    bool Run(const QString& page);

    bool AutoSet = true;     // false: the window takes the UHelp* bounds
    QIcon IconCategory;      // a closed chapter in the contents
    QIcon IconCategoryOpen;  // an open chapter
    QIcon IconPage;          // a page
    QString FontName;
    QString AltFont;         // used when FontName is not installed
    int FontSize = 12;       // points (pixels on screen)
    bool UseFullTextSearch = false;
    bool ShowSearchHighlights = false;
    bool ShowPrintButton = false;
    bool UseVirtualVolume = false;
    QString HelpFolder;      // absolute path
    QString HomePage;        // a file directly inside HelpFolder
    QString HelpTitle;       // the window title
    QString PrintSettings;   // a serialised page layout; empty: the printer's defaults
};

namespace UniHelpGlobals {
// The one help engine of the run, made by App's open event.
extern std::unique_ptr<UniHelpEngine> UniHelp;
// Help window bounds in pixels.
extern int UHelpWidth;
extern int UHelpHeight;
extern int UHelpTop;
extern int UHelpLeft;
} // namespace UniHelpGlobals

// The program's folder, where the help folder is looked for (tests may point
// it elsewhere; an empty folder means the program's own again).
QString applicationFolder();
void setApplicationFolder(const QString& folder);

// The help folder: "Help" beside the program, else "Help" one folder up (the
// second path is returned even when neither exists).  appDir defaults to
// applicationFolder().
QString locateHelpFolder(const QString& appDir = QString());

// App's open event, steps 3 and 4: makes the engine and sets the help
// window's bounds (600 by 350 at top 80, left 50).
void startHelpEngine();

// Help > Guide: opens "003-Sondrix/001-Introduction.htm" of the engine's help
// folder.  On failure shows "Help files not found in help folder with
// Sondrix" and answers false.  Makes the engine first when none exists.
bool helpGuideAction();
