#include "chartplot.h"

#include "chartcolor.h"
#include "chartcurve.h"
#include "chartfont.h"
#include "chartkit.h"
#include "chartlayout.h"
#include "chartlegend.h"
#include "chartscaledraw.h"
#include "chartseries.h"
#include "chartvaluedraw.h"
#include "interlinebands.h"

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qwt_column_symbol.h>
#include <qwt_plot.h>
#include <qwt_plot_barchart.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_multi_barchart.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>
#include <qwt_text_label.h>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Largest = 1e300; // drawn values are held within ±this
constexpr int DefaultLineWidth = 1;
constexpr double BarWidth = 0.8; // of a slot
constexpr int MaxMajorTicks = 8;
constexpr int MaxMinorTicks = 5;
constexpr int MinTickSpacing = 4; // pixels
constexpr double ZeroAffinity = 0.8;
constexpr double EndRoom = 0.05; // of the data's span
const QColor Black(0, 0, 0);
// The image rendered last, which the next render of its size paints again
// once nobody else holds it: fresh memory of some megabytes costs more than
// the painting. Images are rendered in the application's thread only.
QImage spareImage;
constexpr qint64 MostSparePixels = 4096 * 4096;

const QRgb DefaultFills[] = { 0xFF3333, 0x33FF33, 0x6666FF, 0xFFFF00, 0xFF66FF, 0x99FFFF };

// Layers added first lie on top; marks and the legend above them all.
constexpr double GridZ = 10;
constexpr double LayerZ = 1000;
constexpr double MarkZ = 5000;
constexpr double LegendZ = 6000;

QColor defaultFill(int index)
{
    return QColor(DefaultFills[index % int(sizeof(DefaultFills) / sizeof(DefaultFills[0]))]);
}

double layerZ(int layer, int dataSet = 0)
{
    return LayerZ - layer - dataSet * 1e-3;
}

double drawn(double value)
{
    return ChartPlot::missing(value) ? NaN : std::clamp(value, -Largest, Largest);
}

// Runs of drawn points (first index, count) of a line drawn for the values
// `given`, split where a value is missing; at least one, so that a data set
// without points is still listed in the legend.
QVector<QPair<int, int>> runs(const QVector<double>& values, const QVector<double>& given)
{
    // A line that is its data set's values themselves misses none.
    if (values.constData() == given.constData())
        return { qMakePair(0, values.size()) };
    QVector<QPair<int, int>> result;
    for (int i = 0; i < values.size();) {
        if (std::isnan(values[i])) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < values.size() && !std::isnan(values[i]))
            ++i;
        result.append(qMakePair(first, i - first));
    }
    if (result.isEmpty())
        result.append(qMakePair(0, 0));
    return result;
}

QwtPlotCurve* curve(
    const QPen& pen, const QVector<double>& values, const QPair<int, int>& run, QwtPlotCurve::LegendAttribute legend)
{
    auto* c = new ChartCurve;
    c->setPen(pen);
    c->setRenderHint(QwtPlotItem::RenderAntialiased);
    c->setLegendAttribute(legend);
    c->setData(new ChartSeries(values, run.first, run.second));
    return c;
}

int lineWidth(const ChartScene::Layer& layer)
{
    return layer.lineWidth >= 0 ? layer.lineWidth : DefaultLineWidth;
}

QwtText text(const QString& s, const QString& font, double size, int color, int background = -1, int edge = -1)
{
    QwtText t(s);
    t.setFont(ChartFont::font(font, size));
    t.setColor(ChartColor::color(color, ChartColor::color(ChartKit::TextColor)));
    if (ChartColor::visible(background))
        t.setBackgroundBrush(ChartColor::brush(background));
    if (ChartColor::visible(edge))
        t.setBorderPen(ChartColor::pen(edge, 0, 1));
    return t;
}

