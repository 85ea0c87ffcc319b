#ifndef CHARTSERIES_H
#define CHARTSERIES_H

#include <QVector>
#include <qwt_series_data.h>

// The points (i, values[i]) of the indexes first … first + count - 1, read
// from the values where they lie, with no copy of their own.
class ChartSeries : public QwtSeriesData<QPointF> {
public:
    ChartSeries(const QVector<double>& values, int first, int count);

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    // The value of sample i.
    double value(int i) const { return m_data[i]; }
    int first() const { return m_first; }

private:
    QVector<double> m_values;
    const double* m_data; // of the first sample
    int m_first;
    int m_count;
};

#endif // CHARTSERIES_H
