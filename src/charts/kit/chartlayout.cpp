#include "chartlayout.h"

#include <qwt_plot.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

ChartLayout::ChartLayout(const QRectF& canvas)
    : m_canvas(canvas)
{
    setCanvasMargin(0);
    setAlignCanvasToScales(true);
    setSpacing(0);
}

void ChartLayout::hold(bool held)
{
    m_held = held;
}

void ChartLayout::activate(const QwtPlot* plot, const QRectF& plotRect, Options options)
{
    if (m_held)
        return;
    if (m_canvas.isEmpty()) {
        QwtPlotLayout::activate(plot, plotRect, options);
        return;
    }
    invalidate();
    const QRectF canvas = m_canvas.translated(plotRect.topLeft());
    setCanvasRect(canvas);

    const QwtTextLabel* title = plot->titleLabel();
    if (title && !title->text().isEmpty()) {
        const double height = title->text().heightForWidth(plotRect.width(), title->font());
        setTitleRect(QRectF(plotRect.left(), plotRect.top(), plotRect.width(), height));
    }
    const QwtTextLabel* footer = plot->footerLabel();
    if (footer && !footer->text().isEmpty()) {
        const double height = footer->text().heightForWidth(plotRect.width(), footer->font());
        setFooterRect(QRectF(plotRect.left(), plotRect.bottom() - height, plotRect.width(), height));
    }

    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!plot->axisEnabled(axis))
            continue;
        const QwtScaleWidget* scale = plot->axisWidget(axis);
        const int start = scale->startBorderDist();
        const int end = scale->endBorderDist();
        const bool vertical = axis == QwtPlot::yLeft || axis == QwtPlot::yRight;
        const double length = vertical ? canvas.height() : canvas.width();
        const double extent = scale->dimForLength(int(length), scale->font());
        QRectF rect;
        switch (axis) {
        case QwtPlot::yLeft:
            rect = QRectF(canvas.left() - extent, canvas.top() - start, extent, canvas.height() + start + end);
            break;
        case QwtPlot::yRight:
            rect = QRectF(canvas.right(), canvas.top() - start, extent, canvas.height() + start + end);
            break;
        case QwtPlot::xTop:
            rect = QRectF(canvas.left() - start, canvas.top() - extent, canvas.width() + start + end, extent);
            break;
        default:
            rect = QRectF(canvas.left() - start, canvas.bottom(), canvas.width() + start + end, extent);
            break;
        }
        setScaleRect(axis, rect);
    }
}
