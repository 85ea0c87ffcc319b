// The chart kit: what it records, what it renders, and what it survives.
#include <QtTest>

#include <QBuffer>
#include <QImageReader>
#include <QPalette>
#include <cmath>
#include <limits>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_item.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <random>

#include "chartcolor.h"
#include "chartfont.h"
#include "chartkit.h"
#include "chartplot.h"
#include "chartscaledraw.h"
#include "chartscene.h"
#include "interlinebands.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
constexpr int Red = 0x00FF0000;
constexpr int Green = 0x0000FF00;

// One chart, destroyed with all it handed out when the test is done.
class Chart {
public:
    Chart(int width, int height)
        : m_chart(CXYChart_create(width, height, ChartKit::Palette, ChartKit::Transparent, 0))
    {
    }
    ~Chart() { CBaseChart_destroy(base()); }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    XYChartInternal* xy() const { return m_chart; }
    BaseChartInternal* base() const { return XYChart2BaseChart(m_chart); }
    AxisInternal* x() const { return CXYChart_xAxis(m_chart); }
    AxisInternal* y() const { return CXYChart_yAxis(m_chart); }

    // A white plot area without grid lines.
    void plotArea(const QRect& r) const
    {
        CXYChart_setPlotArea(m_chart, r.x(), r.y(), r.width(), r.height(), 0xFFFFFF, -1, -1, ChartKit::Transparent,
            ChartKit::Transparent);
    }

    LayerInternal* lines() const { return LineLayer2Layer(CXYChart_addLineLayer2(m_chart, ChartKit::Overlay, 0)); }
    LayerInternal* bars() const { return BarLayer2Layer(CXYChart_addBarLayer2(m_chart, ChartKit::Overlay, 0)); }

    static DataSetInternal* add(
        LayerInternal* layer, const QVector<double>& values, int color, const char* name = nullptr)
    {
        return CLayer_addDataSet(layer, values.constData(), values.size(), color, name);
    }

    // The image bytes as made, empty when the kit made none.
    QByteArray bytes(int format) const
    {
        const char* data = nullptr;
        int len = 0;
        if (!CBaseChart_makeChart2(base(), format, &data, &len))
            return QByteArray();
        return QByteArray(data, len);
    }

    QImage image(int format = ChartKit::BMP) const
    {
        const QByteArray b = bytes(format);
        return QImage::fromData(reinterpret_cast<const uchar*>(b.constData()), b.size());
    }

private:
    XYChartInternal* m_chart;
};

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QByteArray describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toLatin1();
}

QColor paletteWindow()
{
    QColor c = QGuiApplication::palette().color(QPalette::Window);
    c.setAlpha(255);
    return c;
}

QVector<double> valuesOf(ArrayMathInternal* math)
{
    const double* data = nullptr;
    int len = -1;
    CArrayMath_result(math, &data, &len);
    return len > 0 ? QVector<double>(data, data + len) : QVector<double>();
}

bool sameValues(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    }
    return true;
}

// Rows of column `x` whose pixel is within `tolerance` of `color`.
QVector<int> rowsOf(const QImage& image, int x, const QColor& color, int tolerance)
{
    QVector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (near(image.pixelColor(x, y), color, tolerance))
            rows.append(y);
    }
    return rows;
}

// Per column of `area`, the first and the last row of pixels that are not
// white; (-1, -1) for a white column.
QVector<QPair<int, int>> inkedRows(const QImage& image, const QRect& area)
{
    QVector<QPair<int, int>> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        QPair<int, int> rows(-1, -1);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 250) {
                rows.first = rows.first < 0 ? y : rows.first;
                rows.second = y;
            }
        }
        columns.append(rows);
    }
    return columns;
}

// The plot as the renderer draws it over white, at the plot's resolution.
QImage renderedPlot(QwtPlot* plot, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(plot->logicalDpiX() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    QwtPlotRenderer().render(plot, &painter, QRectF(image.rect()));
    return image;
}

// `count` values: "zigzag" up and down from one to the next, "walk" a
// random walk.
QVector<double> manyValues(const QString& kind, int count)
{
    QVector<double> values;
    std::mt19937 random(11);
    std::normal_distribution<double> step(0, 2);
    double walk = 0;
    for (int i = 0; i < count; ++i)
        values.append(kind == "zigzag" ? (i % 2 ? 20 + i % 13 : 80 - i % 11) : walk += step(random));
    return values;
}

} // namespace

Q_DECLARE_METATYPE(QVector<double>)

class TestChartKit : public QObject {
    Q_OBJECT

private slots:
    void imageOfExactSizeAndFormat_data();
    void imageOfExactSizeAndFormat();
    void noImageForImpossibleSizes_data();
    void noImageForImpossibleSizes();
    void colourWords_data();
    void colourWords();
    void barColourOverThePlot_data();
    void barColourOverThePlot();
    void plotAreaIsTheCanvas_data();
    void plotAreaIsTheCanvas();
    void overlayBarsSkipMissingValues();
    void arrayMathSelections_data();
    void arrayMathSelections();
    void labelSteps_data();
    void labelSteps();
    void dateScaleFixesRangeWithNumbers();
    void autoScaleLeavesRoom_data();
    void autoScaleLeavesRoom();
    void markLiesAtItsValue();
    void reducedCurvesShowTheSameColumns_data();
    void reducedCurvesShowTheSameColumns();
    void levelLinesFillWholePixelRows_data();
    void levelLinesFillWholePixelRows();
    void legendLinesFillOnePixelRow();
    void interLineFillChangesColourAtCrossing();
    void interLineBands_data();
    void interLineBands();
    void legendListsNamedDataSets();
    void legendStandsWhereAsked_data();
    void legendStandsWhereAsked();
    void sceneRecordsWhatWasAsked();
    void fontsByFileName_data();
    void fontsByFileName();
    void emptyChartsRender_data();
    void emptyChartsRender();
    void hostileValuesRender_data();
    void hostileValuesRender();
    void nullHandlesAreIgnored();
};

