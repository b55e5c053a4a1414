/*
 * Turns a Qt key and its text into one character code, trying a fixed table first, then the text,
 * then the function key range.
 */
#include "platform/keycodes.h"

#include <QList>
#include <Qt>

int classicKeyCode(int key, const QString& text)
{
    // Judged before the text, since keys such as Return and Enter can carry the same control
    // character yet must stay apart as 13 and 3.
    switch (key) {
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
    // Only the first code point counts; toUcs4 joins a surrogate pair into one value.
    if (!text.isEmpty())
        return static_cast<int>(text.toUcs4().value(0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 16;
    return 0;
}
