#include "chartkit.h"

#include "arraymath.h"
#include "chartobject.h"
#include "chartscene.h"
#include "chartspares.h"

#include <QMutex>
#include <QMutexLocker>

// Handles are the kit's own objects seen through opaque types: a chart is
// a ChartObject, an array a ArrayMath, every other part a ChartHandle.
namespace {
QMutex sceneMutex;
ChartScene madeScene;
ChartLabels madeLabels[2]; // the made chart's axis labels, put into its scene when asked for
int madeTotal = 0;

template <typename Handle> ChartObject* chartOf(Handle* chart)
{
    return reinterpret_cast<ChartObject*>(chart);
}

template <typename Handle> ChartHandle* partOf(Handle* handle, std::initializer_list<ChartHandle::Kind> kinds)
{
    auto* part = reinterpret_cast<ChartHandle*>(handle);
    if (!part)
        return nullptr;
    for (ChartHandle::Kind kind : kinds) {
        if (part->kind == kind)
            return part;
    }
    return nullptr;
}

template <typename Handle> Handle* handOut(ChartHandle* part)
{
    return reinterpret_cast<Handle*>(part);
}

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

ChartScene::Title* titleOf(ChartHandle* box)
{
    if (!box)
        return nullptr;
    ChartScene& scene = box->chart->scene();
    if (box->kind == ChartHandle::Title && box->first < scene.titles.size())
        return &scene.titles[box->first];
    if (box->kind == ChartHandle::AxisTitle)
        return &box->chart->axis(box->first)->title;
    return nullptr;
}

ChartScene::Layer* layerOf(ChartHandle* part)
{
    if (!part || part->first < 0 || part->first >= part->chart->scene().layers.size())
        return nullptr;
    return &part->chart->scene().layers[part->first];
}

ChartScene::DataSet* dataSetOf(ChartHandle* part)
{
    ChartScene::Layer* layer = layerOf(part);
    if (!layer || part->second < 0 || part->second >= layer->dataSets.size())
        return nullptr;
    return &layer->dataSets[part->second];
}

ChartHandle* addLayer(XYChartInternal* handle, ChartScene::Layer::Type type, int combine, int depth)
{
    ChartObject* chart = chartOf(handle);
    if (!chart)
        return nullptr;
    ChartScene::Layer layer;
    layer.type = type;
    layer.combine = combine;
    layer.depth = depth;
    chart->scene().layers.append(layer);
    return chart->handle(ChartHandle::Layer, chart->scene().layers.size() - 1);
}

// Where an inter-line layer finds a line: (layer, data set), or (-1, mark)
// for a mark of the y axis.
QPoint lineRef(ChartHandle* line)
{
    if (!line)
        return QPoint(-1, -1);
    if (line->kind == ChartHandle::DataLine)
        return QPoint(line->first, line->second);
    if (line->first == ChartHandle::YAxis)
        return QPoint(-1, line->second);
    return QPoint(-1, -1);
}
} // namespace

BaseChartInternal* XYChart2BaseChart(XYChartInternal* chart)
{
    return reinterpret_cast<BaseChartInternal*>(chart);
}

LayerInternal* LineLayer2Layer(LineLayerInternal* layer)
{
    return reinterpret_cast<LayerInternal*>(layer);
}

LayerInternal* AreaLayer2Layer(AreaLayerInternal* layer)
{
    return reinterpret_cast<LayerInternal*>(layer);
}

LayerInternal* BarLayer2Layer(BarLayerInternal* layer)
{
    return reinterpret_cast<LayerInternal*>(layer);
}

LayerInternal* InterLineLayer2Layer(InterLineLayerInternal* layer)
{
    return reinterpret_cast<LayerInternal*>(layer);
}

BoxInternal* TextBox2Box(TextBoxInternal* box)
{
    return reinterpret_cast<BoxInternal*>(box);
}

TextBoxInternal* LegendBox2TextBox(LegendBoxInternal* legend)
{
    return reinterpret_cast<TextBoxInternal*>(legend);
}

BoxInternal* LegendBox2Box(LegendBoxInternal* legend)
{
    return reinterpret_cast<BoxInternal*>(legend);
}

XYChartInternal* CXYChart_create(int width, int height, int bgColor, int edgeColor, int raisedEffect)
{
    return reinterpret_cast<XYChartInternal*>(new ChartObject(width, height, bgColor, edgeColor));
}

void CBaseChart_destroy(BaseChartInternal* chart)
{
    delete chartOf(chart);
}

