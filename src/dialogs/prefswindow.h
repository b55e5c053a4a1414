#pragma once
// The Preferences dialog: significant digits, uncertainties and the source
// pulse length.  It is an ordinary (non-modal) program window without a menu
// bar of its own; nothing changes until OK, which also writes the
// preferences file.

#include "platform/programwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class UnixButton;

class PrefsWindow : public ProgramWindow {
    Q_OBJECT
public:
    // The open dialog, or a new one showing the current settings.
    static PrefsWindow* instance();
    // The open dialog, or null.
    static PrefsWindow* existing();

    // Shows the dialog, or brings it to the front with its edits kept.
    void Show();

    QLabel* digitsLabel = nullptr;
    QComboBox* digitsMenu = nullptr;
    UnixButton* OKButton = nullptr;
    UnixButton* CancelButton = nullptr;
    QCheckBox* UncertaintyCheckbox = nullptr;
    QLineEdit* PulseLengthEF = nullptr;
    QLabel* pulseLengthLabel = nullptr;

    void OKButton_Action();
    void CancelButton_Action();
    void Event_Open();
    void Event_Close() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PrefsWindow();
    void CreateControls();
};

// Tells a Data window (a window with a DataWindowLink) to show or hide its
// uncertainty columns as the setting now says; any other window is left
// alone.
void changeErrorsViewOf(QWidget* window);

// Tells a Plot window (a window with a PlotWindowLink) that the pulse length
// changed; any other window is left alone.
void changePulseLengthOf(QWidget* window);

// Writes the preferences file from the current settings: through the model
// window when there is one, else keeping the rectangles and units the file
// already holds.  True when the file was written.
bool savePreferencesNow();
