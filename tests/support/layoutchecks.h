#pragma once
// Checks of where a window's controls lie, for the layout tests.

#include <QList>
#include <QStringList>

class QWidget;

// "a over b" for each pair of the controls that overlap, and "a outside" for
// each that reaches more than 1 pixel past the window's edges (designs put
// frames and scroll bars 1 pixel past an edge to hide their border there).
QStringList overlapsAndOverhangs(const QWidget& window, const QList<QWidget*>& controls);
