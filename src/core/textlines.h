#pragma once
// Reading the program's comma-separated record files: one record per line,
// fields split at commas, keys compared without regard to case.  Lines may
// end in LF, CR LF or a lone CR (files from older Macs); a UTF-8 byte-order
// mark before the first line, as some editors write it, is skipped.
//
// Files are read line by line and never held whole; a file or a line too
// long for any file of the program is refused before it costs memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a reader says of a file it cannot read.
inline constexpr const char* unreadableFileMessage = "Error reading this file.  Sorry.";

namespace TextLines {

// Limits on what a reader takes in: no file of the program comes near them.
constexpr std::uintmax_t maxFileBytes = 64u * 1024 * 1024;
constexpr std::size_t maxLineBytes = 1024 * 1024;

// A line and its number in the file (counted from 1).
using LineHandler = std::function<void(std::string_view line, std::size_t number)>;

// How reading a whole file or text went.
struct ReadResult {
    enum Status { Read, Unreadable, TooLarge, LineTooLong };
    Status status = Read;
    std::size_t line = 0;   // the line that was too long

    bool ok() const { return status == Read; }
    // What to tell the user when the text was not read; "" when it was.
    std::string message() const;
};

// Cuts a stream of bytes into lines, whatever the size of the pieces it is
// fed: the same lines come out as from the whole text at once.
class LineSplitter {
public:
    explicit LineSplitter(LineHandler onLine) : onLine_(std::move(onLine)) {}

    // False once a line has grown beyond maxLineBytes; nothing more is then
    // passed on.
    bool feed(std::string_view bytes);
    // Passes on the last line when the text does not end in a line end.
    bool finish();
    // The number of the line that was too long (0 while none was).
    std::size_t longLine() const { return tooLong_ ? number_ + 1 : 0; }

private:
    void passOn(std::string_view line);

    LineHandler onLine_;
    std::string partial_;     // a line not yet ended
    std::size_t number_ = 0;  // lines passed on so far
    bool afterCR_ = false;    // the previous piece ended in CR
    bool tooLong_ = false;
};

// Calls onLine for every line of a text.
ReadResult forEachLineOfText(std::string_view text, const LineHandler& onLine);

// Calls onLine for every line of the file at path, streaming it.  A file
// that cannot be opened, is not a regular file or fails to read is
// Unreadable; one of more than maxFileBytes is refused before reading.
ReadResult forEachLine(const std::string& path, const LineHandler& onLine);

// The fields of one line: the text between commas, untrimmed.  A line
// without a comma is one field; a trailing comma adds an empty field.
std::vector<std::string_view> splitFields(std::string_view line);

// Field n (1-based) of the fields, or "" when the line has fewer.
std::string_view field(const std::vector<std::string_view>& fields, std::size_t n);

// True when the two keys are equal without regard to (ASCII) case.
bool sameKey(std::string_view a, std::string_view b);

} // namespace TextLines
