#include "dialogs/unixbutton.h"

UnixButton::UnixButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    // The program's buttons are pressed with the mouse or Return/Escape in
    // their dialogs; they do not grab the focus away from text fields.
    setAutoDefault(false);
}
