#include <QtTest>

#include "charttesting.h"
#include "kit/chartkit.h"
#include "nequitychart.h"

using ChartTesting::paint;
using ChartTesting::Painting;

namespace {

// One added point: gross, commission and the day after the base date.
struct EquityPoint
{
    double gross;
    double commission;
    int day;
};

typedef QVector<EquityPoint> EquityPoints;

const QDate baseDate(2013, 5, 23);
const QString dateFormat = QStringLiteral("dd, MMM");

QVector<double> valuesOf(const ChartScene& scene, int layer, int dataSet)
{
    if (layer >= scene.layers.size() || dataSet >= scene.layers.at(layer).dataSets.size())
        return {};
    return scene.layers.at(layer).dataSets.at(dataSet).values;
}

QStringList labelsOf(const ChartScene::Axis& axis)
{
    QStringList texts;
    for (const auto& label : axis.labels)
        texts << label.second;
    return texts;
}

// "+n" stands for the base date n days on, as the chart writes it.
QStringList expandedLabels(const QStringList& labels)
{
    QStringList texts;
    for (const QString& label : labels)
        texts << (label.startsWith(QLatin1Char('+')) ? baseDate.addDays(label.mid(1).toInt()).toString(dateFormat)
                                                     : label);
    return texts;
}

void fill(NEquityChart& chart, const EquityPoints& points)
{
    for (const EquityPoint& p : points)
        chart.addDatePoint(p.gross, p.commission, baseDate.addDays(p.day));
}

} // namespace

Q_DECLARE_METATYPE(EquityPoint)
Q_DECLARE_METATYPE(EquityPoints)

class TestNEquityChart : public QObject
{
    Q_OBJECT

private slots:
    void seriesOfEachMode_data();
    void seriesOfEachMode();
    void labelStepFollowsTheWidth_data();
    void labelStepFollowsTheWidth();
    void titlesLegendAndColours_data();
    void titlesLegendAndColours();
    void switchingModesKeepsBothSeries();
    void clearEmptiesEverySeries();
    void areaAndLinesAreDrawn();
};

void TestNEquityChart::seriesOfEachMode_data()
{
    QTest::addColumn<EquityPoints>("points");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<double>>("gross");
    QTest::addColumn<QVector<double>>("commission");
    QTest::addColumn<QVector<double>>("net");
    QTest::addColumn<QStringList>("labels");

    const EquityPoints sameDayTwiceThenEarlierThenLater = {{10, 1, 0}, {20, 2, 0}, {30, 3, -1}, {40, 5, 1}};
    QTest::addRow("d, d, d-1, d+1 by trade")
        << sameDayTwiceThenEarlierThenLater << 1 << QVector<double>{0, 10, 20, 30, 40}
        << QVector<double>{0, 1, 2, 3, 5} << QVector<double>{0, 9, 18, 27, 35}
        << QStringList{"0", "1", "2", "3", "4"};
    QTest::addRow("d, d, d-1, d+1 by date")
        << sameDayTwiceThenEarlierThenLater << 2 << QVector<double>{0, 20, 40} << QVector<double>{0, 2, 5}
        << QVector<double>{0, 18, 35} << QStringList{" ", "+0", "+1"};
    QTest::addRow("no points by trade") << EquityPoints() << 1 << QVector<double>{0} << QVector<double>{0}
                                        << QVector<double>{0} << QStringList{"0"};
    QTest::addRow("no points by date") << EquityPoints() << 2 << QVector<double>{0} << QVector<double>{0}
                                       << QVector<double>{0} << QStringList{" "};
    const EquityPoints fromZero = {{0, 0, 0}, {5, 1, 2}};
    QTest::addRow("first point zero by trade") << fromZero << 1 << QVector<double>{0, 5} << QVector<double>{0, 1}
                                               << QVector<double>{0, 4} << QStringList{"0", "1"};
    QTest::addRow("first point zero by date") << fromZero << 2 << QVector<double>{0, 5} << QVector<double>{0, 1}
                                              << QVector<double>{0, 4} << QStringList{"+0", "+2"};
    const EquityPoints commissionOnly = {{0, 2, 0}};
    QTest::addRow("gross from zero, commission not") << commissionOnly << 2 << QVector<double>{0, 0}
                                                    << QVector<double>{0, 2} << QVector<double>{0, -2}
                                                    << QStringList{" ", "+0"};
    const EquityPoints loss = {{-7, 0, 0}};
    QTest::addRow("commission from zero, gross not") << loss << 1 << QVector<double>{0, -7} << QVector<double>{0, 0}
                                               << QVector<double>{0, -7} << QStringList{"0", "1"};
}

