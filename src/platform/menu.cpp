/*
 * Builds one set of menus shared by the whole program and routes each chosen item, by name, to
 * whatever can handle it. A click, a shortcut or choose() triggers the item's action, which calls
 * dispatch(): the front window is asked first, then the application's handlers, and quitting is
 * the last resort. Enabled states are not kept current in between; enableMenuItems() rebuilds them
 * just before they matter, when a menu opens, a shortcut is pressed or choose() runs.
 */
#include "platform/menu.h"

#include "platform/menuhandlers.h"
#include "platform/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

Menu& Menu::instance()
{
    // Lives until the program ends; its menus are top-level widgets that must
    // not outlive the application object, so it is never deleted.
    static Menu* menu = new Menu;
    return *menu;
}

Menu::Menu()
{
    // File
    QMenu* file = addMenu(QStringLiteral("UntitledMenu4"), QStringLiteral("&File"), false);
    addItem(file, QStringLiteral("FileOpenModel"), QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    addSeparator(file, QStringLiteral("UntitledMenu6"));
    addItem(file, QStringLiteral("FileSaveModel"), QStringLiteral("&Save Model..."));
    addItem(file, QStringLiteral("FileSaveData"), QStringLiteral("Save Data..."));
    addItem(file, QStringLiteral("FilePageSetup"), QStringLiteral("Page Set&up..."));
    addItem(file, QStringLiteral("FilePrint"), QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(file, QStringLiteral("UntitledMenu5"));
    addItem(file, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), true)
        ->setMenuRole(QAction::QuitRole);

    // Edit
    QMenu* edit = addMenu(QStringLiteral("UntitledMenu2"), QStringLiteral("&Edit"), false);
    addItem(edit, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    addSeparator(edit, QStringLiteral("UntitledMenu3"));
    addItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(edit, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, QStringLiteral("EditCopyModel"), QStringLiteral("Copy &Model"));
    addItem(edit, QStringLiteral("EditPasteModelTimes"), QStringLiteral("Pa&ste Model Times"));
    addItem(edit, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    addItem(edit, QStringLiteral("EditClear"), QStringLiteral("Cle&ar"));
    addItem(edit, QStringLiteral("EditPreferences"), QStringLiteral("P&references..."),
            QKeySequence(Qt::CTRL | Qt::Key_Comma))
        ->setMenuRole(QAction::PreferencesRole);

    // Units
    QMenu* units = addMenu(QStringLiteral("UnitsMenu"), QStringLiteral("&Units"), false);
    addItem(units, QStringLiteral("Unitsmillisecondsms"), QStringLiteral("mi&lliseconds (ms)"));
    addItem(units, QStringLiteral("Unitssecondss"), QStringLiteral("&seconds (s)"));
    addSeparator(units, QStringLiteral("UntitledMenu1"));
    addItem(units, QStringLiteral("Unitsmetersm"), QStringLiteral("m&eters (m)"));
    addItem(units, QStringLiteral("Unitskilometers"), QStringLiteral("k&ilometers"));
    addSeparator(units, QStringLiteral("UntitledMenu0"));
    addItem(units, QStringLiteral("Unitskms"), QStringLiteral("&km/s"));
    addItem(units, QStringLiteral("Unitsms"), QStringLiteral("&m/s"));
    // The unit items carry check marks (set by the unit switches).
    for (QAction* a : units->actions())
        if (!a->isSeparator())
            a->setCheckable(true);

    // View
    QMenu* view = addMenu(QStringLiteral("ViewMenu"), QStringLiteral("&View"), false);
    addItem(view, QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));

    // Window
    QMenu* window = addMenu(QStringLiteral("WindowMenu"), QStringLiteral("&Window"), false);
    addItem(window, QStringLiteral("WindowModel"), QStringLiteral("&Model"));
    addItem(window, QStringLiteral("WindowPlot"), QStringLiteral("&Plot"));
    addItem(window, QStringLiteral("WindowData"), QStringLiteral("&Data"));
    addItem(window, QStringLiteral("WindowSection"), QStringLiteral("&Section"));
    addItem(window, QStringLiteral("WindowFit"), QStringLiteral("&Fit"), {}, true);

    // Help; with no application menu on this platform the About item is the
    // Help menu's last entry.
    QMenu* help = addMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"), true);
    addItem(help, QStringLiteral("HelpGuide"), QStringLiteral("&Guide..."), {}, true);
    addItem(help, QStringLiteral("HelpUpdatesweb"), QStringLiteral("&Updates (web)"), {}, true);
    addItem(help, QStringLiteral("AppleTalvaneModelII"), QStringLiteral("&About Sondrix..."))
        ->setMenuRole(QAction::AboutRole);

    // Before a shortcut acts its item's state must be up to date.
    qApp->installEventFilter(this);
}

QMenu* Menu::addMenu(const QString& name, const QString& caption, bool autoEnable)
{
    auto* m = new QMenu(caption);
    m->setObjectName(name);
    // The menu's title action takes the same name as the menu, so item() can return it and
    // setText() or setVisible() can act on a whole menu.
    m->menuAction()->setObjectName(name);
    m_menus << m;
    if (autoEnable)
        m_autoEnabled << m->menuAction();
    // Refreshing as the menu opens means the user sees states that fit the window in front at that
    // moment.
    connect(m, &QMenu::aboutToShow, this, &Menu::enableMenuItems);
    return m;
}

QAction* Menu::addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                       bool autoEnable)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    // Qt's default role guesses from the caption and may move items such as Quit or Preferences on
    // macOS. Items that should have a role get it from the caller, on the returned action, after
    // this.
    a->setMenuRole(QAction::NoRole);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // The menus are not tied to one window, so the shortcut has to work whichever of the
        // program's windows is active. The list filled next is what eventFilter() checks key
        // presses against.
        a->setShortcutContext(Qt::ApplicationShortcut);
        m_shortcuts << shortcut;
    }
    if (autoEnable)
        m_autoEnabled << a;
    // Items that depend on a handler start disabled and stay so until the first enableMenuItems()
    // in which a handler turns them on.
    a->setEnabled(autoEnable);
    // The name is captured by value because the action outlives this call.
    connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
    menu->addAction(a);
    return a;
}

