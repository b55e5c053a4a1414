/*
 * Adapts Qt's font metrics to the TextMeasure interface; the metrics are taken once, at
 * construction, so a later change to the caller's font has no effect here.
 */
#pragma once
// Text measures of a Qt font for the canvas layout.

#include "core/canvasstate.h"

#include <QFont>
#include <QFontMetrics>

class QtTextMeasure : public TextMeasure {
public:
    explicit QtTextMeasure(const QFont& font) : mMetrics(font) {}
    std::int32_t ascent() const override { return mMetrics.ascent(); }
    std::int32_t textHeight() const override { return mMetrics.height(); }
    double stringWidth(const std::string& text) const override;
    std::int32_t wrappedHeight(const std::string& text, std::int32_t width) const override;

private:
    QFontMetrics mMetrics;
};