// Each paint draws the current mode's series behind a zero point where the
// curve does not start at zero; the stored series never keep that point.
void TestNEquityChart::seriesOfEachMode()
{
    QFETCH(EquityPoints, points);
    QFETCH(int, mode);
    QFETCH(QVector<double>, gross);
    QFETCH(QVector<double>, commission);
    QFETCH(QVector<double>, net);
    QFETCH(QStringList, labels);

    NEquityChart chart;
    chart.resize(600, 400);
    fill(chart, points);
    if (mode == 2)
        chart.showByDate();
    QCOMPARE(chart.mode(), mode);
    for (int round = 0; round < 2; ++round) {
        const Painting painted = paint(&chart);
        QCOMPARE(painted.charts, 1);
        QCOMPARE(valuesOf(painted.scene, 0, 0), commission);
        QCOMPARE(valuesOf(painted.scene, 0, 1), gross);
        QCOMPARE(valuesOf(painted.scene, 1, 0), net);
        QCOMPARE(labelsOf(painted.scene.xAxis), expandedLabels(labels));
        for (int i = 0; i < painted.scene.xAxis.labels.size(); ++i)
            QCOMPARE(painted.scene.xAxis.labels.at(i).first, double(i));
    }
}

void TestNEquityChart::labelStepFollowsTheWidth_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("step");

    // Points as drawn, with the zero point in front: (11 * 72) / 800 and (101 * 72) / 720.
    QTest::addRow("10 points on 800 pixels") << 10 << 800 << 1 << 0;
    QTest::addRow("100 points on 720 pixels") << 100 << 720 << 1 << 10;
    QTest::addRow("100 dates on 720 pixels") << 100 << 720 << 2 << 10;
    QTest::addRow("100 points on 300 pixels") << 100 << 300 << 1 << 24;
}

void TestNEquityChart::labelStepFollowsTheWidth()
{
    QFETCH(int, points);
    QFETCH(int, width);
    QFETCH(int, mode);
    QFETCH(int, step);

    NEquityChart chart;
    chart.resize(width, 400);
    for (int i = 0; i < points; ++i)
        chart.addDatePoint(i + 1, 0.5 * i, baseDate.addDays(i));
    if (mode == 2)
        chart.showByDate();
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    QCOMPARE(painted.scene.size, QSize(width, 400));
    QCOMPARE(painted.scene.xAxis.labels.size(), points + 1);
    QCOMPARE(painted.scene.xAxis.labelStep, step);
}

void TestNEquityChart::titlesLegendAndColours_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("alignment");

    QTest::addRow("by trades") << 1 << "Chart of profit grouped by trades" << int(ChartKit::TopCenter);
    QTest::addRow("by date") << 2 << "Chart of profit grouped by date" << -1;
}

void TestNEquityChart::titlesLegendAndColours()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(int, alignment);

    NEquityChart chart;
    chart.resize(700, 450);
    chart.addDatePoint(3, 1, baseDate);
    if (mode == 2)
        chart.showByDate();
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    const ChartScene& s = painted.scene;

    QCOMPARE(s.size, QSize(700, 450));
    const QStringList faults = ChartTesting::frameFaults(s, QRect(10, 25, 630, 380), QPoint(30, 25));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    QCOMPARE(s.titles.size(), 1);
    QCOMPARE(s.titles.at(0).text, title);
    QCOMPARE(s.titles.at(0).alignment, alignment);
    QCOMPARE(s.titles.at(0).font, QStringLiteral("arialbd.ttf"));
    QCOMPARE(s.titles.at(0).fontSize, 12.0);
    QCOMPARE(s.titles.at(0).color, ChartKit::TextColor);
    QCOMPARE(s.titles.at(0).background, ChartKit::Transparent);
    QCOMPARE(s.titles.at(0).edge, ChartKit::Transparent);

    QCOMPARE(s.legendNames, (QStringList{"Comission", "Gross", "Net"}));
    QCOMPARE(s.layers.size(), 2);
    const ChartScene::Layer& lines = s.layers.at(0);
    QCOMPARE(lines.type, ChartScene::Layer::Line);
    QCOMPARE(lines.combine, ChartKit::Overlay);
    QCOMPARE(lines.depth, 0);
    QCOMPARE(lines.lineWidth, 1);
    QCOMPARE(lines.dataSets.size(), 2);
    QCOMPARE(lines.dataSets.at(0).name, QStringLiteral("Comission"));
    QCOMPARE(lines.dataSets.at(0).color, 0xEE0000);
    QCOMPARE(lines.dataSets.at(0).pattern, ChartKit::DotLine);
    QCOMPARE(lines.dataSets.at(1).name, QStringLiteral("Gross"));
    QCOMPARE(lines.dataSets.at(1).color, 0x000088);
    QCOMPARE(lines.dataSets.at(1).pattern, 0);
    const ChartScene::Layer& area = s.layers.at(1);
    QCOMPARE(area.type, ChartScene::Layer::Area);
    QCOMPARE(area.combine, ChartKit::Stack);
    QCOMPARE(area.depth, 0);
    QCOMPARE(area.lineWidth, 1);
    QCOMPARE(area.dataSets.size(), 1);
    QCOMPARE(area.dataSets.at(0).name, QStringLiteral("Net"));
    QCOMPARE(area.dataSets.at(0).color, int(0x9988DD88));
    QCOMPARE(area.dataSets.at(0).edgeColor, 0x50A350);
}

