#pragma once
// The help window: contents, index and full-text search beside a page view,
// with Back, Forward, Home and Print.

#include "help/helpbook.h"

#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QCloseEvent;
class QShowEvent;
class QUrl;
class UniHelpEngine;

class UniHelpViewer : public QWidget {
    Q_OBJECT
public:
    // Takes the engine's settings at the time it is made.
    explicit UniHelpViewer(const UniHelpEngine& engine, QWidget* parent = nullptr);
    ~UniHelpViewer() override;

    // Reads the contents and index of the help folder.  When the contents
    // cannot be read it says so in a message and answers false.
    bool loadContents();

    // Shows a page (an absolute path, optionally with "#anchor").  False
    // when it is not a readable file.
    bool showPage(const QString& path);

    // Runs a full-text search as if typed into the Search tab.
    void search(const QString& query);

    // Prints the page on show through the print dialog.
    bool printPage();

    // The open help windows, and closing them all.
    static QList<UniHelpViewer*> openViewers();
    static void closeAll();

    QString helpFolder() const { return folder; }
    QString currentFile() const; // relative to the help folder, no anchor
    QStringList highlightedWords() const { return highlightWords; }

    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
    QToolButton* HomeButton = nullptr;
    QToolButton* PrintButton = nullptr;
    QTabWidget* Tabs = nullptr;
    QTreeWidget* ContentsTree = nullptr;
    QLineEdit* IndexField = nullptr;
    QListWidget* IndexList = nullptr;
    QLineEdit* SearchField = nullptr;
    QToolButton* SearchButton = nullptr;
    QListWidget* SearchResults = nullptr;
    QLabel* SearchStatus = nullptr;
    QTextBrowser* Browser = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void forget();
    void buildControls(const UniHelpEngine& engine);
    void fillContents(QTreeWidgetItem* parent, const std::vector<HelpTopic>& topics);
    void fillIndex();
    void fitContentsPane();
    void openRelative(const QString& file);
    void linkClicked(const QUrl& url);
    void pageChanged(const QUrl& url);
    void applyHighlights();
    void indexFieldEdited(const QString& text);

    QString folder;
    QString homePage;
    QString title;
    QString printSettings;
    QIcon iconCategory;
    QIcon iconCategoryOpen;
    QIcon iconPage;
    bool useSearch = true;
    bool useHighlights = true;
    HelpContents contents;
    std::vector<HelpIndexEntry> index;
    HelpSearch searchPages;
    bool searchLoaded = false;
    QStringList pendingHighlights; // words to mark on the next page shown
    QStringList highlightWords;    // words marked on the page on show
    bool syncingTree = false;

    static QList<QPointer<UniHelpViewer>>& viewers();
};
