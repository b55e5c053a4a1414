#pragma once
// The About window: the program's version and a short credit.  It is shown
// modally; a press of the mouse anywhere in it closes it.

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // The open About window, or a new one.
    static AboutWindow* instance();

    QLabel* creditText = nullptr;
    QLabel* versionText = nullptr;

    // Sets the version label to the program's long version text.
    void versionText_Open();
    // Closes the window; no further mouse tracking.
    bool Event_MouseDown(int x, int y);
    // Runs once, however the window was closed.
    void Event_Close();

    // Every way of closing (mouse press, close control, Escape) ends here.
    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    AboutWindow();
    bool closedOnce = false;
};

// The program's long version text, e.g. "Sondrix 1.0".
QString longVersionText();

// The About command: shows the shared About window modally and returns when
// it has closed.
void showAboutWindow();
