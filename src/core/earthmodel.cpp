#include "core/earthmodel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

double layer::dipr() const
{
    // Dips have always been turned into radians with this value of pi, and
    // the depths and times of dipping models are kept as they were computed.
    constexpr double pi = 3.141592635;
    return dip * pi / 180.0;
}

double layer::depth(double a, double x) const
{
    return (a + thickness) - x * std::tan(dipr());
}

double shotDistance(const EarthModel& m)
{
    return 2.0 * m.shotOffset + static_cast<double>(m.numGeophone - 1) * m.spacing;
}

namespace {

// Crossing of the lines time = ta + x / va and time = tb + x / vb.
std::optional<CrossOver> crossing(double ta, double va, double tb, double vb)
{
    if (va == vb) {
        if (ta != tb)
            return std::nullopt;  // parallel
        return CrossOver{0.0, ta};
    }
    return CrossOver{(ta - tb) / (1.0 / vb - 1.0 / va), (ta * va - vb * tb) / (va - vb)};
}

} // namespace

std::optional<CrossOver> layer::ForwardCrossOver(const layer& other) const
{
    return crossing(forwardIntercept, forwardSpeed, other.forwardIntercept, other.forwardSpeed);
}

std::optional<CrossOver> layer::ReverseCrossOver(const layer& other) const
{
    return crossing(reverseIntercept, reverseSpeed, other.reverseIntercept, other.reverseSpeed);
}

namespace {

// ---------------------------------------------------------------------------
// Head waves

// Working tables of the head-wave computation, sized once for all refractors.
struct HeadWaveTables {
    std::vector<double> delta;     // dip of each layer's base, radians
    std::vector<double> tanDelta;
    std::vector<double> thetaF;    // ray angles from the normal of each layer's base
    std::vector<double> thetaR;

