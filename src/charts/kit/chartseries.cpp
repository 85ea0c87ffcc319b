#include "chartseries.h"

#include <algorithm>

ChartSeries::ChartSeries(const QVector<double>& values, int first, int count)
    : m_values(values)
    , m_first(std::clamp(first, 0, values.size()))
    , m_count(std::clamp(count, 0, values.size() - m_first))
{
    m_data = m_values.constData() + m_first;
}

size_t ChartSeries::size() const
{
    return size_t(m_count);
}

QPointF ChartSeries::sample(size_t i) const
{
    return QPointF(double(m_first + int(i)), m_data[i]);
}

QRectF ChartSeries::boundingRect() const
{
    if (m_count == 0)
        return QRectF(1.0, 1.0, -2.0, -2.0); // Qwt's invalid rectangle
    if (d_boundingRect.width() < 0) {
        const auto range = std::minmax_element(m_data, m_data + m_count);
        d_boundingRect = QRectF(m_first, *range.first, m_count - 1, *range.second - *range.first);
    }
    return d_boundingRect;
}
