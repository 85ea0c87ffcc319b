// The main window's side of the contest page on a copy of the clean
// journal, the contest sites on a fixture server and the clock fixed: the
// days of a year from the journal, the cache and the downloads; downloaded
// days, statistics and deals stored in the journal and answered to the page;
// stored deals downloads of a range; a participant's day on the Trades page.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <json/value.h>

#include <memory>

#include "databasegateway.h"
#include "exchangefixture.h"
#include "exchangepages.h"
#include "gatewaytestcase.h"
#include "guipause.h"
#include "importclock.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "mainwindow.h"
#include "mainwindowrun.h"
#include "mainwindowsettings.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "tradeswidget.h"

using Answer = FixtureHttpServer::Answer;
using Answers = QList<Answer>;
using JournalTesting::run;
using ExchangePages::navBar;
using ExchangePages::statisticsPage;
using ExchangePages::statisticsRow;

Q_DECLARE_METATYPE(Answers)

namespace {

const QDate kDay(2012, 3, 15);
const QString kPage2012 = QStringLiteral("/ru/statistics/2012/default.aspx");
const int kTraderColumn = 5;
const int kDownloadedColumn = 15;

QStringList dayTexts(const QList<QDate>& days)
{
    QStringList texts;
    for (const QDate& d : days)
        texts << d.toString(Qt::ISODate);
    return texts;
}

// An l4iUpdateDays emission as "market|year|day,day".
QString daysAnswer(const QList<QVariant>& arguments)
{
    return QStringLiteral("%1|%2|%3")
        .arg(arguments.value(0).toInt())
        .arg(arguments.value(1).toInt())
        .arg(dayTexts(arguments.value(2).value<QList<QDate>>()).join(QLatin1Char(',')));
}

QList<QDate> dates(const QStringList& texts)
{
    QList<QDate> days;
    for (const QString& t : texts)
        days << QDate::fromString(t, Qt::ISODate);
    return days;
}

// One page of the day's statistics: the participants with their deposits.
Answer statPage(int page, int last, const QList<QPair<QString, QString>>& participants)
{
    QList<QStringList> rows;
    for (const auto& p : participants)
        rows << statisticsRow(p.first, QStringLiteral("01.02.2012"), p.second);
    return FixtureHttpServer::bytes(
        statisticsPage(last > 1 ? navBar(page, last) : QString(), rows, { kDay }).toUtf8());
}

Answer dealsAnswer()
{
    return FixtureHttpServer::bytes(ExchangePages::dealsPage({ { "1", "RIH2", "x", "y", "150 000", "-3", "10:00:01" },
                                                               { "2", "RIH2", "x", "y", "150 010", "3", "10:05:00" } },
                                                             { kDay })
                                        .toUtf8());
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class MainWindowContestTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    QSqlDatabase side;
    std::unique_ptr<DatabaseGateway> gateway;
    ExchangeFixture exchange;
    Json::Value config;
    std::unique_ptr<MainWindow> window;

    FixtureHttpServer& server() { return exchange.server(); }

    // Rows of a select on the test's own connection.
    QStringList rows(const QString& sql, const QVariantList& values = QVariantList())
    {
        return JournalTesting::rows(side, sql, values);
    }

    QStringList storedStatistics(int market = 1)
    {
        return rows(QStringLiteral("select participant_name, start_deposit, has_deals from l4i_get_statistics (?, ?)"),
                    { market, kDay });
    }

    QStringList storedDays(int market, int year)
    {
        return rows(QStringLiteral("select d from l4i_get_dates (?, ?)"), { market, year });
    }

    bool addDays(int market, const QStringList& days)
    {
        for (const QString& d : days) {
            if (!run(side, QStringLiteral("execute procedure l4i_add_date (?, ?)"), { market, QDate::fromString(d, Qt::ISODate) }))
                return false;
        }
        return true;
    }

    bool addStatistics(const QString& participant, double deposit)
    {
        return run(side,
                   QStringLiteral("execute procedure l4i_update_statistics (0, 1, 0, ?, '', ?, ?, ?, 0, 1, 0.5, 10, 1.5,"
                                  " 20, 0)"),
                   { participant, kDay, QDate(2012, 2, 1), deposit });
    }

    // The contest requests the server saw (of one method when given), as
    // method and target.
    QStringList contestTargets(const QByteArray& method = QByteArray())
    {
        QStringList targets;
        for (const FixtureHttpServer::Request& r : server().requests()) {
            if (r.path.startsWith(QLatin1String("/ru/statistics/")) && (method.isEmpty() || r.method == method))
                targets << QString::fromLatin1(r.method + ' ' + r.target);
        }
        return targets;
    }

    // Waits for `count` contest requests, then a moment more so that a
    // further one would have come too.
    bool settle(int count, const QByteArray& method = QByteArray())
    {
        const bool reached = JournalTesting::waitUntil([&] { return contestTargets(method).size() >= count; }, 10000);
        QTest::qWait(300);
        return reached && contestTargets(method).size() == count;
    }

    void newWindow()
    {
        MainWindowSettings settings;
        settings.gateway = gateway.get();
        window = std::make_unique<MainWindow>(settings, &config);
    }

    void showWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    L4IWidget* contestPage() const
    {
        return window->pageStack()->count() > 8 ? qobject_cast<L4IWidget*>(window->pageStack()->widget(8)) : nullptr;
    }

    L4IFiltersWidget* contestPanel() const { return window->findChild<L4IFiltersWidget*>(); }

    QTableView* contestTable() const { return contestPage()->findChild<QTableView*>(QStringLiteral("tblMain")); }

    // The page shown, its status after a tick of its timer.
    QString statusAfterTick()
    {
        QMetaObject::invokeMethod(contestPage(), "slTimer", Qt::DirectConnection);
        return contestPanel()->getStatusLabel()->text();
    }

    // The contest page current beside its panel, on market 1 and the
    // newest year of the clock.
    void openContestPage()
    {
        showWindow();
        window->actNewL4I();
        window->actSwitch(9);
        QVERIFY(contestPage());
        QCOMPARE(window->pageStack()->currentWidget(), contestPage());
    }

    // The proxy row of a participant in the contest table; -1 when none.
    int tableRow(const QString& participant) const
    {
        const QAbstractItemModel* model = contestTable()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, kTraderColumn).data().toString() == participant)
                return row;
        }
        return -1;
    }

    QString downloadedMark(const QString& participant) const
    {
        const int row = tableRow(participant);
        return row < 0 ? QStringLiteral("no row")
                       : contestTable()->model()->index(row, kDownloadedColumn).data().toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        qRegisterMetaType<QList<QDate>>("QList<QDate>");
        qRegisterMetaType<QVector<DatabaseGateway::FilterEntry>>("QVector<DatabaseGateway::FilterEntry>");
        GuiPause::setHook([](int) {});
    }

    void cleanupTestCase()
    {
        GuiPause::setHook(GuiPause::Hook());
        releaseLog();
    }

    void init()
    {
        QVERIFY(exchange.start(QDateTime(QDate(2012, 3, 20), QTime(12, 0))));
        // Pages the window asks for by itself never come, unless a test
        // serves them.
        server().route("GET", QStringLiteral("/ru/statistics/2012/"), FixtureHttpServer::hang());
        QVERIFY(openJournal(journal, side));
        QVERIFY(startGateway(gateway, journal->folder()));
        newWindow();
    }

    void cleanup()
    {
        if (window)
            window->close();
        window.reset();
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
        exchange.finish();
    }

    // Days of a year: the cache first, then the journal; a year without
    // stored days, and 2013, only downloaded; from 2012 on downloaded too.
    void daysOfAYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("downloaded");

        QTest::addRow("2010 stored: shown only") << 2010 << QStringList { "2010-05-05", "2010-05-06" } << true << false;
        QTest::addRow("2012 stored: shown and downloaded") << 2012 << QStringList { "2012-03-14", "2012-03-15" } << true
                                                           << true;
        QTest::addRow("2013 stored: downloaded only") << 2013 << QStringList { "2013-01-10" } << false << true;
        QTest::addRow("2011 not stored: downloaded only") << 2011 << QStringList() << false << true;
    }

    void daysOfAYear()
    {
        QFETCH(int, year);
        QFETCH(QStringList, stored);
        QFETCH(bool, shown);
        QFETCH(bool, downloaded);
        server().route("GET", QStringLiteral("/ru/statistics/%1/").arg(year), FixtureHttpServer::hang());
        QVERIFY(addDays(1, stored));
        QSignalSpy days(window.get(), &MainWindow::l4iUpdateDays);

        window->l4iReqDays(1, year);
        QCOMPARE(days.count(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(daysAnswer(days.first()), QStringLiteral("1|%1|").arg(year) + stored.join(QLatin1Char(',')));
        const QString target = QStringLiteral("GET /ru/statistics/%1/").arg(year);
        QVERIFY(settle(downloaded ? 1 : 0));
        QCOMPARE(contestTargets(), downloaded ? QStringList { target } : QStringList());

        // The days leave the journal; a cached year is answered all the same.
        QVERIFY(run(side, QStringLiteral("delete from l4i_dates")));
        days.clear();
        window->l4iReqDays(1, year);
        QCOMPARE(days.count(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(daysAnswer(days.first()), QStringLiteral("1|%1|").arg(year) + stored.join(QLatin1Char(',')));
        QVERIFY(settle(downloaded ? (shown ? 1 : 2) : 0));
    }

    // Downloaded days are stored, cached and shown; a failed download
    // stores nothing and is answered with the market negated.
    void downloadedDays_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("answered");

        QTest::addRow("two days") << FixtureHttpServer::bytes(ExchangePages::daySelect(dates({ "2011-05-06", "2011-05-05" })).toUtf8())
                                  << QStringList { "2011-05-05", "2011-05-06" }
                                  << "1|2011|2011-05-05,2011-05-06";
        QTest::addRow("no select") << FixtureHttpServer::bytes("<html>later</html>") << QStringList()
                                   << "-1|2011|";
        QTest::addRow("server error") << FixtureHttpServer::bytes("down", 500) << QStringList()
                                      << "-1|2011|";
    }

    void downloadedDays()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, stored);
        QFETCH(QString, answered);
        server().route("GET", QStringLiteral("/ru/statistics/2011/"), answer);
        QSignalSpy days(window.get(), &MainWindow::l4iUpdateDays);

        window->l4iReqDays(1, 2011);
        QVERIFY(days.wait(10000));
        QCOMPARE(daysAnswer(days.first()), answered);
        QCOMPARE(storedDays(1, 2011), stored);

        // Stored days are cached: asked again, they are answered at once.
        days.clear();
        window->l4iReqDays(1, 2011);
        QCOMPARE(days.count(), stored.isEmpty() ? 0 : 1);
        QVERIFY(settle(stored.isEmpty() ? 2 : 1));
    }

    // A day of two pages is stored once with the participants of both,
    // shown on the page, and updated, not doubled, when downloaded again.
    void aPagedDayIsStoredOnce()
    {
        QVERIFY(addDays(1, { "2012-03-15" }));
        server().route("POST", kPage2012, statPage(1, 2, { { "a", "100 000" }, { "b", "5 000" } }),
                       { { QStringLiteral("pge"), QStringLiteral("1") } });
        server().route("POST", kPage2012, statPage(2, 2, { { "c", "7 000" } }),
                       { { QStringLiteral("pge"), QStringLiteral("2") } });
        QSignalSpy downloaded(window.get(), &MainWindow::l4iStatisticsDownloaded);
        // The page finds no statistics of its day and downloads them.
        openContestPage();
        QVERIFY(downloaded.wait(10000));
        QCOMPARE(downloaded.first(), QVariantList({ 1, kDay }));
        QCOMPARE(storedStatistics(), QStringList({ "a|100000|0", "b|5000|0", "c|7000|0" }));
        QTRY_COMPARE(contestTable()->model()->rowCount(), 3);
        QCOMPARE(statusAfterTick(), QString());

        server().clearRoutes();
        server().route("GET", QStringLiteral("/ru/statistics/2012/"), FixtureHttpServer::hang());
        server().route("POST", kPage2012, statPage(1, 2, { { "a", "150 000" }, { "b", "5 000" } }),
                       { { QStringLiteral("pge"), QStringLiteral("1") } });
        server().route("POST", kPage2012, statPage(2, 2, { { "c", "7 000" } }),
                       { { QStringLiteral("pge"), QStringLiteral("2") } });
        downloaded.clear();
        window->l4iReqDownloadStatistics(contestPage(), 1, kDay);
        QVERIFY(downloaded.wait(10000));
        QCOMPARE(downloaded.first(), QVariantList({ 1, kDay }));
        QCOMPARE(storedStatistics(), QStringList({ "a|150000|0", "b|5000|0", "c|7000|0" }));
        QTRY_COMPARE(contestTable()->model()->rowCount(), 3);
    }

    // A failed page 2 stores nothing of the day, not even page 1.
    void aFailedPageStoresNothing_data()
    {
        QTest::addColumn<Answers>("pages");
        QTest::addColumn<bool>("byPage");

        QTest::addRow("500 on page 2") << Answers { statPage(1, 2, { { "a", "1" } }), FixtureHttpServer::bytes("down", 500) }
                                       << true;
        QTest::addRow("page 1 again on page 2") << Answers { statPage(1, 2, { { "a", "1" } }) } << false;
    }

    void aFailedPageStoresNothing()
    {
        QFETCH(Answers, pages);
        QFETCH(bool, byPage);
        QVERIFY(addDays(1, { "2012-03-15" }));
        if (byPage) {
            for (int i = 0; i < pages.size(); ++i)
                server().route("POST", kPage2012, pages.at(i), { { QStringLiteral("pge"), QString::number(i + 1) } });
        } else {
            server().route("POST", kPage2012, pages);
        }
        QSignalSpy downloaded(window.get(), &MainWindow::l4iStatisticsDownloaded);
        openContestPage();
        QVERIFY(downloaded.wait(10000));
        QCOMPARE(downloaded.first(), QVariantList({ -1, kDay }));
        QCOMPARE(storedStatistics(), QStringList());
        QCOMPARE(contestTable()->model()->rowCount(), 0);
        QCOMPARE(statusAfterTick(), QStringLiteral("Responce error"));
    }

    // A double click asks for a participant's deals; they are stored under
    // the contest account and the participant's strategy, or nothing is
    // stored when the page is closed.
    void participantDeals_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("deals");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("failures");

        QTest::addRow("stored") << dealsAnswer()
                                << QStringList { "RTS 2012|Иван|RIH2|1|150000|3|2012-03-15T10:00:01",
                                                 "RTS 2012|Иван|RIH2|-1|150010|3|2012-03-15T10:05:00" }
                                << "Иван(2012-03-15) loaded\n" << "" << "1" << 0;
        QTest::addRow("a closed page") << FixtureHttpServer::bytes(ExchangePages::closedDealsPage().toUtf8())
                                       << QStringList() << "" << "Responce error" << "0" << 1;
    }

    void participantDeals()
    {
        QFETCH(Answer, answer);
        QFETCH(QStringList, deals);
        QFETCH(QString, info);
        QFETCH(QString, status);
        QFETCH(QString, marked);
        QFETCH(int, failures);
        QVERIFY(addDays(1, { "2012-03-15" }));
        QVERIFY(addStatistics(QStringLiteral("Иван"), 100000));
        server().route("POST", kPage2012, answer, { { QStringLiteral("act"), QStringLiteral("deals") } });
        QSignalSpy failed(window.get(), &MainWindow::l4iDealsDownloaded);
        openContestPage();
        QTRY_COMPARE(tableRow(QStringLiteral("Иван")), 0);
        QCOMPARE(downloadedMark(QStringLiteral("Иван")), QStringLiteral("0"));

        QTableView* table = contestTable();
        const QRect cell = table->visualRect(table->model()->index(0, kTraderColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(statusAfterTick(), QStringLiteral("Downloading..."));
        QVERIFY(settle(1, "POST"));
        QCOMPARE(contestTargets("POST"),
                 QStringList { QStringLiteral("POST ") + kPage2012 + QStringLiteral("?act=deals&pge=1&date=20120315&nick=%C8%E2%E0%ED") });

        QLabel* infoLabel = contestPanel()->getInfoLabel();
        if (failures == 0)
            QTRY_COMPARE_WITH_TIMEOUT(infoLabel->text(), info, 20000);
        else
            QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(statusAfterTick(), status);
        QCOMPARE(failed.count(), failures);
        if (failures)
            QCOMPARE(failed.first(), QVariantList({ -1, kDay, QStringLiteral("Иван"), 0 }));
        QCOMPARE(rows(QStringLiteral("select a.name, t.name, s.name, d.direction, d.price, d.volume, d.dt from deals d"
                                     " join accounts a on a.id = d.account_id join traders t on t.id = d.trader_id"
                                     " join symbols s on s.id = d.symbol_id order by d.dt"))
                     .replaceInStrings(QStringLiteral(".000"), QString()),
                 deals);
        QCOMPARE(storedStatistics(), QStringList { QStringLiteral("Иван|100000|") + marked });
        QTRY_COMPARE(downloadedMark(QStringLiteral("Иван")), marked);
        QCOMPARE(infoLabel->text(), info);
    }

    // Statistics downloads only for the years the exchange pages.
    void statisticsDownloadsBefore2013_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("requests");

        QTest::addRow("2012-12-28") << QDate(2012, 12, 28) << 1;
        QTest::addRow("2013-01-10") << QDate(2013, 1, 10) << 0;
        QTest::addRow("2014-03-03") << QDate(2014, 3, 3) << 0;
    }

    void statisticsDownloadsBefore2013()
    {
        QFETCH(QDate, day);
        QFETCH(int, requests);
        server().route("POST", QStringLiteral("/ru/statistics/%1/default.aspx").arg(day.year()), FixtureHttpServer::hang());
        window->l4iReqDownloadStatistics(nullptr, 1, day);
        QVERIFY(settle(requests));
    }

    // The stored downloads of a range replace the caller's list; a fill that
    // fails leaves it empty.
    void storedDealDownloads_data()
    {
        QTest::addColumn<bool>("journalThere");
        QTest::addColumn<QStringList>("downloads");

        QTest::addRow("stored downloads") << true << QStringList { "1|2012-03-15|a", "1|2012-03-16|b" };
        QTest::addRow("a failed fill") << false << QStringList();
    }

    void storedDealDownloads()
    {
        QFETCH(bool, journalThere);
        QFETCH(QStringList, downloads);
        QTemporaryDir noJournal;
        std::unique_ptr<MainWindowRun> withoutJournal;
        MainWindow* target = window.get();
        if (journalThere) {
            for (const QString& d : downloads) {
                const QStringList parts = d.split(QLatin1Char('|'));
                QVERIFY(run(side, QStringLiteral("execute procedure l4i_set_deals_download (?, 0, ?, ?, 1)"),
                            { parts[0].toInt(), parts[2], QDate::fromString(parts[1], Qt::ISODate) }));
            }
            // Another participant's download that failed does not count.
            QVERIFY(run(side, QStringLiteral("execute procedure l4i_set_deals_download (1, 0, 'c', ?, 0)"), { kDay }));
        } else {
            withoutJournal = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
            target = withoutJournal->window.get();
        }
        L4IWidget::DealsRequest old;
        old.market = 2;
        old.date = kDay;
        old.trader = QStringLiteral("old");
        QList<L4IWidget::DealsRequest> list { old };
        target->l4iFillDealDownloads(1, QDate(2012, 3, 1), QDate(2012, 3, 31), &list);
        QStringList read;
        for (const L4IWidget::DealsRequest& r : list)
            read << QStringLiteral("%1|%2|%3").arg(r.market).arg(r.date.toString(Qt::ISODate), r.trader);
        read.sort();
        QCOMPARE(read, downloads);
        if (withoutJournal)
            MainWindowRun::stop(withoutJournal);
    }

    // A participant's day opens on the Trades page with exactly the contest
    // account, the participant's strategy and that day, the lock off.
    void aParticipantsDayOnTheTradesPage()
    {
        for (const char* account : { "UX 2011", "UX 2012", "RTS 2011" }) {
            for (const char* trader : { "T1", "T2" })
                QVERIFY(run(side, QStringLiteral("execute procedure p_get_ids (?, ?, 'SYM', null)"),
                            { QString::fromLatin1(account), QString::fromLatin1(trader) }));
        }
        QVERIFY(run(side, QStringLiteral("execute procedure p_get_ids (null, null, 'SYM2', null)")));
        showWindow();
        window->actUpdateFilters();
        auto* toolBar = window->findChild<ToolBarWidget*>();
        toolBar->toggleLock(true);
        auto* trades = qobject_cast<TradesWidget*>(window->pageStack()->widget(2));
        QVERIFY(trades);

        window->l4iOpenTrades(2, QDate(2011, 5, 5), QStringLiteral("T1"));
        QCOMPARE(window->pageStack()->currentWidget(), trades);
        QVERIFY(!toolBar->isLocked());
        const FiltersWidget::FilterData f = trades->filterData();
        QStringList accounts;
        QStringList traders;
        QStringList symbols;
        for (const FiltersWidget::FilterItem& item : f.accounts)
            if (item.isChecked)
                accounts << item.name;
        for (const FiltersWidget::FilterItem& item : f.traders)
            if (item.isChecked)
                traders << item.name;
        for (const FiltersWidget::FilterItem& item : f.symbols)
            if (item.isChecked)
                symbols << item.name;
        QCOMPARE(accounts, QStringList { "UX 2011" });
        QCOMPARE(traders, QStringList { "T1" });
        QVERIFY(!f.symbols.isEmpty());
        QCOMPARE(symbols.size(), f.symbols.size());
        QCOMPARE(f.from, QDateTime(QDate(2011, 5, 5), QTime(0, 0, 0)));
        QCOMPARE(f.to, QDateTime(QDate(2011, 5, 5), QTime(23, 59, 59)));
        QVERIFY(f.flags.fromOn && f.flags.toOn && f.flags.longShortWords && !f.flags.dayRangeOn);
        QVERIFY(!f.joinAccounts && !f.joinTraders && !f.joinSymbols);

        // The page was filled with that request.
        QVERIFY(window->lastRequests().contains(trades));
        const DatabaseGateway::RequestFilters request = window->lastRequests().value(trades).filters;
        const qint64 account = JournalTesting::scalar(side, QStringLiteral("select id from accounts where name = 'UX 2011'"));
        const qint64 trader = JournalTesting::scalar(side, QStringLiteral("select id from traders where name = 'T1'"));
        QCOMPARE(request.accountIds, QVector<qint64> { account });
        QCOMPARE(request.traderIds, QVector<qint64> { trader });
        QCOMPARE(request.begin, f.from);
        QCOMPARE(request.end, f.to);
    }

    // The one contest page after the eight journal pages, beside its panel;
    // before it exists the switch changes only the panel.
    void theContestPageHasItsPlace()
    {
        showWindow();
        QStackedWidget* panels = window->findChild<QStackedWidget*>(QStringLiteral("stackedFiltersWidget"));
        QVERIFY(panels);
        QCOMPARE(panels->count(), 2);
        QCOMPARE(panels->widget(1), contestPanel());
        QCOMPARE(panels->currentIndex(), 0);
        QWidget* before = window->pageStack()->currentWidget();

        window->actSwitch(9);
        QCOMPARE(panels->currentWidget(), contestPanel());
        QCOMPARE(window->pageStack()->currentWidget(), before);
        QCOMPARE(window->pageStack()->count(), 8);
        window->actSwitch(3);
        QCOMPARE(panels->currentIndex(), 0);

        window->actNewL4I();
        L4IWidget* page = contestPage();
        QVERIFY(page);
        window->actNewL4I();
        QCOMPARE(window->pageStack()->count(), 9);
        QCOMPARE(contestPage(), page);
        QCOMPARE(window->findChildren<L4IWidget*>().size(), 1);

        window->actSwitch(9);
        QCOMPARE(panels->currentWidget(), contestPanel());
        QCOMPARE(window->pageStack()->currentWidget(), page);
        window->actSwitch(1);
        QCOMPARE(panels->currentIndex(), 0);
        QCOMPARE(window->pageStack()->currentIndex(), 0);

        // The page's questions reach the window.
        QList<L4IWidget::DealsRequest> downloads { L4IWidget::DealsRequest() };
        emit page->fillDealDownloads(1, QDate(2012, 3, 1), QDate(2012, 3, 31), &downloads);
        QVERIFY(downloads.isEmpty());
        emit page->openTrades(1, kDay, QStringLiteral("Иван"));
        QCOMPARE(window->pageStack()->currentIndex(), 2);
        QSignalSpy days(window.get(), &MainWindow::l4iUpdateDays);
        QVERIFY(addDays(1, { "2010-05-05" }));
        emit page->needDays(1, 2010);
        QCOMPARE(days.count(), 1);
    }

    // Made before the first show, the page joins the stack after the
    // journal pages when they come.
    void aContestPageMadeBeforeTheFirstShow()
    {
        window->actNewL4I();
        QCOMPARE(window->pageStack()->count(), 0);
        showWindow();
        QCOMPARE(window->pageStack()->count(), 9);
        QVERIFY(contestPage());
        QCOMPARE(window->pageStack()->currentIndex(), 0);
    }
};

QTEST_MAIN(MainWindowContestTest)
#include "tst_mainwindowcontest.moc"