    HeadWaveTables(const EarthModel& m, int last)
        : delta(last + 1), tanDelta(last + 1), thetaF(last + 1), thetaR(last + 1)
    {
        for (int k = 0; k <= last; ++k) {
            delta[k] = m.layers[k].dipr();
            tanDelta[k] = std::tan(delta[k]);
        }
    }
};

struct HeadWave {
    double forwardIntercept = 0.0;
    double reverseIntercept = 0.0;
    double forwardSlowness = 0.0;   // s/m, apparent, forward shot
    double reverseSlowness = 0.0;
    // Whether the wave rises to the spread from each shot: an apparent
    // slowness of 0 or below would have it come up behind the shot.
    bool forward = true;
    bool reverse = true;
    // The stretch of the line, in metres from the forward shot, where every
    // base down to the refractor lies below the base over it (the surface for
    // the top one).  Beyond it the planar times would belong to no ray.
    double nearest = -std::numeric_limits<double>::infinity();
    double farthest = std::numeric_limits<double>::infinity();
};

// An arcsine argument outside [-1, 1] (or not a number) means no real ray.
bool realRay(double sine)
{
    return std::abs(sine) <= 1.0;
}

// Head wave along the top of layer i >= 2 through the dipping layers above.
// Gives nothing when layer i is slower than the layer directly above, or when
// no real ray reaches it (a faster layer higher up, steep dips, zero speeds):
// such a refractor simply has no head wave instead of filling the model with
// not-a-number values.
std::optional<HeadWave> headWave(const EarthModel& m, int i, double L, HeadWaveTables& t)
{
    const auto& ly = m.layers;
    auto v = [&](int k) { return ly[k].velocity; };
    if (v(i) < v(i - 1))
        return std::nullopt;

    const double critical = v(i - 1) / v(i);
    if (!realRay(critical))
        return std::nullopt;
    t.thetaF[i - 1] = t.thetaR[i - 1] = std::asin(critical);

    const auto& delta = t.delta;
    for (int k = i - 1; k >= 2; --k) {
        const double ratio = v(k - 1) / v(k);
        const double sf = ratio * std::sin(t.thetaF[k] + delta[k] - delta[k - 1]);
        const double sr = ratio * std::sin(t.thetaR[k] - delta[k] + delta[k - 1]);
        if (!realRay(sf) || !realRay(sr))
            return std::nullopt;
        t.thetaF[k - 1] = std::asin(sf);
        t.thetaR[k - 1] = std::asin(sr);
    }

    HeadWave hw;
    double alphaF1 = 0.0, alphaR1 = 0.0;
    // How far the last base under the reverse shot lies above the deepest
    // base over it (or the surface).
    double pinched = 0.0;
    for (int k = 1; k <= i - 1; ++k) {
        const double alphaF = t.thetaF[k] + delta[k];
        const double alphaR = t.thetaR[k] - delta[k];
        if (k == 1) {
            alphaF1 = alphaF;
            alphaR1 = alphaR;
        }
        const double cosines = std::cos(alphaF) + std::cos(alphaR);
        hw.forwardIntercept += ly[k].thickness * cosines / v(k);
        // How much the layer thickens a metre along the line.
        const double growth = t.tanDelta[k - 1] - t.tanDelta[k];
        // Thickness of layer k under the reverse shot, measured from the
        // deepest base above it: a layer whose base has risen above that one
        // has pinched out and is absent, as the reduction of a dipping model
        // to the reverse shot has it.
        const double below = (ly[k].thickness + growth * L) - pinched;
        const double hReverse = std::max(below, 0.0);
        pinched = below < 0.0 ? -below : 0.0;
        hw.reverseIntercept += hReverse * cosines / v(k);
        if (growth < 0.0)
            hw.farthest = std::min(hw.farthest, ly[k].thickness / -growth);
        else if (growth > 0.0)
            hw.nearest = std::max(hw.nearest, -ly[k].thickness / growth);
    }
    // The forward shot's waves come up along the R legs, the reverse shot's
    // along the F legs: up-dip shooting sees the higher apparent speed.
    hw.forwardSlowness = std::sin(alphaR1) / v(1);
    hw.reverseSlowness = std::sin(alphaF1) / v(1);

    if (!std::isfinite(hw.forwardIntercept) || !std::isfinite(hw.reverseIntercept) ||
        !std::isfinite(hw.forwardSlowness) || !std::isfinite(hw.reverseSlowness))
        return std::nullopt;
    hw.forward = hw.forwardSlowness > 0.0;
    hw.reverse = hw.reverseSlowness > 0.0;
    return hw;
}

// Stores the head wave of refractor i (or its absence) in layer i.  A shot
// without a head wave gets the intercept 0, and its apparent speed keeps
// what it held.
void storeHeadWave(layer& l, const std::optional<HeadWave>& hw)
{
    const bool forward = hw && hw->forward, reverse = hw && hw->reverse;
    l.forwardIntercept = forward ? hw->forwardIntercept : 0.0;
    l.reverseIntercept = reverse ? hw->reverseIntercept : 0.0;
    if (forward)
        l.forwardSpeed = 1.0 / hw->forwardSlowness;
    if (reverse)
        l.reverseSpeed = 1.0 / hw->reverseSlowness;
}

void storeDirectWave(layer& l)
{
    l.forwardIntercept = 0.0;
    l.reverseIntercept = 0.0;
    l.forwardSpeed = l.velocity;
    l.reverseSpeed = l.velocity;
}

// ---------------------------------------------------------------------------
// Reflections by ray shooting

// The layers above every reflector, ready for ray shooting.  A layer without
// thickness takes no part in a reflection, so it is left out here once and
// for all; what is left is numbered from 0.  Everything here depends on the
// reflector only, never on the geophone.
struct ReflectionStack {
    std::vector<double> h, v;
    std::vector<double> verticalTime;   // 2 h / v, the two-way time straight down and up
    // Indexed by k, the layer just below the reflector:
    std::vector<int> count;             // layers that take part above it
    std::vector<double> zeff;           // their thicknesses scaled to the speed of the first
    std::vector<double> vmax;           // their fastest speed
    std::vector<int> ref;               // the first reference layer
    std::vector<char> blocked;          // a layer above carries no wave at all

