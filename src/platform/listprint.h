#pragma once
// Printing a list as a ruled table, page after page, and reading what a
// table control shows for printing and copying.

#include "core/modeltext.h"

class QPainter;
class QPagedPaintDevice;
class QTableWidget;

// The headings and cell texts a table shows, and its column widths as the
// share of the table's width that each column takes ("33.3%,...").  Hidden
// columns get width 0; a table never laid out gets equal shares.
ListContents listContents(const QTableWidget& list);

// Draws the list as a ruled table on g from height y down, starting new
// pages of `pages` as the rows run down (the last page is left open).
// resolution is in dots per inch.  Returns the height below the last row;
// y unchanged when there is nothing to draw on.
int printListbox(const ListContents& list, QPainter* g, QPagedPaintDevice* pages, int y, int resolution);

// The program's serif font at a size given in points, for a device of the
// given resolution.
class QFont;
QFont printFont(double points, int resolution, bool bold);
