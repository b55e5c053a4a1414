#pragma once
// The push button of every button that the program's windows place.  It is
// an ordinary QPushButton: caption, enabled state, default role and the
// clicked signal behave exactly as there.

#include <QPushButton>

class UnixButton : public QPushButton {
    Q_OBJECT
public:
    explicit UnixButton(const QString& caption = QString(), QWidget* parent = nullptr);
};
