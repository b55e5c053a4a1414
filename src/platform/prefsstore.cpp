/*
 * Connects the preferences record to its file on disk. savePrefs() fills a record from the shared
 * settings and its arguments, and writePrefs() turns it into text, creates the folder if needed
 * and writes it. Reading and writing both take their path from prefsFilePath(), so they cannot
 * drift apart.
 */
#include "platform/prefsstore.h"

#include "platform/atomicfile.h"
#include "platform/qtext.h"
#include "platform/screenarea.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::string prefsFilePath()
{
    // The generic location carries no application name, so the file sits directly in the shared
    // configuration folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath("SondrixPrefs").toStdString();
}

PrefsRecord readPrefs(const PrefsRecord& start)
{
    return readPrefsFile(prefsFilePath(), start);
}

bool writePrefs(const PrefsRecord& prefs)
{
    const QString path = qs(prefsFilePath());
    if (path.isEmpty())
        return false;
    // A fresh account may not have its configuration folder yet.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    return writeWholeFile(path, prefsText(prefs));
}

void fitPrefsWindows(PrefsRecord& p, int minHeight, int minWidth)
{
    if (auto area = Utilities::mainScreenArea())
        fitPrefsWindows(p, minHeight, minWidth, *area);
}

namespace Utilities {

bool savePrefs(const WindowLimits& modelWindow, const WindowLimits& dataWindow, const WindowLimits& plotWindow,
               const WindowLimits& sectionWindow, double distanceUnit, double timeUnit, double speedUnit)
{
    // A field not assigned below goes out with the record's default, so a new preference must be
    // filled in here too.
    PrefsRecord p;
    p.significantDigits = significantDigits;
    p.useErrorBars = useErrorBars;
    p.pulseLength = pulseLength;
    p.modelWindow = modelWindow;
    p.dataWindow = dataWindow;
    p.plotWindow = plotWindow;
    p.sectionWindow = sectionWindow;
    p.distanceUnit = distanceUnit;
    p.timeUnit = timeUnit;
    p.speedUnit = speedUnit;
    return writePrefs(p);
}

} // namespace Utilities
