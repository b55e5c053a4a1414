/*
 * Checks how the help book is read: contents and index from XML, page text and titles from HTML,
 * and the search over that text. The XML readers return false on bad input and leave the caller's
 * object as it was. Some tests write small files to a temporary folder; one runs over the shipped
 * help and checks that the pages named there exist.
 */
#include "help/helpbook.h"

#include "help/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// ---- the contents, index and search formats ----

TEST(HelpBook, ReadsNestedContentsAndRejectsBadFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("uhtoc.xml");
    writeFile(path, R"(<?xml version="1.0"?>
<contents title="T">
  <chapter title="One" file="a/one.htm">
    <page title="Two" file="a/two.htm#part"/>
    <chapter title="Inner"><page title="Three" file="b/three.htm"/></chapter>
  </chapter>
  <page title="Four" file="four.htm"/>
</contents>)");
    HelpContents c;
    QString error;
    ASSERT_TRUE(readHelpContents(path, c, error)) << error.toStdString();
    EXPECT_EQ(c.title, "T");
    ASSERT_EQ(c.topics.size(), 2u);
    EXPECT_TRUE(c.topics[0].chapter);
    ASSERT_EQ(c.topics[0].children.size(), 2u);
    EXPECT_EQ(c.topics[0].children[1].children[0].title, "Three");
    // Files come in reading order with the #part cut off. The chapter Inner names no file and adds
    // no entry, which is allowed for a chapter but not for a page.
    EXPECT_EQ(contentsFiles(c), QStringList({"a/one.htm", "a/two.htm", "b/three.htm", "four.htm"}));
    EXPECT_EQ(topicTitle(c, "a/two.htm"), "Two");
    EXPECT_EQ(topicTitle(c, "missing.htm"), "");

    // Well-formed XML is not enough: a topic needs a title, a page needs a file, and a file that
    // steps up a folder or starts at the root is refused, so the pages stay inside the help
    // folder.
    struct Bad { const char* name; const char* text; } cases[] = {
        {"not xml", "this is not a contents file"},
        {"wrong root", "<index><entry term='a' file='a.htm'/></index>"},
        {"unclosed", "<contents><page title='A' file='a.htm'>"},
        {"page without file", "<contents><page title='A'/></contents>"},
        {"topic without title", "<contents><page file='a.htm'/></contents>"},
        {"parent step", "<contents><page title='A' file='../secret.htm'/></contents>"},
        {"absolute path", "<contents><page title='A' file='/etc/passwd'/></contents>"},
        {"empty", "<contents></contents>"},
    };
    for (const Bad& b : cases) {
        writeFile(path, b.text);
        // A filled copy goes in, so a reader that cleared it before failing would lose the title
        // T.
        HelpContents kept = c;
        EXPECT_FALSE(readHelpContents(path, kept, error)) << b.name;
        EXPECT_FALSE(error.isEmpty()) << b.name;
        EXPECT_EQ(kept.title, "T") << b.name; // left as it was
    }
    EXPECT_FALSE(readHelpContents(dir.filePath("absent.xml"), c, error));
}

TEST(HelpBook, IndexIsSortedWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("uhindex.xml");
    writeFile(path, R"(<index>
  <entry term="zoom" file="z.htm"/>
  <entry term="Airwave" file="a.htm"/>
  <entry term="picks" file="p1.htm"/>
  <entry term="picks" file="p2.htm#x"/>
</index>)");
    std::vector<HelpIndexEntry> index;
    QString error;
    ASSERT_TRUE(readHelpIndex(path, index, error)) << error.toStdString();
    // A term may occur twice with different files; both picks entries stay, and the index keeps
    // #x, unlike the list of contents files.
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index[0].term, "Airwave");
    EXPECT_EQ(index[1].file, "p1.htm");
    EXPECT_EQ(index[2].file, "p2.htm#x");
    EXPECT_EQ(index[3].term, "zoom");

    writeFile(path, "<index><entry term='x' file='../../x.htm'/></index>");
    EXPECT_FALSE(readHelpIndex(path, index, error));
    EXPECT_EQ(index.size(), 4u);
}

TEST(HelpBook, PlainTextAndTitlesOfPages)
{
    // Title, style and script vanish with their contents, a non-breaking space becomes a plain
    // one, and named, decimal and hexadecimal entities are decoded: code 178 is a superscript 2
    // and hexadecimal 41 is A.
    EXPECT_EQ(htmlToPlainText("<html><head><title>T</title><style>p{}</style></head>"
                              "<body><p>Time&nbsp;&amp; <b>distance</b>&sup2; &#178;&#x41;</p>"
                              "<script>var x = 1;</script></body></html>"),
              QString::fromUtf8("Time & distance\u00b2 \u00b2A"));
    // An escaped ampersand is text, not the start of another entity.
    EXPECT_EQ(htmlToPlainText("&amp;#65; &amp;lt;"), "&#65; &lt;");
    EXPECT_EQ(htmlTitle("<title> The  Plot\nwindow </title>"), "The Plot window");
    // Without a title the h1 heading stands in.
    EXPECT_EQ(htmlTitle("<body><h1>Heading</h1></body>"), "Heading");
    EXPECT_EQ(htmlTitle("<body>none</body>"), "");
}

