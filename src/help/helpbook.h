#pragma once
// The help folder as the help viewer sees it: the contents file "uhtoc.xml",
// the index file "uhindex.xml" and a full-text search over the pages.  No
// widgets here, so the formats can be tested on their own.
//
// uhtoc.xml:
//   <contents title="Sondrix Help">
//     <chapter title="Windows" file="003-Sondrix/010-Windows.htm">
//       <page title="Model table" file="003-Sondrix/011-Model-Table.htm"/>
//     </chapter>
//   </contents>
// Chapters nest; a chapter's file is optional.
//
// uhindex.xml:
//   <index>
//     <entry term="airwave" file="003-Sondrix/011-Model-Table.htm#arrivals"/>
//   </index>
// A term may appear in several entries, one per page it points to.
//
// Files are relative to the help folder, with "/" as separator and an
// optional "#anchor".  A file that would lead outside the help folder
// (absolute, or with a ".." step) makes the whole file invalid.

#include <QString>
#include <QStringList>
#include <vector>

struct HelpTopic {
    QString title;
    QString file; // relative to the help folder; may be empty for a chapter
    bool chapter = false;
    std::vector<HelpTopic> children;
};

struct HelpContents {
    QString title;
    std::vector<HelpTopic> topics;
};

struct HelpIndexEntry {
    QString term;
    QString file;
};

// Reads a contents file.  False with a reason in `error` when the file cannot
// be read or is not a valid contents file; `out` is then left as it was.
bool readHelpContents(const QString& path, HelpContents& out, QString& error);

// Reads an index file, entries sorted by term without regard to case.  False
// with a reason when it cannot be read or is not valid; `out` is then left
// as it was.
bool readHelpIndex(const QString& path, std::vector<HelpIndexEntry>& out, QString& error);

// The title of the first page that shows `file` (anchor ignored), else of
// the first chapter that does, else empty.
QString topicTitle(const HelpContents& contents, const QString& file);

// Every file the contents point to, in reading order, without anchors and
// without repeats.
QStringList contentsFiles(const HelpContents& contents);

// A help file name is acceptable when it stays inside the help folder.
bool isSafeHelpFile(const QString& file);

// The readable text of an HTML page: tags, scripts and styles removed,
// common entities decoded, blanks collapsed.
QString htmlToPlainText(const QString& html);

// The page's <title>, else its first <h1>, else empty.
QString htmlTitle(const QString& html);

// Full-text search over the pages of one help folder.
class HelpSearch {
public:
    struct Hit {
        QString file;  // relative to the help folder
        QString title;
        int count = 0; // occurrences of the query's words
    };

    // Reads the pages `files` (relative to `folder`) into memory.  Pages
    // that cannot be read are skipped.
    void load(const QString& folder, const QStringList& files, const HelpContents& contents);

    // Pages that hold every word of the query (case ignored), most hits first.
    std::vector<Hit> find(const QString& query) const;

    // The words of a query as the search uses them (lower case, no repeats).
    static QStringList queryWords(const QString& query);

    int pageCount() const { return int(pages.size()); }

private:
    struct Page {
        QString file;
        QString title;
        QString text; // lower case
    };
    std::vector<Page> pages;
};
