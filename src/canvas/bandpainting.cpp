#include "canvas/bandpainting.h"

#include "core/bandcuts.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fewer rows (or columns) than this in a band and the set-up outweighs the
// drawing.
constexpr int kMinimumBandSpan = 24;

// How long the band threads stay awake for a picture announced to come, and
// after each picture for the next: on virtual processors a thread woken from
// sleep can take a millisecond or more to start, longer than its band.
constexpr std::chrono::microseconds kAwaitingPicture{3000};
constexpr std::chrono::microseconds kAwakeAfterPicture{500};

// The band handed out turn-th of bands: the outer two last.  They hold the
// picture's margins, and so the least drawing, and go to the threads that
// come late (the caller after its alongside step, any slow to wake).  The
// last of all is the last band, which a balance cuts to fit the caller.
int bandOfTurn(int turn, int bands)
{
    if (bands < 3)
        return turn;
    if (turn < bands - 2)
        return turn + 1;
    return turn == bands - 2 ? 0 : bands - 1;
}

// The time this thread has spent running, in seconds: what a band's drawing
// cost, without the time the system gave other threads meanwhile.
double threadSeconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// A brush like brush with data of its own.  Pens and brushes share their
// data and count its users; bands drawing side by side from the same data
// would all count on the one count, and wait on each other to do it.
QBrush ownBrush(const QBrush& brush)
{
    QBrush own = brush;
    const QColor colour = brush.color();
    own.setColor(colour == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black));  // a change copies
    own.setColor(colour);
    return own;
}

// A pen like pen with data of its own, its brush's too.
QPen ownPen(const QPen& pen)
{
    QPen own = pen;
    const qreal width = pen.widthF();
    own.setWidthF(width == 0 ? 1 : 0);  // a change copies
    own.setWidthF(width);
    own.setBrush(ownBrush(pen.brush()));
    return own;
}

