#include "model/layercolumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <vector>

LayerColumns::LayerColumns(QTableView* table) : QObject(table), mTable(table), mViewport(table->viewport())
{
    // A number broken over two lines, or cut short by an ellipsis, reads as
    // another number.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideNone);
    const QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &LayerColumns::fitLater);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &LayerColumns::fitLater);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LayerColumns::fitLater);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LayerColumns::fitLater);
    connect(model, &QAbstractItemModel::modelReset, this, &LayerColumns::fitLater);
    mViewport->installEventFilter(this);
    table->installEventFilter(this);
}

void LayerColumns::fitLater()
{
    if (mPending)
        return;
    mPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mPending = false;
            fit();
        },
        Qt::QueuedConnection);
}

void LayerColumns::fit()
{
    QHeaderView* header = mTable->horizontalHeader();
    // What every cell of a column needs, as the table measures it (public as
    // a view's).
    const QAbstractItemView* view = mTable;
    mNeeded.assign(static_cast<std::size_t>(header->count()), 0);
    for (int c = 0; c < header->count(); ++c)
        mNeeded[static_cast<std::size_t>(c)] = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
    place();
}

void LayerColumns::place()
{
    QHeaderView* header = mTable->horizontalHeader();
    if (mNeeded.size() != static_cast<std::size_t>(header->count())) {
        fit();
        return;
    }
    // A column that needs more than an equal share of the room the others
    // leave keeps what it needs; the rest share what remains.
    std::vector<bool> ownWidth(mNeeded.size(), false);
    int room = mTable->viewport()->width();
    int sharing = static_cast<int>(mNeeded.size());
    for (bool more = true; more && sharing > 0;) {
        more = false;
        const int share = room / sharing;
        for (std::size_t c = 0; c < mNeeded.size(); ++c)
            if (!ownWidth[c] && mNeeded[c] > share) {
                ownWidth[c] = true;
                room -= mNeeded[c];
                --sharing;
                more = true;
            }
    }
    for (std::size_t c = 0; c < mNeeded.size(); ++c) {
        const int column = static_cast<int>(c);
        if (ownWidth[c]) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, mNeeded[c]);
        } else {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        }
    }
}

bool LayerColumns::eventFilter(QObject* object, QEvent* event)
{
    // A new size shares the room anew; the cells need what they needed.
    // Only the objects are compared: a table on its way out is no longer a
    // table, and its events still come here.
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && object == mViewport)
        place();
    else if ((type == QEvent::FontChange || type == QEvent::StyleChange) && object == mTable)
        fitLater();
    return QObject::eventFilter(object, event);
}
