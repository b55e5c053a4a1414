#include "dialogs/editnumberfield.h"

#include "platform/keycodes.h"

#include <QKeyEvent>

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
