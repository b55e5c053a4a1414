#pragma once
// The program's own question box.  A caller sets the message (StaticText1)
// and, for a question, the two captions (or hides cancelButton for a notice),
// shows it modally and reads `ok`.  The buttons only hide the window, so the
// message and captions stay; a caller that changed a caption or hid a button
// closes the alert after reading `ok`, and the next instance() is a new
// alert with "OK" and "Cancel".
//
// A hidden alert is never one of the program's open windows: it does not
// keep the program running.

#include <QDialog>

class QLabel;
class UnixButton;

class AlertWindow : public QDialog {
    Q_OBJECT
public:
    // The shared alert, shown or hidden; a new one when none exists.
    static AlertWindow& instance();

    // True when last hidden by OKButton, false when by cancelButton.
    bool ok = false;

    QLabel* iconImage = nullptr;
    QLabel* StaticText1 = nullptr;
    UnixButton* OKButton = nullptr;
    UnixButton* cancelButton = nullptr;

    // Modal to the whole program, centred over the window in front; returns
    // when a button has hidden it.
    void ShowModal();
    // The same, centred over the calling window.
    void ShowModalWithin(QWidget* parent);

    void OKButton_Action();
    void cancelButton_Action();

    // Escape and the window's own close control act as cancelButton, Return
    // as OKButton.
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AlertWindow();
};

// Asks a question in the shared alert with the two captions, placed over
// `within` when given; true for okCaption.  The alert is closed afterwards,
// so that its next use starts with "OK" and "Cancel".
bool askAlert(const QString& text, const QString& okCaption, const QString& cancelCaption,
              QWidget* within = nullptr);
