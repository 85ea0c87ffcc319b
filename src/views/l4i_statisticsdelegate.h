#ifndef L4I_STATISTICSDELEGATE_H
#define L4I_STATISTICSDELEGATE_H

#include <QStyledItemDelegate>

// Writes the numbers of the contest statistics table by the journal's number
// rules and highlights the rows that a column marks.
class L4I_StatisticsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    L4I_StatisticsDelegate(int kind, int integerColumn, int highlightColumn, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text of `value` for `kind`; `wholeNumber` writes kind 1 without
    // decimals. False in `ok` when a numeric kind cannot read the value.
    static QString text(int kind, int precision, const QLocale& locale, const QVariant& value, bool wholeNumber,
                        bool* ok);
    // Whether a row whose marking cell holds `marker` is highlighted.
    static bool highlighted(const QVariant& marker);
    // Whether a row whose integer cell holds `marker` shows whole numbers.
    static bool wholeNumbers(const QVariant& marker);

    static const QColor highlight;

private:
    int kind;
    int integerColumn;
    int highlightColumn;
};

#endif // L4I_STATISTICSDELEGATE_H
