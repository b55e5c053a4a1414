/*
 * Measures strings with Qt's font metrics after converting them to QString.
 */
#include "canvas/qttextmeasure.h"

#include "platform/qtext.h"

#include <QRect>
#include <QString>
#include <algorithm>

double QtTextMeasure::stringWidth(const std::string& text) const
{
    return mMetrics.horizontalAdvance(qs(text));
}

std::int32_t QtTextMeasure::wrappedHeight(const std::string& text, std::int32_t width) const
{
    // A width below 1 counts as 1; the tall box leaves room for many lines.
    const QRect box(0, 0, std::max(width, 1), 1 << 20);
    return mMetrics.boundingRect(box, Qt::TextWordWrap, qs(text)).height();
}
