#ifndef LINECHART_H
#define LINECHART_H

#include <QVector>

#include "labelledchart.h"

struct LineLayerInternal;

// Labelled series of magnitudes as lines. One series is drawn on a fixed 0
// to 100 scale with a mark at 50 and the band between the line and the mark
// coloured by side; two series as two thick lines.
class LineChart : public LabelledChart
{
    Q_OBJECT
public:
    LineChart(QWidget* parent, int mode);

    // Appends |value| to `series`, creating the series before it as needed;
    // series 0 also takes the label. A negative index changes nothing.
    void addValue(int series, const QString& label, double value);
    // Appends the label and |value| to series 0.
    void addValue(const QString& label, double value);
    // Removes the labels and every series; no repaint.
    void clear();

protected:
    void addLayers(KitChart& chart) override;

private:
    void addAllDataSets(KitChart& chart);
    // A line layer of one series, in its colour; null for no such series.
    LineLayerInternal* addSeriesDataSet(KitChart& chart, int series);
    // The series as the kit gets it.
    QVector<double> dataSet(int series) const;

    QVector<QVector<double>> m_series;
};

#endif // LINECHART_H
