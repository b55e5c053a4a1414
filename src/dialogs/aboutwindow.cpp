/*
 * Runs the single About window and makes its closing step happen once. showAboutWindow fetches the
 * shared window, runs it modally and afterwards calls done() in case the run ended some other way.
 * done() forgets the shared window, so the next instance() builds a new one, and then Event_Close
 * either has the model window check its closed windows or, when there is none, quits the program.
 */
#include "dialogs/aboutwindow.h"

#include "links/windowlinks.h"
#include "platform/prompts.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#ifndef SONDRIX_VERSION
// Used when the build sets no version, and shown only if the application version is empty too.
#define SONDRIX_VERSION "1.0"
#endif

namespace {

// The QPointer turns null if the window is deleted elsewhere, so instance() never returns a
// dangling pointer.
QPointer<AboutWindow>& shared()
{
    static QPointer<AboutWindow> window;
    return window;
}

// The credit names the program and the years of its making only.
const char* const kCredit = "Sondrix, 2024\u20132026\n"
                            "\n"
                            "A program for teaching and practising shallow seismic\n"
                            "refraction and reflection surveying.";

} // namespace

QString longVersionText()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral(SONDRIX_VERSION);
    return QStringLiteral("Sondrix %1").arg(version);
}

AboutWindow* AboutWindow::instance()
{
    if (!shared())
        shared() = new AboutWindow;
    return shared();
}

AboutWindow::AboutWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Sondrix"));
    setModal(true);
    setFixedSize(432, 125);

    // Keyboard order: the credit, then the version.
    creditText = new QLabel(QString::fromUtf8(kCredit), this);
    creditText->setObjectName(QStringLiteral("creditText"));
    QFont plain = creditText->font();
    plain.setPixelSize(12);
    plain.setBold(false);
    creditText->setFont(plain);
    creditText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    creditText->setGeometry(20, 34, 381, 115);

    versionText = new QLabel(QStringLiteral("Version"), this);
    versionText->setObjectName(QStringLiteral("versionText"));
    QFont bold = versionText->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    versionText->setFont(bold);
    versionText->setAlignment(Qt::AlignCenter);
    versionText->setGeometry(50, 2, 329, 20);
    versionText_Open();
}

void AboutWindow::versionText_Open()
{
    versionText->setText(longVersionText());
}

// For a visible window close() leads through the dialog's close event to done(). A hidden one
// would not be rejected that way, so done() is called directly.
bool AboutWindow::Event_MouseDown(int, int)
{
    // The press itself closes the window; the release is not awaited.
    if (isVisible())
        close();
    else
        done(QDialog::Rejected);
    return false;
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    Event_MouseDown(p.x(), p.y());
    event->accept();
}

void AboutWindow::done(int result)
{
    // The base call hides the window first, so it is no longer visible when Event_Close looks at
    // what remains open.
    QDialog::done(result);
    if (closedOnce)
        return;
    // Set before Event_Close, so a nested or later done() stops at the test above.
    closedOnce = true;
    if (shared() == this)
        shared() = nullptr;
    Event_Close();
}

void AboutWindow::Event_Close()
{
    if (ModelWindowLink* model = Utilities::findModelWindow())
        model->checkClosedWindows();
    else
        WindowRegistry::instance().quitApplication();
}

void showAboutWindow()
{
    // Guarded, because the window may be deleted during the modal run.
    QPointer<AboutWindow> about = AboutWindow::instance();
    centreOver(*about);
    prompts().runDialog(*about);
    // However the modal run ended, the window is closed and gone now.
    if (about) {
        // After a normal close this repeats only the base call, as closedOnce is already set.
        about->done(QDialog::Rejected);
        about->deleteLater();
    }
}