int horizontalAlignment(int alignment)
{
    switch (alignment) {
    case 1:
    case 4:
    case 7:
        return Qt::AlignLeft;
    case 3:
    case 6:
    case 9:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

QwtColumnSymbol* barSymbol(const QColor& fill, const QColor& edge)
{
    auto* symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
    QPalette palette;
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::Dark, edge);
    symbol->setPalette(palette);
    symbol->setFrameStyle(edge.isValid() && edge.alpha() > 0 ? QwtColumnSymbol::Plain : QwtColumnSymbol::NoFrame);
    symbol->setLineWidth(1);
    return symbol;
}
} // namespace

ChartPlot::ChartPlot(const ChartScene& scene)
    : ChartPlot(scene, ChartLabels(scene.xAxis.labels), ChartLabels(scene.yAxis.labels))
{
}

ChartPlot::ChartPlot(const ChartScene& scene, const ChartLabels& xLabels, const ChartLabels& yLabels)
    : m_scene(scene)
    , m_xLabels(xLabels)
    , m_yLabels(yLabels)
{
}

ChartPlot::~ChartPlot() = default;

QwtPlot* ChartPlot::plot() const
{
    return m_plot.get();
}

bool ChartPlot::missing(double value)
{
    return !std::isfinite(value) || value >= ChartKit::NoValue;
}

