// The equity chart's paint against one bare Qwt curve of the same points,
// in the same run and at the same size: the widget's paint (its chart built
// through the chart kit, rendered into an image, decoded and drawn) by
// trades and by date, and a QwtPlot holding one QwtPlotCurve of the gross
// series rendered by QwtPlotRenderer into a QImage.
//
// bench_equitychart [points] [trades per date]
//
// Defaults: 500,000 points; by date once with 200 trades a date (2,500
// dates, ten years of trading days) and once with one trade a date (every
// point a date of its own). Each figure is the best of five paints, so
// that a busy machine slows all alike; the ratio is the paint over the
// bare render.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "nequitychart.h"

namespace {

const QSize chartSize(1200, 700);
const int rounds = 5;

double best(const std::function<void()>& work)
{
    double fastest = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

struct Trades
{
    QVector<double> gross;       // running sums, as the Chart page adds them
    QVector<double> commission;
};

Trades randomTrades(int count)
{
    std::mt19937 rnd(20240611);
    std::normal_distribution<double> result(3, 120);
    std::uniform_real_distribution<double> fee(0.5, 4);
    Trades t;
    t.gross.reserve(count);
    t.commission.reserve(count);
    double gross = 0;
    double commission = 0;
    for (int i = 0; i < count; ++i) {
        gross += result(rnd);
        commission += fee(rnd);
        t.gross.append(gross);
        t.commission.append(commission);
    }
    return t;
}

double paintMs(NEquityChart& chart)
{
    QImage target(chartSize, QImage::Format_ARGB32_Premultiplied);
    return best([&] { chart.render(&target); });
}

double bareQwtMs(const QVector<double>& values)
{
    QVector<QPointF> points;
    points.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        points.append(QPointF(i, values.at(i)));
    QwtPlot plot;
    auto* curve = new QwtPlotCurve;
    curve->setSamples(points);
    curve->attach(&plot);
    plot.replot();
    QwtPlotRenderer renderer;
    QImage target(chartSize, QImage::Format_ARGB32_Premultiplied);
    return best([&] {
        target.fill(Qt::white);
        QPainter painter(&target);
        renderer.render(&plot, &painter, QRectF(QPointF(0, 0), chartSize));
    });
}

void report(const char* what, double ms, double baseline)
{
    std::printf("%-46s %10.1f ms %10.1f ms %8.2f\n", what, ms, baseline, baseline > 0 ? ms / baseline : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 500000;
    const int perDate = argc > 2 ? std::max(1, atoi(argv[2])) : 200;

    const Trades trades = randomTrades(count);
    const QDate first(2010, 1, 4);
    NEquityChart grouped;
    NEquityChart everyDay;
    for (NEquityChart* chart : {&grouped, &everyDay}) {
        chart->setMinimumSize(1, 1);
        chart->resize(chartSize);
    }
    for (int i = 0; i < count; ++i) {
        grouped.addDatePoint(trades.gross.at(i), trades.commission.at(i), first.addDays(i / perDate));
        everyDay.addDatePoint(trades.gross.at(i), trades.commission.at(i), first.addDays(i));
    }

    const double bareAll = bareQwtMs(trades.gross);
    QVector<double> dateGross;
    for (int i = perDate - 1; i < count; i += perDate)
        dateGross.append(trades.gross.at(i));
    if (count % perDate)
        dateGross.append(trades.gross.last());
    const double bareDates = bareQwtMs(dateGross);

    const double byTrades = paintMs(grouped);
    grouped.showByDate();
    const double byDate = paintMs(grouped);
    everyDay.showByDate();
    const double byEveryDate = paintMs(everyDay);

    std::printf("NEquityChart paint at %dx%d, %d points (best of %d)\n", chartSize.width(), chartSize.height(), count,
                rounds);
    std::printf("%-46s %13s %13s %8s\n", "", "paint", "bare Qwt", "ratio");
    report("by trades", byTrades, bareAll);
    report(qPrintable(QStringLiteral("by date, %1 dates").arg(dateGross.size())), byDate, bareDates);
    report(qPrintable(QStringLiteral("by date, %1 dates (one a trade)").arg(count)), byEveryDate, bareAll);
    return 0;
}
