// What the bar and the line chart do alike.
#include <QtTest>

#include <memory>

#include "charttesting.h"
#include "kit/chartkit.h"
#include "linechart.h"
#include "nposnegbarchart.h"

using ChartTesting::paint;
using ChartTesting::Painting;

namespace {

std::unique_ptr<LabelledChart> makeChart(const QString& kind)
{
    if (kind == QLatin1String("bar"))
        return std::make_unique<NPosnegBarChart>(nullptr, 0);
    return std::make_unique<LineChart>(nullptr, 0);
}

void addPoint(LabelledChart* chart, const QString& label, double value)
{
    if (auto* bars = qobject_cast<NPosnegBarChart*>(chart))
        bars->addValue(label, value, false);
    else
        qobject_cast<LineChart*>(chart)->addValue(label, value);
}

void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("bar") << "bar";
    QTest::addRow("line") << "line";
}

} // namespace

class TestLabelledChart : public QObject
{
    Q_OBJECT

private slots:
    void frameTitlesAndLabels_data() { addKinds(); }
    void frameTitlesAndLabels();
    void labelStepFollowsTheLabelWidth_data();
    void labelStepFollowsTheLabelWidth();
    void collapsedChartPaintsNothing_data() { addKinds(); }
    void collapsedChartPaintsNothing();
    void partialRepaintShowsThePictureOfAFullOne_data() { addKinds(); }
    void partialRepaintShowsThePictureOfAFullOne();
};

void TestLabelledChart::frameTitlesAndLabels()
{
    QFETCH(QString, kind);
    auto chart = makeChart(kind);
    chart->resize(520, 330);
    chart->setTitles(QStringLiteral("Час"), QStringLiteral("Profit"));
    addPoint(chart.get(), QStringLiteral("Пн"), 5);
    addPoint(chart.get(), QStringLiteral("Вт"), 20);
    addPoint(chart.get(), QStringLiteral("Ср"), 40);
    const Painting painted = paint(chart.get());
    QCOMPARE(painted.charts, 1);
    const ChartScene& s = painted.scene;

    QCOMPARE(s.size, QSize(520, 330));
    const QStringList faults = ChartTesting::frameFaults(s, QRect(30, 10, 420, 260), QPoint(30, 20));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    QVERIFY(s.titles.isEmpty());
    for (const ChartScene::Axis* axis : {&s.xAxis, &s.yAxis}) {
        QCOMPARE(axis->title.font, QStringLiteral("arialbd.ttf"));
        QCOMPARE(axis->title.fontSize, 10.0);
        QCOMPARE(axis->title.color, ChartKit::TextColor);
    }
    QCOMPARE(s.xAxis.title.text, QStringLiteral("Час"));
    QCOMPARE(s.yAxis.title.text, QStringLiteral("Profit"));
    QVERIFY(s.legendNames.isEmpty());
    for (const ChartScene::Layer& layer : s.layers)
        QCOMPARE(layer.depth, 0);
    const QVector<QPair<double, QString>> labels = {{0, "Пн"}, {1, "Вт"}, {2, "Ср"}};
    QCOMPARE(s.xAxis.labels, labels);
}

void TestLabelledChart::labelStepFollowsTheLabelWidth_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("step");

    for (const char* kind : {"bar", "line"}) {
        // (labels * 8 * label width) / width
        QTest::addRow("%s: 10 labels 16 wide on 640 pixels", kind) << kind << 10 << 16 << 640 << 2;
        QTest::addRow("%s: 10 labels 4 wide on 640 pixels", kind) << kind << 10 << 4 << 640 << 0;
        QTest::addRow("%s: 24 labels 16 wide on 1000 pixels", kind) << kind << 24 << 16 << 1000 << 3;
        QTest::addRow("%s: no labels", kind) << kind << 0 << 16 << 640 << 0;
    }
}

void TestLabelledChart::labelStepFollowsTheLabelWidth()
{
    QFETCH(QString, kind);
    QFETCH(int, labels);
    QFETCH(int, labelWidth);
    QFETCH(int, width);
    QFETCH(int, step);

    auto chart = makeChart(kind);
    chart->resize(width, 300);
    chart->setLabelWidth(labelWidth);
    for (int i = 0; i < labels; ++i)
        addPoint(chart.get(), QString::number(i), i);
    const Painting painted = paint(chart.get());
    QCOMPARE(painted.charts, 1);
    QCOMPARE(painted.scene.xAxis.labels.size(), labels);
    QCOMPARE(painted.scene.xAxis.labelStep, step);
}

// Collapsed, the chart asks for no room and paints nothing; shown again it
// asks for its room back and paints the data it kept.
void TestLabelledChart::collapsedChartPaintsNothing()
{
    QFETCH(QString, kind);
    auto chart = makeChart(kind);
    QCOMPARE(chart->minimumSize(), QSize(300, 260));
    chart->resize(400, 300);
    addPoint(chart.get(), QStringLiteral("a"), 10);
    addPoint(chart.get(), QStringLiteral("b"), 30);
    const Painting shown = paint(chart.get());
    QCOMPARE(shown.charts, 1);

    chart->toggleMinimized();
    QVERIFY(!chart->isShown());
    QCOMPARE(chart->minimumSize(), QSize(0, 0));
    QCOMPARE(paint(chart.get()).charts, 0);

    chart->toggleMinimized();
    QVERIFY(chart->isShown());
    QCOMPARE(chart->minimumSize(), QSize(300, 260));
    const Painting again = paint(chart.get());
    QCOMPARE(again.charts, 1);
    QCOMPARE(again.scene.xAxis.labels, shown.scene.xAxis.labels);
    QCOMPARE(again.scene.layers.size(), shown.scene.layers.size());
    for (int i = 0; i < shown.scene.layers.size(); ++i) {
        QCOMPARE(again.scene.layers.at(i).dataSets.size(), shown.scene.layers.at(i).dataSets.size());
        for (int j = 0; j < shown.scene.layers.at(i).dataSets.size(); ++j)
            QCOMPARE(again.scene.layers.at(i).dataSets.at(j).values, shown.scene.layers.at(i).dataSets.at(j).values);
    }
}

// A repaint of a part of the widget draws that part of the whole chart,
// not the whole chart squeezed into the part.
void TestLabelledChart::partialRepaintShowsThePictureOfAFullOne()
{
    QFETCH(QString, kind);
    auto chart = makeChart(kind);
    chart->resize(500, 320);
    for (int i = 0; i < 6; ++i)
        addPoint(chart.get(), QString::number(i), 10 + 13 * i);
    const Painting full = paint(chart.get());
    QCOMPARE(full.charts, 1);

    const QRect part(120, 60, 200, 150);
    const Painting partial = paint(chart.get(), part);
    QCOMPARE(partial.charts, 1);
    QCOMPARE(partial.scene.size, QSize(500, 320));
    QCOMPARE(partial.scene.plotArea, full.scene.plotArea);
    QCOMPARE(partial.image.copy(part).convertToFormat(QImage::Format_RGB32),
             full.image.copy(part).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestLabelledChart)
#include "tst_labelledchart.moc"
