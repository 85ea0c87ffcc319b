#include "comboboxdelegate.h"

#include <QComboBox>

ComboBoxDelegate::ComboBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

int ComboBoxDelegate::addItem(const QString& text)
{
    items.append(text);
    return items.size();
}

void ComboBoxDelegate::removeItem(int position)
{
    if (position >= 0 && position < items.size())
        items.removeAt(position);
}

void ComboBoxDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const
{
}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    QComboBox* editor = new QComboBox(parent);
    editor->addItems(items);
    return editor;
}

void ComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (QComboBox* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(int(index.data(Qt::DisplayRole).toUInt()));
}

void ComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (QComboBox* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentIndex(), Qt::EditRole);
}

void ComboBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
