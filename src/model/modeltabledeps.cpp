/*
 * Serves the model window's shell requests with plain Qt calls and the shared prompts, answering
 * window queries with fixed values as if no other window were open.
 */
#include "model/modeltabledeps.h"

#include "model/modeltable.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QPushButton>

QPushButton* newProgramButton(const QString& caption, QWidget* parent)
{
    // The parent deletes the button; with a null parent the caller must.
    return new QPushButton(caption, parent);
}

void checkMenuItem(const QString&, bool) {}

int programWindowCount()
{
    return 1;
}

bool programWindowsOpenBesides(const QWidget*)
{
    return false;
}

bool helpWindowOpen()
{
    return false;
}

void quitApplication()
{
    // Returns to the caller; the program ends once control is back in the event loop.
    QApplication::quit();
}

void markWindowModified(QWidget* window, bool on)
{
    // Qt shows the mark only where the window title contains the [*] placeholder.
    window->setWindowModified(on);
}

void showNotice(QWidget*, const QString& text)
{
    prompts().message(text);
}

QString modelFileFilter()
{
    return QStringLiteral("Text files (*.txt);;All files (*)");
}