void TestChartKit::imageOfExactSizeAndFormat_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("decodedAs");
    QTest::addRow("BMP 300 x 200") << 300 << 200 << ChartKit::BMP << QByteArray("bmp");
    QTest::addRow("PNG 300 x 200") << 300 << 200 << ChartKit::GIF << QByteArray("png");
    QTest::addRow("BMP 1 x 1") << 1 << 1 << ChartKit::BMP << QByteArray("bmp");
    QTest::addRow("PNG 1 x 1") << 1 << 1 << ChartKit::GIF << QByteArray("png");
    QTest::addRow("BMP odd 641 x 263") << 641 << 263 << ChartKit::BMP << QByteArray("bmp");
    QTest::addRow("PNG wide 1500 x 40") << 1500 << 40 << ChartKit::GIF << QByteArray("png");
}

void TestChartKit::imageOfExactSizeAndFormat()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, format);
    QFETCH(QByteArray, decodedAs);

    Chart chart(width, height);
    chart.plotArea(QRect(width / 4, height / 4, width / 2, height / 2));
    Chart::add(chart.lines(), { 1, 3, 2 }, 0x000088, "Gross");
    QByteArray bytes = chart.bytes(format);
    QVERIFY(!bytes.isEmpty());
    // The same chart made again gives the same picture.
    QCOMPARE(chart.bytes(format), bytes);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(QImageReader::imageFormat(&buffer), decodedAs);
    const QImage image = QImage::fromData(bytes);
    QCOMPARE(image.size(), QSize(width, height));
    // The corner lies outside the plot area: the palette's background, opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
    QCOMPARE(image.pixelColor(0, 0), paletteWindow());
}

void TestChartKit::noImageForImpossibleSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addRow("0 x 0") << 0 << 0;
    QTest::addRow("no width") << 0 << 100;
    QTest::addRow("no height") << 100 << 0;
    QTest::addRow("negative") << -20 << -5;
    QTest::addRow("too wide") << ChartPlot::MaxSide + 1 << 10;
}

void TestChartKit::noImageForImpossibleSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    Chart chart(width, height);
    chart.plotArea(QRect(10, 10, width - 20, height - 20));
    Chart::add(chart.bars(), { 1, 2 }, Green);
    const char* data = "untouched";
    int len = -1;
    QVERIFY(!CBaseChart_makeChart2(chart.base(), ChartKit::BMP, &data, &len));
    QCOMPARE(data, nullptr);
    QCOMPARE(len, 0);
}

void TestChartKit::colourWords_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QColor>("fallback");
    QTest::addColumn<QColor>("expected");
    QTest::addRow("opaque red") << Red << QColor() << QColor(255, 0, 0, 255);
    QTest::addRow("transparency 0x96 is alpha 105") << int(0x9600E600) << QColor() << QColor(0, 230, 0, 105);
    QTest::addRow("fully clear") << ChartKit::Transparent << QColor() << QColor(0, 0, 0, 0);
    QTest::addRow("default takes the fallback") << ChartKit::DefaultColor << QColor(Qt::blue) << QColor(Qt::blue);
    QTest::addRow("palette background") << ChartKit::Palette << QColor() << paletteWindow();
    QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    text.setAlpha(255);
    QTest::addRow("palette text") << ChartKit::TextColor << QColor() << text;
}

void TestChartKit::colourWords()
{
    QFETCH(int, word);
    QFETCH(QColor, fallback);
    QFETCH(QColor, expected);
    QCOMPARE(ChartColor::color(word, fallback), expected);
}

void TestChartKit::barColourOverThePlot_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("expected");
    QTest::addRow("translucent green") << int(0x9600E600) << QColor(150, 245, 150);
    QTest::addRow("translucent red") << int(0x96E60000) << QColor(245, 150, 150);
    QTest::addRow("opaque blue") << 0x000000FF << QColor(0, 0, 255);
    QTest::addRow("transparent draws nothing") << ChartKit::Transparent << White;
}

void TestChartKit::barColourOverThePlot()
{
    QFETCH(int, color);
    QFETCH(QColor, expected);

    // Two slots over 200 pixels: the first bar's centre at x = 20 + 50.
    Chart chart(300, 220);
    chart.plotArea(QRect(20, 20, 200, 160));
    Chart::add(chart.bars(), { 10, 10 }, color);
    const QImage image = chart.image();
    const QColor centre = image.pixelColor(70, 150);
    QVERIFY2(near(centre, expected, 3), describe(centre));
}

void TestChartKit::plotAreaIsTheCanvas_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("yOnRight");
    QTest::addRow("y on the right") << QRect(10, 25, 230, 130) << true;
    QTest::addRow("y on the left") << QRect(60, 10, 200, 150) << false;
    QTest::addRow("at the corner") << QRect(0, 0, 150, 100) << true;
}

void TestChartKit::plotAreaIsTheCanvas()
{
    QFETCH(QRect, area);
    QFETCH(bool, yOnRight);

    Chart chart(300, 200);
    chart.plotArea(area);
    CXYChart_setYAxisOnRight(chart.xy(), yOnRight);
    const QImage image = chart.image();
    // Only the plot area is white; the axes beside it are drawn in black.
    QRect white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == White)
                white |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(std::abs(white.left() - area.left()) <= 1 && std::abs(white.top() - area.top()) <= 1
            && std::abs(white.right() - area.right()) <= 1 && std::abs(white.bottom() - area.bottom()) <= 1,
        QStringLiteral("white (%1, %2, %3 x %4)")
            .arg(white.x())
            .arg(white.y())
            .arg(white.width())
            .arg(white.height())
            .toLatin1());
}

void TestChartKit::overlayBarsSkipMissingValues()
{
    Chart chart(300, 220);
    chart.plotArea(QRect(20, 20, 200, 160));
    LayerInternal* layer = chart.bars();
    // Both data sets share the slots; each slot has at most one bar.
    Chart::add(layer, { 5, ChartKit::NoValue, NaN, ChartKit::NoValue }, Green);
    Chart::add(layer, { ChartKit::NoValue, 5, 5, Inf }, Red);
    const QImage image = chart.image();

    const QColor expected[] = { QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 0, 0), White };
    for (int slot = 0; slot < 4; ++slot) {
        const QColor pixel = image.pixelColor(20 + 25 + 50 * slot, 170);
        QVERIFY2(near(pixel, expected[slot], 3), QByteArray::number(slot) + ": " + describe(pixel));
    }
    const ChartScene scene = ChartKit::lastScene();
    QCOMPARE(scene.layers.size(), 1);
    QCOMPARE(scene.layers[0].type, ChartScene::Layer::Bar);
    QCOMPARE(scene.layers[0].dataSets.size(), 2);
    QVERIFY(sameValues(scene.layers[0].dataSets[0].values, { 5, ChartKit::NoValue, NaN, ChartKit::NoValue }));
    QCOMPARE(scene.layers[0].dataSets[1].color, Red);
}