    ReflectionStack(const EarthModel& m, int kLast)
        : count(kLast + 1, 0), zeff(kLast + 1, 0.0), vmax(kLast + 1, 0.0), ref(kLast + 1, 0),
          blocked(kLast + 1, 0)
    {
        h.reserve(kLast);
        v.reserve(kLast);
        verticalTime.reserve(kLast);
        double z = 0.0, fastest = 0.0, best = 0.0;
        int r = 0;
        bool stop = false;
        for (int k = 2; k <= kLast; ++k) {
            const layer& above = m.layers[k - 1];
            if (!stop && above.thickness > 0.0) {
                if (!(above.velocity > 0.0) || !std::isfinite(above.velocity) ||
                    !std::isfinite(above.thickness)) {
                    stop = true;   // no wave crosses it: no reflection from below it
                } else {
                    const double hi = above.thickness, vi = above.velocity;
                    if (h.empty())
                        fastest = vi;
                    h.push_back(hi);
                    v.push_back(vi);
                    verticalTime.push_back(2.0 * hi / vi);
                    const double v1 = v.front();
                    z += hi * (vi / v1);
                    fastest = std::max(fastest, vi);
                    // Of equal layers the shallowest stays the reference.
                    const double weight = hi * vi / v1;
                    if (weight > best) {
                        best = weight;
                        r = static_cast<int>(h.size()) - 1;
                    }
                }
            }
            blocked[k] = stop;
            count[k] = static_cast<int>(h.size());
            zeff[k] = z;
            vmax[k] = fastest;
            ref[k] = r;
        }
    }
};

// Bounds of the bracketing loops.  Each pass of the growing loop either
// brings the ray nearer the geophone or moves the angle closer to the
// critical angle by a tenfold smaller step; either way a few dozen passes
// reach the limits of double precision.
constexpr int kMaxBracketPasses = 200;
// The interpolation in the tangent has six passes to itself.
constexpr int kInterpolationPasses = 6;
// After them every second pass at least halves the bracket (in the tangent,
// or in its logarithm while the ends lie orders of magnitude apart), so the
// ends meet in double precision long before this many passes.
constexpr int kMaxNarrowingPasses = 400;
// A ray counts as reaching the geophone when it lands within this fraction
// of the offset; its time then differs from the exact one by about that
// fraction at most, since the time grows with the offset by the ray
// parameter, which is at most the time over the offset.
constexpr double kLandingTolerance = 0.002;
// The growing loop stops short of a right angle.
constexpr double kSteepestAngle = 1.57079632677;
constexpr double kAngleCeiling = 1.57079632678;

// Largest sine below 1: a ray that rounding pushes to a grazing angle stays
// finite instead of turning into not-a-number.
constexpr double kGrazing = 1.0 - 0x1p-53;

// One ray, known by its ray parameter: the sine of its angle in a layer over
// that layer's speed, the same in every layer.
struct Ray {
    double p = 0.0;   // s/m
    double X = 0.0;   // half offset, m
    int d = 0;        // dominant layer: the largest horizontal share
    double t = 0.0;   // two-way time, s
};

// The sine of the angle whose tangent is u >= 0, without overflow.
double sineFromTangent(double u)
{
    return u < 1.0 ? u / std::sqrt(1.0 + u * u) : 1.0 / std::sqrt(1.0 + 1.0 / (u * u));
}

class RayShooter {
public:
    RayShooter(const ReflectionStack& s, int k)
        : h_(s.h.data()), v_(s.v.data()), tv_(s.verticalTime.data()), c_(s.count[k]),
          zeff_(s.zeff[k]), vmax_(s.vmax[k]), ref_(s.ref[k]), blocked_(s.blocked[k] != 0)
    {
        if (blocked_ || c_ < 2)
            return;
        // The near-critical rays depend on the reflector alone, so they are
        // traced once here instead of at every geophone.
        const double v1 = v_[0], vr = v_[ref_];
        const double guessTheta = std::asin(0.995 * v1 / vmax_);
        guessCap_ = evaluate(std::sin(guessTheta) / v1);
        guessCapTheta_ = angleIn(guessCap_.p, ref_);
        for (double tol = 0.001;; tol /= 10.0) {
            const double theta = std::asin((1.0 - tol) * vr / vmax_);
            caps_.push_back({theta, evaluate(std::sin(theta) / vr)});
            if (1.0 - tol == 1.0)
                break;   // every later cap is this one again
        }
    }

