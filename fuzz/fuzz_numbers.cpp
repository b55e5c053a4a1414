// The number functions: text to number and back, the picture patterns, the
// significant-digit texts, whole-number conversions and the file value rules.
// The input is a number text, then (after a line end) a picture pattern.

#include "core/filevalues.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "fuzzcheck.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzzText(data, size);
    const std::size_t cut = input.find('\n');
    const std::string_view number = input.substr(0, cut);
    const std::string_view pattern = cut == std::string_view::npos ? std::string_view("-#.00") : input.substr(cut + 1);

    const double v = Val(number);
    FUZZ_CHECK(!std::isnan(v));
    if (IsNumberText(number))
        FUZZ_CHECK(Val(number) == v);
    if (std::isfinite(v)) {
        // The file text reads back to a value whose text is the same again.
        const std::string once = Str(v);
        // Only values that round up past the largest double at 15 digits
        // have no file text.
        FUZZ_CHECK(std::isfinite(Val(once)) || std::fabs(v) >= 1.797693134862315e308);
        if (std::isfinite(Val(once)))
            FUZZ_CHECK(Str(Val(once)) == once);
        FUZZ_CHECK(IsNumberText(once));
    }

    const std::string formatted = Format(v, pattern);
    FUZZ_CHECK(formatted.size() <= pattern.size() + 400);
    for (int digits = 0; digits <= 5; ++digits)
        Utilities::formattedString(v, digits);
    (void)Int32(v);
    (void)RoundInt32(v);

    std::string problem;
    const auto read = FileValues::read(number, FileValues::velocity, 1, problem);
    FUZZ_CHECK(read.has_value() == problem.empty());
    if (read) {
        FUZZ_CHECK(FileValues::inRange(*read, FileValues::velocity));
        FUZZ_CHECK(FileValues::asWritten(*read) == *read);
        FUZZ_CHECK(!std::signbit(*read) || *read != 0);
    }
    return 0;
}
