#pragma once
// The widths of the layer list's columns. The columns share the list's width
// equally; a column whose widest text (or heading) needs more than its share
// keeps that width instead, so that every number is shown whole on one line,
// and the list scrolls sideways when the columns together are wider than it.

#include <QObject>
#include <vector>

class QTableView;

class LayerColumns : public QObject {
    Q_OBJECT

public:
    // Watches the table's cells and size from now on; owned by the table.
    explicit LayerColumns(QTableView* table);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Measures the cells and sets the widths at once. A change of the cells
    // does this once the events waiting have been handled, so that a list
    // filled cell by cell is measured once.
    void fit();
    void fitLater();
    // Sets the widths from the last measures.
    void place();

    QTableView* mTable;
    QObject* mViewport;
    std::vector<int> mNeeded;  // the width each column's texts need
    bool mPending = false;
};
