/*
 * Does the pixel arithmetic for an editable straight line: moving, hit tests, repaint rectangles
 * and drag steps. The slope and the readout come from the data ends, everything on screen from the
 * pixel ends, and nothing here converts one into the other, so a drag leaves the data ends as they
 * were. dragLineStep keeps the handles, pixel ends and centre in step. Differences of pixels are
 * formed in 64 bits or double before Int32 narrows them.
 */
#include "canvas/linething.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

LineReadout clearReadout()
{
    LineReadout r;
    // Just one entry: a second would give this form the same item count as the line form.
    r.insert(QStringLiteral("text"), QString());
    return r;
}

void LineThing::resize(std::int32_t width, std::int32_t height)
{
    Q_UNUSED(width);
    Q_UNUSED(height);
}

void LineThing::refresh()
{
    if (image)
        resize(image->width(), image->height());
}

std::shared_ptr<EditHandle> LineThing::leftHandle() const
{
    // The handle holds a copy of the end's position, so moving it alone does not move the line;
    // dragLineStep updates both.
    return std::make_shared<EditHandle>(EditHandle{x_left, y_left, 5, 5});
}

std::shared_ptr<EditHandle> LineThing::rightHandle() const
{
    return std::make_shared<EditHandle>(EditHandle{x_right, y_right, 5, 5});
}

double LineThing::trueSlope() const
{
    return (y_raw_right - y_raw_left) / (x_raw_right - x_raw_left);
}

double LineThing::TrueIntercept(double xv) const
{
    // Runs from the left data end along the slope: ends (0, 1) and (2, 5) have slope 2, so x = 3
    // gives 7.
    return trueSlope() * (xv - x_raw_left) + y_raw_left;
}

void LineThing::moveTo(std::int32_t nx, std::int32_t ny)
{
    // 64-bit so that a line dragged far off a zoomed canvas cannot wrap.
    const std::int64_t dx = std::int64_t(nx) - x;
    const std::int64_t dy = std::int64_t(ny) - y;
    // Both ends take the centre's own step, so length and direction stay. With the centre going
    // from 50 to 60, ends at 40 and 60 go to 50 and 70.
    x_right = Int32(double(x_right + dx));
    x_left = Int32(double(x_left + dx));
    y_right = Int32(double(y_right + dy));
    y_left = Int32(double(y_left + dy));
    x = nx;
    y = ny;
}

LineReadout LineThing::makeMessage(double xv) const
{
    Q_UNUSED(xv);
    LineReadout r;
    // A slope of 0.25 with an intercept of 9 reads as 2 and 3. A negative slope or intercept gives
    // NaN.
    r.insert(QStringLiteral("App Vel"), std::sqrt(1.0 / trueSlope()));
    r.insert(QStringLiteral("Intercept"), std::sqrt(TrueIntercept(0)));
    return r;
}

PixelRect PixelRect::united(const PixelRect& o) const
{
    // An empty rectangle must be left out, not merged: its default position of 0, 0 would stretch
    // the result to the canvas origin.
    if (o.isEmpty())
        return *this;
    if (isEmpty())
        return o;
    const std::int64_t l = std::min(left, o.left);
    const std::int64_t t = std::min(top, o.top);
    const std::int64_t r = std::max(std::int64_t(left) + width, std::int64_t(o.left) + o.width);
    const std::int64_t b = std::max(std::int64_t(top) + height, std::int64_t(o.top) + o.height);
    return {std::int32_t(l), std::int32_t(t), Int32(double(r - l)), Int32(double(b - t))};
}

bool lineHitTest(const LineThing& line, std::int32_t px, std::int32_t py)
{
    const std::int64_t xl = line.x_left, xr = line.x_right, yl = line.y_left, yr = line.y_right;
    const std::int64_t x = px, y = py;
    const std::int64_t tol = kLineHitTolerance;

    // Box test, widened by the tolerance: a line lying along one pixel row or
    // column has no pixel strictly between its ends.
    if (x <= std::min(xl, xr) - tol || x >= std::max(xl, xr) + tol)
        return false;
    if (y <= std::min(yl, yr) - tol || y >= std::max(yl, yr) + tol)
        return false;

    const double ex = double(xr - xl), ey = double(yr - yl);
    const double len = std::sqrt(ex * ex + ey * ey);
    if (len == 0)  // both ends on one pixel: a point
        return std::hypot(double(x - xl), double(y - yl)) < tol;
    // Signed distance from the straight line through the ends, measured from
    // the left end so that the products stay small.
    const double cross = double(x - xl) * double(yl - yr) + double(y - yl) * ex;
    // Dividing by the length turns the cross product into pixels. For ends (0, 0) and (10, 0), the
    // point (5, 2) gives 20 / 10 = 2, a hit; a distance of exactly 3 is a miss.
    return std::fabs(cross / len) < tol;
}

bool handleHitTest(const EditHandle& h, std::int32_t x, std::int32_t y)
{
    // Half of 5 is 2.5, so a 5 pixel handle takes the centre pixel and two on either side.
    return std::fabs(double(std::int64_t(x) - h.x)) <= h.width / 2.0
        && std::fabs(double(std::int64_t(y) - h.y)) <= h.height / 2.0;
}

