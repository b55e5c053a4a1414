#include "app/app.h"
#include "help/helpbook.h"
#include "help/helpengine.h"
#include "help/helpfiles.h"
#include "help/helpviewer.h"
#include "platform/menu.h"
#include "platform/windowregistry.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A copy of the program's help folder in a temporary folder, so that tests
// can break it without touching the real one.
void copyHelpInto(const QString& target)
{
    const QDir source(kSourceHelp);
    ASSERT_TRUE(source.exists()) << kSourceHelp.toStdString();
    QDirIterator it(source.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = source.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target + "/" + rel).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target + "/" + rel)) << rel.toStdString();
    }
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        scripted().openedUrls.clear();
        ASSERT_TRUE(root.isValid());
        appDir = root.filePath("bin");
        helpDir = appDir + "/Help";
        ASSERT_TRUE(QDir().mkpath(appDir));
    }
    void TearDown() override
    {
        UniHelpViewer::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UniHelpGlobals::UniHelp.reset();
        App::instance().setApplicationFolder(QString());
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
        scripted().openedUrls.clear();
        // The open event chose the program's fonts from those installed.
        useSetUpFonts();
    }
    // Starts the application as the program does, from a program folder
    // that has a copy of the help beside it, or none.
    void start(bool withHelp)
    {
        if (withHelp)
            copyHelpInto(helpDir);
        App::instance().setApplicationFolder(appDir);
        App::instance().Event_Open();
        ASSERT_TRUE(UniHelpGlobals::UniHelp);
    }
    bool chooseGuide() { return Menu::instance().choose("HelpGuide"); }
    UniHelpViewer* onlyViewer()
    {
        const auto viewers = UniHelpViewer::openViewers();
        return viewers.size() == 1 ? viewers.first() : nullptr;
    }
    QTemporaryDir root;
    QString appDir;
    QString helpDir;
};

} // namespace

// ---- the help window ----

TEST_F(HelpViewerTest, GuideOpensTheIntroductionWithContentsAndIndex)
{
    start(true);
    Menu::instance().enableMenuItems();
    EXPECT_TRUE(Menu::instance().isEnabled("HelpGuide"));
    EXPECT_TRUE(chooseGuide());
    EXPECT_TRUE(scripted().asked.isEmpty()) << scripted().asked.join("; ").toStdString();
    UniHelpViewer* v = onlyViewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->helpFolder(), helpDir);
    // The program's window list knows it as a help window.
    EXPECT_EQ(WindowRegistry::instance().findByClass("UniHelpViewer"), v);
    EXPECT_EQ(v->windowTitle(), "Sondrix Help");
    EXPECT_EQ(v->geometry(), QRect(50, 80, 600, 350));
    EXPECT_EQ(v->currentFile(), "003-Sondrix/001-Introduction.htm");
    EXPECT_TRUE(v->Browser->toPlainText().contains("Sondrix User Guide"));

    // Contents: the chapters of uhtoc.xml, the page on show selected.
    ASSERT_EQ(v->ContentsTree->topLevelItemCount(), 5);
    EXPECT_EQ(v->ContentsTree->topLevelItem(0)->text(0), "Getting started");
    ASSERT_NE(v->ContentsTree->currentItem(), nullptr) << v->currentFile().toStdString();
    EXPECT_EQ(v->ContentsTree->currentItem()->text(0), "Introduction");

    // Clicking a page of the contents shows it; Back returns.
    QTreeWidgetItem* data = v->ContentsTree->topLevelItem(2)->child(0);
    ASSERT_EQ(data->text(0), "Data window");
    emit v->ContentsTree->itemClicked(data, 0);
    EXPECT_EQ(v->currentFile(), "003-Sondrix/020-Data-Window.htm");
    ASSERT_TRUE(v->grab().save(testOutputPath("help_table_page.png")));
    ASSERT_TRUE(v->BackButton->isEnabled());
    QTest::mouseClick(v->BackButton, Qt::LeftButton);
    EXPECT_EQ(v->currentFile(), "003-Sondrix/001-Introduction.htm");
    QTest::mouseClick(v->HomeButton, Qt::LeftButton);
    EXPECT_EQ(v->currentFile(), "introduction.html");

    // Index: typing selects the first matching term; Return opens it.
    v->Tabs->setCurrentIndex(1);
    QTest::keyClicks(v->IndexField, "dix");
    ASSERT_NE(v->IndexList->currentItem(), nullptr);
    EXPECT_EQ(v->IndexList->currentItem()->text(), "Dix formula");
    QTest::keyClick(v->IndexField, Qt::Key_Return);
    EXPECT_EQ(v->currentFile(), "003-Sondrix/045-Model-from-Picks.htm");
    ASSERT_TRUE(v->grab().save(testOutputPath("help_index.png")));
    // A term with several pages names each page.
    EXPECT_FALSE(v->IndexList->findItems("picks (Data window)", Qt::MatchExactly).isEmpty());

    v->Tabs->setCurrentIndex(0);
    v->ContentsTree->expandAll();
    QTest::qWait(1);
    ASSERT_TRUE(v->grab().save(testOutputPath("help_window.png")));

    // Closed, it no longer counts as an open window.
    v->close();
    EXPECT_FALSE(WindowRegistry::instance().containsClass("UniHelpViewer"));
    EXPECT_TRUE(UniHelpViewer::openViewers().isEmpty());
}

