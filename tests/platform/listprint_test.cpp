#include "platform/listprint.h"

#include "core/listsample.h"
#include "support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

} // namespace

TEST(ListPrinting, RulesAndReturnedHeightOnOnePage)
{
    // A 610-pixel page at 72 dpi: printable width 600, columns 300, 150, 150.
    QImage page(610, 400, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter g(&page);
    const ListContents l = threeColumns(1, "50%,25%,25%");
    const int next = printListbox(l, &g, nullptr, 20, 72);

    // A line of text takes the height the drawn text has, which with some
    // fonts is a pixel more than the font's rounded height.
    auto lineHeight = [&](const QString& text) {
        return static_cast<int>(std::ceil(g.boundingRect(QRectF(0, 0, 600, 400), Qt::AlignLeft, text).height()));
    };
    g.setFont(printFont(12, 72, true));
    const int ruleY = 20 + lineHeight(QStringLiteral("Thickness (m)")) + 6;
    g.setFont(printFont(12, 72, false));
    const int h = g.fontMetrics().height();
    const int rowY = ruleY + h;
    const int rowH = lineHeight(QStringLiteral("500"));
    // With no rows: the heading row and its rule only.
    QImage spare(610, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter g2(&spare);
    EXPECT_EQ(printListbox(threeColumns(0, "50%,25%,25%"), &g2, nullptr, 20, 72), ruleY + h);
    g2.end();
    g.end();
    EXPECT_EQ(next, rowY + rowH + 4);

    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(page.pixel(100, ruleY), black);              // heading rule across the page
    EXPECT_EQ(page.pixel(303, ruleY + 1), black);          // closing column rules
    EXPECT_EQ(page.pixel(453, ruleY + 1), black);
    EXPECT_NE(page.pixel(603, ruleY + 1), black);          // none after the last column
    EXPECT_EQ(page.pixel(0, ruleY + 1), black);            // frame from the rule down
    EXPECT_EQ(page.pixel(609, ruleY + 1), black);
    EXPECT_EQ(page.pixel(200, rowY + 4), black);           // frame bottom 4 below the baseline
    EXPECT_NE(page.pixel(200, rowY + 8), black);
    page.save(testOutputPath("listprint_onepage.png"));
}

TEST(ListPrinting, NothingToDrawOnReturnsTheStart)
{
    EXPECT_EQ(printListbox(threeColumns(3, "50%,25%,25%"), nullptr, nullptr, 17, 72), 17);
}

TEST(ListPrinting, NarrowColumnsAreLeftOut)
{
    // Column 1 works out at 3 pixels: not printed, the next column starts at
    // its place.  The page's text must not show column 1's cell "WIDE".
    QImage a(610, 200, QImage::Format_ARGB32_Premultiplied);
    QImage b(610, 200, QImage::Format_ARGB32_Premultiplied);
    a.fill(Qt::white);
    b.fill(Qt::white);
    ListContents withNarrow = threeColumns(1, "50%,0.5%,49.5%");
    withNarrow.rows[0][1].text = "WIDE";
    ListContents without = threeColumns(1, "50%,0%,49.5%");
    {
        QPainter g(&a);
        printListbox(withNarrow, &g, nullptr, 10, 72);
    }
    {
        QPainter g(&b);
        printListbox(without, &g, nullptr, 10, 72);
    }
    EXPECT_EQ(a, b);
}

TEST(ListPrinting, LongListsBreakOntoFurtherPages)
{
    const QString path = testOutputPath("listprint_pages.pdf");
    QPdfWriter pdf(path);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(610, 300), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter g(&pdf);
    const int h = [&] {
        g.setFont(printFont(12, 72, false));
        return g.fontMetrics().height();
    }();
    // About 300 / (h + 4) rows fit a page; 60 rows need several pages.
    const int next = printListbox(threeColumns(60, "50%,25%,25%"), &g, &pdf, 0, 72);
    g.end();
    const int pages = pdfPageCount(path);
    EXPECT_GE(pages, 60 * (h + 4) / 300);
    EXPECT_LE(next, 300 + 4);   // the last row ended on the last page
    EXPECT_GE(pages, 2);
}

namespace {

// A list under these headings whose columns share the page equally, as the
// Data window prints its table.
ListContents equalColumns(std::vector<std::string> headings)
{
    ListContents l;
    l.hasHeading = true;
    l.headings = std::move(headings);
    for (std::size_t c = 0; c < l.headings.size(); ++c)
        l.columnWidths += c ? ",1*" : "1*";
    return l;
}

// A pick table as the Data window prints it: the headings of three
// reflectors with uncertainties.
ListContents pickList(int rows)
{
    ListContents l = equalColumns({"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1", "Pick Refl. 2",
                                   "Pick Err. 2", "Refl. 2", "Pick Refl. 3", "Pick Err. 3", "Refl. 3", "Airwave"});
    for (int r = 0; r < rows; ++r) {
        std::vector<ListCell> row;
        for (std::size_t c = 0; c < l.headings.size(); ++c)
            row.push_back({std::to_string(r + 1)});
        l.rows.push_back(row);
    }
    return l;
}

bool dark(QRgb p)
{
    return qGray(p) < 128;
}

struct Printed {
    QImage page;
    int ruleY = -1;              // the heading rule: the first wholly dark row
    std::vector<int> rules;      // the x of every vertical rule below it
    std::vector<int> darkRows;   // rows dark across the page: rules, frame
};

Printed printAt300(const ListContents& list)
{
    Printed p;
    p.page = QImage(2550, 1400, QImage::Format_ARGB32_Premultiplied);
    p.page.fill(Qt::white);
    {
        QPainter g(&p.page);
        printListbox(list, &g, nullptr, 30, 300);
    }
    for (int y = 0; y < p.page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < p.page.width(); ++x)
            n += dark(p.page.pixel(x, y));
        if (n > p.page.width() * 9 / 10) {
            p.darkRows.push_back(y);
            if (p.ruleY < 0)
                p.ruleY = y;
        }
    }
    // Rules run from the heading rule down through the first row.
    for (int x = 0; x < p.page.width() && p.ruleY >= 0; ++x) {
        bool all = true;
        for (int y = p.ruleY + 2; y < p.ruleY + 40 && all; ++y)
            all = dark(p.page.pixel(x, y));
        if (all)
            p.rules.push_back(x);
    }
    return p;
}

bool isRuleRow(const Printed& p, int y)
{
    return std::find(p.darkRows.begin(), p.darkRows.end(), y) != p.darkRows.end();
}

// Ink at x over the rows [top, bottom) that is not a dark row.
bool inkAt(const Printed& p, int x, int top, int bottom)
{
    for (int y = std::max(0, top); y < bottom; ++y)
        if (!isRuleRow(p, y) && dark(p.page.pixel(x, y)))
            return true;
    return false;
}

} // namespace

TEST(ListPrinting, HeadingsAndCellsStayInTheirColumnsAboveAndBelowTheRule)
{
    // Headings over one row of empty cells.
    ListContents empty = pickList(1);
    for (ListCell& c : empty.rows[0])
        c.text.clear();
    const Printed headings = printAt300(empty);
    ASSERT_GT(headings.ruleY, 30);
    // The frame's two sides and a rule between each pair of columns.
    ASSERT_EQ(headings.rules.size(), 13u);
    const int bottom = headings.darkRows.back();
    for (int x = 0; x < headings.page.width(); ++x) {
        const bool rule = std::find(headings.rules.begin(), headings.rules.end(), x) != headings.rules.end();
        // No heading reaches below the rule ...
        if (!rule) {
            EXPECT_FALSE(inkAt(headings, x, headings.ruleY + 1, bottom)) << "heading below the rule at x " << x;
        }
    }
    for (std::size_t i = 1; i + 1 < headings.rules.size(); ++i) {
        // ... or across its column's edges.
        const int x = headings.rules[i];
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_FALSE(inkAt(headings, x + dx, 0, headings.ruleY)) << "heading across the rule at x " << x;
    }

    // A long number in every cell stays in its column too.
    ListContents numbers = pickList(1);
    for (ListCell& c : numbers.rows[0])
        c.text = "0.523805784618689";
    const Printed cells = printAt300(numbers);
    ASSERT_EQ(cells.rules.size(), 13u);
    for (std::size_t i = 1; i + 1 < cells.rules.size(); ++i) {
        const int x = cells.rules[i];
        for (int dx : {-3, -2, -1, 1, 2, 3})
            EXPECT_FALSE(inkAt(cells, x + dx, cells.ruleY + 1, cells.darkRows.back())) << "cell across x " << x;
    }

    // The whole table, to look at.
    const Printed full = printAt300(pickList(6));
    full.page.scaled(full.page.width() / 3, full.page.height() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(testOutputPath("listprint_pick_table.png"));
}

namespace {

// The Data window's pick table of a three-layer model with every arrival
// and uncertainties.
ListContents threeLayerPicks(const std::string& number)
{
    ListContents l = equalColumns({"Geophone", "Distance (m)", "Picked time (ms)", "Error", "Refl.1", "Pick Refl. 2",
                                   "Pick Err. 2", "Refl. 2", "Airwave", "Ground Roll", "Direct", "Refraction"});
    for (int r = 1; r <= 12; ++r) {
        std::vector<ListCell> row{{std::to_string(r)}, {std::to_string(10 * r)}};
        for (std::size_t c = 2; c < l.headings.size(); ++c)
            row.push_back({number});
        l.rows.push_back(row);
    }
    return l;
}

// Where the drawing breaks a text laid out in width w: the text of each line.
QStringList brokenLines(const QString& text, const QFont& font, QPaintDevice* device, int w)
{
    QTextLayout layout(text, font, device);
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(o);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

TEST(ListPrinting, HeadingsBreakOnlyBetweenWordsAndNumbersStayWhole)
{
    // An A4 page at 300 dpi.  With short numbers the cells fit and only the
    // headings' font steps down; with long ones the cells' font steps down
    // too.  Either way no heading or number breaks inside a word.
    struct Case {
        const char* number;
        bool cellsSmaller;
    };
    for (const Case& k : {Case{"12.3", false}, Case{"-123.456", true}}) {
        SCOPED_TRACE(k.number);
        const ListContents list = threeLayerPicks(k.number);
        const QString path = testOutputPath(QStringLiteral("listprint_a4_%1.pdf").arg(k.cellsSmaller ? 2 : 1));
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter g(&pdf);
        const ListLayout layout = layoutList(list, g, 300);

        ASSERT_EQ(layout.printed.size(), 12u);
        EXPECT_LT(layout.headingPoints, 12);
        EXPECT_GE(layout.headingPoints, 6);
        EXPECT_EQ(layout.cellPoints < 12, k.cellsSmaller);
        long long total = 0;
        for (const int c : layout.printed)
            total += layout.widths[static_cast<std::size_t>(c)];
        EXPECT_LE(total, pdf.width() - 10);

        const QFont headingFont = printFont(layout.headingPoints, 300, true);
        const QFont cellFont = printFont(layout.cellPoints, 300, false);
        for (const int c : layout.printed) {
            const int w = layout.widths[static_cast<std::size_t>(c)] - layout.clearance;
            const QString heading = QString::fromStdString(list.headings[static_cast<std::size_t>(c)]);
            const QStringList lines = brokenLines(heading, headingFont, &pdf, w);
            // Every line is whole words of the heading, in order.
            EXPECT_EQ(lines.join(QLatin1Char(' ')), heading.simplified());
            for (const QString& line : lines)
                for (const QString& word : line.split(QLatin1Char(' ')))
                    EXPECT_TRUE(heading.split(QLatin1Char(' ')).contains(word)) << word.toStdString();
            const QString cell = QString::fromStdString(list.rows[0][static_cast<std::size_t>(c)].text);
            EXPECT_EQ(brokenLines(cell, cellFont, &pdf, w), QStringList(cell));
        }
        printListbox(list, &g, &pdf, 100, 300);
        g.end();
        EXPECT_EQ(pdfPageCount(path), 1);

        // The same page drawn into a picture, to look at.
        QImage page(pdf.width(), pdf.height(), QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter onPage(&page);
        printListbox(list, &onPage, nullptr, 100, 300);
        onPage.end();
        page.copy(0, 0, page.width(), 1000)
            .scaled(page.width() / 2, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(testOutputPath(QStringLiteral("listprint_a4_%1.png").arg(k.cellsSmaller ? 2 : 1)));
    }
}
