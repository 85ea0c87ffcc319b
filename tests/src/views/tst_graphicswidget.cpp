#include <QLayout>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "charttesting.h"
#include "graphicswidget.h"
#include "nequitychart.h"

typedef FiltersWidget::FilterData FilterData;
typedef FilterData::Flags Flags;
typedef QVector<Node> Nodes;

namespace {

const QDate day(2014, 3, 11);

FilterData requested(GraphicsWidget& page)
{
    QSignalSpy sent(&page, &JournalPage::sendFiltersData);
    page.requestFiltersData(&page);
    if (sent.count() != 1)
        return FilterData();
    return sent.at(0).at(0).value<FilterData>();
}

} // namespace

class TestGraphicsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void runningSumsInEachMode_data();
    void runningSumsInEachMode();
    void byDateStaysAcrossRefreshes();
    void choosingTheModeRepaintsAtOnce();
    void theForm();
    void filterForcedAtSave_data();
    void filterForcedAtSave();
    void refreshCarriesTheGivenFilter();
};

void TestGraphicsWidget::initTestCase()
{
    qRegisterMetaType<FilterData>();
}

void TestGraphicsWidget::runningSumsInEachMode_data()
{
    QTest::addColumn<Nodes>("nodes");
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<QVector<double>>("commission");
    QTest::addColumn<QVector<double>>("gross");
    QTest::addColumn<QVector<double>>("net");

    const Nodes oneDate = {{10, 1, day}, {-4, 1, day}, {6, 1, day}};
    QTest::addRow("three trades of a date, by trade") << oneDate << false << QVector<double>{0, 1, 2, 3}
                                                      << QVector<double>{0, 10, 6, 12} << QVector<double>{0, 9, 4, 9};
    QTest::addRow("three trades of a date, by date")
        << oneDate << true << QVector<double>{0, 3} << QVector<double>{0, 12} << QVector<double>{0, 9};
    const Nodes twoDates = {{5, 0.5, day}, {5, 0.5, day}, {-2, 0.5, day}, {4, 1, day.addDays(1)}};
    QTest::addRow("three and one, by trade") << twoDates << false << QVector<double>{0, 0.5, 1, 1.5, 2.5}
                                             << QVector<double>{0, 5, 10, 8, 12}
                                             << QVector<double>{0, 4.5, 9, 6.5, 9.5};
    QTest::addRow("three and one, by date") << twoDates << true << QVector<double>{0, 1.5, 2.5}
                                            << QVector<double>{0, 8, 12} << QVector<double>{0, 6.5, 9.5};
    const Nodes backwards = {{3, 1, day}, {2, 1, day.addDays(-1)}};
    QTest::addRow("an earlier date counts, by date") << backwards << true << QVector<double>{0, 1}
                                                     << QVector<double>{0, 3} << QVector<double>{0, 2};
    QTest::addRow("an earlier date counts, by trade") << backwards << false << QVector<double>{0, 1, 2}
                                                      << QVector<double>{0, 3, 5} << QVector<double>{0, 2, 3};
    QTest::addRow("no trades, by trade") << Nodes() << false << QVector<double>{0} << QVector<double>{0}
                                         << QVector<double>{0};
    QTest::addRow("no trades, by date") << Nodes() << true << QVector<double>{0} << QVector<double>{0}
                                        << QVector<double>{0};
}

void TestGraphicsWidget::runningSumsInEachMode()
{
    QFETCH(Nodes, nodes);
    QFETCH(bool, byDate);
    QFETCH(QVector<double>, commission);
    QFETCH(QVector<double>, gross);
    QFETCH(QVector<double>, net);

    GraphicsWidget page;
    page.resize(640, 420);
    // What an earlier refresh left is replaced.
    page.updateChart({{100, 50, day.addDays(-30)}});
    page.updateChart(nodes);
    if (byDate)
        page.groupByDate();
    const QVector<QVector<double>> series = ChartTesting::equitySeries(&page);
    QCOMPARE(series.size(), 3);
    QCOMPARE(series.at(0), commission);
    QCOMPARE(series.at(1), gross);
    QCOMPARE(series.at(2), net);
}

