#include "platform/listprint.h"

#include "core/numbers.h"
#include "core/utilities.h"
#include "platform/qtext.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableWidget>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// Room below a wrapped text's first baseline; no printed cell comes near it.
constexpr int wrapRoom = 1 << 24;

// Texts wrap at word boundaries, and inside a word that is wider than its
// column: no heading or cell runs into the next column or is cut.
QTextOption wrapping()
{
    QTextOption o(Qt::AlignLeft | Qt::AlignTop);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// Text drawn with its first baseline at y, wrapped at width w.
void drawWrapped(QPainter& g, int x, int y, int w, const QString& text)
{
    g.drawText(QRectF(x, y - g.fontMetrics().ascent(), w, wrapRoom), text, wrapping());
}

int wrappedHeight(QPainter& g, int w, const QString& text)
{
    // An empty cell still takes a line, so that an empty row keeps its room.
    if (text.isEmpty())
        return g.fontMetrics().height();
    return static_cast<int>(std::ceil(g.boundingRect(QRectF(0, 0, w, wrapRoom), text, wrapping()).height()));
}

QString printedText(const ListCell& cell)
{
    if (cell.isCheckBox)
        return cell.checked ? QStringLiteral("Yes") : QStringLiteral("No");
    return qs(cell.text);
}

// The widest word of a text in the painter's font.
int widestWord(const QPainter& g, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, g.fontMetrics().horizontalAdvance(word));
    return widest;
}

// Widens the printed columns that are narrower than their widest word, at the
// cost of the columns with room to spare.  When the page is too narrow for
// every word, the cells' words come first (a heading may break inside a
// word); when it is too narrow even for those, the columns share the page by
// their needs.
void fitColumns(std::vector<int>& widths, const std::vector<int>& printed, const std::vector<int>& needs,
                const std::vector<int>& cellNeeds)
{
    long long shortBy = 0, spare = 0, total = 0, needed = 0, cellsNeeded = 0;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const int w = widths[static_cast<std::size_t>(printed[i])];
        shortBy += std::max(0, needs[i] - w);
        spare += std::max(0, w - needs[i]);
        total += w;
        needed += needs[i];
        cellsNeeded += cellNeeds[i];
    }
    if (shortBy == 0 || needed <= 0)
        return;
    const long long headingsNeed = needed - cellsNeeded;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        int& w = widths[static_cast<std::size_t>(printed[i])];
        if (spare >= shortBy)
            w = w < needs[i] ? needs[i] : w - static_cast<int>(shortBy * (w - needs[i]) / spare);
        else if (cellsNeeded <= total && headingsNeed > 0)
            w = cellNeeds[i] + static_cast<int>((total - cellsNeeded) * (needs[i] - cellNeeds[i]) / headingsNeed);
        else
            w = static_cast<int>(total * needs[i] / needed);
    }
}

} // namespace

QFont printFont(double points, int resolution, bool bold)
{
    QFont f;
    if (!Utilities::fontserif.empty())
        f.setFamily(qs(Utilities::fontserif));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(std::max(1, RoundInt32(points * resolution / 72.0)));
    f.setBold(bold);
    return f;
}

ListContents listContents(const QTableWidget& list)
{
    ListContents out;
    const int columns = list.columnCount();
    out.hasHeading = !list.horizontalHeader()->isHidden();
    for (int c = 0; c < columns; ++c)
        out.headings.push_back(list.model()->headerData(c, Qt::Horizontal).toString().toStdString());
    for (int r = 0; r < list.rowCount(); ++r) {
        std::vector<ListCell> row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (const QTableWidgetItem* it = list.item(r, c)) {
                ListCell& cell = row[static_cast<std::size_t>(c)];
                cell.text = it->text().toStdString();
                cell.isCheckBox = it->flags() & Qt::ItemIsUserCheckable;
                cell.checked = it->checkState() == Qt::Checked;
            }
        }
        out.rows.push_back(std::move(row));
    }

    // Each column gets the share of the page that it has of the table.
    int total = 0;
    for (int c = 0; c < columns; ++c)
        if (!list.isColumnHidden(c))
            total += std::max(0, list.columnWidth(c));
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out.columnWidths += ",";
        if (list.isColumnHidden(c))
            out.columnWidths += "0";
        else if (total <= 0)
            out.columnWidths += "1*";
        else
            out.columnWidths += Str(100.0 * std::max(0, list.columnWidth(c)) / total) + "%";
    }
    return out;
}

