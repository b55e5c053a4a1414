#include "core/refractioninversion.h"

#include "core/filevalues.h"
#include "core/numbers.h"

#include <cmath>

const char* const velocitiesDecreaseMessage = "You have apparent velocities decreasing with depth.  Cannot invert";
const char* const reciprocityMessage =
    "You have violated reciprocity.  Travel time from shot 1 to 2 is more than 15% different from time from "
    "shot 2 to 1.  Cannot solve";
const char* const noRealRayMessage =
    "These lines give no real ray path through the layers (an apparent velocity too low for the layer above, "
    "or a line that does not rise or fall with distance).  Cannot invert";

double TravelTimeLine::trueSlope() const
{
    return (t2 - t1) / (x2 - x1);
}

double TravelTimeLine::TrueIntercept(double x) const
{
    return trueSlope() * (x - x1) + t1;
}

namespace {

constexpr double radiansPerDegree = 0.01745329252222222;

LineInversion refused(const char* message)
{
    LineInversion r;
    r.outcome = LineInversion::Outcome::Refused;
    r.message = message;
    return r;
}

// Every layer has a positive finite speed, finite dips and, above the
// half-space, a finite thickness that is not negative, each within what the
// model file can hold again.
bool realLayers(const std::vector<layer>& L, int n)
{
    for (int k = 1; k <= n; ++k) {
        const layer& l = L[static_cast<std::size_t>(k)];
        // The limits hold only finite values.
        if (!(l.velocity > 0 && FileValues::inRange(l.velocity, FileValues::velocity)))
            return false;
        if (!FileValues::inRange(l.dip, FileValues::dip))
            return false;
        if (k < n && !(l.thickness >= 0 && FileValues::inRange(l.thickness, FileValues::thickness)))
            return false;
    }
    return true;
}

} // namespace

LineInversion invertLines(const std::vector<TravelTimeLine>& lines, double shotSeparation, double distanceUnit,
                          double timeUnit)
{
    const int count = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    const int n = Int32(count / 2.0);
    if (n < 1)
        return {};
    const auto line = [&](int i) -> const TravelTimeLine& { return lines[static_cast<std::size_t>(i)]; };

    // A deeper pair may not be steeper going forward, nor fall more steeply
    // going back.
    for (int i = 1; i <= n - 1; ++i)
        if (line(2 * i - 1).trueSlope() < line(2 * i + 1).trueSlope()
            || line(2 * i + 2).trueSlope() < line(2 * i).trueSlope())
            return refused(velocitiesDecreaseMessage);

    // Reciprocity of the deepest pair: shot 1 to shot 2 against shot 2 to 1.
    const double T12 = line(2 * n - 1).TrueIntercept(shotSeparation / distanceUnit);
    const double T21 = line(2 * n).TrueIntercept(0);
    if (std::abs(T12 - T21) > 0.15 * T12)
        return refused(reciprocityMessage);

    std::vector<layer> L(static_cast<std::size_t>(n) + 1);
    const auto at = [](auto& v, int k) -> auto& { return v[static_cast<std::size_t>(k)]; };
    std::vector<double> v(n + 1, 0.0), a(n + 1, 0.0), b(n + 1, 0.0), c(n + 1, 0.0), d(n + 1, 0.0), e(n + 1, 0.0),
        f(n + 1, 0.0), h(n + 1, 0.0);
    const auto delta = [&](int k) { return k >= 1 ? at(L, k).dipr() : 0.0; };
    const auto slowness = [&](int lineIndex) { return line(lineIndex).trueSlope() * timeUnit / distanceUnit; };

    at(v, 1) = (1 / line(1).trueSlope() - 1 / line(2).trueSlope()) * distanceUnit / 2 / timeUnit;
    at(L, 1).velocity = at(v, 1);

    for (int i = 2; i <= n; ++i) {
        const double sF = slowness(2 * i - 1);
        const double sR = slowness(2 * i);
        const double tF = line(2 * i - 1).TrueIntercept(0) * timeUnit;
        at(a, 1) = std::asin(-at(v, 1) * sR);
        at(b, 1) = std::asin(at(v, 1) * sF);
        double theta = 0.0;
        if (i == 2) {
            theta = (at(a, 1) + at(b, 1)) / 2;
            at(L, 1).dip = (at(a, 1) - at(b, 1)) / 2 / radiansPerDegree;
        } else {
            // Both rays carried down through the dipping bases of layers 1
            // to i - 2, then meeting the base of layer i - 1 critically.
            at(c, 1) = at(a, 1) - delta(1);
            at(d, 1) = at(b, 1) + delta(1);
            for (int m = 2; m <= i - 1; ++m) {
                const double r = at(v, m) / at(v, m - 1);
                at(e, m) = std::asin(r * std::sin(at(c, m - 1)));
                at(f, m) = std::asin(r * std::sin(at(d, m - 1)));
                if (m < i - 1) {
                    at(c, m) = at(e, m) - delta(m) + delta(m - 1);
                    at(d, m) = at(f, m) + delta(m) - delta(m - 1);
                    at(a, m) = at(c, m) + delta(m);
                    at(b, m) = at(d, m) - delta(m);
                }
            }
            theta = (at(e, i - 1) + at(f, i - 1)) / 2;
            at(L, i - 1).dip = (delta(i - 2) + (at(e, i - 1) - at(f, i - 1)) / 2) / radiansPerDegree;
            at(c, i - 1) = at(d, i - 1) = theta;
            at(a, i - 1) = theta + delta(i - 1);
            at(b, i - 1) = theta - delta(i - 1);
        }
        at(v, i) = at(v, i - 1) / std::sin(theta);
        at(L, i).velocity = at(v, i);

        // The thickness of layer j above this refractor, beneath the forward shot.
        const int j = i - 1;
        double P = 0.0;
        for (int k = 1; k <= j - 1; ++k)
            P += at(h, k) * (std::cos(at(a, k)) + std::cos(at(b, k))) / at(v, k);
        at(h, j) = at(v, j) / (std::cos(at(a, j)) + std::cos(at(b, j))) * (tF - P);
        at(L, j).thickness = at(h, j);
    }
    at(L, n).thickness = halfSpaceThickness;
    at(L, n).dip = 0.0;

    // An arcsine beyond 1 or a division by zero shows as a value that is not
    // a number or not finite somewhere in the layers.
    if (!realLayers(L, n))
        return refused(noRealRayMessage);

    LineInversion result;
    result.outcome = LineInversion::Outcome::Inverted;
    result.layers = std::move(L);
    return result;
}
