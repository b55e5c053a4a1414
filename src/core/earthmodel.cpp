#include "core/earthmodel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <numbers>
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
    for (int k = 1; k <= i - 1; ++k) {
        const double alphaF = t.thetaF[k] + delta[k];
        const double alphaR = t.thetaR[k] - delta[k];
        if (k == 1) {
            alphaF1 = alphaF;
            alphaR1 = alphaR;
        }
        const double cosines = std::cos(alphaF) + std::cos(alphaR);
        hw.forwardIntercept += ly[k].thickness * cosines / v(k);
        // Thickness of layer k under the reverse shot.
        const double hReverse = ly[k].thickness + (t.tanDelta[k - 1] - t.tanDelta[k]) * L;
        hw.reverseIntercept += hReverse * cosines / v(k);
    }
    // The forward shot's waves come up along the R legs, the reverse shot's
    // along the F legs: up-dip shooting sees the higher apparent speed.
    hw.forwardSlowness = std::sin(alphaR1) / v(1);
    hw.reverseSlowness = std::sin(alphaF1) / v(1);

    if (!std::isfinite(hw.forwardIntercept) || !std::isfinite(hw.reverseIntercept) ||
        !std::isfinite(hw.forwardSlowness) || !std::isfinite(hw.reverseSlowness))
        return std::nullopt;
    return hw;
}

