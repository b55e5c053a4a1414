/*
 * Loads the help folder's XML contents and index, and searches its HTML pages. Both XML readers
 * build their result in a local object and hand it over only after every check has passed, so a
 * failure leaves the caller's data as it was and puts the reason in error. The contents also
 * supply page titles and, through contentsFiles, a list of files without repeats that suits
 * HelpSearch::load. Loading reduces each page to lowercase plain text, and find counts the query
 * words in that text without reading the files again.
 */
#include "help/helpbook.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Bounds against hand-made or damaged files: no help folder of ours comes
// near them.
constexpr int kMaxTopics = 5000;
constexpr int kMaxDepth = 16;
constexpr int kMaxIndexEntries = 20000;
constexpr qint64 kMaxXmlBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
constexpr int kMaxPages = 2000;

bool readSmallFile(const QString& path, qint64 limit, QByteArray& bytes, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // The size is checked before reading, so an oversized file is never brought into memory. A
    // file of exactly the limit is accepted.
    if (f.size() > limit) {
        error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    bytes = f.readAll();
    return true;
}

QString fileWithoutAnchor(const QString& file)
{
    // "fit.html#stats" becomes "fit.html", and a bare "#stats" becomes empty.
    const qsizetype hash = file.indexOf(QLatin1Char('#'));
    return hash < 0 ? file : file.left(hash);
}

// Reads the nested topics recursively from a reader it does not own. The count covers the whole
// tree, not one level, and error holds the reason once readTopics has returned false.
struct TocParser {
    QXmlStreamReader& xml;
    int count = 0;
    QString error;

    // Reads the children of the current element up to its end tag.
    bool readTopics(std::vector<HelpTopic>& into, int depth)
    {
        // The top level is depth 0 and each chapter reads its children one deeper, so 16 chapters
        // may be nested and a 17th fails. This also bounds the later recursive walks over the
        // tree.
        if (depth > kMaxDepth) {
            error = QStringLiteral("contents nested too deeply");
            return false;
        }
        // The loop ends at the parent's end tag but also on malformed XML, in which case true is
        // still returned. The caller must therefore check the reader for an error afterwards.
        while (xml.readNextStartElement()) {
            const bool isChapter = xml.name() == QLatin1String("chapter");
            if (!isChapter && xml.name() != QLatin1String("page")) {
                // An unknown element is passed over with everything inside it and does not count
                // as a topic.
                xml.skipCurrentElement();
                continue;
            }
            if (++count > kMaxTopics) {
                error = QStringLiteral("too many topics");
                return false;
            }
            HelpTopic t;
            t.chapter = isChapter;
            t.title = xml.attributes().value(QLatin1String("title")).toString().trimmed();
            t.file = xml.attributes().value(QLatin1String("file")).toString().trimmed();
            if (t.title.isEmpty()) {
                error = QStringLiteral("a topic has no title (line %1)").arg(xml.lineNumber());
                return false;
            }
            // A chapter may be a mere heading without a file, but a page must name one.
            if (!t.chapter && t.file.isEmpty()) {
                error = QStringLiteral("the page \"%1\" names no file").arg(t.title);
                return false;
            }
            if (!t.file.isEmpty() && !isSafeHelpFile(t.file)) {
                error = QStringLiteral("the file \"%1\" lies outside the help folder").arg(t.file);
                return false;
            }
            if (t.chapter) {
                // The recursive call consumes the chapter up to its end tag, just as
                // skipCurrentElement does for a page. Either way the reader is then ready for the
                // next sibling.
                if (!readTopics(t.children, depth + 1))
                    return false;
            } else {
                xml.skipCurrentElement();
            }
            into.push_back(std::move(t));
        }
        return true;
    }
};

// Searches depth first in document order and returns the first match. The file must come without
// its anchor, and case is ignored. The flag selects whether chapters or pages may match, but
// children are searched in both cases. The pointer leads into the given topics and holds only
// while they are unchanged.
const HelpTopic* findTopic(const std::vector<HelpTopic>& topics, const QString& file, bool chapters)
{
    for (const HelpTopic& t : topics) {
        if (t.chapter == chapters && !t.file.isEmpty() &&
            fileWithoutAnchor(t.file).compare(file, Qt::CaseInsensitive) == 0)
            return &t;
        if (const HelpTopic* c = findTopic(t.children, file, chapters))
            return c;
    }
    return nullptr;
}

void collectFiles(const std::vector<HelpTopic>& topics, QStringList& files, QSet<QString>& seen)
{
    for (const HelpTopic& t : topics) {
        if (!t.file.isEmpty()) {
            const QString f = fileWithoutAnchor(t.file);
            // Names are compared in lowercase but listed in their first spelling: "Fit.html#a"
            // followed by "fit.html" gives the single entry "Fit.html".
            if (!seen.contains(f.toLower())) {
                seen.insert(f.toLower());
                files << f;
            }
        }
        collectFiles(t.children, files, seen);
    }
}

} // namespace

