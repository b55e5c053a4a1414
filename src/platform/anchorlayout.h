#pragma once
// Places controls at fixed design rectangles (left, top, width, height in
// pixels from the top left of the window's client area) and keeps the edges
// that a control is locked to at their distance from the window's matching
// edge when the window is resized.  Locked left and right: the control
// stretches; right only: it moves; neither: it stays.  The same vertically.
//
// A menu bar given to setMenuBar() sits above the client area, so design
// coordinates never include it.

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

class AnchorLayout : public QLayout {
public:
    // designSize: the client area's size for which the rectangles are given.
    AnchorLayout(QWidget* parent, QSize designSize);
    ~AnchorLayout() override;

    // Makes w a child of the layout's widget and places it.
    void place(QWidget* w, int left, int top, int width, int height,
               Qt::Edges locks = Qt::LeftEdge | Qt::TopEdge);
    // Changes a placed control's design rectangle (and keeps its locks).
    void setDesignRect(QWidget* w, const QRect& rect);
    QRect designRect(QWidget* w) const;
    void setDesignSize(QSize size);
    QSize designSize() const { return m_design; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override { return m_design; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect rect;
        Qt::Edges locks;
    };
    QList<Entry> m_items;
    QSize m_design;
};
