#include "core/bandcuts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::vector<int> evenCuts(int length, int count)
{
    length = std::max(0, length);
    count = std::max(1, count);
    std::vector<int> cuts(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
        cuts[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long long>(length) * i / count);
    return cuts;
}

std::vector<int> balancedCuts(const std::vector<double>& rowCost, int count, double lateBy)
{
    const int length = static_cast<int>(rowCost.size());
    count = std::clamp(count, 1, std::max(1, length));
    // Sums[y]: the cost of the rows above row y.
    std::vector<double> sums(rowCost.size() + 1, 0.0);
    for (std::size_t y = 0; y < rowCost.size(); ++y) {
        const double c = rowCost[y];
        sums[y + 1] = sums[y] + (std::isfinite(c) && c > 0 ? c : 0.0);
    }
    const double total = sums.back();
    if (!(total > 0) || !std::isfinite(total) || count == 1)
        return evenCuts(length, count);
    if (!(lateBy > 0) || !std::isfinite(lateBy))
        lateBy = 0;

    // Done together: each early band costs lastShare + lateBy, and the last
    // lastShare, unless the others can finish all before it starts.
    double lastShare = (total - (count - 1) * lateBy) / count;
    if (lastShare < 0)
        lastShare = 0;
    const double share = (total - lastShare) / (count - 1);

    std::vector<int> cuts(static_cast<std::size_t>(count) + 1);
    cuts.front() = 0;
    cuts.back() = length;
    for (int k = 1; k < count; ++k) {
        const double target = share * k;
        // The row boundary whose sum lies nearest the target.
        const auto above = std::lower_bound(sums.begin(), sums.end(), target);
        int y = static_cast<int>(above - sums.begin());
        if (above == sums.end())
            y = length;
        else if (y > 0 && target - *(above - 1) < *above - target)
            --y;
        // Every band keeps at least one row.
        const int previous = cuts[static_cast<std::size_t>(k) - 1];
        cuts[static_cast<std::size_t>(k)] = std::clamp(y, previous + 1, length - (count - k));
    }
    return cuts;
}
