#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

#include "charttesting.h"
#include "commentdialog.h"
#include "modaldriver.h"
#include "modeltesting.h"
#include "nposnegbarchart.h"
#include "pagejournal.h"
#include "strategymenu.h"
#include "tablemodel.h"
#include "tablepainting.h"
#include "traderdialog.h"
#include "tradesfixture.h"
#include "tradeswidget.h"

typedef FiltersWidget::FilterData FilterData;
typedef DatabaseGateway::RequestFilters RequestFilters;

namespace {

// Trades table columns.
const int kTraderColumn = 1;
const int kTickerColumn = 2;
const int kCloseTimeColumn = 5;
const int kProfitColumn = 10;
const int kLotProfitColumn = 11;
const int kTradeIdColumn = 17;
// Deals table columns.
const int kDealTraderColumn = 2;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The kit's word for a missing value.
const double kMissing = 1.7e308;

template <typename T>
T* child(QWidget& page, const char* name)
{
    T* w = page.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no %s on the page", name);
    return w;
}

// `count` bins, each holding as many trades as `occupied` names it.
QVector<int> countsIn(int count, const QVector<int>& occupied)
{
    QVector<int> counts(count, 0);
    for (int bin : occupied)
        ++counts[bin];
    return counts;
}

QTableView* table(TradesWidget& page, const char* name)
{
    return child<QTableView>(page, name);
}

NPosnegBarChart* chart(TradesWidget& page, const char* name)
{
    return child<NPosnegBarChart>(page, name);
}

// The bars of a chart as one paint of it hands them to the kit.
struct Bars
{
    QStringList labels;
    QVector<double> first;  // the first colour's data set
    QVector<double> second; // the second colour's
    int labelStep = -1;
    int charts = 0;

    int size() const { return labels.size(); }
    // Mode 1: one set holds the bar, the other 0.
    double count(int i) const { return first.at(i) + second.at(i); }
    // Mode 0: the other set holds the missing value.
    double value(int i) const { return first.at(i) < kMissing ? first.at(i) : second.at(i); }
};

Bars barsOf(NPosnegBarChart* c)
{
    const ChartTesting::Painting painted = ChartTesting::paint(c);
    Bars bars;
    bars.charts = painted.charts;
    for (const auto& label : painted.scene.xAxis.labels)
        bars.labels << label.second;
    bars.labelStep = painted.scene.xAxis.labelStep;
    if (!painted.scene.layers.isEmpty() && painted.scene.layers.first().dataSets.size() == 2) {
        bars.first = painted.scene.layers.first().dataSets.at(0).values;
        bars.second = painted.scene.layers.first().dataSets.at(1).values;
    }
    return bars;
}

// One trade row of the gateway's eighteen columns.
QVariantList tradeRow(double open, double close, const QString& direction, const QVariant& closeTime = QTime(12, 0),
                      const QVariant& profit = 1.0, qulonglong id = 1)
{
    return {"A1", "alpha", "RIM6", QDate(2026, 3, 2), QTime(9, 0), closeTime, 0.1, 1.0, direction, 0.0,
            profit, profit, 0.0, 0.0, open, close, 0.0, QVariant::fromValue<quint64>(id)};
}

QVariantList cells(int count, const QVariant& value)
{
    QVariantList row;
    for (int i = 0; i < count; ++i)
        row << value;
    return row;
}

TableModel* tradesModel(const QList<QVariantList>& rows)
{
    auto* m = new TableModel;
    m->setContents({"Account", "Strategy", "Ticker", "Date", "OpenT", "CloseT", "Time", "Vol", "Dir", "Margin",
                    "Profit", "LotProfit", "Pips", "Comis", "Open", "Close", "R", "ID"},
                   rows);
    return m;
}

// Long trades opened at 0 whose results are `pips`, exactly.
TableModel* tradesWithPips(const QVector<double>& pips)
{
    QList<QVariantList> rows;
    for (double w : pips)
        rows << tradeRow(0, w, "long");
    return tradesModel(rows);
}

TableModel* dealsModel(const QList<QVariantList>& rows)
{
    auto* m = new TableModel;
    m->setContents({"ID", "Account", "Strategy", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Part", "Marker",
                    "Valid", "DealNum", "OrderNum"},
                   rows);
    return m;
}

// The main window's side of the page: a refresh fills table 9 into the
// models the page sends, the deals of a trade fill table 7 for that trade.
class Window : public QObject
{
    Q_OBJECT
public:
    Window(TradesWidget& page, PageJournal& journal)
        : page(page)
        , journal(journal)
    {
        connect(&page, &TradesWidget::refreshed, this, &Window::refreshTrades);
        connect(&page, &TradesWidget::needDeals, this, &Window::dealsByTrade);
    }

    bool refresh(const RequestFilters& r = PageJournal::everything())
    {
        request = r;
        filled = false;
        page.refreshClicked(&page, FilterData());
        return filled;
    }

    TradesWidget& page;
    PageJournal& journal;
    RequestFilters request;
    bool filled = false;
    QList<qlonglong> asked;
    QList<QAbstractTableModel*> sentDealModels;

private:
    void refreshTrades(TradesWidget* wdt, FilterData, QAbstractTableModel* main, QAbstractTableModel* totals)
    {
        TableModel* freshMain = main ? nullptr : new TableModel;
        TableModel* freshTotals = totals ? nullptr : new TableModel;
        filled = journal.gateway()->fillModel2(DatabaseGateway::Trades, request, main ? main : freshMain,
                                                 totals ? totals : freshTotals);
        if (filled) {
            wdt->updateTrades(main ? main : freshMain, totals ? totals : freshTotals);
        } else {
            delete freshMain;
            delete freshTotals;
        }
    }

