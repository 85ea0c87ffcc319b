#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include "boundeddownload.h"
#include "exchangefixture.h"
#include "importclock.h"
#include "rtsdatadownloader.h"
#include "sitesettings.h"

namespace {

const QString kRatesPath = QStringLiteral("/export/derivatives/currency-rate.aspx");
const QDateTime kNow(QDate(2014, 12, 1), QTime(12, 0, 0));

QString ratesTarget(const QString& first, const QString& last)
{
    return kRatesPath + QStringLiteral("?language=ru&currency=USD/RUB&moment_start=%1&moment_end=%2").arg(first, last);
}

// An export of the rates: each item is "moment|value"; "-" leaves the
// moment out.
QByteArray ratesXml(const QStringList& rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rtsdata><rates>\n";
    for (const QString& row : rows) {
        const QString moment = row.section(QLatin1Char('|'), 0, 0);
        const QString value = row.section(QLatin1Char('|'), 1);
        xml += "<rate ";
        if (moment != QLatin1String("-"))
            xml += "moment=\"" + moment.toUtf8() + "\" ";
        xml += "value=\"" + value.toUtf8() + "\"/>\n";
    }
    return xml + "</rates></rtsdata>\n";
}

} // namespace

// USD/RUB rates from the exchange's export, against a fixture server.
class TestRtsDataDownloader : public QObject
{
    Q_OBJECT

    ExchangeFixture m_fixture;
    FixtureHttpServer& m_server = m_fixture.server();

    static bool handled(RTSDataDownloader& downloader, QSignalSpy& finished, int count)
    {
        return ExchangeFixture::handled(&downloader, finished, count);
    }

    static QNetworkAccessManager* managerOf(RTSDataDownloader& downloader)
    {
        return ExchangeFixture::managerOf(&downloader);
    }

    static QStringList targets(const QList<FixtureHttpServer::Request>& requests)
    {
        QStringList out;
        for (const FixtureHttpServer::Request& r : requests)
            out << QString::fromLatin1(r.target);
        out.sort();
        return out;
    }

    // One request answered with `body`; true when it was handled.
    bool load(RTSDataDownloader& downloader, const QByteArray& body, int status = 200)
    {
        m_server.clearRoutes();
        m_server.route("GET", kRatesPath, FixtureHttpServer::bytes(body, status, "text/xml"));
        QSignalSpy finished(managerOf(downloader), &QNetworkAccessManager::finished);
        downloader.updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 8));
        return handled(downloader, finished, 1);
    }

