/*
 * Builds the help window and keeps its page browser, contents tree, index and search in step.
 * loadContents must run before pages are opened from the tree or searched, since it fills the
 * contents that both draw on. Clicks in the tree, the index and the results go through
 * openRelative to showPage, while links in a page go through linkClicked to the same method. Each
 * change of page, Back and Forward included, comes back as the browser's sourceChanged signal to
 * pageChanged, which sets the highlights and selects the matching tree entry. A static list
 * records the open viewers, so that closeAll can find them.
 */
#include "help/helpviewer.h"

#include "help/helpengine.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "platform/windowregistry.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kFileRole = Qt::UserRole;
constexpr int kMaxHighlights = 2000;

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    return b;
}
} // namespace

QList<QPointer<UniHelpViewer>>& UniHelpViewer::viewers()
{
    static QList<QPointer<UniHelpViewer>> list;
    return list;
}

// A QPointer turns null when its object is deleted, so entries of deleted viewers are passed over
// here.
QList<UniHelpViewer*> UniHelpViewer::openViewers()
{
    QList<UniHelpViewer*> result;
    for (const auto& v : viewers())
        if (v)
            result << v.data();
    return result;
}

void UniHelpViewer::closeAll()
{
    // Walks the copy made by openViewers, because close() leads through closeEvent to forget,
    // which removes entries from the shared list during the loop.
    for (UniHelpViewer* v : openViewers())
        v->close();
}

