/*
 * Checks how text is cut into numbered lines, from a whole string, from pieces fed to a splitter
 * and from a file. The helpers collect each line with its number, so the three routes can be
 * compared with the same kind of list. The size limits are tested at their edges, along with what
 * the callback has received by the time a read is refused.
 */
#include "core/textlines.h"

#include "tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;

Lines linesOfText(std::string_view text, TextLines::ReadResult* result = nullptr)
{
    Lines lines;
    auto r = TextLines::forEachLineOfText(text, [&](std::string_view l, std::size_t n) { lines.emplace_back(l, n); });
    if (result)
        *result = r;
    return lines;
}

// The same text fed in pieces of the given size.
Lines linesInPieces(std::string_view text, std::size_t piece)
{
    Lines lines;
    TextLines::LineSplitter splitter([&](std::string_view l, std::size_t n) { lines.emplace_back(l, n); });
    // The piece size must be above zero, or the loop would not advance.
    for (std::size_t i = 0; i < text.size(); i += piece)
        EXPECT_TRUE(splitter.feed(text.substr(i, piece)));
    // Tells the splitter that no more input follows, so a last line without an end can be
    // completed.
    EXPECT_TRUE(splitter.finish());
    return lines;
}

} // namespace

TEST(TextLines, EveryLineEndAndAByteOrderMarkWhateverThePieces)
{
    const std::string text = "\xEF\xBB\xBFNumberGeophones,24\r\nShotOffset,10\rGeophoneSpacing,5\n\r\n\xEF\xBB\xBFLayer,1\r";
    const Lines expected = {{"NumberGeophones,24", 1}, {"ShotOffset,10", 2}, {"GeophoneSpacing,5", 3},
                            {"", 4},                   {"\xEF\xBB\xBFLayer,1", 5}};   // a mark inside the text stays
    EXPECT_EQ(linesOfText(text), expected);
    for (std::size_t piece : {1u, 2u, 3u, 5u, 64u})
        EXPECT_EQ(linesInPieces(text, piece), expected) << "pieces of " << piece;

    EXPECT_EQ(linesOfText("last line without an end"), (Lines{{"last line without an end", 1}}));
    // A mark with nothing after it is no line, just like empty text.
    EXPECT_EQ(linesOfText("\xEF\xBB\xBF"), (Lines{}));
    EXPECT_EQ(linesOfText(""), (Lines{}));
}

TEST(TextLines, RefusesALineLongerThanOneMegabyte)
{
    // A line of exactly the limit is accepted; its line end does not count towards the length.
    std::string text = "first\n" + std::string(TextLines::maxLineBytes, 'x') + "\n";
    TextLines::ReadResult r;
    EXPECT_EQ(linesOfText(text, &r).size(), 2u);
    EXPECT_TRUE(r.ok());

    text += "third\n" + std::string(TextLines::maxLineBytes + 1, 'y') + "\nfifth\n";
    const Lines lines = linesOfText(text, &r);
    EXPECT_EQ(r.status, TextLines::ReadResult::LineTooLong);
    EXPECT_EQ(r.message(), "Line 4 of this file is longer than 1 MB; the file was not read.");
    EXPECT_EQ(lines.size(), 3u);   // nothing after it is passed on

    // The same when the line comes in pieces and never ends.
    TextLines::LineSplitter splitter([](std::string_view, std::size_t) {});
    const std::string piece(64 * 1024, 'z');
    bool fed = true;
    // Seventeen pieces of 64 KB make 1088 KB, enough to pass 1 MB. The refusal comes from feed()
    // itself, without waiting for a line end or finish().
    for (int i = 0; i < 17 && fed; ++i)
        fed = splitter.feed(piece);
    EXPECT_FALSE(fed);
    EXPECT_EQ(splitter.longLine(), 1u);
}

TEST(TextLines, FilesAreStreamedAndTooLargeOnesRefusedUnread)
{
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(dir.write("model.txt", "\xEF\xBB\xBFNumberGeophones,24\r\nShotOffset,10\r\n"));
    Lines lines;
    auto r = TextLines::forEachLine(dir.filePath("model.txt"),
                                    [&](std::string_view l, std::size_t n) { lines.emplace_back(l, n); });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(lines, (Lines{{"NumberGeophones,24", 1}, {"ShotOffset,10", 2}}));

    // A sparse file just over the limit: refused before a byte is read.
    const std::string big = dir.filePath("big.txt");
    ASSERT_TRUE(dir.write("big.txt", ""));
    std::filesystem::resize_file(big, TextLines::maxFileBytes + 1);
    // Shared by both oversized files below, so it must stay at zero throughout.
    int calls = 0;
    r = TextLines::forEachLine(big, [&](std::string_view, std::size_t) { ++calls; });
    EXPECT_EQ(r.status, TextLines::ReadResult::TooLarge);
    EXPECT_EQ(r.message(), "This file is larger than 64 MB and was not read.");
    EXPECT_EQ(calls, 0);

    // One long line of zeros: refused once it passes 1 MB.
    const std::string longLine = dir.filePath("long.txt");
    ASSERT_TRUE(dir.write("long.txt", ""));
    // The file is within the size limit, so it is opened and read, but it has no line end and
    // nothing reaches the callback.
    std::filesystem::resize_file(longLine, 3 * TextLines::maxLineBytes);
    r = TextLines::forEachLine(longLine, [&](std::string_view, std::size_t) { ++calls; });
    EXPECT_EQ(r.status, TextLines::ReadResult::LineTooLong);
    EXPECT_EQ(calls, 0);

    EXPECT_EQ(TextLines::forEachLine(dir.filePath("none"), [](std::string_view, std::size_t) {}).status,
              TextLines::ReadResult::Unreadable);
    // A folder is reported in the same way as a missing file.
    EXPECT_EQ(TextLines::forEachLine(dir.path(), [](std::string_view, std::size_t) {}).status,
              TextLines::ReadResult::Unreadable);
}
