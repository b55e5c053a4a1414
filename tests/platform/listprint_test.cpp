#include "platform/listprint.h"

#include "core/listsample.h"
#include "support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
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

    g.setFont(printFont(12, 72, true));
    const int ruleY = 20 + g.fontMetrics().height() + 6;
    g.setFont(printFont(12, 72, false));
    const int h = g.fontMetrics().height();
    const int rowY = ruleY + h;
    // With no rows: the heading row and its rule only.
    QImage spare(610, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter g2(&spare);
    EXPECT_EQ(printListbox(threeColumns(0, "50%,25%,25%"), &g2, nullptr, 20, 72), ruleY + h);
    g2.end();
    g.end();
    EXPECT_EQ(next, rowY + h + 4);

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
