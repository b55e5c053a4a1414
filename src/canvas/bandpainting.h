#pragma once
// Drawing a picture in bands side by side, of its rows or of its columns.
// Each band gets a painter of its own on the image, clipped to the band and
// set up as the caller's painter stands (pen, brush, hints, transform), so
// that what is drawn in a band is exactly what one painter would have drawn
// there.  Worth it for drawing that costs far more than its set-up, such as
// hundreds of traces and thousands of point symbols.

#include <QBrush>
#include <QPen>

#include <functional>
#include <vector>

class QPainter;
class QRectF;

enum class BandsRun { Down, Across };  // bands of rows, or of columns

// What the rows (or columns) of a control's last pictures cost to draw,
// learnt from the time each band took: the next picture's bands are cut to
// be done about together rather than to hold as many rows each, the band
// handed out last (to this thread, after its alongside step) that much
// smaller.  Traces and points often crowd one part of a picture.  Where
// bands are cut changes no pixel.
class BandBalance {
public:
    // The cuts of length rows (or columns) into count bands: count + 1
    // ascending values from 0 to length.
    std::vector<int> cuts(int length, int count, BandsRun run) const;
    // What a picture cut at cuts cost, band by band (seconds of drawing),
    // and how long after the others the last band could start.
    void learn(const std::vector<int>& cuts, const std::vector<double>& costs, double lateBy, BandsRun run);
    // What a whole picture cost to draw, as learnt (seconds); 0 before any.
    double learntCost() const;

private:
    std::vector<double> mRowCost;  // empty until a picture was learnt
    BandsRun mRun = BandsRun::Down;
    double mLateBy = 0;
};

// Runs draw(painter) once per band of the image that g paints on, on
// threads kept waiting for it and this thread at once, and returns when
// every band is done.  draw must read only what no one changes meanwhile,
// and should leave out what lies beyond its painter's clip.  Where g does
// not paint on a plain image (a printer, a recorded picture), clips, or the
// image is small, draw(g) runs once, here.  bands: how many (0: as many as
// suit the machine and the image).  g's own state is left as it was.
// alongside, when given, runs once on this thread while the bands start,
// before this thread takes a band: work the bands need only part way
// through (they wait for it themselves).  It must not throw.
// balance, when given, cuts the bands and learns from them.  aside, when
// given, is other work run once on a thread of its own beside the bands,
// handed out before them (or run here, when the bands are not shared out);
// it must not throw.  Work that would draw in bands itself meanwhile draws
// in one piece on its thread.
void paintInBands(QPainter& g, const std::function<void(QPainter&)>& draw, int bands = 0,
                  BandsRun run = BandsRun::Down, const std::function<void()>& alongside = {},
                  BandBalance* balance = nullptr, const std::function<void()>& aside = {});

// Announces a picture to be drawn in bands soon (a canvas was refreshed):
// the threads that draw bands stay awake for it a few milliseconds, rather
// than sleep and be slow to start when it comes.
void readyBandThreads();

// The part of the plane, in g's own coordinates, that drawing with g can
// still change: its clip, within its device.  Empty without a device.
QRectF drawableArea(const QPainter& g);

// A pen of colour, width and join, and a solid brush of colour, made once on
// each thread and handed out again while asked for unchanged.  Every new pen
// or brush counts on data that all threads share, and a painter sets itself
// up again for each one that is not the one it drew with last: where
// thousands of shapes are drawn in bands side by side, both add up.  The
// result stays valid until the thread asks for a few others.
const QPen& threadPen(const QColor& colour, double width, Qt::PenJoinStyle join);
const QBrush& threadBrush(const QColor& colour);
// The thread's own pen that draws nothing.
const QPen& threadEmptyPen();
