// What the chart curve keeps of many points in one pixel column.
#include <QtTest>

#include <QPolygonF>
#include <cmath>
#include <random>

#include "chartcurve.h"

namespace {

// One run of points with the same x, as the curve sees a pixel column.
struct Column {
    double x = 0;
    QPointF first;
    QPointF last;
    double lowest = 0;
    double highest = 0;
    int count = 0;
};

QVector<Column> columnsOf(const QPolygonF& points)
{
    QVector<Column> columns;
    for (const QPointF& p : points) {
        if (columns.isEmpty() || columns.last().x != p.x()) {
            Column c;
            c.x = p.x();
            c.first = p;
            c.lowest = c.highest = p.y();
            columns.append(c);
        }
        Column& c = columns.last();
        c.last = p;
        c.lowest = std::min(c.lowest, p.y());
        c.highest = std::max(c.highest, p.y());
        ++c.count;
    }
    return columns;
}

// Whether `part` is `whole` with some points left out, in the same order.
bool isSubsequence(const QPolygonF& part, const QPolygonF& whole)
{
    int at = 0;
    for (const QPointF& p : part) {
        while (at < whole.size() && whole[at] != p)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

// `count` points spread over `columns` pixel columns, y in whole pixels.
QPolygonF spread(int count, int columns, const std::function<double(int)>& y)
{
    QPolygonF points;
    for (int i = 0; i < count; ++i)
        points.append(QPointF(std::floor(double(i) * columns / count), y(i)));
    return points;
}

} // namespace

class TestChartCurve : public QObject {
    Q_OBJECT

private slots:
    void columnExtremesKeepEachColumn_data();
    void columnExtremesKeepEachColumn();
};

void TestChartCurve::columnExtremesKeepEachColumn_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<int>("mostKept"); // of all points

    std::mt19937 random(7);
    std::normal_distribution<double> step(0, 3);
    double walk = 300;
    QTest::addRow("a zigzag of 100,000 points on 1,000 columns")
        << spread(100000, 1000, [](int i) { return i % 2 ? 40.0 : 260.0 + i % 7; }) << 4000;
    QTest::addRow("a random walk of 100,000 points on 700 columns")
        << spread(100000, 700, [&](int) { return walk = std::round(walk + step(random)); }) << 2800;
    QTest::addRow("one spike up and one down in a level line") << spread(50000, 500, [](int i) {
        return i == 12345 ? 3.0 : i == 40001 ? 390.0 : 200.0;
    }) << 500 + 4;
    QTest::addRow("a rising line") << spread(20000, 400, [](int i) { return 400.0 - i / 50; }) << 400;
    QTest::addRow("fewer points than columns") << spread(300, 1000, [](int i) { return i * 7 % 50; }) << 300;
    QTest::addRow("the lowest before the highest and after it")
        << QPolygonF({ { 5, 10 }, { 5, 30 }, { 5, 2 }, { 5, 20 }, { 6, 9 }, { 6, 1 }, { 6, 44 }, { 6, 7 } }) << 8;
    QTest::addRow("the same point again and again") << QPolygonF(QVector<QPointF>(1000, QPointF(3, 4))) << 1;
    QTest::addRow("a column visited twice")
        << QPolygonF({ { 0, 1 }, { 0, 9 }, { 0, 5 }, { 1, 3 }, { 0, 2 }, { 0, 8 }, { 0, 4 }, { 0, 6 } }) << 8;
    QTest::addRow("nothing") << QPolygonF() << 0;
}

void TestChartCurve::columnExtremesKeepEachColumn()
{
    QFETCH(QPolygonF, points);
    QFETCH(int, mostKept);

    const QPolygonF kept = ChartCurve::columnExtremes(points);
    QVERIFY2(kept.size() <= mostKept, qPrintable(QStringLiteral("%1 points kept").arg(kept.size())));
    QVERIFY(isSubsequence(kept, points));
    for (int i = 1; i < kept.size(); ++i)
        QVERIFY2(kept[i] != kept[i - 1], qPrintable(QStringLiteral("point %1 repeated").arg(i)));

    // Column by column the same first and last point and the same extremes.
    const QVector<Column> before = columnsOf(points);
    const QVector<Column> after = columnsOf(kept);
    QCOMPARE(after.size(), before.size());
    for (int c = 0; c < before.size(); ++c) {
        const QByteArray where = "column " + QByteArray::number(c) + " at x " + QByteArray::number(before[c].x);
        QVERIFY2(after[c].x == before[c].x, where.constData());
        QVERIFY2(after[c].first == before[c].first, where.constData());
        QVERIFY2(after[c].last == before[c].last, where.constData());
        QVERIFY2(after[c].lowest == before[c].lowest, where.constData());
        QVERIFY2(after[c].highest == before[c].highest, where.constData());
        QVERIFY2(after[c].count <= 4, where.constData());
    }
}

QTEST_MAIN(TestChartCurve)
#include "tst_chartcurve.moc"