TextBoxInternal* CBaseChart_addTitle2(BaseChartInternal* handle, int alignment, const char* text, const char* font,
    double fontSize, int fontColor, int bgColor, int edgeColor)
{
    ChartObject* chart = chartOf(handle);
    if (!chart)
        return nullptr;
    ChartScene::Title title;
    title.text = fromUtf8(text);
    title.font = fromUtf8(font);
    title.fontSize = fontSize;
    title.alignment = alignment;
    title.color = fontColor;
    title.background = bgColor;
    title.edge = edgeColor;
    chart->scene().titles.append(title);
    return handOut<TextBoxInternal>(chart->handle(ChartHandle::Title, chart->scene().titles.size() - 1));
}

TextBoxInternal* CBaseChart_addTitle(BaseChartInternal* chart, const char* text, const char* font, double fontSize,
    int fontColor, int bgColor, int edgeColor)
{
    return CBaseChart_addTitle2(chart, -1, text, font, fontSize, fontColor, bgColor, edgeColor);
}

int CBaseChart_dashLineColor(BaseChartInternal* handle, int color, int patternCode)
{
    ChartObject* chart = chartOf(handle);
    return chart ? chart->dashColor(color, patternCode) : color;
}

LegendBoxInternal* CBaseChart_addLegend(
    BaseChartInternal* handle, int x, int y, bool vertical, const char* font, double fontSize)
{
    ChartObject* chart = chartOf(handle);
    if (!chart)
        return nullptr;
    ChartScene& scene = chart->scene();
    scene.hasLegend = true;
    scene.legendPos = QPoint(x, y);
    scene.legendVertical = vertical;
    scene.legendFont = fromUtf8(font);
    scene.legendFontSize = fontSize;
    return handOut<LegendBoxInternal>(chart->handle(ChartHandle::Legend));
}

void CBox_setBackground(BoxInternal* handle, int color, int edgeColor, int raisedEffect)
{
    ChartHandle* box = partOf(handle, { ChartHandle::Title, ChartHandle::AxisTitle, ChartHandle::Legend });
    if (!box)
        return;
    if (box->kind == ChartHandle::Legend) {
        box->chart->scene().legendBackground = color;
        box->chart->scene().legendEdge = edgeColor;
    } else if (ChartScene::Title* title = titleOf(box)) {
        title->background = color;
        title->edge = edgeColor;
    }
}

PlotAreaInternal* CXYChart_setPlotArea(XYChartInternal* handle, int x, int y, int width, int height, int bgColor,
    int altBgColor, int edgeColor, int hGridColor, int vGridColor)
{
    ChartObject* chart = chartOf(handle);
    if (!chart)
        return nullptr;
    ChartScene& scene = chart->scene();
    scene.plotArea = QRect(x, y, width, height);
    scene.plotBackground = chart->baseColor(bgColor);
    scene.plotAltBackground = chart->baseColor(altBgColor);
    scene.plotEdge = chart->baseColor(edgeColor);
    scene.hGridColor = chart->baseColor(hGridColor);
    scene.vGridColor = chart->baseColor(vGridColor);
    scene.gridPattern = chart->pattern(hGridColor) ? chart->pattern(hGridColor) : chart->pattern(vGridColor);
    // The plot area has no operations of its own.
    return reinterpret_cast<PlotAreaInternal*>(chart);
}

void CXYChart_setClipping(XYChartInternal* handle, int margin)
{
    if (ChartObject* chart = chartOf(handle))
        chart->scene().clipping = margin;
}

void CXYChart_setYAxisOnRight(XYChartInternal* handle, bool onRight)
{
    if (ChartObject* chart = chartOf(handle))
        chart->scene().yAxisOnRight = onRight;
}

AxisInternal* CXYChart_xAxis(XYChartInternal* handle)
{
    ChartObject* chart = chartOf(handle);
    return chart ? handOut<AxisInternal>(chart->handle(ChartHandle::Axis, ChartHandle::XAxis)) : nullptr;
}

AxisInternal* CXYChart_yAxis(XYChartInternal* handle)
{
    ChartObject* chart = chartOf(handle);
    return chart ? handOut<AxisInternal>(chart->handle(ChartHandle::Axis, ChartHandle::YAxis)) : nullptr;
}

void CAxis_setWidth(AxisInternal* handle, int width)
{
    if (ChartHandle* axis = partOf(handle, { ChartHandle::Axis }))
        axis->chart->axis(axis->first)->width = width;
}