    void dealsByTrade(TradesWidget* wdt, qlonglong trade, QAbstractTableModel* model)
    {
        asked << trade;
        sentDealModels << model;
        if (trade <= 0)
            return;
        TableModel* fresh = model ? nullptr : new TableModel;
        RequestFilters r;
        r.tradeIds = {trade};
        const bool ok = journal.gateway()->fillModel(DatabaseGateway::Deals2, r, model ? model : fresh);
        if (ok)
            wdt->updateDeals(model ? model : fresh);
        else
            delete fresh;
    }
};

// The row of `view` (as shown) whose model row holds `id` in `column`.
int rowOf(QTableView* view, int column, const QVariant& id)
{
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, column).data() == id)
            return r;
    }
    return -1;
}

void selectRow(QTableView* view, int row)
{
    view->clearSelection();
    view->selectRow(row);
}

// A double click as the X server delivers one: press, release, double
// click, release.
void doubleClick(QTableView* view, int row, int column)
{
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A filter that no trade passes.
RequestFilters nothing()
{
    RequestFilters r;
    r.begin = QDateTime(QDate(2040, 1, 1), QTime(0, 0));
    return r;
}

QString arrowOf(const QPushButton* button)
{
    for (const char* path : {":/text/rc/downarrow_white_small.png", ":/text/rc/uparrow_white_small.png"}) {
        const QImage arrow = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
        const QImage shown = button->icon().pixmap(arrow.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        if (!arrow.isNull() && shown == arrow)
            return QString::fromLatin1(path).contains(QLatin1String("down")) ? QStringLiteral("down")
                                                                              : QStringLiteral("up");
    }
    return QStringLiteral("none");
}

QStringList exportedLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLocal8Bit(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestTradesWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pipValuesFollowTheDirection_data();
    void pipValuesFollowTheDirection();
    void thePipsChartBinsTheResults_data();
    void thePipsChartBinsTheResults();
    void pricesThatAreNoNumbersAreLeftOut();

    void theHourChartSumsProfitByClosingHour();
    void aCloseTimeThatIsNoTimeAddsToNoHour_data();
    void aCloseTimeThatIsNoTimeAddsToNoHour();
    void anEmptyResultEmptiesBothCharts();

    void tablesHideTheirFixedColumnsAndTakeTheirWidths();
    void aDoubleClickAsksForTheDealsOfTheTradeAsSorted();
    void theDealsPaneShowsAtItsMinimumAndCloses();
    void theTradersSwitchCoversBothTables();
    void keysGoToTheDealsOnlyWhileTheirPaneShows();

    void theCommentGoesToTheDealItWasOpenedOn_data();
    void theCommentGoesToTheDealItWasOpenedOn();
    void cancelledCommentSendsNothing();
    void noCommentDialogWithoutDateOrTicker_data();
    void noCommentDialogWithoutDateOrTicker();

    void theChartPaneFollowsShowCharts_data();
    void theChartPaneFollowsShowCharts();

    void theTradesMenuMovesTradesToAStrategy_data();
    void theTradesMenuMovesTradesToAStrategy();
    void theDealsMenuDisablesAndRestores_data();
    void theDealsMenuDisablesAndRestores();
    void noMenuWithoutSelectionOrDeals();

    void exportWritesEveryColumnInModelOrder();
    void savedFilterKeepsItsModeAndTheForcedFlags();
    void oddResultsCrashNothing_data();
    void oddResultsCrashNothing();
    void aTextInANumericColumnIsShownAsItIs();

private:
    std::unique_ptr<PageJournal> journal;
    Json::Value config;
    std::unique_ptr<TradesWidget> page;
    std::unique_ptr<Window> window;
};

void TestTradesWidget::initTestCase()
{
    qRegisterMetaType<QVector<quint64>>();
    journal.reset(new PageJournal(TradesFixture::deals()));
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

void TestTradesWidget::init()
{
    config = Json::Value(Json::objectValue);
    page.reset(new TradesWidget(&config));
    page->resize(1000, 800);
    window.reset(new Window(*page, *journal));
}

void TestTradesWidget::cleanup()
{
    window.reset();
    page.reset();
}

void TestTradesWidget::pipValuesFollowTheDirection_data()
{
    QTest::addColumn<double>("open");
    QTest::addColumn<double>("close");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<double>("pips");
    QTest::addRow("long 100 to 90") << 100.0 << 90.0 << "long" << -10.0;
    QTest::addRow("short 100 to 90") << 100.0 << 90.0 << "short" << 10.0;
    QTest::addRow("capital Short counts as long") << 100.0 << 90.0 << "Short" << -10.0;
    QTest::addRow("short 100 to 112") << 100.0 << 112.0 << "short" << -12.0;
}

void TestTradesWidget::pipValuesFollowTheDirection()
{
    QFETCH(double, open);
    QFETCH(double, close);
    QFETCH(QString, direction);
    QFETCH(double, pips);
    QCOMPARE(TradesWidget::pipValue(open, close, direction), pips);

    // Through the page: one trade's result falls into the bin that holds it.
    std::unique_ptr<TableModel> model(tradesModel({tradeRow(open, close, direction)}));
    page->formatTrades(model.get());
    const TradesWidget::PipBins bins = TradesWidget::binPips({pips});
    const Bars bars = barsOf(chart(*page, "pipsChart"));
    QCOMPARE(bars.size(), bins.counts.size());
    for (int i = 0; i < bars.size(); ++i)
        QCOMPARE(bars.count(i), double(bins.counts.at(i)));
    const int bin = bins.counts.indexOf(1);
    QVERIFY(bin >= 0);
    QVERIFY(bins.start + bin * bins.width <= pips && pips < bins.start + (bin + 1) * bins.width);
}

void TestTradesWidget::thePipsChartBinsTheResults_data()
{
    QTest::addColumn<QVector<double>>("pips");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    QTest::addColumn<QVector<int>>("occupied"); // bin per trade, in order
    QTest::addColumn<int>("lastLosing");
    QTest::addColumn<int>("labelWidth");

    QTest::addRow("3, -12, 40") << QVector<double>{3, -12, 40} << 5.0 << 18 << "[-45 : -40]" << "[40 : 45]"
                                << QVector<int>{9, 6, 17} << 8 << 16;
    QTest::addRow("all zero") << QVector<double>{0, 0, 0} << 1.0 << 2 << "[-1 : 0]" << "[0 : 1]"
                              << QVector<int>{1, 1, 1} << 0 << 16;
    // l = 2A / 30 = 6.7e-5: four places below 1, so a label width of 21.
    QTest::addRow("thousandths") << QVector<double>{0.001, -0.0005} << 5e-5 << 42 << "[-0.00105 : -0.001]"
                                 << "[0.001 : 0.00105]" << QVector<int>{41, 11} << 20 << 21;
    // 0.1 < l < 1: no digit, a label width of 15.
    QTest::addRow("ten either way") << QVector<double>{-10, 10} << 0.5 << 42 << "[-10.5 : -10]" << "[10 : 10.5]"
                                    << QVector<int>{1, 41} << 20 << 15;
    // l = 20: two digits, and the integer part is below e = 50.
    QTest::addRow("three hundred") << QVector<double>{300, -20} << 50.0 << 14 << "[-350 : -300]" << "[300 : 350]"
                                   << QVector<int>{13, 6} << 6 << 17;
    // l = 6.67: the integer part reaches e = 5, so e doubles to 10.
    QTest::addRow("one hundred") << QVector<double>{100} << 10.0 << 22 << "[-110 : -100]" << "[100 : 110]"
                                 << QVector<int>{21} << 10 << 16;
}

void TestTradesWidget::thePipsChartBinsTheResults()
{
    QFETCH(QVector<double>, pips);
    QFETCH(double, width);
    QFETCH(int, count);
    QFETCH(QString, firstLabel);
    QFETCH(QString, lastLabel);
    QFETCH(QVector<int>, occupied);
    QFETCH(int, lastLosing);
    QFETCH(int, labelWidth);

    const TradesWidget::PipBins bins = TradesWidget::binPips(pips);
    QCOMPARE(bins.width, width);
    QCOMPARE(bins.counts.size(), count);
    QCOMPARE(bins.label(0), firstLabel);
    QCOMPARE(bins.label(count - 1), lastLabel);
    QCOMPARE(bins.labelWidth, labelWidth);
    QCOMPARE(bins.counts, countsIn(count, occupied));
    for (int bin = 0; bin < count; ++bin)
        QVERIFY2(bins.losing(bin) == (bin <= lastLosing), qPrintable(bins.label(bin)));
    // The bins follow each other without a gap.
    for (int bin = 1; bin < count; ++bin)
        QCOMPARE(bins.label(bin).section(QLatin1Char(' '), 0, 0).mid(1),
                 bins.label(bin - 1).section(QLatin1Char(' '), 2, 2).chopped(1));

    // The same trades on the page's chart.
    page->show();
    std::unique_ptr<TableModel> model(tradesWithPips(pips));
    page->formatTrades(model.get());
    NPosnegBarChart* pipsChart = chart(*page, "pipsChart");
    const Bars bars = barsOf(pipsChart);
    QCOMPARE(bars.size(), count);
    QCOMPARE(bars.labels.first(), firstLabel);
    QCOMPARE(bars.labels.last(), lastLabel);
    const QVector<int> expected = countsIn(count, occupied);
    for (int i = 0; i < bars.size(); ++i)
        QCOMPARE(bars.count(i), double(expected.at(i)));
    // Losing bins take the second colour: every occupied one holds its
    // trades in the set of its colour.
    for (int bin : occupied)
        QCOMPARE((bin <= lastLosing ? bars.second : bars.first).at(bin), double(expected.at(bin)));
    // The label width reaches the chart through its label step.
    QCOMPARE(bars.labelStep, int(qint64(count) * 8 * labelWidth / pipsChart->width()));
}

void TestTradesWidget::pricesThatAreNoNumbersAreLeftOut()
{
    page->show();
    std::unique_ptr<TableModel> model(tradesModel({
        tradeRow(100, 103, "long"),
        tradeRow(kNaN, 100, "long"),
        tradeRow(100, kNaN, "short"),
        tradeRow(100, std::numeric_limits<double>::infinity(), "long"),
        tradeRow(100, 112, "short"),
        tradeRow(100, 140, "long", QTime(12, 0), kNaN),
    }));
    model->setData(model->index(1, 15), QStringLiteral("n/a"));
    page->formatTrades(model.get());
    const Bars pips = barsOf(chart(*page, "pipsChart"));
    // The bins of 3, -12 and 40 alone.
    QCOMPARE(pips.size(), 18);
    QCOMPARE(pips.count(9), 1.0);
    QCOMPARE(pips.count(6), 1.0);
    QCOMPARE(pips.count(17), 1.0);
    double total = 0;
    for (int i = 0; i < pips.size(); ++i)
        total += pips.count(i);
    QCOMPARE(total, 3.0);
    // A profit that is no number leaves the hour's sum alone.
    const Bars hours = barsOf(chart(*page, "hourChart"));
    QCOMPARE(hours.value(12), 5.0);

    // Only such trades: no bins at all.
    std::unique_ptr<TableModel> broken(tradesModel({tradeRow(kNaN, kNaN, "long")}));
    page->formatTrades(broken.get());
    QCOMPARE(barsOf(chart(*page, "pipsChart")).size(), 0);
    QCOMPARE(barsOf(chart(*page, "hourChart")).size(), 24);
}

void TestTradesWidget::theHourChartSumsProfitByClosingHour()
{
    page->show();
    QVERIFY(window->refresh());
    const QAbstractItemModel* trades = table(*page, "tblMain")->model();
    QCOMPARE(trades->rowCount(), 3);

    const Bars hours = barsOf(chart(*page, "hourChart"));
    QCOMPARE(hours.size(), 24);
    for (int h = 0; h < 24; ++h)
        QCOMPARE(hours.labels.at(h), QString::number(h));
    QMap<int, double> expected;
    for (int r = 0; r < trades->rowCount(); ++r)
        expected[trades->index(r, kCloseTimeColumn).data().toTime().hour()] += trades->index(r, kProfitColumn).data().toDouble();
    QCOMPARE(expected.keys(), (QList<int>{10, 14, 23}));
    for (int h = 0; h < 24; ++h)
        QCOMPARE(hours.value(h), expected.value(h, 0.0));
    QVERIFY(hours.value(10) > 0 && hours.value(14) < 0 && hours.value(23) > 0);

    // The journal's trades binned: -12, 3 and 40 from the left.
    const Bars pips = barsOf(chart(*page, "pipsChart"));
    QCOMPARE(pips.size(), 18);
    QCOMPARE(pips.second.at(6), 1.0);
    QCOMPARE(pips.first.at(9), 1.0);
    QCOMPARE(pips.first.at(17), 1.0);
}

void TestTradesWidget::aCloseTimeThatIsNoTimeAddsToNoHour_data()
{
    QTest::addColumn<QVariant>("closeTime");
    QTest::addRow("invalid time") << QVariant(QTime());
    QTest::addRow("empty") << QVariant();
    QTest::addRow("text") << QVariant(QStringLiteral("late"));
    QTest::addRow("25 o'clock") << QVariant(QStringLiteral("25:00:00"));
}

void TestTradesWidget::aCloseTimeThatIsNoTimeAddsToNoHour()
{
    QFETCH(QVariant, closeTime);
    page->show();
    std::unique_ptr<TableModel> model(tradesModel({tradeRow(100, 103, "long", closeTime, 7.0),
                                                   tradeRow(100, 101, "long", QTime(23, 59, 59), 2.0)}));
    page->formatTrades(model.get());
    const Bars hours = barsOf(chart(*page, "hourChart"));
    QCOMPARE(hours.size(), 24);
    for (int h = 0; h < 23; ++h)
        QCOMPARE(hours.value(h), 0.0);
    QCOMPARE(hours.value(23), 2.0);
    // Its result still counts among the pips.
    const Bars pips = barsOf(chart(*page, "pipsChart"));
    double total = 0;
    for (int i = 0; i < pips.size(); ++i)
        total += pips.count(i);
    QCOMPARE(total, 2.0);
}

void TestTradesWidget::anEmptyResultEmptiesBothCharts()
{
    page->show();
    QVERIFY(window->refresh());
    QCOMPARE(barsOf(chart(*page, "pipsChart")).size(), 18);
    QAbstractItemModel* shown = table(*page, "tblMain")->model();

    QVERIFY(window->refresh(nothing()));
    QCOMPARE(table(*page, "tblMain")->model(), shown);
    QCOMPARE(shown->rowCount(), 0);
    const Bars pips = barsOf(chart(*page, "pipsChart"));
    QVERIFY(pips.charts > 0);
    QCOMPARE(pips.size(), 0);
    const Bars hours = barsOf(chart(*page, "hourChart"));
    QCOMPARE(hours.size(), 24);
    for (int h = 0; h < 24; ++h)
        QCOMPARE(hours.value(h), 0.0);
}

void TestTradesWidget::tablesHideTheirFixedColumnsAndTakeTheirWidths()
{
    config["trades_main"]["0"] = 111;
    config["trades_total"]["13"] = 95;
    QVERIFY(window->refresh());
    QTableView* trades = table(*page, "tblMain");
    QTableView* totals = table(*page, "tblTotal");
    QVERIFY(qobject_cast<QSortFilterProxyModel*>(trades->model()));
    QCOMPARE(totals->model()->rowCount(), 1);
    QCOMPARE(totals->model()->columnCount(), 18);
    for (int c = 0; c < 18; ++c)
        QCOMPARE(trades->isColumnHidden(c), c == kTraderColumn || c == kLotProfitColumn || c == kTradeIdColumn);
    for (int c = 0; c < 18; ++c)
        QVERIFY(!totals->isColumnHidden(c));
    QCOMPARE(trades->columnWidth(0), 111);
    QCOMPARE(trades->columnWidth(14), 70);
    QCOMPARE(trades->columnWidth(16), 50);
    QCOMPARE(totals->columnWidth(0), 75);
    QCOMPARE(totals->columnWidth(13), 95);
    QCOMPARE(totals->columnWidth(15), 45);
    // Defaults that were set are stored at once; a drag is stored too.
    QCOMPARE(config["trades_total"]["14"].asInt(), 90);
    trades->horizontalHeader()->resizeSection(2, 77);
    QCOMPARE(config["trades_main"]["2"].asInt(), 77);
    trades->horizontalHeader()->resizeSection(2, 1);
    QCOMPARE(config["trades_main"]["2"].asInt(), 77);
}

void TestTradesWidget::aDoubleClickAsksForTheDealsOfTheTradeAsSorted()
{
    page->show();
    QVERIFY(window->refresh());
    QTableView* trades = table(*page, "tblMain");
    // Sorted by profit, the +40 trade comes first: the id is read from the
    // row the user sees.
    trades->sortByColumn(kProfitColumn, Qt::DescendingOrder);
    selectRow(trades, 0);
    const qlonglong shownId = trades->model()->index(0, kTradeIdColumn).data().toLongLong();
    const auto* proxy = qobject_cast<QSortFilterProxyModel*>(trades->model());
    const int sourceRow = proxy->mapToSource(proxy->index(0, 0)).row();
    QVERIFY(sourceRow != 0);
    QCOMPARE(proxy->sourceModel()->index(sourceRow, 15).data().toDouble(), 140.0);

    doubleClick(trades, 0, 2);
    QCOMPARE(window->asked, (QList<qlonglong>{shownId}));
    QCOMPARE(window->sentDealModels, (QList<QAbstractTableModel*>{nullptr}));
    QTableView* deals = table(*page, "tblDeals");
    QCOMPARE(deals->model()->rowCount(), 2);
    QCOMPARE(deals->model()->index(0, 0).data().toLongLong(), journal->dealId(5));
    QCOMPARE(deals->model()->index(1, 0).data().toLongLong(), journal->dealId(6));

    // The next request hands the deals model back.
    selectRow(trades, 2);
    page->dblClicked();
    QCOMPARE(window->sentDealModels.last(), deals->model());
    QCOMPARE(deals->model()->index(0, 0).data().toLongLong(), journal->dealId(3));

    // Without a selection nothing is asked.
    trades->clearSelection();
    page->dblClicked();
    QCOMPARE(window->asked.size(), 2);
}

void TestTradesWidget::theDealsPaneShowsAtItsMinimumAndCloses()
{
    page->show();
    QVERIFY(window->refresh());
    auto* pane = child<QTabWidget>(*page, "tabWidget");
    QTableView* trades = table(*page, "tblMain");
    QVERIFY(!pane->isVisible());

    selectRow(trades, 0);
    page->dblClicked();
    QVERIFY(pane->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(pane->height(), pane->minimumHeight());
    QCOMPARE(pane->minimumHeight(), 150);
    QCOMPARE(pane->tabText(0), QStringLiteral("Deals"));
    QTableView* deals = table(*page, "tblDeals");
    for (int c = 0; c < 13; ++c)
        QCOMPARE(deals->isColumnHidden(c), c == 0 || c == 2 || c == 11 || c == 12);
    QCOMPARE(deals->columnWidth(4), 120);

    // Every update closes it.
    QVERIFY(window->refresh());
    QVERIFY(!pane->isVisible());
    QVERIFY(deals->model());

    // And so does its tab's close button.
    selectRow(trades, 0);
    page->dblClicked();
    QVERIFY(pane->isVisible());
    QWidget* close = pane->tabBar()->tabButton(0, QTabBar::RightSide);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!pane->isVisible());
    QCOMPARE(deals->model()->rowCount(), 2);
}

void TestTradesWidget::theTradersSwitchCoversBothTables()
{
    QVERIFY(window->refresh());
    QTableView* trades = table(*page, "tblMain");
    QTableView* deals = table(*page, "tblDeals");
    selectRow(trades, 0);
    page->dblClicked();
    QVERIFY(deals->isColumnHidden(kDealTraderColumn));

    page->setTraderFieldVisible(true);
    QVERIFY(!trades->isColumnHidden(kTraderColumn));
    QVERIFY(!deals->isColumnHidden(kDealTraderColumn));
    QVERIFY(!trades->isColumnHidden(kTickerColumn));

    page->setTraderFieldVisible(false);
    QVERIFY(trades->isColumnHidden(kTraderColumn));
    QVERIFY(deals->isColumnHidden(kDealTraderColumn));
    QVERIFY(!trades->isColumnHidden(kTickerColumn));
    QVERIFY(!deals->isColumnHidden(3));

    // The next fills: the trades keep the strategy, the deals hide it again.
    page->setTraderFieldVisible(true);
    QVERIFY(window->refresh());
    QVERIFY(!trades->isColumnHidden(kTraderColumn));
    selectRow(trades, 0);
    page->dblClicked();
    QVERIFY(deals->isColumnHidden(kDealTraderColumn));
    QVERIFY(!trades->isColumnHidden(kTraderColumn));
}

void TestTradesWidget::keysGoToTheDealsOnlyWhileTheirPaneShows()
{
    page->show();
    QVERIFY(window->refresh());
    QTableView* trades = table(*page, "tblMain");
    QTableView* deals = table(*page, "tblDeals");
    const auto down = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        page->keyPressEvent(&key);
    };
    trades->setCurrentIndex(trades->model()->index(0, 2));
    down();
    QCOMPARE(trades->currentIndex().row(), 1);

    page->dblClicked();
    QVERIFY(deals->isVisible());
    deals->setCurrentIndex(deals->model()->index(0, 3));
    down();
    QCOMPARE(deals->currentIndex().row(), 1);
    QCOMPARE(trades->currentIndex().row(), 1);

    page->tabClosed();
    down();
    QCOMPARE(trades->currentIndex().row(), 2);
    QCOMPARE(deals->currentIndex().row(), 1);
}

void TestTradesWidget::theCommentGoesToTheDealItWasOpenedOn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("amount");
    // The +3 trade: a buy of one lot, then a sale.
    QTest::addRow("buy, another deal selected") << 0 << "select" << 1;
    QTest::addRow("sell, another deal selected") << 1 << "select" << -1;
    QTest::addRow("buy, refresh") << 0 << "refresh" << 1;
    QTest::addRow("sell, deals filled again") << 1 << "deals" << -1;
}

void TestTradesWidget::theCommentGoesToTheDealItWasOpenedOn()
{
    QFETCH(int, row);
    QFETCH(QString, meanwhile);
    QFETCH(int, amount);
    page->show();
    QVERIFY(window->refresh());
    QTableView* trades = table(*page, "tblMain");
    QTableView* deals = table(*page, "tblDeals");
    selectRow(trades, rowOf(trades, 15, 103.0));
    page->dblClicked();
    QCOMPARE(deals->model()->rowCount(), 2);
    const qlonglong target = journal->dealId(1 + row);
    QCOMPARE(deals->model()->index(row, 0).data().toLongLong(), target);

    QSignalSpy qrx(page.get(), &TradesWidget::callQrx);
    QSignalSpy comments(page.get(), &TradesWidget::setDealComment);
    doubleClick(deals, row, 3);
    QPointer<CommentDialog> dialog = page->findChild<CommentDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    auto* edit = dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), QStringLiteral("m%1").arg(1 + row));
    QCOMPARE(qrx.size(), 1);
    QCOMPARE(qrx.at(0).at(0).toDateTime(), QDateTime(PageJournal::day(1), row == 0 ? QTime(9, 0) : QTime(10, 15)));
    QCOMPARE(qrx.at(0).at(1).toString(), QStringLiteral("RIM6"));
    QCOMPARE(qrx.at(0).at(2).toULongLong(), qulonglong(1001 + row));
    QCOMPARE(qrx.at(0).at(4).toInt(), amount);

    if (meanwhile == QLatin1String("select")) {
        selectRow(deals, 1 - row);
    } else if (meanwhile == QLatin1String("refresh")) {
        QVERIFY(window->refresh());
        selectRow(trades, rowOf(trades, 15, 140.0));
        page->dblClicked();
        selectRow(deals, 0);
    } else {
        page->updateDeals(dealsModel({{qlonglong(99), "A9", "", "X", QDateTime(PageJournal::day(2), QTime(9, 0)),
                                       "buy", 1.0, 1.0, 1.0, "other", "", qlonglong(5), qlonglong(6)}}));
        selectRow(deals, 0);
    }
    edit->setPlainText(QStringLiteral("moved stop"));
    QTest::mouseClick(child<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    QCOMPARE(comments.size(), 1);
    QCOMPARE(comments.at(0).at(0).toLongLong(), target);
    QCOMPARE(comments.at(0).at(1).toString(), QStringLiteral("moved stop"));
    QTRY_VERIFY(dialog.isNull());
}

