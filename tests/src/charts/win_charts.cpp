// The charts as a person sees them: real windows under their own X server.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "appfonts.h"
#include "charttesting.h"
#include "graphicswidget.h"
#include "linechart.h"
#include "nequitychart.h"
#include "nposnegbarchart.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

const QDate firstDay(2014, 2, 3);

// A deterministic month of trades: a few a day, mostly winning.
QVector<Node> someTrades()
{
    QVector<Node> nodes;
    for (int i = 0; i < 60; ++i)
        nodes.append({120 * std::sin(i * 0.7) + 35, 4.5, firstDay.addDays(i / 3)});
    return nodes;
}

std::unique_ptr<QWidget> equityChart(bool byDate)
{
    auto chart = std::make_unique<NEquityChart>();
    double gross = 0;
    double commission = 0;
    for (const Node& node : someTrades()) {
        gross += node.gross;
        commission += node.commission;
        chart->addDatePoint(gross, commission, node.date);
    }
    if (byDate)
        chart->showByDate();
    return chart;
}

std::unique_ptr<QWidget> barChart(int mode)
{
    auto chart = std::make_unique<NPosnegBarChart>(nullptr, mode);
    if (mode == 0) {
        chart->setTitles(QStringLiteral("Hour"), QStringLiteral("Profit"));
        for (int hour = 10; hour <= 23; ++hour)
            chart->addValue(QString::number(hour), 300 * std::cos(hour * 1.3) + 40, false);
    } else {
        chart->setTitles(QStringLiteral("Result"), QStringLiteral("Trades"));
        for (int bucket = -6; bucket <= 6; ++bucket)
            chart->addValue(QString::number(bucket * 50), 40 - 5 * std::abs(bucket), bucket < 0);
    }
    return chart;
}

std::unique_ptr<QWidget> lineChart(int series)
{
    auto chart = std::make_unique<LineChart>(nullptr, series == 1 ? 0 : 1);
    chart->setTitles(QStringLiteral("Date"), series == 1 ? QStringLiteral("Percent +/-") : QStringLiteral("Average +/-"));
    for (int day = 0; day < 20; ++day) {
        const QString label = firstDay.addDays(day).toString(QStringLiteral("dd.MM"));
        chart->addValue(0, label, 50 + 35 * std::sin(day * 0.6));
        if (series == 2)
            chart->addValue(1, label, 30 + 20 * std::cos(day * 0.4));
    }
    return chart;
}

std::unique_ptr<QWidget> chartPage()
{
    auto page = std::make_unique<GraphicsWidget>();
    page->updateChart(someTrades());
    return page;
}

typedef std::function<std::unique_ptr<QWidget>()> Maker;

// Shows the widget as a window at the top left of the screen and waits for
// its first chart.
bool showWindow(QWidget* window, const QSize& size)
{
    const int before = ChartKit::madeCount();
    window->setGeometry(QRect(QPoint(20, 20), size));
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    return QTest::qWaitFor([&] { return ChartKit::madeCount() > before; });
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class ChartsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void eachChartInAWindow_data();
    void eachChartInAWindow();
    void aResizedWindowGetsAChartOfItsNewSize();
};

void ChartsWindowTest::eachChartInAWindow_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QSize>("size");

    QTest::addRow("equity-by-trades") << Maker([] { return equityChart(false); }) << QSize(800, 480);
    QTest::addRow("equity-by-date") << Maker([] { return equityChart(true); }) << QSize(800, 480);
    QTest::addRow("bars-by-sign") << Maker([] { return barChart(0); }) << QSize(640, 360);
    QTest::addRow("bars-by-flag") << Maker([] { return barChart(1); }) << QSize(640, 360);
    QTest::addRow("line-one-series") << Maker([] { return lineChart(1); }) << QSize(640, 360);
    QTest::addRow("line-two-series") << Maker([] { return lineChart(2); }) << QSize(640, 360);
    QTest::addRow("chart-page") << Maker(chartPage) << QSize(900, 560);
}

void ChartsWindowTest::eachChartInAWindow()
{
    QFETCH(Maker, make);
    QFETCH(QSize, size);

    std::unique_ptr<QWidget> window = make();
    QVERIFY(showWindow(window.get(), size));
    QTest::qWait(100);
    // The chart fills its widget, which is the whole window but for the page.
    QWidget* chart = window->findChild<NEquityChart*>();
    if (!chart)
        chart = window.get();
    QCOMPARE(ChartKit::lastScene().size, chart->size());
    QVERIFY(screenshot(QString::fromLatin1(QTest::currentDataTag())));
}

// Made larger, the window gets a chart drawn at its new size, whose plot
// area reaches the new right and bottom edges, not the old picture stretched.
void ChartsWindowTest::aResizedWindowGetsAChartOfItsNewSize()
{
    std::unique_ptr<QWidget> window = equityChart(false);
    QVERIFY(showWindow(window.get(), QSize(500, 320)));
    const int before = ChartKit::madeCount();
    window->resize(1000, 640);
    QTRY_VERIFY(ChartKit::madeCount() > before && ChartKit::lastScene().size == QSize(1000, 640));
    QTest::qWait(100);
    const QRect plot = ChartKit::lastScene().plotArea;
    QCOMPARE(plot, QRect(10, 25, 930, 570));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    QCOMPARE(shot.size(), QSize(1000, 640));
    // The axes run along the new plot area's right and bottom edges.
    const int axisX = plot.x() + plot.width();
    const int axisY = plot.y() + plot.height();
    QVERIFY(ChartTesting::pixelsNear(shot, QRect(axisX, plot.top(), 1, plot.height()), Qt::black, 40)
            > plot.height() * 9 / 10);
    QVERIFY(ChartTesting::pixelsNear(shot, QRect(plot.left(), axisY, plot.width(), 1), Qt::black, 40)
            > plot.width() * 9 / 10);
    QVERIFY(screenshot(QStringLiteral("equity-resized")));
}

QTEST_MAIN(ChartsWindowTest)
#include "win_charts.moc"