UniHelpViewer::UniHelpViewer(const UniHelpEngine& engine, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("UniHelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The settings are copied, so a later change to the engine does not reach a viewer that is
    // already open.
    folder = QDir::cleanPath(engine.HelpFolder);
    homePage = engine.HomePage;
    title = engine.HelpTitle;
    printSettings = engine.PrintSettings;
    iconCategory = engine.IconCategory;
    iconCategoryOpen = engine.IconCategoryOpen;
    iconPage = engine.IconPage;
    useSearch = engine.UseFullTextSearch;
    useHighlights = engine.ShowSearchHighlights;
    setWindowTitle(title);
    // Needs the fields set above: it reads folder for the browser's search paths and useSearch for
    // the Search tab.
    buildControls(engine);
    viewers().append(this);
}

UniHelpViewer::~UniHelpViewer()
{
    forget();
}

// Runs from closeEvent and again from the destructor. A viewer deleted without being closed, as
// when Run cannot load the contents, gets here through the destructor alone. Null entries are
// cleared out in the same pass.
void UniHelpViewer::forget()
{
    viewers().removeIf([this](const QPointer<UniHelpViewer>& v) { return !v || v.data() == this; });
    WindowRegistry::instance().remove(this);
}

void UniHelpViewer::showEvent(QShowEvent* event)
{
    // A shown help window is one of the program's open windows; the model
    // window recognises it by its class when it decides whether to quit.
    WindowRegistry::instance().add(this);
    QWidget::showEvent(event);
}

void UniHelpViewer::closeEvent(QCloseEvent* event)
{
    // A closed viewer is gone for the program at once, though Qt deletes it later.
    forget();
    event->accept();
}

void UniHelpViewer::buildControls(const UniHelpEngine& engine)
{
    setMinimumSize(320, 200);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    BackButton = makeButton(this, "BackButton", tr("Back"), tr("The page shown before"));
    ForwardButton = makeButton(this, "ForwardButton", tr("Forward"), tr("The page shown after"));
    HomeButton = makeButton(this, "HomeButton", tr("Home"), tr("The help's first page"));
    PrintButton = makeButton(this, "PrintButton", tr("Print..."), tr("Print the page on show"));
    PrintButton->setVisible(engine.ShowPrintButton);
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addWidget(HomeButton);
    bar->addStretch(1);
    bar->addWidget(PrintButton);
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("HelpSplitter"));
    split->setChildrenCollapsible(false);
    Tabs = new QTabWidget(split);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setUsesScrollButtons(false); // all three tabs always in sight

    ContentsTree = new QTreeWidget;
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    ContentsTree->setHeaderHidden(true);
    ContentsTree->setRootIsDecorated(true);
    // Long titles scroll sideways rather than being cut short.
    ContentsTree->setTextElideMode(Qt::ElideNone);
    ContentsTree->header()->setStretchLastSection(false);
    ContentsTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ContentsTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Tabs->addTab(ContentsTree, tr("Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(2, 4, 2, 2);
    IndexField = new QLineEdit(indexPage);
    IndexField->setObjectName(QStringLiteral("IndexField"));
    IndexField->setPlaceholderText(tr("Type a word"));
    IndexList = new QListWidget(indexPage);
    IndexList->setObjectName(QStringLiteral("IndexList"));
    indexLayout->addWidget(IndexField);
    indexLayout->addWidget(IndexList);
    Tabs->addTab(indexPage, tr("Index"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(2, 4, 2, 2);
    auto* searchRow = new QHBoxLayout;
    SearchField = new QLineEdit(searchPage);
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setPlaceholderText(tr("Words to find"));
    SearchButton = makeButton(searchPage, "SearchButton", tr("Find"), tr("Find the pages with every word"));
    searchRow->addWidget(SearchField, 1);
    searchRow->addWidget(SearchButton);
    SearchResults = new QListWidget(searchPage);
    SearchResults->setObjectName(QStringLiteral("SearchResults"));
    SearchStatus = new QLabel(searchPage);
    SearchStatus->setObjectName(QStringLiteral("SearchStatus"));
    SearchStatus->setWordWrap(true);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(SearchResults, 1);
    searchLayout->addWidget(SearchStatus);
    // Without full-text search the page gets no tab and so no owner, and must be deleted here.
    // deleteLater keeps its widgets alive until control is back in the event loop, since the
    // connects further down still use them.
    if (useSearch)
        Tabs->addTab(searchPage, tr("Search"));
    else
        searchPage->deleteLater();

    Browser = new QTextBrowser(split);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The browser only reports a clicked link; linkClicked decides whether it opens here or
    // outside and reports a missing page.
    Browser->setOpenLinks(false);
    Browser->setSearchPaths({folder});
    QFont font;
    // AltFont is taken only when it is installed and FontName is not. With Arial missing and
    // Helvetica present this gives Helvetica; with both missing it stays Arial and Qt picks a
    // substitute.
    const QString family = QFontDatabase::hasFamily(engine.FontName) || !QFontDatabase::hasFamily(engine.AltFont)
                               ? engine.FontName
                               : engine.AltFont;
    font.setFamilies({family, engine.AltFont});
    font.setPixelSize(std::max(6, engine.FontSize));
    Browser->document()->setDefaultFont(font);

    split->addWidget(Tabs);
    split->addWidget(Browser);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({Tabs->minimumSizeHint().width(), 400});
    outer->addWidget(split, 1);

    // There is no history yet; from here on the browser's backwardAvailable and forwardAvailable
    // signals switch the two buttons.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);

    // Back and Forward move within the browser's own history without passing through showPage;
    // pageChanged still runs for them because it hangs on sourceChanged.
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(HomeButton, &QToolButton::clicked, this, [this] { openRelative(homePage); });
    connect(PrintButton, &QToolButton::clicked, this, [this] { printPage(); });
    connect(Browser, &QTextBrowser::anchorClicked, this, &UniHelpViewer::linkClicked);
    connect(Browser, &QTextBrowser::sourceChanged, this, &UniHelpViewer::pageChanged);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);

    auto openTreeItem = [this](QTreeWidgetItem* item) {
        if (syncingTree || !item)
            return;
        // Chapters without a page of their own carry an empty file, and a click on them opens
        // nothing.
        const QString file = item->data(0, kFileRole).toString();
        if (!file.isEmpty())
            openRelative(file);
    };
    connect(ContentsTree, &QTreeWidget::itemClicked, this, openTreeItem);
    connect(ContentsTree, &QTreeWidget::itemActivated, this, openTreeItem);
    connect(ContentsTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { item->setIcon(0, iconCategoryOpen); });
    connect(ContentsTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { item->setIcon(0, iconCategory); });

    auto openIndexItem = [this](QListWidgetItem* item) {
        if (item)
            openRelative(item->data(kFileRole).toString());
    };
    connect(IndexList, &QListWidget::itemClicked, this, openIndexItem);
    connect(IndexList, &QListWidget::itemActivated, this, openIndexItem);
    connect(IndexField, &QLineEdit::textEdited, this, &UniHelpViewer::indexFieldEdited);
    connect(IndexField, &QLineEdit::returnPressed, this,
            [this, openIndexItem] { openIndexItem(IndexList->currentItem()); });

    auto runSearch = [this] { search(SearchField->text()); };
    connect(SearchField, &QLineEdit::returnPressed, this, runSearch);
    connect(SearchButton, &QToolButton::clicked, this, runSearch);
    auto openHit = [this](QListWidgetItem* item) {
        if (!item)
            return;
        // Must be set before openRelative, because pageChanged takes these words over while the
        // page is being opened.
        if (useHighlights)
            pendingHighlights = HelpSearch::queryWords(SearchField->text());
        openRelative(item->data(kFileRole).toString());
    };
    connect(SearchResults, &QListWidget::itemClicked, this, openHit);
    connect(SearchResults, &QListWidget::itemActivated, this, openHit);
}

bool UniHelpViewer::loadContents()
{
    QString error;
    HelpContents read;
    // Read into a local first, so that a failure leaves the contents and the tree untouched. The
    // caller gets false after the user has been told and need not report it again.
    if (!readHelpContents(QDir(folder).filePath(QStringLiteral("uhtoc.xml")), read, error)) {
        prompts().message(tr("The help contents could not be read: %1").arg(error));
        return false;
    }
    contents = std::move(read);
    ContentsTree->clear();
    fillContents(nullptr, contents.topics);
    fitContentsPane();
    // A missing or damaged index leaves the Index tab empty; the pages still work.
    std::vector<HelpIndexEntry> readIndex;
    // The reason in error is not shown for the index; the field keeps its former value, which is
    // empty for a new viewer.
    if (readHelpIndex(QDir(folder).filePath(QStringLiteral("uhindex.xml")), readIndex, error))
        index = std::move(readIndex);
    fillIndex();
    // The pages in memory belong to the former contents, so the next search reads them afresh.
    searchLoaded = false;
    return true;
}

void UniHelpViewer::fitContentsPane()
{
    // Wide enough for the longest title with its chapter open, within reason:
    // the page keeps at least half of the window.
    ContentsTree->expandAll();
    // Measured while all chapters are open, because the column is sized by the rows in view;
    // collapsing first would leave out the titles of nested pages.
    ContentsTree->resizeColumnToContents(0);
    int wanted = ContentsTree->columnWidth(0) + ContentsTree->frameWidth() * 2 +
                 ContentsTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    ContentsTree->collapseAll();
    wanted = std::clamp(wanted, Tabs->minimumSizeHint().width(), 280);
    // The page is asked to have at least 300 pixels: with 280 wanted, a width of 600 gives it 320,
    // and a width of 500 gives 300 rather than 220. The splitter scales the two sizes to the room
    // it really has.
    if (auto* split = qobject_cast<QSplitter*>(Tabs->parentWidget()))
        split->setSizes({wanted, std::max(300, width() - wanted)});
}

// Adds one tree level in document order and calls itself for the children of each chapter. A null
// parent stands for the top level of the tree.
void UniHelpViewer::fillContents(QTreeWidgetItem* parent, const std::vector<HelpTopic>& topics)
{
    for (const HelpTopic& t : topics) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ContentsTree);
        item->setText(0, t.title);
        item->setToolTip(0, t.title);
        item->setData(0, kFileRole, t.file);
        item->setIcon(0, t.chapter ? iconCategory : iconPage);
        if (t.chapter)
            fillContents(item, t.children);
    }
}

void UniHelpViewer::fillIndex()
{
    IndexList->clear();
    for (size_t i = 0; i < index.size(); ++i) {
        const HelpIndexEntry& e = index[i];
        // Comparing with the two neighbours is enough because readHelpIndex returns the entries
        // sorted by term without regard to case, which puts equal terms side by side. The bounds
        // checks cover the first and last entry.
        const bool shared = (i > 0 && index[i - 1].term.compare(e.term, Qt::CaseInsensitive) == 0) ||
                            (i + 1 < index.size() && index[i + 1].term.compare(e.term, Qt::CaseInsensitive) == 0);
        QString text = e.term;
        if (shared) {
            // Tells equal terms apart by the page they lead to. If the contents do not list the
            // file, its bare name serves: "003-Sondrix/011-Model-Table.htm#arrivals" gives
            // "airwave (011-Model-Table)".
            QString where = topicTitle(contents, e.file);
            if (where.isEmpty())
                where = QFileInfo(e.file.section(QLatin1Char('#'), 0, 0)).completeBaseName();
            text += QStringLiteral(" (%1)").arg(where);
        }
        auto* item = new QListWidgetItem(text, IndexList);
        item->setData(kFileRole, e.file);
    }
}

// Selects the first entry that begins with the typed text, without opening it; Enter then opens
// the current entry. Empty input or text without a match leaves the selection where it was.
void UniHelpViewer::indexFieldEdited(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return;
    for (int i = 0; i < IndexList->count(); ++i) {
        QListWidgetItem* item = IndexList->item(i);
        if (item->text().startsWith(typed, Qt::CaseInsensitive)) {
            IndexList->setCurrentItem(item);
            IndexList->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

// Takes a file path with an optional "#anchor" and answers false when the file cannot be read or
// gives an empty document. pageChanged has already run by the time this returns, as the browser
// sends its signal from within setSource.
bool UniHelpViewer::showPage(const QString& path)
{
    const QString file = path.section(QLatin1Char('#'), 0, 0);
    // Everything after the first "#" is the anchor, so "a.htm#x#y" gives "x#y".
    const QString anchor = path.contains(QLatin1Char('#')) ? path.section(QLatin1Char('#'), 1) : QString();
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    Browser->setSource(url);
    return !Browser->document()->isEmpty();
}

void UniHelpViewer::openRelative(const QString& file)
{
    if (file.isEmpty())
        return;
    // The name is checked before it is joined to the folder, so a name with a ".." step is
    // reported as missing and not opened.
    if (!isSafeHelpFile(file) || !showPage(QDir(folder).filePath(file)))
        prompts().message(tr("This page is missing from the help folder: %1").arg(file));
}

void UniHelpViewer::linkClicked(const QUrl& url)
{
    // Links are relative to the page on show: "#arrivals" becomes that same page with the fragment
    // arrivals, and a bare file name is looked for in the page's own folder.
    const QUrl target = Browser->source().resolved(url);
    if (!target.isLocalFile()) {
        prompts().openUrl(target);
        return;
    }
    QString path = target.toLocalFile();
    // toLocalFile drops the fragment, so it is put back in the form that showPage splits again.
    if (target.hasFragment())
        path += QLatin1Char('#') + target.fragment();
    if (!showPage(path))
        prompts().message(tr("This page is missing from the help folder: %1").arg(QFileInfo(target.toLocalFile()).fileName()));
}

// The page on show relative to the help folder and without its anchor, or empty when the browser's
// source is not a local file.
QString UniHelpViewer::currentFile() const
{
    const QUrl src = Browser->source();
    if (!src.isLocalFile())
        return QString();
    return QDir(folder).relativeFilePath(src.toLocalFile());
}

void UniHelpViewer::pageChanged(const QUrl& url)
{
    // The words count for one page change only: emptying the pending list means that the next page
    // opened by a link or the tree shows no marks, and applyHighlights then clears the old ones.
    highlightWords = pendingHighlights;
    pendingHighlights.clear();
    applyHighlights();

    // Keep the contents in step with the page on show.
    // The browser may announce the new page before source() returns it.
    const QString file = url.isLocalFile() ? QDir(folder).relativeFilePath(url.toLocalFile()) : QString();
    // While this is set, openTreeItem ignores the tree, so moving the selection to follow the page
    // cannot open a page in turn.
    syncingTree = true;
    // A page entry is a better match than a chapter that opens the same file.
    QTreeWidgetItem* match = nullptr;
    for (QTreeWidgetItemIterator it(ContentsTree); *it; ++it) {
        if ((*it)->data(0, kFileRole).toString().section(QLatin1Char('#'), 0, 0).compare(file, Qt::CaseInsensitive) != 0)
            continue;
        // The first match stands unless it has children and a later one has none. If the chapter
        // "Windows" and a page below it both name 010-Windows.htm, the page is selected; of two
        // such pages the first one stays.
        if (!match || (match->childCount() > 0 && (*it)->childCount() == 0))
            match = *it;
    }
    if (match) {
        // Opens every chapter above the match, as the entry could otherwise be selected inside a
        // closed branch.
        for (QTreeWidgetItem* p = match->parent(); p; p = p->parent())
            p->setExpanded(true);
        ContentsTree->setCurrentItem(match);
        ContentsTree->scrollToItem(match);
    } else {
        ContentsTree->clearSelection();
    }
    syncingTree = false;
}

// Replaces all marks at once, so an empty word list clears them. The marks are extra selections of
// the browser and leave the document unchanged.
void UniHelpViewer::applyHighlights()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* doc = Browser->document();
    for (const QString& word : highlightWords) {
        QTextCursor at(doc);
        // The limit holds for all words together: if the first word already has 2000 matches, the
        // later words get no marks.
        while (marks.size() < kMaxHighlights) {
            // Each find starts after the match selected by the last one, which moves the search
            // forward until a null cursor reports the end. The outer loop starts every word at the
            // top again.
            at = doc->find(word, at);
            if (at.isNull())
                break;
            QTextEdit::ExtraSelection mark;
            mark.cursor = at;
            mark.format.setBackground(QColor(0xFFE066));
            marks << mark;
        }
    }
    Browser->setExtraSelections(marks);
    if (!marks.isEmpty()) {
        // Scrolls to the paragraph of the first word's first match. The new cursor stands at the
        // start of that block and selects nothing, so no selection covers the mark.
        Browser->setTextCursor(QTextCursor(marks.first().cursor.block()));
        Browser->ensureCursorVisible();
    }
}

void UniHelpViewer::search(const QString& query)
{
    // Must come before any use of the search widgets, which buildControls deletes when full-text
    // search is off.
    if (!useSearch)
        return;
    // A query may come from a caller and not from the field. The field has to hold it all the
    // same, as the words to highlight are read from there when a result is opened.
    if (SearchField->text() != query)
        SearchField->setText(query);
    // The pages are read at the first search and kept, so opening the help window does not wait
    // for them.
    if (!searchLoaded) {
        QStringList files = contentsFiles(contents);
        // The contents need not list the home page, so it is added to be searchable; the check
        // without regard to case avoids reading it twice.
        if (!homePage.isEmpty() && !files.contains(homePage, Qt::CaseInsensitive))
            files.prepend(homePage);
        searchPages.load(folder, files, contents);
        searchLoaded = true;
    }
    SearchResults->clear();
    // Input without usable words is answered here, after the old results are gone, so the user is
    // asked for words and not told that no page matches.
    if (HelpSearch::queryWords(query).isEmpty()) {
        SearchStatus->setText(tr("Type one or more words."));
        return;
    }
    const auto hits = searchPages.find(query);
    for (const auto& hit : hits) {
        auto* item = new QListWidgetItem(hit.title, SearchResults);
        item->setData(kFileRole, hit.file);
        item->setToolTip(hit.count == 1 ? tr("%1 (1 hit)").arg(hit.title)
                                        : tr("%1 (%2 hits)").arg(hit.title).arg(hit.count));
    }
    if (hits.empty())
        SearchStatus->setText(tr("No page holds every word."));
    else if (hits.size() == 1)
        SearchStatus->setText(tr("1 page found."));
    else
        SearchStatus->setText(tr("%1 pages found.").arg(hits.size()));
}

// Answers false when the print dialog is not accepted, and nothing is printed then.
bool UniHelpViewer::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Set before the dialog, which can then start from the stored layout; without a readable one
    // the printer keeps its defaults.
    if (const auto layout = pageLayoutFromText(printSettings))
        printer.setPageLayout(*layout);
    if (!prompts().printDialog(printer))
        return false;
    Browser->document()->print(&printer);
    return true;
}