PixelRect lineRefreshRect(const LineThing& line, std::int32_t margin)
{
    const double m = margin;
    PixelRect r;
    // The horizontal extent relies on x_left being the smaller x, while the vertical one takes the
    // ends in either order, since a line may rise or fall. From x 100 to 200 with margin 10, this
    // gives left 95 and width 110.
    r.left = Int32(line.x_left - m / 2);
    r.top = Int32(std::min(line.y_left, line.y_right) - m / 2);
    r.width = Int32(double(std::int64_t(line.x_right) - line.x_left) + m);
    r.height = Int32(std::fabs(double(std::int64_t(line.y_right) - line.y_left)) + m);
    return r;
}

namespace {

// The square a handle is drawn as (the same arithmetic as the drawing).
PixelRect handleSquare(const EditHandle& h)
{
    // A 5 pixel handle centred on 20 starts at 18 and covers 18 to 22, the same pixels
    // handleHitTest accepts.
    return {Int32(h.x - (h.width - 1) / 2.0), Int32(h.y - (h.height - 1) / 2.0), h.width, h.height};
}

// r and b are exclusive edges, one past the last pixel covered.
PixelRect spanning(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    return {Int32(double(l)), Int32(double(t)), Int32(double(r - l)), Int32(double(b - t))};
}

}  // namespace

PixelRect lineFootprint(const LineThing& line, std::int32_t labelWidth, std::int32_t ascent,
                        std::int32_t descent, const EditHandle* h1, const EditHandle* h2)
{
    // The pen is 2 pixels wide and drawn one pixel up and left of the ends;
    // 3 pixels around the ends hold it with its caps.
    const std::int64_t pad = 3;
    // The extra 1 makes the far edges exclusive: ends at 10 and 20 cover pixels 7 to 23, a width
    // of 17.
    PixelRect r = spanning(std::int64_t(std::min(line.x_left, line.x_right)) - pad,
                           std::int64_t(std::min(line.y_left, line.y_right)) - pad,
                           std::int64_t(std::max(line.x_left, line.x_right)) + pad + 1,
                           std::int64_t(std::max(line.y_left, line.y_right)) + pad + 1);

    // The white disc behind the label and the label's text box.
    const double w = labelWidth;
    PixelRect disc{Int32(line.x - w / 2 - 3), Int32(line.y - w / 2 - 3), labelWidth + 6, labelWidth + 6};
    // The baseline lies half the ascent below the centre, so the part of the text above it is
    // centred on the line's middle. With a label width of 0 the text box is empty and united skips
    // it, while the disc still adds 6 pixels.
    const std::int32_t baseline = Int32(line.y + ascent / 2.0);
    PixelRect text{Int32(line.x - w / 2), Int32(double(std::int64_t(baseline) - ascent)), labelWidth,
                   ascent + descent};
    r = r.united(disc).united(text);

    if (h1)
        r = r.united(handleSquare(*h1));
    if (h2)
        r = r.united(handleSquare(*h2));

    // One pixel more on every side for rounding in the drawing.
    return spanning(std::int64_t(r.left) - 1, std::int64_t(r.top) - 1, std::int64_t(r.left) + r.width + 1,
                    std::int64_t(r.top) + r.height + 1);
}

void dragLineStep(LineThing& line, EditHandle* h1, EditHandle* h2, const EditHandle* moving,
                  std::int32_t dx, std::int32_t dy)
{
    auto shifted = [](std::int32_t v, std::int32_t d) { return Int32(double(std::int64_t(v) + d)); };

    if (!moving) {
        // moveTo takes a target for the centre, not a step, so the step is added to the present
        // centre first.
        line.moveTo(shifted(line.x, dx), shifted(line.y, dy));
        for (EditHandle* h : {h1, h2}) {
            if (h) {
                h->x = shifted(h->x, dx);
                h->y = shifted(h->y, dy);
            }
        }
        return;
    }

    // A moving handle that is not h1 is taken to be h2.
    EditHandle* held = (moving == h1) ? h1 : h2;
    const EditHandle* fixed = (moving == h1) ? h2 : h1;
    // The end that stays is read from its handle, not from the line, so both handles are needed;
    // without them nothing changes.
    if (!held || !fixed)
        return;
    const std::int32_t nx = shifted(held->x, dx);
    const std::int32_t ny = shifted(held->y, dy);
    held->x = nx;
    held->y = ny;

    line.x = Int32((double(nx) + fixed->x) / 2);
    line.y = Int32((double(ny) + fixed->y) / 2);
    // Ends may swap when dragged past each other: with the fixed end at 100, moving the held one
    // from 90 to 110 makes it the right end. The handles do not swap, so h1 need not stay on the
    // left end.
    if (fixed->x < nx) {
        line.x_right = nx;
        line.y_right = ny;
        line.x_left = fixed->x;
        line.y_left = fixed->y;
    } else {
        line.x_left = nx;
        line.y_left = ny;
        line.x_right = fixed->x;
        line.y_right = fixed->y;
    }
    // Pixel y grows downwards, so a rising line has x and y differences of opposite sign,
    // whichever end moved: 50 across and -60 down is ascending. Flat and upright lines give 0 and
    // count as not ascending.
    line.ascending = (double(nx) - fixed->x) * (double(ny) - fixed->y) < 0;
    line.resize(Int32(std::fabs(double(std::int64_t(line.x_right) - line.x_left))),
                Int32(std::fabs(double(std::int64_t(line.y_left) - line.y_right))));
}
