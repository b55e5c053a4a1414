// The help index file.

#include "fuzzcheck.h"
#include "help/helpbook.h"

// Feeds the input to the index parser: a refusal must carry an error and leave no entries, while
// accepted entries need a term and a safe file, in case-insensitive term order where equal terms
// may repeat.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<HelpIndexEntry> index;
    QString error;
    if (!parseHelpIndex(bytes, index, error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(index.empty());
        return 0;
    }
    for (std::size_t i = 0; i < index.size(); ++i) {
        FUZZ_CHECK(!index[i].term.isEmpty());
        FUZZ_CHECK(isSafeHelpFile(index[i].file));
        FUZZ_CHECK(i == 0 || index[i - 1].term.compare(index[i].term, Qt::CaseInsensitive) <= 0);
    }
    return 0;
}
