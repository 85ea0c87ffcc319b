// The main window's exchange data on a copy of the clean journal, with the
// exchange sites on a fixture server and the clock fixed: the provisional
// USD/RUB days asked for at the first show and after 17:00 and written back
// from the data timer, the days the references editor asks for, contract
// details merged into new symbols, instrument lists handed to the browser
// and the symbols it inserts.
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <json/value.h>

#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "exchangepages.h"
#include "fixturehttpserver.h"
#include "gatewaytestcase.h"
#include "guipause.h"
#include "importclock.h"
#include "instrumententry.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "rtsdatadownloader.h"
#include "sitesettings.h"
#include "tickerinfowidget.h"

using Entry = RtsLoaderReply::Instruments::Entry;
using JournalTesting::run;

namespace {

const QString kRatesPath = QStringLiteral("/export/derivatives/currency-rate.aspx");
const QString kContractPath = QStringLiteral("/ru/contract.aspx");
const QDate kDay(2014, 10, 15);

QDateTime at(const QString& time, int dayOffset = 0)
{
    return QDateTime(kDay.addDays(dayOffset), QTime::fromString(time, QStringLiteral("hh:mm:ss")));
}

// A rates export; each item is "yyyy-MM-dd hh:mm:ss=value".
QByteArray ratesXml(const QStringList& items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rtsdata><rates>\n");
    for (const QString& item : items) {
        const QStringList parts = item.split(QLatin1Char('='));
        xml += QStringLiteral("<rate moment=\"%1\" value=\"%2\"/>\n").arg(parts.value(0), parts.value(1));
    }
    return (xml + QStringLiteral("</rates></rtsdata>\n")).toUtf8();
}

// The rates export of the provisional days 6 to 8 May 2013: the 6th with a
// late rate, the 7th with a morning rate only, the 8th with a 16:00 rate.
QByteArray mayRates()
{
    return ratesXml({"2013-05-06 10:00:00=30.1", "2013-05-06 18:30:00=30.5", "2013-05-07 10:00:00=30.9",
        "2013-05-08 10:00:00=31.2", "2013-05-08 16:00:00=31.4"});
}

RtsLoaderReply* detailsReply(int status, bool found, const QString& ticker, int platform, const QString& currency,
                             double stepPrice, double lot = 1000, double step = 1, double commission = 0.5)
{
    auto* reply = new RtsLoaderReply(RtsLoaderReply::InstrumentDetails);
    reply->status = status;
    reply->info = new RtsLoaderReply::InstrumentInfo;
    reply->info->found = found;
    reply->info->market_platform = platform;
    reply->info->ticker = ticker;
    reply->info->full_code = QStringLiteral("Si-12.14");
    reply->info->short_code = ticker;
    reply->info->currency = currency;
    reply->info->lot = lot;
    reply->info->step = step;
    reply->info->step_price = stepPrice;
    reply->info->commission = commission;
    return reply;
}

} // namespace

class MainWindowExchangeTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    QSqlDatabase side;
    std::unique_ptr<DatabaseGateway> gateway;
    std::unique_ptr<FixtureHttpServer> server;
    Json::Value config;
    std::unique_ptr<MainWindow> window;

    RTSDataDownloader* downloader() const { return window->findChild<RTSDataDownloader*>(); }

    // Rows of a select on the test's own connection.
    QStringList rows(const QString& sql, const QVariantList& values = QVariantList())
    {
        return JournalTesting::rows(side, sql, values);
    }

    QStringList usdRows()
    {
        return rows(QStringLiteral("select d, rate, rts_updated from steps where steptype_id = 2 order by d"));
    }

    QStringList symbolRow(const QString& name)
    {
        return rows(QStringLiteral("select name, full_name, description, market_platform, steptype_id,"
                                   " commission_type, commission, use_lot, lot_volume, step, step_modifier,"
                                   " expiration from symbols where name = ?"),
            {name});
    }

    bool provisional(const QStringList& days)
    {
        for (const QString& d : days) {
            if (!run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 30, 0)"),
                    {QDate::fromString(d, Qt::ISODate)}))
                return false;
        }
        return true;
    }

    // The targets of the rate requests the server has seen.
    QStringList rateTargets() const
    {
        QStringList targets;
        for (const FixtureHttpServer::Request& r : server->requests()) {
            if (r.path == kRatesPath)
                targets << QStringLiteral("%1..%2").arg(r.field("moment_start"), r.field("moment_end"));
        }
        return targets;
    }

    // Waits for `count` requests, then a moment more so that a further one
    // would have come too.
    bool settle(int count)
    {
        if (count > 0 && !server->waitForRequests(count))
            return false;
        QTest::qWait(300);
        return true;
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

    void tickAt(const QDateTime& moment)
    {
        ImportClock::setFixed(moment);
        window->timerTimeout();
    }

    // A symbol new to the journal, as the gateway reports it, made pending.
    DatabaseGateway::SymbolInfo pendingSymbol(const QString& name, int platform)
    {
        DatabaseGateway::SymbolInfo s;
        s.id = gateway->insertSymbol(platform, name, QString());
        QVector<DatabaseGateway::SymbolInfo> all;
        if (gateway->fillSymbolEntries(&all, false)) {
            for (const DatabaseGateway::SymbolInfo& stored : all) {
                if (stored.id == s.id)
                    s = stored;
            }
        }
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        qRegisterMetaType<DatabaseGateway::SymbolInfo>("DatabaseGateway::SymbolInfo");
        qRegisterMetaType<RtsLoaderReply::InstrumentInfo>("RtsLoaderReply::InstrumentInfo");
        qRegisterMetaType<QList<Entry>>("QList<RtsLoaderReply::Instruments::Entry>");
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
        ImportClock::setFixed(at("10:00:00"));
        server = std::make_unique<FixtureHttpServer>();
        QVERIFY(server->start());
        SiteSettings::pointAllAt(server->address());
        // Contract pages the window asks for by itself never come, unless
        // a test serves them.
        server->route("GET", kContractPath, FixtureHttpServer::hang());
        QVERIFY(openJournal(journal, side));
        QVERIFY(startGateway(gateway, journal->folder()));
        newWindow();
    }

    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TickerInfoWidget*>(w))
                delete w;
        }
        if (window)
            window->close();
        window.reset();
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
        server.reset();
        SiteSettings::clear();
        ImportClock::reset();
    }

    void theFirstShowAsksForTheProvisionalDays_data()
    {
        QTest::addColumn<QStringList>("provisionalDays");
        QTest::addColumn<QStringList>("targets");
        QTest::addRow("three days") << QStringList {"2013-05-06", "2013-05-07", "2013-05-08"}
                                    << QStringList {"2013-05-06..2013-05-08"};
        QTest::addRow("one day") << QStringList {"2013-05-07"} << QStringList {"2013-05-07..2013-05-07"};
        QTest::addRow("none") << QStringList {} << QStringList {};
    }

    void theFirstShowAsksForTheProvisionalDays()
    {
        QFETCH(QStringList, provisionalDays);
        QFETCH(QStringList, targets);
        QVERIFY(provisional(provisionalDays));
        // A confirmed day is not asked for again.
        QVERIFY(run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 31, 1)"),
            {QDate(2013, 5, 9)}));
        server->route("GET", kRatesPath, FixtureHttpServer::bytes(mayRates()));
        showWindow();
        QVERIFY(settle(targets.size()));
        QCOMPARE(rateTargets(), targets);
        // A second show asks nothing, even once the interval is over.
        window->hide();
        ImportClock::setFixed(at("10:10:00"));
        showWindow();
        QVERIFY(settle(0));
        QCOMPARE(rateTargets(), targets);
    }

    // The first show at `shown` asks once; then the data timer ticks at the
    // times given ("+1 17:00:01" is the next day).
    void theDailyCheckRunsInTheMinuteAfterFive_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<int>("checks");
        QTest::addRow("17:00:00 is not after five") << "10:00:00" << QStringList {"17:00:00"} << 0;
        QTest::addRow("17:00:01 asks") << "10:00:00" << QStringList {"17:00:01"} << 1;
        QTest::addRow("the rest of the minute is refused")
            << "10:00:00" << QStringList {"17:00:01", "17:00:02", "17:00:30", "17:00:59"} << 1;
        QTest::addRow("17:01:00 is past the minute") << "10:00:00" << QStringList {"17:01:00"} << 0;
        QTest::addRow("any second of the minute") << "10:00:00" << QStringList {"17:00:00", "17:00:45"} << 1;
        QTest::addRow("shown less than five minutes before") << "16:56:00" << QStringList {"17:00:01"} << 0;
        QTest::addRow("shown five minutes before") << "16:55:01" << QStringList {"17:00:01"} << 1;
        QTest::addRow("once a day") << "10:00:00" << QStringList {"17:00:01", "17:00:02", "+1 17:00:01"} << 2;
        QTest::addRow("the clock put back") << "17:30:00" << QStringList {"17:00:01"} << 0;
    }

    void theDailyCheckRunsInTheMinuteAfterFive()
    {
        QFETCH(QString, shown);
        QFETCH(QStringList, ticks);
        QFETCH(int, checks);
        QVERIFY(provisional({"2013-05-06"}));
        server->route("GET", kRatesPath, FixtureHttpServer::bytes(ratesXml({})));
        ImportClock::setFixed(at(shown));
        showWindow();
        QVERIFY(settle(1));
        for (const QString& tick : ticks) {
            if (tick.startsWith(QLatin1String("+1 ")))
                tickAt(at(tick.mid(3), 1));
            else
                tickAt(at(tick));
        }
        QVERIFY(settle(1 + checks));
        QCOMPARE(rateTargets().size(), 1 + checks);
    }

    // The daily check's rates are written 16 s after it, not 15 s.
    void theDailyRatesAreWrittenBackAfterFifteenSeconds_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("arrives"); // the downloader has a rate for the 6th
        QTest::addColumn<QStringList>("written");
        const QStringList unchanged {"2013-05-06|30|0", "2013-05-07|30|0", "2013-05-08|30|0"};
        QTest::addRow("late rates") << mayRates() << 200 << true
                                    << QStringList {"2013-05-06|30.5|1", "2013-05-07|30|0", "2013-05-08|31.4|1"};
        QTest::addRow("a rate of 1 or less")
            << ratesXml({"2013-05-06 10:00:00=0.8", "2013-05-06 18:00:00=0.9", "2013-05-08 10:00:00=1",
                   "2013-05-08 18:00:00=1"})
            << 200 << true << unchanged;
        QTest::addRow("a moment at 15:10") << ratesXml({"2013-05-06 10:00:00=30.1", "2013-05-06 18:30:00=30.5",
                                                  "2013-05-07 15:10:00=30.7"})
                                           << 200 << false << unchanged;
        QTest::addRow("a server error") << mayRates() << 500 << false << unchanged;
    }

    void theDailyRatesAreWrittenBackAfterFifteenSeconds()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, arrives);
        QFETCH(QStringList, written);
        QVERIFY(provisional({"2013-05-06", "2013-05-07", "2013-05-08"}));
        server->route("GET", kRatesPath, FixtureHttpServer::bytes(reply, status, "text/xml"));
        showWindow();
        QVERIFY(settle(1));
        QCOMPARE(rateTargets(), QStringList {"2013-05-06..2013-05-08"});
        const QStringList before = usdRows();
        if (arrives)
            QTRY_VERIFY(downloader()->rateMoment(QDate(2013, 5, 6)).isValid());
        QCOMPARE(downloader()->rateMoment(QDate(2013, 5, 6)).isValid(), arrives);
        const int from = mark();
        tickAt(at("10:00:15"));
        QCOMPARE(usdRows(), before);
        tickAt(at("10:00:16"));
        QCOMPARE(usdRows(), written);
        // Rates of 1 or less never reach the journal.
        QVERIFY(!logged(QStringLiteral("rate not stored"), from, 4));
        // The days are forgotten: a later rate is not written by this check.
        QVERIFY(run(side, QStringLiteral("update steps set rate = 30, rts_updated = 0 where steptype_id = 2")));
        tickAt(at("10:00:30"));
        QCOMPARE(usdRows(), before);
    }

    // A single day downloaded `age` ago.
    void aRequestedDayIsAskedAgainOnceItsRateIsOld_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<int>("requests");
        QTest::addRow("5 minutes") << 300 << 1;
        QTest::addRow("10 minutes") << 600 << 1;
        QTest::addRow("10 minutes and a second") << 601 << 2;
        QTest::addRow("ahead of the clock") << -60 << 1;
    }

    void aRequestedDayIsAskedAgainOnceItsRateIsOld()
    {
        QFETCH(int, ageSeconds);
        QFETCH(int, requests);
        server->route("GET", kRatesPath, FixtureHttpServer::bytes(mayRates()));
        window->updateUSD(QDate(2013, 5, 6), QDate(2013, 5, 6));
        QVERIFY(settle(1));
        QTRY_VERIFY(downloader()->rateMoment(QDate(2013, 5, 6)).isValid());
        // The tick writes the rate whatever its value, and the day is done.
        tickAt(at("10:00:01"));
        QCOMPARE(usdRows(), QStringList {"2013-05-06|30.5|1"});
        ImportClock::setFixed(at("10:00:00").addSecs(ageSeconds));
        window->updateUSD(QDate(2013, 5, 6), QDate(2013, 5, 6));
        QVERIFY(settle(requests));
        QCOMPARE(rateTargets(), QVector<QString>(requests, QStringLiteral("2013-05-06..2013-05-06")).toList());
    }

    void requestedDaysAreAskedForAsARange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("written");
        QTest::addRow("6 to 8 May") << QDate(2013, 5, 6) << QDate(2013, 5, 8) << QStringList {"2013-05-06..2013-05-08"}
                                    << QStringList {"2013-05-06|30.5|1", "2013-05-08|31.4|1"};
        QTest::addRow("from after to") << QDate(2013, 5, 8) << QDate(2013, 5, 6)
                                       << QStringList {"2013-05-08..2013-05-08"} << QStringList {"2013-05-08|31.4|1"};
        QTest::addRow("no first day") << QDate() << QDate(2013, 5, 6) << QStringList {} << QStringList {};
    }

    void requestedDaysAreAskedForAsARange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, written);
        server->route("GET", kRatesPath, FixtureHttpServer::bytes(mayRates()));
        window->updateUSD(from, to);
        QVERIFY(settle(targets.size()));
        QCOMPARE(rateTargets(), targets);
        if (!written.isEmpty())
            QTRY_VERIFY(downloader()->rateMoment(QDate(2013, 5, 8)).isValid());
        tickAt(at("10:00:01"));
        QCOMPARE(usdRows(), written);
    }

    // Days without a rate stay asked for through eleven fruitless ticks;
    // the twelfth drops them, so a rate that comes later is not written.
    void requestedDaysAreDroppedOnTheTwelfthFruitlessTick_data()
    {
        QTest::addColumn<int>("fruitless");
        QTest::addColumn<QStringList>("written");
        QTest::addRow("11") << 11 << QStringList {"2013-05-06|30.5|1"};
        QTest::addRow("12") << 12 << QStringList {};
    }

    void requestedDaysAreDroppedOnTheTwelfthFruitlessTick()
    {
        QFETCH(int, fruitless);
        QFETCH(QStringList, written);
        server->route("GET", kRatesPath,
            QList<FixtureHttpServer::Answer> {FixtureHttpServer::bytes(ratesXml({})),
                FixtureHttpServer::bytes(mayRates())});
        window->updateUSD(QDate(2013, 5, 6), QDate(2013, 5, 7));
        QVERIFY(settle(1));
        for (int i = 0; i < fruitless; ++i)
            tickAt(at("10:00:01").addSecs(i));
        QVERIFY(usdRows().isEmpty());
        downloader()->updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 7));
        QVERIFY(settle(2));
        QTRY_VERIFY(downloader()->rateMoment(QDate(2013, 5, 6)).isValid());
        tickAt(at("10:01:00"));
        QCOMPARE(usdRows(), written);
    }

    // A new ticker's details complete its symbol; the step modifier of a
    // dollar contract comes in steps of its step price.
    void theStepModifierFollowsTheCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("stepPrice");
        QTest::addColumn<double>("modifier");
        QTest::addColumn<int>("stepType");
        QTest::addRow("USD 4.99") << "USD" << 4.99 << 0.1 << 2;
        QTest::addRow("USD 5") << "USD" << 5.0 << 0.2 << 2;
        QTest::addRow("USD 7") << "USD" << 7.0 << 0.2 << 2;
        QTest::addRow("USD 10") << "USD" << 10.0 << 0.5 << 2;
        QTest::addRow("USD 19.99") << "USD" << 19.99 << 0.5 << 2;
        QTest::addRow("USD 20") << "USD" << 20.0 << 1.0 << 2;
        QTest::addRow("RUR 12.5") << "RUR" << 12.5 << 12.5 << 1;
        // Not given: the symbol's own value stays.
        QTest::addRow("USD 0") << "USD" << 0.0 << 3.0 << 2;
        QTest::addRow("RUR not given") << "RUR" << -1.0 << 3.0 << 1;
    }

    void theStepModifierFollowsTheCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(double, stepPrice);
        QFETCH(double, modifier);
        QFETCH(int, stepType);
        DatabaseGateway::SymbolInfo pending = pendingSymbol(QStringLiteral("SiZ4"), 121);
        QVERIFY(pending.id > 0);
        pending.stepModifier = 3.0;
        window->recvNewTickers({pending});
        QSignalSpy sent(window.get(), &MainWindow::sendUpdatedSymbol);
        window->rtsLoaderRecv(detailsReply(1, true, QStringLiteral("SiZ4"), 121, currency, stepPrice));
        QCOMPARE(sent.size(), 1);
        const auto si = sent.at(0).at(0).value<DatabaseGateway::SymbolInfo>();
        QCOMPARE(si.stepModifier, modifier);
        QCOMPARE(si.id, pending.id);
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")),
            QStringList {QStringLiteral("SiZ4|Si-12.14||121|%1|%2|0.5|0|1000|1|%3|")
                             .arg(stepType)
                             .arg(pending.commissionType)
                             .arg(modifier)});
    }

    // Details taken over only where the page gave them; the lot is used on
    // the spot and MICEX platforms.
    void detailsMergeIntoThePendingSymbol_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<double>("lot");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("commission");
        QTest::addColumn<QString>("stored");
        QTest::addRow("futures, all given") << 121 << 1000.0 << 1.0 << 0.5 << "121|0.5|0|1000|1";
        QTest::addRow("futures, no commission") << 121 << 1000.0 << 1.0 << -1.0 << "121|0.7|0|1000|1";
        QTest::addRow("no lot, no step") << 122 << -1.0 << -1.0 << 0.0 << "122|0|0|5|2";
        QTest::addRow("MICEX") << 1 << 10.0 << 0.01 << 0.5 << "1|0.5|1|10|0.01";
        QTest::addRow("RTS standard") << 101 << 1.0 << 0.5 << 0.5 << "101|0.5|1|1|0.5";
        QTest::addRow("RTS classic") << 102 << 1.0 << 0.5 << 0.5 << "102|0.5|1|1|0.5";
        QTest::addRow("UX spot") << 301 << 1.0 << 0.5 << 0.5 << "301|0.5|1|1|0.5";
        QTest::addRow("platform 501") << 501 << 1.0 << 0.5 << 0.5 << "501|0.5|1|1|0.5";
        QTest::addRow("UX futures") << 321 << 1.0 << 0.5 << 0.5 << "321|0.5|0|1|0.5";
    }

    void detailsMergeIntoThePendingSymbol()
    {
        QFETCH(int, platform);
        QFETCH(double, lot);
        QFETCH(double, step);
        QFETCH(double, commission);
        QFETCH(QString, stored);
        DatabaseGateway::SymbolInfo pending = pendingSymbol(QStringLiteral("SiZ4"), platform);
        pending.commission = 0.7;
        pending.lotVolume = 5;
        pending.step = 2;
        window->recvNewTickers({pending});
        window->rtsLoaderRecv(detailsReply(1, true, QStringLiteral("SiZ4"), platform, "RUR", 1, lot, step, commission));
        QCOMPARE(rows(QStringLiteral("select market_platform, commission, use_lot, lot_volume, step from symbols"
                                     " where name = 'SiZ4'")),
            QStringList {stored});
        // Completed: later details are shown but stored no more.
        QSignalSpy sent(window.get(), &MainWindow::sendUpdatedSymbol);
        window->rtsLoaderRecv(detailsReply(1, true, QStringLiteral("SiZ4"), 121, "USD", 20, 7, 7, 7));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(rows(QStringLiteral("select market_platform, commission, use_lot, lot_volume, step from symbols"
                                     " where name = 'SiZ4'")),
            QStringList {stored});
    }

    // A reply that did not name the contract leaves the symbol pending and
    // unchanged; a good one after it completes it.
    void aBadDetailsReplyLeavesThePendingSymbol_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("logged");
        QTest::addRow("nothing found") << 1 << false << "InstrumentInfo Success : ticker= SiZ4";
        QTest::addRow("page rejected") << -1 << true << "InstrumentInfo Fail : ticker= SiZ4";
        QTest::addRow("network error") << -100 << false << "InstrumentInfo Fail : ticker= SiZ4";
    }

    void aBadDetailsReplyLeavesThePendingSymbol()
    {
        QFETCH(int, status);
        QFETCH(bool, found);
        QFETCH(QString, logged);
        const DatabaseGateway::SymbolInfo pending = pendingSymbol(QStringLiteral("SiZ4"), 121);
        window->recvNewTickers({pending});
        const QStringList before = symbolRow(QStringLiteral("SiZ4"));
        QSignalSpy sent(window.get(), &MainWindow::sendUpdatedSymbol);
        QSignalSpy shown(window.get(), &MainWindow::rtsInstrumentInfoDownloaded);
        const int from = mark();
        window->rtsLoaderRecv(detailsReply(status, found, QStringLiteral("SiZ4"), 121, "USD", 20));
        QVERIFY(writer->waitFor(logged, from, 10000, QStringLiteral("ui")));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(sent.size(), 0);
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")), before);
        window->rtsLoaderRecv(detailsReply(1, true, QStringLiteral("SiZ4"), 121, "USD", 20));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")), QStringList {"SiZ4|Si-12.14||121|2|1|0.5|0|1000|1|1|"});
    }

    void detailsOfATickerNoSymbolWaitsFor_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("sent");
        QTest::addRow("asked for by a dialog") << true << 1;
        QTest::addRow("never asked for") << false << 0;
    }

    void detailsOfATickerNoSymbolWaitsFor()
    {
        QFETCH(bool, asked);
        QFETCH(int, sent);
        const DatabaseGateway::SymbolInfo stored = pendingSymbol(QStringLiteral("SiZ4"), 121);
        QVERIFY(stored.id > 0);
        const QStringList before = symbolRow(QStringLiteral("SiZ4"));
        if (asked)
            window->updateSymbol(121, QStringLiteral("SiZ4"));
        QSignalSpy updated(window.get(), &MainWindow::sendUpdatedSymbol);
        QSignalSpy shown(window.get(), &MainWindow::rtsInstrumentInfoDownloaded);
        window->rtsLoaderRecv(detailsReply(1, true, QStringLiteral("SiZ4"), 121, "USD", 20));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).value<RtsLoaderReply::InstrumentInfo>().full_code, QStringLiteral("Si-12.14"));
        QCOMPARE(updated.size(), sent);
        if (sent) {
            const auto si = updated.at(0).at(0).value<DatabaseGateway::SymbolInfo>();
            QCOMPARE(si.id, qint64(-1));
            QCOMPARE(si.stepModifier, 1.0);
        }
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")), before);
    }

    // Through the real loader: the first contract page finds nothing, the
    // second, asked for again, names the contract.
    void aLaterContractPageCompletesTheSymbol()
    {
        const QString found = ExchangePages::contractPage({{QStringLiteral("Полный код контракта"), "Si-12.14"},
            {QStringLiteral("Котировка"), QStringLiteral("в рублях")},
            {QStringLiteral("Лот"), QStringLiteral("1&nbsp;000")}, {QStringLiteral("Шаг цены"), "1"},
            {QStringLiteral("Стоимость шага цены"), "1"}, {QStringLiteral("Сбор за скальперскую сделку"), "0,5"}});
        const QString nothing = QStringLiteral("<html><body>Извините, по Вашим критериям ничего не найдено</body></html>");
        server->route("GET", kContractPath,
            QList<FixtureHttpServer::Answer> {FixtureHttpServer::bytes(nothing.toUtf8()),
                FixtureHttpServer::bytes(found.toUtf8())});
        const DatabaseGateway::SymbolInfo pending = pendingSymbol(QStringLiteral("SiZ4"), 121);
        const QStringList before = symbolRow(QStringLiteral("SiZ4"));
        QSignalSpy shown(window.get(), &MainWindow::rtsInstrumentInfoDownloaded);
        window->recvNewTickers({pending});
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(server->requests().value(0).field("code"), QStringLiteral("SiZ4"));
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")), before);
        window->updateSymbol(121, QStringLiteral("SiZ4"));
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(symbolRow(QStringLiteral("SiZ4")), QStringList {"SiZ4|Si-12.14||121|1|1|0.5|0|1000|1|1|"});
    }

    void instrumentListsReachTheBrowser_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<QString>("logged");
        QTest::addRow("done") << 1 << 121 << 121 << "Instruments Success : market_platform= 121 , count= 2";
        QTest::addRow("rejected page") << -1 << 121 << -121 << "Instruments Fail : market_platform= 121 , count= 2";
        QTest::addRow("network error") << -100 << 322 << -322 << "Instruments Fail : market_platform= 322 , count= 2";
    }

    void instrumentListsReachTheBrowser()
    {
        QFETCH(int, status);
        QFETCH(int, platform);
        QFETCH(int, emitted);
        QFETCH(QString, logged);
        auto* reply = new RtsLoaderReply(RtsLoaderReply::InstrumentList);
        reply->status = status;
        reply->instruments = new RtsLoaderReply::Instruments;
        reply->instruments->market_platform = platform;
        reply->instruments->entries << new Entry(instrumentEntry("SiZ4", "Si-12.14"))
                                    << new Entry(instrumentEntry("RIZ4", "RTS-12.14", "", QDate(), {"100"}));
        QSignalSpy lists(window.get(), &MainWindow::rtsInstrumentsDownloaded);
        const int from = mark();
        window->rtsLoaderRecv(reply);
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.at(0).at(0).toInt(), emitted);
        const auto entries = lists.at(0).at(1).value<QList<Entry>>();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).name, QStringLiteral("RIZ4"));
        QCOMPARE(entries.at(1).strikes, QStringList {"100"});
        QVERIFY(writer->waitFor(logged, from, 10000, QStringLiteral("ui")));
    }

    void contestRepliesAreReleasedUnread()
    {
        QSignalSpy lists(window.get(), &MainWindow::rtsInstrumentsDownloaded);
        QSignalSpy details(window.get(), &MainWindow::rtsInstrumentInfoDownloaded);
        for (int type : {4, 5, 6}) {
            auto* reply = new RtsLoaderReply(type);
            reply->status = 1;
            reply->days = new RtsLoaderReply::Days;
            window->rtsLoaderRecv(reply);
        }
        QCOMPARE(lists.size() + details.size(), 0);
    }

    void theBrowserShowsTheDownloadedList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::addRow("one page") << 200 << 2;
        QTest::addRow("a server error") << 500 << 0;
    }

    void theBrowserShowsTheDownloadedList()
    {
        QFETCH(int, status);
        QFETCH(int, rows);
        const QString page = ExchangePages::listPage(QString(),
            {ExchangePages::futuresRow("SiZ4", "Si-12.14", "15.12.2014"),
                ExchangePages::futuresRow("RIZ4", "RTS-12.14", "15.12.2014")});
        server->route("POST", QStringLiteral("/ru/derivatives/contracts.aspx"),
            FixtureHttpServer::bytes(page.toUtf8(), status));
        const auto openBrowsers = [] {
            QList<TickerInfoWidget*> found;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<TickerInfoWidget*>(w))
                    found << b;
            }
            return found;
        };
        QVERIFY(openBrowsers().isEmpty());
        window->actTickers();
        window->actTickers();
        // Every call opens a window of its own.
        const QList<TickerInfoWidget*> browsers = openBrowsers();
        QCOMPARE(browsers.size(), 2);
        TickerInfoWidget* browser = browsers.at(0);
        QVERIFY(browser->isVisible());
        QVERIFY(browser->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(browser->windowModality(), Qt::ApplicationModal);
        QCOMPARE(browser->parentWidget(), nullptr);
        browsers.at(1)->close();
        QSignalSpy lists(window.get(), &MainWindow::rtsInstrumentsDownloaded);
        browser->findChild<QPushButton*>(QStringLiteral("btnDownload"))->click();
        QTRY_COMPARE(lists.size(), 1);
        QCOMPARE(server->requests().value(0).field("type"), QStringLiteral("F"));
        auto* table = browser->findChild<QTableWidget*>(QStringLiteral("tblRtsFutures"));
        QCOMPARE(table->rowCount(), rows);
        if (rows)
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Si-12.14"));
        // Closed, both are gone.
        browser->close();
        QTRY_VERIFY(openBrowsers().isEmpty());
    }

    // Each entry of a list as the journal stores it: name, full name,
    // description, platform, commission type, lot use, lot, expiration.
    void addTickersMakesTheSymbolsOfAList_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QStringList>("symbols");
        const QDate dec(2014, 12, 15);
        QTest::addRow("MICEX") << 1
                               << QList<Entry> {instrumentEntry("SBER", "Сбербанк", "", QDate(), {}, "", 0, 10),
                                      instrumentEntry("GAZP", "Газпром", "", QDate(), {}, "", 0, 0)}
                               << QStringList {"GAZP|Газпром||1|2|1|1|", "SBER|Сбербанк||1|2|1|10|"};
        QTest::addRow("RTS standard") << 101 << QList<Entry> {instrumentEntry("GAZP", "RU0007661625", "Газпром")}
                                      << QStringList {"GAZP|RU0007661625|Газпром|101|3|1|1|"};
        QTest::addRow("RTS classic") << 102 << QList<Entry> {instrumentEntry("GAZP", "RU0007661625", "Газпром")}
                                     << QStringList {"GAZP|RU0007661625|Газпром|102|3|1|1|"};
        QTest::addRow("UX spot") << 301 << QList<Entry> {instrumentEntry("UNAF", "UA4000058002", "Укрнафта")}
                                 << QStringList {"UNAF|UA4000058002|Укрнафта|301|2|1|1|"};
        QTest::addRow("RTS futures") << 121 << QList<Entry> {instrumentEntry("SiZ4", "Si-12.14", "Futures", dec)}
                                     << QStringList {"SiZ4|Si-12.14|Futures|121|1|0|1|2014-12-15"};
        QTest::addRow("UX futures") << 321 << QList<Entry> {instrumentEntry("UXZ4", "UX-12.14", "Futures", dec)}
                                    << QStringList {"UXZ4|UX-12.14|Futures|321|1|0|1|2014-12-15"};
        QTest::addRow("RTS options")
            << 122 << QList<Entry> {instrumentEntry("RIx", "RTS-12.14MxCA", "Call", dec, {"100", "105"})}
            << QStringList {"RI100|RTS-12.14M100CA|Call|122|1|0|1|2014-12-15",
                   "RI105|RTS-12.14M105CA|Call|122|1|0|1|2014-12-15"};
        QTest::addRow("a run of x once") << 322 << QList<Entry> {instrumentEntry("UXxx", "UXxxP", "Put", dec, {"1000.5"})}
                                         << QStringList {"UX1000.5|UX1000.5P|Put|322|1|0|1|2014-12-15"};
        QTest::addRow("options without strikes") << 122 << QList<Entry> {instrumentEntry("RIx", "RTS", "Call", dec)}
                                                 << QStringList {};
        QTest::addRow("no such platform") << 201 << QList<Entry> {instrumentEntry("SBER", "Сбербанк")} << QStringList {};
    }

    void addTickersMakesTheSymbolsOfAList()
    {
        QFETCH(int, platform);
        QFETCH(QList<Entry>, entries);
        QFETCH(QStringList, symbols);
        const QString select = QStringLiteral(
            "select name, full_name, description, market_platform, commission_type, use_lot, lot_volume,"
            " expiration from symbols order by name");
        const QStringList before = rows(select);
        window->addTickers(platform, entries);
        QStringList added = rows(select);
        for (const QString& row : before)
            added.removeOne(row);
        QCOMPARE(added, symbols);
    }
};

QTEST_MAIN(MainWindowExchangeTest)
#include "tst_mainwindowexchange.moc"
