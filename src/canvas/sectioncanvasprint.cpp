// The plot as a picture, as drag-out text and on a printed page.

#include "canvas/linething.h"
#include "canvas/sectioncanvas.h"
#include "core/datatext.h"
#include "core/numbers.h"
#include "core/printlayout.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "platform/qtext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// Drawn as a string shape: centred horizontally on x, baseline through y.
void drawCentred(QPainter& g, const QString& text, std::int32_t x, std::int32_t y)
{
    if (text.isEmpty())
        return;
    const std::int32_t w = g.fontMetrics().horizontalAdvance(text);
    g.drawText(Int32(x - w / 2.0), y, text);
}

void setPenOf(QPainter& g, const QColor& color, std::int32_t width)
{
    // Qt treats width 0 as a special cosmetic pen, so a width rounded down to nothing is raised to
    // 1.
    g.setPen(QPen(color, std::max(1, width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

}  // namespace

QString SectionCanvas::MakeDataText() const
{
    // The leading :: selects the free function; without it the name would find this method.
    return qs(::MakeDataText(Graph_Title.toStdString(), ViewLine.toStdString(), xd_Data, yd_Data, pt_vis));
}

void SectionCanvas::drawPrintedLines(QPainter& g, std::int32_t penWidth)
{
    for (std::size_t i = 1; i < mLines.size(); ++i) {
        const auto& line = mLines[i];
        if (!line)
            continue;
        setPenOf(g, line->myColor, penWidth);
        // The ends come from the data through the present scales, not from the line's pixel ends.
        // The same code thus fits screen and page, and printing leaves the pixel ends of the lines
        // untouched.
        g.drawLine(XS(line->x_raw_left), YS(line->y_raw_left), XS(line->x_raw_right), YS(line->y_raw_right));
    }
}

void SectionCanvas::drawPrintedTitle(QPainter& g, const QString& text, std::int32_t baseline, std::int32_t left,
                                     std::int32_t right) const
{
    // Centred under the plot, but wholly on the page: moved in from an edge,
    // and in a smaller font when even the page is too narrow for it.
    g.save();
    std::int32_t w = g.fontMetrics().horizontalAdvance(text);
    const std::int32_t room = right - left;
    if (w > room && room > 0) {
        QFont f = g.font();
        // The font shrinks in proportion: 100 pixels with text 2500 wide and room for 2000 becomes
        // 80. The painter's font must be sized in pixels, as Qt reports -1 for one sized in
        // points.
        f.setPixelSize(std::max(1, Int32(f.pixelSize() * double(room) / w)));
        g.setFont(f);
        w = g.fontMetrics().horizontalAdvance(text);
    }
    const std::int32_t centred = Int32((double(x_bottom) + x_top - w) / 2);
    // With a page from 0 to 2000, text 800 wide centred on 1700 would start at 1300 and is moved
    // to 1200. If the text is still too wide, the left edge wins and it runs over on the right.
    g.drawText(std::max(left, std::min(centred, right - w)), baseline, text);
    g.restore();
}

QImage SectionCanvas::MakePicture()
{
    const std::int32_t a = QFontMetrics(monoFont(9)).ascent();
    if (width() <= 0 || height() <= 0)
        return {};
    // Three text heights are added below the canvas for the two title lines. A null picture means
    // memory failed, and dragOutStep then sends text alone.
    QImage picture(width(), height() + 3 * a, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);

    QPainter g(&picture);
    DrawPlot(g);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::TextAntialiasing, false);
    drawPolygons(g);
    // Two points wide at the canvas's dpi: 4 pixels at 144 dpi.
    drawPrintedLines(g, Int32(2.0 * dpi / 72));

    g.setPen(QColor(QRgb(0x000000)));
    const std::int32_t cx = Int32((double(x_bottom) + x_top) / 2);
    drawCentred(g, Graph_Title, cx, Int32(double(y_bottom) + 2 * a + 35));
    drawCentred(g, ViewLine, cx, Int32(double(y_bottom) + 3 * a + 38));
    g.end();
    return picture;
}

bool SectionCanvas::PrintPicture(QPainter& g, std::int32_t left, std::int32_t right, std::int32_t printerDpi)
{
    printingNow = true;
    // The page is drawn through the canvas's own layout members, so the screen's box and dpi are
    // kept here and put back at the end, whether or not a layout was found.
    const std::int32_t screenDpi = dpi;
    const PlotRect screen{x_bottom, x_top, y_top, y_bottom};
    dpi = printerDpi;

    QFont font = g.font();
    // Twelve points at the printer's resolution, 100 pixels at 600 dpi. The dpi member has to be
    // switched before this, as the fonts and traceLabelRoom below are measured with it too.
    font.setPixelSize(std::max(1, RoundInt32(12.0 * dpi / 72)));
    g.setFont(font);
    const QFontMetrics fm = g.fontMetrics();
    PageMeasures page;
    page.height = g.device() ? g.device()->height() : 0;
    page.ascent = fm.ascent();
    page.zeroWidth = fm.horizontalAdvance(QStringLiteral("-0.00"));
    // The vertical title is drawn in the plot's text, in either of its fonts.
    page.labelHeight = std::max(QFontMetrics(monoFont(9)).height(), QFontMetrics(sansFont(9)).height());
    page.left = left;
    // The traces' distances stand right of the plot box: room for the widest.
    page.right = right - traceLabelRoom();
    page.dpi = dpi;

    // No value means the plot cannot be laid out on the page. The drawing is then skipped, but the
    // restoring below still runs.
    const auto layout = printPageLayout(screen, ShowAxisLabels, page);
    if (layout) {
        x_bottom = layout->x_bottom;
        x_top = layout->x_top;
        y_top = layout->y_top;
        y_bottom = layout->y_bottom;
        // The ranges stay: the scales grow as the plot box does.
        screenPixelOnPageX = double(x_top - x_bottom) / (screen.x_top - screen.x_bottom);
        // Page pixels per screen pixel: a box 300 high on the screen and 2400 on the page gives 8.
        screenPixelOnPageY = double(y_bottom - y_top) / (screen.y_bottom - screen.y_top);
        // The scales must be computed after the box is replaced and before anything is drawn,
        // since XS and YS place by them.
        set_Scales();

        DrawPlot(g);
        g.setRenderHint(QPainter::Antialiasing, false);
        drawPolygons(g);
        drawPrintedLines(g, Int32(3.0 * dpi / 72));

        g.setPen(ColorTicks);
        const QFontMetrics tm = g.fontMetrics();
        drawPrintedTitle(g, Graph_Title, Int32(y_bottom + tm.ascent() + 35.0 * dpi / 72), left, right);
        drawPrintedTitle(g, ViewLine, Int32(y_bottom + 2.0 * tm.ascent() + 35.0 * dpi / 72), left, right);
        g.setPen(ColorFill);
    }

    x_bottom = screen.x_bottom;
    x_top = screen.x_top;
    y_top = screen.y_top;
    y_bottom = screen.y_bottom;
    dpi = screenDpi;
    screenPixelOnPageX = screenPixelOnPageY = 1;
    printingNow = false;
    // The scales were changed only if the page was laid out, and are computed again from the
    // restored box.
    if (layout)
        set_Scales();
    return layout.has_value();
}

bool SectionCanvas::printPlot()
{
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled dialog ends here without a message.
    if (!PrintSetup::instance().preparePrinter(printer))
        return false;
    QPainter g;
    if (!g.begin(&printer)) {
        prompts().message(QStringLiteral("The plot could not be printed."));
        return false;
    }
    const bool printed = PrintPicture(g, 0, g.device()->width(), PrintSetup::printResolution(printer));
    // The print job is closed before any prompt, so that it does not stay open while the message
    // waits for the user.
    g.end();
    if (!printed)
        prompts().message(QStringLiteral("There is no plot to print yet."));
    return printed;
}
