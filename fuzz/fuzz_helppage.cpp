// The text of a help page, as the search reads it, and its title.

#include "fuzzcheck.h"
#include "help/helpbook.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = htmlToPlainText(html);
    // Markup and entities only ever shrink; blanks are collapsed and trimmed.
    FUZZ_CHECK(text.size() <= html.size());
    FUZZ_CHECK(text.isEmpty() || (!isBlank(text.front()) && !isBlank(text.back())));
    for (qsizetype i = 1; i < text.size(); ++i)
        FUZZ_CHECK(!(isBlank(text[i]) && isBlank(text[i - 1])));
    FUZZ_CHECK(htmlToPlainText(text).size() <= text.size());

    const QString title = htmlTitle(html);
    FUZZ_CHECK(title.size() <= html.size());
    HelpSearch::queryWords(html.left(4096));
    return 0;
}
