#pragma once
// The editable straight line of a plot canvas, its drag handle, and the pixel
// arithmetic the canvas does with them (hit tests, repaint rectangles, drag
// steps).  Plain records: the canvas widget draws and moves them.

#include "core/edithandle.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>

// The readout sent with a canvas's MyMessage is a keyed collection in one of
// two forms: the line form ("App Vel", "Intercept") or the clear form
// ("text" = "").  Receivers tell them apart by their item count.
using LineReadout = QVariantMap;

// An editable straight line: data ends (the truth, in the canvas's data
// units) and pixel ends (placed by the canvas), with a centre for its label.
struct LineThing {
    std::shared_ptr<QImage> image;  // never set by the program; see refresh()
    std::int32_t x = 0;             // centre, canvas pixels
    std::int32_t y = 0;
    bool ascending = false;  // rises to the right on screen
    bool editing = false;
    double x_raw_left = 0;
    double x_raw_right = 0;
    double y_raw_left = 0;
    double y_raw_right = 0;
    QColor myColor = QColor(QRgb(0x000000));
    QString label;
    std::int32_t x_left = 0;
    std::int32_t x_right = 0;
    std::int32_t y_left = 0;
    std::int32_t y_right = 0;

    // Told the line's new pixel extent; a line keeps no size of its own.
    void resize(std::int32_t width, std::int32_t height);
    // Passes the picture's size to resize(); does nothing without a picture.
    void refresh();
    // New 5 by 5 handles on the left and right pixel ends.
    std::shared_ptr<EditHandle> leftHandle() const;
    std::shared_ptr<EditHandle> rightHandle() const;
    // Slope and value at data x, from the data ends (no guard: equal x ends
    // give an infinite or NaN slope).
    double trueSlope() const;
    double TrueIntercept(double x) const;
    // Moves both pixel ends so that the centre lands on (x, y).
    void moveTo(std::int32_t x, std::int32_t y);
    // The line form of the readout; the argument does not enter it.
    LineReadout makeMessage(double x) const;
};

// The clear form of the readout, sent when the pointer leaves every line.
LineReadout clearReadout();

// A rectangle in canvas pixels (left, top, width, height).
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect united(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// How close, in whole pixels, a point must be to a line to hit it.
constexpr int kLineHitTolerance = 3;

// Whether (px, py) lies on the line: within kLineHitTolerance pixels of the
// straight line through its pixel ends, and within that tolerance of the box
// the ends span, so that lines lying flat on one row or column can be hit.
// Computed in double so that zoomed (large) pixel values cannot overflow.
bool lineHitTest(const LineThing& line, std::int32_t px, std::int32_t py);

// Whether (x, y) lies in the handle's square (within half its size of the
// centre both ways).
bool handleHitTest(const EditHandle& handle, std::int32_t x, std::int32_t y);

// The rectangle that recomposing a line after a selection change covers:
// the line's box grown by margin / 2 on each side.
PixelRect lineRefreshRect(const LineThing& line, std::int32_t margin);

// The pixels a line covers when composed: its pen (2 pixels, drawn one pixel
// up and left of the ends), its label disc and label text, and the handles
// given (null entries skipped).  labelWidth, ascent and descent are the
// label's measures in the label font.
PixelRect lineFootprint(const LineThing& line, std::int32_t labelWidth, std::int32_t ascent,
                        std::int32_t descent, const EditHandle* h1, const EditHandle* h2);

// One drag step of the selected line.  With a moving handle (one of h1, h2),
// that end follows the pointer by (dx, dy) while the other handle stays, and
// the ends are reordered so that the left end has the smaller pixel x (the
// moved end is the left one on a tie).  Without one, the whole line and both
// handles move by (dx, dy).
void dragLineStep(LineThing& line, EditHandle* h1, EditHandle* h2, const EditHandle* moving,
                  std::int32_t dx, std::int32_t dy);
