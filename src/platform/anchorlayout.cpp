/*
 * Works out each control's geometry afresh from its unchanged design rectangle on every pass, so
 * repeated resizing adds up no error. place() and setDesignRect() edit the entries, then
 * invalidate and activate the layout, which leads Qt back into setGeometry(). The layout owns the
 * item wrappers in its list; the widgets belong to their parent.
 */
#include "platform/anchorlayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

AnchorLayout::AnchorLayout(QWidget* parent, QSize designSize)
    : QLayout(parent), m_design(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The windows set their own minimum sizes.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchorLayout::~AnchorLayout()
{
    for (const Entry& e : m_items)
        delete e.item;
}

void AnchorLayout::place(QWidget* w, int left, int top, int width, int height, Qt::Edges locks)
{
    // A widget placed again has its entry overwritten, so two rectangles never compete for it.
    for (Entry& e : m_items) {
        if (e.item->widget() == w) {
            e.rect = QRect(left, top, width, height);
            e.locks = locks;
            // activate() does nothing while the layout still counts as laid out, so invalidate()
            // has to come first.
            invalidate();
            if (parentWidget())
                activate();
            return;
        }
    }
    addChildWidget(w);
    m_items.append({new QWidgetItem(w), QRect(left, top, width, height), locks});
    invalidate();
    // Place it at once (below any menu bar), so that a window not yet shown
    // already has its layout.
    if (parentWidget())
        activate();
}

void AnchorLayout::setDesignRect(QWidget* w, const QRect& rect)
{
    for (Entry& e : m_items)
        if (e.item->widget() == w) {
            e.rect = rect;
            invalidate();
            if (parentWidget())
                activate();
            return;
        }
}

QRect AnchorLayout::designRect(QWidget* w) const
{
    for (const Entry& e : m_items)
        if (e.item->widget() == w)
            return e.rect;
    // A widget that was never placed gives a null rectangle.
    return {};
}

void AnchorLayout::setDesignSize(QSize size)
{
    m_design = size;
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem* item)
{
    // Items added by plain QLayout calls stay where they are.
    QRect r = item->geometry();
    m_items.append({item, r, Qt::LeftEdge | Qt::TopEdge});
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Ownership passes to the caller: the destructor deletes only what is still listed.
    QLayoutItem* item = m_items[index].item;
    m_items.removeAt(index);
    return item;
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // With a design width of 400 shown at 500, dw is 100: a control at left 300, width 80, moves
    // to 400 when locked right only, and widens to 180 when locked on both sides.
    const int dw = rect.width() - m_design.width();
    const int dh = rect.height() - m_design.height();
    for (const Entry& e : m_items) {
        int x = e.rect.left(), w = e.rect.width();
        if (e.locks.testFlag(Qt::RightEdge)) {
            if (e.locks.testFlag(Qt::LeftEdge))
                w += dw;
            else
                x += dw;
        }
        int y = e.rect.top(), h = e.rect.height();
        if (e.locks.testFlag(Qt::BottomEdge)) {
            if (e.locks.testFlag(Qt::TopEdge))
                h += dh;
            else
                y += dh;
        }
        // A stretched control in a window far below its design size would get a negative size; it
        // shrinks to zero instead.
        const QRect target(rect.left() + x, rect.top() + y, std::max(w, 0), std::max(h, 0));
        // The exact rectangle, not one bent by the control's size policy.
        if (QWidget* widget = e.item->widget())
            widget->setGeometry(target);
        else
            e.item->setGeometry(target);
    }
}