QImage ChartPlot::render()
{
    const QSize size = m_scene.size;
    if (size.width() <= 0 || size.height() <= 0 || size.width() > MaxSide || size.height() > MaxSide)
        return QImage();
    // QwtPlot is a widget.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return QImage();

    build();
    QImage image;
    if (spareImage.size() == size && spareImage.isDetached())
        image = std::move(spareImage);
    else
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // Lay out at the plot's own resolution, so layout and image pixels agree.
    const int dotsPerMeter = qRound(m_plot->logicalDpiX() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(ChartColor::color(ChartKit::Palette));

    QPainter painter(&image);
    if (ChartColor::visible(m_scene.background))
        painter.fillRect(image.rect(), ChartColor::color(m_scene.background));
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
    if (!ChartColor::visible(m_scene.plotEdge))
        renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame);
    // The renderer clips canvas items to the canvas; the legend may stand
    // anywhere in the chart, so it is drawn after the plot, unclipped.
    if (m_legend)
        m_legend->setVisible(false);
    renderer.render(m_plot.get(), &painter, QRectF(image.rect()));
    if (m_legend) {
        m_legend->setVisible(true);
        m_legend->draw(&painter, QwtScaleMap(), QwtScaleMap(), QRectF(image.rect()));
    }
    if (ChartColor::visible(m_scene.edge)) {
        painter.setPen(ChartColor::pen(m_scene.edge, 0, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    painter.end();
    if (qint64(size.width()) * size.height() <= MostSparePixels)
        spareImage = image;
    return image;
}

void ChartPlot::build()
{
    m_legend = nullptr;
    m_plot.reset(new QwtPlot);
    m_plot->setAutoReplot(false);
    m_plot->setContentsMargins(0, 0, 0, 0);
    m_plot->resize(m_scene.size);
    m_layout = new ChartLayout(QRectF(m_scene.plotArea));
    m_layout->hold(true);
    m_plot->setPlotLayout(m_layout);

    auto* canvas = qobject_cast<QwtPlotCanvas*>(m_plot->canvas());
    if (canvas) {
        if (ChartColor::visible(m_scene.plotEdge)) {
            canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
            canvas->setLineWidth(1);
            QPalette palette = canvas->palette();
            palette.setColor(QPalette::WindowText, ChartColor::color(m_scene.plotEdge));
            canvas->setPalette(palette);
        } else {
            canvas->setFrameStyle(QFrame::NoFrame);
        }
    }
    m_plot->setCanvasBackground(ChartColor::brush(m_scene.plotBackground));

    addTitles();
    computeLines();
    setUpAxes();

    if (m_scene.hasLegend) {
        // Attached before the items, so it lists them in the order they come.
        auto* legend = new ChartLegend(m_scene.legendPos);
        m_legend = legend;
        legend->setFont(ChartFont::font(m_scene.legendFont, m_scene.legendFontSize));
        legend->setTextPen(QPen(ChartColor::color(ChartKit::TextColor)));
        legend->setMaxColumns(m_scene.legendVertical ? 1 : 0);
        legend->setBackgroundMode(QwtPlotLegendItem::LegendBackground);
        legend->setBackgroundBrush(ChartColor::brush(m_scene.legendBackground));
        legend->setBorderPen(ChartColor::pen(m_scene.legendEdge, 0, 1));
        legend->setBorderRadius(0);
        legend->setMargin(2);
        legend->setZ(LegendZ);
        legend->attach(m_plot.get());
    }

    addGrid();
    for (int i = 0; i < m_scene.layers.size(); ++i)
        addLayer(i);
    addMarks();

    // Laid out once built; the scales take their lengths from it.
    m_layout->hold(false);
    m_plot->updateLayout();
    m_plot->updateAxes();
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        // The renderer draws scales with their border hints and maps the
        // canvas with the distances set: make them one.
        QwtScaleWidget* scale = m_plot->axisWidget(axis);
        int start = 0;
        int end = 0;
        scale->getBorderDistHint(start, end);
        scale->setBorderDist(start, end);
    }
}

void ChartPlot::addTitles()
{
    bool hasTitle = false;
    bool hasFooter = false;
    for (const ChartScene::Title& title : m_scene.titles) {
        QwtText t = text(title.text, title.font, title.fontSize, title.color, title.background, title.edge);
        t.setRenderFlags(horizontalAlignment(title.alignment) | Qt::AlignVCenter | Qt::TextWordWrap);
        // The latest title of each place is shown.
        if (title.alignment >= 1 && title.alignment <= 3) {
            m_plot->setFooter(t);
            hasFooter = true;
        } else {
            m_plot->setTitle(t);
            hasTitle = true;
        }
    }
    if (!hasTitle)
        m_plot->setTitle(QwtText());
    if (!hasFooter)
        m_plot->setFooter(QwtText());
}

void ChartPlot::computeLines()
{
    constexpr int MostSlots = MaxSide * 64;
    m_slots = 0;
    if (m_xLabels.inOrder()) {
        m_slots = std::min(m_xLabels.size(), MostSlots);
    } else {
        for (int i = 0; i < m_xLabels.size(); ++i) {
            const double position = m_xLabels.position(i);
            if (std::isfinite(position) && position >= 0 && position < MostSlots)
                m_slots = std::max(m_slots, int(std::round(position)) + 1);
        }
    }
    m_lowest = std::numeric_limits<double>::infinity();
    m_highest = -m_lowest;
    // NaN passes through the range unseen.
    const auto widen = [](double& lowest, double& highest, double v) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    };
    m_lines.clear();
    m_lines.resize(m_scene.layers.size());
    for (int l = 0; l < m_scene.layers.size(); ++l) {
        const ChartScene::Layer& layer = m_scene.layers[l];
        if (layer.type == ChartScene::Layer::InterLine)
            continue;
        const bool stacked = layer.combine == ChartKit::Stack;
        QVector<double> sum;
        for (const ChartScene::DataSet& dataSet : layer.dataSets) {
            m_slots = std::max(m_slots, dataSet.values.size());
            // Values that are all drawn as they stand are shared, not copied.
            bool asTheyStand = true;
            double lowest = m_lowest;
            double highest = m_highest;
            for (double v : dataSet.values) {
                asTheyStand = asTheyStand && std::fabs(v) <= Largest;
                widen(lowest, highest, v);
            }
            if (asTheyStand && (!stacked || sum.isEmpty())) {
                m_lowest = lowest;
                m_highest = highest;
                m_lines[l].append(dataSet.values);
                if (stacked)
                    sum = dataSet.values;
                continue;
            }
            QVector<double> values(dataSet.values.size());
            sum.resize(std::max(sum.size(), values.size()));
            for (int i = 0; i < values.size(); ++i) {
                const double v = drawn(dataSet.values[i]);
                values[i] = stacked && !std::isnan(v) ? std::clamp(sum[i] + v, -Largest, Largest) : v;
                if (stacked && !std::isnan(v))
                    sum[i] = values[i];
                widen(m_lowest, m_highest, values[i]);
            }
            m_lines[l].append(values);
        }
    }
}

void ChartPlot::setUpAxes()
{
    m_xAxis = QwtPlot::xBottom;
    m_yAxis = m_scene.yAxisOnRight ? QwtPlot::yRight : QwtPlot::yLeft;
    m_plot->enableAxis(QwtPlot::xBottom, true);
    m_plot->enableAxis(QwtPlot::xTop, false);
    m_plot->enableAxis(QwtPlot::yLeft, !m_scene.yAxisOnRight);
    m_plot->enableAxis(QwtPlot::yRight, m_scene.yAxisOnRight);

    const struct {
        int id;
        const ChartScene::Axis& axis;
        const ChartLabels& labels;
    } axes[] = { { m_xAxis, m_scene.xAxis, m_xLabels }, { m_yAxis, m_scene.yAxis, m_yLabels } };
    for (const auto& a : axes) {
        QwtScaleDraw* draw = nullptr;
        if (a.id == m_xAxis || !a.labels.isEmpty()) {
            draw = new ChartScaleDraw(a.labels, a.axis.labelStep, a.axis.labelOffset);
        } else {
            draw = new ChartValueDraw;
        }
        draw->setPenWidth(a.axis.width > 0 ? a.axis.width : 1);
        m_plot->setAxisScaleDraw(a.id, draw);
        m_plot->setAxisFont(a.id, ChartFont::font(QString(), ChartFont::DefaultSize));
        QwtScaleWidget* scale = m_plot->axisWidget(a.id);
        scale->setMargin(0);
        QPalette palette = scale->palette();
        palette.setColor(QPalette::WindowText, Black);
        palette.setColor(QPalette::Text, Black);
        scale->setPalette(palette);
        const ChartScene::Title& title = a.axis.title;
        if (!title.text.isEmpty())
            m_plot->setAxisTitle(
                a.id, text(title.text, title.font, title.fontSize, title.color, title.background, title.edge));
    }
    setUpXScale();
    setUpYScale();
}

void ChartPlot::setUpXScale()
{
    if (m_slots == 0) {
        m_plot->setAxisScaleDiv(m_xAxis, QwtScaleDiv(0, 1));
        return;
    }
    bool bars = false;
    for (const ChartScene::Layer& layer : m_scene.layers)
        bars = bars || layer.type == ChartScene::Layer::Bar;
    const double lower = bars || m_slots == 1 ? -0.5 : 0;
    const double upper = bars || m_slots == 1 ? m_slots - 0.5 : m_slots - 1;
    // Hidden labels keep a small tick while the slots are far enough apart.
    const bool minorTicks = m_slots * MinTickSpacing <= std::max(m_scene.plotArea.width(), 0);
    QList<double> major;
    QList<double> minor;
    const int step = m_scene.xAxis.labelStep;
    if (step > 1 && !minorTicks) {
        // Straight to the shown slots, which are few of many.
        const int first = int(((m_scene.xAxis.labelOffset % step) + static_cast<long long>(step)) % step);
        for (int i = first; i < m_slots; i += step) {
            major.append(i);
            if (i > m_slots - step)
                break;
        }
    } else {
        for (int i = 0; i < m_slots; ++i) {
            if (ChartScaleDraw::shown(i, step, m_scene.xAxis.labelOffset))
                major.append(i);
            else if (minorTicks)
                minor.append(i);
        }
    }
    QList<double> ticks[QwtScaleDiv::NTickTypes];
    ticks[QwtScaleDiv::MinorTick] = minor;
    ticks[QwtScaleDiv::MajorTick] = major;
    m_plot->setAxisScaleDiv(m_xAxis, QwtScaleDiv(lower, upper, ticks));
}

void ChartPlot::setUpYScale()
{
    const ChartScene::Axis& axis = m_scene.yAxis;
    double lower = 0;
    double upper = 0;
    double step = 0;
    if (axis.fixedRange && std::isfinite(axis.lower) && std::isfinite(axis.upper) && axis.upper > axis.lower) {
        lower = axis.lower;
        upper = axis.upper;
        step = std::isfinite(axis.majorTick) && axis.majorTick > 0 ? axis.majorTick : 0;
    } else {
        bool fromZero = false;
        for (const ChartScene::Layer& layer : m_scene.layers)
            fromZero = fromZero || layer.type == ChartScene::Layer::Bar || layer.type == ChartScene::Layer::Area;
        lower = m_lowest;
        upper = m_highest;
        if (!(lower <= upper)) {
            lower = 0;
            upper = 10;
        }
        if (fromZero) {
            lower = std::min(lower, 0.0);
            upper = std::max(upper, 0.0);
        }
        // Data near zero on one side starts the axis at zero; the ends
        // away from zero get some room, so no line runs along the edge.
        if (lower > 0 && lower <= ZeroAffinity * upper)
            lower = 0;
        if (upper < 0 && upper >= ZeroAffinity * lower)
            upper = 0;
        const double room = (upper - lower) * EndRoom;
        if (lower != 0)
            lower -= room;
        if (upper != 0)
            upper += room;
        QwtLinearScaleEngine().autoScale(MaxMajorTicks, lower, upper, step);
    }
    if (!(upper - lower < std::numeric_limits<double>::infinity()))
        step = 0;
    m_plot->setAxisScaleDiv(
        m_yAxis, QwtLinearScaleEngine().divideScale(lower, upper, MaxMajorTicks, MaxMinorTicks, step));
    m_yLower = m_plot->axisScaleDiv(m_yAxis).lowerBound();
    m_yUpper = m_plot->axisScaleDiv(m_yAxis).upperBound();
}

void ChartPlot::addGrid()
{
    const bool horizontal = ChartColor::visible(m_scene.hGridColor);
    const bool vertical = ChartColor::visible(m_scene.vGridColor);
    for (bool isHorizontal : { true, false }) {
        if (isHorizontal ? !horizontal : !vertical)
            continue;
        auto* grid = new QwtPlotGrid;
        grid->enableX(!isHorizontal);
        grid->enableY(isHorizontal);
        grid->enableXMin(false);
        grid->enableYMin(false);
        grid->setMajorPen(
            ChartColor::pen(isHorizontal ? m_scene.hGridColor : m_scene.vGridColor, m_scene.gridPattern, 1));
        attach(grid, GridZ);
    }
}

void ChartPlot::addLayer(int index)
{
    switch (m_scene.layers[index].type) {
    case ChartScene::Layer::Line:
        addLineLayer(index);
        break;
    case ChartScene::Layer::Area:
        addAreaLayer(index);
        break;
    case ChartScene::Layer::Bar:
        addBarLayer(index);
        break;
    case ChartScene::Layer::InterLine:
        addInterLineLayer(index);
        break;
    }
}

void ChartPlot::addLineLayer(int index)
{
    const ChartScene::Layer& layer = m_scene.layers[index];
    for (int d = 0; d < layer.dataSets.size(); ++d) {
        const ChartScene::DataSet& dataSet = layer.dataSets[d];
        const QPen pen = ChartColor::pen(dataSet.color, dataSet.pattern, lineWidth(layer), Black);
        const QVector<QPair<int, int>> pieces = runs(m_lines[index][d], dataSet.values);
        for (int p = 0; p < pieces.size(); ++p)
            attach(curve(pen, m_lines[index][d], pieces[p], QwtPlotCurve::LegendShowLine), layerZ(index, d),
                p == 0 ? dataSet.name : QString());
    }
}

void ChartPlot::addAreaLayer(int index)
{
    const ChartScene::Layer& layer = m_scene.layers[index];
    const QVector<QVector<double>>& lines = m_lines[index];
    for (int d = 0; d < layer.dataSets.size(); ++d) {
        const ChartScene::DataSet& dataSet = layer.dataSets[d];
        const QBrush fill = ChartColor::brush(dataSet.color, defaultFill(d));
        const QColor fillColor = ChartColor::color(dataSet.color, defaultFill(d));
        const QPen edge = ChartColor::pen(dataSet.edgeColor, 0, lineWidth(layer), fillColor);
        const QVector<QPair<int, int>> pieces = runs(lines[d], dataSet.values);
        for (int p = 0; p < pieces.size(); ++p) {
            // The first data set fills down to zero, the others down to the
            // sum below them.
            QwtPlotCurve* top = curve(edge, lines[d], pieces[p], QwtPlotCurve::LegendShowBrush);
            if (d == 0) {
                top->setBrush(fill);
                top->setBaseline(0);
            } else {
                QVector<QwtIntervalSample> band;
                for (int i = pieces[p].first; i < pieces[p].first + pieces[p].second; ++i) {
                    const QPointF point(i, lines[d][i]);
                    double below = 0;
                    for (int under = d - 1; under >= 0; --under) {
                        if (i < lines[under].size() && !std::isnan(lines[under][i])) {
                            below = lines[under][i];
                            break;
                        }
                    }
                    band.append(QwtIntervalSample(point.x(), std::min(below, point.y()), std::max(below, point.y())));
                }
                auto* tube = new QwtPlotIntervalCurve;
                tube->setStyle(QwtPlotIntervalCurve::Tube);
                tube->setPen(QPen(Qt::NoPen));
                tube->setBrush(fill);
                tube->setRenderHint(QwtPlotItem::RenderAntialiased);
                tube->setSamples(band);
                // The band, which has the fill, stands for it in the legend.
                attach(tube, layerZ(index, d), p == 0 ? dataSet.name : QString());
            }
            attach(top, layerZ(index, d), p == 0 && d == 0 ? dataSet.name : QString());
        }
    }
}

void ChartPlot::addBarLayer(int index)
{
    const ChartScene::Layer& layer = m_scene.layers[index];
    if (layer.combine == ChartKit::Stack) {
        auto* chart = new QwtPlotMultiBarChart;
        chart->setStyle(QwtPlotMultiBarChart::Stacked);
        chart->setLayoutPolicy(QwtPlotAbstractBarChart::ScaleSamplesToAxes);
        chart->setLayoutHint(BarWidth);
        chart->setSpacing(0);
        QVector<QwtSetSample> samples(m_slots);
        for (int i = 0; i < m_slots; ++i)
            samples[i].value = i;
        for (int d = 0; d < layer.dataSets.size(); ++d) {
            const ChartScene::DataSet& dataSet = layer.dataSets[d];
            const QColor fill = ChartColor::color(dataSet.color, defaultFill(d));
            chart->setSymbol(d, barSymbol(fill, ChartColor::color(dataSet.edgeColor, fill)));
            for (int i = 0; i < m_slots; ++i) {
                const double v = i < dataSet.values.size() ? drawn(dataSet.values[i]) : NaN;
                samples[i].set.append(std::isnan(v) ? 0 : barValue(v));
            }
        }
        chart->setSamples(samples);
        attach(chart, layerZ(index));
        // The stack lists its named data sets through bar-less charts.
        for (int d = 0; d < layer.dataSets.size(); ++d) {
            const ChartScene::DataSet& dataSet = layer.dataSets[d];
            if (dataSet.name.isEmpty())
                continue;
            const QColor fill = ChartColor::color(dataSet.color, defaultFill(d));
            auto* entry = new QwtPlotBarChart;
            entry->setSymbol(barSymbol(fill, ChartColor::color(dataSet.edgeColor, fill)));
            attach(entry, layerZ(index, d), dataSet.name);
        }
        return;
    }
    for (int d = 0; d < layer.dataSets.size(); ++d) {
        const ChartScene::DataSet& dataSet = layer.dataSets[d];
        const QColor fill = ChartColor::color(dataSet.color, defaultFill(d));
        const QColor edge = ChartColor::color(dataSet.edgeColor, fill);
        if (!(fill.alpha() > 0) && !(edge.alpha() > 0) && dataSet.name.isEmpty())
            continue;
        QVector<QPointF> samples;
        for (int i = 0; i < dataSet.values.size(); ++i) {
            const double v = drawn(dataSet.values[i]);
            if (!std::isnan(v))
                samples.append(QPointF(i, barValue(v)));
        }
        auto* chart = new QwtPlotBarChart;
        chart->setLayoutPolicy(QwtPlotAbstractBarChart::ScaleSamplesToAxes);
        chart->setLayoutHint(BarWidth);
        chart->setSpacing(0);
        chart->setSymbol(barSymbol(fill, edge));
        chart->setSamples(samples);
        attach(chart, layerZ(index, d), dataSet.name);
    }
}

void ChartPlot::addInterLineLayer(int index)
{
    const ChartScene::Layer& layer = m_scene.layers[index];
    const QVector<InterLineBands::Band> bands = InterLineBands::between(line(layer.line1), line(layer.line2));
    for (const InterLineBands::Band& band : bands) {
        const int color = band.firstAbove ? layer.color12 : layer.color21;
        if (!ChartColor::visible(color))
            continue;
        auto* tube = new QwtPlotIntervalCurve;
        tube->setStyle(QwtPlotIntervalCurve::Tube);
        tube->setPen(QPen(Qt::NoPen));
        tube->setBrush(ChartColor::brush(color));
        tube->setSamples(band.samples);
        attach(tube, layerZ(index));
    }
}

void ChartPlot::addMarks()
{
    const struct {
        int id;
        const ChartScene::Axis& axis;
        bool horizontal;
    } axes[] = { { m_xAxis, m_scene.xAxis, false }, { m_yAxis, m_scene.yAxis, true } };
    for (const auto& a : axes) {
        for (const ChartScene::Mark& mark : a.axis.marks) {
            if (missing(mark.value))
                continue;
            auto* marker = new QwtPlotMarker;
            marker->setLineStyle(a.horizontal ? QwtPlotMarker::HLine : QwtPlotMarker::VLine);
            marker->setValue(a.horizontal ? 0 : mark.value, a.horizontal ? mark.value : 0);
            marker->setLinePen(ChartColor::pen(mark.color, mark.pattern, 1, Black));
            if (!mark.text.isEmpty()) {
                marker->setLabel(text(mark.text, mark.font, mark.fontSize, mark.color));
                const Qt::Alignment side = m_scene.yAxisOnRight ? Qt::AlignRight : Qt::AlignLeft;
                marker->setLabelAlignment(a.horizontal ? side | Qt::AlignTop : Qt::AlignRight | Qt::AlignTop);
            }
            attach(marker, MarkZ);
        }
    }
}

void ChartPlot::attach(QwtPlotItem* item, double z, const QString& legendName)
{
    item->setAxes(m_xAxis, m_yAxis);
    item->setZ(z);
    item->setTitle(legendName);
    item->setItemAttribute(QwtPlotItem::Legend, !legendName.isEmpty());
    // Every scale is set: no item needs its bounds found.
    item->setItemAttribute(QwtPlotItem::AutoScale, false);
    item->attach(m_plot.get());
}

QVector<double> ChartPlot::line(const QPoint& ref) const
{
    if (ref.x() >= 0 && ref.x() < m_lines.size() && ref.y() >= 0 && ref.y() < m_lines[ref.x()].size())
        return m_lines[ref.x()][ref.y()];
    if (ref.x() == -1 && ref.y() >= 0 && ref.y() < m_scene.yAxis.marks.size())
        return QVector<double>(m_slots, drawn(m_scene.yAxis.marks[ref.y()].value));
    return QVector<double>();
}

double ChartPlot::barValue(double value) const
{
    // Far outside the axis a bar only needs to reach past the canvas.
    const double span = m_yUpper - m_yLower;
    if (!std::isfinite(span))
        return value;
    return std::clamp(value, m_yLower - span, m_yUpper + span);
}
