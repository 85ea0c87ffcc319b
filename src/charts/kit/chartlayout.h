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

    // While held, it lays out nothing: a plot lays itself out again on
    // every change while it is being built.
    void hold(bool held);

    void activate(const QwtPlot* plot, const QRectF& plotRect, Options options = Options()) override;

private:
    QRectF m_canvas;
    bool m_held = false;
};

#endif // CHARTLAYOUT_H