void TestChartKit::arrayMathSelections_data()
{
    QTest::addColumn<bool>("nonNegative");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QVector<double>>("mask");
    QTest::addColumn<double>("fill");
    QTest::addColumn<QVector<double>>("expected");
    const double no = ChartKit::NoValue;
    QTest::addRow("at or above zero") << true << QVector<double> { -1, 0, 2 } << QVector<double>() << no
                                      << QVector<double> { no, 0, 2 };
    QTest::addRow("below zero") << false << QVector<double> { -1, 0, 2 } << QVector<double>() << no
                                << QVector<double> { -1, no, no };
    QTest::addRow("at or above zero, fill 0")
        << true << QVector<double> { -3, 4 } << QVector<double>() << 0.0 << QVector<double> { 0, 4 };
    QTest::addRow("by a mask") << true << QVector<double> { -1, 0, 2 } << QVector<double> { 1, -1, 0 } << no
                               << QVector<double> { -1, no, 2 };
    QTest::addRow("below zero by a mask")
        << false << QVector<double> { -1, 0, 2 } << QVector<double> { 1, -1, 0 } << no << QVector<double> { no, 0, no };
    QTest::addRow("NaN passes no test") << true << QVector<double> { NaN, 1 } << QVector<double>() << no
                                        << QVector<double> { no, 1 };
    QTest::addRow("nothing") << true << QVector<double>() << QVector<double>() << no << QVector<double>();
}

void TestChartKit::arrayMathSelections()
{
    QFETCH(bool, nonNegative);
    QFETCH(QVector<double>, values);
    QFETCH(QVector<double>, mask);
    QFETCH(double, fill);
    QFETCH(QVector<double>, expected);

    ArrayMathInternal* math = CArrayMath_create(values.constData(), values.size());
    if (nonNegative)
        CArrayMath_selectGEZ(math, mask.isEmpty() ? nullptr : mask.constData(), mask.size(), fill);
    else
        CArrayMath_selectLTZ(math, mask.isEmpty() ? nullptr : mask.constData(), mask.size(), fill);
    const QVector<double> result = valuesOf(math);
    CArrayMath_destroy(math);
    QCOMPARE(result, expected);
}

void TestChartKit::labelSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("shown");
    QTest::addRow("step 0 shows all") << 0 << QStringList { "a", "b", "c", "d", "e" };
    QTest::addRow("step 1 shows all") << 1 << QStringList { "a", "b", "c", "d", "e" };
    QTest::addRow("step 2") << 2 << QStringList { "a", "", "c", "", "e" };
    QTest::addRow("step 3") << 3 << QStringList { "a", "", "", "d", "" };
}

void TestChartKit::labelSteps()
{
    QFETCH(int, step);
    QFETCH(QStringList, shown);

    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 220, 140));
    const QStringList labels { "a", "b", "c", "d", "e" };
    for (int i = 0; i < labels.size(); ++i)
        CAxis_addLabel(chart.x(), i, labels[i].toUtf8().constData());
    CAxis_setLabelStep(chart.x(), step, 0, 0, 0);
    Chart::add(chart.lines(), { 1, 2, 3, 4, 5 }, -1);
    QVERIFY(!chart.image().isNull());

    const ChartScene scene = ChartKit::lastScene();
    QCOMPARE(scene.xAxis.labelStep, step);
    QCOMPARE(scene.xAxis.labels.size(), labels.size());
    QCOMPARE(scene.xAxis.labels[3], qMakePair(3.0, QStringLiteral("d")));

    ChartPlot plot(scene);
    QVERIFY(!plot.render().isNull());
    const QwtScaleDraw* draw = plot.plot()->axisScaleDraw(QwtPlot::xBottom);
    QStringList drawn;
    for (int i = 0; i < labels.size(); ++i)
        drawn << draw->label(i).text();
    QCOMPARE(drawn, shown);
    QVERIFY(draw->label(1.5).text().isEmpty());
    // Grid lines and ticks stand at the shown labels.
    const QList<double> major = plot.plot()->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
    QCOMPARE(major.size(), shown.size() - shown.count(QString()));
}

void TestChartKit::dateScaleFixesRangeWithNumbers()
{
    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 220, 140));
    CXYChart_setYAxisOnRight(chart.xy(), true);
    Chart::add(chart.lines(), { 300, -40 }, -1);
    CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    QVERIFY(!chart.image().isNull());

    const ChartScene scene = ChartKit::lastScene();
    QVERIFY(scene.yAxis.fixedRange);
    QCOMPARE(scene.yAxis.lower, 0.0);
    QCOMPARE(scene.yAxis.upper, 100.0);
    ChartPlot plot(scene);
    QVERIFY(!plot.render().isNull());
    const QwtScaleDiv div = plot.plot()->axisScaleDiv(QwtPlot::yRight);
    QCOMPARE(div.lowerBound(), 0.0);
    QCOMPARE(div.upperBound(), 100.0);
    const QwtScaleDraw* draw = plot.plot()->axisScaleDraw(QwtPlot::yRight);
    QCOMPARE(draw->label(0).text(), QStringLiteral("0"));
    QCOMPARE(draw->label(50).text(), QStringLiteral("50"));
    QCOMPARE(draw->label(100).text(), QStringLiteral("100"));
}

void TestChartKit::autoScaleLeavesRoom_data()
{
    QTest::addColumn<bool>("bars");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("fromZero");
    QTest::addRow("a line up to its top") << false << QVector<double> { 0, 10, 500 } << true;
    QTest::addRow("a line near zero") << false << QVector<double> { 40, 300 } << true;
    QTest::addRow("a line far from zero") << false << QVector<double> { 100, 120 } << false;
    QTest::addRow("a line below zero") << false << QVector<double> { -100, -120 } << false;
    QTest::addRow("bars on both sides") << true << QVector<double> { -5, 10 } << false;
    QTest::addRow("bars above zero") << true << QVector<double> { 100, 120 } << true;
    QTest::addRow("bars below zero") << true << QVector<double> { -3, -7 } << false;
    QTest::addRow("one value") << false << QVector<double> { 7 } << false;
}

