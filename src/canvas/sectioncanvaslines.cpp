// Line editing and the light layer of the plot canvas: the parts of
// SectionCanvas that handle the editable lines, handles and polygons.

#include "canvas/sectioncanvas.h"

bool SectionCanvas::Event_MouseDown(std::int32_t x, std::int32_t y)
{
    dragStartX = x;
    dragStartY = y;
    mLastX = x;
    mLastY = y;
    return true;
}

void SectionCanvas::Event_MouseDrag(std::int32_t, std::int32_t) {}

void SectionCanvas::Event_MouseUp(std::int32_t, std::int32_t) {}

void SectionCanvas::Event_MouseMove(std::int32_t, std::int32_t) {}

void SectionCanvas::placeShapes() {}

void SectionCanvas::composeShapes(QPainter&) {}
