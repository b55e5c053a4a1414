#pragma once
// A drag handle of the plot canvas: a width by height square centred on
// (x, y), in canvas pixels.  Lines and shapes hand them out; the canvas draws
// them and tests the pointer against them.

#include <cstdint>

struct EditHandle {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
