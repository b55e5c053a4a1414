#pragma once
// Where a printed plot goes on the page: the screen plot rectangle scaled by
// one factor to fit between the page's left and right limits and above the
// title lines.  Plain arithmetic, kept apart from the canvas for testing.

#include <cstdint>
#include <optional>

struct PlotRect {
    std::int32_t x_bottom = 0;  // left edge
    std::int32_t x_top = 0;     // right edge
    std::int32_t y_top = 0;
    std::int32_t y_bottom = 0;
    bool operator==(const PlotRect&) const = default;
};

struct PageMeasures {
    double height = 0;      // printable height of the page, printer pixels
    double ascent = 0;      // text ascent at 12 points of the page's font
    double zeroWidth = 0;   // width of "-0.00" in that font
    double labelHeight = 0; // text height of the plot's tick labels and axis titles
    std::int32_t left = 0;  // horizontal limits of the printable area
    std::int32_t right = 0;
    std::int32_t dpi = 72;
};

// The page rectangle for a screen rectangle, or none when there is nothing to
// scale (a screen plot without width or height) or the page leaves no room
// for it.
std::optional<PlotRect> printPageLayout(const PlotRect& screen, bool showAxisLabels, const PageMeasures& page);