void TestGraphicsWidget::byDateStaysAcrossRefreshes()
{
    GraphicsWidget page;
    page.resize(640, 420);
    auto* chart = page.findChild<NEquityChart*>();
    QVERIFY(chart);
    QCOMPARE(chart->mode(), 1);
    page.updateChart({{1, 0, day}, {2, 0, day}});
    page.groupByDate();
    QCOMPARE(ChartTesting::equitySeries(&page).value(1), (QVector<double>{0, 3}));
    page.updateChart({{1, 0, day}, {2, 0, day}, {4, 0, day.addDays(2)}});
    QCOMPARE(chart->mode(), 2);
    QCOMPARE(ChartTesting::equitySeries(&page).value(1), (QVector<double>{0, 3, 7}));
    page.groupByTrades();
    QCOMPARE(ChartTesting::equitySeries(&page).value(1), (QVector<double>{0, 1, 3, 7}));
}

// A shown page repaints by date as soon as the mode is chosen.
void TestGraphicsWidget::choosingTheModeRepaintsAtOnce()
{
    GraphicsWidget page;
    page.resize(640, 420);
    page.updateChart({{1, 0, day}, {2, 0, day.addDays(1)}});
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const int before = ChartKit::madeCount();
    page.groupByDate();
    QTRY_VERIFY(ChartKit::madeCount() > before);
    QCOMPARE(ChartKit::lastScene().titles.value(0).text, QStringLiteral("Chart of profit grouped by date"));
    QCOMPARE(ChartKit::lastScene().size, page.findChild<NEquityChart*>()->size());
}

void TestGraphicsWidget::theForm()
{
    GraphicsWidget page;
    QCOMPARE(page.objectName(), QStringLiteral("GraphicsWidget"));
    QCOMPARE(page.size(), QSize(440, 343));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    auto* outer = page.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_2"));
    QVERIFY(outer);
    QCOMPARE(page.layout(), outer);
    QCOMPARE(outer->spacing(), 0);
    QCOMPARE(outer->contentsMargins(), QMargins(0, 0, 0, 0));
    auto* main = page.findChild<QVBoxLayout*>(QStringLiteral("mainLayout"));
    QVERIFY(main);
    QCOMPARE(main->parent(), outer);
    QCOMPARE(main->spacing(), 0);
    QCOMPARE(main->count(), 1);
    auto* chart = qobject_cast<NEquityChart*>(main->itemAt(0)->widget());
    QVERIFY(chart);
    QCOMPARE(chart->parentWidget(), &page);
    QCOMPARE(page.findChildren<NEquityChart*>().size(), 1);
}

void TestGraphicsWidget::filterForcedAtSave_data()
{
    QTest::addColumn<bool>("sent");
    QTest::addRow("all flags sent off") << false;
    QTest::addRow("all flags sent on") << true;
}

// Enabled on, join boxes off, long and short words on; everything else as
// the panel sent it, the mode too.
void TestGraphicsWidget::filterForcedAtSave()
{
    QFETCH(bool, sent);

    GraphicsWidget page;
    const FilterData atStart = requested(page);
    QVERIFY(atStart == FilterData());

    FilterData d;
    for (int i = 0; i < Flags::Count; ++i)
        d.flags[i] = sent;
    d.mode = 2;
    d.direction = -1;
    d.minVolume = QStringLiteral("2.000000");
    page.saveFiltersData(&page, d);
    GraphicsWidget other;
    other.saveFiltersData(&page, FilterData());

    FilterData expected = d;
    expected.flags.enabled = true;
    expected.flags.joinVisible = false;
    expected.flags.longShortWords = true;
    const FilterData got = requested(page);
    QVERIFY(got == expected);
    QCOMPARE(got.mode, 2);
}

void TestGraphicsWidget::refreshCarriesTheGivenFilter()
{
    GraphicsWidget page;
    GraphicsWidget other;
    QSignalSpy refreshed(&page, &GraphicsWidget::refreshed);
    FilterData d;
    d.direction = 1;
    page.refreshClicked(&other, d);
    page.refreshClicked(nullptr, d);
    QCOMPARE(refreshed.count(), 0);
    page.refreshClicked(&page, d);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(0).value<GraphicsWidget*>(), &page);
    QVERIFY(refreshed.at(0).at(1).value<FilterData>() == d);
}

QTEST_MAIN(TestGraphicsWidget)
#include "tst_graphicswidget.moc"