    double time(double x) const
    {
        if (blocked_)
            return noArrivalTime;
        x = std::abs(x);   // the layers are flat: the sign of the offset does not matter
        if (!std::isfinite(x))
            return noArrivalTime;
        if (c_ == 0)
            return 0.0;
        if (c_ == 1)
            return 2.0 * std::hypot(h_[0], 0.5 * x) / v_[0];   // the straight ray to the midpoint

        // First guess: the straight ray to the midpoint at the effective depth,
        // kept below the critical angle of the fastest layer.
        const double v1 = v_[0];
        const double guessSine = sineFromTangent((0.5 * x) / zeff_);
        const bool guessCapped = !(guessSine * vmax_ / v1 < 1.0);
        Ray ray = guessCapped ? guessCap_ : evaluate(guessSine / v1);
        int r = ref_;

        Ray lo, hi;
        if (2.0 * ray.X <= x) {
            lo = ray;
            double theta = guessCapped ? guessCapTheta_ : angleIn(ray.p, r);
            std::size_t cap = 0;
            for (int pass = 0; pass < kMaxBracketPasses && 2.0 * ray.X < x && theta < kSteepestAngle; ++pass) {
                if (!(ray.X > 0.0))
                    break;
                double next = std::min(theta * 0.5 * x / ray.X, kAngleCeiling);
                const bool capped = !(std::sin(next) * vmax_ / v_[r] < 1.0);
                // Successive caps come ever closer to the critical angle.
                const NearCriticalRay& c = caps_[std::min(cap, caps_.size() - 1)];
                if (capped) {
                    next = c.theta;
                    ++cap;
                }
                if (next == theta)
                    break;   // the cap no longer moves the ray: it cannot reach farther
                theta = next;
                ray = capped ? c.ray : evaluate(std::sin(theta) / v_[r]);
            }
            if (2.0 * ray.X < x) {
                // Farther than any ray that double precision can trace: the ray
                // runs along the fastest layer, so the time grows by the ray
                // parameter for the rest of the offset.
                return ray.t + (x - 2.0 * ray.X) * ray.p;
            }
            hi = ray;
        } else {
            hi = ray;
            double theta = guessCapped ? guessCapTheta_ : angleIn(ray.p, r);
            for (int pass = 0; pass < kMaxBracketPasses && 2.0 * ray.X > x; ++pass) {
                theta = theta * 0.5 * x / ray.X;
                ray = evaluate(std::sin(theta) / v_[r]);
            }
            lo = ray;
        }
        if (hi.X == lo.X)
            return ray.t;   // the guess met the geophone exactly, as at x = 0

        // Interpolation in the tangent of the angle in the layer that carries
        // most of the offset.
        for (int pass = 0; pass < kInterpolationPasses; ++pass) {
            r = ray.d;
            if (!(hi.X > lo.X))
                break;
            const double tanLo = tangentIn(lo.p, r);
            const double tanHi = tangentIn(hi.p, r);
            ray = evaluate(rayParameter(tanLo + (tanHi - tanLo) * (0.5 * x - lo.X) / (hi.X - lo.X), r));
            narrow(ray, x, lo, hi);
            if (landed(ray, x))
                return ray.t;
        }
        return narrowUntilLanded(x, ray, lo, hi);
    }

private:
    struct NearCriticalRay {
        double theta;   // angle in the first reference layer
        Ray ray;
    };