void TestTradesWidget::cancelledCommentSendsNothing()
{
    page->show();
    QVERIFY(window->refresh());
    selectRow(table(*page, "tblMain"), 0);
    page->dblClicked();
    QTableView* deals = table(*page, "tblDeals");
    QSignalSpy comments(page.get(), &TradesWidget::setDealComment);
    selectRow(deals, 0);
    page->dealsDblClicked();
    QPointer<CommentDialog> dialog = page->findChild<CommentDialog*>();
    QVERIFY(dialog);
    dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("not this"));
    QTest::mouseClick(child<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(comments.size(), 0);

    // A dialog closed by its window's close button goes as well.
    page->dealsDblClicked();
    dialog = page->findChild<CommentDialog*>();
    QVERIFY(dialog);
    dialog->close();
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(comments.size(), 0);
}

void TestTradesWidget::noCommentDialogWithoutDateOrTicker_data()
{
    QTest::addColumn<QVariant>("at");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<bool>("opens");
    const QDateTime valid(QDate(2026, 3, 2), QTime(10, 0));
    QTest::addRow("date and ticker") << QVariant(valid) << "RIM6" << true;
    QTest::addRow("the journal's text form") << QVariant(QStringLiteral("2026-03-02 10:00:00.0000         ")) << "RIM6"
                                              << true;
    QTest::addRow("no ticker") << QVariant(valid) << "" << false;
    QTest::addRow("no date") << QVariant() << "RIM6" << false;
    QTest::addRow("a date that is no date") << QVariant(QStringLiteral("yesterday")) << "RIM6" << false;
}

