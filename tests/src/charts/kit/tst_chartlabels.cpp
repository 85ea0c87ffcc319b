// The labels an axis was given, and which of them stands at an index.
#include <QtTest>

#include <cmath>
#include <limits>

#include "chartlabels.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

using Labels = QVector<QPair<double, QString>>;

ChartLabels added(const Labels& labels)
{
    ChartLabels result;
    for (const auto& label : labels)
        result.add(label.first, label.second.isNull() ? nullptr : label.second.toUtf8().constData());
    return result;
}

} // namespace

class TestChartLabels : public QObject {
    Q_OBJECT

private slots:
    void labelAtAnIndex_data();
    void labelAtAnIndex();
    void labelsComeBackAsAdded_data();
    void labelsComeBackAsAdded();
    void copiesKeepTheirLabels();
};

void TestChartLabels::labelAtAnIndex_data()
{
    QTest::addColumn<Labels>("labels");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown"); // null for none
    const Labels inOrder { { 0, "a" }, { 1, "b" }, { 2, "c" } };
    QTest::addRow("in order") << inOrder << 1 << "b";
    QTest::addRow("in order, the first") << inOrder << 0 << "a";
    QTest::addRow("in order, past the last") << inOrder << 3 << QString();
    QTest::addRow("in order, before the first") << inOrder << -1 << QString();
    QTest::addRow("the last added at an index") << Labels { { 0, "a" }, { 1, "b" }, { 1, "c" } } << 1 << "c";
    QTest::addRow("out of order") << Labels { { 2, "c" }, { 0, "a" }, { 1, "b" } } << 0 << "a";
    QTest::addRow("rounded to the nearest index") << Labels { { 0.4, "a" }, { 1.6, "b" } } << 2 << "b";
    QTest::addRow("nothing rounds to an index") << Labels { { 0.4, "a" }, { 1.6, "b" } } << 1 << QString();
    QTest::addRow("a negative index") << Labels { { -2, "a" }, { 5, "b" } } << -2 << "a";
    QTest::addRow("non-finite and far positions stand nowhere")
        << Labels { { NaN, "a" }, { Inf, "b" }, { 2e9, "c" }, { 3, "d" } } << 3 << "d";
    QTest::addRow("an empty text") << Labels { { 0, "" }, { 1, "b" } } << 0 << "";
    QTest::addRow("no labels") << Labels() << 0 << QString();
}

void TestChartLabels::labelAtAnIndex()
{
    QFETCH(Labels, labels);
    QFETCH(int, index);
    QFETCH(QString, shown);

    const ChartLabels chartLabels = added(labels);
    const int label = chartLabels.at(index);
    QCOMPARE(label < 0, shown.isNull());
    if (label >= 0)
        QCOMPARE(chartLabels.text(label), shown);
}

void TestChartLabels::labelsComeBackAsAdded_data()
{
    QTest::addColumn<Labels>("labels");
    QTest::addColumn<bool>("inOrder");
    QTest::addRow("numbers in order") << Labels { { 0, "0" }, { 1, "1" }, { 2, "2" } } << true;
    QTest::addRow("days, not in ASCII") << Labels { { 0, "Пн" }, { 1, "Вт" }, { 2, "Ср" } } << true;
    QTest::addRow("dates after a blank") << Labels { { 0, " " }, { 1, "15, фев" } } << true;
    QTest::addRow("empty texts") << Labels { { 0, "" }, { 1, "" } } << true;
    QTest::addRow("out of order") << Labels { { 0, "a" }, { 2, "c" }, { 1, "b" } } << false;
    QTest::addRow("in order, then not") << Labels { { 0, "a" }, { 1, "b" }, { 1.5, "x" }, { 3, "d" } } << false;
    QTest::addRow("nowhere") << Labels { { NaN, "a" }, { -3, "b" } } << false;
    QTest::addRow("none") << Labels() << true;
}

void TestChartLabels::labelsComeBackAsAdded()
{
    QFETCH(Labels, labels);
    QFETCH(bool, inOrder);

    const ChartLabels chartLabels = added(labels);
    QCOMPARE(chartLabels.size(), labels.size());
    QCOMPARE(chartLabels.isEmpty(), labels.isEmpty());
    QCOMPARE(chartLabels.inOrder(), inOrder);
    const Labels back = chartLabels.pairs();
    QCOMPARE(back.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(back[i].second, labels[i].second);
        QVERIFY(back[i].first == labels[i].first || (std::isnan(back[i].first) && std::isnan(labels[i].first)));
    }
    // Made again from what came back, the same.
    QCOMPARE(ChartLabels(back).pairs().size(), back.size());
    QCOMPARE(ChartLabels(back).inOrder(), inOrder);
}

void TestChartLabels::copiesKeepTheirLabels()
{
    ChartLabels first;
    first.add(0, "a");
    first.add(1, "b");
    const ChartLabels copy = first;
    first.add(0, "c"); // out of order from now on
    first.add(3, nullptr);

    QCOMPARE(copy.size(), 2);
    QVERIFY(copy.inOrder());
    QCOMPARE(copy.text(copy.at(0)), QStringLiteral("a"));
    QCOMPARE(first.size(), 4);
    QVERIFY(!first.inOrder());
    QCOMPARE(first.text(first.at(0)), QStringLiteral("c"));
    QCOMPARE(first.text(first.at(3)), QString());
    QCOMPARE(first.at(2), -1);
}

QTEST_MAIN(TestChartLabels)
#include "tst_chartlabels.moc"
