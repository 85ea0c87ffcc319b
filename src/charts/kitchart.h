#ifndef KITCHART_H
#define KITCHART_H

#include <QString>
#include <QVector>

#include "kit/chartkit.h"

class QWidget;

// One chart of the kit for one paint: an XY chart of the given size with the
// palette background and no edge, freed when this goes out of scope.
class KitChart
{
public:
    KitChart(int width, int height);
    ~KitChart();
    KitChart(const KitChart&) = delete;
    KitChart& operator=(const KitChart&) = delete;

    XYChartInternal* xy() const { return m_chart; }
    BaseChartInternal* base() const { return XYChart2BaseChart(m_chart); }
    AxisInternal* xAxis() const { return CXYChart_xAxis(m_chart); }
    AxisInternal* yAxis() const { return CXYChart_yAxis(m_chart); }

    // White plot area with a dotted light grey grid, a horizontal legend
    // without background, no clipping margin, thin axes, the y axis on the
    // right. Negative sizes are taken as 0.
    void setFrame(int plotX, int plotY, int plotWidth, int plotHeight, int legendX, int legendY);
    // Both axis titles, as the bar and line charts show them.
    void setAxisTitles(const QString& xTitle, const QString& yTitle);
    // A line layer over `count` values with one data set.
    LineLayerInternal* addLine(const double* values, int count, int color);

    // Renders the chart as `format` and draws the image over the whole of
    // `widget`; nothing when the kit makes no image.
    void paintOn(QWidget* widget, int format);

    // The values that are >= 0 (< 0), with the kit's missing value in place
    // of the others, through the kit's array operations.
    enum Selection { NonNegative, Negative };
    static QVector<double> selected(const QVector<double>& values, Selection selection);

    // (labelCount * factor) / width, as a label step; 0 for no width or a
    // negative factor.
    static int labelStep(qint64 labelCount, qint64 factor, int width);

    static const char* const titleFont;
    static const int gridColor = 0xCCCCCC;

private:
    XYChartInternal* m_chart;
};

#endif // KITCHART_H