// A painter on the whole of image (its pixels at bits) that draws on band
// alone, standing as the caller's painter stood.  The device is the whole
// image, so that whatever the drawing works out from the device's size comes
// out as it does for one painter.
void paintBand(const Stance& stance, const QImage& image, uchar* bits, const QRect& band,
               const std::function<void(QPainter&)>& draw)
{
    QImage whole(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    QPainter p(&whole);
    p.setClipRect(band);
    p.setRenderHints(stance.hints);
    p.setCompositionMode(stance.composition);
    p.setOpacity(stance.opacity);
    p.setBackgroundMode(stance.backgroundMode);
    p.setBackground(stance.background);
    p.setBrushOrigin(stance.brushOrigin);
    p.setPen(ownPen(stance.pen));
    p.setBrush(ownBrush(stance.brush));
    QFont font;
    font.fromString(stance.font);
    p.setFont(font);
    p.setTransform(stance.transform);
    draw(p);
}

// Threads kept waiting for bands to draw, so that a picture costs one
// wake-up of them all rather than a start of a task per band.  One picture
// at a time: a second caller meanwhile draws its picture in one piece.  They wait
// until the program ends: what Qt keeps for a thread that drew text (its
// fonts) is let go of only while the application is still there, and the
// threads would otherwise end after it, as the program's statics go.
class BandWorkers {
public:
    using Clock = std::chrono::steady_clock;

    static BandWorkers& instance()
    {
        static BandWorkers& workers = *new BandWorkers(std::max(1, QThread::idealThreadCount() - 1));
        return workers;
    }

    // Keeps the threads awake, not sleeping, until a picture comes or span
    // has passed.
    void getReady(std::chrono::microseconds span)
    {
        {
            const std::lock_guard lock(mMutex);
            mAwakeUntil = std::max(mAwakeUntil, Clock::now() + span);
        }
        mWake.notify_all();
    }

    int threadCount() const { return static_cast<int>(mThreads.size()); }

    // Runs drawBand(0) ... drawBand(count - 1), each once, on the waiting
    // threads and this one, this one running alongside() first; returns once
    // all are done.  Neither may throw.  False, and nothing run, while the
    // threads draw another picture.
    bool run(int count, const std::function<void(int)>& drawBand, const std::function<void()>& alongside)
    {
        std::unique_lock busy(mBusy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        std::uint64_t generation = 0;
        {
            const std::lock_guard lock(mMutex);
            mJob = &drawBand;
            mCount = count;
            mNext = 0;
            mFinished = 0;
            generation = ++mGeneration;
        }
        mWake.notify_all();
        if (alongside)
            alongside();
        takeBands(generation);
        std::unique_lock lock(mMutex);
        mDone.wait(lock, [&] { return mFinished == mCount; });
        mJob = nullptr;
        return true;
    }

private:
    explicit BandWorkers(int threads)
    {
        for (int i = 0; i < threads; ++i)
            mThreads.emplace_back([this] { work(); });
    }

    // Draws bands of that picture while any are left.  A band is claimed
    // under the lock, and only of the picture the thread was woken for: the
    // picture's drawing outlives every band claimed of it.
    void takeBands(std::uint64_t generation)
    {
        std::unique_lock lock(mMutex);
        while (mJob && mGeneration == generation && mNext < mCount) {
            const int band = mNext++;
            const std::function<void(int)>& job = *mJob;
            lock.unlock();
            job(band);
            lock.lock();
            if (++mFinished == mCount)
                mDone.notify_all();
        }
    }

    // Sleeps until a picture comes, but for the time the thread is to stay
    // awake, during which it waits for one by giving way to other threads.
    void work()
    {
        std::uint64_t seen = 0;
        Clock::time_point awakeAfterPicture{};
        std::unique_lock lock(mMutex);
        for (;;) {
            const auto picture = [&] { return mJob && mGeneration != seen; };
            const auto awakeUntil = [&] { return std::max(mAwakeUntil, awakeAfterPicture); };
            mWake.wait(lock, [&] { return picture() || Clock::now() < awakeUntil(); });
            if (!picture()) {
                const Clock::time_point until = awakeUntil();
                lock.unlock();
                while (Clock::now() < until && mGeneration.load(std::memory_order_acquire) == seen)
                    std::this_thread::yield();
                lock.lock();
                continue;
            }
            seen = mGeneration;
            lock.unlock();
            takeBands(seen);
            awakeAfterPicture = Clock::now() + kAwakeAfterPicture;
            lock.lock();
        }
    }

    std::mutex mBusy;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    const std::function<void(int)>* mJob = nullptr;
    int mCount = 0;
    int mNext = 0;
    int mFinished = 0;
    // Changed under the lock; read without it by threads awaiting a picture.
    std::atomic<std::uint64_t> mGeneration{0};
    Clock::time_point mAwakeUntil{};
    std::vector<std::thread> mThreads;
};

} // namespace

std::vector<int> BandBalance::cuts(int length, int count, BandsRun run) const
{
    if (run != mRun || mRowCost.size() != static_cast<std::size_t>(std::max(0, length)))
        return evenCuts(length, count);
    return balancedCuts(mRowCost, count, mLateBy);
}

double BandBalance::learntCost() const
{
    double total = 0;
    for (const double cost : mRowCost)
        total += cost;
    return total;
}

void BandBalance::learn(const std::vector<int>& cuts, const std::vector<double>& costs, double lateBy, BandsRun run)
{
    if (cuts.size() != costs.size() + 1 || cuts.front() != 0 || cuts.back() < 0)
        return;
    const auto length = static_cast<std::size_t>(cuts.back());
    // Half what was learnt before, half this picture: one picture drawn
    // while the machine was busy elsewhere does not throw the bands out.
    const bool before = run == mRun && mRowCost.size() == length;
    const double kept = before ? 0.5 : 0.0;
    if (!before)
        mRowCost.assign(length, 0.0);
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const int rows = cuts[i + 1] - cuts[i];
        if (rows <= 0 || cuts[i] < 0 || static_cast<std::size_t>(cuts[i + 1]) > length)
            continue;
        const double perRow = std::max(0.0, costs[i]) / rows;
        for (int y = cuts[i]; y < cuts[i + 1]; ++y) {
            double& cost = mRowCost[static_cast<std::size_t>(y)];
            cost = kept * cost + (1 - kept) * perRow;
        }
    }
    mLateBy = kept * mLateBy + (1 - kept) * std::max(0.0, lateBy);
    mRun = run;
}