bool isSafeHelpFile(const QString& file)
{
    // The anchor is cut off first, so a colon within it does no harm. Elsewhere a colon is
    // refused, which rules out drive letters and URL schemes, as is a leading slash of either
    // kind.
    const QString f = fileWithoutAnchor(file);
    if (f.isEmpty() || f.startsWith(QLatin1Char('/')) || f.startsWith(QLatin1Char('\\')) || f.contains(QLatin1Char(':')))
        return false;
    const QStringList steps = f.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // Only a whole step of two dots is refused: "a..b.html" passes, while "img/../x.html" fails
    // even though it would end up inside the folder.
    return std::none_of(steps.begin(), steps.end(), [](const QString& s) { return s == QLatin1String(".."); });
}

bool readHelpContents(const QString& path, HelpContents& out, QString& error)
{
    QByteArray bytes;
    if (!readSmallFile(path, kMaxXmlBytes, bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    // A reader error means damaged XML; without one, the file is sound so far but has a different
    // root element.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("contents")) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("not a contents file");
        return false;
    }
    HelpContents c;
    c.title = xml.attributes().value(QLatin1String("title")).toString();
    TocParser parser{xml, 0, QString()};
    if (!parser.readTopics(c.topics, 0)) {
        error = parser.error;
        return false;
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    // This catches a file whose elements were all unknown as well as an empty one. A chapter
    // without pages is enough to pass.
    if (c.topics.empty()) {
        error = QStringLiteral("the contents list no pages");
        return false;
    }
    out = std::move(c);
    return true;
}

bool readHelpIndex(const QString& path, std::vector<HelpIndexEntry>& out, QString& error)
{
    QByteArray bytes;
    if (!readSmallFile(path, kMaxXmlBytes, bytes, error))
        return false;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("index")) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("not an index file");
        return false;
    }
    std::vector<HelpIndexEntry> entries;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("entry")) {
            xml.skipCurrentElement();
            continue;
        }
        if (int(entries.size()) >= kMaxIndexEntries) {
            error = QStringLiteral("too many index entries");
            return false;
        }
        HelpIndexEntry e;
        e.term = xml.attributes().value(QLatin1String("term")).toString().trimmed();
        e.file = xml.attributes().value(QLatin1String("file")).toString().trimmed();
        // One bad entry rejects the whole index, whereas unknown elements are merely skipped.
        if (e.term.isEmpty() || !isSafeHelpFile(e.file)) {
            error = QStringLiteral("a bad index entry (line %1)").arg(xml.lineNumber());
            return false;
        }
        // Moves on to the entry's end tag. Without this, the next read would stop at that tag and
        // end the loop after the first entry.
        xml.skipCurrentElement();
        entries.push_back(std::move(e));
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    // Being stable, the sort keeps terms that differ only in case in their order in the file.
    std::stable_sort(entries.begin(), entries.end(), [](const HelpIndexEntry& a, const HelpIndexEntry& b) {
        return a.term.compare(b.term, Qt::CaseInsensitive) < 0;
    });
    out = std::move(entries);
    return true;
}

QString topicTitle(const HelpContents& contents, const QString& file)
{
    // A page's own title rather than that of a chapter opening on the same file.
    const QString f = fileWithoutAnchor(file);
    const HelpTopic* t = findTopic(contents.topics, f, false);
    if (!t)
        t = findTopic(contents.topics, f, true);
    // An empty title tells the caller that the contents do not list the file.
    return t ? t->title : QString();
}

QStringList contentsFiles(const HelpContents& contents)
{
    QStringList files;
    QSet<QString> seen;
    collectFiles(contents.topics, files, seen);
    return files;
}

