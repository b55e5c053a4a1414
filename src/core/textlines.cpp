#include "core/textlines.h"

#include <filesystem>
#include <fstream>

namespace TextLines {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string ReadResult::message() const
{
    switch (status) {
    case Read:
        return {};
    case Unreadable:
        return unreadableFileMessage;
    case TooLarge:
        return "This file is larger than 64 MB and was not read.";
    case LineTooLong:
        return "Line " + std::to_string(line) + " of this file is longer than 1 MB; the file was not read.";
    }
    return {};
}

void LineSplitter::passOn(std::string_view line)
{
    ++number_;
    // The mark holds no line end, so it always arrives whole with line 1.
    if (number_ == 1 && line.substr(0, byteOrderMark.size()) == byteOrderMark)
        line.remove_prefix(byteOrderMark.size());
    onLine_(line, number_);
}

bool LineSplitter::feed(std::string_view bytes)
{
    if (tooLong_)
        return false;
    std::size_t i = 0;
    if (afterCR_ && !bytes.empty()) {
        // The LF of a CR LF that was cut between two pieces.
        if (bytes.front() == '\n')
            i = 1;
        afterCR_ = false;
    }
    while (i < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            if (partial_.size() + (bytes.size() - i) > maxLineBytes) {
                tooLong_ = true;
                partial_.clear();
                return false;
            }
            partial_.append(bytes.substr(i));
            break;
        }
        const std::string_view piece = bytes.substr(i, end - i);
        if (partial_.size() + piece.size() > maxLineBytes) {
            tooLong_ = true;
            partial_.clear();
            return false;
        }
        if (partial_.empty()) {
            passOn(piece);
        } else {
            partial_.append(piece);
            passOn(partial_);
            partial_.clear();
        }
        i = end + 1;
        if (bytes[end] == '\r') {
            if (i < bytes.size()) {
                if (bytes[i] == '\n')
                    ++i;
            } else {
                afterCR_ = true;
            }
        }
    }
    return true;
}

bool LineSplitter::finish()
{
    if (tooLong_)
        return false;
    // A text of a byte-order mark alone has no line.
    if (!partial_.empty() && !(number_ == 0 && partial_ == byteOrderMark))
        passOn(partial_);
    partial_.clear();
    return true;
}

ReadResult forEachLineOfText(std::string_view text, const LineHandler& onLine)
{
    ReadResult result;
    if (text.size() > maxFileBytes) {
        result.status = ReadResult::TooLarge;
        return result;
    }
    LineSplitter lines(onLine);
    if (!lines.feed(text) || !lines.finish()) {
        result.status = ReadResult::LineTooLong;
        result.line = lines.longLine();
    }
    return result;
}

ReadResult forEachLine(const std::string& path, const LineHandler& onLine)
{
    ReadResult result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.status = ReadResult::Unreadable;
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        result.status = ReadResult::Unreadable;
        return result;
    }
    if (size > maxFileBytes) {
        result.status = ReadResult::TooLarge;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        result.status = ReadResult::Unreadable;
        return result;
    }

    LineSplitter lines(onLine);
    std::uintmax_t total = 0;
    std::vector<char> block(65536);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // The file may have grown since its size was taken.
        total += got;
        if (total > maxFileBytes) {
            result.status = ReadResult::TooLarge;
            return result;
        }
        if (!lines.feed(std::string_view(block.data(), got))) {
            result.status = ReadResult::LineTooLong;
            result.line = lines.longLine();
            return result;
        }
    }
    if (in.bad()) {
        result.status = ReadResult::Unreadable;
        return result;
    }
    lines.finish();
    return result;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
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

} // namespace TextLines