TEST_F(HelpViewerTest, SearchFindsPagesAndHighlightsTheWords)
{
    start(true);
    ASSERT_TRUE(chooseGuide());
    UniHelpViewer* v = onlyViewer();
    ASSERT_NE(v, nullptr);
    v->Tabs->setCurrentIndex(2);
    QTest::keyClicks(v->SearchField, "Dix formula");
    QTest::keyClick(v->SearchField, Qt::Key_Return);
    ASSERT_GE(v->SearchResults->count(), 1);
    QStringList titles;
    for (int i = 0; i < v->SearchResults->count(); ++i)
        titles << v->SearchResults->item(i)->text();
    EXPECT_TRUE(titles.contains("Model from Picks")) << titles.join(", ").toStdString();
    EXPECT_FALSE(v->SearchStatus->text().isEmpty());

    QListWidgetItem* hit = v->SearchResults->findItems("Model from Picks", Qt::MatchExactly).value(0);
    ASSERT_NE(hit, nullptr);
    emit v->SearchResults->itemClicked(hit);
    EXPECT_EQ(v->currentFile(), "003-Sondrix/045-Model-from-Picks.htm");
    EXPECT_EQ(v->highlightedWords(), QStringList({"dix", "formula"}));
    EXPECT_FALSE(v->Browser->extraSelections().isEmpty());
    ASSERT_TRUE(v->grab().save(testOutputPath("help_search.png")));

    // Opening a page another way drops the marks.
    QTest::mouseClick(v->HomeButton, Qt::LeftButton);
    EXPECT_TRUE(v->Browser->extraSelections().isEmpty());

    // A word found nowhere lists nothing and says so.
    v->search("zzzqqq");
    EXPECT_EQ(v->SearchResults->count(), 0);
    EXPECT_EQ(v->SearchStatus->text(), "No page holds every word.");
}

TEST_F(HelpViewerTest, GuideWithoutTheHelpFolder)
{
    // Neither beside the program nor one folder up: the item is disabled,
    // and the command itself (should it be reached) reports the failure.
    start(false);
    Menu::instance().enableMenuItems();
    EXPECT_FALSE(Menu::instance().isEnabled("HelpGuide"));
    EXPECT_FALSE(chooseGuide());
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_FALSE(App::instance()._HelpGuide_Action());
    EXPECT_EQ(scripted().asked, QStringList({"message: Help files not found in help folder with Sondrix"}));
    EXPECT_TRUE(UniHelpViewer::openViewers().isEmpty());

    // A folder made after start-up enables the item at the next menu
    // preparation, but the guide is still looked for where it was at start.
    scripted().clear();
    copyHelpInto(helpDir);
    Menu::instance().enableMenuItems();
    EXPECT_TRUE(Menu::instance().isEnabled("HelpGuide"));
    EXPECT_TRUE(chooseGuide()); // chosen, and it fails
    EXPECT_EQ(scripted().asked, QStringList({"message: Help files not found in help folder with Sondrix"}));
    EXPECT_TRUE(UniHelpViewer::openViewers().isEmpty());
}