    static bool landed(const Ray& ray, double x)
    {
        return std::abs((2.0 * ray.X - x) / x) < kLandingTolerance;
    }

    // The bracket only narrows.
    static void narrow(const Ray& ray, double x, Ray& lo, Ray& hi)
    {
        if (2.0 * ray.X > x && ray.X < hi.X)
            hi = ray;
        else if (2.0 * ray.X <= x && ray.X > lo.X)
            lo = ray;
    }

    // Where interpolation stalls (one end of the bracket stays put while the
    // other creeps towards the geophone), every interpolation that does not
    // halve the bracket is followed by a halving, until a ray lands within
    // the tolerance.
    double narrowUntilLanded(double x, Ray ray, Ray lo, Ray hi) const
    {
        if (!(2.0 * lo.X <= x))
            lo = evaluate(0.0);   // the vertical ray lands short of any geophone
        bool halve = true;
        for (int pass = 0; pass < kMaxNarrowingPasses; ++pass) {
            const int r = ray.d;
            const double tanLo = tangentIn(lo.p, r);
            const double tanHi = tangentIn(hi.p, r);
            double u;
            if (halve)
                u = tanLo > 0.0 && tanHi > 4.0 * tanLo ? std::sqrt(tanLo) * std::sqrt(tanHi) : 0.5 * (tanLo + tanHi);
            else
                u = tanLo + (tanHi - tanLo) * (0.5 * x - lo.X) / (hi.X - lo.X);
            const double p = rayParameter(u, r);
            if (!(p > lo.p && p < hi.p))
                break;   // the ends are neighbours in double precision
            ray = evaluate(p);
            const double pLo = lo.p, pHi = hi.p;
            narrow(ray, x, lo, hi);
            if (landed(ray, x))
                return ray.t;
            if (lo.p == pLo && hi.p == pHi)
                break;   // rounding: the half offset no longer grows with the angle
            // An interpolation that does not halve the bracket is followed by a halving.
            halve = !halve && tangentIn(hi.p, r) - tangentIn(lo.p, r) > 0.5 * (tanHi - tanLo);
        }
        // No ray of double precision lands closer: go on along the nearer end by
        // its ray parameter, the slope of the time against the offset.
        const Ray& nearer = std::abs(2.0 * lo.X - x) < std::abs(2.0 * hi.X - x) ? lo : hi;
        return nearer.t + (x - 2.0 * nearer.X) * nearer.p;
    }

    // The angle of a ray in layer i, and its tangent.
    double angleIn(double p, int i) const
    {
        return std::asin(std::min(p * v_[i], kGrazing));
    }
    double tangentIn(double p, int i) const
    {
        const double s = std::min(p * v_[i], kGrazing);
        return s / std::sqrt(1.0 - s * s);
    }
    // The ray whose angle in layer i has the tangent u.
    double rayParameter(double u, int i) const
    {
        return sineFromTangent(u) / v_[i];
    }

    // Traces the ray: its half offset, its dominant layer and its two-way
    // time, in one pass over the layers.  tan(asin(s)) is s / sqrt(1 - s²),
    // and 1 / sqrt(1 - s²) also gives the slant path, so each layer costs
    // one square root.
    Ray evaluate(double p) const
    {
        const double* h = h_;
        const double* v = v_;
        const double* tv = tv_;
        double X = 0.0, t = 0.0, best = 0.0;
        int d = 0;
        for (int i = 0; i < c_; ++i) {
            double s = p * v[i];
            if (!(s < kGrazing))
                s = kGrazing;
            const double inverseCos = 1.0 / std::sqrt(1.0 - s * s);
            const double share = h[i] * s * inverseCos;
            X += share;
            if (share > best) {
                best = share;
                d = i;
            }
            t += tv[i] * inverseCos;
        }
        return {p, X, d, t};
    }

