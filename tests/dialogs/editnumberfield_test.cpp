/*
 * Checks a number field at two levels: key events sent to a shown field, then the static filter
 * function asked about single codes. Keys pass the filter one at a time, so what reaches the field
 * is a string of permitted characters, not necessarily a valid number. Text inserted by code goes
 * around the filter.
 */
#include "dialogs/editnumberfield.h"

#include "support/testsupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Typing {
    const char* what;
    std::function<void(QWidget*)> keys;
    const char* shown;
};

// Sends a press and a release with the text given, for keys such as arrows that have no character
// of their own.
void key(QWidget* w, Qt::Key k, const QString& text = QString())
{
    QTest::sendKeyEvent(QTest::Press, w, k, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, k, text, Qt::NoModifier);
}

} // namespace

TEST(EditNumberField, TakesOnlyTheCharactersOfAPlainNumber)
{
    const Typing cases[] = {
        {"digits and point", [](QWidget* w) { QTest::keyClicks(w, "12.5"); }, "12.5"},
        {"minus", [](QWidget* w) { QTest::keyClicks(w, "-3"); }, "-3"},
        {"exponent letter swallowed", [](QWidget* w) { QTest::keyClicks(w, "1e3"); }, "13"},
        {"plus, comma, space, letters swallowed", [](QWidget* w) { QTest::keyClicks(w, "+1, 2E x"); }, "12"},
        {"no check of the text itself", [](QWidget* w) { QTest::keyClicks(w, "--1..2"); }, "--1..2"},
        {"left arrow does not move the insertion point",
         [](QWidget* w) {
             // Had the arrow moved the insertion point, the 3 would land between the digits and
             // give 132.
             QTest::keyClicks(w, "12");
             key(w, Qt::Key_Left);
             QTest::keyClicks(w, "3");
         },
         "123"},
        {"backspace deletes",
         [](QWidget* w) {
             QTest::keyClicks(w, "125");
             key(w, Qt::Key_Backspace, "\b");
         },
         "12"},
        {"home passes, forward delete is swallowed",
         [](QWidget* w) {
             // Home puts the insertion point before the 4. A forward delete that got through would
             // leave -5, and a swallowed Home would give 45-.
             QTest::keyClicks(w, "45");
             key(w, Qt::Key_Home);
             key(w, Qt::Key_Delete, QString(QChar(127)));
             QTest::keyClicks(w, "-");
         },
         "-45"},
        {"escape swallowed",
         [](QWidget* w) {
             QTest::keyClicks(w, "7");
             key(w, Qt::Key_Escape, QString(QChar(27)));
         },
         "7"},
        {"accented letter swallowed",
         [](QWidget* w) {
             key(w, Qt::Key_Eacute, QString(QChar(0xE9)));
             QTest::keyClicks(w, "8");
         },
         "8"},
    };
    for (const Typing& c : cases) {
        EditNumberField field;
        field.show();
        field.setFocus();
        c.keys(&field);
        EXPECT_EQ(field.text().toStdString(), c.shown) << c.what;
    }
}

TEST(EditNumberField, FilterPassesControlCodesBelowTwenty)
{
    // The control codes change over between 19 and 20. Above them '/' and ':' are the direct
    // neighbours of the digits 0 to 9, so they catch a range that is one too wide.
    struct {
        int code;
        bool swallowed;
    } cases[] = {{3, false}, {8, false}, {9, false}, {13, false}, {19, false}, {20, true},  {27, true},
                 {28, true}, {31, true},  {32, true}, {'+', true}, {'-', false}, {'.', false}, {'/', true},
                 {'0', false}, {'9', false}, {':', true}, {'e', true}, {127, true}, {0xE9, true}};
    for (const auto& c : cases)
        EXPECT_EQ(EditNumberField::swallowsKey(c.code), c.swallowed) << c.code;
}

TEST(EditNumberField, PastedTextIsNotFiltered)
{
    EditNumberField field;
    field.insert("1e5 m");
    EXPECT_EQ(field.text(), "1e5 m");
}
