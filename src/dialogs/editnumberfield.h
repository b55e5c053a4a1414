#pragma once
// A single-line text field that takes only the characters of a plain decimal
// number from the keyboard: digits, "-" and ".", plus the control keys
// (Backspace, Tab, Return, Enter, Home, End, Page Up/Down ...).  Everything
// else typed is swallowed, including the arrow keys, Escape, Delete and the
// space bar.  The text itself is not checked: pasted text passes, and
// several signs or points can be typed.

#include <QLineEdit>

class QKeyEvent;

class EditNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit EditNumberField(QWidget* parent = nullptr);

    // The key filter: true swallows the key.  c is the character code of the
    // key's first character (control keys have their classic codes: arrows
    // 28 to 31, Escape 27, Delete 127, Backspace 8, Return 13 ...).
    static bool swallowsKey(int c);
    // The character code a key event stands for; 0 for a key that types
    // nothing and has no code (a modifier on its own).
    static int keyCode(const QKeyEvent& event);

    // The width, frame included, at which text shows whole without scrolling.
    int widthToShow(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
