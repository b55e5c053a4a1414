/*
 * Sends messages, questions and dialogs through one replaceable Prompts object, which prompts()
 * hands out and setPrompts() swaps. RealPrompts shows Qt's dialogs with the active window as
 * parent. ScriptedPrompts logs each request in asked and replies from two queues: answers holds
 * plain values, dialogScripts holds functions that operate a dialog. Neither queue is matched to a
 * request by name, so a test must fill them in the order the code under test will ask.
 */
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// A local static is built on first use, so prompts() works even during the start-up of other
// static objects.
std::unique_ptr<Prompts>& current()
{
    static std::unique_ptr<Prompts> p;
    return p;
}
} // namespace

QString programName()
{
    return QStringLiteral("Sondrix");
}

Prompts& prompts()
{
    auto& p = current();
    if (!p)
        p = std::make_unique<RealPrompts>();
    return *p;
}

// Gives back the previous object, or null when there was none yet. Passing null makes the next
// prompts() call build a RealPrompts. References taken from prompts() earlier stay valid only
// while the returned pointer is kept.
std::unique_ptr<Prompts> setPrompts(std::unique_ptr<Prompts> p)
{
    auto old = std::move(current());
    current() = std::move(p);
    return old;
}

void Prompts::alert(QDialog& dialog, const QString& text, QAbstractButton* okButton, QAbstractButton* cancelButton)
{
    Q_UNUSED(text);
    Q_UNUSED(okButton);
    Q_UNUSED(cancelButton);
    // The dialog's result is dropped, so a caller has to learn the choice from the dialog itself.
    // The text and buttons matter only to overrides that do not show it.
    runDialog(dialog);
}

void Prompts::showProgress(QProgressDialog& dialog)
{
    dialog.show();
}

void Prompts::notice(const QString& text, const QString& detail)
{
    message(text + QStringLiteral("\n\n") + detail);
}

Prompts::SaveAnswer Prompts::savePromptWith(const QString& text, const QString& detail, const QString& action,
                                            const QString& alternate, const QString& cancel)
{
    Q_UNUSED(action);
    Q_UNUSED(alternate);
    Q_UNUSED(cancel);
    // The button captions are lost here; a subclass that wants them must override this method.
    return savePrompt(text, detail);
}

// ---- the real dialogs ----

void RealPrompts::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, programName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void RealPrompts::notice(const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Information, programName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(detail);
    box.exec();
}

Prompts::SaveAnswer RealPrompts::savePrompt(const QString& text, const QString& detail)
{
    // The empty last caption selects Qt's standard Cancel button in savePromptWith().
    return savePromptWith(text, detail, QObject::tr("Save"), QObject::tr("Don't Save"), QString());
}

Prompts::SaveAnswer RealPrompts::savePromptWith(const QString& text, const QString& detail, const QString& action,
                                                const QString& alternate, const QString& cancel)
{
    QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setInformativeText(detail);
    QPushButton* save = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* dont = box.addButton(alternate, QMessageBox::DestructiveRole);
    QPushButton* stop = cancel.isEmpty() ? box.addButton(QMessageBox::Cancel)
                                         : box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and closing the box count as this button, and so end as Cancel.
    box.setEscapeButton(stop);
    box.exec();
    // The buttons are compared by pointer because exec() returns no meaningful standard value for
    // buttons added with their own captions.
    if (box.clickedButton() == save)
        return Save;
    if (box.clickedButton() == dont)
        return DontSave;
    return Cancel;
}

