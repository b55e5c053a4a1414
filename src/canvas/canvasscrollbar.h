#pragma once
// A scroll bar that drives one or more scrollable canvases in one direction.

#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <vector>

class ScrollableCanvas;

class CanvasScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CanvasScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The linked canvases from index 1, in the order they were linked; a
    // canvas that has gone away reads as null and is skipped.
    std::vector<QPointer<ScrollableCanvas>> mCanvas{nullptr};
    bool mIsVertival = false;

    // Raised after the linked canvases scrolled to a new value.
    std::function<void()> ValueChanged;

    void LinkTo(bool vertical, ScrollableCanvas* canvas);
    void Unlink(ScrollableCanvas* canvas);
    void PassOnRescale(std::int32_t size, ScrollableCanvas* from);
    void Event_ValueChanged();
};