void TestNEquityChart::switchingModesKeepsBothSeries()
{
    NEquityChart chart;
    chart.resize(500, 300);
    fill(chart, {{4, 1, 0}, {6, 2, 0}, {9, 3, 1}});
    chart.showByDate();
    QCOMPARE(valuesOf(paint(&chart).scene, 0, 1), (QVector<double>{0, 6, 9}));
    chart.showByTrades();
    QCOMPARE(valuesOf(paint(&chart).scene, 0, 1), (QVector<double>{0, 4, 6, 9}));
    chart.showByDate();
    QCOMPARE(valuesOf(paint(&chart).scene, 0, 1), (QVector<double>{0, 6, 9}));
}

void TestNEquityChart::clearEmptiesEverySeries()
{
    NEquityChart chart;
    chart.resize(500, 300);
    fill(chart, {{4, 1, 0}, {6, 2, 1}});
    chart.clear();
    // A date before the cleared ones opens a date point again.
    chart.addDatePoint(2, 1, baseDate.addDays(-5));
    QCOMPARE(valuesOf(paint(&chart).scene, 0, 1), (QVector<double>{0, 2}));
    chart.showByDate();
    const Painting byDate = paint(&chart);
    QCOMPARE(valuesOf(byDate.scene, 0, 1), (QVector<double>{0, 2}));
    QCOMPARE(labelsOf(byDate.scene.xAxis), expandedLabels({" ", "+-5"}));
}

// The net area in its light green over the white plot, the dark blue gross
// line above it and the red commission line broken into dots.
void TestNEquityChart::areaAndLinesAreDrawn()
{
    NEquityChart chart;
    chart.resize(800, 500);
    for (int i = 1; i <= 40; ++i)
        chart.addTradePoint(10.0 * i, 500);
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    const QImage& image = painted.image;
    QCOMPARE(image.size(), QSize(800, 500));
    const QRect plot = painted.scene.plotArea;

    QVERIFY2(ChartTesting::pixelsNear(image, plot, QColor(207, 241, 207), 4) > 1000, "no net area");
    QVERIFY2(ChartTesting::pixelsNear(image, plot, QColor(0, 0, 0x88), 40) > 100, "no gross line");

    // The commission is 500 from the second point on, above the other
    // curves: a level line, found as the row with the most red in it, with
    // gaps along it.
    // Pure or, on a line between two pixel rows, half of it over white.
    const QColor commissionRed(240, 64, 64);
    int bestRow = -1;
    int bestCount = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        const int n = ChartTesting::pixelsNear(image, QRect(plot.left(), y, plot.width(), 1), commissionRed, 70);
        if (n > bestCount) {
            bestCount = n;
            bestRow = y;
        }
    }
    QVERIFY2(bestCount > plot.width() / 5, "no commission line");
    int gaps = 0;
    bool inRed = false;
    for (int x = plot.left() + plot.width() / 4; x < plot.right() - 5; ++x) {
        const bool red = ChartTesting::pixelsNear(image, QRect(x, bestRow, 1, 1), commissionRed, 70) == 1;
        if (inRed && !red)
            ++gaps;
        inRed = red;
    }
    QVERIFY2(gaps > 10, qPrintable(QStringLiteral("the commission line has %1 gaps").arg(gaps)));
}

QTEST_MAIN(TestNEquityChart)
#include "tst_nequitychart.moc"
