#include "platform/menuhandlers.h"

void MenuHandlers::addMenuHandler(const QString& item, Handler handler)
{
    for (auto& entry : m_menuHandlers)
        if (entry.first.compare(item, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(handler);
            return;
        }
    m_menuHandlers.emplace_back(item, std::move(handler));
}

bool MenuHandlers::hasMenuHandler(const QString& item) const
{
    for (const auto& entry : m_menuHandlers)
        if (entry.first.compare(item, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool MenuHandlers::menuAction(const QString& item)
{
    for (const auto& entry : m_menuHandlers)
        if (entry.first.compare(item, Qt::CaseInsensitive) == 0)
            return entry.second ? entry.second() : false;
    return false;
}