QString htmlToPlainText(const QString& html)
{
    // The back reference makes each element end at its own closing tag, and the word boundary
    // keeps "header" from being taken for "head". These go first, together with their content,
    // because removing tags alone would leave script and style text among the words.
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // Block tags separate words; inline ones (<b>, <a>, <sub>) do not.
    static const QRegularExpression blockTags(
        QStringLiteral("</?(p|br|div|li|ul|ol|td|th|tr|table|h[1-6]|pre|title|body|html|hr|dt|dd|dl)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = html;
    text.remove(hidden);
    // This has to precede the removal of the other tags: two table cells holding a and b become "a
    // b" instead of "ab", while an inline subscript stays attached to its word.
    text.replace(blockTags, QStringLiteral(" "));
    text.remove(tags);
    static const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
        {"&times;", "\u00d7"}, {"&minus;", "-"}, {"&sup2;", "\u00b2"}, {"&radic;", "\u221a"},
        {"&ndash;", "\u2013"}, {"&mdash;", "\u2014"}, {"&rarr;", "\u2192"},
    };
    // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" survives as visible
    // text instead of being removed as a tag.
    for (const auto& [name, value] : entities)
        text.replace(QLatin1String(name), QString::fromUtf8(value), Qt::CaseInsensitive);
    QString decoded;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        decoded += text.mid(last, m.capturedStart() - last);
        bool ok = false;
        // An x after the number sign selects base 16, so "&#178;" and "&#xB2;" both give a
        // superscript two. Hex digits without the x fail to convert.
        const char32_t code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        // A code that is zero, too large or not convertible is dropped together with its entity.
        if (ok && code > 0 && code <= 0x10FFFF)
            decoded += QString::fromUcs4(&code, 1);
        last = m.capturedEnd();
    }
    decoded += text.mid(last);
    // Last, so that an escaped ampersand never starts another entity.
    decoded.replace(QLatin1String("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    return decoded.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString htmlTitle(const QString& html)
{
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression h1(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    auto m = title.match(html);
    if (!m.hasMatch())
        m = h1.match(html);
    // The heading is tried only when there is no title element; an empty title element still
    // matches and gives an empty result. Tags and entities inside the match are cleaned up as in
    // the page text.
    return m.hasMatch() ? htmlToPlainText(m.captured(1)) : QString();
}

void HelpSearch::load(const QString& folder, const QStringList& files, const HelpContents& contents)
{
    pages.clear();
    for (const QString& file : files) {
        if (int(pages.size()) >= kMaxPages)
            break;
        if (!isSafeHelpFile(file))
            continue;
        QByteArray bytes;
        QString ignored;
        // A page that cannot be read is left out silently, so one missing file does not stop the
        // rest from being searchable.
        if (!readSmallFile(folder + QLatin1Char('/') + file, kMaxPageBytes, bytes, ignored))
            continue;
        const QString html = QString::fromUtf8(bytes);
        Page p;
        p.file = file;
        // The title comes from the contents, then from the page itself, and finally from the file
        // name, so a hit has something to show.
        p.title = topicTitle(contents, file);
        if (p.title.isEmpty())
            p.title = htmlTitle(html);
        if (p.title.isEmpty())
            p.title = file;
        // Lowercase is required here, because find counts case-sensitively with words that
        // queryWords has put in lowercase.
        p.text = htmlToPlainText(html).toLower();
        pages.push_back(std::move(p));
    }
}

QStringList HelpSearch::queryWords(const QString& query)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w\u00b2-]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    // "T² plot, (t²)" gives the two words "t²" and "plot". Dropping the repeat keeps find from
    // adding the same occurrences to the total twice.
    for (const QString& w : query.toLower().split(separators, Qt::SkipEmptyParts))
        if (!words.contains(w))
            words << w;
    return words;
}

std::vector<HelpSearch::Hit> HelpSearch::find(const QString& query) const
{
    const QStringList words = queryWords(query);
    std::vector<Hit> hits;
    // Without this check a query of nothing but separators would match every loaded page, as no
    // word could rule one out.
    if (words.isEmpty())
        return hits;
    for (const Page& p : pages) {
        int total = 0;
        bool all = true;
        for (const QString& w : words) {
            // Occurrences inside longer words count too, so "fit" is also found in "fitted". A
            // page with "fit" three times and "line" twice scores 5 for both words, but one
            // lacking either word is no hit.
            const int n = int(p.text.count(w));
            if (n == 0) {
                all = false;
                break;
            }
            total += n;
        }
        if (all)
            hits.push_back({p.file, p.title, total});
    }
    // Pages with equal totals stay in the order in which they were loaded.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.count > b.count; });
    return hits;
}
