#include "core/bandcuts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// When the last band is done: every band but the last starts at once, the
// last lateBy later.
double doneAt(const std::vector<double>& rowCost, const std::vector<int>& cuts, double lateBy)
{
    double done = 0;
    const std::size_t count = cuts.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        double cost = 0;
        for (int y = cuts[i]; y < cuts[i + 1]; ++y)
            cost += rowCost[static_cast<std::size_t>(y)];
        done = std::max(done, cost + (i + 1 == count ? lateBy : 0.0));
    }
    return done;
}

// The soonest any cutting into count bands of one row or more is done, by
// trying them all.
double soonestDone(const std::vector<double>& rowCost, int count, double lateBy)
{
    const int length = static_cast<int>(rowCost.size());
    std::vector<int> cuts(static_cast<std::size_t>(count) + 1, 0);
    cuts.back() = length;
    double best = std::numeric_limits<double>::infinity();
    const std::function<void(int)> place = [&](int k) {
        if (k == count) {
            best = std::min(best, doneAt(rowCost, cuts, lateBy));
            return;
        }
        for (int y = cuts[static_cast<std::size_t>(k) - 1] + 1; y <= length - (count - k); ++y) {
            cuts[static_cast<std::size_t>(k)] = y;
            place(k + 1);
        }
    };
    place(1);
    return best;
}

void expectWholeCutting(const std::vector<int>& cuts, int length, int count)
{
    ASSERT_EQ(cuts.size(), static_cast<std::size_t>(count) + 1);
    EXPECT_EQ(cuts.front(), 0);
    EXPECT_EQ(cuts.back(), length);
    for (std::size_t i = 1; i < cuts.size(); ++i)
        EXPECT_LT(cuts[i - 1], cuts[i]) << "band " << i - 1 << " is empty";
}

} // namespace

TEST(BandCuts, EvenCutsShareTheRowsOut)
{
    EXPECT_EQ(evenCuts(10, 3), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(evenCuts(8, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(evenCuts(5, 1), (std::vector<int>{0, 5}));
}

// Against every cutting of small pictures: the cuts are done no later than
// the soonest possible and one row's cost, the most a cut between whole
// rows can be off by.
TEST(BandCuts, DoneAboutAsSoonAsAnyCutting)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> cost(0.0, 1.0);
    for (int trial = 0; trial < 300; ++trial) {
        const int length = 2 + trial % 9;
        const int count = 1 + trial % std::min(4, length);
        std::vector<double> rowCost(static_cast<std::size_t>(length));
        for (double& c : rowCost)
            c = trial % 3 == 0 ? std::pow(cost(random), 4) * 10 : cost(random);  // some very uneven
        const double lateBy = trial % 4 == 0 ? 0.0 : cost(random) * (trial % 5);
        const std::vector<int> cuts = balancedCuts(rowCost, count, lateBy);
        expectWholeCutting(cuts, length, count);
        const double biggest = *std::max_element(rowCost.begin(), rowCost.end());
        EXPECT_LE(doneAt(rowCost, cuts, lateBy), soonestDone(rowCost, count, lateBy) + biggest + 1e-9)
            << "trial " << trial;
    }
}

TEST(BandCuts, CostsDecideWhereBandsEnd)
{
    // Even costs: bands within a row of each other.
    const std::vector<int> even = balancedCuts(std::vector<double>(100, 1.0), 8, 0);
    expectWholeCutting(even, 100, 8);
    for (std::size_t i = 1; i < even.size(); ++i)
        EXPECT_NEAR(even[i] - even[i - 1], 12.5, 1.0);

    // The lower half costs three times the upper: its bands are a third as tall.
    std::vector<double> heavyBelow(120, 1.0);
    std::fill(heavyBelow.begin() + 60, heavyBelow.end(), 3.0);
    EXPECT_EQ(balancedCuts(heavyBelow, 4, 0), (std::vector<int>{0, 60, 80, 100, 120}));

    // A late last band gets that much less: here, half a band.
    EXPECT_EQ(balancedCuts(std::vector<double>(70, 1.0), 4, 10), (std::vector<int>{0, 20, 40, 60, 70}));
    // So late that the others can do it all: the last keeps one row.
    EXPECT_EQ(balancedCuts(std::vector<double>(30, 1.0), 3, 100), (std::vector<int>{0, 15, 29, 30}));
}

TEST(BandCuts, CostsThatSayNothingGiveEvenCuts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::vector<double>& costs :
         {std::vector<double>(40, 0.0), std::vector<double>(40, -1.0), std::vector<double>(40, nan)})
        EXPECT_EQ(balancedCuts(costs, 4, 0), evenCuts(40, 4));
    // A row of no cost, or of a cost that is no number, counts as none.
    std::vector<double> odd(40, 1.0);
    odd[3] = nan;
    odd[4] = inf;
    odd[5] = -5;
    expectWholeCutting(balancedCuts(odd, 4, nan), 40, 4);
    // More bands than rows: one row each; none: no band.
    EXPECT_EQ(balancedCuts(std::vector<double>(3, 1.0), 5, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(balancedCuts({}, 3, 0), (std::vector<int>{0, 0}));
}
