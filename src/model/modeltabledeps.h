#pragma once
// The few services of the application shell that the model table uses,
// gathered in one place: the menu's check marks, the window list, quitting,
// the unsaved-changes mark and notices.

#include <QString>

class ModelTable;
class QPushButton;
class QWidget;

QPushButton* newProgramButton(const QString& caption, QWidget* parent);
void checkMenuItem(const QString& name, bool on);
// Program windows open (shown or hidden), this one included.
int programWindowCount();
// True when windows other than `self` keep the program running (a lone help
// window does not).
bool programWindowsOpenBesides(const QWidget* self);
bool helpWindowOpen();
void quitApplication();
void markWindowModified(QWidget* window, bool on);
// A one-button notice shown within the window.
void showNotice(QWidget* window, const QString& text);
QString modelFileFilter();
