#pragma once
// State and arithmetic of the plot canvas: data ranges, the plot rectangle,
// scales, decade ticks and the data <-> pixel transforms.  Plain C++ so that
// the layout can be tested without a widget; SectionCanvas draws with it.

#include "core/scrollregion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LineThing;
struct EditHandle;
class PolygonThing;
class WiggleThing;

// The text measures the layout needs, in the font the canvas lays out with.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual std::int32_t ascent() const = 0;
    virtual std::int32_t textHeight() const = 0;
    virtual double stringWidth(const std::string& text) const = 0;
    // Height of the text wrapped to the given width.
    virtual std::int32_t wrappedHeight(const std::string& text, std::int32_t width) const = 0;
};

// A tick or a tick label along an axis: its pixel (for a label, where its
// anchor lies along the axis) and, for a label, its text.
struct TickMark {
    std::int32_t pos = 0;
    std::string label;
    bool operator==(const TickMark&) const = default;
};

class CanvasState {
public:
    virtual ~CanvasState() = default;

    // Data ranges.
    double x_Min = 0, x_Max = 0, y_Min = 0, y_Max = 0;
    bool fixXlimits = false;
    bool fixYlimits = false;
    bool boundsSet = false;

    // Plot rectangle in canvas pixels.
    std::int32_t x_bottom = 0, x_top = 0, y_top = 0, y_bottom = 0;

    // Pixels per data unit and the decade exponents of the tick steps.
    double scale_x = 0, scale_y = 0;
    std::int32_t Power = 0, PowerX = 0;
    double sk = 0, sk_x = 0;

    bool reverse_x = false;
    bool reverse_y = false;

    // Points, used from index 1 (element 0 is unused); all six arrays have
    // one length.
    std::vector<double> xd_Data{0.0}, yd_Data{0.0}, xd_err{0.0}, yd_err{0.0};
    std::vector<std::int32_t> shape{0}, pt_vis{0};

    // Drawing switches.
    bool Box = false, Lines = false, Point = false, Fill = false, Axis_Visible = false;
    bool ShowAxisLabels = false;
    bool showLines = false;

    std::int32_t symbolSize = 0;
    bool printingNow = false;
    // While a page is printed: the page pixels that one pixel of the screen
    // plot becomes, across and down (the page's scales over the screen's).
    double screenPixelOnPageX = 1, screenPixelOnPageY = 1;

    // Shapes, used from index 1.
    std::vector<std::shared_ptr<LineThing>> mLines{nullptr};
    std::vector<std::shared_ptr<PolygonThing>> myPolygons{nullptr};
    std::vector<std::shared_ptr<WiggleThing>> myWiggles{nullptr};

    // Line editing.
    std::shared_ptr<LineThing> LineEditing;
    std::vector<std::shared_ptr<EditHandle>> EditHandles{nullptr, nullptr, nullptr};
    std::shared_ptr<EditHandle> mMovingHandle;
    std::int32_t mLastX = 0, mLastY = 0;
    bool BringToFrontOnClick = false;
    bool isChanged = false;

    // Number of points: the common upper bound of the point arrays (the
    // shortest, should a caller have left them uneven).
    std::size_t pointCount() const;

    static double Log10(double v);

    // Data to pixel, rounded to the nearest pixel and saturated at the 32-bit limits.
    std::int32_t XS(double x) const;
    std::int32_t YS(double y) const;
    // The same without rounding.
    double XSreal(double x) const;
    double YSreal(double y) const;
    // Pixel to data.
    double XData(std::int32_t px) const;
    double YData(std::int32_t py) const;

    // Fits the ranges that are not fixed to the shown points and widens empty
    // ones; always true.
    bool plot_bounds();
    // Scales and tick exponents; true when the y range is empty.
    bool set_Scales();
    // Lays the plot rectangle out in the scroll region of a control of
    // width by height, then sets the scales.
    void Resize_Canvas(ScrollRegion& region, std::int32_t controlWidth, std::int32_t controlHeight,
                       const TextMeasure& measure);
    // Moves the plot rectangle with the scrolled content.
    void Event_Scrolled(std::int32_t dx, std::int32_t dy);

    // Ticks every 10^Power (vertical axis) and 10^PowerX (horizontal axis)
    // inside the plot rectangle, and their labels, as DrawPlot draws them.
    // pixelLo and pixelHi bound the device pixels drawing can reach along the
    // axis: ticks beyond them are not walked, so a far zoom stays quick.
    // A degenerate scale gives none.
    std::vector<TickMark> yTicks(double pixelLo, double pixelHi) const;
    // Label anchors: the baseline, half an ascent below the tick.
    std::vector<TickMark> yTickLabels(double ascent, double pixelLo, double pixelHi) const;
    std::vector<TickMark> xTicks(double pixelLo, double pixelHi) const;
    // Label anchors: the tick's own pixel; a tick on the right edge has none.
    std::vector<TickMark> xTickLabels(double pixelLo, double pixelHi) const;
    // The labels that are drawn: with ticks closer than their labels are
    // wide, only every n-th label counted from the range's first tick, n the
    // least that leaves the width of a space between the widest labels; none
    // that would overlap the last one kept.  The range's first label is
    // always kept.
    std::vector<TickMark> xTickLabels(double pixelLo, double pixelHi, const TextMeasure& measure) const;
    // Axis titles, with the power of ten when the labels are bare multipliers.
    std::string yAxisTitle(const std::string& label) const;
    std::string xAxisTitle(const std::string& label) const;

    bool rangesNonEmpty() const { return y_Max > y_Min && x_Max > x_Min; }
    // Both scales finite and positive: ticks, labels and points can be placed.
    bool scalesUsable() const;

protected:
    // The horizontal labels with the index k of their multiple of the step.
    std::vector<std::pair<double, TickMark>> xLabelWalk(double pixelLo, double pixelHi) const;
    // Data at a (fractional) pixel along each axis.
    double xAtPixel(double px) const;
    double yAtPixel(double py) const;

    std::int32_t dpi = 72;
    std::shared_ptr<LineThing> LineOver;

    // Places the lines, polygons, traces and handles again after the scales
    // changed.  Here only the polygons and traces (rebuildShapes); the canvas
    // widget places its lines before them and its handles after them.
    virtual void placeShapes();
    // Every polygon, then every trace, from its data points with the present
    // scales, each list in index order; empty entries are passed over.
    void rebuildShapes();
};
