#include "linechart.h"

#include <QtMath>

#include "kitchart.h"

namespace {
const double markValue = 50;
const int markColor = 0x000000;
const int thickLine = 5;
} // namespace

LineChart::LineChart(QWidget* parent, int mode)
    : LabelledChart(parent, mode)
{
}

void LineChart::addValue(int series, const QString& label, double value)
{
    if (series < 0) {
        qWarning("[LineChart] Value for the series %d ignored: no such series", series);
        return;
    }
    if (series == 0)
        m_labels.append(label);
    while (m_series.size() <= series)
        m_series.append(QVector<double>());
    m_series[series].append(qFabs(value));
}

void LineChart::addValue(const QString& label, double value)
{
    addValue(0, label, value);
}

void LineChart::clear()
{
    m_labels.clear();
    m_series.clear();
}

QVector<double> LineChart::dataSet(int series) const
{
    const QVector<double>& values = m_series.at(series);
    return mode() == 0 ? KitChart::selected(values, KitChart::NonNegative) : values;
}

LineLayerInternal* LineChart::addSeriesDataSet(KitChart& chart, int series)
{
    if (series >= m_series.size())
        return nullptr;
    const QVector<double> values = dataSet(series);
    return chart.addLine(values.constData(), values.size(),
                         colorWord(series == 0 ? m_firstColor : m_secondColor));
}

void LineChart::addAllDataSets(KitChart& chart)
{
    LineLayerInternal* layer = addSeriesDataSet(chart, 0);
    if (!layer)
        layer = CXYChart_addLineLayer2(chart.xy(), ChartKit::Overlay, 0);
    MarkInternal* mark = CAxis_addMark(chart.yAxis(), markValue, markColor, "", "", 8);
    LineObjInternal* markLine = CMark_getLine(mark);
    // Without a series there is no line to fill up to: the mark alone.
    if (LineObjInternal* seriesLine = CLineLayer_getLine(layer, 0))
        CXYChart_addInterLineLayer(chart.xy(), markLine, seriesLine, colorWord(m_secondColor),
                                   colorWord(m_firstColor));
    CAxis_setDateScale(chart.yAxis(), 0, 100, 0, 0);
}

void LineChart::addLayers(KitChart& chart)
{
    if (m_series.size() <= 1) {
        addAllDataSets(chart);
        return;
    }
    for (int series = 0; series < 2; ++series)
        CLayer_setLineWidth(LineLayer2Layer(addSeriesDataSet(chart, series)), thickLine);
}