void TestTradesWidget::noCommentDialogWithoutDateOrTicker()
{
    QFETCH(QVariant, at);
    QFETCH(QString, ticker);
    QFETCH(bool, opens);
    page->updateDeals(dealsModel({{qlonglong(7), "A1", "alpha", ticker, at, "sell", 100.0, 2.4, 2.4, "note", "",
                                   qlonglong(1001), qlonglong(501)}}));
    QSignalSpy qrx(page.get(), &TradesWidget::callQrx);
    selectRow(table(*page, "tblDeals"), 0);
    page->dealsDblClicked();
    QCOMPARE(page->findChild<CommentDialog*>() != nullptr, opens);
    QCOMPARE(qrx.size(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(qrx.at(0).at(0).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        QCOMPARE(qrx.at(0).at(3).toULongLong(), qulonglong(501));
        QCOMPARE(qrx.at(0).at(4).toInt(), -2);
    }
}

void TestTradesWidget::theChartPaneFollowsShowCharts_data()
{
    QTest::addColumn<QString>("stored"); // "" for no member
    QTest::addColumn<bool>("shown");
    QTest::addRow("no member") << "" << true;
    QTest::addRow("1") << "1" << true;
    QTest::addRow("0") << "0" << false;
    QTest::addRow("7") << "7" << true;
}

void TestTradesWidget::theChartPaneFollowsShowCharts()
{
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    window.reset();
    page.reset();
    if (!stored.isEmpty())
        config["trades_main"]["show_charts"] = stored.toInt();
    page.reset(new TradesWidget(&config));
    page->resize(1000, 800);
    page->show();
    QCoreApplication::processEvents();

    auto* button = child<QPushButton>(*page, "btnCharts");
    NPosnegBarChart* pips = chart(*page, "pipsChart");
    NPosnegBarChart* hours = chart(*page, "hourChart");
    const auto check = [&](bool open) {
        QCOMPARE(config["trades_main"]["show_charts"].asInt(), open ? 1 : 0);
        QCOMPARE(arrowOf(button), open ? QStringLiteral("down") : QStringLiteral("up"));
        QCOMPARE(pips->isShown(), open);
        QCOMPARE(hours->isShown(), open);
        QCOMPARE(pips->minimumSize(), open ? QSize(300, 260) : QSize(0, 0));
        QCOMPARE(hours->minimumSize(), open ? QSize(300, 260) : QSize(0, 0));
    };
    check(shown);
    QCOMPARE(button->iconSize(), QImage(QStringLiteral(":/text/rc/uparrow_white_small.png")).size() * 2);

    QTableView* trades = table(*page, "tblMain");
    const int tableHeight = trades->height();
    QTest::mouseClick(button, Qt::LeftButton);
    check(!shown);
    // Collapsed, the pane leaves its height to the trades.
    if (shown)
        QTRY_VERIFY2(trades->height() > tableHeight + 200, qPrintable(QString::number(trades->height())));
    else
        QTRY_VERIFY2(trades->height() < tableHeight - 200, qPrintable(QString::number(trades->height())));
    QTest::mouseClick(button, Qt::LeftButton);
    check(shown);
}

void TestTradesWidget::theTradesMenuMovesTradesToAStrategy_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialogName"); // typed into "New strategy..."; "-" cancels
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QString>("strategy");
    QTest::addRow("active strategy") << "alpha" << "" << true << "alpha";
    QTest::addRow("inactive strategy") << "Old" << "" << true << "Old";
    QTest::addRow("empty strategy") << "<empty strategy>" << "" << true << "";
    QTest::addRow("new strategy") << "New strategy..." << "scalp" << true << "scalp";
    QTest::addRow("new strategy cancelled") << "New strategy..." << "-" << false << "";
}

void TestTradesWidget::theTradesMenuMovesTradesToAStrategy()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialogName);
    QFETCH(bool, emitted);
    QFETCH(QString, strategy);
    QVERIFY(window->refresh());
    connect(page.get(), &TradesWidget::updateTradersList, this,
            [](QVector<QString>* active, QVector<QString>* inactive) {
                *active = {"beta", "alpha", ""};
                *inactive = {"Old"};
            });
    QTableView* trades = table(*page, "tblMain");
    trades->sortByColumn(kProfitColumn, Qt::DescendingOrder);
    trades->selectRow(0);
    trades->selectionModel()->select(trades->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVector<quint64> ids{trades->model()->index(0, kTradeIdColumn).data().toULongLong(),
                         trades->model()->index(2, kTradeIdColumn).data().toULongLong()};
    std::sort(ids.begin(), ids.end());

    const std::unique_ptr<StrategyMenu> menu = page->contextMenu(TradesWidget::MenuTable::Trades);
    QVERIFY(menu);
    QCOMPARE(menu->ids(), ids);
    QStringList texts;
    for (QAction* a : menu->submenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"<empty strategy>", "New strategy...", "-", "alpha", "beta", "-", "Old"}));
    QCOMPARE(menu->menu()->actions().size(), 1);
    QCOMPARE(menu->menu()->actions().first()->text(), QStringLiteral("Change strategy"));

    QAction* chosen = nullptr;
    for (QAction* a : menu->submenu()->actions()) {
        if (a->text() == entry)
            chosen = a;
    }
    QVERIFY(chosen);
    if (!dialogName.isEmpty()) {
        ModalDriver::whenShown<TraderDialog>([dialogName](TraderDialog* dialog) {
            if (dialogName == QLatin1String("-")) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(dialogName);
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
    }
    QSignalSpy moved(page.get(), &TradesWidget::changeTraderForTrades);
    QSignalSpy dealsMoved(page.get(), &TradesWidget::changeTraderForDeals);
    page->dispatchContextMenu(TradesWidget::MenuTable::Trades, *menu, chosen);
    QCOMPARE(moved.size(), emitted ? 1 : 0);
    QCOMPARE(dealsMoved.size(), 0);
    if (emitted) {
        QCOMPARE(moved.at(0).at(0).value<QVector<quint64>>(), ids);
        QCOMPARE(moved.at(0).at(1).toString(), strategy);
    }
}

void TestTradesWidget::theDealsMenuDisablesAndRestores_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("valid");
    QTest::addRow("don't use") << "Don't use" << "state" << false;
    QTest::addRow("restore") << "Restore" << "state" << true;
    QTest::addRow("strategy") << "beta" << "strategy" << false;
    QTest::addRow("nothing chosen") << "" << "" << false;
}

