#pragma once
// The model as it is printed and copied: the two spread lines, a list's
// cells as tab-separated text, and the column widths of a printed list.
// Plain C++: the window hands in what its list shows.

#include "core/utilities.h"

#include <string>
#include <vector>

// "10 geophones spaced 10.0 meters apart" in the display distance unit
// (metres per shown unit; kilometre wording from 10 up), with the given
// significant digits.  The model window prints and copies it, and so does
// the Data window.
std::string geophoneLine(int numGeophone, double spacing, double distanceUnit,
                         int significantDigits = Utilities::significantDigits);
// "Shots 10.0 meters from end geophones".
std::string shotsLine(double shotOffset, double distanceUnit, int significantDigits = Utilities::significantDigits);

// One cell of a list as printed: a check box prints "Yes" or "No" instead of
// its text.
struct ListCell {
    std::string text;
    bool isCheckBox = false;
    bool checked = false;
};

// What a list shows, taken from the control.
struct ListContents {
    bool hasHeading = false;
    std::vector<std::string> headings;          // one per column
    std::vector<std::vector<ListCell>> rows;    // each as wide as the heading
    // The column widths as one text, fields separated by ",": "25%" or "25"
    // is a percentage of the printable width, "2*" two n-th parts of it.
    std::string columnWidths;

    int columnCount() const { return static_cast<int>(headings.size()); }
};

// The list as tab-separated lines (the headings first when it has them),
// every line ended by "\n".  Every column is copied; widths and check marks
// play no part.
std::string listText(const ListContents& list);

// The printed width of each column in whole pixels, from the column-width
// text and the printable width.  One entry per field.
std::vector<int> printColumnWidths(const std::string& widthText, double printable);