TEST(HelpBook, SearchNeedsEveryWordAndRanksByHits)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.htm"), "<title>A</title><p>reflector reflector velocity</p>");
    writeFile(dir.filePath("b.htm"), "<title>B</title><p>Reflector only</p>");
    writeFile(dir.filePath("c.htm"), "<title>C</title><p>Velocity of the reflector, reflector, reflector</p>");
    HelpContents contents;
    contents.topics.push_back({"Page A", "a.htm", false, {}});
    HelpSearch search;
    // The absent file and the one outside the folder are left out, so three of the five names are
    // loaded.
    search.load(dir.path(), {"a.htm", "b.htm", "c.htm", "missing.htm", "../a.htm"}, contents);
    EXPECT_EQ(search.pageCount(), 3);

    // c.htm has three reflector and one velocity, four hits; a.htm has two and one, three hits;
    // b.htm lacks velocity and drops out.
    auto hits = search.find("REFLECTOR velocity");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].file, "c.htm"); // four hits against three
    EXPECT_EQ(hits[1].title, "Page A"); // the contents' title wins over the page's
    EXPECT_EQ(search.find("reflector").size(), 3u);
    // A query with no word in it finds nothing, although every page would meet an empty list of
    // words.
    EXPECT_TRUE(search.find("  ,, ").empty());
    EXPECT_TRUE(search.find("reflector seismogram").empty());
    EXPECT_EQ(HelpSearch::queryWords("Two-way two-way TIME"), QStringList({"two-way", "time"}));
}

TEST(HelpBook, ShippedContentsAndIndexPointAtRealPages)
{
    HelpContents contents;
    std::vector<HelpIndexEntry> index;
    QString error;
    ASSERT_TRUE(readHelpContents(kSourceHelp + "/uhtoc.xml", contents, error)) << error.toStdString();
    ASSERT_TRUE(readHelpIndex(kSourceHelp + "/uhindex.xml", index, error)) << error.toStdString();
    QStringList files = contentsFiles(contents);
    for (const auto& e : index)
        files << e.file.section('#', 0, 0);
    files << "introduction.html" << "003-Sondrix/001-Introduction.htm";
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo(kSourceHelp + "/" + f).isFile()) << f.toStdString();
    EXPECT_GT(index.size(), 40u);
}

TEST(HelpBook, DamagedPagesAreStrippedInOnePass)
{
    // A few megabytes of markup that never closes: an open <script>, then
    // code full of "<" without a ">", then <style> and <head> openings that
    // never end either.  Every one of these once cost a scan to the end of
    // the page.
    QString page = QStringLiteral("<html><body><p>Start</p><script>");
    QString code;
    for (int i = 0; i < 200000; ++i)
        code += QStringLiteral("a<b;");
    QString openings;
    for (int i = 0; i < 100000; ++i)
        openings += QStringLiteral("<style x<head ");
    const QString text = htmlToPlainText(page + code + openings);
    EXPECT_EQ(text.left(13), QStringLiteral("Start a<b;a<b"));
    // The unclosed script tag goes but its text stays. Start and a space make 6 characters, the
    // code 800000 and the openings 1400000; the last space is trimmed, which leaves 2200005.
    EXPECT_EQ(text.size(), 6 + code.size() + openings.size() - 1);

    // Entities and tags at the very end of a page.
    EXPECT_EQ(htmlToPlainText("a&#x41;&#65;&#1a;&#xzz;&#;&amp"), "aAA&#xzz;&#;&amp");
    EXPECT_EQ(htmlToPlainText("x</p"), "x</p");
    // A space before the bracket still closes the script, and an opening style tag with nothing
    // after it is removed.
    EXPECT_EQ(htmlToPlainText("<script>hidden</script >shown<style>"), "shown");
    EXPECT_EQ(htmlTitle("<title>" + code + "<h1>never closed"), "");
    // The second opening tag inside the title counts as a break between words, not as a new title.
    EXPECT_EQ(htmlTitle("<title>a<title>b</title>"), "a b");
}

TEST(HelpBook, ContentsAndIndexFromTheirBytes)
{
    HelpContents contents;
    QString error;
    EXPECT_TRUE(parseHelpContents("<contents title=\"T\"><page title=\"P\" file=\"p.htm\"/></contents>", contents, error));
    ASSERT_EQ(contents.topics.size(), 1u);
    // The same path rule holds for bytes that never were a file.
    EXPECT_FALSE(parseHelpContents("<contents><page title=\"P\" file=\"../p.htm\"/></contents>", contents, error));
    EXPECT_EQ(contents.topics.size(), 1u);   // left as it was
    std::vector<HelpIndexEntry> index;
    EXPECT_TRUE(parseHelpIndex("<index><entry term=\"b\" file=\"b.htm\"/><entry term=\"A\" file=\"a.htm\"/></index>",
                               index, error));
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].term, "A");
    EXPECT_FALSE(parseHelpIndex("<index><entry term=\"A\"", index, error));
}