void TestTradesWidget::theDealsMenuDisablesAndRestores()
{
    QFETCH(QString, entry);
    QFETCH(QString, signal);
    QFETCH(bool, valid);
    QVERIFY(window->refresh());
    connect(page.get(), &TradesWidget::updateTradersList, this,
            [](QVector<QString>* active, QVector<QString>*) { *active = {"beta"}; });
    selectRow(table(*page, "tblMain"), 0);
    page->dblClicked();
    QTableView* deals = table(*page, "tblDeals");
    deals->selectAll();
    QVector<quint64> ids{deals->model()->index(0, 0).data().toULongLong(),
                         deals->model()->index(1, 0).data().toULongLong()};
    std::sort(ids.begin(), ids.end());

    const std::unique_ptr<StrategyMenu> menu = page->contextMenu(TradesWidget::MenuTable::Deals);
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->menu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"Change strategy", "-", "Don't use", "Restore"}));

    QAction* chosen = nullptr;
    for (QAction* a : menu->menu()->actions() + menu->submenu()->actions()) {
        if (!entry.isEmpty() && a->text() == entry)
            chosen = a;
    }
    QVERIFY(entry.isEmpty() || chosen);
    QSignalSpy states(page.get(), QOverload<QVector<quint64>, bool>::of(&TradesWidget::setDealState));
    QSignalSpy single(page.get(), QOverload<qlonglong, bool>::of(&TradesWidget::setDealState));
    QSignalSpy moved(page.get(), &TradesWidget::changeTraderForDeals);
    QSignalSpy tradesMoved(page.get(), &TradesWidget::changeTraderForTrades);
    page->dispatchContextMenu(TradesWidget::MenuTable::Deals, *menu, chosen);
    QCOMPARE(states.size(), signal == QLatin1String("state") ? 1 : 0);
    QCOMPARE(moved.size(), signal == QLatin1String("strategy") ? 1 : 0);
    QCOMPARE(tradesMoved.size(), 0);
    QCOMPARE(single.size(), 0);
    if (signal == QLatin1String("state")) {
        QCOMPARE(states.at(0).at(0).value<QVector<quint64>>(), ids);
        QCOMPARE(states.at(0).at(1).toBool(), valid);
    } else if (signal == QLatin1String("strategy")) {
        QCOMPARE(moved.at(0).at(0).value<QVector<quint64>>(), ids);
        QCOMPARE(moved.at(0).at(1).toString(), QStringLiteral("beta"));
    }
}

