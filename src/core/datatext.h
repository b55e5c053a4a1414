#pragma once
// The text that a plot carries when it is dragged out: its title, the
// "Level" line, then one tab-separated line per shown point.

#include <cstdint>
#include <string>
#include <vector>

// Point arrays are used from index 1; a point with pt_vis 0 is left out.
// Every line ends with a carriage return.
std::string MakeDataText(const std::string& graphTitle, const std::string& viewLine,
                         const std::vector<double>& xd_Data, const std::vector<double>& yd_Data,
                         const std::vector<std::int32_t>& pt_vis);
