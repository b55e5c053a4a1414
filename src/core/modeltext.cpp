/*
 * Turns a model's spread and a shown list into text for printing and copying, and a column-width
 * text into pixel widths. The results depend on the arguments alone. Lengths are divided by the
 * display unit before they are formatted.
 */
#include "core/modeltext.h"

#include "core/numbers.h"
#include "core/textlines.h"
#include "core/utilities.h"

#include <algorithm>

namespace {

bool kilometres(double distanceUnit)
{
    return distanceUnit >= 10;
}

std::string without(std::string_view field, char c)
{
    std::string text(field);
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

} // namespace

std::string geophoneLine(int numGeophone, double spacing, double distanceUnit, int significantDigits)
{
    return IntStr(numGeophone) + " geophones spaced " +
           Utilities::formattedString(spacing / distanceUnit, significantDigits) +
           (kilometres(distanceUnit) ? " km apart" : " meters apart");
}

std::string shotsLine(double shotOffset, double distanceUnit, int significantDigits)
{
    return "Shots " + Utilities::formattedString(shotOffset / distanceUnit, significantDigits) +
           (kilometres(distanceUnit) ? " km from end geophones" : " meters from end geophones");
}

std::string listText(const ListContents& list)
{
    std::string out;
    const int columns = list.columnCount();
    if (list.hasHeading) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out += '\t';
            out += list.headings[static_cast<std::size_t>(c)];
        }
        out += '\n';
    }
    for (const auto& row : list.rows) {
        // A row shorter than the headings still gets all its tabs, so the columns stay aligned;
        // cells beyond the last heading are left out.
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out += '\t';
            if (c < static_cast<int>(row.size()))
                out += row[static_cast<std::size_t>(c)].text;
        }
        out += '\n';
    }
    return out;
}

std::vector<int> printColumnWidths(const std::string& widthText, double printable)
{
    const std::vector<std::string_view> fields = TextLines::splitFields(widthText);
    const double n = static_cast<double>(fields.size());
    std::vector<int> widths;
    widths.reserve(fields.size());
    for (std::string_view f : fields) {
        // With 400 printable and "50%,1*", n is 2: the first field gives 50 / 100 * 400 = 200 and
        // the second 400 / 2 * 1 = 200. The widths are not scaled to fill the page, and Int32 cuts
        // off fractions.
        double w;
        if (f.find('*') == std::string::npos)
            w = Val(without(f, '%')) / 100 * printable;
        else
            w = printable / n * Val(without(f, '*'));
        widths.push_back(Int32(w));
    }
    return widths;
}