void TestChartKit::autoScaleLeavesRoom()
{
    QFETCH(bool, bars);
    QFETCH(QVector<double>, values);
    QFETCH(bool, fromZero);

    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 220, 140));
    Chart::add(bars ? chart.bars() : chart.lines(), values, -1);
    QVERIFY(!chart.image().isNull());
    ChartPlot plot(ChartKit::lastScene());
    QVERIFY(!plot.render().isNull());
    const QwtScaleDiv div = plot.plot()->axisScaleDiv(QwtPlot::yLeft);

    const double low = *std::min_element(values.begin(), values.end());
    const double high = *std::max_element(values.begin(), values.end());
    // An end away from zero lies beyond the data by some of its span.
    const double room = (std::max(high, bars ? 0.0 : high) - std::min(low, bars ? 0.0 : low)) * 0.05;
    QCOMPARE(div.lowerBound() == 0, fromZero);
    if (!fromZero)
        QVERIFY2(div.lowerBound() <= std::min(low, bars ? 0.0 : low) - room, QByteArray::number(div.lowerBound()));
    if (high > 0 || !bars)
        QVERIFY2(div.upperBound() >= high + room, QByteArray::number(div.upperBound()));
    QVERIFY(div.upperBound() > div.lowerBound());
}

void TestChartKit::markLiesAtItsValue()
{
    const QRect area(20, 10, 200, 160);
    Chart chart(300, 220);
    chart.plotArea(area);
    CXYChart_setYAxisOnRight(chart.xy(), true);
    CAxis_addMark(chart.y(), 50, 0x000000, "", "", 8);
    CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    const QImage image = chart.image();

    // Inside the plot area; the x axis runs just below it.
    const QVector<int> rows = rowsOf(image.copy(area), area.width() / 2, Black, 40);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(std::abs(rows[0] - area.height() / 2) <= 2, QByteArray::number(rows[0]));
}

void TestChartKit::reducedCurvesShowTheSameColumns_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("filled");
    // Drawn with every point, a zigzag of many more takes long.
    QTest::addRow("a zigzag line of 5,000 points") << "zigzag" << 5000 << false;
    QTest::addRow("a random walk of 100,000 points") << "walk" << 100000 << false;
    QTest::addRow("a filled zigzag of 5,000 points") << "zigzag" << 5000 << true;
    QTest::addRow("a filled random walk of 100,000 points") << "walk" << 100000 << true;
}

void TestChartKit::reducedCurvesShowTheSameColumns()
{
    QFETCH(QString, values);
    QFETCH(int, count);
    QFETCH(bool, filled);

    const QRect area(20, 20, 560, 300);
    Chart chart(640, 360);
    chart.plotArea(area);
    LayerInternal* layer
        = filled ? AreaLayer2Layer(CXYChart_addAreaLayer2(chart.xy(), ChartKit::Stack, 0)) : chart.lines();
    DataSetInternal* dataSet = Chart::add(layer, manyValues(values, count), filled ? int(0x9988DD88) : 0x000088);
    if (filled)
        CDataSet_setDataColor(dataSet, int(0x9988DD88), 0x50A350, -1, -1);
    CAxis_setLabelStep(chart.x(), count / 5, 0, 0, 0);
    QVERIFY(!chart.image().isNull());
    const ChartScene scene = ChartKit::lastScene();
    // The scene keeps every point.
    QCOMPARE(scene.layers.value(0).dataSets.value(0).values, manyValues(values, count));

    // The same plot drawn with its curves cut to the pixel columns, then
    // with every point.
    ChartPlot plot(scene);
    QVERIFY(!plot.render().isNull());
    const QList<QwtPlotItem*> curves = plot.plot()->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 1);
    auto* curve = static_cast<QwtPlotCurve*>(curves.first());
    QVERIFY(curve->testPaintAttribute(QwtPlotCurve::FilterPoints));
    const QImage reduced = renderedPlot(plot.plot(), scene.size);
    curve->setPaintAttribute(QwtPlotCurve::FilterPoints, false);
    const QImage full = renderedPlot(plot.plot(), scene.size);

    const QRect inside = area.adjusted(1, 1, -1, -1);
    const QVector<QPair<int, int>> reducedRows = inkedRows(reduced, inside);
    const QVector<QPair<int, int>> fullRows = inkedRows(full, inside);
    QCOMPARE(reducedRows.count(qMakePair(-1, -1)), 0);
    for (int c = 0; c < fullRows.size(); ++c) {
        QVERIFY2(reducedRows[c] == fullRows[c],
            qPrintable(QStringLiteral("column %1: rows %2..%3 cut, %4..%5 in full")
                           .arg(inside.left() + c)
                           .arg(reducedRows[c].first)
                           .arg(reducedRows[c].second)
                           .arg(fullRows[c].first)
                           .arg(fullRows[c].second)));
    }
    // And alike to the eye: where a line turns back, the two blend its
    // pixels a little differently; the fill below is the same.
    const QColor fill(207, 241, 207); // the net's green over white
    int filledColumns = 0;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int lineDiffers = 0;
        int reducedFill = 0;
        int fullFill = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            lineDiffers += !near(reduced.pixelColor(x, y), full.pixelColor(x, y), 64);
            reducedFill += near(reduced.pixelColor(x, y), fill, 6);
            fullFill += near(full.pixelColor(x, y), fill, 6);
        }
        const QByteArray where = "column " + QByteArray::number(x);
        QVERIFY2(lineDiffers == 0, where.constData());
        QVERIFY2(std::abs(reducedFill - fullFill) <= 1,
            where + ": " + QByteArray::number(reducedFill) + " filled, " + QByteArray::number(fullFill) + " in full");
        filledColumns += reducedFill > 0;
    }
    QCOMPARE(filledColumns > inside.width() / 2, filled);
}

void TestChartKit::levelLinesFillWholePixelRows_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dotted");
    for (double value : { 50.0, 33.3, 12.5, 71.7 }) {
        QTest::addRow("width 1 at %g", value) << value << 1 << false;
        QTest::addRow("dotted at %g", value) << value << 1 << true;
    }
    QTest::addRow("width 2") << 50.0 << 2 << false;
    QTest::addRow("width 3") << 33.3 << 3 << false;
}

