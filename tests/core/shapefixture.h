#pragma once
// Helpers of the shape tests: readable segments and a laid-out canvas state.

#include "core/canvasstate.h"
#include "core/figureshape.h"

#include <ostream>
#include <vector>

inline void PrintTo(const FigureSegment& s, std::ostream* os)
{
    *os << "(" << s.x1 << ", " << s.y1 << ")->(" << s.x2 << ", " << s.y2 << ")";
}

using Segments = std::vector<FigureSegment>;

// A canvas whose plot rectangle runs from left to right and top to bottom
// pixels over the fixed ranges given, with its scales set.
inline void layOut(CanvasState& canvas, double xMin, double xMax, double yMin, double yMax, std::int32_t left,
                   std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    canvas.fixXlimits = canvas.fixYlimits = true;
    canvas.boundsSet = true;
    canvas.x_Min = xMin;
    canvas.x_Max = xMax;
    canvas.y_Min = yMin;
    canvas.y_Max = yMax;
    canvas.x_bottom = left;
    canvas.x_top = right;
    canvas.y_top = top;
    canvas.y_bottom = bottom;
    canvas.set_Scales();
}
