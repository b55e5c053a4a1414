#include "platform/listprint.h"

#include "core/numbers.h"
#include "core/utilities.h"
#include "platform/qtext.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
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

// Texts wrap at word boundaries; inside a word only on a page too narrow for
// the words (see layoutList), so that no heading or cell runs into the next
// column or is cut.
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

// The words of a text, as a heading or a cell breaks between them.
QStringList wordsOf(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int widestWord(const QFontMetrics& m, const QStringList& words)
{
    int widest = 0;
    for (const QString& word : words)
        widest = std::max(widest, m.horizontalAdvance(word));
    return widest;
}

// The column widths that give every printed column at least its need, taken
// from the columns with room to spare in proportion to it; false, and the
// widths unchanged, when the needs together are wider than the columns.
bool widenTo(std::vector<int>& widths, const std::vector<int>& printed, const std::vector<int>& needs)
{
    long long shortBy = 0, spare = 0;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const int w = widths[static_cast<std::size_t>(printed[i])];
        shortBy += std::max(0, needs[i] - w);
        spare += std::max(0, w - needs[i]);
    }
    if (shortBy > spare)
        return false;
    if (shortBy == 0)
        return true;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        int& w = widths[static_cast<std::size_t>(printed[i])];
        w = w < needs[i] ? needs[i] : w - static_cast<int>(shortBy * (w - needs[i]) / spare);
    }
    return true;
}

// Point sizes tried, from the list's own down to the smallest still legible
// on paper.
constexpr double listPoints = 12;
constexpr double smallestPoints = 6;

} // namespace

ListLayout layoutList(const ListContents& list, QPainter& g, int resolution)
{
    ListLayout layout;
    const int pageW = g.device() ? g.device()->width() : 0;
    layout.widths = printColumnWidths(list.columnWidths, pageW - 10);
    // Only columns wider than 5 pixels are printed; the others take no room.
    for (int c = 0; c < list.columnCount() && c < static_cast<int>(layout.widths.size()); ++c)
        if (layout.widths[static_cast<std::size_t>(c)] > 5)
            layout.printed.push_back(c);
    layout.clearance = Int32(4 * resolution / 72.0);
    const std::size_t n = layout.printed.size();

    // The words of each printed column: its heading's, and those of its cells
    // (the widest of which, at the list's size, are the only ones that can be
    // widest at a smaller one).
    std::vector<QStringList> headingWords(n), cellWords(n);
    std::vector<int> cellNeeds(n, 0);
    const QFontMetrics cellMetrics(printFont(listPoints, resolution, false), g.device());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = layout.printed[i];
        headingWords[i] = wordsOf(qs(list.headings[static_cast<std::size_t>(c)]));
        QHash<QString, int> measured;
        int widest = 0;
        for (const std::vector<ListCell>& row : list.rows) {
            if (c >= static_cast<int>(row.size()))
                continue;
            for (const QString& word : wordsOf(printedText(row[static_cast<std::size_t>(c)]))) {
                if (measured.contains(word))
                    continue;
                const int w = cellMetrics.horizontalAdvance(word);
                widest = std::max(widest, w);
                measured.insert(word, w);
            }
        }
        cellNeeds[i] = widest;
        for (auto it = measured.cbegin(); it != measured.cend(); ++it)
            if (it.value() * 5 >= widest * 4)
                cellWords[i].append(it.key());
    }
    const auto widestAt = [&](const std::vector<QStringList>& words, double points, bool bold) {
        const QFontMetrics m(printFont(points, resolution, bold), g.device());
        std::vector<int> widest(n);
        for (std::size_t i = 0; i < n; ++i)
            widest[i] = widestWord(m, words[i]) + layout.clearance + 1;
        return widest;
    };
    const auto fits = [&](const std::vector<int>& cells, double headingPoints) {
        const std::vector<int> headings = widestAt(headingWords, headingPoints, true);
        std::vector<int> needs(n);
        for (std::size_t i = 0; i < n; ++i)
            needs[i] = std::max(cells[i], headings[i]);
        return widenTo(layout.widths, layout.printed, needs);
    };

    // A heading breaks only between words: where a word is wider than its
    // column, the column widens at the cost of those with room to spare, and
    // where there is not room enough, the headings' font steps down; then the
    // cells' font with it, so that numbers stay whole.
    for (std::size_t i = 0; i < n; ++i)
        cellNeeds[i] += layout.clearance + 1;
    for (double points = listPoints; points >= smallestPoints; --points)
        if (fits(cellNeeds, points)) {
            layout.headingPoints = points;
            return layout;
        }
    for (double points = listPoints - 1; points >= smallestPoints; --points)
        if (fits(widestAt(cellWords, points, false), points)) {
            layout.headingPoints = layout.cellPoints = points;
            return layout;
        }

    // A page too narrow even then: the columns share it by what their words
    // need at the smallest size, and the texts break inside words.
    layout.headingPoints = layout.cellPoints = smallestPoints;
    const std::vector<int> cells = widestAt(cellWords, smallestPoints, false);
    const std::vector<int> headings = widestAt(headingWords, smallestPoints, true);
    long long total = 0, needed = 0;
    std::vector<int> needs(n);
    for (std::size_t i = 0; i < n; ++i) {
        total += layout.widths[static_cast<std::size_t>(layout.printed[i])];
        needs[i] = std::max(cells[i], headings[i]);
        needed += needs[i];
    }
    for (std::size_t i = 0; i < n && needed > 0; ++i)
        layout.widths[static_cast<std::size_t>(layout.printed[i])] = static_cast<int>(total * needs[i] / needed);
    return layout;
}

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
    const ListLayout layout = layoutList(list, *g, resolution);
    const std::vector<int>& printed = layout.printed;

    auto heading = [&](int c) { return qs(list.headings[static_cast<std::size_t>(c)]); };
    auto cellOf = [&](const std::vector<ListCell>& row, int c) {
        return c < static_cast<int>(row.size()) ? printedText(row[static_cast<std::size_t>(c)]) : QString();
    };
    auto textHeight = [&] { return g->fontMetrics().height(); };
    auto setFont = [&](bool bold) {
        g->setFont(printFont(bold ? layout.headingPoints : layout.cellPoints, resolution, bold));
    };
    auto width = [&](int c) { return layout.widths[static_cast<std::size_t>(c)]; };
    auto textWidth = [&](int c) { return std::max(1, width(c) - layout.clearance); };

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