void TestChartKit::levelLinesFillWholePixelRows()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(bool, dotted);

    const QRect area(20, 10, 200, 161);
    Chart chart(300, 220);
    chart.plotArea(area);
    CXYChart_setYAxisOnRight(chart.xy(), true);
    LayerInternal* layer = chart.lines();
    const int red = 0xEE0000;
    Chart::add(layer, { value, value, value, value },
        dotted ? CBaseChart_dashLineColor(chart.base(), red, ChartKit::DotLine) : red);
    CLayer_setLineWidth(layer, width);
    CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    const QImage image = chart.image();

    // Each column the line crosses has `width` rows of its very colour.
    const QRect inside = area.adjusted(5, 1, -5, -1);
    int inked = 0;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        QVector<int> rows;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 250) {
                rows.append(y);
                QVERIFY2(near(image.pixelColor(x, y), QColor(0xEE, 0, 0), 3),
                    qPrintable(QStringLiteral("(%1, %2): ").arg(x).arg(y) + describe(image.pixelColor(x, y))));
            }
        }
        if (rows.isEmpty())
            continue;
        ++inked;
        QCOMPARE(rows.size(), width);
        QCOMPARE(rows.last() - rows.first(), width - 1);
    }
    if (dotted)
        QVERIFY2(inked > inside.width() / 3 && inked < inside.width() * 2 / 3, QByteArray::number(inked));
    else
        QCOMPARE(inked, inside.width());
}

void TestChartKit::legendLinesFillOnePixelRow()
{
    const QPoint pos(30, 20);
    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 220, 150));
    CBaseChart_addLegend(chart.base(), pos.x(), pos.y(), false, "arialbd.ttf", 9);
    LayerInternal* lines = chart.lines();
    // Level lines in the middle, below the legend.
    Chart::add(lines, { 1, 1 }, CBaseChart_dashLineColor(chart.base(), 0xEE0000, ChartKit::DotLine), "Comission");
    Chart::add(lines, { 1, 1 }, 0x000088, "Gross");
    CLayer_setLineWidth(lines, 1);
    const QImage image = chart.image();

    // The entries' lines, in their very colours, on one row each.
    const QRect legend(pos, QSize(200, 25));
    for (const QColor& color : { QColor(0xEE, 0, 0), QColor(0, 0, 0x88) }) {
        QSet<int> rows;
        int pixels = 0;
        for (int y = legend.top(); y <= legend.bottom(); ++y) {
            for (int x = legend.left(); x <= legend.right(); ++x) {
                if (near(image.pixelColor(x, y), color, 8)) {
                    rows.insert(y);
                    ++pixels;
                }
            }
        }
        QVERIFY2(pixels >= 3, describe(color) + " " + QByteArray::number(pixels));
        QCOMPARE(rows.size(), 1);
    }
}

void TestChartKit::interLineFillChangesColourAtCrossing()
{
    // The line goes from 30 to 70 across the plot and crosses the mark at
    // 50 in the middle: below the mark on the left, above it on the right.
    const QRect area(20, 10, 200, 160);
    Chart chart(300, 220);
    chart.plotArea(area);
    CXYChart_setYAxisOnRight(chart.xy(), true);
    LineLayerInternal* layer = CXYChart_addLineLayer2(chart.xy(), ChartKit::Overlay, 0);
    Chart::add(LineLayer2Layer(layer), { 30, 70 }, ChartKit::Transparent);
    MarkInternal* mark = CAxis_addMark(chart.y(), 50, 0x000000, "", "", 8);
    CXYChart_addInterLineLayer(chart.xy(), CMark_getLine(mark), CLineLayer_getLine(layer, 0), Red, Green);
    CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    const QImage image = chart.image();

    auto rowOf = [&](double value) { return area.top() + int(area.height() * (1 - value / 100)); };
    // At a quarter the band runs from 40 to 50, at three quarters from 50 to 60.
    const QColor left = image.pixelColor(area.left() + area.width() / 4, rowOf(45));
    const QColor right = image.pixelColor(area.left() + 3 * area.width() / 4, rowOf(55));
    QVERIFY2(near(left, QColor(255, 0, 0), 3), describe(left));
    QVERIFY2(near(right, QColor(0, 255, 0), 3), describe(right));
    // Outside the band the plot stays white.
    QVERIFY(near(image.pixelColor(area.left() + area.width() / 4, rowOf(80)), White, 3));
    QVERIFY(near(image.pixelColor(area.left() + 3 * area.width() / 4, rowOf(20)), White, 3));

    const ChartScene::Layer inter = ChartKit::lastScene().layers.value(1);
    QCOMPARE(inter.type, ChartScene::Layer::InterLine);
    QCOMPARE(inter.line1, QPoint(-1, 0));
    QCOMPARE(inter.line2, QPoint(0, 0));
    QCOMPARE(inter.color12, Red);
    QCOMPARE(inter.color21, Green);
}

void TestChartKit::interLineBands_data()
{
    QTest::addColumn<QVector<double>>("line1");
    QTest::addColumn<QVector<double>>("line2");
    // Per band: whether line 1 lies above, its first and its last x.
    QTest::addColumn<QString>("expected");
    QTest::addRow("one crossing") << QVector<double> { 30, 70 } << QVector<double> { 50, 50 }
                                  << "below 0..0.5, above 0.5..1";
    QTest::addRow("never crossing") << QVector<double> { 5, 6, 7 } << QVector<double> { 1, 2, 1 } << "above 0..2";
    QTest::addRow("two crossings") << QVector<double> { 0, 10, 0 } << QVector<double> { 5, 5, 5 }
                                   << "below 0..0.5, above 0.5..1.5, below 1.5..2";
    QTest::addRow("touching keeps the side")
        << QVector<double> { 1, 5, 9 } << QVector<double> { 3, 5, 7 } << "below 0..1, above 1..2";
    QTest::addRow("a missing value splits")
        << QVector<double> { 1, 1, NaN, 1, 1 } << QVector<double> { 0, 0, 0, 0, 0 } << "above 0..1, above 3..4";
    QTest::addRow("one point makes no band") << QVector<double> { 1 } << QVector<double> { 0 } << "";
    QTest::addRow("unequal lengths") << QVector<double> { 1, 2, 3 } << QVector<double> { 0, 0 } << "above 0..1";
}

