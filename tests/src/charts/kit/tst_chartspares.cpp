// The memory of charts gone, filled again by the next ones, and never
// while someone still holds it.
#include <QtTest>

#include "chartkit.h"
#include "chartscene.h"
#include "chartspares.h"

namespace {

QVector<double> ramp(int count, double from)
{
    QVector<double> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = from + i;
    return values;
}

ChartScene sceneWith(const QVector<double>& values)
{
    ChartScene scene;
    scene.layers.append(ChartScene::Layer());
    scene.layers[0].dataSets.append(ChartScene::DataSet());
    scene.layers[0].dataSets[0].values = values;
    return scene;
}

// Makes a chart of one line and returns the scene it recorded.
ChartScene madeChart(const QVector<double>& values, int labels)
{
    XYChartInternal* chart = CXYChart_create(200, 150, ChartKit::Palette, ChartKit::Transparent, 0);
    CXYChart_setPlotArea(chart, 10, 10, 150, 100, 0xFFFFFF, -1, -1, ChartKit::Transparent, ChartKit::Transparent);
    AxisInternal* x = CXYChart_xAxis(chart);
    for (int i = 0; i < labels; ++i)
        CAxis_addLabel(x, i, QByteArray::number(values.value(i)).constData());
    CAxis_setLabelStep(x, labels / 4 + 1, 0, 0, 0);
    CLayer_addDataSet(LineLayer2Layer(CXYChart_addLineLayer2(chart, ChartKit::Overlay, 0)), values.constData(),
        values.size(), -1, "");
    const char* data = nullptr;
    int len = 0;
    const bool made = CBaseChart_makeChart2(XYChart2BaseChart(chart), ChartKit::BMP, &data, &len);
    CBaseChart_destroy(XYChart2BaseChart(chart));
    return made ? ChartKit::lastScene() : ChartScene();
}

} // namespace

class TestChartSpares : public QObject {
    Q_OBJECT

private slots:
    void valuesAreCopies();
    void memoryNobodyHoldsIsFilledAgain();
    void memorySomeoneHoldsIsLeftAlone();
    void labelsSomeoneHoldsAreLeftAlone();
    void scenesKeepTheirValuesWhileMoreChartsAreMade();
};

void TestChartSpares::valuesAreCopies()
{
    QVector<double> data = ramp(20000, 1);
    const QVector<double> values = ChartSpares::values(data.constData(), data.size());
    QCOMPARE(values, ramp(20000, 1));
    data[5] = -1;
    QCOMPARE(values[5], 6.0);
    QVERIFY(ChartSpares::values(nullptr, 10).isEmpty());
    QVERIFY(ChartSpares::values(data.constData(), 0).isEmpty());
}

void TestChartSpares::memoryNobodyHoldsIsFilledAgain()
{
    const QVector<double> first = ramp(123457, 0);
    ChartScene scene = sceneWith(ChartSpares::values(first.constData(), first.size()));
    const double* memory = scene.layers[0].dataSets[0].values.constData();
    ChartSpares::keep(scene);
    QVERIFY(scene.layers[0].dataSets[0].values.isEmpty());

    const QVector<double> second = ramp(123456, 1000);
    const QVector<double> again = ChartSpares::values(second.constData(), second.size());
    QCOMPARE(again.constData(), memory);
    QCOMPARE(again, second);
}

void TestChartSpares::memorySomeoneHoldsIsLeftAlone()
{
    const QVector<double> first = ramp(234567, 0);
    ChartScene scene = sceneWith(ChartSpares::values(first.constData(), first.size()));
    const ChartScene held = scene;
    ChartSpares::keep(scene);

    const QVector<double> second = ramp(234566, 1000);
    const QVector<double> other = ChartSpares::values(second.constData(), second.size());
    QVERIFY(other.constData() != held.layers[0].dataSets[0].values.constData());
    QCOMPARE(held.layers[0].dataSets[0].values, first);
    QCOMPARE(other, second);
}

void TestChartSpares::labelsSomeoneHoldsAreLeftAlone()
{
    ChartLabels labels = ChartSpares::labels();
    labels.add(0, "a");
    labels.add(1, "b");
    const ChartLabels held = labels;
    ChartSpares::keep(labels);
    QCOMPARE(held.size(), 2);
    QCOMPARE(held.text(1), QStringLiteral("b"));

    // Labels nobody holds come back empty.
    ChartLabels alone = ChartSpares::labels();
    alone.add(0, "c");
    ChartSpares::keep(alone);
    QVERIFY(alone.isEmpty());
    QVERIFY(ChartSpares::labels().isEmpty());
}

void TestChartSpares::scenesKeepTheirValuesWhileMoreChartsAreMade()
{
    const QVector<double> first = ramp(50000, 0);
    const ChartScene kept = madeChart(first, 50000);
    QCOMPARE(kept.layers.value(0).dataSets.value(0).values, first);
    for (int chart = 1; chart <= 4; ++chart) {
        const QVector<double> values = ramp(50000 - chart, 100.0 * chart);
        const ChartScene scene = madeChart(values, 50000 - chart);
        QCOMPARE(scene.layers.value(0).dataSets.value(0).values, values);
        QCOMPARE(scene.xAxis.labels.size(), values.size());
        QCOMPARE(scene.xAxis.labels.last().second, QString::number(values.last()));
    }
    QCOMPARE(kept.layers.value(0).dataSets.value(0).values, first);
    QCOMPARE(kept.xAxis.labels.size(), first.size());
    QCOMPARE(kept.xAxis.labels.last().second, QStringLiteral("49999"));
}

QTEST_MAIN(TestChartSpares)
#include "tst_chartspares.moc"
