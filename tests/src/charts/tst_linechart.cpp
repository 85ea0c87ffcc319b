#include <QtTest>

#include "charttesting.h"
#include "kit/chartkit.h"
#include "linechart.h"

using ChartTesting::paint;
using ChartTesting::Painting;

namespace {

const int green = int(0x9600E600);
const int red = int(0x96E60000);

int warnings = 0;
QtMessageHandler previousHandler = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("[LineChart]")))
        ++warnings;
    else if (previousHandler)
        previousHandler(type, context, text);
}

QVector<QVector<double>> drawnSeries(const ChartScene& scene)
{
    QVector<QVector<double>> series;
    for (const ChartScene::Layer& layer : scene.layers) {
        if (layer.type != ChartScene::Layer::Line)
            continue;
        for (const ChartScene::DataSet& set : layer.dataSets)
            series << set.values;
    }
    return series;
}

} // namespace

class TestLineChart : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreStoredAsMagnitudes_data();
    void valuesAreStoredAsMagnitudes();
    void oneSeriesAgainstTheMark();
    void noSeriesShowsTheMarkAlone();
    void twoOrMoreSeriesAsThickLines();
    void aNegativeSeriesChangesNothing();
};

void TestLineChart::valuesAreStoredAsMagnitudes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<int>>("series");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QVector<QVector<double>>>("drawn");
    QTest::addColumn<QStringList>("labels");

    QTest::addRow("a negative value as its magnitude")
        << 0 << QVector<int>{0, 0} << QVector<double>{-12.5, 3} << QVector<QVector<double>>{{12.5, 3}}
        << QStringList{"p0", "p1"};
    QTest::addRow("series 1 before series 0")
        << 1 << QVector<int>{1} << QVector<double>{4} << QVector<QVector<double>>{{}, {4}} << QStringList();
    QTest::addRow("only series 0 takes labels")
        << 1 << QVector<int>{0, 1, 0, 1} << QVector<double>{1, -2, 3, 4}
        << QVector<QVector<double>>{{1, 3}, {2, 4}} << QStringList{"p0", "p2"};
    QTest::addRow("mode 0 leaves out what is not a number")
        << 0 << QVector<int>{0, 0} << QVector<double>{qQNaN(), 8} << QVector<QVector<double>>{{ChartKit::NoValue, 8}}
        << QStringList{"p0", "p1"};
}

void TestLineChart::valuesAreStoredAsMagnitudes()
{
    QFETCH(int, mode);
    QFETCH(QVector<int>, series);
    QFETCH(QVector<double>, values);
    QFETCH(QVector<QVector<double>>, drawn);
    QFETCH(QStringList, labels);

    LineChart chart(nullptr, mode);
    chart.resize(500, 300);
    for (int i = 0; i < series.size(); ++i)
        chart.addValue(series.at(i), QStringLiteral("p%1").arg(i), values.at(i));
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    QCOMPARE(drawnSeries(painted.scene), drawn);
    QStringList texts;
    for (const auto& label : painted.scene.xAxis.labels)
        texts << label.second;
    QCOMPARE(texts, labels);
}