private slots:
    void init() { QVERIFY(m_fixture.start(kNow)); }
    void cleanup() { m_fixture.finish(); }

    void metaObjectOffersThePartsMethods()
    {
        const QMetaObject& mo = RTSDataDownloader::staticMetaObject;
        QCOMPARE(QString::fromLatin1(mo.className()), QStringLiteral("RTSDataDownloader"));
        QStringList methods;
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
            methods << QString::fromLatin1(mo.method(i).methodSignature());
        QCOMPARE(methods, (QStringList{ "futuresListUpdated()", "futuresInfoUpdated(QString)", "usdRatesUpdated()",
                                        "updateFuturesList()", "updateFuturesInfo(QString)",
                                        "updateUSDRates(QDate,QDate)", "mgrFinished(QNetworkReply*)",
                                        "timerReceived()" }));
    }

    void rangeGivesRequests_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("a year in two requests sharing a day")
            << QDate(2012, 1, 1) << QDate(2012, 12, 31)
            << QStringList{ ratesTarget("2012-01-01", "2012-06-29"), ratesTarget("2012-06-29", "2012-12-31") };
        QTest::addRow("200 days in one") << QDate(2013, 1, 1) << QDate(2013, 7, 20)
                                         << QStringList{ ratesTarget("2013-01-01", "2013-07-20") };
        QTest::addRow("201 days in two")
            << QDate(2013, 1, 1) << QDate(2013, 7, 21)
            << QStringList{ ratesTarget("2013-01-01", "2013-06-30"), ratesTarget("2013-06-30", "2013-07-21") };
        QTest::addRow("450 days in three")
            << QDate(2012, 1, 1) << QDate(2013, 3, 26)
            << QStringList{ ratesTarget("2012-01-01", "2012-06-29"), ratesTarget("2012-06-29", "2012-12-26"),
                            ratesTarget("2012-12-26", "2013-03-26") };
        QTest::addRow("one day") << QDate(2013, 5, 6) << QDate(2013, 5, 6)
                                 << QStringList{ ratesTarget("2013-05-06", "2013-05-06") };
        QTest::addRow("invalid begin") << QDate() << QDate(2010, 1, 31)
                                       << QStringList{ ratesTarget("2009-11-02", "2010-01-31") };
        QTest::addRow("begin before the first day") << QDate(2005, 1, 1) << QDate(2009, 12, 1)
                                                    << QStringList{ ratesTarget("2009-11-02", "2009-12-01") };
        QTest::addRow("invalid end") << QDate(2014, 11, 1) << QDate()
                                     << QStringList{ ratesTarget("2014-11-01", "2014-12-01") };
        QTest::addRow("end after today") << QDate(2014, 11, 1) << QDate(2015, 3, 1)
                                         << QStringList{ ratesTarget("2014-11-01", "2014-12-01") };
        QTest::addRow("begin after end") << QDate(2013, 5, 8) << QDate(2013, 5, 6) << QStringList();
        QTest::addRow("both after today") << QDate(2015, 1, 1) << QDate(2015, 2, 1) << QStringList();
    }
    void rangeGivesRequests()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QStringList, expected);
        m_server.route("GET", kRatesPath, FixtureHttpServer::bytes(ratesXml({}), 200, "text/xml"));
        RTSDataDownloader downloader(nullptr);
        QSignalSpy finished(managerOf(downloader), &QNetworkAccessManager::finished);
        downloader.updateUSDRates(begin, end);
        // Every request is out before the call returns; none is answered yet.
        QCOMPARE(finished.count(), 0);
        QVERIFY(handled(downloader, finished, expected.size()));
        QTest::qWait(100);
        QCOMPARE(finished.count(), expected.size());
        QCOMPARE(targets(m_server.requests()), expected);
    }

    void replyGivesRates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");  // "date=rate"; -1: nothing stored
        QTest::addColumn<bool>("signalled");
        QTest::addRow("morning and evening")
            << ratesXml({ "2013-05-06 10:00:00|30.1", "2013-05-06 18:00:00|30.5" })
            << QStringList{ "2013-05-06=30.5" } << true;
        QTest::addRow("mornings only") << ratesXml({ "2013-05-06 10:00:00|30.1", "2013-05-06 11:00:00|30.2" })
                                       << QStringList{ "2013-05-06=-1" } << false;
        QTest::addRow("16:00 is late and 14:59:59 early")
            << ratesXml({ "2013-05-06 14:59:59|30.1", "2013-05-06 16:00:00|30.7" })
            << QStringList{ "2013-05-06=30.7" } << true;
        QTest::addRow("any 15:xx moment")
            << ratesXml({ "2013-05-06 10:00:00|30.1", "2013-05-06 18:00:00|30.5", "2013-05-07 15:10:00|31" })
            << QStringList{ "2013-05-06=-1", "2013-05-07=-1" } << false;
        QTest::addRow("15:59:59") << ratesXml({ "2013-05-06 10:00:00|30.1", "2013-05-06 15:59:59|30.5",
                                                "2013-05-06 18:00:00|30.6" })
                                  << QStringList{ "2013-05-06=-1" } << false;
        QTest::addRow("comma decimal")
            << ratesXml({ "2013-05-06 10:00:00|30,1", "2013-05-06 18:00:00|30.5",
                          "2013-05-07 10:00:00|31.1", "2013-05-07 18:00:00|31.5" })
            << QStringList{ "2013-05-06=-1", "2013-05-07=-1" } << false;
        QTest::addRow("T in the moment")
            << ratesXml({ "2013-05-07 10:00:00|31.1", "2013-05-07 18:00:00|31.5", "2013-05-06T10:00:00|30.1" })
            << QStringList{ "2013-05-07=-1" } << false;
        QTest::addRow("missing moment") << ratesXml({ "2013-05-07 10:00:00|31.1", "2013-05-07 18:00:00|31.5", "-|30" })
                                        << QStringList{ "2013-05-07=-1" } << false;
        QTest::addRow("value 0 drops that date alone")
            << ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|0", "2013-05-07 10:00:00|31",
                          "2013-05-07 18:00:00|32" })
            << QStringList{ "2013-05-06=-1", "2013-05-07=32" } << true;
        QTest::addRow("negative morning")
            << ratesXml({ "2013-05-06 10:00:00|-30", "2013-05-06 18:00:00|31" }) << QStringList{ "2013-05-06=-1" }
            << false;
        QTest::addRow("a later value completes the date again")
            << ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31", "2013-05-06 17:00:00|32" })
            << QStringList{ "2013-05-06=32" } << true;
        QTest::addRow("dates apart") << ratesXml({ "2013-05-06 10:00:00|30", "2013-05-07 18:00:00|31" })
                                     << QStringList{ "2013-05-06=-1", "2013-05-07=-1" } << false;
        QTest::addRow("rates at any depth")
            << QByteArray("<a><b><rate moment=\"2013-05-08 09:00:00\" value=\"33\"/></b>"
                          "<rate moment=\"2013-05-08 19:00:00\" value=\"33.25\"/></a>")
            << QStringList{ "2013-05-08=33.25" } << true;
        QTest::addRow("a NUL ends the text")
            << ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31" }) + QByteArray(1, '\0')
                   + "<rate moment=\"x\"/>"
            << QStringList{ "2013-05-06=31" } << true;
        QTest::addRow("not XML") << QByteArray("<html>Service unavailable") << QStringList{ "2013-05-06=-1" } << false;
        QTest::addRow("no rate element") << QByteArray("<rtsdata><rates/></rtsdata>")
                                         << QStringList{ "2013-05-06=-1" } << false;
    }
    void replyGivesRates()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(bool, signalled);
        RTSDataDownloader downloader(nullptr);
        QSignalSpy updated(&downloader, &RTSDataDownloader::usdRatesUpdated);
        QVERIFY(load(downloader, body));
        QCOMPARE(updated.count(), signalled ? 1 : 0);
        for (const QString& item : expected) {
            const QDate date = QDate::fromString(item.section(QLatin1Char('='), 0, 0), Qt::ISODate);
            const double rate = item.section(QLatin1Char('='), 1).toDouble();
            QCOMPARE(downloader.rate(date), rate);
            QCOMPARE(downloader.rateMoment(date), rate > 0 ? kNow : QDateTime());
        }
    }

    void laterReplyReplacesTheDate()
    {
        RTSDataDownloader downloader(nullptr);
        QVERIFY(load(downloader, ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31" })));
        const QDateTime later = kNow.addSecs(700);
        ImportClock::setFixed(later);
        QVERIFY(load(downloader, ratesXml({ "2013-05-06 10:00:00|29", "2013-05-06 18:30:00|28.5" })));
        QCOMPARE(downloader.rate(QDate(2013, 5, 6)), 28.5);
        QCOMPARE(downloader.rateMoment(QDate(2013, 5, 6)), later);
    }

    void serverErrorThenGoodReply()
    {
        RTSDataDownloader downloader(nullptr);
        QSignalSpy updated(&downloader, &RTSDataDownloader::usdRatesUpdated);
        // The error page carries rates of its own; they must not count.
        QVERIFY(load(downloader, ratesXml({ "2013-05-06 10:00:00|1", "2013-05-06 18:00:00|2" }), 500));
        QCOMPARE(updated.count(), 0);
        QCOMPARE(downloader.rate(QDate(2013, 5, 6)), -1.0);
        QVERIFY(load(downloader, ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31" })));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(downloader.rate(QDate(2013, 5, 6)), 31.0);
    }

    void hangingReplyEndsWithoutRates()
    {
        BoundedDownload::setTimeouts(300, 5000);
        auto* downloader = new RTSDataDownloader(nullptr);
        QSignalSpy updated(downloader, &RTSDataDownloader::usdRatesUpdated);
        m_server.route("GET", kRatesPath,
                       { FixtureHttpServer::hang(),
                         FixtureHttpServer::bytes(ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31" })),
                         FixtureHttpServer::hang() });
        QSignalSpy finished(managerOf(*downloader), &QNetworkAccessManager::finished);
        downloader->updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 6));
        QVERIFY(handled(*downloader, finished, 1));
        QCOMPARE(updated.count(), 0);
        QCOMPARE(downloader->rateMoment(QDate(2013, 5, 6)), QDateTime());
        // Asking again works; a third request left hanging goes with the object.
        downloader->updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 6));
        QVERIFY(handled(*downloader, finished, 2));
        QCOMPARE(downloader->rate(QDate(2013, 5, 6)), 31.0);
        downloader->updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 6));
        QVERIFY(m_server.waitForRequests(3));
        delete downloader;
        QTRY_COMPARE(m_server.openConnections(), 0);
    }

    void replyItDidNotSendIsIgnored()
    {
        m_server.route("GET", kRatesPath,
                       FixtureHttpServer::bytes(ratesXml({ "2013-05-06 10:00:00|30", "2013-05-06 18:00:00|31" })));
        RTSDataDownloader downloader(nullptr);
        QSignalSpy updated(&downloader, &RTSDataDownloader::usdRatesUpdated);
        QNetworkAccessManager other;
        QNetworkReply* foreign = other.get(QNetworkRequest(QUrl(m_server.address() + ratesTarget("a", "b"))));
        QSignalSpy done(foreign, &QNetworkReply::finished);
        QVERIFY(done.wait());
        QPointer<QNetworkReply> watched(foreign);
        downloader.mgrFinished(foreign);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(downloader.rate(QDate(2013, 5, 6)), -1.0);
        // It is still scheduled for deletion.
        QTRY_VERIFY(watched.isNull());
    }

    void closedSiteStoresNothing_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addRow("closed port") << "http://127.0.0.1:9";
        QTest::addRow("unusable address") << "ftp://127.0.0.1";
    }
    void closedSiteStoresNothing()
    {
        QFETCH(QString, site);
        SiteSettings::pointAllAt(site);
        RTSDataDownloader downloader(nullptr);
        QSignalSpy updated(&downloader, &RTSDataDownloader::usdRatesUpdated);
        QSignalSpy finished(managerOf(downloader), &QNetworkAccessManager::finished);
        downloader.updateUSDRates(QDate(2013, 5, 6), QDate(2013, 5, 8));
        QVERIFY(handled(downloader, finished, 1));
        QCOMPARE(updated.count(), 0);
        QCOMPARE(m_server.requestCount(), 0);
    }
};

QTEST_MAIN(TestRtsDataDownloader)
#include "tst_rtsdatadownloader.moc"
