#include "dialogs/editnumberfield.h"

#include "platform/keycodes.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

EditNumberField::EditNumberField(QWidget* parent)
    : QLineEdit(parent)
{
}

bool EditNumberField::swallowsKey(int c)
{
    if (c < 20)
        return false;
    if ((c < '0' || c > '9') && c != '-' && c != '.')
        return true;
    return false;
}

int EditNumberField::keyCode(const QKeyEvent& event)
{
    return classicKeyCode(event.key(), event.text());
}

int EditNumberField::widthToShow(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = textMargins();
    // The line edit keeps 2 pixels either side of its text and one for the
    // cursor after it; it scrolls text that needs more.
    const int width = metrics.horizontalAdvance(text) + 1 + 2 * 2 + margins.left() + margins.right();
    const QSize contents(width, metrics.height() + margins.top() + margins.bottom());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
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