// One series: a line layer at the kit's line width, a black mark at 50
// without text, the band between them and a fixed 0 to 100 axis. With 30
// then 70 the band is red where the mark is above the line (the left part)
// and green where the line is above it (the right part).
void TestLineChart::oneSeriesAgainstTheMark()
{
    LineChart chart(nullptr, 0);
    chart.resize(600, 400);
    chart.addValue(QStringLiteral("a"), 30);
    chart.addValue(QStringLiteral("b"), 70);
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    const ChartScene& s = painted.scene;

    QCOMPARE(s.layers.size(), 2);
    const ChartScene::Layer& line = s.layers.at(0);
    QCOMPARE(line.type, ChartScene::Layer::Line);
    QCOMPARE(line.combine, ChartKit::Overlay);
    QCOMPARE(line.lineWidth, -1);
    QCOMPARE(line.dataSets.size(), 1);
    QCOMPARE(line.dataSets.at(0).values, (QVector<double>{30, 70}));
    QCOMPARE(line.dataSets.at(0).color, green);

    QCOMPARE(s.yAxis.marks.size(), 1);
    QCOMPARE(s.yAxis.marks.at(0).value, 50.0);
    QCOMPARE(s.yAxis.marks.at(0).color, 0x000000);
    QVERIFY(s.yAxis.marks.at(0).text.isEmpty());
    QVERIFY(s.yAxis.marks.at(0).font.isEmpty());
    QCOMPARE(s.yAxis.marks.at(0).fontSize, 8.0);

    const ChartScene::Layer& band = s.layers.at(1);
    QCOMPARE(band.type, ChartScene::Layer::InterLine);
    QCOMPARE(band.line1, QPoint(-1, 0));
    QCOMPARE(band.line2, QPoint(0, 0));
    QCOMPARE(band.color12, red);
    QCOMPARE(band.color21, green);

    QVERIFY(s.yAxis.fixedRange);
    QCOMPARE(s.yAxis.lower, 0.0);
    QCOMPARE(s.yAxis.upper, 100.0);
    QCOMPARE(s.yAxis.majorTick, 0.0);
    QCOMPARE(s.yAxis.minorTick, 0.0);

    const QRect plot = painted.scene.plotArea;
    const QRect left(plot.left(), plot.top(), plot.width() / 3, plot.height());
    const QRect right(plot.right() - plot.width() / 3, plot.top(), plot.width() / 3, plot.height());
    // The colours over white, at 150 of 255 transparency.
    const QColor lightRed(245, 150, 150);
    const QColor lightGreen(150, 245, 150);
    // The line itself is green too, so some green shows on the left.
    const int leftRed = ChartTesting::pixelsNear(painted.image, left, lightRed, 6);
    const int leftGreen = ChartTesting::pixelsNear(painted.image, left, lightGreen, 6);
    const int rightRed = ChartTesting::pixelsNear(painted.image, right, lightRed, 6);
    const int rightGreen = ChartTesting::pixelsNear(painted.image, right, lightGreen, 6);
    const QByteArray counts = QStringLiteral("left %1 red, %2 green; right %3 red, %4 green")
                                  .arg(leftRed).arg(leftGreen).arg(rightRed).arg(rightGreen).toUtf8();
    QVERIFY2(leftRed > 500 && leftRed > 4 * leftGreen, counts.constData());
    QVERIFY2(rightGreen > 500 && rightGreen > 4 * rightRed, counts.constData());
}

void TestLineChart::noSeriesShowsTheMarkAlone()
{
    LineChart chart(nullptr, 0);
    chart.resize(500, 300);
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    QCOMPARE(painted.scene.yAxis.marks.size(), 1);
    QVERIFY(painted.scene.yAxis.fixedRange);
    QVERIFY(drawnSeries(painted.scene).isEmpty());
    for (const ChartScene::Layer& layer : painted.scene.layers)
        QVERIFY(layer.type != ChartScene::Layer::InterLine);
}

void TestLineChart::twoOrMoreSeriesAsThickLines()
{
    for (int count = 2; count <= 3; ++count) {
        LineChart chart(nullptr, 1);
        chart.resize(500, 300);
        for (int series = 0; series < count; ++series) {
            chart.addValue(series, QStringLiteral("x"), 10.0 * (series + 1));
            chart.addValue(series, QStringLiteral("y"), 15.0 * (series + 1));
        }
        const Painting painted = paint(&chart);
        QCOMPARE(painted.charts, 1);
        const ChartScene& s = painted.scene;
        QCOMPARE(s.layers.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(s.layers.at(i).type, ChartScene::Layer::Line);
            QCOMPARE(s.layers.at(i).lineWidth, 5);
            QCOMPARE(s.layers.at(i).dataSets.size(), 1);
        }
        QCOMPARE(s.layers.at(0).dataSets.at(0).values, (QVector<double>{10, 15}));
        QCOMPARE(s.layers.at(0).dataSets.at(0).color, green);
        QCOMPARE(s.layers.at(1).dataSets.at(0).values, (QVector<double>{20, 30}));
        QCOMPARE(s.layers.at(1).dataSets.at(0).color, red);
        QVERIFY(s.yAxis.marks.isEmpty());
        QVERIFY(!s.yAxis.fixedRange);
    }
}

void TestLineChart::aNegativeSeriesChangesNothing()
{
    LineChart chart(nullptr, 0);
    chart.resize(500, 300);
    chart.addValue(QStringLiteral("a"), 5);
    const Painting before = paint(&chart);

    warnings = 0;
    previousHandler = qInstallMessageHandler(countWarnings);
    chart.addValue(-1, QStringLiteral("b"), 6);
    qInstallMessageHandler(previousHandler);
    QCOMPARE(warnings, 1);

    const Painting after = paint(&chart);
    QCOMPARE(drawnSeries(after.scene), drawnSeries(before.scene));
    QCOMPARE(after.scene.xAxis.labels, before.scene.xAxis.labels);
    QCOMPARE(after.scene.layers.size(), before.scene.layers.size());
}

QTEST_MAIN(TestLineChart)
#include "tst_linechart.moc"
