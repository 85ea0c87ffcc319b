#include "checkboxdelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
QStyleOptionButton buttonOption(int value)
{
    QStyleOptionButton opt;
    opt.state = QStyle::State_Enabled;
    if (value == Qt::Unchecked)
        opt.state |= QStyle::State_Off;
    else if (value == Qt::PartiallyChecked)
        opt.state |= QStyle::State_NoChange;
    else if (value == Qt::Checked)
        opt.state |= QStyle::State_On;
    return opt;
}
} // namespace

CheckBoxDelegate::CheckBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

int CheckBoxDelegate::toggled(int value)
{
    if (value == Qt::Unchecked)
        return Qt::Checked;
    if (value == Qt::Checked)
        return Qt::Unchecked;
    return value;
}

QRect CheckBoxDelegate::indicatorRect(const QRect& cell, int value)
{
    QStyleOptionButton opt = buttonOption(value);
    opt.rect = cell;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, nullptr);
    const int w = indicator.width();
    const int h = indicator.height();
    const QPoint centre = cell.center();
    return QRect(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int value = index.data(Qt::CheckStateRole).toInt();
    QStyleOptionButton opt = buttonOption(value);
    opt.rect = indicatorRect(option.rect, value);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &opt, painter, nullptr);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        pressedIndex = index;
        return QAbstractItemDelegate::editorEvent(event, model, option, index);
    }
    if (event->type() != QEvent::MouseButtonRelease || !model)
        return false;
    const QMouseEvent* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !index.isValid() || index != pressedIndex)
        return false;
    pressedIndex = QPersistentModelIndex();
    const int value = model->data(index, Qt::CheckStateRole).toInt();
    model->setData(index, toggled(value), Qt::CheckStateRole);
    return true;
}
