#pragma once
// Reading the program's comma-separated record files: one record per line,
// fields split at commas, keys compared without regard to case.  Lines may
// end in LF, CR LF or a lone CR (files from older Macs).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TextLines {

// The lines of a text, without their line ends.
std::vector<std::string_view> splitLines(std::string_view text);

// The fields of one line: the text between commas, untrimmed.  A line
// without a comma is one field; a trailing comma adds an empty field.
std::vector<std::string_view> splitFields(std::string_view line);

// Field n (1-based) of the fields, or "" when the line has fewer.
std::string_view field(const std::vector<std::string_view>& fields, std::size_t n);

// True when the two keys are equal without regard to (ASCII) case.
bool sameKey(std::string_view a, std::string_view b);

// Calls onLine for every line of the file at path, streaming it.  False
// when the file cannot be opened, is not a regular file, or a read fails.
bool forEachLine(const std::string& path, const std::function<void(std::string_view)>& onLine);

} // namespace TextLines