void TestChartKit::interLineBands()
{
    QFETCH(QVector<double>, line1);
    QFETCH(QVector<double>, line2);
    QFETCH(QString, expected);

    QStringList bands;
    for (const InterLineBands::Band& band : InterLineBands::between(line1, line2)) {
        bands << QStringLiteral("%1 %2..%3")
                     .arg(band.firstAbove ? "above" : "below")
                     .arg(band.samples.first().value)
                     .arg(band.samples.last().value);
    }
    QCOMPARE(bands.join(", "), expected);
}

void TestChartKit::legendListsNamedDataSets()
{
    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 220, 140));
    CBaseChart_addLegend(chart.base(), 30, 20, false, "arialbd.ttf", 9);
    LayerInternal* lines = chart.lines();
    Chart::add(lines, { 1, NaN, 3, 4 }, -1, "Gross");
    Chart::add(lines, { 2, 2, 2, 2 }, -1, "");
    Chart::add(chart.bars(), { 1, 2, 3, 4 }, Green, nullptr);
    Chart::add(chart.bars(), { 1, 2, 3, 4 }, Red, "Net");
    QVERIFY(!chart.image().isNull());

    const ChartScene scene = ChartKit::lastScene();
    QCOMPARE(scene.legendNames, QStringList({ "Gross", "Net" }));
    QCOMPARE(scene.legendPos, QPoint(30, 20));
    ChartPlot plot(scene);
    QVERIFY(!plot.render().isNull());
    QStringList listed;
    for (const QwtPlotItem* item : plot.plot()->itemList()) {
        if (item->testItemAttribute(QwtPlotItem::Legend))
            listed << item->title().text();
    }
    listed.sort();
    QCOMPARE(listed, QStringList({ "Gross", "Net" }));
}

void TestChartKit::legendStandsWhereAsked_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("name");
    QTest::addRow("inside the plot area") << QPoint(30, 20) << "Gross";
    QTest::addRow("beside the plot area") << QPoint(200, 20) << "Gross";
    QTest::addRow("nothing named lists nothing") << QPoint(200, 20) << "";
}

void TestChartKit::legendStandsWhereAsked()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, name);

    Chart chart(300, 200);
    chart.plotArea(QRect(10, 10, 150, 150));
    CBaseChart_addLegend(chart.base(), pos.x(), pos.y(), true, "arialbd.ttf", 9);
    Chart::add(chart.lines(), { 1, 2 }, ChartKit::Transparent, name.toUtf8().constData());
    const QImage image = chart.image();

    // The entry's text lies right of and below the legend's corner, and
    // nothing of it above or left of that corner.
    auto darkPixels = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        }
        return n;
    };
    const int entry = darkPixels(QRect(pos, QSize(80, 25)));
    QVERIFY2(name.isEmpty() ? entry == 0 : entry > 10, QByteArray::number(entry));
    QCOMPARE(darkPixels(QRect(pos - QPoint(20, 12), QSize(80, 10))), 0);
}

void TestChartKit::sceneRecordsWhatWasAsked()
{
    const int before = ChartKit::madeCount();
    Chart chart(640, 300);
    BaseChartInternal* base = chart.base();
    CBaseChart_addTitle2(base, ChartKit::TopCenter, "Chart of profit", "arialbd.ttf", 12, ChartKit::TextColor,
        ChartKit::Transparent, ChartKit::Transparent);
    const int grid = CBaseChart_dashLineColor(base, 0xCCCCCC, ChartKit::DotLine);
    CXYChart_setPlotArea(chart.xy(), 10, 25, 570, 230, 0xFFFFFF, -1, -1, grid, grid);
    LegendBoxInternal* legend = CBaseChart_addLegend(base, 30, 25, false, "arialbd.ttf", 9);
    CBox_setBackground(LegendBox2Box(legend), ChartKit::Transparent, -1, 0);
    CXYChart_setClipping(chart.xy(), 0);
    CAxis_setWidth(chart.x(), 1);
    CXYChart_setYAxisOnRight(chart.xy(), true);
    CAxis_setTitle(chart.y(), "Profit", "arialbd.ttf", 10, ChartKit::TextColor);
    CAxis_addLabel(chart.x(), 0, "0");
    CAxis_addLabel(chart.x(), 1, "1");
    CAxis_setLabelStep(chart.x(), 2, 0, 0, 0);
    LayerInternal* lines = chart.lines();
    Chart::add(lines, { 0, 1 }, CBaseChart_dashLineColor(base, 0xEE0000, ChartKit::DotLine), "Comission");
    Chart::add(lines, { 0, 10 }, 0x000088, "Gross");
    CLayer_setLineWidth(lines, 1);
    LayerInternal* area = AreaLayer2Layer(CXYChart_addAreaLayer2(chart.xy(), ChartKit::Stack, 0));
    CDataSet_setDataColor(Chart::add(area, { 0, 9 }, -1, "Net"), int(0x9988DD88), 0x50A350, -1, -1);
    QVERIFY(!chart.image(ChartKit::GIF).isNull());

    QCOMPARE(ChartKit::madeCount(), before + 1);
    const ChartScene s = ChartKit::lastScene();
    QCOMPARE(s.size, QSize(640, 300));
    QCOMPARE(s.background, ChartKit::Palette);
    QCOMPARE(s.edge, ChartKit::Transparent);
    QCOMPARE(s.titles.size(), 1);
    QCOMPARE(s.titles[0].text, QStringLiteral("Chart of profit"));
    QCOMPARE(s.titles[0].font, QStringLiteral("arialbd.ttf"));
    QCOMPARE(s.titles[0].fontSize, 12.0);
    QCOMPARE(s.titles[0].alignment, ChartKit::TopCenter);
    QCOMPARE(s.titles[0].color, ChartKit::TextColor);
    QCOMPARE(s.plotArea, QRect(10, 25, 570, 230));
    QCOMPARE(s.plotBackground, 0xFFFFFF);
    QCOMPARE(s.hGridColor, 0xCCCCCC);
    QCOMPARE(s.vGridColor, 0xCCCCCC);
    QCOMPARE(s.gridPattern, ChartKit::DotLine);
    QVERIFY(s.hasLegend);
    QCOMPARE(s.legendPos, QPoint(30, 25));
    QCOMPARE(s.legendFontSize, 9.0);
    QCOMPARE(s.legendBackground, ChartKit::Transparent);
    QCOMPARE(s.legendNames, QStringList({ "Comission", "Gross", "Net" }));
    QCOMPARE(s.clipping, 0);
    QVERIFY(s.yAxisOnRight);
    QCOMPARE(s.xAxis.width, 1);
    QCOMPARE(s.yAxis.title.text, QStringLiteral("Profit"));
    QCOMPARE(s.xAxis.labels.size(), 2);
    QCOMPARE(s.xAxis.labelStep, 2);
    QCOMPARE(s.layers.size(), 2);
    QCOMPARE(s.layers[0].type, ChartScene::Layer::Line);
    QCOMPARE(s.layers[0].lineWidth, 1);
    QCOMPARE(s.layers[0].dataSets[0].color, 0xEE0000);
    QCOMPARE(s.layers[0].dataSets[0].pattern, ChartKit::DotLine);
    QCOMPARE(s.layers[0].dataSets[1].color, 0x000088);
    QCOMPARE(s.layers[0].dataSets[1].pattern, 0);
    QCOMPARE(s.layers[1].type, ChartScene::Layer::Area);
    QCOMPARE(s.layers[1].combine, ChartKit::Stack);
    QCOMPARE(s.layers[1].lineWidth, -1);
    QCOMPARE(s.layers[1].dataSets[0].color, int(0x9988DD88));
    QCOMPARE(s.layers[1].dataSets[0].edgeColor, 0x50A350);
    QCOMPARE(s.layers[1].dataSets[0].values, QVector<double>({ 0, 9 }));
}