TextBoxInternal* CAxis_setTitle(
    AxisInternal* handle, const char* text, const char* font, double fontSize, int fontColor)
{
    ChartHandle* axis = partOf(handle, { ChartHandle::Axis });
    if (!axis)
        return nullptr;
    ChartScene::Title& title = axis->chart->axis(axis->first)->title;
    title.text = fromUtf8(text);
    title.font = fromUtf8(font);
    title.fontSize = fontSize;
    title.color = fontColor;
    return handOut<TextBoxInternal>(axis->chart->handle(ChartHandle::AxisTitle, axis->first));
}

void CAxis_addLabel(AxisInternal* handle, double pos, const char* label)
{
    if (ChartHandle* axis = partOf(handle, { ChartHandle::Axis }))
        axis->chart->labels(axis->first).add(pos, label);
}

void CAxis_setLabelStep(AxisInternal* handle, int majorStep, int minorStep, int majorOffset, int minorOffset)
{
    if (ChartHandle* axis = partOf(handle, { ChartHandle::Axis })) {
        axis->chart->axis(axis->first)->labelStep = majorStep;
        axis->chart->axis(axis->first)->labelOffset = majorOffset;
    }
}

MarkInternal* CAxis_addMark(
    AxisInternal* handle, double value, int lineColor, const char* text, const char* font, double fontSize)
{
    ChartHandle* axis = partOf(handle, { ChartHandle::Axis });
    if (!axis)
        return nullptr;
    ChartObject* chart = axis->chart;
    ChartScene::Mark mark;
    mark.value = value;
    mark.color = chart->baseColor(lineColor);
    mark.pattern = chart->pattern(lineColor);
    mark.text = fromUtf8(text);
    mark.font = fromUtf8(font);
    mark.fontSize = fontSize;
    QVector<ChartScene::Mark>& marks = chart->axis(axis->first)->marks;
    marks.append(mark);
    return handOut<MarkInternal>(chart->handle(ChartHandle::Mark, axis->first, marks.size() - 1));
}

LineObjInternal* CMark_getLine(MarkInternal* handle)
{
    ChartHandle* mark = partOf(handle, { ChartHandle::Mark });
    if (!mark)
        return nullptr;
    return handOut<LineObjInternal>(mark->chart->handle(ChartHandle::MarkLine, mark->first, mark->second));
}

void CAxis_setDateScale(AxisInternal* handle, double lower, double upper, double majorTickInc, double minorTickInc)
{
    ChartHandle* axis = partOf(handle, { ChartHandle::Axis });
    if (!axis)
        return;
    ChartScene::Axis* a = axis->chart->axis(axis->first);
    a->fixedRange = true;
    a->lower = lower;
    a->upper = upper;
    a->majorTick = majorTickInc;
    a->minorTick = minorTickInc;
}

LineLayerInternal* CXYChart_addLineLayer2(XYChartInternal* chart, int dataCombineMethod, int depth)
{
    return handOut<LineLayerInternal>(addLayer(chart, ChartScene::Layer::Line, dataCombineMethod, depth));
}

AreaLayerInternal* CXYChart_addAreaLayer2(XYChartInternal* chart, int dataCombineMethod, int depth)
{
    return handOut<AreaLayerInternal>(addLayer(chart, ChartScene::Layer::Area, dataCombineMethod, depth));
}

BarLayerInternal* CXYChart_addBarLayer2(XYChartInternal* chart, int dataCombineMethod, int depth)
{
    return handOut<BarLayerInternal>(addLayer(chart, ChartScene::Layer::Bar, dataCombineMethod, depth));
}

InterLineLayerInternal* CXYChart_addInterLineLayer(
    XYChartInternal* chart, LineObjInternal* line1, LineObjInternal* line2, int color12, int color21)
{
    ChartHandle* part = addLayer(chart, ChartScene::Layer::InterLine, ChartKit::Overlay, 0);
    if (!part)
        return nullptr;
    ChartScene::Layer& layer = *layerOf(part);
    const std::initializer_list<ChartHandle::Kind> lines = { ChartHandle::DataLine, ChartHandle::MarkLine };
    layer.line1 = lineRef(partOf(line1, lines));
    layer.line2 = lineRef(partOf(line2, lines));
    layer.color12 = part->chart->baseColor(color12);
    layer.color21 = part->chart->baseColor(color21);
    return handOut<InterLineLayerInternal>(part);
}

