#include "canvas/bandpainting.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <exception>
#include <vector>

namespace {

// Fewer rows than this in a band and the set-up outweighs the drawing.
constexpr int kMinimumBandRows = 24;

// The image g paints on, when bands can stand in for it.
QImage* bandableImage(QPainter& g)
{
    QPaintDevice* device = g.device();
    if (!device || device->devType() != QInternal::Image || g.hasClipping())
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->isNull() || image->format() != QImage::Format_ARGB32_Premultiplied ||
        image->devicePixelRatio() != 1.0)
        return nullptr;
    return image;
}

// How the caller's painter stands, taken once on its own thread.
struct Stance {
    explicit Stance(const QPainter& g)
        : hints(g.renderHints()), composition(g.compositionMode()), opacity(g.opacity()),
          backgroundMode(g.backgroundMode()), background(g.background()), brushOrigin(g.brushOrigin()),
          pen(g.pen()), brush(g.brush()), font(g.font().toString()), transform(g.transform())
    {
    }
    QPainter::RenderHints hints;
    QPainter::CompositionMode composition;
    qreal opacity;
    Qt::BGMode backgroundMode;
    QBrush background;
    QPointF brushOrigin;
    QPen pen;
    QBrush brush;
    // A font of its own for every band: fonts keep what they cache for the
    // thread that used them.
    QString font;
    QTransform transform;
};

// A painter on the whole of image (its pixels at bits) that draws on rows
// [top, top + rows) alone, standing as the caller's painter stood.  The
// device is the whole image, so that whatever the drawing works out from
// the device's size comes out as it does for one painter.
void paintBand(const Stance& stance, const QImage& image, uchar* bits, int top, int rows,
               const std::function<void(QPainter&)>& draw)
{
    QImage whole(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    QPainter p(&whole);
    p.setClipRect(QRect(0, top, image.width(), rows));
    p.setRenderHints(stance.hints);
    p.setCompositionMode(stance.composition);
    p.setOpacity(stance.opacity);
    p.setBackgroundMode(stance.backgroundMode);
    p.setBackground(stance.background);
    p.setBrushOrigin(stance.brushOrigin);
    p.setPen(stance.pen);
    p.setBrush(stance.brush);
    QFont font;
    font.fromString(stance.font);
    p.setFont(font);
    p.setTransform(stance.transform);
    draw(p);
}

} // namespace

void paintInBands(QPainter& g, const std::function<void(QPainter&)>& draw, int bands)
{
    QImage* image = bandableImage(g);
    if (!image) {
        draw(g);
        return;
    }
    const int height = image->height();
    if (bands <= 0)
        bands = std::min(QThread::idealThreadCount(), height / kMinimumBandRows);
    bands = std::clamp(bands, 1, std::max(1, height));
    if (bands == 1) {
        draw(g);
        return;
    }

    // The bands are handed out one at a time: to the pool's threads as they
    // come free, and to this thread, which draws until none are left, so a
    // pool busy with other work only slows the drawing down.  A pool thread
    // that comes too late finds nothing left and touches nothing but the
    // counter it shares.
    struct Shared {
        std::atomic<int> next{0};
    };
    const auto shared = std::make_shared<Shared>();
    const Stance stance(g);
    // Taken once, here: the bands write through it side by side.
    uchar* const bits = image->bits();
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    QSemaphore finished;
    const auto drawBand = [&](int i) {
        const int top = static_cast<int>(static_cast<long long>(height) * i / bands);
        const int bottom = static_cast<int>(static_cast<long long>(height) * (i + 1) / bands);
        try {
            paintBand(stance, *image, bits, top, bottom - top, draw);
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
        finished.release();
    };
    for (int i = 1; i < bands; ++i)
        QThreadPool::globalInstance()->start([shared, bands, &drawBand] {
            const int band = shared->next.fetch_add(1);
            if (band < bands)
                drawBand(band);
        });
    for (int band = shared->next.fetch_add(1); band < bands; band = shared->next.fetch_add(1))
        drawBand(band);
    finished.acquire(bands);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

QRectF drawableArea(const QPainter& g)
{
    const QPaintDevice* device = g.device();
    if (!device)
        return {};
    const QRectF whole = g.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    return g.hasClipping() ? whole.intersected(g.clipBoundingRect()) : whole;
}