bool RealPrompts::question(const QString& text, const QString& yesCaption, const QString& noCaption)
{
    QMessageBox box(QMessageBox::Question, programName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(yesCaption, QMessageBox::YesRole);
    QPushButton* no = box.addButton(noCaption, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Enter answers yes by default, while Escape or closing the box answers no.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

int RealPrompts::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

QString RealPrompts::openFile(const QString& caption, const QString& filter, const QString& folder)
{
    // A cancelled dialog returns a null string, so an empty path means that no file was chosen.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString RealPrompts::saveFile(const QString& caption, const QString& suggestedName, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedName, filter);
}

bool RealPrompts::pageSetup(QPageLayout& layout)
{
    // This printer only carries the layout into the dialog and out again. The caller's layout is
    // written on acceptance alone, so cancelling leaves it untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    layout = printer.pageLayout();
    return true;
}

bool RealPrompts::printDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void RealPrompts::beep()
{
    QApplication::beep();
}

void RealPrompts::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

// ---- scripted answers for tests ----

QVariant ScriptedPrompts::next()
{
    // An empty queue gives an invalid QVariant, which the callers turn into a refusal: false, an
    // empty path, Cancel or Rejected. A test that queues too few answers therefore sees cancelled
    // prompts, not a hang.
    if (answers.empty())
        return {};
    QVariant v = answers.front();
    answers.pop_front();
    return v;
}

void ScriptedPrompts::message(const QString& text)
{
    asked << "message: " + text;
}

void ScriptedPrompts::notice(const QString& text, const QString& detail)
{
    asked << "notice: " + text + " | " + detail;
}

Prompts::SaveAnswer ScriptedPrompts::savePrompt(const QString& text, const QString& detail)
{
    asked << "save: " + text + (detail.isEmpty() ? QString() : " | " + detail);
    QVariant v = next();
    // Tested before the conversion, because toInt() turns an invalid variant into 0, which would
    // pass for a real answer.
    if (!v.isValid())
        return Cancel;
    return static_cast<SaveAnswer>(v.toInt());
}

Prompts::SaveAnswer ScriptedPrompts::savePromptWith(const QString& text, const QString& detail,
                                                    const QString& action, const QString& alternate,
                                                    const QString& cancel)
{
    asked << "save: " + text + (detail.isEmpty() ? QString() : " | " + detail) + " [" + action + "/" + alternate +
                 "/" + (cancel.isEmpty() ? QStringLiteral("Cancel") : cancel) + "]";
    QVariant v = next();
    if (!v.isValid())
        return Cancel;
    return static_cast<SaveAnswer>(v.toInt());
}

bool ScriptedPrompts::question(const QString& text, const QString& yesCaption, const QString& noCaption)
{
    asked << "question: " + text + " [" + yesCaption + "/" + noCaption + "]";
    return next().toBool();
}

int ScriptedPrompts::runDialog(QDialog& dialog)
{
    asked << "dialog: " + dialog.objectName();
    if (!dialogScripts.empty()) {
        // Moved out and popped before it runs, so a script that opens a further dialog finds the
        // next script at the front, not itself.
        DialogScript f = std::move(dialogScripts.front());
        dialogScripts.pop_front();
        return f(dialog);
    }
    QVariant v = next();
    // The dialog is never executed; the number queued in answers stands in for its result.
    return v.isValid() ? v.toInt() : int(QDialog::Rejected);
}

QString ScriptedPrompts::openFile(const QString& caption, const QString& filter, const QString& folder)
{
    asked << "open: " + caption + (filter.isEmpty() ? QString() : " | " + filter)
                 + (folder.isEmpty() ? QString() : " | in " + folder);
    return next().toString();
}

QString ScriptedPrompts::saveFile(const QString& caption, const QString& suggestedName, const QString& filter)
{
    asked << "saveas: " + caption + " | " + suggestedName;
    Q_UNUSED(filter);
    return next().toString();
}

bool ScriptedPrompts::pageSetup(QPageLayout& layout)
{
    // The layout stays as it came in, so a true answer confirms the starting setup.
    Q_UNUSED(layout);
    asked << "pagesetup";
    return next().toBool();
}

bool ScriptedPrompts::printDialog(QPrinter& printer)
{
    asked << "print";
    // The answer is a file path: "out.pdf" accepts the dialog and sends the print to that PDF
    // file, and an empty one cancels.
    QString path = next().toString();
    if (path.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

void ScriptedPrompts::beep()
{
    ++beeps;
    asked << "beep";
}

void ScriptedPrompts::showProgress(QProgressDialog& dialog)
{
    asked << "progress: " + dialog.labelText();
    dialog.show();
    // A script can act on the open progress dialog, for example cancel it. Its result is ignored,
    // and without a script nothing is taken from answers.
    if (!dialogScripts.empty()) {
        DialogScript f = std::move(dialogScripts.front());
        dialogScripts.pop_front();
        f(dialog);
    }
}

void ScriptedPrompts::openUrl(const QUrl& url)
{
    asked << "url: " + url.toString();
    openedUrls << url;
}

void ScriptedPrompts::alert(QDialog& dialog, const QString& text, QAbstractButton* okButton,
                            QAbstractButton* cancelButton)
{
    // isHidden() is true only for a button hidden on purpose. isVisible() would not do, since it
    // is false for every button of a dialog not shown yet.
    const bool twoButtons = cancelButton && !cancelButton->isHidden();
    QString captions = okButton ? okButton->text() : QString();
    if (twoButtons)
        captions += "/" + cancelButton->text();
    // Two buttons are logged as "[OK/Cancel]", a single one as "[OK]".
    asked << "alert: " + text + " [" + captions + "]";
    if (!dialogScripts.empty()) {
        DialogScript f = std::move(dialogScripts.front());
        dialogScripts.pop_front();
        // The script has to press a button itself; the return keeps the automatic click below from
        // following it.
        f(dialog);
        return;
    }
    // A one-button notice needs no answer and takes none from the queue.
    if (twoButtons && !next().toBool())
        cancelButton->click();
    else if (okButton)
        okButton->click();
}
