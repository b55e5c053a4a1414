#pragma once
// The editor of the layer list's cells: reports each finished edit to the
// model table and hands Tab and Shift-Tab to its walk over the editable
// cells instead of Qt's own.

#include <QPointer>
#include <QStyledItemDelegate>

class ModelTable;
class QLineEdit;

class LayerCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit LayerCellDelegate(ModelTable* owner);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The window is going away: edits that its closing commits go nowhere.
    void forgetOwner() { mOwner = nullptr; }

    // Selects the whole text of the editor opened last, if it is still open.
    void selectAllInEditor();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ModelTable* mOwner;
    mutable QPointer<QLineEdit> mEditor;
    mutable QModelIndex mEditing;
};
