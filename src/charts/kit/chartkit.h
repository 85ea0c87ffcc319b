#ifndef CHARTKIT_H
#define CHARTKIT_H

// The chart kit: XY charts built from layers of data sets and rendered into
// an image in memory. Every object is reached through an opaque handle; a
// chart owns everything it hands out and frees it in CBaseChart_destroy.
//
// Colours are 0xAARRGGBB words with AA as transparency (0 opaque, 0xFF
// clear); -1 is the kit's default for the place it is given: black for
// lines, marks and axes, the data colour for area and bar edges, nothing
// for the plot area's background and edge, the legend's box and grids.
// Dash colours are words of the clear range 0xFFFExxxx.
// Values from ChartKit::NoValue up and non-finite values draw nothing.

struct BaseChartInternal;
struct XYChartInternal;
struct TextBoxInternal;
struct BoxInternal;
struct LegendBoxInternal;
struct PlotAreaInternal;
struct AxisInternal;
struct MarkInternal;
struct LineObjInternal;
struct LayerInternal;
struct LineLayerInternal;
struct AreaLayerInternal;
struct BarLayerInternal;
struct InterLineLayerInternal;
struct DataSetInternal;
struct ArrayMathInternal;

namespace ChartKit {
constexpr int Transparent = static_cast<int>(0xFF000000);
constexpr int Palette = static_cast<int>(0xFFFF0000);     // the palette's background
constexpr int TextColor = static_cast<int>(0xFFFF0002);   // the palette's text colour
constexpr int DefaultColor = -1;
constexpr int DotLine = 0x0202;
constexpr int Overlay = 0;
constexpr int Stack = 1;
constexpr int TopCenter = 8;
constexpr int GIF = 1;   // written as PNG
constexpr int BMP = 4;
constexpr double NoValue = 1.7e308;
} // namespace ChartKit

// Casts to a handle's base.
BaseChartInternal* XYChart2BaseChart(XYChartInternal* chart);
LayerInternal* LineLayer2Layer(LineLayerInternal* layer);
LayerInternal* AreaLayer2Layer(AreaLayerInternal* layer);
LayerInternal* BarLayer2Layer(BarLayerInternal* layer);
LayerInternal* InterLineLayer2Layer(InterLineLayerInternal* layer);
BoxInternal* TextBox2Box(TextBoxInternal* box);
TextBoxInternal* LegendBox2TextBox(LegendBoxInternal* legend);
BoxInternal* LegendBox2Box(LegendBoxInternal* legend);

XYChartInternal* CXYChart_create(int width, int height, int bgColor, int edgeColor, int raisedEffect);
void CBaseChart_destroy(BaseChartInternal* chart);

TextBoxInternal* CBaseChart_addTitle2(BaseChartInternal* chart, int alignment, const char* text, const char* font,
                                      double fontSize, int fontColor, int bgColor, int edgeColor);
TextBoxInternal* CBaseChart_addTitle(BaseChartInternal* chart, const char* text, const char* font, double fontSize,
                                     int fontColor, int bgColor, int edgeColor);
// A colour word that draws `color` with the dash pattern `patternCode`.
int CBaseChart_dashLineColor(BaseChartInternal* chart, int color, int patternCode);
LegendBoxInternal* CBaseChart_addLegend(BaseChartInternal* chart, int x, int y, bool vertical, const char* font,
                                        double fontSize);
void CBox_setBackground(BoxInternal* box, int color, int edgeColor, int raisedEffect);

PlotAreaInternal* CXYChart_setPlotArea(XYChartInternal* chart, int x, int y, int width, int height, int bgColor,
                                       int altBgColor, int edgeColor, int hGridColor, int vGridColor);
void CXYChart_setClipping(XYChartInternal* chart, int margin);
void CXYChart_setYAxisOnRight(XYChartInternal* chart, bool onRight);
AxisInternal* CXYChart_xAxis(XYChartInternal* chart);
AxisInternal* CXYChart_yAxis(XYChartInternal* chart);

void CAxis_setWidth(AxisInternal* axis, int width);
TextBoxInternal* CAxis_setTitle(AxisInternal* axis, const char* text, const char* font, double fontSize, int fontColor);
void CAxis_addLabel(AxisInternal* axis, double pos, const char* label);
// Every `majorStep`-th label is shown; 0 and 1 show them all.
void CAxis_setLabelStep(AxisInternal* axis, int majorStep, int minorStep, int majorOffset, int minorOffset);
MarkInternal* CAxis_addMark(AxisInternal* axis, double value, int lineColor, const char* text, const char* font,
                            double fontSize);
LineObjInternal* CMark_getLine(MarkInternal* mark);
// Fixes the axis from `lower` to `upper` with plain number labels.
void CAxis_setDateScale(AxisInternal* axis, double lower, double upper, double majorTickInc, double minorTickInc);

LineLayerInternal* CXYChart_addLineLayer2(XYChartInternal* chart, int dataCombineMethod, int depth);
AreaLayerInternal* CXYChart_addAreaLayer2(XYChartInternal* chart, int dataCombineMethod, int depth);
BarLayerInternal* CXYChart_addBarLayer2(XYChartInternal* chart, int dataCombineMethod, int depth);
// Fills between two lines: `color12` where line 1 lies above line 2,
// `color21` where it lies below.
InterLineLayerInternal* CXYChart_addInterLineLayer(XYChartInternal* chart, LineObjInternal* line1,
                                                   LineObjInternal* line2, int color12, int color21);

// `name` null or empty: the data set is not listed in the legend.
DataSetInternal* CLayer_addDataSet(LayerInternal* layer, const double* data, int len, int color, const char* name);
void CDataSet_setDataColor(DataSetInternal* dataSet, int dataColor, int edgeColor, int shadowColor,
                           int shadowEdgeColor);
void CLayer_setLineWidth(LayerInternal* layer, int width);
// The line of the layer's data set `dataSet`; a null handle when it has none.
LineObjInternal* CLineLayer_getLine(LineLayerInternal* layer, int dataSet);

ArrayMathInternal* CArrayMath_create(const double* data, int len);
// Keeps the values >= 0 (< 0) and puts `fillValue` in place of the others;
// `mask` null (and `maskLen` 0) tests the values themselves.
void CArrayMath_selectGEZ(ArrayMathInternal* math, const double* mask, int maskLen, double fillValue);
void CArrayMath_selectLTZ(ArrayMathInternal* math, const double* mask, int maskLen, double fillValue);
// The values as they stand; valid until the next operation or destroy.
void CArrayMath_result(ArrayMathInternal* math, const double** data, int* len);
void CArrayMath_destroy(ArrayMathInternal* math);

// Renders the chart into a whole image file (ChartKit::BMP, or ChartKit::GIF
// written as PNG) of exactly the chart's size; the bytes stay valid until
// the chart is destroyed. False when nothing could be made: a width or
// height below 1 or above 16384, another format, or no widgets
// application in this thread; `data` and `len` are then null and 0.
bool CBaseChart_makeChart2(BaseChartInternal* chart, int format, const char** data, int* len);

#endif // CHARTKIT_H
