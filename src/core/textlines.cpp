/*
 * Cuts comma-separated text into lines and fields, and compares keys byte by byte. The split
 * functions return views into the caller's text, which must outlive them. The file reader applies
 * the same line-end rules to a stream, reusing one buffer for its lines.
 */
#include "core/textlines.h"

#include <filesystem>
#include <fstream>

namespace TextLines {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one line end: "a\r\n\nb" gives "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final line end adds no empty line, so "a\n" gives one line and "" none.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The result has at least one field; "a,,b," gives "a", "", "b" and "".
    for (;;) {
        auto comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string_view field(const std::vector<std::string_view>& fields, std::size_t n)
{
    // Testing n >= 1 first keeps n - 1 from wrapping at 0.
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string_view();
}

bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool forEachLine(const std::string& path, const std::function<void(std::string_view)>& onLine)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;

    // Read in blocks and cut lines ourselves, so that a lone CR ends a line
    // and a huge file is never held whole.
    std::string line;
    // Kept across blocks, so a CR LF split between two reads still ends one line.
    bool afterCR = false;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        // The last read may fall short and fail, yet its bytes still count.
        std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            char c = block[i];
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\n' || c == '\r') {
                // The view is valid only during the call, as the buffer is then cleared.
                onLine(line);
                line.clear();
            } else {
                line.push_back(c);
            }
        }
    }
    // Lines before a read error have already been delivered; the unfinished one is dropped.
    if (in.bad())
        return false;
    if (!line.empty())
        onLine(line);
    return true;
}

} // namespace TextLines