// Stores the head wave of refractor i (or its absence) in layer i.
void storeHeadWave(layer& l, const std::optional<HeadWave>& hw)
{
    if (!hw) {
        // No head wave: intercepts 0, the apparent speeds keep what they held.
        l.forwardIntercept = 0.0;
        l.reverseIntercept = 0.0;
        return;
    }
    l.forwardIntercept = hw->forwardIntercept;
    l.reverseIntercept = hw->reverseIntercept;
    l.forwardSpeed = 1.0 / hw->forwardSlowness;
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
constexpr int kMaxRefinements = 6;

// Largest sine below 1: a ray that rounding pushes to a grazing angle stays
// finite instead of turning into not-a-number.
constexpr double kGrazing = 1.0 - 0x1p-53;

struct Ray {
    double X = 0.0;   // half offset
    int d = 0;        // dominant layer: the largest horizontal share
    double t = 0.0;   // two-way time
};

class RayShooter {
public:
    RayShooter(const ReflectionStack& s, int k)
        : h_(s.h.data()), v_(s.v.data()), tv_(s.verticalTime.data()), c_(s.count[k]),
          zeff_(s.zeff[k]), vmax_(s.vmax[k]), ref_(s.ref[k]), blocked_(s.blocked[k] != 0)
    {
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

        const double v1 = v_[0];
        // First guess: the straight ray to the midpoint at the effective depth,
        // kept below the critical angle of the fastest layer.
        double theta = std::atan((0.5 * x) / zeff_);
        if (!(std::sin(theta) * vmax_ / v1 < 1.0))
            theta = std::asin(0.995 * v1 / vmax_);

        if (c_ == 1)
            return evaluate(theta, 0).t;   // the straight ray is exact

        Ray ray = evaluate(theta, 0);
        int r = ref_;
        theta = reexpress(theta, 0, r);

        double Xlo, thetaLo, Xhi, thetaHi;
        if (2.0 * ray.X <= x) {
            Xlo = ray.X;
            thetaLo = theta;
            double tol = 0.001;
            for (int pass = 0; pass < kMaxBracketPasses && 2.0 * ray.X < x && theta < 1.57079632677;
                 ++pass) {
                if (!(ray.X > 0.0))
                    break;
                double next = std::min(theta * 0.5 * x / ray.X, 1.57079632678);
                if (!(std::sin(next) * vmax_ / v_[r] < 1.0)) {
                    next = std::asin((1.0 - tol) * v_[r] / vmax_);
                    tol /= 10.0;
                }
                if (next == theta)
                    break;   // the cap no longer moves the ray: it cannot reach farther
                theta = next;
                ray = evaluate(theta, r);
            }
            Xhi = ray.X;
            thetaHi = theta;
            if (2.0 * ray.X < x) {
                // Farther than any ray that double precision can trace: the ray
                // runs along the fastest layer, so the time grows by the ray
                // parameter for the rest of the offset.
                return ray.t + (x - 2.0 * ray.X) * (std::sin(theta) / v_[r]);
            }
        } else {
            Xhi = ray.X;
            thetaHi = theta;
            for (int pass = 0; pass < kMaxBracketPasses && 2.0 * ray.X > x; ++pass) {
                theta = theta * 0.5 * x / ray.X;
                ray = evaluate(theta, r);
            }
            Xlo = ray.X;
            thetaLo = theta;
        }

        if (Xhi != Xlo) {
            for (int it = 0; it < kMaxRefinements; ++it) {
                if (ray.d != r) {
                    // Follow the layer that carries most of the offset.
                    thetaLo = reexpress(thetaLo, r, ray.d);
                    thetaHi = reexpress(thetaHi, r, ray.d);
                    r = ray.d;
                }
                if (!(Xhi > Xlo))
                    break;
                const double tanLo = std::tan(thetaLo);
                theta = std::atan(tanLo + (std::tan(thetaHi) - tanLo) * (0.5 * x - Xlo) / (Xhi - Xlo));
                ray = evaluate(theta, r);
                if (2.0 * ray.X > x && ray.X < Xhi) {
                    Xhi = ray.X;
                    thetaHi = theta;
                } else if (2.0 * ray.X <= x && ray.X > Xlo) {
                    Xlo = ray.X;
                    thetaLo = theta;
                }
                if (std::abs((2.0 * ray.X - x) / x) < 0.002)
                    break;
            }
        }
        // The last ray traced is the one whose time is wanted.
        return ray.t;
    }

private:
    // The same ray as an angle in layer 'to' instead of layer 'from'.  The
    // angles stay below the critical angle of the fastest layer, so only
    // rounding could push the sine to 1; it is held just below.
    double reexpress(double theta, int from, int to) const
    {
        return std::asin(std::min(std::sin(theta) * v_[to] / v_[from], kGrazing));
    }

    // Traces the ray at angle theta in reference layer r: its half offset, its
    // dominant layer and its two-way time, in one pass over the layers.
    // tan(asin(s)) is s / sqrt(1 - s²), and 1 / sqrt(1 - s²) also gives the
    // slant path, so each layer costs one square root.
    Ray evaluate(double theta, int r) const
    {
        const double* h = h_;
        const double* v = v_;
        const double* tv = tv_;
        const double slowness = std::sin(theta) / v[r];   // the ray parameter
        double X = 0.0, t = 0.0, best = 0.0;
        int d = 0;
        for (int i = 0; i < c_; ++i) {
            double s = slowness * v[i];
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
        return {X, d, t};
    }

    const double* h_;
    const double* v_;
    const double* tv_;
    int c_;
    double zeff_, vmax_;
    int ref_;
    bool blocked_;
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
    // Starting a thread costs some tens of microseconds: each thread gets at
    // least a millisecond or so of work, and a smaller model stays on one.
    constexpr long long kWorkPerThread = 2000;   // geophone-layer pairs, about a millisecond
    const long long geophones = std::max(0, m.numGeophone);
    const long long work = geophones * std::max(1, m.halfSpace());
    if (work < 2 * kWorkPerThread)
        return 1;
    const long long cores = std::max(1U, std::thread::hardware_concurrency());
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
    const int N = std::clamp(m.numGeophone, 0, static_cast<int>(m.phones.size()) - 1);

    // Head waves.  Only refractors that have one are kept: a missing head wave
    // would count as the no-arrival time, which never wins the earliest.
    storeDirectWave(ly[1]);
    struct Refractor {
        double intercept, slowness;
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
            if (hw)
                refractors.push_back({hw->forwardIntercept, hw->forwardSlowness});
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
            geophone& p = m.phones[g];
            const double x = p.x;

            double first = noArrivalTime;
            for (const Refractor& r : refractors) {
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

    const int parts = std::clamp(threads, 1, std::max(1, N));
    if (parts == 1) {
        geophones(1, N);
        return !stopped(progress);
    }
    // This thread takes the first share; a failure in any share (no memory
    // for a geophone's times) is passed on once every thread has finished.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    const auto share = [&](int part) {
        const int from = 1 + static_cast<int>(static_cast<long long>(N) * part / parts);
        const int to = static_cast<int>(static_cast<long long>(N) * (part + 1) / parts);
        try {
            geophones(from, to);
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