TEST_F(HelpViewerTest, GuideFromTheFolderOneUp)
{
    copyHelpInto(root.filePath("Help"));
    start(false);
    ASSERT_TRUE(chooseGuide());
    ASSERT_NE(onlyViewer(), nullptr);
    EXPECT_EQ(onlyViewer()->helpFolder(), root.filePath("Help"));
}

TEST_F(HelpViewerTest, GuideWithoutItsPageReportsAndOpensNothing)
{
    start(true);
    ASSERT_TRUE(QFile::remove(helpDir + "/003-Sondrix/001-Introduction.htm"));
    EXPECT_FALSE(App::instance()._HelpGuide_Action());
    EXPECT_EQ(scripted().asked, QStringList({"message: Help files not found in help folder with Sondrix"}));
    EXPECT_TRUE(UniHelpViewer::openViewers().isEmpty());
    EXPECT_FALSE(WindowRegistry::instance().containsClass("UniHelpViewer"));
}

TEST_F(HelpViewerTest, UnreadableContentsAreReportedByTheViewer)
{
    start(true);
    writeFile(helpDir + "/uhtoc.xml", "<contents><page title='broken'");
    // The viewer reports it itself and closes; the command counts as done.
    EXPECT_TRUE(chooseGuide());
    ASSERT_EQ(scripted().asked.size(), 1);
    EXPECT_TRUE(scripted().asked[0].startsWith("message: The help contents could not be read"));
    EXPECT_TRUE(UniHelpViewer::openViewers().isEmpty());

    // A missing index only leaves the Index tab empty.
    scripted().clear();
    copyHelpInto(root.filePath("again"));
    ASSERT_TRUE(QFile::remove(root.filePath("again/uhindex.xml")));
    UniHelpGlobals::UniHelp->HelpFolder = root.filePath("again");
    EXPECT_TRUE(chooseGuide());
    EXPECT_TRUE(scripted().asked.isEmpty());
    ASSERT_NE(onlyViewer(), nullptr);
    EXPECT_EQ(onlyViewer()->IndexList->count(), 0);
}

TEST_F(HelpViewerTest, GuideAgainReplacesTheOpenHelpWindow)
{
    start(true);
    ASSERT_TRUE(chooseGuide());
    QPointer<UniHelpViewer> first = onlyViewer();
    ASSERT_TRUE(first);
    first->showPage(helpDir + "/003-Sondrix/070-Model-File.htm");
    ASSERT_TRUE(chooseGuide());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_NE(onlyViewer(), nullptr);
    EXPECT_EQ(onlyViewer()->currentFile(), "003-Sondrix/001-Introduction.htm");
    int helpWindows = 0;
    for (QWidget* w : WindowRegistry::instance().windows())
        helpWindows += w->inherits("UniHelpViewer") ? 1 : 0;
    EXPECT_EQ(helpWindows, 1);
}

TEST_F(HelpViewerTest, GuideOpensWhollyOnTheScreen)
{
    start(true);
    UniHelpGlobals::UHelpLeft = 5000;
    UniHelpGlobals::UHelpTop = -300;
    ASSERT_TRUE(chooseGuide());
    UniHelpViewer* v = onlyViewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(v->frameGeometry()));
    UniHelpGlobals::UHelpLeft = 50;
    UniHelpGlobals::UHelpTop = 80;
}

