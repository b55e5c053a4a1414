#pragma once
// The scroll region of a scrollable canvas and the arithmetic of zooming and
// of the scroll bars that drive it.  No Qt here, so the numbers can be tested
// on their own; ScrollableCanvas puts the widget on top.

#include <cstdint>
#include <string>

struct ScrollRegion {
    // The region in control pixels; scLeft and scTop are 0 or negative when
    // the content is scrolled.
    std::int32_t scLeft = 0;
    std::int32_t scTop = 0;
    std::int32_t scWidth = 0;
    std::int32_t scHeight = 0;

    std::string ZoomKey;            // "Shift", "Option" (Alt) or "Command" (Ctrl); anything else: no zoom
    bool ZoomOn = false;            // a zoom drag is in progress
    bool AspectFixed = false;       // a zoom keeps the region's aspect ratio
    bool unzoomed = false;          // the region is the control and follows its size
    double PageScrollFraction = 0;  // part of the control one page step scrolls
    std::int32_t doubleClickTime = 0;  // ticks of 1/60 s

    std::int32_t dragStartX = 0, dragStartY = 0;
    std::int32_t dragEndX = 0, dragEndY = 0;
    std::int32_t lastUpX = 0, lastUpY = 0;
    // Ticks of the last release.  Kept in 64 bits so that a clock running for
    // years never wraps the double-click test.
    std::int64_t lastUpTicks = 0;

    // The defaults a canvas takes when it opens, for a control of width by height.
    void setOpenDefaults(std::int32_t width, std::int32_t height, std::int32_t dblClickTicks);

    // Whether the modifiers held at a press make it a zoom drag.
    bool zoomKeyHeld(bool shift, bool option, bool command) const;

    // A press: records the start and decides whether it begins a zoom drag.
    bool pressBeginsZoom(std::int32_t x, std::int32_t y, bool shift, bool option, bool command);

    // More than 5 pixels from the press in x or in y.
    bool beyondClickSlop(std::int32_t x, std::int32_t y) const;

    // A drag step of a zoom: true when the box must be drawn again with its far
    // corner at (x, y) (which is then stored).
    bool moveZoomBox(std::int32_t x, std::int32_t y);

    // What a release does, decided from the clock before the bookkeeping of
    // endRelease runs.
    enum class Release { Zoom, MouseUp, Unzoom, AskDoubleClick, Nothing };
    Release releaseAction(std::int32_t x, std::int32_t y, std::int64_t ticks) const;
    void endRelease(std::int32_t x, std::int32_t y, std::int64_t ticks);

    // Enlarges the region so that the box from the press to (x, y) fills a
    // control of width by height.
    void zoomTo(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The region becomes the control again.
    void unzoomTo(std::int32_t width, std::int32_t height);
    // While unzoomed, the region follows a control whose size changed; true
    // when it did change.
    bool followControl(std::int32_t width, std::int32_t height);

    struct BarSettings {
        std::int32_t maximum = 0;
        std::int32_t pageStep = 0;
        std::int32_t value = 0;
    };
    // Range, page step and value of the bar that scrolls the region in one
    // direction, for a control of width by height.
    BarSettings barSettings(bool vertical, std::int32_t width, std::int32_t height) const;

    // Moves the region so that its edge lies value pixels before the control's
    // edge; returns how far it moved.
    std::int32_t scrollHorizontalTo(std::int32_t value);
    std::int32_t scrollVerticalTo(std::int32_t value);
};
