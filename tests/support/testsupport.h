#pragma once
// Helpers shared by every test program.

#include "platform/prompts.h"

#include <QString>

// The scripted prompts that the test main installed.
ScriptedPrompts& scripted();

// A path under the build folder's test-output directory (created on demand),
// for images, PDFs and files that a test leaves behind to be looked at.
QString testOutputPath(const QString& name);

// Every test program draws and measures with the families the set-up
// installs (fonts-dejavu-core): the widgets' font and the program's three
// font names. Without this, the fonts a machine has besides them (another
// monospace or sans-serif face preferred by its font configuration, a
// "Helvetica" the program's own choice would take) change text measures and
// kept pictures. The test main sets them; a test that lets the program choose
// its fonts sets them again afterwards.
void useSetUpFonts();

class QAbstractItemView;
class QLineEdit;
class QTableWidget;

// The open cell editor of a list (its visible line edit), or null.
QLineEdit* cellEditor(const QAbstractItemView& list);
// Opens cell (row, column) of a table for editing, as a double click would,
// and answers its editor, or null.
QLineEdit* openCellEditor(QTableWidget& table, int row, int column);
