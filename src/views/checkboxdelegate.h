#ifndef CHECKBOXDELEGATE_H
#define CHECKBOXDELEGATE_H

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Shows a cell's check state as a centred check box and toggles it when the
// left button is pressed and released on the same cell.
class CheckBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CheckBoxDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The value a click turns `value` into: 0 and 2 swap, others stay.
    static int toggled(int value);
    // The indicator's rectangle, centred in `cell`, for a check value.
    static QRect indicatorRect(const QRect& cell, int value);

private:
    // Kept persistent so that a reset between press and release forgets it.
    QPersistentModelIndex pressedIndex;
};

#endif // CHECKBOXDELEGATE_H