void TestChartKit::fontsByFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addRow("arial") << "arial.ttf"
                           << "Arial" << false << false;
    QTest::addRow("bold") << "arialbd.ttf"
                          << "Arial" << true << false;
    QTest::addRow("italic") << "ariali.ttf"
                            << "Arial" << false << true;
    QTest::addRow("bold italic") << "arialbi.ttf"
                                 << "Arial" << true << true;
    QTest::addRow("upper case") << "ARIALBD.TTF"
                                << "Arial" << true << false;
    QTest::addRow("times bold") << "timesbd.ttf"
                                << "Times New Roman" << true << false;
    QTest::addRow("no name") << ""
                             << "Arial" << false << false;
    QTest::addRow("a family name") << "DejaVu Sans"
                                   << "DejaVu Sans" << false << false;
}

void TestChartKit::fontsByFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QFont font = ChartFont::font(name, 9);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.pointSizeF(), 9.0);
}

void TestChartKit::emptyChartsRender_data()
{
    QTest::addColumn<QString>("what");
    QTest::addRow("no layers") << "none";
    QTest::addRow("an empty line layer") << "line";
    QTest::addRow("empty data sets") << "sets";
    QTest::addRow("a band to the line of an empty layer") << "band";
    QTest::addRow("no plot area") << "noarea";
}

void TestChartKit::emptyChartsRender()
{
    QFETCH(QString, what);
    Chart chart(320, 240);
    if (what != "noarea")
        chart.plotArea(QRect(30, 10, 220, 170));
    if (what == "line")
        chart.lines();
    if (what == "sets") {
        Chart::add(chart.lines(), {}, -1, "Empty");
        Chart::add(chart.bars(), {}, Green);
        Chart::add(AreaLayer2Layer(CXYChart_addAreaLayer2(chart.xy(), ChartKit::Stack, 0)), {}, Green);
    }
    if (what == "band") {
        LineLayerInternal* layer = CXYChart_addLineLayer2(chart.xy(), ChartKit::Overlay, 0);
        MarkInternal* mark = CAxis_addMark(chart.y(), 50, 0x000000, nullptr, nullptr, 8);
        QCOMPARE(CLineLayer_getLine(layer, 0), nullptr);
        CXYChart_addInterLineLayer(chart.xy(), CMark_getLine(mark), CLineLayer_getLine(layer, 0), Red, Green);
        CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    }
    for (int format : { ChartKit::BMP, ChartKit::GIF })
        QCOMPARE(chart.image(format).size(), QSize(320, 240));
    if (what == "band")
        QCOMPARE(ChartKit::lastScene().layers.value(1).line2, QPoint(-1, -1));
}

void TestChartKit::hostileValuesRender_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("fixedAxis");
    QTest::addColumn<QRect>("plotArea");
    const QRect area(10, 10, 230, 130);
    const double no = ChartKit::NoValue;
    QTest::addRow("NaN") << QSize(300, 200) << QVector<double> { NaN, 1, NaN } << false << area;
    QTest::addRow("huge") << QSize(300, 200) << QVector<double> { 1e300, -1e300, 5 } << false << area;
    QTest::addRow("huge on a fixed axis") << QSize(300, 200) << QVector<double> { 1e300, 50, -1e300 } << true << area;
    QTest::addRow("beyond the range of doubles")
        << QSize(300, 200) << QVector<double> { 1.6e308, -1.6e308 } << false << area;
    QTest::addRow("infinities") << QSize(300, 200) << QVector<double> { Inf, -Inf, 2 } << false << area;
    QTest::addRow("all missing") << QSize(300, 200) << QVector<double> { no, no, NaN } << false << area;
    QTest::addRow("one point") << QSize(300, 200) << QVector<double> { 7 } << false << area;
    QTest::addRow("all equal") << QSize(300, 200) << QVector<double> { 3, 3, 3 } << false << area;
    QTest::addRow("tiny steps") << QSize(300, 200) << QVector<double> { 1e-300, 2e-300 } << false << area;
    QTest::addRow("1 x 1") << QSize(1, 1) << QVector<double> { 1, -2, NaN, 1e300 } << true << area;
    QTest::addRow("plot area larger than the chart")
        << QSize(40, 30) << QVector<double> { 1, 2 } << false << QRect(5, 5, 280, 180);
    QTest::addRow("plot area of negative size")
        << QSize(50, 40) << QVector<double> { 1, 2 } << false << QRect(10, 25, 50 - 70, 40 - 70);
}