    const double* h_;
    const double* v_;
    const double* tv_;
    int c_;
    double zeff_, vmax_;
    int ref_;
    bool blocked_;
    Ray guessCap_;
    double guessCapTheta_ = 0.0;
    std::vector<NearCriticalRay> caps_;
};

} // namespace

void setLayerTimes(EarthModel& m, int i)
{
    if (i < 1 || i > m.halfSpace())
        return;
    if (i == 1) {
        storeDirectWave(m.layers[1]);
        return;
    }
    HeadWaveTables tables(m, i);
    storeHeadWave(m.layers[i], headWave(m, i, shotDistance(m), tables));
}

double reflectTime(const EarthModel& m, int k, int g)
{
    if (k < 2 || k > m.halfSpace() || g < 1 || g >= static_cast<int>(m.phones.size()))
        return noArrivalTime;
    const ReflectionStack stack(m, k);
    return RayShooter(stack, k).time(m.phones[g].x);
}

std::optional<layer> dixCalc(double Va, double Vb, double Ta, double Tb)
{
    if (Tb == Ta)
        return std::nullopt;   // no interval between the two reflectors
    const double w = (Vb * Vb * Tb - Va * Va * Ta) / (Tb - Ta);
    if (!(w > 0.0))
        return std::nullopt;   // imaginary interval velocity
    layer l;
    l.velocity = std::sqrt(w);
    l.thickness = (Tb - Ta) * (l.velocity / 2.0);
    if (!std::isfinite(l.velocity) || !std::isfinite(l.thickness))
        return std::nullopt;
    return l;
}

void updatePhones(EarthModel& m)
{
    for (std::size_t g = 1; g < m.phones.size(); ++g)
        m.phones[g].x = m.shotOffset + static_cast<double>(g - 1) * m.spacing;
}

int calculationThreads(const EarthModel& m)
{
    // Starting a thread costs some tens of microseconds, more on a busy
    // machine: each thread gets several times that in work, and a smaller
    // model stays on one.
    constexpr long long kWorkPerThread = 5000;   // geophone-layer pairs, some 0.3 to 0.5 ms
    const long long geophones = std::max(0, m.numGeophone);
    const long long work = geophones * std::max(1, m.halfSpace());
    if (work < 2 * kWorkPerThread)
        return 1;
    // Asked once: the answer is read from the system's files every time.
    static const long long cores = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<int>(std::min({cores, work / kWorkPerThread, geophones}));
}

void calculateTimes(EarthModel& m)
{
    calculateTimes(m, calculationThreads(m));
}

double calculationWork(const EarthModel& m)
{
    const double layers = std::max(1, m.halfSpace());
    return static_cast<double>(std::max(0, m.numGeophone)) * layers * layers;
}

