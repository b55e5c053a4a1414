#pragma once
// A vector figure as the shapes build it: a style and an ordered list of
// straight segments in single precision, relative to the figure's origin.
// Plain data, so that the shapes can be built and compared without a drawing
// system; the canvas turns a figure into a painter path when it draws it.

#include <cstdint>
#include <vector>

// A colour as 0xRRGGBB.
using RgbColor = std::uint32_t;

struct FigureSegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const FigureSegment&) const = default;
};

struct FigureShape {
    RgbColor FillColor = 0x000000;
    double Fill = 100;  // fill opacity, 0 to 100
    RgbColor BorderColor = 0x000000;
    double BorderWidth = 1;  // pixels
    double Border = 100;     // border opacity, 0 to 100
    std::vector<FigureSegment> segments;

    void AddLine(float x1, float y1, float x2, float y2) { segments.push_back({x1, y1, x2, y2}); }
};