void TestChartKit::hostileValuesRender()
{
    QFETCH(QSize, size);
    QFETCH(QVector<double>, values);
    QFETCH(bool, fixedAxis);
    QFETCH(QRect, plotArea);

    Chart chart(size.width(), size.height());
    chart.plotArea(plotArea);
    CBaseChart_addTitle(chart.base(), "Title", "arialbd.ttf", 12, ChartKit::TextColor, -1, -1);
    CBaseChart_addLegend(chart.base(), 20, 20, true, "arial.ttf", 9);
    LayerInternal* lines = chart.lines();
    Chart::add(lines, values, -1, "Line");
    Chart::add(chart.bars(), values, Green, "Bars");
    LayerInternal* area = AreaLayer2Layer(CXYChart_addAreaLayer2(chart.xy(), ChartKit::Stack, 0));
    Chart::add(area, values, 0x9988DD88, "Area");
    Chart::add(area, values, 0x998888DD, "More");
    Chart::add(BarLayer2Layer(CXYChart_addBarLayer2(chart.xy(), ChartKit::Stack, 0)), values, Red);
    MarkInternal* mark = CAxis_addMark(chart.y(), values.value(0), Red, "mark", "arial.ttf", 8);
    CXYChart_addInterLineLayer(chart.xy(), CMark_getLine(mark),
        CLineLayer_getLine(reinterpret_cast<LineLayerInternal*>(lines), 0), Red, Green);
    for (int i = 0; i < values.size(); ++i)
        CAxis_addLabel(chart.x(), i, "x");
    CAxis_addLabel(chart.x(), NaN, "nowhere");
    CAxis_addLabel(chart.x(), -3, "before");
    CAxis_setLabelStep(chart.x(), std::numeric_limits<int>::max(), 0, 0, 0);
    if (fixedAxis)
        CAxis_setDateScale(chart.y(), 0, 100, 0, 0);
    for (int format : { ChartKit::BMP, ChartKit::GIF })
        QCOMPARE(chart.image(format).size(), size);
}

void TestChartKit::nullHandlesAreIgnored()
{
    const double values[] = { 1, 2 };
    QCOMPARE(XYChart2BaseChart(nullptr), nullptr);
    QCOMPARE(LineLayer2Layer(nullptr), nullptr);
    QCOMPARE(LegendBox2TextBox(nullptr), nullptr);
    CBaseChart_destroy(nullptr);
    QCOMPARE(CBaseChart_addTitle2(nullptr, 8, "t", "arial.ttf", 9, -1, -1, -1), nullptr);
    QCOMPARE(CBaseChart_addTitle(nullptr, nullptr, nullptr, 9, -1, -1, -1), nullptr);
    QCOMPARE(CBaseChart_dashLineColor(nullptr, 0x123456, ChartKit::DotLine), 0x123456);
    QCOMPARE(CBaseChart_addLegend(nullptr, 0, 0, false, nullptr, 9), nullptr);
    CBox_setBackground(nullptr, 0, 0, 0);
    QCOMPARE(CXYChart_setPlotArea(nullptr, 0, 0, 10, 10, 0, 0, 0, 0, 0), nullptr);
    CXYChart_setClipping(nullptr, 0);
    CXYChart_setYAxisOnRight(nullptr, true);
    QCOMPARE(CXYChart_xAxis(nullptr), nullptr);
    QCOMPARE(CXYChart_yAxis(nullptr), nullptr);
    CAxis_setWidth(nullptr, 1);
    QCOMPARE(CAxis_setTitle(nullptr, "t", nullptr, 9, -1), nullptr);
    CAxis_addLabel(nullptr, 0, "x");
    CAxis_setLabelStep(nullptr, 2, 0, 0, 0);
    QCOMPARE(CAxis_addMark(nullptr, 1, 0, nullptr, nullptr, 8), nullptr);
    QCOMPARE(CMark_getLine(nullptr), nullptr);
    CAxis_setDateScale(nullptr, 0, 100, 0, 0);
    QCOMPARE(CXYChart_addLineLayer2(nullptr, 0, 0), nullptr);
    QCOMPARE(CXYChart_addAreaLayer2(nullptr, 0, 0), nullptr);
    QCOMPARE(CXYChart_addBarLayer2(nullptr, 0, 0), nullptr);
    QCOMPARE(CXYChart_addInterLineLayer(nullptr, nullptr, nullptr, 0, 0), nullptr);
    QCOMPARE(CLayer_addDataSet(nullptr, values, 2, 0, "x"), nullptr);
    CDataSet_setDataColor(nullptr, 0, 0, 0, 0);
    CLayer_setLineWidth(nullptr, 3);
    QCOMPARE(CLineLayer_getLine(nullptr, 0), nullptr);
    CArrayMath_selectGEZ(nullptr, nullptr, 0, 0);
    CArrayMath_selectLTZ(nullptr, values, 2, 0);
    const double* data = values;
    int len = 5;
    CArrayMath_result(nullptr, &data, &len);
    QCOMPARE(data, nullptr);
    QCOMPARE(len, 0);
    CArrayMath_destroy(nullptr);
    const char* bytes = "untouched";
    QVERIFY(!CBaseChart_makeChart2(nullptr, ChartKit::BMP, &bytes, &len));
    QCOMPARE(bytes, nullptr);

    // A real chart given null data and null texts draws them as nothing.
    Chart chart(200, 150);
    chart.plotArea(QRect(10, 10, 150, 100));
    QVERIFY(CLayer_addDataSet(chart.lines(), nullptr, 10, -1, nullptr));
    QVERIFY(CXYChart_addInterLineLayer(chart.xy(), nullptr, nullptr, Red, Green));
    CAxis_addLabel(chart.x(), 0, nullptr);
    // A layer that takes no data sets hands out none.
    QCOMPARE(CLayer_addDataSet(InterLineLayer2Layer(CXYChart_addInterLineLayer(chart.xy(), nullptr, nullptr, 0, 0)),
                 values, 2, 0, nullptr),
        nullptr);
    QVERIFY(!CBaseChart_makeChart2(chart.base(), 7, &bytes, &len));
    QCOMPARE(chart.image().size(), QSize(200, 150));
}

QTEST_MAIN(TestChartKit)
#include "tst_chartkit.moc"
