#ifndef CHARTCURVE_H
#define CHARTCURVE_H

#include <QPolygonF>
#include <qwt_graphic.h>
#include <qwt_plot_curve.h>

// A curve of lines, optionally filled to its baseline, drawn on whole
// pixels: points land on pixel centres (a line of odd width fills its
// pixel rows, not half of two), and with FilterPoints on, of the points
// that fall into one pixel column only the first, the lowest, the highest
// and the last are drawn, which shows the same extremes per column.
class ChartCurve : public QwtPlotCurve {
public:
    ChartCurve();

    // `pixels` (points in whole pixels, in drawing order) with each run of
    // points in one pixel column cut down to its first, lowest, highest and
    // last point, in their order, and without repeated points.
    static QPolygonF columnExtremes(const QPolygonF& pixels);

    // A line entry lands on whole pixels as the curve does.
    QwtGraphic legendIcon(int index, const QSizeF& size) const override;

protected:
    void drawLines(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
        int from, int to) const override;

private:
    // Samples from..to as whole device pixels, `dx` and `dy` from the
    // painter's coordinates.
    QPolygonF pixels(const QwtScaleMap& xMap, const QwtScaleMap& yMap, double dx, double dy, int from, int to) const;
};

#endif // CHARTCURVE_H
