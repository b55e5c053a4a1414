#pragma once
// The Qt side of the pick table: an item model that shows a PickTable as it
// is (the table stays the only store of the picks), and the cell delegate
// that filters the keys typed into a cell, walks the editable cells with Tab
// and lines the distances and first picks up on their decimal points.

#include "core/picktable.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class PickTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PickTableModel(PickTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ends an edit through PickTable::commitEdit; false (and the old text
    // shown again) when the table refused the text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The table changed underneath: the view reads it afresh.
    void reload();
    // Only the order of the rows changed: the columns keep their widths.
    void rowsReordered();

private:
    PickTable& mTable;
};

// Where the decimal point of a column's numbers stands, in pixels left of the
// cell's right edge; 0 for a column shown with the default alignment.
int decimalPointOffset(int column);

class PickCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Handlers {
        // A key typed into cell (row, column): true when it was used up here.
        std::function<bool(int row, int column, int key, bool shift)> keyDown;
        // The editor's text changed.
        std::function<void(int row, int column)> textChange;
        // The edit of a cell ended (after its text was stored or refused).
        std::function<void(int row, int column)> lostFocus;
        // A typed text was refused.
        std::function<void()> refused;
    };

    explicit PickCellDelegate(QObject* parent = nullptr);
    Handlers handlers;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The open editor, if any.
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(mEditor.data()); }
    // Commits and closes the open editor.
    void finishEdit();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Held as a plain widget: it is compared while its destructor runs.
    mutable QPointer<QWidget> mEditor;
    mutable QPersistentModelIndex mEditing;
};

