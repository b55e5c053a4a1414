#pragma once
// A read-only text report that the user can print or close (the Fit
// window's statistics).  "Close" only hides it, so the text stays until a
// caller replaces it.  A hidden message window is never one of the
// program's open windows.

#include <QDialog>

class QPlainTextEdit;
class QPrinter;
class UnixButton;

class MessageWindow : public QDialog {
    Q_OBJECT
public:
    // The shared message window, shown or hidden; a new one when none exists.
    static MessageWindow& instance();

    QPlainTextEdit* MessageEF = nullptr;
    UnixButton* OKButton = nullptr;
    UnixButton* PrintButton = nullptr;

    void ShowModal();
    void ShowModalWithin(QWidget* parent);

    void OKButton_Action();
    // Prints the report; false when the page setup or print dialog was
    // cancelled or nothing could be printed.
    bool PrintButton_Action();

    // Draws text on printer in columns 540 points wide and at most 720
    // points high, one per page from the page's top left, breaking between
    // lines.  The number of pages printed; 0 when the printer cannot be
    // drawn on.
    static int printText(QPrinter& printer, const QString& text);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MessageWindow();
};
