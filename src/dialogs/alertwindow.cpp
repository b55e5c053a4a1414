/*
 * Asks the user a question in one shared, reusable window and keeps the answer in `ok`. Buttons,
 * accept and reject all pass through the two action methods, which record the answer and hide the
 * window; a close event also retires the instance. askAlert goes through the whole cycle: set the
 * texts, show, read the answer, close.
 */
#include "dialogs/alertwindow.h"

#include "dialogs/appicon.h"
#include "dialogs/unixbutton.h"
#include "platform/anchorlayout.h"
#include "platform/prompts.h"
#include "platform/windowplacing.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {
QPointer<AlertWindow>& shared()
{
    static QPointer<AlertWindow> alert;
    return alert;
}

QFont textFont(const QWidget* w)
{
    // A pixel size keeps the text in proportion to the layout, which is also given in pixels.
    QFont f = w->font();
    f.setPixelSize(12);
    return f;
}
} // namespace

AlertWindow& AlertWindow::instance()
{
    if (!shared())
        shared() = new AlertWindow;
    return *shared();
}

AlertWindow::AlertWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AlertWindow"));
    setWindowTitle(programName());
    setModal(true);
    resize(423, 165);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);

    auto* layout = new AnchorLayout(this, QSize(423, 165));

    iconImage = new QLabel(this);
    iconImage->setObjectName(QStringLiteral("iconImage"));
    const QImage icon = AppIcon();
    if (!icon.isNull())
        iconImage->setPixmap(QPixmap::fromImage(icon));
    layout->place(iconImage, 20, 14, 64, 64, Qt::LeftEdge | Qt::TopEdge);

    StaticText1 = new QLabel(QStringLiteral("Label:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(textFont(this));
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps a message containing tags from being read as rich text.
    StaticText1->setTextFormat(Qt::PlainText);
    layout->place(StaticText1, 118, 14, 285, 99, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    OKButton = new UnixButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    layout->place(OKButton, 291, 125, 91, 20, Qt::RightEdge | Qt::BottomEdge);

    cancelButton = new UnixButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->place(cancelButton, 163, 125, 97, 20, Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(OKButton, cancelButton);

    connect(OKButton, &QPushButton::clicked, this, &AlertWindow::OKButton_Action);
    connect(cancelButton, &QPushButton::clicked, this, &AlertWindow::cancelButton_Action);
}

void AlertWindow::ShowModal()
{
    ShowModalWithin(nullptr);
}

void AlertWindow::ShowModalWithin(QWidget* parent)
{
    // The caller may pass any child widget; its top-level window is what the alert is centred
    // over.
    centreOver(*this, parent ? parent->window() : nullptr);
    prompts().alert(*this, StaticText1->text(), OKButton, cancelButton);
}

void AlertWindow::OKButton_Action()
{
    // Stored before hiding, because the caller reads ok once the modal run has ended.
    ok = true;
    hide();
}

void AlertWindow::cancelButton_Action()
{
    ok = false;
    hide();
}

// QDialog::accept is not called, so the dialog's result code says nothing about the answer; read
// ok instead.
void AlertWindow::accept()
{
    OKButton_Action();
}

void AlertWindow::reject()
{
    cancelButton_Action();
}

void AlertWindow::closeEvent(QCloseEvent* event)
{
    // Closing discards the alert; the next instance() makes a fresh one.
    if (isVisible())
        cancelButton_Action();
    event->accept();
    // Forgotten at once, since deleteLater acts only later: an instance() call in between must not
    // get the closing alert.
    if (shared() == this)
        shared() = nullptr;
    deleteLater();
}

bool askAlert(const QString& text, const QString& okCaption, const QString& cancelCaption, QWidget* within)
{
    AlertWindow& alert = AlertWindow::instance();
    alert.StaticText1->setText(text);
    alert.OKButton->setText(okCaption);
    alert.cancelButton->setText(cancelCaption);
    // The shared alert may last have served as a notice with this button hidden.
    alert.cancelButton->show();
    alert.ShowModalWithin(within);
    // Copied before close(), which retires the alert and would set ok to false if it were still
    // visible.
    const bool ok = alert.ok;
    alert.close();
    return ok;
}