void TestTradesWidget::noMenuWithoutSelectionOrDeals()
{
    int listed = 0;
    connect(page.get(), &TradesWidget::updateTradersList, this, [&](QVector<QString>*, QVector<QString>*) { ++listed; });
    QVERIFY(!page->contextMenu(TradesWidget::MenuTable::Trades));
    QVERIFY(!page->contextMenu(TradesWidget::MenuTable::Deals));
    QVERIFY(window->refresh());
    QVERIFY(!page->contextMenu(TradesWidget::MenuTable::Trades));
    selectRow(table(*page, "tblMain"), 0);
    QVERIFY(page->contextMenu(TradesWidget::MenuTable::Trades));
    QVERIFY(!page->contextMenu(TradesWidget::MenuTable::Deals));
    page->dblClicked();
    QVERIFY(!page->contextMenu(TradesWidget::MenuTable::Deals));
    QCOMPARE(listed, 1);
}

void TestTradesWidget::exportWritesEveryColumnInModelOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trades.txt"));
    QVERIFY(window->refresh());
    // Not shown: nothing written.
    page->exportData(nullptr, path);
    QVERIFY(!QFile::exists(path));

    page->show();
    QTableView* trades = table(*page, "tblMain");
    trades->sortByColumn(kProfitColumn, Qt::DescendingOrder);
    trades->horizontalHeader()->moveSection(0, 5);
    page->exportData(page.get(), path);
    const QStringList lines = exportedLines(path);
    QCOMPARE(lines.size(), 4);
    const auto* proxy = qobject_cast<QSortFilterProxyModel*>(trades->model());
    const QAbstractItemModel* model = proxy->sourceModel();
    QCOMPARE(lines.first().split(QLatin1Char('\t')), ModelTesting::headers(*model));
    QCOMPARE(lines.first().split(QLatin1Char('\t')).size(), 18);
    QVERIFY(lines.first().contains(QLatin1String("LotProfit")));
    QVERIFY(lines.first().endsWith(QLatin1String("\tID")));
    for (int r = 0; r < 3; ++r) {
        const QStringList cells = lines.at(r + 1).split(QLatin1Char('\t'));
        QCOMPARE(cells.size(), 18);
        QCOMPARE(cells.at(kTradeIdColumn), model->index(r, kTradeIdColumn).data().toString());
        QCOMPARE(cells.at(0), QStringLiteral("A1"));
    }
}

