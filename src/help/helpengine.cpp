/*
 * Holds the one help engine of the run and opens the help window for it. startHelpEngine makes the
 * engine, whose Constructor fills in the settings and finds the help folder, and then puts its own
 * window bounds over the ones set there. Run replaces the open help windows with a new viewer
 * built from those settings, and helpGuideAction calls it with the guide's introduction page.
 */
#include "help/helpengine.h"

#include "help/helpviewer.h"
#include "platform/prompts.h"
#include "platform/windowplacing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace UniHelpGlobals {
std::unique_ptr<UniHelpEngine> UniHelp;
int UHelpWidth = 900;
int UHelpHeight = 600;
int UHelpTop = 80;
int UHelpLeft = 80;
} // namespace UniHelpGlobals

using namespace UniHelpGlobals;

UniHelpEngine::UniHelpEngine()
{
    Constructor();
}

void UniHelpEngine::Constructor()
{
    AutoSet = false;
    QStyle* style = QApplication::style();
    IconCategory = style->standardIcon(QStyle::SP_DirClosedIcon);
    IconCategoryOpen = style->standardIcon(QStyle::SP_DirOpenIcon);
    IconPage = style->standardIcon(QStyle::SP_FileIcon);
    FontName = QStringLiteral("Arial");
    AltFont = QStringLiteral("Helvetica");
    FontSize = 11;
    UseFullTextSearch = true;
    ShowSearchHighlights = true;
    ShowPrintButton = true;
    UseVirtualVolume = false;
    HelpFolder = locateHelpFolder();
    HomePage = QStringLiteral("introduction.html");
    HelpTitle = QStringLiteral("Sondrix Help");
    UHelpWidth = 900;
    UHelpHeight = 600;
    UHelpTop = 80;
    UHelpLeft = 80;
}

bool UniHelpEngine::Run(const QString& page)
{
    // Closed before the page is checked, so a false answer also leaves no earlier help window
    // open.
    UniHelpViewer::closeAll();
    const QFileInfo info(page);
    if (!info.isFile() || !info.isReadable())
        return false;
    auto* viewer = new UniHelpViewer(*this);
    if (!viewer->loadContents()) {
        // The viewer has told the user; no error goes further.
        delete viewer;
        return true;
    }
    if (!viewer->showPage(info.absoluteFilePath())) {
        // Not yet shown, so no close event will delete it; its destructor takes it off the list of
        // viewers.
        delete viewer;
        return false;
    }
    if (!AutoSet)
        viewer->setGeometry(UHelpLeft, UHelpTop, UHelpWidth, UHelpHeight);
    viewer->show();
    // Fitted with its frame, which it has once it is shown.
    keepOnScreen(*viewer);
    return true;
}

namespace {
QString& chosenApplicationFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString applicationFolder()
{
    const QString& chosen = chosenApplicationFolder();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

// The new folder counts when the help folder is next located; an existing engine keeps its
// HelpFolder until then.
void setApplicationFolder(const QString& folder)
{
    chosenApplicationFolder() = folder;
}

QString locateHelpFolder(const QString& appDirPath)
{
    const QDir appDir(appDirPath.isEmpty() ? applicationFolder() : appDirPath);
    const QString beside = appDir.filePath(QStringLiteral("Help"));
    if (QFileInfo(beside).isDir())
        return beside;
    // With the program in /opt/app/bin and no Help folder there, this gives /opt/app/Help.
    return QDir::cleanPath(appDir.filePath(QStringLiteral("../Help")));
}

void startHelpEngine()
{
    UniHelp = std::make_unique<UniHelpEngine>();
    // These must follow make_unique: the engine's Constructor sets the same globals to 900 by 600
    // at left 80.
    UHelpWidth = 600;
    UHelpHeight = 350;
    UHelpTop = 80;
    UHelpLeft = 50;
}

bool helpGuideAction()
{
    if (!UniHelp)
        startHelpEngine();
    const QString page = QDir(UniHelp->HelpFolder).filePath(QStringLiteral("003-Sondrix/001-Introduction.htm"));
    if (!UniHelp->Run(page)) {
        prompts().message(QStringLiteral("Help files not found in help folder with Sondrix"));
        return false;
    }
    return true;
}
