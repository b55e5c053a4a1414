/*
 * Checks the window services against what Qt itself reports: the modified mark, the double-click
 * time and the font choice. The font names are shared static values that SetFonts overwrites, so
 * the test saves and restores them.
 */
#include "platform/windowservices.h"

#include "core/utilities.h"
#include "platform/programwindow.h"
#include "support/testsupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyleHints>
#include <gtest/gtest.h>

TEST(WindowServices, ModifiedMarkAndDoubleClickTicks)
{
    QWidget w;
    w.setWindowTitle("Model[*]");
    Utilities::SetWindowModified(&w, true);
    EXPECT_TRUE(w.isWindowModified());
    Utilities::SetWindowModified(&w, false);
    EXPECT_FALSE(w.isWindowModified());
    Utilities::SetWindowModified(nullptr, true);   // no window: nothing happens

    const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Ticks are sixtieths of a second, rounded to the nearest: 400 ms gives 400 * 60 / 1000 = 24.
    EXPECT_EQ(Utilities::GetDoubleClickTime(), int(std::lround(ms * 60.0 / 1000.0)));
}

TEST(WindowServices, FontsAreFoundWithoutRegardToCaseAndChosenInCandidateOrder)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Both spellings are tried, since the installed name may itself be all lower or all upper
    // case.
    EXPECT_TRUE(Utilities::FontAvailable(families.first().toLower()));
    EXPECT_TRUE(Utilities::FontAvailable(families.first().toUpper()));
    EXPECT_FALSE(Utilities::FontAvailable("No Such Font Family 4711"));

    // The printed lists of later tests use the serif font name: it goes back
    // to what it was.
    struct KeepFonts {
        // Copied when keepFonts is created, which must come before SetFonts; the destructor puts
        // the names back however the test ends.
        std::string mono = Utilities::fontmono, serif = Utilities::fontserif, sans = Utilities::fontsans;
        ~KeepFonts()
        {
            Utilities::fontmono = mono;
            Utilities::fontserif = serif;
            Utilities::fontsans = sans;
        }
    } keepFonts;
    Utilities::SetFonts();
    // Works out the expected name from the fonts installed here: the first candidate present wins,
    // and with none present it is "System".
    auto expected = [](std::initializer_list<const char*> candidates) {
        for (const char* c : candidates)
            if (Utilities::FontAvailable(c))
                return std::string(c);
        return std::string("System");
    };
    EXPECT_EQ(Utilities::fontmono,
              expected({"Monaco", "Lucida Console", "DejaVu Sans Mono", "Courier New", "Lucida Sans Typewriter"}));
    EXPECT_EQ(Utilities::fontserif,
              expected({"Times", "Times New Roman", "Century Schoolbook L", "Palatino", "Book Antiqua"}));
    EXPECT_EQ(Utilities::fontsans, expected({"Helvetica", "Arial", "Nimbus Sans L", "Lucida Sans"}));
}