void TestTradesWidget::savedFilterKeepsItsModeAndTheForcedFlags()
{
    FilterData d;
    d.flags.enabled = false;
    d.flags.joinVisible = true;
    d.flags.longShortWords = false;
    d.flags.timesEnabled = false;
    d.flags.dayRangeEnabled = false;
    d.direction = 1;
    d.mode = 2;
    page->saveFiltersData(page.get(), d);
    const FilterData kept = page->filterData();
    QVERIFY(kept.flags.enabled && kept.flags.longShortWords && kept.flags.timesEnabled && kept.flags.dayRangeEnabled);
    QVERIFY(!kept.flags.joinVisible);
    QCOMPARE(kept.direction, 1);
    QCOMPARE(kept.mode, 2);
    // Another page's record is not taken.
    QWidget other;
    d.direction = -1;
    page->saveFiltersData(&other, d);
    QCOMPARE(page->filterData().direction, 1);
}

void TestTradesWidget::oddResultsCrashNothing_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("pipBars");
    QTest::addRow("no trades") << QList<QVariantList>{} << 0;
    // A = 3, l = 0.2: bins of 0.5 from -3.5 to 3.5.
    QTest::addRow("one trade") << QList<QVariantList>{tradeRow(100, 103, "long")} << 14;
    QTest::addRow("NaN prices") << QList<QVariantList>{tradeRow(kNaN, kNaN, "long"), tradeRow(kNaN, 1, "short")} << 0;
    // The first result is infinite and left out; A = 1e300 gives bins of 1e299.
    QTest::addRow("huge prices") << QList<QVariantList>{tradeRow(-1e308, 1e308, "long"), tradeRow(1e300, 0, "short")}
                                 << 22;
    QTest::addRow("tiny results") << QList<QVariantList>{tradeRow(1e-300, 0, "short"), tradeRow(0, 5e-324, "long")}
                                  << 42;
    QTest::addRow("texts everywhere")
        << QList<QVariantList>{cells(18, QStringLiteral("x")), cells(18, QVariant())} << 0;
}

