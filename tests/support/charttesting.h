#ifndef CHARTTESTING_H
#define CHARTTESTING_H

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QVector>

#include "kit/chartscene.h"

class QWidget;

// Helpers of the chart widget tests: one paint, what it asked the kit to
// draw, and what came out.
namespace ChartTesting {

struct Painting
{
    QImage image;          // the widget as painted
    int charts = 0;        // charts the kit made during the paint
    ChartScene scene;      // the last of them; empty when none was made
};

// Paints the whole widget once, as grab() does. With `part`, only that part
// is asked for (a partial repaint), into an image of the widget's size.
Painting paint(QWidget* widget, const QRect& part = QRect());

// The series that one paint of the equity chart inside `widget` drew:
// commission, gross, net; empty when it drew something else.
QVector<QVector<double>> equitySeries(QWidget* widget);

// Pixels of `area` whose channels are each within `tolerance` of `color`.
int pixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance);

// What differs from the frame every chart widget draws: palette background
// without edge, a white plot area at `plot` with the dotted light grey grid,
// a horizontal legend at `legend` in "arialbd.ttf" 9 without background, no
// clipping margin, thin axes, the y axis on the right. Empty when all holds.
QStringList frameFaults(const ChartScene& scene, const QRect& plot, const QPoint& legend);

} // namespace ChartTesting

#endif // CHARTTESTING_H
