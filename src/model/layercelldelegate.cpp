/*
 * Remembers the latest editor and its cell in createEditor, for the Tab handling and
 * selectAllInEditor to use later. A stored edit is then passed on to the owner. After forgetOwner
 * it still reaches the item model, but Tab falls back to Qt's handling.
 */
#include "model/layercelldelegate.h"

#include "model/modeltable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

LayerCellDelegate::LayerCellDelegate(ModelTable* owner) : QStyledItemDelegate(owner), mOwner(owner) {}

QWidget* LayerCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    // Null unless the editor is a line edit; selectAllInEditor then does nothing.
    mEditor = qobject_cast<QLineEdit*>(w);
    mEditing = index;
    return w;
}

void LayerCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
    if (mOwner)
        mOwner->layerTable_CellAction(index.row(), index.column());
}

void LayerCellDelegate::selectAllInEditor()
{
    if (mEditor)
        mEditor->selectAll();
}

bool LayerCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (mOwner && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            auto* editor = qobject_cast<QWidget*>(object);
            // Shift-Tab can arrive as Backtab or as Tab with Shift held.
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // Copied before the commit, as opening another editor overwrites mEditing.
            const int row = mEditing.row();
            const int column = mEditing.column();
            // Finish this cell first (its edit is stored or refused), then
            // open the next one.
            emit commitData(editor);
            // NoHint stops Qt from opening a neighbouring cell itself.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            mOwner->layerTable_CellKeyDown(row, column, shift);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
