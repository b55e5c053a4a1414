#include "dialogs/prefswindow.h"

#include "core/filevalues.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "dialogs/unixbutton.h"
#include "links/windowlinks.h"
#include "platform/prefsstore.h"
#include "platform/prompts.h"
#include "platform/qtext.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"
#include "platform/windowservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace {

QPointer<PrefsWindow>& shared()
{
    static QPointer<PrefsWindow> window;
    return window;
}

template <class W>
W* withFont(W* w)
{
    QFont f = w->font();
    f.setPixelSize(12);
    w->setFont(f);
    return w;
}

} // namespace

PrefsWindow* PrefsWindow::instance()
{
    if (!shared()) {
        shared() = new PrefsWindow;
        shared()->Event_Open();
    }
    return shared();
}

PrefsWindow* PrefsWindow::existing()
{
    return shared();
}

PrefsWindow::PrefsWindow()
    : ProgramWindow(QSize(378, 176), false)
{
    setObjectName(QStringLiteral("PrefsWindow"));
    setWindowTitle(QStringLiteral("Preferences"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
}

void PrefsWindow::CreateControls()
{
    digitsLabel = withFont(new QLabel(QStringLiteral("Significant Digits to Display:")));
    digitsLabel->setObjectName(QStringLiteral("digitsLabel"));
    place(digitsLabel, 20, 14, 180, 20);

    digitsMenu = withFont(new QComboBox);
    digitsMenu->setObjectName(QStringLiteral("digitsMenu"));
    digitsMenu->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    digitsMenu->setCurrentIndex(2);
    place(digitsMenu, 223, 14, 80, 20);

    OKButton = withFont(new UnixButton(QStringLiteral("OK")));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    place(OKButton, 255, 136, 69, 20);

    CancelButton = withFont(new UnixButton(QStringLiteral("Cancel")));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    place(CancelButton, 164, 136, 69, 20);

    UncertaintyCheckbox = withFont(new QCheckBox(QStringLiteral("Use Uncertainties on Data")));
    UncertaintyCheckbox->setObjectName(QStringLiteral("UncertaintyCheckbox"));
    place(UncertaintyCheckbox, 20, 57, 265, 20);

    PulseLengthEF = withFont(new QLineEdit);
    PulseLengthEF->setObjectName(QStringLiteral("PulseLengthEF"));
    PulseLengthEF->setAlignment(Qt::AlignLeft);
    place(PulseLengthEF, 20, 89, 80, 22);

    pulseLengthLabel = withFont(new QLabel(QStringLiteral("ms pulse length")));
    pulseLengthLabel->setObjectName(QStringLiteral("pulseLengthLabel"));
    place(pulseLengthLabel, 117, 90, 100, 20);

    // From the top down, the buttons last.
    setTabOrder(digitsMenu, UncertaintyCheckbox);
    setTabOrder(UncertaintyCheckbox, PulseLengthEF);
    setTabOrder(PulseLengthEF, CancelButton);
    setTabOrder(CancelButton, OKButton);

    connect(OKButton, &QPushButton::clicked, this, &PrefsWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &PrefsWindow::CancelButton_Action);
}

void PrefsWindow::Show()
{
    // Opened over the window it was asked from; afterwards it stays where
    // the user puts it.
    if (!isVisible())
        centreOver(*this);
    show();
    raise();
    activateWindow();
}

void PrefsWindow::Event_Open()
{
    // A hand-edited file may hold a digit count the pop-up does not offer;
    // the nearest item is shown, and OK stores what is shown.
    digitsMenu->setCurrentIndex(std::clamp(Utilities::significantDigits - 1, 0, 3));
    PulseLengthEF->setText(qs(Str(Utilities::pulseLength * 1000)));
    UncertaintyCheckbox->setChecked(Utilities::useErrorBars);
}

void PrefsWindow::OKButton_Action()
{
    // Only a positive number that the preferences file can hold is a pulse
    // length; anything else is refused with a beep, the old value shown again
    // and the dialog left open.
    const std::string text = PulseLengthEF->text().toStdString();
    const double pulse = Val(text) / 1000;
    if (!IsNumberText(text) || !(pulse > 0) || !FileValues::inRange(pulse, FileValues::pulseLength)) {
        prompts().beep();
        PulseLengthEF->setText(qs(Str(Utilities::pulseLength * 1000)));
        PulseLengthEF->setFocus();
        PulseLengthEF->selectAll();
        return;
    }
    Utilities::significantDigits = digitsMenu->currentIndex() + 1;
    Utilities::useErrorBars = UncertaintyCheckbox->isChecked();

    // Every Data window, whether or not the box changed; the count is taken
    // anew at each step in case a window goes away meanwhile.
    WindowRegistry& registry = WindowRegistry::instance();
    for (int i = 0; i < registry.count(); ++i)
        changeErrorsViewOf(registry.window(i));

    // The open Plot window shows the new pulse at once, as "Show All
    // Arrivals" already measures with it.
    const bool pulseChanged = pulse != Utilities::pulseLength;
    Utilities::pulseLength = pulse;
    if (pulseChanged)
        for (int i = 0; i < registry.count(); ++i)
            changePulseLengthOf(registry.window(i));
    if (!savePreferencesNow())
        prompts().message(QStringLiteral("The preferences could not be saved."));
    close();
}

void PrefsWindow::CancelButton_Action()
{
    close();
}

void PrefsWindow::Event_Close()
{
    if (shared() == this)
        shared() = nullptr;
    if (ModelWindowLink* model = Utilities::findModelWindow())
        model->checkClosedWindows();
    else
        WindowRegistry::instance().quitApplication();
}

void PrefsWindow::keyPressEvent(QKeyEvent* event)
{
    // Return presses the default button and Escape the cancel button, as in a
    // dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OKButton->click();
        return;
    case Qt::Key_Escape:
        CancelButton->click();
        return;
    default:
        ProgramWindow::keyPressEvent(event);
    }
}

void changeErrorsViewOf(QWidget* window)
{
    if (auto* data = dynamic_cast<DataWindowLink*>(window))
        data->changeErrorsView();
}

void changePulseLengthOf(QWidget* window)
{
    if (auto* plot = dynamic_cast<PlotWindowLink*>(window))
        plot->pulseLengthChange();
}

bool savePreferencesNow()
{
    if (ModelWindowLink* model = Utilities::findModelWindow())
        return model->savePreferences();
    // No model window: keep what the file holds besides the three settings.
    PrefsRecord prefs = readPrefs(prefsDefaults());
    prefs.significantDigits = Utilities::significantDigits;
    prefs.useErrorBars = Utilities::useErrorBars;
    prefs.pulseLength = Utilities::pulseLength;
    return writePrefs(prefs);
}
