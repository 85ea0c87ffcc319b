#include "kitchart.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <limits>

const char* const KitChart::titleFont = "arialbd.ttf";

KitChart::KitChart(int width, int height)
    : m_chart(CXYChart_create(width, height, ChartKit::Palette, ChartKit::Transparent, 0))
{
}

KitChart::~KitChart()
{
    CBaseChart_destroy(base());
}

void KitChart::setFrame(int plotX, int plotY, int plotWidth, int plotHeight, int legendX, int legendY)
{
    const int grid = CBaseChart_dashLineColor(base(), gridColor, ChartKit::DotLine);
    CXYChart_setPlotArea(m_chart, plotX, plotY, qMax(0, plotWidth), qMax(0, plotHeight), 0xFFFFFF,
                         ChartKit::DefaultColor, ChartKit::DefaultColor, grid, grid);
    LegendBoxInternal* legend = CBaseChart_addLegend(base(), legendX, legendY, false, titleFont, 9);
    CBox_setBackground(LegendBox2Box(legend), ChartKit::Transparent, ChartKit::DefaultColor, 0);
    CXYChart_setClipping(m_chart, 0);
    CAxis_setWidth(xAxis(), 1);
    CAxis_setWidth(yAxis(), 1);
    CXYChart_setYAxisOnRight(m_chart, true);
}

void KitChart::setAxisTitles(const QString& xTitle, const QString& yTitle)
{
    CAxis_setTitle(xAxis(), xTitle.toUtf8().constData(), titleFont, 10, ChartKit::TextColor);
    CAxis_setTitle(yAxis(), yTitle.toUtf8().constData(), titleFont, 10, ChartKit::TextColor);
}

LineLayerInternal* KitChart::addLine(const double* values, int count, int color)
{
    LineLayerInternal* layer = CXYChart_addLineLayer2(m_chart, ChartKit::Overlay, 0);
    CLayer_addDataSet(LineLayer2Layer(layer), values, count, color, nullptr);
    return layer;
}

void KitChart::paintOn(QWidget* widget, int format)
{
    const char* data = nullptr;
    int length = 0;
    if (!CBaseChart_makeChart2(base(), format, &data, &length) || !data || length <= 0)
        return;
    QPixmap image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<uint>(length)))
        return;
    QPainter painter(widget);
    painter.drawPixmap(widget->rect(), image, image.rect());
}

QVector<double> KitChart::selected(const QVector<double>& values, Selection selection)
{
    ArrayMathInternal* math = CArrayMath_create(values.constData(), values.size());
    if (selection == NonNegative)
        CArrayMath_selectGEZ(math, nullptr, 0, ChartKit::NoValue);
    else
        CArrayMath_selectLTZ(math, nullptr, 0, ChartKit::NoValue);
    const double* data = nullptr;
    int length = 0;
    CArrayMath_result(math, &data, &length);
    QVector<double> result;
    if (data && length > 0)
        result = QVector<double>(data, data + length);
    CArrayMath_destroy(math);
    return result;
}

int KitChart::labelStep(qint64 labelCount, qint64 factor, int width)
{
    if (width <= 0)
        return 0;
    const qint64 step = labelCount * factor / width;
    return static_cast<int>(qBound<qint64>(0, step, std::numeric_limits<int>::max()));
}
