#pragma once
// Cutting a picture's rows (or columns) into bands drawn side by side, by
// what each row cost to draw rather than by equal numbers of rows, so that
// the bands are done about together.

#include <vector>

// The cuts of length rows into count bands as equal as whole rows allow:
// count + 1 ascending values, 0 first and length last.
std::vector<int> evenCuts(int length, int count);

// The cuts of rowCost.size() rows into count bands (count + 1 ascending
// values, 0 first and the number of rows last, every band at least one row)
// that are done about together when every band but the last starts at once
// and the last starts lateBy later (in the unit of the costs): each band
// costs about the same, and the last that much less.  A cost that is not a
// positive finite number counts as none; with no cost at all, evenCuts.
// count is taken between 1 and the number of rows.
std::vector<int> balancedCuts(const std::vector<double>& rowCost, int count, double lateBy);