void paintInBands(QPainter& g, const std::function<void(QPainter&)>& draw, int bands, BandsRun run,
                  const std::function<void()>& alongside, BandBalance* balance, const std::function<void()>& aside)
{
    const auto inOnePiece = [&] {
        if (alongside)
            alongside();
        draw(g);
        if (aside)
            aside();
    };
    QImage* image = bandableImage(g);
    if (!image) {
        inOnePiece();
        return;
    }
    const bool across = run == BandsRun::Across;
    const int length = across ? image->width() : image->height();
    // The work aside takes a thread of its own.
    const int asideJobs = aside ? 1 : 0;
    if (bands <= 0)
        bands = std::min(QThread::idealThreadCount() - asideJobs, length / kMinimumBandSpan);
    bands = std::clamp(bands, 1, std::max(1, length));
    if (bands == 1) {
        inOnePiece();
        return;
    }

    const Stance stance(g);
    // Taken once, here: the bands write through it side by side.
    uchar* const bits = image->bits();
    const std::vector<int> cuts = balance ? balance->cuts(length, bands, run) : evenCuts(length, bands);
    std::vector<double> costs(static_cast<std::size_t>(bands), 0.0);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
    // This thread takes the band handed out last once its alongside step is
    // done, when every other band has a thread of its own.
    double lateBy = 0;
    std::function<void()> timedAlongside;
    if (alongside)
        timedAlongside = [&] {
            const auto start = std::chrono::steady_clock::now();
            alongside();
            if (bands + asideJobs > BandWorkers::instance().threadCount())
                lateBy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    const bool shared = BandWorkers::instance().run(bands + asideJobs, [&](int turn) {
        if (aside) {
            if (turn == 0) {
                aside();
                return;
            }
            --turn;
        }
        const auto i = static_cast<std::size_t>(bandOfTurn(turn, bands));
        const int start = cuts[i];
        const int end = cuts[i + 1];
        const double began = threadSeconds();
        try {
            const QRect band = across ? QRect(start, 0, end - start, image->height())
                                      : QRect(0, start, image->width(), end - start);
            paintBand(stance, *image, bits, band, draw);
        } catch (...) {
            failures[i] = std::current_exception();
        }
        costs[i] = threadSeconds() - began;
    }, timedAlongside);
    if (!shared) {
        // Another picture holds the threads: no band would be drawn beside
        // another, and each costs its set-up.
        inOnePiece();
        return;
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    if (balance)
        balance->learn(cuts, costs, lateBy, run);
}

void readyBandThreads()
{
    BandWorkers::instance().getReady(kAwaitingPicture);
}

QRectF drawableArea(const QPainter& g)
{
    const QPaintDevice* device = g.device();
    if (!device)
        return {};
    const QRectF whole = g.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    return g.hasClipping() ? whole.intersected(g.clipBoundingRect()) : whole;
}

namespace {

// The last few things of a kind a thread asked for, the oldest replaced.
template <typename Thing>
struct ThreadCache {
    static constexpr std::size_t kSize = 4;
    std::array<Thing, kSize> things;
    std::array<bool, kSize> made{};
    std::size_t next = 0;

    template <typename Same, typename Make>
    const Thing& get(Same same, Make make)
    {
        for (std::size_t i = 0; i < kSize; ++i)
            if (made[i] && same(things[i]))
                return things[i];
        const std::size_t i = next;
        next = (next + 1) % kSize;
        things[i] = make();
        made[i] = true;
        return things[i];
    }
};

} // namespace

const QPen& threadPen(const QColor& colour, double width, Qt::PenJoinStyle join)
{
    thread_local ThreadCache<QPen> pens;
    return pens.get(
        [&](const QPen& p) { return p.color() == colour && p.widthF() == width && p.joinStyle() == join; },
        [&] {
            QPen pen(colour);
            pen.setWidthF(width);
            pen.setJoinStyle(join);
            return pen;
        });
}

const QPen& threadEmptyPen()
{
    // Qt::NoPen's data is one for all threads; this one has data of its own.
    thread_local const QPen empty(QBrush(Qt::black), 1, Qt::NoPen);
    return empty;
}

const QBrush& threadBrush(const QColor& colour)
{
    thread_local ThreadCache<QBrush> brushes;
    return brushes.get([&](const QBrush& b) { return b.color() == colour; },
                       [&] { return QBrush(colour); });
}
