/*
 * Restricts typing in a line edit to digits, minus and point. keyPressEvent turns each key into a
 * character code with keyCode, and swallowsKey decides whether the key is dropped or goes on to
 * QLineEdit. Keys are judged singly, so the text can still be no valid number.
 */
#include "shell/editnumberfield.h"

#include <QKeyEvent>

EditNumberField::EditNumberField(QWidget* parent)
    : QLineEdit(parent)
{
}

bool EditNumberField::swallowsKey(int c)
{
    // Codes below 20 pass, which keeps Backspace (8), Tab (9) and Return (13) working.
    if (c < 20)
        return false;
    if ((c < '0' || c > '9') && c != '-' && c != '.')
        return true;
    return false;
}

int EditNumberField::keyCode(const QKeyEvent& event)
{
    // Keys that type nothing get the codes they have on a classic keyboard.
    switch (event.key()) {
    case Qt::Key_Left:
        return 28;
    case Qt::Key_Right:
        return 29;
    case Qt::Key_Up:
        return 30;
    case Qt::Key_Down:
        return 31;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return 127;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
        return 13;
    case Qt::Key_Enter:
        return 3;
    case Qt::Key_Home:
        return 1;
    case Qt::Key_End:
        return 4;
    case Qt::Key_PageUp:
        return 11;
    case Qt::Key_PageDown:
        return 12;
    case Qt::Key_Help:
        return 5;
    default:
        break;
    }
    // Reached by keys without a code above. A letter gives its first UTF-16 unit; a lone Shift has
    // no text and ends as 0, which passes the filter.
    const QString text = event.text();
    if (!text.isEmpty())
        return text.at(0).unicode();
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35)
        return 16;
    return 0;
}

void EditNumberField::keyPressEvent(QKeyEvent* event)
{
    // Control-key combinations are commands (copy, paste, select all, menu
    // shortcuts), never typed characters, so the filter leaves them alone.
    if (event->modifiers() & Qt::ControlModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (swallowsKey(keyCode(*event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
