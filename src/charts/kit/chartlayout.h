#ifndef CHARTLAYOUT_H
#define CHARTLAYOUT_H

#include <QRectF>
#include <qwt_plot_layout.h>

// Puts the canvas on a given rectangle of the plot, the enabled axes
// beside it and the title above (the footer below) the whole plot. An
// empty rectangle leaves the layout to Qwt.
class ChartLayout : public QwtPlotLayout {
public:
    explicit ChartLayout(const QRectF& canvas);

    void activate(const QwtPlot* plot, const QRectF& plotRect, Options options = Options()) override;

private:
    QRectF m_canvas;
};

#endif // CHARTLAYOUT_H
