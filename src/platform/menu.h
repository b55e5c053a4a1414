#pragma once
// The program's one menu bar state: six shared QMenus (File, Edit, Units,
// View, Window, Help) with one QAction per item, whose objectName is the
// item's name.  Every window with a menu bar adds these same menus to its own
// QMenuBar (attach), so captions, visibility, enabled state and check marks
// are shared by all windows.
//
// Choosing an item dispatches it by name: to the front program window's
// handlers, then to the application's (setApplication) when the window has
// none for it or answers false.  File > Quit quits through the
// WindowRegistry.  Before a menu is shown and before one of the items'
// shortcuts acts, the enabling rule runs: every item is set to its automatic
// state, then the front window's and the application's enableMenuItems()
// enable what they serve.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class MenuHandlers;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class Menu : public QObject {
    Q_OBJECT
public:
    // The shared instance, built on first use.
    static Menu& instance();

    // Adds the six menus to bar, in order.
    void attach(QMenuBar* bar);

    // An item (or a menu's own entry) by name, without regard to case;
    // nullptr when there is none.
    QAction* item(const QString& name) const;
    // A menu by name (e.g. "UnitsMenu"), without regard to case.
    QMenu* menu(const QString& name) const;
    QList<QMenu*> menus() const { return m_menus; }
    // Every item of every menu, separators included, in menu order.
    QList<QAction*> items() const;
    // Whether the item is enabled without any handler enabling it.
    bool autoEnable(const QString& name) const;

    // Shorthands on item(name); unknown names are ignored.
    void setEnabled(const QString& name, bool enabled);
    void setText(const QString& name, const QString& text);
    void setVisible(const QString& name, bool visible);
    void setChecked(const QString& name, bool checked);
    bool isEnabled(const QString& name) const;
    QString text(const QString& name) const;

    // The application object's handlers: the last stop of dispatch and the
    // enabling it does for every window.
    void setApplication(MenuHandlers* app) { m_app = app; }
    MenuHandlers* application() const { return m_app; }

    // The window whose handlers get the first chance: the active window when
    // it is a program window, nullptr when another window (a dialog) is
    // active; with no active window, the front-most shown program window.
    QWidget* frontWindow() const;

    // Runs the enabling rule (see above).
    void enableMenuItems();
    // Runs the command of a chosen item; true when a handler answered true.
    bool dispatch(const QString& name);
    // What choosing an item from a menu or by shortcut does: enabling first,
    // then dispatch when the item is enabled.  False when it was disabled.
    bool choose(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Menu();
    QMenu* addMenu(const QString& name, const QString& caption, bool autoEnable);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {}, bool autoEnable = false);
    void addSeparator(QMenu* menu, const QString& name);

    QList<QMenu*> m_menus;
    QList<QAction*> m_autoEnabled;
    QList<QKeySequence> m_shortcuts;
    MenuHandlers* m_app = nullptr;
    bool m_inEnable = false;
};
