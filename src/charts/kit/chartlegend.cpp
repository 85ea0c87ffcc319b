#include "chartlegend.h"

ChartLegend::ChartLegend(const QPoint& topLeft)
    : m_topLeft(topLeft)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBorderDistance(0);
}

QRect ChartLegend::geometry(const QRectF& canvasRect) const
{
    QRect rect = QwtPlotLegendItem::geometry(canvasRect);
    rect.moveTopLeft(m_topLeft);
    return rect;
}