void Menu::addSeparator(QMenu* menu, const QString& name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    a->setEnabled(false);
}

void Menu::attach(QMenuBar* bar)
{
    // A menu bar does not take ownership of the menus, so the same objects can sit in several
    // bars, and a change to an item's text, check mark or state shows in each of them.
    for (QMenu* m : m_menus)
        bar->addMenu(m);
}

QList<QAction*> Menu::items() const
{
    QList<QAction*> list;
    for (QMenu* m : m_menus)
        list << m->actions();
    return list;
}

QAction* Menu::item(const QString& name) const
{
    for (QMenu* m : m_menus) {
        // Names match without regard to case. A menu's own name is tried before those of its
        // entries, and the first match wins, so names need to be unique across all menus.
        // Separators have names too and can be found here, for instance to hide one.
        if (m->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return m->menuAction();
        for (QAction* a : m->actions())
            if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return a;
    }
    return nullptr;
}

QMenu* Menu::menu(const QString& name) const
{
    for (QMenu* m : m_menus)
        if (m->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

bool Menu::autoEnable(const QString& name) const
{
    QAction* a = item(name);
    return a && m_autoEnabled.contains(a);
}

void Menu::setEnabled(const QString& name, bool enabled)
{
    if (QAction* a = item(name))
        a->setEnabled(enabled);
}

void Menu::setText(const QString& name, const QString& text)
{
    if (QAction* a = item(name))
        a->setText(text);
}

void Menu::setVisible(const QString& name, bool visible)
{
    if (QAction* a = item(name))
        a->setVisible(visible);
}

void Menu::setChecked(const QString& name, bool checked)
{
    if (QAction* a = item(name))
        a->setChecked(checked);
}

bool Menu::isEnabled(const QString& name) const
{
    QAction* a = item(name);
    return a && a->isEnabled();
}

QString Menu::text(const QString& name) const
{
    QAction* a = item(name);
    return a ? a->text() : QString();
}

QWidget* Menu::frontWindow() const
{
    WindowRegistry& registry = WindowRegistry::instance();
    // An active window the registry does not know, such as a dialog, gives null rather than the
    // window behind it, so menu commands do not reach a window the user is not in. The registry is
    // asked only when no window of the program is active.
    if (QWidget* active = QApplication::activeWindow())
        return registry.contains(active) ? active : nullptr;
    return registry.frontVisible();
}

void Menu::enableMenuItems()
{
    // A handler called below may itself lead back here; the nested call returns at once, so it
    // cannot reset states that the outer pass is still setting.
    if (m_inEnable)
        return;
    m_inEnable = true;
    // Everything starts from the default, so an item enabled for the previous front window does
    // not stay enabled for the next. Handlers therefore only need to turn on what applies now.
    // Menu titles are not touched, as only the entries are walked.
    for (QMenu* m : m_menus)
        for (QAction* a : m->actions())
            if (!a->isSeparator())
                a->setEnabled(m_autoEnabled.contains(a));
    if (auto* front = dynamic_cast<MenuHandlers*>(frontWindow()))
        front->enableMenuItems();
    // The application's handlers run after the window's, so where both set the same item the
    // application's setting stands.
    if (m_app)
        m_app->enableMenuItems();
    m_inEnable = false;
}

bool Menu::dispatch(const QString& name)
{
    QPointer<QWidget> front = frontWindow();
    // A handler that answers true ends the search. One that answers false passes the command on,
    // so a window can take over an item, FileQuit included, or leave it to the application.
    if (auto* handlers = dynamic_cast<MenuHandlers*>(front.data()))
        if (handlers->menuAction(name))
            return true;
    if (m_app && m_app->menuAction(name))
        return true;
    // Quit has no handler of its own: the program quits, offering every
    // window its close.
    if (name.compare(QStringLiteral("FileQuit"), Qt::CaseInsensitive) == 0)
        return WindowRegistry::instance().quitApplication();
    return false;
}

bool Menu::choose(const QString& name)
{
    QAction* a = item(name);
    if (!a || a->isSeparator())
        return false;
    // The checks below must see states that fit the present front window, not those left from the
    // last time a menu was open.
    enableMenuItems();
    if (!a->isEnabled() || !a->isVisible())
        return false;
    // Runs dispatch() through the triggered signal. True here means that the item was triggered,
    // not that a handler accepted it.
    a->trigger();
    return true;
}

bool Menu::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut, and a disabled action's
    // shortcut does not fire. Without a refresh at this point, Ctrl+C could be ignored because
    // Copy was still disabled from an earlier window.
    if (event->type() == QEvent::ShortcutOverride && !m_inEnable) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_shortcuts.contains(pressed))
            enableMenuItems();
    }
    // The event is passed on rather than consumed, so the shortcut or the focused widget still
    // receives the key.
    return QObject::eventFilter(watched, event);
}
