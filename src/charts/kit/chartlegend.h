#ifndef CHARTLEGEND_H
#define CHARTLEGEND_H

#include <QPoint>
#include <qwt_plot_legenditem.h>

// The legend inside the plot with its top left corner at a fixed point of
// the image.
class ChartLegend : public QwtPlotLegendItem {
public:
    explicit ChartLegend(const QPoint& topLeft);

    QRect geometry(const QRectF& canvasRect) const override;

private:
    QPoint m_topLeft;
};

#endif // CHARTLEGEND_H
