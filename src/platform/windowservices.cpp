/*
 * Puts Qt's window mark, double-click interval and font list into the program's own terms; the
 * font lookups need a QGuiApplication first, and SetFonts leaves its choices in shared variables.
 */
#include "platform/windowservices.h"

#include "core/numbers.h"
#include "core/utilities.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QStyleHints>
#include <QWidget>

namespace Utilities {

void SetWindowModified(QWidget* window, bool flag)
{
    if (window)
        window->setWindowModified(flag);
}

std::int32_t GetDoubleClickTime()
{
    const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // For example, 500 ms becomes 500 * 60 / 1000 = 30 ticks.
    return RoundInt32(ms * 60.0 / 1000.0);
}

bool FontAvailable(const QString& name)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {
// Earlier candidates win, and the result keeps the candidate's spelling even where the installed
// family differs in case.
std::string firstAvailable(std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates)
        if (FontAvailable(QString::fromLatin1(c)))
            return c;
    // Returned without checking that such a family is installed.
    return "System";
}
} // namespace

void SetFonts()
{
    fontmono = firstAvailable({"Monaco", "Lucida Console", "DejaVu Sans Mono", "Courier New", "Lucida Sans Typewriter"});
    fontserif = firstAvailable({"Times", "Times New Roman", "Century Schoolbook L", "Palatino", "Book Antiqua"});
    fontsans = firstAvailable({"Helvetica", "Arial", "Nimbus Sans L", "Lucida Sans"});
}

} // namespace Utilities
