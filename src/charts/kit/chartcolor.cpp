#include "chartcolor.h"

#include "chartkit.h"

#include <QGuiApplication>
#include <QPalette>

QColor ChartColor::color(int word, const QColor& fallback)
{
    if (word == ChartKit::DefaultColor)
        return fallback;
    if (word == ChartKit::Palette || word == ChartKit::TextColor) {
        QColor c
            = QGuiApplication::palette().color(word == ChartKit::Palette ? QPalette::Window : QPalette::WindowText);
        c.setAlpha(255);
        return c;
    }
    const auto bits = static_cast<quint32>(word);
    return QColor(int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF), 255 - int(bits >> 24));
}

bool ChartColor::visible(int word, const QColor& fallback)
{
    const QColor c = color(word, fallback);
    return c.isValid() && c.alpha() > 0;
}

QBrush ChartColor::brush(int word, const QColor& fallback)
{
    if (!visible(word, fallback))
        return Qt::NoBrush;
    return QBrush(color(word, fallback));
}

QPen ChartColor::pen(int word, int pattern, double width, const QColor& fallback)
{
    if (!visible(word, fallback) || width <= 0)
        return Qt::NoPen;
    QPen p(color(word, fallback), width);
    p.setCapStyle(Qt::FlatCap);
    const QVector<qreal> lengths = dashes(pattern);
    if (!lengths.isEmpty()) {
        QVector<qreal> inWidths;
        for (qreal length : lengths)
            inWidths.append(length / width);
        p.setDashPattern(inWidths);
    }
    return p;
}

QVector<qreal> ChartColor::dashes(int pattern)
{
    QVector<qreal> lengths;
    auto bits = static_cast<quint32>(pattern);
    while (bits & 0xFF) {
        lengths.append(bits & 0xFF);
        bits >>= 8;
    }
    if (lengths.size() % 2)
        lengths.append(lengths.last());
    return lengths;
}
