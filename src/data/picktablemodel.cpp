/*
 * Connects a PickTable to Qt's item views without copying the picks: reads go straight to the
 * table's cells and edits return through commitEdit. The delegate opens the cell editor, offers
 * its key presses to handlers.keyDown before Qt acts on them, and reports refusals and ended edits
 * through the other handlers. A commit runs from the commitData signal through the view to
 * setModelData and on to the model's setData. createEditor sets mEditor and mEditing, and the
 * event filter relies on both to tell a live editor from a finished one.
 */
#include "data/picktablemodel.h"

#include "platform/keycodes.h"
#include "platform/qtext.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// ---------------------------------------------------------------- model

PickTableModel::PickTableModel(PickTable& table, QObject* parent) : QAbstractTableModel(parent), mTable(table) {}

int PickTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent reports zero rows; otherwise a view could take
    // each cell for the parent of another whole table.
    return parent.isValid() ? 0 : mTable.rowCount();
}

int PickTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mTable.columnCount();
}

QVariant PickTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Both roles give the same text, so an editor opens with what the cell shows and setModelData
    // can fetch the stored text again after a refusal.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return qs(mTable.cell(index.row(), index.column()));
    return {};
}

QVariant PickTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return qs(mTable.heading(section));
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PickTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The column alone decides; the row is not asked.
    if (mTable.isEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool PickTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const bool ok = mTable.commitEdit(index.row(), index.column(), value.toString().toStdString());
    // Refused or not, the view shows what the table now holds.
    emit dataChanged(index, index);
    return ok;
}

void PickTableModel::reload()
{
    // A reset also invalidates persistent indexes into this model, so a delegate's mEditing stops
    // being valid and its key handler is no longer called for the old cell.
    beginResetModel();
    endResetModel();
}

void PickTableModel::rowsReordered()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- delegate

int decimalPointOffset(int column)
{
    // Columns count from 0. The 0 returned for other columns is also paint's signal to leave the
    // cell to the default painting.
    if (column == 1)
        return 30;
    if (column == 2)
        return 50;
    return 0;
}

PickCellDelegate::PickCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // A closed editor no longer stands for the cell being edited.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
        // This connection is made before a view can connect to the delegate, so mEditor is already
        // null when the view takes the editor down and the resulting focus loss reaches
        // eventFilter. The comparison keeps a late signal from an older editor from clearing a
        // newer one.
        if (editor == mEditor.data())
            mEditor = nullptr;
    });
}

QWidget* PickCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(w);
    mEditor = w;
    mEditing = index;
    if (edit) {
        const int row = index.row();
        const int column = index.column();
        // textEdited reports the user's changes only, so the setText in setModelData does not set
        // off textChange.
        connect(edit, &QLineEdit::textEdited, this, [this, row, column] {
            if (handlers.textChange)
                handlers.textChange(row, column);
        });
    }
    return w;
}

void PickCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // A refused text is replaced in the editor by the stored one before refused runs, so a further
    // commit would offer the table its own value. lostFocus comes last in either case.
    if (!model->setData(index, edit->text(), Qt::EditRole)) {
        edit->setText(model->data(index, Qt::EditRole).toString());
        if (handlers.refused)
            handlers.refused();
    }
    if (handlers.lostFocus)
        handlers.lostFocus(index.row(), index.column());
}

void PickCellDelegate::finishEdit()
{
    if (!mEditor)
        return;
    // The local copy is needed because the closeEditor connection clears mEditor during the emit.
    // Committing must come first, while the view still holds the editor.
    QWidget* editor = mEditor;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    mEditor = nullptr;
}

bool PickCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // An editor that was finished here is on its way out: its losing the
    // focus must not store its text a second time.
    if (event->type() == QEvent::FocusOut && object != mEditor.data())
        return false;
    if (event->type() == QEvent::KeyPress && object == mEditor.data() && mEditing.isValid() && handlers.keyDown) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted by itself.
        const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // True stops the event here, so the base class does not act on Tab, Return or Escape;
        // false lets its usual handling go on.
        if (handlers.keyDown(mEditing.row(), mEditing.column(), classicKeyCode(key->key(), key->text()),
                             shift))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void PickCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int offset = decimalPointOffset(index.column());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (offset == 0 || text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Draw the background and selection as usual, then the text with its
    // decimal point (or, for a whole number, its end) at the column's point.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    // The text goes where the default painting would put it, moved sideways.
    const QRect r = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(3, 0, -3, 0)
                          : opt.rect.adjusted(3, 0, -3, 0);
    // The text is cleared only after its rectangle was measured, since the style may use it for
    // the layout. What the style then draws is the cell without its number.
    opt.text.clear();
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics fm(opt.font);
    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const int right = opt.rect.right() + 1;
    // With the right edge at 100, column 1 and "12.5" whose "12" is 14 pixels wide, x is 100 - 30
    // - 14 = 56, so the point starts at 70. QRect::right() is the last pixel inside, hence the 1
    // added above.
    int x = right - offset - fm.horizontalAdvance(whole);
    const int width = fm.horizontalAdvance(text);
    // A number too long for its place moves left rather than being cut.
    if (x + width > r.right() + 1)
        x = r.right() + 1 - width;
    // Tested last so that it wins: a number wider than the cell keeps its leading digits and loses
    // its end.
    if (x < r.left())
        x = r.left();
    // The view paints its other cells with the same painter, so the clip, font and pen must not
    // outlive this call.
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(x, r.top(), right - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