int printListbox(const ListContents& list, QPainter* g, QPagedPaintDevice* pages, int y, int resolution)
{
    if (!g || !g->isActive() || !g->device())
        return y;
    const double s = resolution / 72.0;
    const int pageW = g->device()->width();
    const int pageH = g->device()->height();
    std::vector<int> widths = printColumnWidths(list.columnWidths, pageW - 10);

    // Only columns wider than 5 pixels are printed; the others take no room.
    std::vector<int> printed;
    for (int c = 0; c < list.columnCount() && c < static_cast<int>(widths.size()); ++c)
        if (widths[static_cast<std::size_t>(c)] > 5)
            printed.push_back(c);
    auto heading = [&](int c) { return qs(list.headings[static_cast<std::size_t>(c)]); };
    auto cellOf = [&](const std::vector<ListCell>& row, int c) {
        return c < static_cast<int>(row.size()) ? printedText(row[static_cast<std::size_t>(c)]) : QString();
    };
    auto textHeight = [&] { return g->fontMetrics().height(); };
    auto setFont = [&](bool bold) { g->setFont(printFont(12, resolution, bold)); };

    // A text keeps 2 x s clear of the rule on each side of its column.
    const int clearance = Int32(4 * s);
    {
        std::vector<int> needs(printed.size(), 0);
        std::vector<int> cellNeeds(printed.size(), 0);
        setFont(false);
        for (const std::vector<ListCell>& row : list.rows)
            for (std::size_t i = 0; i < printed.size(); ++i)
                cellNeeds[i] = std::max(cellNeeds[i], widestWord(*g, cellOf(row, printed[i])));
        setFont(true);
        for (std::size_t i = 0; i < printed.size(); ++i) {
            cellNeeds[i] += clearance + 1;
            needs[i] = std::max(cellNeeds[i], widestWord(*g, heading(printed[i])) + clearance + 1);
        }
        fitColumns(widths, printed, needs, cellNeeds);
    }
    auto width = [&](int c) { return widths[static_cast<std::size_t>(c)]; };
    auto textWidth = [&](int c) { return std::max(1, width(c) - clearance); };

    // The headings, wrapped in their columns, from the first baseline y on;
    // the rule goes 6 points below the last line of the tallest.
    auto drawHeadings = [&](int headY) {
        setFont(true);
        // Where the cells start, so that a heading sits within its column's
        // rules at any resolution.
        int x = Int32(5 * s);
        int tallest = textHeight();
        for (int c : printed) {
            drawWrapped(*g, x, headY, textWidth(c), heading(c));
            tallest = std::max(tallest, wrappedHeight(*g, textWidth(c), heading(c)));
            x += width(c);
        }
        return headY + (tallest - textHeight());
    };

    int ruleY = 0;
    int rowY = 0;
    int lastY = 0;
    if (list.hasHeading) {
        setFont(true);
        const int headY = y + textHeight();
        const int lastHeadY = drawHeadings(headY);
        g->setPen(Qt::black);
        ruleY = Int32(lastHeadY + 6 * s);
        g->drawLine(0, ruleY, pageW, ruleY);
        setFont(false);
        rowY = ruleY + textHeight();
        lastY = headY;
    } else {
        ruleY = rowY = y;
        lastY = 0;
    }

    for (const std::vector<ListCell>& row : list.rows) {
        auto cellText = [&](int c) { return cellOf(row, c); };
        int rowH = 0;
        for (int c : printed)
            rowH = std::max(rowH, wrappedHeight(*g, textWidth(c), cellText(c)));

        if (rowY + rowH > pageH && pages) {
            // Finish this page with its column rules and frame, then repeat
            // the headings at the top of the next.
            int x = Int32(3 * s);
            for (int c : printed) {
                x += width(c);
                if (pageW - x > 10)
                    g->drawLine(x, ruleY - 7, x, pageH);
            }
            g->drawRect(0, 0, pageW - 1, pageH - 1);
            pages->newPage();
            setFont(true);
            const int lastHeadY = drawHeadings(textHeight());
            g->setPen(Qt::black);
            ruleY = Int32(lastHeadY + 6 * s);
            g->drawLine(0, ruleY, pageW, ruleY);
            setFont(false);
            rowY = ruleY + textHeight();
        }

        int x = Int32(5 * s);
        for (int c : printed) {
            drawWrapped(*g, x, rowY, textWidth(c), cellText(c));
            x += width(c);
        }
        lastY = rowY;
        rowY = rowY + rowH + 4;
    }

    const int bottom = Int32(lastY + 4 * s);
    int x = Int32(3 * s);
    for (int c : printed) {
        x += width(c);
        if (pageW - x > 14)
            g->drawLine(x, ruleY, x, bottom);
    }
    g->drawRect(0, ruleY, pageW - 1, Int32(lastY + 4 * s - ruleY));
    return rowY;
}
