/*
 * Binds, looks up and runs menu commands through one case-blind search from the front of a list,
 * which leaves a name with a single entry.
 */
#include "platform/menuhandlers.h"

int MenuHandlers::indexOf(const QString& item) const
{
    for (std::size_t i = 0; i < m_menuHandlers.size(); ++i)
        if (m_menuHandlers[i].first.compare(item, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void MenuHandlers::addMenuHandler(const QString& item, Handler handler)
{
    const int i = indexOf(item);
    if (i >= 0)
        m_menuHandlers[i].second = std::move(handler);
    else
        m_menuHandlers.emplace_back(item, std::move(handler));
}

bool MenuHandlers::hasMenuHandler(const QString& item) const
{
    return indexOf(item) >= 0;
}

bool MenuHandlers::menuAction(const QString& item)
{
    const int i = indexOf(item);
    if (i < 0)
        return false;
    // A copy, so that a handler that binds handlers cannot pull itself away.
    const Handler handler = m_menuHandlers[i].second;
    // An empty std::function still counts as bound for hasMenuHandler(), but answers false here
    // instead of throwing.
    return handler ? handler() : false;
}
