#include "numberitemdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QPainter>
#include <QStyle>
#include <QTime>
#include <QWidget>

#include "displayprecision.h"

namespace {
const int kByDirection = NumberItemDelegate::ByDirection;
const int kBySign = NumberItemDelegate::BySign;
const int kBySignSwapped = NumberItemDelegate::BySignSwapped;
const double kZeroBand = 0.001;

QString dropTrailing(QString text, QChar first, QChar second)
{
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(first) || text.endsWith(second))
        text.chop(1);
    return text;
}

// Kind 2: fixed with three decimals, zeros and then one "," or "." dropped.
QString shortNumber(double v, const QLocale& locale)
{
    return dropTrailing(fixedText(v, 3, locale), QLatin1Char(','), QLatin1Char('.'));
}
} // namespace

const QColor NumberItemDelegate::red(255, 136, 136);
const QColor NumberItemDelegate::green(136, 255, 136);
const QColor NumberItemDelegate::lightRed(255, 200, 200);
const QColor NumberItemDelegate::lightGreen(200, 255, 200);

NumberItemDelegate::NumberItemDelegate(int kind, int colourMode, int directionColumn, QObject* parent)
    : QStyledItemDelegate(parent)
    , kind(kind)
    , colourMode(colourMode)
    , directionColumn(directionColumn)
{
    clampDisplayPrecision();
}

void NumberItemDelegate::install(QAbstractItemView* view, const QVector<Column>& columns, int directionColumn,
                                 QObject* owner)
{
    for (const Column& c : columns)
        view->setItemDelegateForColumn(c.column, new NumberItemDelegate(c.kind, c.colourMode, directionColumn, owner));
}

QString NumberItemDelegate::baseText(const QVariant& value, const QLocale& locale)
{
    const QStyledItemDelegate plain;
    return plain.displayText(value, locale);
}

void NumberItemDelegate::drawItem(QPainter* painter, const QStyleOptionViewItem& option)
{
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

bool NumberItemDelegate::rightAligned(int kind)
{
    return kind == 1 || kind == 3 || kind == 4 || kind == 5;
}

QString NumberItemDelegate::text(int kind, int precision, const QLocale& locale, const QVariant& value, bool* ok,
                                 double* number)
{
    bool converted = true;
    double v = 0.0;
    QString result;
    switch (kind) {
    case 0:
        result = baseText(value, locale);
        break;
    case 5: {
        const qint64 n = value.toLongLong(&converted);
        v = double(n);
        result = QString::number(n);
        break;
    }
    case 6: {
        result = baseText(value, locale).toLower();
        int end = result.size();
        while (end > 0 && result.at(end - 1).isSpace())
            --end;
        result.truncate(end);
        break;
    }
    case 8:
        result = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case 9:
        result = value.toTime().toString(QStringLiteral("HH:mm:ss"));
        break;
    case 10:
        result = value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        break;
    default:
        v = value.toDouble(&converted);
        if (!converted)
            break;
        switch (kind) {
        case 1:
            result = groupDigits(precisionText(v, precision, locale), v, locale.decimalPoint());
            break;
        case 2:
            result = shortNumber(v, locale);
            break;
        case 3:
        case 4:
            result = precisionText(v, precision, locale);
            break;
        case 7:
            result = durationText(v, &converted);
            break;
        case 16:
            result = dropTrailing(QString::number(v, 'f', 8), QLatin1Char('.'), QLatin1Char(','));
            break;
        default:
            result = fixedText(v, qAbs(precision), locale);
            break;
        }
    }
    if (ok)
        *ok = converted;
    if (number)
        *number = v;
    return converted ? result : QString();
}

QColor NumberItemDelegate::background(int kind, int colourMode, double number, const QString& text,
                                      const QString& direction)
{
    if (colourMode == kByDirection) {
        const QString d = direction.trimmed().toLower();
        if (d == QLatin1String("long") || d == QLatin1String("buy"))
            return lightGreen;
        if (d == QLatin1String("short") || d == QLatin1String("sell"))
            return lightRed;
        return QColor();
    }
    if (colourMode != kBySign && colourMode != kBySignSwapped)
        return QColor();
    const bool swapped = colourMode == kBySignSwapped;
    if (kind == 1 || kind == 3 || kind == 5) {
        if (number > kZeroBand)
            return swapped ? red : green;
        if (number < -kZeroBand)
            return swapped ? green : red;
        return QColor();
    }
    if (kind == 6 && !swapped) {
        if (text == QLatin1String("short"))
            return red;
        if (text == QLatin1String("long"))
            return green;
    }
    return QColor();
}

void NumberItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int precision = clampDisplayPrecision();

    bool ok = false;
    double number = 0.0;
    const QString cellText = text(kind, precision, opt.locale, index.data(Qt::DisplayRole), &ok, &number);
    if (!ok) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    opt.text = cellText;
    QString direction;
    if (colourMode == kByDirection)
        direction = index.sibling(index.row(), directionColumn).data(Qt::DisplayRole).toString();
    const QColor colour = background(kind, colourMode, number, cellText, direction);
    if (colour.isValid())
        opt.backgroundBrush = QBrush(colour);
    if (rightAligned(kind))
        opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    drawItem(painter, opt);
}
