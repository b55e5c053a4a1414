// The file-type check and the line reader under it: the same lines come out
// whatever the pieces the text arrives in, and a byte-order mark before the
// text changes nothing.

#include "core/textlines.h"
#include "core/utilities.h"
#include "fuzzcheck.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzzText(data, size);
    const int type = Utilities::fileTypeOfText(text);
    FUZZ_CHECK(type >= Utilities::fileUnreadable && type <= Utilities::fileBoth);

    Lines whole;
    const auto read = TextLines::forEachLineOfText(
        text, [&](std::string_view l, std::size_t n) { whole.emplace_back(std::string(l), n); });
    FUZZ_CHECK(read.ok() == (type != Utilities::fileUnreadable));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(whole[i].second == i + 1);
        FUZZ_CHECK(whole[i].first.find_first_of("\r\n") == std::string::npos);
    }

    // The same text in pieces whose sizes the text itself chooses.
    Lines pieces;
    TextLines::LineSplitter splitter(
        [&](std::string_view l, std::size_t n) { pieces.emplace_back(std::string(l), n); });
    bool fed = true;
    std::size_t at = 0;
    for (std::size_t step = 0; at < text.size() && fed; ++step) {
        const std::size_t piece = 1 + static_cast<unsigned char>(text[step % text.size()]) % 7;
        fed = splitter.feed(text.substr(at, piece));
        at += piece;
    }
    fed = fed && splitter.finish();
    FUZZ_CHECK(fed == read.ok());
    if (fed)
        FUZZ_CHECK(pieces == whole);

    if (text.substr(0, 3) != "\xEF\xBB\xBF" && read.ok() && text.size() < TextLines::maxLineBytes)
        FUZZ_CHECK(Utilities::fileTypeOfText("\xEF\xBB\xBF" + std::string(text)) == type);
    return 0;
}
