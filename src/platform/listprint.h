#pragma once
// Printing a list as a ruled table, page after page, and reading what a
// table control shows for printing and copying.

#include "core/modeltext.h"

#include <vector>

class QPainter;
class QPagedPaintDevice;
class QTableWidget;

// The headings and cell texts a table shows, and its column widths as the
// share of the table's width that each column takes ("33.3%,...").  Hidden
// columns get width 0; a table never laid out gets equal shares.
ListContents listContents(const QTableWidget& list);

// How a list lies on the page: the columns printed (those wider than 5
// pixels), every column's width in device pixels, the room a text keeps clear
// of its column's rules, and the point sizes of the headings and the cells.
struct ListLayout {
    std::vector<int> printed;
    std::vector<int> widths;
    int clearance = 0;
    double headingPoints = 12;
    double cellPoints = 12;
};

// The layout of the list on g's device: the columns share the page as the
// list's widths say, and every column is widened, at the cost of those with
// room to spare, to the widest word of its heading and cells, so that texts
// break only between words.  Where the page is too narrow for that, the
// headings' size steps down, and then the cells' with it, a point at a time
// down to 6 points; only a page too narrow even then breaks words.
ListLayout layoutList(const ListContents& list, QPainter& g, int resolution);

// Draws the list as a ruled table on g from height y down, starting new
// pages of `pages` as the rows run down (the last page is left open).
// resolution is in dots per inch.  Returns the height below the last row;
// y unchanged when there is nothing to draw on.
int printListbox(const ListContents& list, QPainter* g, QPagedPaintDevice* pages, int y, int resolution);

// The program's serif font at a size given in points, for a device of the
// given resolution.
class QFont;
QFont printFont(double points, int resolution, bool bold);
