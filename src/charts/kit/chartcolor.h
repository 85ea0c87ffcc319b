#ifndef CHARTCOLOR_H
#define CHARTCOLOR_H

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QVector>

// Turns the kit's colour words (0xAARRGGBB, AA as transparency) into Qt
// colours, pens and brushes. A word of -1 takes the fallback given; an
// invalid fallback then means "draw nothing".
class ChartColor {
public:
    static QColor color(int word, const QColor& fallback = QColor());
    static bool visible(int word, const QColor& fallback = QColor());
    static QBrush brush(int word, const QColor& fallback = QColor());
    // A pen of `width` pixels; `pattern` is a dash code (0 solid).
    static QPen pen(int word, int pattern, double width, const QColor& fallback = QColor());
    // The dash lengths of a pattern code: its bytes from the lowest,
    // alternately drawn and skipped pixels, up to the first zero byte.
    static QVector<qreal> dashes(int pattern);
};

#endif // CHARTCOLOR_H
