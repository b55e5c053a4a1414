// Line editing and the light layer of the plot canvas: the parts of
// SectionCanvas that handle the editable lines, handles and polygons.

#include "canvas/linething.h"
#include "canvas/sectioncanvas.h"
#include "core/numbers.h"
#include "platform/prompts.h"

#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

// Line labels are 9 points whatever the resolution the canvas draws for.
QFont lineLabelFont(const SectionCanvas& canvas)
{
    QFont f = canvas.sansFont(9);
    // The pixel size replaces the size sansFont worked out from the dpi, so only its family and
    // style are kept. lineArea measures labels with this same font as composeShapes draws them,
    // which keeps the repainted rectangle in step with the text.
    f.setPixelSize(9);
    return f;
}

QRect toQRect(const PixelRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

// ---- Hit tests -----------------------------------------------------------

std::shared_ptr<EditHandle> SectionCanvas::HandleHit(std::int32_t x, std::int32_t y) const
{
    // Entry 0 of the handle list is never used: entry 1 holds the right handle and entry 2 the
    // left. On a line so short that both cover the pointer, the right one is therefore taken.
    for (std::size_t i = 1; i < EditHandles.size(); ++i) {
        const auto& h = EditHandles[i];
        if (h && handleHitTest(*h, x, y))
            return h;
    }
    return nullptr;
}

bool SectionCanvas::hitThisLine(const std::shared_ptr<LineThing>& line, std::int32_t x, std::int32_t y) const
{
    // A null line counts as not hit, so callers can pass LineEditing or LineOver unchecked.
    return line && lineHitTest(*line, x, y);
}

std::shared_ptr<LineThing> SectionCanvas::LineHit(std::int32_t x, std::int32_t y) const
{
    // The last line is drawn on top, so it is asked first.
    for (std::size_t i = mLines.size(); i-- > 1;) {
        // With three entries this tests 2, then 1. Entry 0 is a placeholder and never tested, and
        // an empty list ends the loop at once.
        if (hitThisLine(mLines[i], x, y))
            return mLines[i];
    }
    return nullptr;
}

void SectionCanvas::BringToFront(const std::shared_ptr<LineThing>&) {}

// ---- Line sync -----------------------------------------------------------

void SectionCanvas::setLinesRawData(LineThing& line) const
{
    // Pixel ends to data ends, the reverse of SetLinesLimits. It must follow every edit made in
    // pixels, because placeShapes rebuilds the pixel ends from these values and would otherwise
    // put the line back where it was.
    line.x_raw_left = XData(line.x_left);
    line.x_raw_right = XData(line.x_right);
    line.y_raw_left = YData(line.y_left);
    line.y_raw_right = YData(line.y_right);
}

void SectionCanvas::SetLinesLimits(LineThing& line) const
{
    const std::int32_t xl = XS(line.x_raw_left);
    const std::int32_t xr = XS(line.x_raw_right);
    const std::int32_t yr = YS(line.y_raw_right);
    const std::int32_t yl = YS(line.y_raw_left);
    // Screen y grows downwards, so a line rising to the right gives a negative product: ends (10,
    // 80) and (50, 20) give -60 * 40 = -2400, ascending. A level or upright line gives 0 and also
    // counts as ascending. The doubles keep the differences and the product from overflowing 32
    // bits.
    line.ascending = (double(yr) - yl) * (double(xr) - xl) <= 0;
    line.x = Int32((double(xl) + xr) / 2);
    line.y = Int32((double(yr) + yl) / 2);
    line.x_left = xl;
    line.x_right = xr;
    line.y_left = yl;
    line.y_right = yr;
    // The ends may lie in either order, so the extents are taken without sign.
    line.resize(Int32(std::fabs(double(xr) - xl)), Int32(std::fabs(double(yl) - yr)));
}

void SectionCanvas::placeShapes()
{
    for (std::size_t i = 1; i < mLines.size(); ++i)
        if (mLines[i])
            SetLinesLimits(*mLines[i]);
    rebuildShapes();
    // Slots 1 and 2 are refilled from the selected line only after its ends have been placed anew.
    // The list must already have three entries, which removeLines preserves.
    if (LineEditing) {
        EditHandles[1] = LineEditing->rightHandle();
        EditHandles[2] = LineEditing->leftHandle();
    }
}

bool SectionCanvas::removeLines()
{
    const bool wasOver = LineOver != nullptr;
    // One null entry stays as the placeholder, since all loops over the lines start at 1.
    mLines.assign(1, nullptr);
    LineEditing = nullptr;
    EditHandles.assign(3, nullptr);
    mMovingHandle = nullptr;
    LineOver = nullptr;
    return wasOver;
}

// ---- Composition ---------------------------------------------------------

PixelRect SectionCanvas::lineArea(const LineThing& line, const EditHandle* h1, const EditHandle* h2) const
{
    const QFontMetrics fm(lineLabelFont(*this));
    return lineFootprint(line, fm.horizontalAdvance(line.label), fm.ascent(), fm.descent(), h1, h2);
}

void SectionCanvas::RefreshLine(const LineThing& line)
{
    // Event_MouseDown empties the handle slots before it refreshes a line losing its selection, so
    // the margin then falls back to 5.
    const std::int32_t m = EditHandles[1] ? EditHandles[1]->width : 5;
    // Handles of margin m at both ends, whether or not they are shown now:
    // a line that just lost its selection must lose its handles too.
    const EditHandle atLeft{line.x_left, line.y_left, m, m};
    const EditHandle atRight{line.x_right, line.y_right, m, m};
    const PixelRect area = lineRefreshRect(line, m).united(lineArea(line, &atLeft, &atRight));
    recompose(area);
}

void SectionCanvas::recompose(const PixelRect& area)
{
    if (area.isEmpty())
        return;
    // The buffer is brought up to date before the paint is requested, because update only queues
    // the paint. Without a buffer there is nothing to recompose, but the paint is still requested.
    if (!mBuffer.isNull()) {
        QPainter b(&mBuffer);
        Redraw(b, area.left, area.top, area.width, area.height);
    }
    update(toQRect(area));
}

void SectionCanvas::composeShapes(QPainter& g)
{
    // Later shapes cover earlier ones: polygons, then lines with their labels, then handles. Save
    // and restore keep the font, pen and hints set here from leaking into the caller's painter.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::TextAntialiasing, false);

    drawPolygons(g);
    if (showLines) {
        const QFont font = lineLabelFont(*this);
        const QFontMetrics fm(font);
        g.setFont(font);
        const std::size_t count = mLines.size();
        for (std::size_t i = 1; i < count; ++i) {
            const auto& line = mLines[i];
            if (!line)
                continue;
            g.setPen(QPen(line->myColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            g.drawLine(line->x_left - 1, line->y_left - 1, line->x_right - 1, line->y_right - 1);

            const std::int32_t w = fm.horizontalAdvance(line->label);
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(QRgb(0xFFFFFF)));
            // The label sits on a white disc 3 pixels wider than the text on either side. For a
            // label 20 wide at x = 100 the disc starts at 87 and is 26 across, ending at 113.
            g.drawEllipse(Int32(line->x - w / 2.0 - 3), Int32(line->y - w / 2.0 - 3), w + 6, w + 6);
            g.setBrush(Qt::NoBrush);
            g.setPen(QColor(QRgb(0x000000)));
            g.drawText(Int32(line->x - w / 2.0), Int32(line->y + fm.ascent() / 2.0), line->label);
        }

        for (std::size_t i = 1; i < EditHandles.size(); ++i) {
            const auto& h = EditHandles[i];
            if (!h)
                continue;
            // The square is centred on the handle's point: width 5 at x = 50 starts at 48 and
            // covers 48 to 52.
            g.fillRect(Int32(h->x - (h->width - 1) / 2.0), Int32(h->y - (h->height - 1) / 2.0), h->width,
                       h->height, QColor(QRgb(0x000000)));
        }
    }
    g.restore();
}

// ---- Mouse ---------------------------------------------------------------

bool SectionCanvas::Event_MouseDown(std::int32_t x, std::int32_t y)
{
    // The drag start stays fixed until the next press, for the distance test in dragOutStep, while
    // mLastX and mLastY advance with every step that moves a line.
    dragStartX = x;
    dragStartY = y;
    mLastX = x;
    mLastY = y;
    if (!showLines)
        return true;

    // Handles are asked before lines: they lie on the ends of the selected line, so testing the
    // line first would turn a resize into a move of the whole line.
    mMovingHandle = HandleHit(x, y);
    if (mMovingHandle)
        return true;
    if (hitThisLine(LineEditing, x, y))
        return true;

    if (LineEditing) {
        // The slots are emptied before the refresh, since composeShapes draws whatever handles
        // they hold.
        EditHandles[1] = nullptr;
        EditHandles[2] = nullptr;
        RefreshLine(*LineEditing);
    }
    // A press that misses every line leaves this null, and the drag that follows then carries the
    // plot out instead of editing.
    LineEditing = LineHit(x, y);
    if (LineEditing) {
        EditHandles[1] = LineEditing->rightHandle();
        EditHandles[2] = LineEditing->leftHandle();
        RefreshLine(*LineEditing);
        if (BringToFrontOnClick)
            BringToFront(LineEditing);
    }
    return true;
}

void SectionCanvas::Event_MouseDrag(std::int32_t x, std::int32_t y)
{
    if (!mMovingHandle && !LineEditing) {
        dragOutStep(x, y);
        return;
    }
    if (x == mLastX && y == mLastY)
        return;
    // Keep the shared line and handles alive for the whole step, whatever a
    // handler raised below does to the canvas's lists.
    const std::shared_ptr<LineThing> line = LineEditing;
    const std::shared_ptr<EditHandle> h1 = EditHandles[1], h2 = EditHandles[2];
    const std::shared_ptr<EditHandle> moving = mMovingHandle;
    // A handle from an earlier selection, or no line: nothing to move.
    if (!line || (moving && moving != h1 && moving != h2))
        return;

    PrepareBuffer();
    // Taken before the step moves the line, so that the union with the area afterwards also wipes
    // the line from its old place.
    const PixelRect before = lineArea(*line, h1.get(), h2.get());
    // Each step is the distance since the last one, subtracted in 64 bits because two 32-bit
    // positions can differ by more than 32 bits hold.
    const std::int32_t dx = Int32(double(std::int64_t(x) - mLastX));
    const std::int32_t dy = Int32(double(std::int64_t(y) - mLastY));
    dragLineStep(*line, h1.get(), h2.get(), moving.get(), dx, dy);
    const PixelRect after = lineArea(*line, h1.get(), h2.get());
    recompose(before.united(after));

    // The data ends are updated before the readout is raised, so a handler sees the line as it now
    // stands.
    setLinesRawData(*line);
    if (MyMessage)
        MyMessage(line->makeMessage(x_Max));
    mLastX = x;
    mLastY = y;
}

void SectionCanvas::Event_MouseUp(std::int32_t, std::int32_t)
{
    if (!LineEditing)
        return;
    // This copy keeps the line alive even if the linesChanged handler removes it from the canvas.
    const std::shared_ptr<LineThing> line = LineEditing;
    setLinesRawData(*line);
    if (linesChanged)
        linesChanged(line);
    isChanged = true;
}

void SectionCanvas::Event_MouseMove(std::int32_t x, std::int32_t y)
{
    // Moving along the line already under the pointer raises no further message.
    if (!showLines || hitThisLine(LineOver, x, y))
        return;
    const bool wasOver = LineOver != nullptr;
    LineOver = LineHit(x, y);
    if (LineOver) {
        if (MyMessage)
            MyMessage(LineOver->makeMessage(x_Max));
    } else if (wasOver && MyMessage) {
        // Sent once on leaving a line: LineOver is null from here on, so further moves over empty
        // plot stay silent.
        MyMessage(clearReadout());
    }
}

// ---- Drag-out ------------------------------------------------------------

void SectionCanvas::dragOutStep(std::int32_t x, std::int32_t y)
{
    // The distance is the sum of both axes: from (10, 10), a move to (12, 11) gives 3 and does
    // nothing, while (12, 12) gives 4 and starts the drag.
    const std::int64_t moved = std::llabs(std::int64_t(dragStartX) - x) + std::llabs(std::int64_t(dragStartY) - y);
    if (moved <= 3)
        return;
    auto data = std::make_unique<QMimeData>();
    const QImage picture = MakePicture();
    // When no picture can be made, the drag still carries the text.
    if (!picture.isNull())
        data->setImageData(picture);
    data->setText(MakeDataText());
    if (runDrag)
        runDrag(std::move(data));
    else
        startDrag(std::move(data));
}

void SectionCanvas::startDrag(std::unique_ptr<QMimeData> data)
{
    auto* drag = new QDrag(this);
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // The preview under the pointer has a quarter of the picture's width and height.
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() / 4)));
    // QDrag takes ownership of the data, hence the release. The picture had to be read from it
    // beforehand.
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
}
