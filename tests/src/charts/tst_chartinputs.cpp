// Every chart widget paints whatever it is given.
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "charttesting.h"
#include "linechart.h"
#include "nequitychart.h"
#include "nposnegbarchart.h"

namespace {

enum class Widget { EquityByTrades, EquityByDate, BarsBySign, BarsByFlag, OneLine, TwoLines };

const struct
{
    Widget widget;
    const char* name;
} widgets[] = {
    {Widget::EquityByTrades, "equity by trades"}, {Widget::EquityByDate, "equity by date"},
    {Widget::BarsBySign, "bars by sign"},         {Widget::BarsByFlag, "bars by flag"},
    {Widget::OneLine, "one line"},                {Widget::TwoLines, "two lines"},
};

// Adds `values` to the widget as its kind takes them.
void fill(QWidget* chart, Widget widget, const QVector<double>& values)
{
    const QDate day(2014, 1, 6);
    for (int i = 0; i < values.size(); ++i) {
        const double v = values.at(i);
        switch (widget) {
        case Widget::EquityByTrades:
        case Widget::EquityByDate:
            static_cast<NEquityChart*>(chart)->addDatePoint(v, v / 3, day.addDays(i / 2));
            break;
        case Widget::BarsBySign:
        case Widget::BarsByFlag:
            static_cast<NPosnegBarChart*>(chart)->addValue(QString::number(i), v, i % 2);
            break;
        case Widget::OneLine:
            static_cast<LineChart*>(chart)->addValue(QString::number(i), v);
            break;
        case Widget::TwoLines:
            static_cast<LineChart*>(chart)->addValue(0, QString::number(i), v);
            static_cast<LineChart*>(chart)->addValue(1, QString(), v / 2);
            break;
        }
    }
}

std::unique_ptr<QWidget> makeChart(Widget widget)
{
    switch (widget) {
    case Widget::EquityByTrades:
        return std::make_unique<NEquityChart>();
    case Widget::EquityByDate: {
        auto chart = std::make_unique<NEquityChart>();
        chart->showByDate();
        return chart;
    }
    case Widget::BarsBySign:
        return std::make_unique<NPosnegBarChart>(nullptr, 0);
    case Widget::BarsByFlag:
        return std::make_unique<NPosnegBarChart>(nullptr, 1);
    case Widget::OneLine:
        return std::make_unique<LineChart>(nullptr, 0);
    case Widget::TwoLines:
        return std::make_unique<LineChart>(nullptr, 1);
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Widget)

class TestChartInputs : public QObject
{
    Q_OBJECT

private slots:
    void paintsAnImage_data();
    void paintsAnImage();
};

void TestChartInputs::paintsAnImage_data()
{
    QTest::addColumn<Widget>("widget");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QSize>("size");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QSize normal(420, 300);
    for (const auto& w : widgets) {
        QTest::addRow("%s: nothing", w.name) << w.widget << QVector<double>() << normal;
        QTest::addRow("%s: one point", w.name) << w.widget << QVector<double>{7} << normal;
        QTest::addRow("%s: 1e300", w.name) << w.widget << QVector<double>{1e300, -1e300, 1} << normal;
        QTest::addRow("%s: the largest doubles", w.name)
            << w.widget << QVector<double>{1.7e308, -1.7e308, std::numeric_limits<double>::max()} << normal;
        QTest::addRow("%s: NaN", w.name) << w.widget << QVector<double>{nan, 2, nan} << normal;
        QTest::addRow("%s: infinities", w.name) << w.widget << QVector<double>{inf, -inf, 3} << normal;
        QTest::addRow("%s: 1x1 widget", w.name) << w.widget << QVector<double>{1, -2, 3} << QSize(1, 1);
        QTest::addRow("%s: 1x1 widget, nothing", w.name) << w.widget << QVector<double>() << QSize(1, 1);
        QTest::addRow("%s: 1000 points on 300 pixels", w.name)
            << w.widget << QVector<double>(1000, -4.5) << QSize(300, 260);
    }
}

void TestChartInputs::paintsAnImage()
{
    QFETCH(Widget, widget);
    QFETCH(QVector<double>, values);
    QFETCH(QSize, size);

    auto chart = makeChart(widget);
    chart->setMinimumSize(1, 1);
    chart->resize(size);
    fill(chart.get(), widget, values);
    const ChartTesting::Painting painted = ChartTesting::paint(chart.get());
    QCOMPARE(painted.charts, 1);
    QCOMPARE(painted.scene.size, size);
    QCOMPARE(painted.image.size(), size);
    // The kit's image reached the widget: more than the background shows.
    if (size.width() > 100) {
        const QRgb corner = painted.image.pixel(0, 0);
        int others = 0;
        for (int y = 0; y < size.height(); y += 2) {
            for (int x = 0; x < size.width(); x += 2)
                others += painted.image.pixel(x, y) != corner;
        }
        QVERIFY(others > size.width() * size.height() / 40);
    }
}

QTEST_MAIN(TestChartInputs)
#include "tst_chartinputs.moc"