DataSetInternal* CLayer_addDataSet(LayerInternal* handle, const double* data, int len, int color, const char* name)
{
    ChartHandle* part = partOf(handle, { ChartHandle::Layer });
    ChartScene::Layer* layer = layerOf(part);
    if (!layer || layer->type == ChartScene::Layer::InterLine)
        return nullptr;
    ChartObject* chart = part->chart;
    ChartScene::DataSet dataSet;
    dataSet.values = ChartSpares::values(data, len);
    dataSet.color = chart->baseColor(color);
    dataSet.pattern = chart->pattern(color);
    dataSet.name = fromUtf8(name);
    if (!dataSet.name.isEmpty())
        chart->scene().legendNames.append(dataSet.name);
    layer->dataSets.append(dataSet);
    return handOut<DataSetInternal>(chart->handle(ChartHandle::DataSet, part->first, layer->dataSets.size() - 1));
}

void CDataSet_setDataColor(DataSetInternal* handle, int dataColor, int edgeColor, int shadowColor, int shadowEdgeColor)
{
    ChartHandle* part = partOf(handle, { ChartHandle::DataSet });
    ChartScene::DataSet* dataSet = dataSetOf(part);
    if (!dataSet)
        return;
    dataSet->color = part->chart->baseColor(dataColor);
    dataSet->pattern = part->chart->pattern(dataColor);
    dataSet->edgeColor = part->chart->baseColor(edgeColor);
}

void CLayer_setLineWidth(LayerInternal* handle, int width)
{
    if (ChartScene::Layer* layer = layerOf(partOf(handle, { ChartHandle::Layer })))
        layer->lineWidth = width;
}

LineObjInternal* CLineLayer_getLine(LineLayerInternal* handle, int dataSet)
{
    ChartHandle* part = partOf(handle, { ChartHandle::Layer });
    ChartScene::Layer* layer = layerOf(part);
    if (!layer || dataSet < 0 || dataSet >= layer->dataSets.size())
        return nullptr;
    return handOut<LineObjInternal>(part->chart->handle(ChartHandle::DataLine, part->first, dataSet));
}

ArrayMathInternal* CArrayMath_create(const double* data, int len)
{
    return reinterpret_cast<ArrayMathInternal*>(new ArrayMath(data, len));
}

void CArrayMath_selectGEZ(ArrayMathInternal* math, const double* mask, int maskLen, double fillValue)
{
    if (math)
        reinterpret_cast<ArrayMath*>(math)->selectGEZ(mask, maskLen, fillValue);
}

void CArrayMath_selectLTZ(ArrayMathInternal* math, const double* mask, int maskLen, double fillValue)
{
    if (math)
        reinterpret_cast<ArrayMath*>(math)->selectLTZ(mask, maskLen, fillValue);
}

void CArrayMath_result(ArrayMathInternal* math, const double** data, int* len)
{
    const QVector<double>* values = math ? &reinterpret_cast<ArrayMath*>(math)->values() : nullptr;
    if (data)
        *data = values && !values->isEmpty() ? values->constData() : nullptr;
    if (len)
        *len = values ? values->size() : 0;
}

void CArrayMath_destroy(ArrayMathInternal* math)
{
    delete reinterpret_cast<ArrayMath*>(math);
}

bool CBaseChart_makeChart2(BaseChartInternal* handle, int format, const char** data, int* len)
{
    if (data)
        *data = nullptr;
    if (len)
        *len = 0;
    ChartObject* chart = chartOf(handle);
    if (!chart || (format != ChartKit::BMP && format != ChartKit::GIF))
        return false;
    if (!chart->make(format))
        return false;
    ChartScene madeBefore;
    ChartLabels labelsBefore[2];
    {
        QMutexLocker lock(&sceneMutex);
        std::swap(madeBefore, madeScene);
        madeScene = chart->scene();
        for (int axis : { ChartHandle::XAxis, ChartHandle::YAxis }) {
            std::swap(labelsBefore[axis], madeLabels[axis]);
            madeLabels[axis] = chart->labels(axis);
        }
        ++madeTotal;
    }
    // What the chart made before held is likely gone with it.
    ChartSpares::keep(madeBefore);
    for (ChartLabels& labels : labelsBefore)
        ChartSpares::keep(labels);
    if (data)
        *data = chart->image().constData();
    if (len)
        *len = chart->image().size();
    return true;
}

namespace ChartKit {
ChartScene lastScene()
{
    QMutexLocker lock(&sceneMutex);
    ChartScene scene = madeScene;
    scene.xAxis.labels = madeLabels[ChartHandle::XAxis].pairs();
    scene.yAxis.labels = madeLabels[ChartHandle::YAxis].pairs();
    return scene;
}

int madeCount()
{
    QMutexLocker lock(&sceneMutex);
    return madeTotal;
}
} // namespace ChartKit
