#pragma once
// A three-column list as the model window's layer table gives it, and a
// guard that sets the significant digits for one test.

#include "core/modeltext.h"
#include "core/utilities.h"

#include <string>

struct DigitsGuard {
    int saved = Utilities::significantDigits;
    explicit DigitsGuard(int d) { Utilities::significantDigits = d; }
    ~DigitsGuard() { Utilities::significantDigits = saved; }
};

inline ListContents threeColumns(int rows, const std::string& widths)
{
    ListContents l;
    l.hasHeading = true;
    l.headings = {"Layer", "Thickness (m)", "Velocity (m/s)"};
    l.columnWidths = widths;
    for (int r = 0; r < rows; ++r)
        l.rows.push_back({{std::to_string(r + 1)}, {"10"}, {"500"}});
    return l;
}
