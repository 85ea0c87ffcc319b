#ifndef CHARTPLOT_H
#define CHARTPLOT_H

#include "chartlabels.h"
#include "chartscene.h"

#include <QColor>
#include <QImage>
#include <QVector>
#include <memory>

class ChartLayout;
class ChartLegend;
class QwtPlot;
class QwtPlotItem;
class QwtInterval;

// Builds a QwtPlot off screen from a scene and renders it into an image of
// the scene's size: the canvas on the plot area, titles, axes, grid,
// layers, marks and the legend all drawn by Qwt.
class ChartPlot {
public:
    explicit ChartPlot(const ChartScene& scene);
    // The same with the axes' labels given apart; those of the scene are
    // not looked at.
    ChartPlot(const ChartScene& scene, const ChartLabels& xLabels, const ChartLabels& yLabels);
    ~ChartPlot();

    // An opaque image of exactly the scene's size; null when none can be
    // made (no widgets application, not its thread, a bad size).
    QImage render();

    // The plot as built, for looking at its parts.
    QwtPlot* plot() const;

    // The largest width or height rendered.
    static constexpr int MaxSide = 16384;
    // Values from here up, and non-finite values, draw nothing.
    static bool missing(double value);

private:
    void build();
    void addTitles();
    void setUpAxes();
    void setUpXScale();
    void setUpYScale();
    void addGrid();
    void computeLines();
    void addLayer(int index);
    void addLineLayer(int index);
    void addAreaLayer(int index);
    void addBarLayer(int index);
    void addInterLineLayer(int index);
    void addMarks();
    void attach(QwtPlotItem* item, double z, const QString& legendName = QString());
    QVector<double> line(const QPoint& ref) const;
    double barValue(double value) const;

    const ChartScene m_scene;
    const ChartLabels m_xLabels;
    const ChartLabels m_yLabels;
    std::unique_ptr<QwtPlot> m_plot;
    ChartLegend* m_legend = nullptr; // owned by the plot
    ChartLayout* m_layout = nullptr; // owned by the plot
    int m_xAxis = 0;
    int m_yAxis = 0;
    int m_slots = 0;
    double m_lowest = 0; // of the drawn values; above m_highest for none
    double m_highest = 0;
    double m_yLower = 0;
    double m_yUpper = 1;
    // The drawn values of each layer's data sets: stacked sums added up,
    // NaN where nothing is drawn.
    QVector<QVector<QVector<double>>> m_lines;
};

#endif // CHARTPLOT_H