void TestTradesWidget::oddResultsCrashNothing()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, pipBars);
    page->show();
    auto* totals = new TableModel;
    totals->setContents(cells(18, QStringLiteral("t")), {cells(18, kNaN)});
    page->updateTrades(tradesModel(rows), totals);
    QVERIFY(!page->grab().isNull());
    QCOMPARE(barsOf(chart(*page, "pipsChart")).size(), pipBars);
    QCOMPARE(barsOf(chart(*page, "hourChart")).size(), 24);
}

void TestTradesWidget::aTextInANumericColumnIsShownAsItIs()
{
    page->show();
    QList<QVariantList> rows{tradeRow(100, 103, "long")};
    rows[0][kProfitColumn] = QStringLiteral("n/a");
    page->updateTrades(tradesModel(rows), nullptr);
    QTableView* trades = table(*page, "tblMain");
    const auto cells = TablePainting::paintedCells(*trades);
    const TablePainting::Cell profit = cells.value(qMakePair(0, kProfitColumn));
    QCOMPARE(profit.text, QStringLiteral("n/a"));
    QVERIFY(!profit.background.isValid());
    QVERIFY(!(profit.alignment & Qt::AlignRight));
    // Its neighbour, a number, is written by the number rules.
    const TablePainting::Cell close = cells.value(qMakePair(0, 15));
    QCOMPARE(close.text, QStringLiteral("103"));
    QVERIFY(close.alignment & Qt::AlignRight);
}

QTEST_MAIN(TestTradesWidget)
#include "tst_tradeswidget.moc"
