#ifndef NUMBERITEMDELEGATE_H
#define NUMBERITEMDELEGATE_H

#include <QColor>
#include <QStyledItemDelegate>
#include <QVector>

class QAbstractItemView;

// Writes a journal cell by its column's kind (amounts by the display
// precision, digit groups, dates, times, durations), aligns numbers to the
// right and colours the cell by the value's sign or by the row's direction.
class NumberItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // How a cell is coloured: by its row's direction, not at all, by the
    // value's sign, or by the sign with the colours swapped.
    enum ColourMode { ByDirection = 12, NoColour = 13, BySign = 14, BySignSwapped = 15 };

    // One column of a table and the delegate it takes.
    struct Column
    {
        int column;
        int kind;
        int colourMode;
    };

    NumberItemDelegate(int kind, int colourMode, int directionColumn, QObject* parent);

    // Gives every listed column of `view` a delegate of its own, owned by
    // `owner`; `directionColumn` serves the columns coloured by direction.
    static void install(QAbstractItemView* view, const QVector<Column>& columns, int directionColumn,
                        QObject* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text of `value` for `kind`; false in `ok` when a numeric kind
    // cannot read the value. `number` receives the value read, for colours.
    static QString text(int kind, int precision, const QLocale& locale, const QVariant& value, bool* ok,
                        double* number = nullptr);
    // Whether `kind` is aligned to the right.
    static bool rightAligned(int kind);
    // The background of a cell whose text and value are given; `direction`
    // is the direction column's display text of the same row (mode 12).
    // Invalid for no colour.
    static QColor background(int kind, int colourMode, double number, const QString& text,
                             const QString& direction);

    // The plain styled delegate's display text of `value`.
    static QString baseText(const QVariant& value, const QLocale& locale);
    // Draws `option` as an item-view item with the style of its view.
    static void drawItem(QPainter* painter, const QStyleOptionViewItem& option);

    static const QColor red;
    static const QColor green;
    static const QColor lightRed;
    static const QColor lightGreen;

private:
    int kind;
    int colourMode;
    int directionColumn;
};

#endif // NUMBERITEMDELEGATE_H
