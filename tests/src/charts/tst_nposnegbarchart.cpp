#include <QtTest>

#include "charttesting.h"
#include "kit/chartkit.h"
#include "nposnegbarchart.h"

using ChartTesting::paint;
using ChartTesting::Painting;

typedef QVector<bool> Flags;

class TestNPosnegBarChart : public QObject
{
    Q_OBJECT

private slots:
    void barsByModeInTwoSets_data();
    void barsByModeInTwoSets();
    void coloursReplaced();
};

void TestNPosnegBarChart::barsByModeInTwoSets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<QVector<double>>("first");
    QTest::addColumn<QVector<double>>("second");

    const double none = ChartKit::NoValue;
    QTest::addRow("by sign, zero with the positives")
        << 0 << QVector<double>{0, -3, 5} << Flags{true, false, true} << QVector<double>{0, none, 5}
        << QVector<double>{none, -3, none};
    QTest::addRow("by sign, flags ignored") << 0 << QVector<double>{-1, 2} << Flags{false, true}
                                            << QVector<double>{none, 2} << QVector<double>{-1, none};
    QTest::addRow("by sign, no bars") << 0 << QVector<double>() << Flags() << QVector<double>() << QVector<double>();
    QTest::addRow("by flag, a flagged positive in the second set")
        << 1 << QVector<double>{4, -2, 3} << Flags{true, false, false} << QVector<double>{0, -2, 3}
        << QVector<double>{4, 0, 0};
    QTest::addRow("by flag, a flagged negative in the second set")
        << 1 << QVector<double>{-6} << Flags{true} << QVector<double>{0} << QVector<double>{-6};
    QTest::addRow("any other mode goes by flag")
        << 7 << QVector<double>{1, 0} << Flags{true, false} << QVector<double>{0, 0} << QVector<double>{1, 0};
}

// One bar layer of two unnamed sets of the length of the values, in the
// initial green and red.
void TestNPosnegBarChart::barsByModeInTwoSets()
{
    QFETCH(int, mode);
    QFETCH(QVector<double>, values);
    QFETCH(Flags, flags);
    QFETCH(QVector<double>, first);
    QFETCH(QVector<double>, second);

    NPosnegBarChart chart(nullptr, mode);
    chart.resize(500, 300);
    for (int i = 0; i < values.size(); ++i)
        chart.addValue(QString::number(i), values.at(i), flags.at(i));
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    const ChartScene& s = painted.scene;
    QCOMPARE(s.layers.size(), 1);
    const ChartScene::Layer& bars = s.layers.at(0);
    QCOMPARE(bars.type, ChartScene::Layer::Bar);
    QCOMPARE(bars.combine, ChartKit::Overlay);
    QCOMPARE(bars.dataSets.size(), 2);
    QCOMPARE(bars.dataSets.at(0).values, first);
    QCOMPARE(bars.dataSets.at(1).values, second);
    QCOMPARE(bars.dataSets.at(0).color, int(0x9600E600));
    QCOMPARE(bars.dataSets.at(1).color, int(0x96E60000));
    QVERIFY(bars.dataSets.at(0).name.isEmpty());
    QVERIFY(bars.dataSets.at(1).name.isEmpty());
    QVERIFY(s.legendNames.isEmpty());
}

void TestNPosnegBarChart::coloursReplaced()
{
    NPosnegBarChart chart(nullptr, 0);
    chart.resize(500, 300);
    chart.addValue(QStringLiteral("a"), 1, false);
    chart.setPositiveColor(QColor(0x12, 0x34, 0x56));
    chart.setNegativeColor(QColor(0xAB, 0xCD, 0xEF, 0x40));
    const Painting painted = paint(&chart);
    QCOMPARE(painted.charts, 1);
    QCOMPARE(painted.scene.layers.at(0).dataSets.at(0).color, int(0xFF123456));
    QCOMPARE(painted.scene.layers.at(0).dataSets.at(1).color, int(0x40ABCDEF));
}

QTEST_MAIN(TestNPosnegBarChart)
#include "tst_nposnegbarchart.moc"
