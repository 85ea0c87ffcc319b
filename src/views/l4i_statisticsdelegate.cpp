#include "l4i_statisticsdelegate.h"

#include <QPainter>

#include "displayprecision.h"
#include "numberitemdelegate.h"

const QColor L4I_StatisticsDelegate::highlight(204, 255, 204);

L4I_StatisticsDelegate::L4I_StatisticsDelegate(int kind, int integerColumn, int highlightColumn, QObject* parent)
    : QStyledItemDelegate(parent)
    , kind(kind)
    , integerColumn(integerColumn)
    , highlightColumn(highlightColumn)
{
    clampDisplayPrecision();
}

bool L4I_StatisticsDelegate::highlighted(const QVariant& marker)
{
    return marker.toInt() != 0;
}

bool L4I_StatisticsDelegate::wholeNumbers(const QVariant& marker)
{
    return marker.toInt() == 1;
}

QString L4I_StatisticsDelegate::text(int kind, int precision, const QLocale& locale, const QVariant& value,
                                     bool wholeNumber, bool* ok)
{
    bool converted = true;
    QString result;
    if (kind == 0) {
        result = NumberItemDelegate::baseText(value, locale);
    } else if (kind == 3) {
        result = QString::number(value.toLongLong(&converted));
    } else {
        const double v = value.toDouble(&converted);
        if (kind == 1) {
            const QString digits = wholeNumber ? QString::number(v, 'f', 0) : precisionText(v, precision, locale);
            result = groupDigits(digits, v, locale.decimalPoint());
        } else if (kind == 2) {
            result = precisionText(v, precision, locale);
        } else {
            result = fixedText(v, qAbs(precision), locale);
        }
    }
    if (ok)
        *ok = converted;
    return converted ? result : QString();
}

void L4I_StatisticsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);

    const bool whole = integerColumn >= 0 && wholeNumbers(index.sibling(index.row(), integerColumn).data());
    bool ok = false;
    const QString cellText = text(kind, displayPrecision(), opt.locale, index.data(Qt::DisplayRole), whole, &ok);
    if (!ok) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    opt.text = cellText;
    if (highlightColumn >= 0 && highlighted(index.sibling(index.row(), highlightColumn).data()))
        opt.backgroundBrush = QBrush(highlight);
    if (kind == 1 || kind == 2 || kind == 3)
        opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    NumberItemDelegate::drawItem(painter, opt);
}
