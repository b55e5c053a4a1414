/*
 * Serves the menu commands that belong to the program as a whole, and holds the page setup that
 * printing shares. The constructor registers the one App object with the menu, adds its handlers
 * and fills the two dialog hooks; the other hooks may stay empty, and the handlers test for that.
 * PageSettings carries the confirmed layout as text from Page Setup or a first print to later
 * prints. The unit commands go to a hook if one is set, else to the model table when it is built
 * in.
 */
#include "shell/app.h"

#include "core/shapething.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "shell/aboutwindow.h"
#include "shell/helpengine.h"
#include "shell/prefswindow.h"
#include "shell/utilities.h"
#include "shell/windowservices.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QUrl>

#if __has_include("model/modeltable.h")
#include "model/modeltable.h"
// Lets the unit commands below fall back on the model table; without its header they compile to a
// plain false.
#define SONDRIX_HAS_MODELTABLE 1
#endif

#ifndef SONDRIX_WEB_HOST
// The build can define another host; updatesUrl copes with slashes at its end.
#define SONDRIX_WEB_HOST "https://sondrix.example.org"
#endif

App& App::instance()
{
    // Never deleted: windows may still reach it while the program ends.
    static App* app = new App;
    return *app;
}

// Nothing called from here may lead back to App::instance(): entering the initialisation of a
// function-local static a second time is undefined behaviour.
App::App()
{
    setObjectName(QStringLiteral("App"));
    Menu::instance().setApplication(this);
    addMenuHandler(QStringLiteral("FilePageSetup"), [this] { return _FilePageSetup_Action(); });
    addMenuHandler(QStringLiteral("FileOpenModel"), [this] { return _FileOpenModel_Action(); });
    addMenuHandler(QStringLiteral("AppleTalvaneModelII"), [this] { return _AppleTalvaneModelII_Action(); });
    addMenuHandler(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    addMenuHandler(QStringLiteral("HelpGuide"), [this] { return _HelpGuide_Action(); });
    addMenuHandler(QStringLiteral("HelpUpdatesweb"), [this] { return _HelpUpdatesweb_Action(); });
    addMenuHandler(QStringLiteral("Unitsmillisecondsms"), [this] { return _Unitsmillisecondsms_Action(); });
    addMenuHandler(QStringLiteral("Unitssecondss"), [this] { return _Unitssecondss_Action(); });
    // Windows can register these same names. The window in front is asked first, and its handler
    // keeps the command by answering true.
    addMenuHandler(QStringLiteral("Unitskilometers"), [this] { return _Unitskilometers_Action(); });
    addMenuHandler(QStringLiteral("Unitsmetersm"), [this] { return _Unitsmetersm_Action(); });

    // Shapes convert their data points to the distance unit the Units menu marks.
    distanceUnitMarks = [] {
        // The marks are read at each call, so a shape converts by the unit ticked at that moment.
        // A missing item counts as unticked, and both marks can be false.
        const Menu& menu = Menu::instance();
        const QAction* metres = menu.item(QStringLiteral("Unitsmetersm"));
        const QAction* kilometres = menu.item(QStringLiteral("Unitskilometers"));
        return DistanceUnitMarks{metres && metres->isChecked(), kilometres && kilometres->isChecked()};
    };

    // The two dialogs live beside the application object.
    hooks.showAbout = showAboutWindow;
    // Wrapped in a lambda so that PrefsWindow::instance() is not called before the dialog is asked
    // for.
    hooks.showPreferences = [] { PrefsWindow::instance()->Show(); };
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
    // An empty stored folder stands for the directory of the executable.
    return m_applicationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_applicationFolder;
}

QString App::HelpFolder() const
{
    const QString folder = locateHelpFolder(applicationFolder());
    // The located path may not exist, so it is checked; an empty result is what disables the Help
    // command.
    return QFileInfo(folder).isDir() ? folder : QString();
}

void App::Event_EnableMenuItems()
{
    Menu& m = Menu::instance();
    // Looked up anew at each enabling, so a Help folder that appears or goes while the program
    // runs is noticed.
    m.setEnabled(QStringLiteral("HelpGuide"), !HelpFolder().isEmpty());
    for (const char* name : {"FilePageSetup", "FileOpenModel", "AppleTalvaneModelII", "EditPreferences", "FileQuit",
                             "Unitskilometers", "Unitsmetersm", "Unitsmillisecondsms", "Unitssecondss"})
        m.setEnabled(QString::fromLatin1(name), true);
}

bool App::_FilePageSetup_Action()
{
    // Always starts from the default setup, not from the stored one.
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    if (prompts().pageSetup(layout))
        PageSettings = pageLayoutToText(layout);
    // False in both cases, confirmed or cancelled; a cancelled dialog leaves PageSettings as it
    // was.
    return false;
}

bool App::_FileOpenModel_Action()
{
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
    // Takes off every slash at the end, so a host ending in two of them still gives a single slash
    // before "web".
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/web/geophysics");
}

bool App::_HelpUpdatesweb_Action()
{
    prompts().openUrl(QUrl(updatesUrl()));
    return false;
}

// The four unit commands share this pattern: the hook gets the menu item's name and its answer is
// final, and the model table is turned to when no hook is set.
bool App::_Unitsmillisecondsms_Action()
{
    if (hooks.switchUnits)
        return hooks.switchUnits(QStringLiteral("Unitsmillisecondsms"));
#ifdef SONDRIX_HAS_MODELTABLE
    return ModelTable::instance()->ChangeToMillisecond();
#else
    return false;
#endif
}

bool App::_Unitssecondss_Action()
{
    if (hooks.switchUnits)
        return hooks.switchUnits(QStringLiteral("Unitssecondss"));
#ifdef SONDRIX_HAS_MODELTABLE
    return ModelTable::instance()->ChangeToSecond();
#else
    return false;
#endif
}

bool App::_Unitskilometers_Action()
{
    if (hooks.switchUnits)
        return hooks.switchUnits(QStringLiteral("Unitskilometers"));
#ifdef SONDRIX_HAS_MODELTABLE
    return ModelTable::instance()->changeTokm();
#else
    return false;
#endif
}

bool App::_Unitsmetersm_Action()
{
    if (hooks.switchUnits)
        return hooks.switchUnits(QStringLiteral("Unitsmetersm"));
#ifdef SONDRIX_HAS_MODELTABLE
    return ModelTable::instance()->changeToMeters();
#else
    return false;
#endif
}

// Returns true when the printer is ready to print, false when either dialog was cancelled. A
// maxResolution of 0 or less means no limit; a positive one is set as the resolution itself, and
// set again after each step that could change it.
bool App::preparePrinter(QPrinter& printer, int maxResolution)
{
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    std::optional<QPageLayout> stored = pageLayoutFromText(PageSettings);
    if (!stored) {
        // No page setup yet this run (or an unreadable one): ask for it first.
        QPageLayout layout = printer.pageLayout();
        if (!prompts().pageSetup(layout))
            return false;
        printer.setPageLayout(layout);
        // Stored before the print dialog appears, so cancelling that dialog does not lose the page
        // setup.
        PageSettings = pageLayoutToText(layout);
    } else {
        printer.setPageLayout(*stored);
    }
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    if (!prompts().printDialog(printer))
        return false;
    // The dialog may have chosen another printer or output; the limit stays.
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    return true;
}

int App::printResolution(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    // Keeps callers from dividing by zero or a negative number: 0 gives 72, while 1 and above pass
    // unchanged.
    return dpi >= 1 ? dpi : 72;
}

QImage AppIcon()
{
    // Drawn once and kept: a shot, a line of geophones and a refracted ray.
    static QImage icon;
    if (icon.isNull()) {
        // A new QImage holds undefined pixels, so it is cleared before the rounded shape is drawn.
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD9C89E));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(QColor(0xB08850));
        // The middle band runs from y 30 to 44. The corner arcs reach from 2 to 12 and from 52 to
        // 62, so a plain rectangle fits the straight sides here.
        p.drawRect(QRectF(2, 30, 60, 14));
        p.setBrush(QColor(0x7A5A30));
        QPainterPath bottom;
        bottom.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        QPainterPath lower;
        lower.addRect(QRectF(2, 44, 60, 18));
        // The bottom band, y 44 to 62, meets the rounded corners, so it is cut to the outline of
        // the icon.
        p.drawPath(bottom.intersected(lower));
        p.setBrush(QColor(0x2060C0));
        // Triangle i spans x 22 + 8i to 26 + 8i with its tip at y 15; the last one, i = 4, spans
        // 54 to 58 around x 56.
        for (int i = 0; i < 5; ++i)
            p.drawPolygon(QPolygonF({QPointF(22 + 8 * i, 10), QPointF(26 + 8 * i, 10), QPointF(24 + 8 * i, 15)}));
        p.setBrush(QColor(0xD02020));
        p.drawEllipse(QPointF(9, 11), 4, 4);
        p.setPen(QPen(QColor(0xD02020), 2));
        // The ray leaves the shot at x 9, follows the top of the bottom band at y 44 and comes up
        // at x 56, under the last triangle.
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(18, 44), QPointF(48, 44), QPointF(56, 12)}));
        // Painting must be finished before the image is kept. Later calls return the kept image,
        // whose pixels are shared and not copied.
        p.end();
        icon = img;
    }
    return icon;
}
