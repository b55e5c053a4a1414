#include "help/helpbook.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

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
    if (f.size() > limit) {
        error = QStringLiteral("%1 is too large").arg(path);
        return false;
    }
    bytes = f.readAll();
    return true;
}

QString fileWithoutAnchor(const QString& file)
{
    const qsizetype hash = file.indexOf(QLatin1Char('#'));
    return hash < 0 ? file : file.left(hash);
}

struct TocParser {
    QXmlStreamReader& xml;
    int count = 0;
    QString error;

    // Reads the children of the current element up to its end tag.
    bool readTopics(std::vector<HelpTopic>& into, int depth)
    {
        if (depth > kMaxDepth) {
            error = QStringLiteral("contents nested too deeply");
            return false;
        }
        while (xml.readNextStartElement()) {
            const bool isChapter = xml.name() == QLatin1String("chapter");
            if (!isChapter && xml.name() != QLatin1String("page")) {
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
            if (!t.chapter && t.file.isEmpty()) {
                error = QStringLiteral("the page \"%1\" names no file").arg(t.title);
                return false;
            }
            if (!t.file.isEmpty() && !isSafeHelpFile(t.file)) {
                error = QStringLiteral("the file \"%1\" lies outside the help folder").arg(t.file);
                return false;
            }
            if (t.chapter) {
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
    const QString f = fileWithoutAnchor(file);
    if (f.isEmpty() || f.startsWith(QLatin1Char('/')) || f.startsWith(QLatin1Char('\\')) || f.contains(QLatin1Char(':')))
        return false;
    const QStringList steps = f.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return std::none_of(steps.begin(), steps.end(), [](const QString& s) { return s == QLatin1String(".."); });
}

bool readHelpContents(const QString& path, HelpContents& out, QString& error)
{
    QByteArray bytes;
    if (!readSmallFile(path, kMaxXmlBytes, bytes, error))
        return false;
    return parseHelpContents(bytes, out, error);
}

bool parseHelpContents(const QByteArray& bytes, HelpContents& out, QString& error)
{
    QXmlStreamReader xml(bytes);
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
    return parseHelpIndex(bytes, out, error);
}

bool parseHelpIndex(const QByteArray& bytes, std::vector<HelpIndexEntry>& out, QString& error)
{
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
        if (e.term.isEmpty() || !isSafeHelpFile(e.file)) {
            error = QStringLiteral("a bad index entry (line %1)").arg(xml.lineNumber());
            return false;
        }
        xml.skipCurrentElement();
        entries.push_back(std::move(e));
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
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
    return t ? t->title : QString();
}

QStringList contentsFiles(const HelpContents& contents)
{
    QStringList files;
    QSet<QString> seen;
    collectFiles(contents.topics, files, seen);
    return files;
}

namespace {

bool isAsciiBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The text a page shows, built in one pass over the page: every position is
// looked at a bounded number of times, whatever the markup (an unclosed
// <script> or a "<" without its ">" included).
class PlainTextBuilder {
public:
    explicit PlainTextBuilder(const QString& html) : html_(html), n_(html.size()) { out_.reserve(n_); }

    QString build()
    {
        qsizetype i = 0;
        while (i < n_) {
            const QChar c = html_[i];
            if (c == QLatin1Char('<'))
                i = tag(i);
            else if (c == QLatin1Char('&'))
                i = entity(i);
            else {
                put(c);
                ++i;
            }
        }
        return out_;
    }

private:
    // Blanks collapse into one, and none starts or ends the text.
    void put(QChar c)
    {
        if (isAsciiBlank(c)) {
            blank_ = !out_.isEmpty();
            return;
        }
        if (blank_)
            out_ += QLatin1Char(' ');
        blank_ = false;
        out_ += c;
    }
    void put(const QString& text)
    {
        for (QChar c : text)
            put(c);
    }

    // The word after "<" or "</" at from; "" for one longer than any tag
    // name of interest.
    QString nameAt(qsizetype from) const
    {
        constexpr qsizetype longest = 8;
        qsizetype end = from;
        while (end < n_ && end - from <= longest && isWordChar(html_[end]))
            ++end;
        if (end - from > longest)
            return {};
        return html_.mid(from, end - from).toLower();
    }

    // The end of the first "</name" + blanks + ">" at or after from, or -1.
    qsizetype closingTagEnd(const QString& name, qsizetype from)
    {
        bool& missing = noClosingTag_[name];
        if (missing)
            return -1;
        const QString open = QLatin1String("</") + name;
        for (qsizetype at = html_.indexOf(open, from, Qt::CaseInsensitive); at >= 0;
             at = html_.indexOf(open, at + 1, Qt::CaseInsensitive)) {
            qsizetype j = at + open.size();
            while (j < n_ && isAsciiBlank(html_[j]))
                ++j;
            if (j < n_ && html_[j] == QLatin1Char('>'))
                return j + 1;
        }
        // None later either: later searches need not look again.
        missing = true;
        return -1;
    }

    // A tag at i: returns where the text goes on.
    qsizetype tag(qsizetype i)
    {
        const bool closing = i + 1 < n_ && html_[i + 1] == QLatin1Char('/');
        const QString name = nameAt(i + (closing ? 2 : 1));
        static const QSet<QString> hidden = {"script", "style", "head"};
        if (!closing && hidden.contains(name)) {
            // Hidden with everything in it, when it is closed at all.
            const qsizetype end = closingTagEnd(name, i + 1 + name.size());
            if (end >= 0)
                return end;
        }
        if (noGreaterFrom_ >= 0 && i >= noGreaterFrom_) {
            put(html_[i]);   // a "<" that never ends is text
            return i + 1;
        }
        const qsizetype greater = html_.indexOf(QLatin1Char('>'), i + 1);
        if (greater < 0) {
            noGreaterFrom_ = i;
            put(html_[i]);
            return i + 1;
        }
        // Block tags separate words; inline ones (<b>, <a>, <sub>) do not.
        static const QSet<QString> blocks = {"p",  "br", "div", "li", "ul", "ol", "td", "th", "tr", "table", "h1",
                                             "h2", "h3", "h4",  "h5", "h6", "pre", "title", "body", "html", "hr",
                                             "dt", "dd", "dl"};
        if (blocks.contains(name))
            put(QLatin1Char(' '));
        return greater + 1;
    }

    // An entity at i (named, or "&#" with decimal or "x" and hex digits).
    qsizetype entity(qsizetype i)
    {
        if (i + 1 < n_ && html_[i + 1] == QLatin1Char('#'))
            return numericEntity(i);
        static const std::pair<const char*, const char*> named[] = {
            {"&nbsp;", " "},        {"&lt;", "<"},          {"&gt;", ">"},          {"&quot;", "\""},
            {"&apos;", "'"},        {"&times;", "\u00d7"},  {"&minus;", "-"},       {"&sup2;", "\u00b2"},
            {"&radic;", "\u221a"},  {"&ndash;", "\u2013"},  {"&mdash;", "\u2014"},  {"&rarr;", "\u2192"},
            {"&amp;", "&"},
        };
        for (const auto& [entityName, value] : named) {
            const QLatin1String e(entityName);
            if (QStringView(html_).mid(i, e.size()).compare(e, Qt::CaseInsensitive) == 0) {
                put(QString::fromUtf8(value));
                return i + e.size();
            }
        }
        put(html_[i]);
        return i + 1;
    }

    qsizetype numericEntity(qsizetype i)
    {
        qsizetype j = i + 2;
        const bool hex = j < n_ && html_[j] == QLatin1Char('x') && j + 1 < n_ && hexValue(html_[j + 1]) >= 0;
        if (hex)
            ++j;
        const qsizetype digits = j;
        bool decimal = true;
        char32_t code = 0;
        bool tooLarge = false;
        for (; j < n_ && hexValue(html_[j]) >= 0; ++j) {
            const int d = hexValue(html_[j]);
            decimal = decimal && d < 10;
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
            tooLarge = tooLarge || code > 0x10FFFF;
            if (tooLarge)
                code = 0x110000;
        }
        if (j == digits || j >= n_ || html_[j] != QLatin1Char(';')) {
            put(html_[i]);
            return i + 1;
        }
        // A code that names no character is dropped, like one in letters
        // where digits were due.
        if ((hex || decimal) && !tooLarge && code > 0)
            put(QString::fromUcs4(&code, 1));
        return j + 1;
    }

    const QString& html_;
    const qsizetype n_;
    QString out_;
    bool blank_ = false;
    qsizetype noGreaterFrom_ = -1;   // no ">" at or after this position
    QHash<QString, bool> noClosingTag_;
};

// The text between the first "<tag...>" and the "</tag>" after it, or
// nothing when the page has no such pair.  One pass: when the first opening
// has no closing after it, no later one has either.
std::optional<QString> elementText(const QString& html, QLatin1String tag)
{
    const QString open = QLatin1String("<") + tag;
    const qsizetype at = html.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = html.indexOf(QLatin1Char('>'), at + open.size());
    if (start < 0)
        return std::nullopt;
    const QString close = QLatin1String("</") + tag + QLatin1String(">");
    const qsizetype end = html.indexOf(close, start + 1, Qt::CaseInsensitive);
    if (end < 0)
        return std::nullopt;
    return html.mid(start + 1, end - start - 1);
}

} // namespace

QString htmlToPlainText(const QString& html)
{
    return PlainTextBuilder(html).build();
}

QString htmlTitle(const QString& html)
{
    std::optional<QString> text = elementText(html, QLatin1String("title"));
    if (!text)
        text = elementText(html, QLatin1String("h1"));
    return text ? htmlToPlainText(*text) : QString();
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
        if (!readSmallFile(folder + QLatin1Char('/') + file, kMaxPageBytes, bytes, ignored))
            continue;
        const QString html = QString::fromUtf8(bytes);
        Page p;
        p.file = file;
        p.title = topicTitle(contents, file);
        if (p.title.isEmpty())
            p.title = htmlTitle(html);
        if (p.title.isEmpty())
            p.title = file;
        p.text = htmlToPlainText(html).toLower();
        pages.push_back(std::move(p));
    }
}

QStringList HelpSearch::queryWords(const QString& query)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w\u00b2-]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const QString& w : query.toLower().split(separators, Qt::SkipEmptyParts))
        if (!words.contains(w))
            words << w;
    return words;
}

std::vector<HelpSearch::Hit> HelpSearch::find(const QString& query) const
{
    const QStringList words = queryWords(query);
    std::vector<Hit> hits;
    if (words.isEmpty())
        return hits;
    for (const Page& p : pages) {
        int total = 0;
        bool all = true;
        for (const QString& w : words) {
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
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.count > b.count; });
    return hits;
}
