// The main window's journal pages over a calculated journal: the page stack,
// the refresh round trip with each page's last request, fills that fail,
// the Chart page's series, the deals of one order or trade, the page switch
// and the keys the pages take.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "capturingwriter.h"
#include "charttesting.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalpage.h"
#include "journaltesting.h"
#include "l4ifilterswidget.h"
#include "mainwindow.h"
#include "orderswidget.h"
#include "pagejournal.h"
#include "pagewindow.h"
#include "requestfilters.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "tradescache.h"
#include "tradeswidget.h"

typedef FiltersWidget::FilterData FilterData;

// The gateway lets the class of this name reach its connection and its
// trades cache.
class DatabaseGatewayTest
{
public:
    // Closes or reopens the connection that the fills use. Closed, it also
    // moves the deals version, so the fills from the trades cache need the
    // journal too.
    static bool setConnectionOpen(DatabaseGateway* gateway, bool open)
    {
        gateway->lockInterrupting();
        bool ok = true;
        if (!open) {
            gateway->d->db.close();
            gateway->d->dealsVersion.fetch_add(1);
        }
        else if (!gateway->d->db.isOpen())
            ok = gateway->d->db.open();
        gateway->unlockDatabase();
        return ok;
    }

    // Puts `count` copies of `trade` (ids from `firstId` on, one second
    // apart) into the trades cache; the cache stays current, so the next
    // fills read them.
    static bool addCachedTrades(DatabaseGateway* gateway, DatabaseGateway::TradeRow trade, quint64 firstId, int count)
    {
        gateway->lockInterrupting();
        const bool current = gateway->updateTradesCache();
        const QDateTime close = trade.closeDateTime;
        for (int i = 0; current && i < count; ++i) {
            trade.id = firstId + quint64(i);
            trade.closeDateTime = close.addSecs(i % 3600);
            trade.closeTime = trade.closeDateTime.time();
            gateway->d->trades.insert(trade_key(trade), trade);
        }
        gateway->unlockDatabase();
        return current;
    }

    // The next fill loads the trades cache from the journal again.
    static void dropCachedTrades(DatabaseGateway* gateway) { gateway->d->dealsVersion.fetch_add(1); }
};

namespace {

using JournalTesting::waitUntil;

const char* const kLeakRun = "EQUITY_PAGES_LEAK_RUN";

// The tool bar numbers and the gateway's name of the table each page is
// filled from.
struct PageTable
{
    int number;
    const char* name;
    const char* table;
};

const PageTable kFilledPages[] = {
    { 2, "Summary", "GET SUMMARY" }, { 3, "Trades", "GET TRADES" },     { 4, "Diary", "GET DIARY" },
    { 5, "Positions", "GET POSITIONS" }, { 6, "Deals", "GET DEALS" }, { 7, "Orders", "GET ORDERS" },
    { 8, "Chart", "GET TRADES" },
};

QString tableOf(int number)
{
    for (const PageTable& p : kFilledPages) {
        if (p.number == number)
            return QString::fromLatin1(p.table);
    }
    return QString();
}

QWidget* pageOf(const QList<QVariant>& emission)
{
    return qvariant_cast<QWidget*>(emission.at(0));
}

} // namespace

class MainWindowPagesTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<PageJournal> journal;
    std::unique_ptr<PageWindow> run;

    MainWindow& window() { return run->window(); }
    DatabaseGateway* gateway() { return journal->gateway(); }
    QWidget* page(int number) { return run->page(number); }

    // The tables the gateway reported as filled from line `from` on.
    QStringList fills(int from)
    {
        if (mark() < 0)
            return { QStringLiteral("the log did not arrive") };
        QStringList tables;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i) {
            const QString& text = lines.at(i).text;
            const int end = text.indexOf(QLatin1String("\" rows: "));
            if (text.startsWith(QLatin1String("Request \"GET ")) && end > 0)
                tables << text.mid(9, end - 9);
        }
        return tables;
    }

    // The window of the test shown before any event is processed, as the
    // program shows it; true once the first refresh has filled the Trades
    // page and the Total statistics are in.
    bool showWindow()
    {
        if (!run->show())
            return false;
        auto* table = page(1)->findChild<QTableWidget*>(QStringLiteral("tblMain"));
        return waitUntil([table] {
            return table && table->item(3, 1) && table->item(3, 1)->text() == QLatin1String("4");
        }, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(captureLog());
        QVERIFY(PageWindow::prepare(journal));
    }

    void cleanupTestCase()
    {
        PageWindow::release(journal);
        releaseLog();
    }

    void init() { run = std::make_unique<PageWindow>(*journal); }

    void cleanup()
    {
        run.reset();
        DatabaseGatewayTest::setConnectionOpen(gateway(), true);
    }

    void theFirstShowStacksThePagesAndRefreshesTradesThenTotal()
    {
        run.reset();
        const int from = mark();
        run = std::make_unique<PageWindow>(*journal);
        QSignalSpy refreshed(&window(), &MainWindow::refreshed);
        QVERIFY(window().lastRequests().isEmpty());
        QVERIFY(showWindow());

        const struct
        {
            const char* className;
            JournalPage::Kind kind;
        } stacked[] = {
            { "TotalWidget", JournalPage::Kind::Total },         { "SummaryWidget", JournalPage::Kind::Summary },
            { "TradesWidget", JournalPage::Kind::Trades },       { "DiaryWidget", JournalPage::Kind::Diary },
            { "PositionsWidget", JournalPage::Kind::Positions }, { "DealsWidget", JournalPage::Kind::Deals },
            { "OrdersWidget", JournalPage::Kind::Orders },       { "GraphicsWidget", JournalPage::Kind::Chart },
        };
        QStackedWidget* stack = window().pageStack();
        QCOMPARE(stack->count(), 8);
        for (int i = 0; i < 8; ++i) {
            auto* p = qobject_cast<JournalPage*>(stack->widget(i));
            QVERIFY2(p, qPrintable(QStringLiteral("index %1").arg(i)));
            QCOMPARE(p->metaObject()->className(), stacked[i].className);
            QVERIFY(p->kind() == stacked[i].kind);
        }
        QCOMPARE(stack->currentIndex(), 0);
        // The pages with a strategy column follow the panel, which shows its
        // strategies once the lists hold two.
        QVERIFY(run->panel()->isTradersVisible());
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(run->page(n)->traderFieldVisible(), n == 2 || n == 3 || n == 5 || n == 6 || n == 7);
        QVERIFY(run->toolBar()->findChild<QPushButton*>(QStringLiteral("btnTotal"))->isChecked());

        // The queued refresh: Trades, then Total, both with the panel's filter.
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(pageOf(refreshed.at(0)), page(3));
        QCOMPARE(pageOf(refreshed.at(1)), page(1));
        const FilterData panel = window().filterData();
        QVERIFY(refreshed.at(0).at(1).value<FilterData>() == panel);
        QVERIFY(refreshed.at(1).at(1).value<FilterData>() == panel);
        QCOMPARE(fills(from), QStringList { QStringLiteral("GET TRADES") });
        QCOMPARE(window().lastRequests().keys().size(), 2);
        QVERIFY(window().lastRequests().contains(page(1)));
        QCOMPARE(PageWindow::shownModel(page(3))->rowCount(), 4);
        QTest::qWait(100);
        QCOMPARE(refreshed.count(), 2);
    }

    // The constructor's refresh, run before any page exists, does nothing.
    void aRefreshBeforeTheFirstShowFindsNoPage()
    {
        QSignalSpy refreshed(&window(), &MainWindow::refreshed);
        const int from = mark();
        QCOMPARE(refreshed.count(), 0);
        window().show();
        QTest::qWait(300);
        QCOMPARE(refreshed.count(), 0);
        QVERIFY(window().lastRequests().isEmpty());
        QCOMPARE(fills(from), QStringList());
        // The pages are filled as they are shown.
        run->switchTo(6);
        QCOMPARE(fills(from), QStringList { QStringLiteral("GET DEALS") });
    }

    void aPageIsFilledAgainOnlyWhenSomethingChanged_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("firstFills");
        for (const PageTable& p : kFilledPages)
            // The constructor's refresh has filled the Trades page already.
            QTest::addRow("%s", p.name) << p.number << (p.number == 3 ? 0 : 1);
    }

    void aPageIsFilledAgainOnlyWhenSomethingChanged()
    {
        QFETCH(int, number);
        QFETCH(int, firstFills);
        QVERIFY(showWindow());
        const QString table = tableOf(number);
        QWidget* target = page(number);

        int from = mark();
        run->switchTo(number);
        QCOMPARE(window().pageStack()->currentWidget(), target);
        QCOMPARE(fills(from), QStringList(firstFills ? QStringList { table } : QStringList()));
        QVERIFY(window().lastRequests().contains(target));

        from = mark();
        window().actChangeRefresh();
        window().actChangeRefresh();
        QCOMPARE(fills(from), QStringList());

        from = mark();
        run->switchTo(1);
        run->switchTo(number);
        QCOMPARE(fills(from), QStringList());

        // One check mark less: the request differs.
        run->panel()->accountsCellClicked(0, 0);
        from = mark();
        run->switchTo(1);
        run->switchTo(number);
        QCOMPARE(fills(from), QStringList { table });
        const DatabaseGateway::RequestFilters request = window().lastRequests().value(target).filters;
        QVERIFY(request == makeRequestFilters(window().filterData()));
        QCOMPARE(request.accountIds, QVector<qint64> { journal->accountId(QStringLiteral("A2")) });

        // An edit moves the deals version.
        const int version = gateway()->dealsVersion();
        QVERIFY(gateway()->updateDealComment(journal->dealId(1), QStringLiteral("seen on %1").arg(table)));
        QVERIFY(gateway()->dealsVersion() != version);
        from = mark();
        run->switchTo(1);
        run->switchTo(number);
        QCOMPARE(fills(from), QStringList { table });
        QCOMPARE(window().lastRequests().value(target).dealsVersion, qint64(gateway()->dealsVersion()));
    }

    void aUserRefreshReachesTotalTradesAndTheCurrentPage_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("broadcasts");
        QTest::addColumn<QStringList>("tables");
        QTest::addRow("on Trades") << 3 << QList<int> { 1, 3 } << QStringList { "GET TRADES" };
        QTest::addRow("on Total") << 1 << QList<int> { 3, 1 } << QStringList { "GET TRADES" };
        QTest::addRow("on Deals") << 6 << QList<int> { 1, 3, 6 } << QStringList { "GET TRADES", "GET DEALS" };
        QTest::addRow("on Chart") << 8 << QList<int> { 1, 3, 8 } << QStringList { "GET TRADES", "GET TRADES" };
    }

    void aUserRefreshReachesTotalTradesAndTheCurrentPage()
    {
        QFETCH(int, number);
        QFETCH(QList<int>, broadcasts);
        QFETCH(QStringList, tables);
        QVERIFY(showWindow());
        run->switchTo(number);
        QSignalSpy refreshed(&window(), &MainWindow::refreshed);
        const int from = mark();
        // Nothing changed since the last fills: the user's refresh repeats them all.
        QTest::mouseClick(run->panel()->findChild<QPushButton*>(QStringLiteral("btnRefresh")), Qt::LeftButton);
        QList<int> reached;
        for (const QList<QVariant>& emission : qAsConst(refreshed))
            reached << window().pageStack()->indexOf(pageOf(emission)) + 1;
        QCOMPARE(reached, broadcasts);
        QCOMPARE(fills(from), tables);
    }

    void aFailedFillKeepsThePageAndIsTriedAgain_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("filledBefore");
        QTest::addRow("Orders, never filled") << 7 << false;
        QTest::addRow("Summary, never filled, two models") << 2 << false;
        QTest::addRow("Deals, filled before") << 6 << true;
        QTest::addRow("Positions, filled before, two models") << 5 << true;
    }

    void aFailedFillKeepsThePageAndIsTriedAgain()
    {
        QFETCH(int, number);
        QFETCH(bool, filledBefore);
        QVERIFY(showWindow());
        QWidget* target = page(number);
        if (filledBefore) {
            run->switchTo(number);
            run->switchTo(1);
        }
        const MainWindow::LastRequest before = window().lastRequests().value(target);
        QAbstractItemModel* shown = PageWindow::shownModel(target);
        const int rows = shown ? shown->rowCount() : -1;
        QCOMPARE(shown != nullptr, filledBefore);
        // A new request, so that the switch fills the page again.
        run->panel()->accountsCellClicked(0, 0);

        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), false));
        int from = mark();
        run->switchTo(number);
        QCOMPARE(window().pageStack()->currentWidget(), target);
        QCOMPARE(fills(from), QStringList());
        QVERIFY(writer->contains(QStringLiteral("Bad database connection"), QStringLiteral("db"), 5, from));
        QCOMPARE(PageWindow::shownModel(target), shown);
        if (shown)
            QCOMPARE(shown->rowCount(), rows);
        QCOMPARE(window().lastRequests().contains(target), filledBefore);
        if (filledBefore) {
            QCOMPARE(window().lastRequests().value(target).dealsVersion, before.dealsVersion);
            QVERIFY(window().lastRequests().value(target).filters == before.filters);
        }

        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), true));
        from = mark();
        run->switchTo(1);
        run->switchTo(number);
        QCOMPARE(fills(from), QStringList { tableOf(number) });
        QVERIFY(window().lastRequests().contains(target));
        QVERIFY(!(window().lastRequests().value(target).filters == before.filters));
        QVERIFY(PageWindow::shownModel(target));
    }

    void failedFillsLeakNothing()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (qEnvironmentVariableIsSet(kLeakRun))
            QSKIP("this is the run being checked");
        // The failing fills once more in a run of their own with leak
        // detection on; no leak may come from the main window.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kLeakRun), QStringLiteral("1"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("aFailedFillKeepsThePageAndIsTriedAgain"),
                      QStringLiteral("theDealsOfOneOrderOrTrade"), QStringLiteral("aFailedChartFillDrawsAnEmptySeries") });
        QVERIFY(child.waitForFinished(240000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(out.contains(QLatin1String(", 0 failed,")), qPrintable(out + err));
        QVERIFY2(!out.contains(QLatin1String(" 0 passed,")), qPrintable(out));
        const QStringList reports = err.split(QRegularExpression(QStringLiteral("\n(?=(Direct|Indirect) leak of )")));
        for (const QString& report : reports) {
            if (report.contains(QLatin1String(" leak of ")))
                QVERIFY2(!report.contains(QLatin1String("MainWindow::")), qPrintable(report));
        }
#else
        QSKIP("leaks are looked for in the AddressSanitizer build");
#endif
    }

    void theChartSeriesStopsAt500000Points_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("points");
        QTest::addRow("the journal's four trades") << 0 << 4;
        QTest::addRow("600,000 trades") << 599996 << 500000;
    }

    void theChartSeriesStopsAt500000Points()
    {
        QFETCH(int, added);
        QFETCH(int, points);
        QVERIFY(showWindow());
        std::unique_ptr<TableModel> trades(journal->fill(DatabaseGateway::Trades));
        QVERIFY(trades);
        if (added > 0) {
            DatabaseGateway::TradeRow trade;
            trade.accountId = journal->accountId(QStringLiteral("A1"));
            trade.account = QStringLiteral("A1");
            trade.traderId = journal->traderId(QStringLiteral("alpha"));
            trade.trader = QStringLiteral("alpha");
            trade.symbolId = journal->symbolId(QStringLiteral("RIM6"));
            trade.symbol = QStringLiteral("RIM6");
            trade.closeDateTime = QDateTime(PageJournal::day(3), QTime(18, 0));
            trade.direction = -1;
            trade.volume = 1;
            trade.margin = 2;
            trade.commission = 0.5;
            QVERIFY(DatabaseGatewayTest::addCachedTrades(gateway(), trade, 1000000, added));
        }
        const int from = mark();
        run->switchTo(8);
        if (added > 0)
            DatabaseGatewayTest::dropCachedTrades(gateway());
        QCOMPARE(fills(from), QStringList { QStringLiteral("GET TRADES") });
        QVERIFY(window().lastRequests().contains(page(8)));

        const QVector<QVector<double>> series = ChartTesting::equitySeries(page(8));
        QCOMPARE(series.size(), 3);
        // Each series starts from a zero point before the first trade.
        for (const QVector<double>& s : series)
            QCOMPARE(s.size(), points + 1);
        // The journal's trades come first (they close earlier), as running
        // sums of their margin and commission.
        double gross = 0;
        double commission = 0;
        for (int row = 0; row < trades->rowCount(); ++row) {
            gross += trades->index(row, 9).data().toDouble();
            commission += trades->index(row, 13).data().toDouble();
            QCOMPARE(series.at(1).at(row + 1), gross);
            QCOMPARE(series.at(0).at(row + 1), commission);
            QCOMPARE(series.at(2).at(row + 1), gross - commission);
        }
        if (added > 0)
            QCOMPARE(series.at(1).last(), gross + 2.0 * (points - trades->rowCount()));
    }

    void aFailedChartFillDrawsAnEmptySeries()
    {
        QVERIFY(showWindow());
        run->switchTo(8);
        QCOMPARE(ChartTesting::equitySeries(page(8)).value(1).size(), 5);
        const MainWindow::LastRequest before = window().lastRequests().value(page(8));
        run->switchTo(1);
        run->panel()->accountsCellClicked(0, 0);
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), false));
        run->switchTo(8);
        const QVector<QVector<double>> series = ChartTesting::equitySeries(page(8));
        QCOMPARE(series, (QVector<QVector<double>> { { 0 }, { 0 }, { 0 } }));
        QVERIFY(window().lastRequests().value(page(8)).filters == before.filters);
    }

    void theDealsOfOneOrderOrTrade_data()
    {
        QTest::addColumn<bool>("ofOrder");
        QTest::addColumn<qlonglong>("number"); // an order; a trade: -1 0, or the n-th trade
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("deals");        // -1: no fill at all
        QTest::addRow("order 0") << true << qlonglong(0) << true << -1;
        QTest::addRow("order -507") << true << qlonglong(-507) << true << -1;
        QTest::addRow("trade -1") << false << qlonglong(-1) << true << -1;
        QTest::addRow("trade 0") << false << qlonglong(0) << true << -1;
        QTest::addRow("order 501, one deal") << true << qlonglong(501) << true << 1;
        QTest::addRow("order 507, two deals") << true << qlonglong(507) << true << 2;
        QTest::addRow("the first trade") << false << qlonglong(1) << true << 2;
        QTest::addRow("order 501, not connected") << true << qlonglong(501) << false << 0;
        QTest::addRow("the first trade, not connected") << false << qlonglong(1) << false << 0;
    }

    void theDealsOfOneOrderOrTrade()
    {
        QFETCH(bool, ofOrder);
        QFETCH(qlonglong, number);
        QFETCH(bool, connected);
        QFETCH(int, deals);
        QVERIFY(showWindow());
        run->switchTo(ofOrder ? 7 : 3);
        auto* orders = static_cast<OrdersWidget*>(page(7));
        auto* trades = static_cast<TradesWidget*>(page(3));
        if (!ofOrder && number > 0) {
            QAbstractItemModel* shown = PageWindow::shownModel(trades);
            QVERIFY(shown && shown->rowCount() >= number);
            number = shown->index(int(number) - 1, 17).data().toLongLong();
            QVERIFY(number > 0);
        }
        QWidget* target = ofOrder ? static_cast<QWidget*>(orders) : trades;
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), connected));
        const QMap<QWidget*, MainWindow::LastRequest> lastBefore = window().lastRequests();
        const int from = mark();
        // As the pages ask on a double click.
        if (ofOrder)
            emit orders->needDeals(orders, number, nullptr);
        else
            emit trades->needDeals(trades, number, nullptr);
        QCOMPARE(fills(from), deals > 0 ? QStringList { QStringLiteral("GET DEALS 2") } : QStringList());
        QCOMPARE(writer->contains(QStringLiteral("Bad database connection"), QStringLiteral("db"), 5, from),
                 !connected);
        QAbstractItemModel* shown = PageWindow::shownModel(target, QStringLiteral("tblDeals"));
        QCOMPARE(shown ? shown->rowCount() : 0, qMax(deals, 0));
        QCOMPARE(window().lastRequests().keys(), lastBefore.keys());
        if (deals <= 0)
            return;

        // Asked again with the model the page holds: the same model, refilled.
        auto* held = qobject_cast<QAbstractTableModel*>(shown);
        QVERIFY(held);
        const int again = mark();
        if (ofOrder)
            emit orders->needDeals(orders, number, held);
        else
            emit trades->needDeals(trades, number, held);
        QCOMPARE(fills(again), QStringList { QStringLiteral("GET DEALS 2") });
        QCOMPARE(PageWindow::shownModel(target, QStringLiteral("tblDeals")), shown);
        QCOMPARE(shown->rowCount(), deals);
    }

    void aSwitchShowsItsPageAndTheGroupingBoxOnlyForTheDiary_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("index"); // -1: the page stays
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("%d", n) << n << n - 1;
        QTest::addRow("9, before the contest page exists") << 9 << -1;
        QTest::addRow("0") << 0 << -1;
        QTest::addRow("10") << 10 << -1;
    }

    void aSwitchShowsItsPageAndTheGroupingBoxOnlyForTheDiary()
    {
        QFETCH(int, number);
        QFETCH(int, index);
        QVERIFY(showWindow());
        window().actSwitch(6);
        auto* grouping = run->panel()->findChild<QComboBox*>(QStringLiteral("cmbDiaryUnion"));
        QVERIFY(grouping);
        run->panel()->setVisibleUnionDiaryModeCMB(true);
        const int from = mark();
        window().actSwitch(number);
        QCOMPARE(window().pageStack()->currentIndex(), index < 0 ? 5 : index);
        auto* panels = window().findChild<QStackedWidget*>(QStringLiteral("stackedFiltersWidget"));
        // The contest page's panel comes with its number, the journal's with any other.
        QWidget* panel = number == 9 ? static_cast<QWidget*>(window().findChild<L4IFiltersWidget*>()) : run->panel();
        QVERIFY(panel);
        QCOMPARE(panels->currentWidget(), panel);
        QCOMPARE(grouping->isVisible(), number == 4);
        // The page shown was filled on the way.
        QVERIFY(window().lastRequests().contains(window().pageStack()->currentWidget()));
        if (index < 0)
            QCOMPARE(fills(from), QStringList());
    }

    void keysReachOnlyThePagesWithTables_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("taken");
        const char* const names[] = { "Total", "Summary", "Trades", "Diary", "Positions", "Deals", "Orders", "Chart" };
        for (int n = 1; n <= 8; ++n)
            QTest::addRow("%s", names[n - 1]) << n << (n >= 2 && n <= 6);
    }

    void keysReachOnlyThePagesWithTables()
    {
        QFETCH(int, number);
        QFETCH(bool, taken);
        QVERIFY(showWindow());
        run->switchTo(number);
        auto* table = page(number)->findChild<QAbstractItemView*>(QStringLiteral("tblMain"));
        QCOMPARE(table != nullptr, number != 8);
        if (table) {
            QVERIFY(table->model() && table->model()->rowCount() > 0);
            table->setCurrentIndex(QModelIndex());
        }
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&window(), &down);
        if (table)
            QCOMPARE(table->currentIndex().isValid(), taken);
        // A page hands the key on to the standard handling, which ignores
        // it; a dropped key never reaches any handler.
        QCOMPARE(down.isAccepted(), !taken);
    }
};

QTEST_MAIN(MainWindowPagesTest)
#include "tst_mainwindowpages.moc"