TEST_F(HelpViewerTest, LinksOpenPagesAndPrintingGoesThroughThePrintDialog)
{
    start(true);
    ASSERT_TRUE(chooseGuide());
    UniHelpViewer* v = onlyViewer();
    ASSERT_NE(v, nullptr);
    emit v->Browser->anchorClicked(QUrl("090-Worked-Session.htm"));
    EXPECT_EQ(v->currentFile(), "003-Sondrix/090-Worked-Session.htm");
    emit v->Browser->anchorClicked(QUrl("https://example.org/elsewhere"));
    EXPECT_EQ(scripted().openedUrls.value(0), QUrl("https://example.org/elsewhere"));
    emit v->Browser->anchorClicked(QUrl("no-such-page.htm"));
    EXPECT_TRUE(scripted().asked.last().startsWith("message: This page is missing"));
    EXPECT_EQ(v->currentFile(), "003-Sondrix/090-Worked-Session.htm");

    // Cancelled print dialog: nothing printed.
    scripted().clear();
    QTest::mouseClick(v->PrintButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked, QStringList({"print"}));
    const QString pdf = testOutputPath("help_page.pdf");
    QFile::remove(pdf);
    scripted().answer(pdf);
    EXPECT_TRUE(v->printPage());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST(HelpSettings, EngineSettingsAndUpdatesPage)
{
    UniHelpEngine engine;
    EXPECT_FALSE(engine.AutoSet);
    EXPECT_EQ(engine.FontName, "Arial");
    EXPECT_EQ(engine.AltFont, "Helvetica");
    EXPECT_EQ(engine.FontSize, 11);
    EXPECT_TRUE(engine.UseFullTextSearch);
    EXPECT_TRUE(engine.ShowSearchHighlights);
    EXPECT_TRUE(engine.ShowPrintButton);
    EXPECT_FALSE(engine.UseVirtualVolume);
    EXPECT_EQ(engine.HomePage, "introduction.html");
    EXPECT_EQ(engine.HelpTitle, "Sondrix Help");
    EXPECT_TRUE(engine.PrintSettings.isEmpty());
    EXPECT_EQ(engine.HelpFolder, locateHelpFolder());
    // The engine's own bounds until the application sets its own.
    EXPECT_EQ(UniHelpGlobals::UHelpWidth, 900);
    EXPECT_EQ(UniHelpGlobals::UHelpHeight, 600);
    startHelpEngine();
    EXPECT_EQ(UniHelpGlobals::UHelpWidth, 600);
    EXPECT_EQ(UniHelpGlobals::UHelpHeight, 350);
    EXPECT_EQ(UniHelpGlobals::UHelpTop, 80);
    EXPECT_EQ(UniHelpGlobals::UHelpLeft, 50);
    UniHelpGlobals::UniHelp.reset();

    // The build puts the help beside the program, where it is looked for first.
    EXPECT_EQ(locateHelpFolder(), QDir(QCoreApplication::applicationDirPath()).filePath("Help"));
    EXPECT_EQ(App::instance().HelpFolder(), locateHelpFolder());

    // Beside the program first, else one folder up (named even when absent).
    QTemporaryDir root;
    const QString app = root.filePath("inst/bin");
    ASSERT_TRUE(QDir().mkpath(app));
    EXPECT_EQ(locateHelpFolder(app), root.filePath("inst/Help"));
    ASSERT_TRUE(QDir().mkpath(root.filePath("inst/Help")));
    EXPECT_EQ(locateHelpFolder(app), root.filePath("inst/Help"));
    ASSERT_TRUE(QDir().mkpath(app + "/Help"));
    EXPECT_EQ(locateHelpFolder(app), app + "/Help");

    // Help > Updates (web) opens the publisher's page in the browser.
    scripted().clear();
    scripted().openedUrls.clear();
    Menu::instance().choose("HelpUpdatesweb");
    ASSERT_EQ(scripted().openedUrls.size(), 1);
    const QUrl url = scripted().openedUrls[0];
    EXPECT_EQ(url.path(), "/web/geophysics");
    EXPECT_TRUE(url.scheme().startsWith("http")) << url.toString().toStdString();
    EXPECT_FALSE(url.host().isEmpty());
    scripted().clear();
    scripted().openedUrls.clear();
}
