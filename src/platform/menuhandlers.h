#pragma once
// Menu commands bound by item name.  The application object and every
// program window hold such a table; Menu dispatches a chosen item to the
// front window's table first and to the application's when the window has no
// handler for it or its handler answers false.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class MenuHandlers {
public:
    using Handler = std::function<bool()>;

    virtual ~MenuHandlers() = default;

    // Binds a handler to an item name (matched without regard to case).
    // Binding a name again replaces its handler.
    void addMenuHandler(const QString& item, Handler handler);
    bool hasMenuHandler(const QString& item) const;

    // Runs the handler bound to item: its answer, or false when none is bound
    // (false passes the command on).
    virtual bool menuAction(const QString& item);

    // Enables, captions, shows or hides the items this object serves; runs
    // every time the menus are about to be shown or a shortcut is about to act.
    virtual void enableMenuItems() {}

private:
    // Position of item's entry (matched without regard to case), or -1.
    int indexOf(const QString& item) const;

    std::vector<std::pair<QString, Handler>> m_menuHandlers;
};
