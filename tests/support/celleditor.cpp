/*
 * Starts a cell's edit and finds its line edit among the viewport's children.
 */
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableWidget>

QLineEdit* cellEditor(const QAbstractItemView& list)
{
    // A closed editor can linger hidden until its deferred deletion, so visibility decides.
    for (QLineEdit* e : list.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

QLineEdit* openCellEditor(QTableWidget& table, int row, int column)
{
    table.setCurrentCell(row, column);
    table.editItem(table.item(row, column));
    return cellEditor(table);
}