namespace {

bool stopped(const CalculationProgress* progress)
{
    return progress && progress->stop.load(std::memory_order_relaxed);
}

bool calculate(EarthModel& m, int threads, CalculationProgress* progress)
{
    const int n = m.halfSpace();
    if (n < 1)
        return true;
    auto& ly = m.layers;
    auto& phones = m.phones;
    const int count = std::clamp(m.numGeophone, 0, static_cast<int>(phones.size()) - 1);

    // Head waves.  Only refractors that have one from the forward shot are
    // kept: a missing head wave would count as the no-arrival time, which
    // never wins the earliest.
    storeDirectWave(ly[1]);
    struct Refractor {
        double intercept, slowness;
        double nearest, farthest;   // where its layers above all hold
    };
    std::vector<Refractor> refractors;
    refractors.reserve(n);
    {
        HeadWaveTables tables(m, n);
        const double L = shotDistance(m);
        for (int i = 2; i <= n; ++i) {
            if (stopped(progress))
                return false;
            const auto hw = headWave(m, i, L, tables);
            storeHeadWave(ly[i], hw);
            if (hw && hw->forward)
                refractors.push_back({hw->forwardIntercept, hw->forwardSlowness, hw->nearest, hw->farthest});
        }
    }

    // Reflection coefficients: the contrast at each base times one
    // transmission factor for every interface above it.
    std::vector<double> R(n, 0.0), T(n, 0.0);
    for (int j = 1; j <= n - 1; ++j) {
        const double vj = ly[j].velocity, vb = ly[j + 1].velocity;
        const double sum = vb + vj;
        // Two layers without speed: no contrast and nothing passes.
        R[j] = sum != 0.0 ? (vb - vj) / sum : 0.0;
        T[j] = sum != 0.0 ? 2.0 * vj / sum : 0.0;
        for (int k = 1; k <= j - 1; ++k)
            R[j] *= T[k];
    }

    const ReflectionStack stack(m, n);
    std::vector<RayShooter> shooters;
    shooters.reserve(n + 1);
    for (int k = 0; k <= n; ++k)
        shooters.emplace_back(stack, k);

    // Every geophone is computed from the shared tables alone and writes only
    // its own record, so the geophones can be shared out among threads and
    // give the very same numbers in any split.
    const double v1 = ly[1].velocity;
    const auto geophones = [&](int from, int to) {
        for (int g = from; g <= to; ++g) {
            if (stopped(progress))
                return;
            geophone& p = phones[static_cast<std::size_t>(g)];
            const double x = p.x;

            double first = noArrivalTime;
            for (const Refractor& r : refractors) {
                if (!(x >= r.nearest && x <= r.farthest))
                    continue;   // a base above has reached the surface or the base over it
                const double t = x * r.slowness + r.intercept;
                if (t < first)
                    first = t;
            }
            p.firstRefractionTime = first;

            // A top layer without speed carries no direct wave or ground roll.
            p.directWaveTime = v1 > 0.0 ? x / v1 : noArrivalTime;
            p.airwavetime = x / 335.0;
            p.groundrolltime = v1 > 0.0 ? p.directWaveTime / 0.45 : noArrivalTime;

            p.reflectionTime.resize(n);
            p.reflectionCoeff.resize(n);
            for (int k = 2; k <= n; ++k)
                p.reflectionTime[k - 1] = shooters[k].time(x);
            for (int j = 1; j <= n - 1; ++j)
                p.reflectionCoeff[j] = R[j];

            p.airwaveCoeff = 0.25;
            p.groundRollCoeff = 0.5;
            p.firstRefractionCoeff = 0.15;
            p.directWaveCoeff = 0.25;
            if (progress)
                progress->done.fetch_add(1, std::memory_order_relaxed);
        }
    };

    const int parts = std::clamp(threads, 1, std::max(1, count));
    if (parts == 1) {
        geophones(1, count);
        return !stopped(progress);
    }
    // The geophones are handed out in short runs as threads come free, so a
    // thread that the system holds up, or a run of costly far offsets, does
    // not keep the others waiting.  A failure in any thread (no memory for a
    // geophone's times) is passed on once every thread has finished.
    const int run = std::max(1, count / (parts * 16));
    std::atomic<int> nextRun{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto share = [&](int part) {
        try {
            for (;;) {
                const int from = 1 + nextRun.fetch_add(1, std::memory_order_relaxed) * run;
                if (from > count || stopped(progress))
                    return;
                geophones(from, std::min(count, from + run - 1));
            }
        } catch (...) {
            failures[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(static_cast<std::size_t>(parts) - 1);
        for (int part = 1; part < parts; ++part) {
            try {
                workers.emplace_back(share, part);
            } catch (const std::system_error&) {
                share(part);   // no thread to be had: this one does the share
            }
        }
        share(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return !stopped(progress);
}

} // namespace

void calculateTimes(EarthModel& m, int threads)
{
    calculate(m, threads, nullptr);
}

bool calculateTimes(EarthModel& m, int threads, CalculationProgress& progress)
{
    return calculate(m, threads, &progress);
}

double windowWork(const EarthModel& m)
{
    return static_cast<double>(std::max(0, m.numGeophone)) * (std::max(1, m.halfSpace()) + 4);
}
