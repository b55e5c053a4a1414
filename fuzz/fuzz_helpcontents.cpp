// The help contents file.

#include "fuzzcheck.h"
#include "help/helpbook.h"

// Feeds the input to the contents parser: a refusal must carry an error and leave no topics, while
// accepted contents must have a topic and list only safe files, each with a title.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HelpContents contents;
    QString error;
    if (!parseHelpContents(bytes, contents, error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(contents.topics.empty());
        return 0;
    }
    FUZZ_CHECK(!contents.topics.empty());
    for (const QString& file : contentsFiles(contents)) {
        FUZZ_CHECK(isSafeHelpFile(file));
        FUZZ_CHECK(!topicTitle(contents, file).isEmpty());
    }
    return 0;
}
