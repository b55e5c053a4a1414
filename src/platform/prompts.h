#pragma once
// Every modal question, message, file dialog, page set-up, print dialog and
// beep goes through one Prompts object, so that tests can answer them from a
// script instead of blocking on a real dialog.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

class QAbstractButton;
class QDialog;
class QPageLayout;
class QPrinter;
class QProgressDialog;

// The program's name, the title of its questions, notices and progress.
QString programName();

class Prompts {
public:
    enum SaveAnswer { Save, DontSave, Cancel };

    virtual ~Prompts() = default;

    // A simple message box with one OK button.
    virtual void message(const QString& text) = 0;
    // A note with an explanation under its text and one "OK" button.
    virtual void notice(const QString& text, const QString& detail);
    // The three-button save prompt ("Save", "Don't Save", "Cancel").
    virtual SaveAnswer savePrompt(const QString& text, const QString& detail) = 0;
    // The same prompt with the caller's captions for the action, alternate
    // and cancel buttons (answered as Save, DontSave and Cancel).
    virtual SaveAnswer savePromptWith(const QString& text, const QString& detail, const QString& action,
                                      const QString& alternate, const QString& cancel);
    // A question with two buttons; true for the first (yes) caption.
    virtual bool question(const QString& text, const QString& yesCaption, const QString& noCaption) = 0;
    // Runs one of the program's own dialogs modally; the dialog's result code.
    virtual int runDialog(QDialog& dialog) = 0;
    // File dialogs: the chosen path, or empty when cancelled.  The open
    // dialog starts in folder (the dialog's own choice when empty), the save
    // dialog with suggestedName, which may hold a folder.
    virtual QString openFile(const QString& caption, const QString& filter, const QString& folder = QString()) = 0;
    virtual QString saveFile(const QString& caption, const QString& suggestedName, const QString& filter) = 0;
    // Page set-up: edits the layout, false when cancelled.
    virtual bool pageSetup(QPageLayout& layout) = 0;
    // Print dialog: prepares the printer, false when cancelled.
    virtual bool printDialog(QPrinter& printer) = 0;
    virtual void beep() = 0;
    virtual void openUrl(const QUrl& url) = 0;
    // Shows the progress dialog of long work (not modally; the waiting
    // caller makes it modal and keeps it up to date).
    virtual void showProgress(QProgressDialog& dialog);
    // Shows the program's alert window modally: its message, the button that
    // answers yes and the one that answers no (nullptr or hidden for a
    // one-button notice).  The real prompts run the dialog; the buttons
    // themselves hide it and record the answer.
    virtual void alert(QDialog& dialog, const QString& text, QAbstractButton* okButton,
                       QAbstractButton* cancelButton);
};

// The prompts in force (the real dialogs unless a test installed others).
Prompts& prompts();
// Installs p and returns the previous one.
std::unique_ptr<Prompts> setPrompts(std::unique_ptr<Prompts> p);

// The program's prompts: Qt dialogs and the desktop's beep and browser.
class RealPrompts : public Prompts {
public:
    void message(const QString& text) override;
    void notice(const QString& text, const QString& detail) override;
    SaveAnswer savePrompt(const QString& text, const QString& detail) override;
    SaveAnswer savePromptWith(const QString& text, const QString& detail, const QString& action,
                              const QString& alternate, const QString& cancel) override;
    bool question(const QString& text, const QString& yesCaption, const QString& noCaption) override;
    int runDialog(QDialog& dialog) override;
    QString openFile(const QString& caption, const QString& filter, const QString& folder = QString()) override;
    QString saveFile(const QString& caption, const QString& suggestedName, const QString& filter) override;
    bool pageSetup(QPageLayout& layout) override;
    bool printDialog(QPrinter& printer) override;
    void beep() override;
    void openUrl(const QUrl& url) override;
};

// Prompts for tests: every call is recorded in `asked` ("message: text",
// "question: text", ...), and answered from the front of `answers`.  An empty
// queue answers as a cancel (DontSave for a save prompt would lose work, so
// the default there is Cancel too).
//
// A notice is recorded as "notice: text | detail" and takes no answer.
// Answers by call: savePrompt takes an int (Save/DontSave/Cancel); question a
// bool; alert a bool (true presses the yes button, false or none the other;
// a one-button notice takes no answer and is pressed) or a dialog script; runDialog an int result
// or a std::function<int(QDialog&)>; openFile
// and saveFile a QString path; pageSetup a bool; printDialog a QString path of
// the PDF to print into (empty = cancel).  message and beep take no answer.
// showProgress ("progress: label") shows the dialog and runs the next dialog
// script on it, if one is queued (to press Cancel, say); it takes no answer.
class ScriptedPrompts : public Prompts {
public:
    using DialogScript = std::function<int(QDialog&)>;

    void message(const QString& text) override;
    void notice(const QString& text, const QString& detail) override;
    SaveAnswer savePrompt(const QString& text, const QString& detail) override;
    // Recorded as "save: text | detail [action/alternate/cancel]".
    SaveAnswer savePromptWith(const QString& text, const QString& detail, const QString& action,
                              const QString& alternate, const QString& cancel) override;
    bool question(const QString& text, const QString& yesCaption, const QString& noCaption) override;
    int runDialog(QDialog& dialog) override;
    // Recorded as "open: caption | filter", with " | in folder" when given.
    QString openFile(const QString& caption, const QString& filter, const QString& folder = QString()) override;
    QString saveFile(const QString& caption, const QString& suggestedName, const QString& filter) override;
    bool pageSetup(QPageLayout& layout) override;
    bool printDialog(QPrinter& printer) override;
    void beep() override;
    void openUrl(const QUrl& url) override;
    void showProgress(QProgressDialog& dialog) override;
    void alert(QDialog& dialog, const QString& text, QAbstractButton* okButton,
               QAbstractButton* cancelButton) override;

    void answer(QVariant v) { answers.push_back(std::move(v)); }
    void answerDialog(DialogScript f) { dialogScripts.push_back(std::move(f)); }
    void clear()
    {
        answers.clear();
        dialogScripts.clear();
        asked.clear();
        openedUrls.clear();
        beeps = 0;
    }

    std::deque<QVariant> answers;
    std::deque<DialogScript> dialogScripts;
    QStringList asked;
    int beeps = 0;
    QList<QUrl> openedUrls;

private:
    QVariant next();
};
