#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTextCodec>
#include <QtTest>

#include "appsettings.h"
#include "boundeddownload.h"
#include "exchangefixture.h"
#include "importclock.h"
#include "rtsdatadownloader.h"
#include "sitesettings.h"

using Cells = QMap<QString, QString>;
using Info = RTSDataDownloader::FuturesInfo;

namespace {

const QString kListPath = QStringLiteral("/export/xml/forts-go.aspx");
const QString kPagePath = QStringLiteral("/ru/forts/contract.html");
const QString kRatesPath = QStringLiteral("/export/derivatives/currency-rate.aspx");
const QDateTime kNow(QDate(2014, 12, 1), QTime(12, 0, 0));

// A margin list; each item is "symbol|code|delivery date|margin".
QByteArray listXml(const QStringList& items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rtsdata><items>\n");
    for (const QString& item : items) {
        const QStringList f = item.split(QLatin1Char('|'));
        xml += QStringLiteral("<item symbol=\"%1\" code=\"%2\" delivery_date=\"%3\" initial_margin=\"%4\"/>\n")
                   .arg(f.value(0).toHtmlEscaped(), f.value(1), f.value(2), f.value(3));
    }
    return (xml + QStringLiteral("</items></rtsdata>\n")).toUtf8();
}

QString row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(label, value);
}

QString table(const QStringList& rows)
{
    return QStringLiteral("<table class=\"params\">") + rows.join(QString()) + QStringLiteral("</table>");
}

// A contract page as the site lays it out: the parameters section with its
// tables, then the latest data (whose table is outside the section).
QString page(const QStringList& tables)
{
    return QStringLiteral("<html><body><table><tr><td>menu</td><td>x</td></tr></table>"
                          "<h1>Параметры контракта</h1>")
        + tables.join(QStringLiteral("\n"))
        + QStringLiteral("<h2>Последние данные по контракту</h2><table><tr><td>Лот</td><td>99</td></tr></table>"
                         "</body></html>");
}

QStringList firstRows(const QString& shortCode = QStringLiteral("SiZ4"))
{
    return { row(QStringLiteral("Наименование"), QStringLiteral("Фьючерсный контракт на курс доллара")),
             row(QStringLiteral("Полный код"), QStringLiteral("Si-12.14")),
             row(QStringLiteral("Краткий код"), shortCode),
             row(QStringLiteral("Котировка"), QStringLiteral("в рублях за 1000 долларов США")),
             row(QStringLiteral("Начало обращения"), QStringLiteral("16.12.2013")),
             row(QStringLiteral("Последний день обращения"), QStringLiteral("15.12.2014")),
             row(QStringLiteral("Дата исполнения"), QStringLiteral("15.12.2014")),
             row(QStringLiteral("Лот"), QStringLiteral("1&nbsp;000")) };
}

QStringList thirdRows()
{
    return { row(QStringLiteral("Шаг цены"), QStringLiteral("5")),
             row(QStringLiteral("Стоимость шага цены"), QStringLiteral("10 руб.")),
             row(QStringLiteral("Гарантийное обеспечение"), QStringLiteral("4 852.5 руб")),
             row(QStringLiteral("Сбор за регистрацию сделки"), QStringLiteral("0.5")),
             row(QStringLiteral("Сбор за скальперскую сделку"), QStringLiteral("0.25")),
             row(QStringLiteral("Сбор за адресную сделку"), QStringLiteral("1.5")),
             row(QStringLiteral("Сбор за исполнение контракта"), QStringLiteral("2")) };
}

QString goodPage(const QString& shortCode = QStringLiteral("SiZ4"))
{
    return page({ table(firstRows(shortCode)), table({ row(QStringLiteral("Лот"), QStringLiteral("7")) }),
                  table(thirdRows()) });
}

QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

} // namespace

// The futures margin list and the contract pages: parsers on their own,
// and the paced requests against a fixture server.
class TestRtsDataDownloaderFutures : public QObject
{
    Q_OBJECT

    ExchangeFixture m_fixture;
    FixtureHttpServer& m_server = m_fixture.server();

    QList<FixtureHttpServer::Request> requestsTo(const QString& path) const
    {
        QList<FixtureHttpServer::Request> out;
        for (const FixtureHttpServer::Request& r : m_server.requests()) {
            if (r.path == path)
                out << r;
        }
        return out;
    }

    void routeList(const QStringList& items)
    {
        m_server.route("GET", kListPath, FixtureHttpServer::bytes(listXml(items), 200, "text/xml"),
                       { { QStringLiteral("type"), QStringLiteral("F") } });
    }

    void routePage(const QString& code, const QString& text)
    {
        m_server.route("GET", kPagePath, FixtureHttpServer::bytes(cp1251(text), 200, "text/html; charset=windows-1251"),
                       { { QStringLiteral("isin"), code } });
    }

    static bool loadList(RTSDataDownloader& downloader)
    {
        QSignalSpy listed(&downloader, &RTSDataDownloader::futuresListUpdated);
        downloader.updateFuturesList();
        return listed.wait(20000);
    }

private slots:
    void init() { QVERIFY(m_fixture.start(kNow)); }
    void cleanup() { m_fixture.finish(); }

    // Parsers

    void listParse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("codes");
        QTest::addRow("two items") << listXml({ "SiZ4|Si-12.14|15.12.2014|4852.5", "RIH5|RTS-3.15|16.03.2015|21000" })
                                   << true << QStringList{ "SiZ4", "RIH5" };
        QTest::addRow("3 and 5 characters skipped")
            << listXml({ "SiZ|Si|15.12.2014|1", "SiZ14|Si|15.12.2014|1", "EDZ4|ED-12.14|15.12.2014|2" }) << true
            << QStringList{ "EDZ4" };
        QTest::addRow("31.02.2014 fails the list")
            << listXml({ "SiZ4|Si-12.14|15.12.2014|4852.5", "RIH4|RTS-3.14|31.02.2014|1" }) << false << QStringList();
        QTest::addRow("margin not a number fails") << listXml({ "SiZ4|Si-12.14|15.12.2014|4 852,5" }) << false
                                                   << QStringList();
        QTest::addRow("missing date fails") << QByteArray("<items><item symbol=\"SiZ4\" initial_margin=\"1\"/></items>")
                                            << false << QStringList();
        QTest::addRow("bad date of a skipped symbol still fails") << listXml({ "Si|Si|bad|1" }) << false
                                                                  << QStringList();
        QTest::addRow("no item") << QByteArray("<rtsdata/>") << true << QStringList();
        QTest::addRow("not XML") << QByteArray("Service unavailable") << true << QStringList();
    }
    void listParse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ok);
        QFETCH(QStringList, codes);
        QList<RTSDataDownloader::FuturesItem> items;
        QCOMPARE(RTSDataDownloader::parseFuturesList(RTSDataDownloader::decodeUtf8(xml), &items), ok);
        QStringList got;
        for (const auto& item : items)
            got << item.shortCode;
        QCOMPARE(got, codes);
        if (ok && !items.isEmpty() && items.first().shortCode == QLatin1String("SiZ4")) {
            QCOMPARE(items.first().code, QStringLiteral("Si-12.14"));
            QCOMPARE(items.first().deliveryDate, QDate(2014, 12, 15));
            QCOMPARE(items.first().initialMargin, 4852.5);
        }
    }

    void cellsOfATable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Cells>("cells");
        QTest::addRow("label and value") << "<table><tr><td>Лот</td><td>1</td></tr></table>"
                                         << Cells{ { "Лот", "1" } };
        QTest::addRow("line break between the cells drops the row")
            << "<table><tr><td>Лот</td>\n<td>1</td></tr><tr><td>Шаг</td><td>5</td></tr></table>"
            << Cells{ { "Шаг", "5" } };
        QTest::addRow("two pairs in a row") << "<tr><td>a</td><td>1</td><td>b</td><td>2</td></tr>"
                                            << Cells{ { "a", "1" }, { "b", "2" } };
        QTest::addRow("odd texts give nothing") << "<tr><td>a</td><td>1</td><td>b</td></tr>" << Cells();
        QTest::addRow("texts as they stand") << "<tr><td> Лот </td><td>1&nbsp;000</td></tr>"
                                             << Cells{ { " Лот ", "1&nbsp;000" } };
        QTest::addRow("nested tags split nothing") << "<tr><td><b>Лот</b></td><td><span>1</span></td></tr>"
                                                   << Cells{ { "Лот", "1" } };
        QTest::addRow("a later pair replaces") << "<tr><td>a</td><td>1</td></tr><tr><td>a</td><td>2</td></tr>"
                                               << Cells{ { "a", "2" } };
        QTest::addRow("row without its end") << "<tr><td>a</td><td>1</td>" << Cells();
        QTest::addRow("capital TR is no row") << "<TR><td>a</td><td>1</td></TR>" << Cells();
        QTest::addRow("empty row") << "<tr></tr>" << Cells();
    }
    void cellsOfATable()
    {
        QFETCH(QString, table);
        QFETCH(Cells, cells);
        QCOMPARE(RTSDataDownloader::splitTableCells(table), cells);
    }

    void numberOfACell_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("set");
        QTest::addColumn<double>("number");
        QTest::addRow("digits grouped by a space") << "1 000" << true << 1000.0;
        QTest::addRow("grouped by a non-breaking space") << QString::fromUtf8("1\u00a0000") << true << 1000.0;
        QTest::addRow("entity dropped") << "1&nbsp;000" << true << 1000.0;
        QTest::addRow("comma decimal") << "0,5" << false << 7.0;
        QTest::addRow("abbreviation ending in a point") << "0.5 руб." << false << 7.0;
        QTest::addRow("whole number and a point") << "10 руб." << true << 10.0;
        QTest::addRow("point and currency code") << "12.5 USD" << true << 12.5;
        QTest::addRow("signed") << "-3" << true << -3.0;
        QTest::addRow("no digits") << "нет" << false << 7.0;
        QTest::addRow("empty") << "" << false << 7.0;
    }
    void numberOfACell()
    {
        QFETCH(QString, value);
        QFETCH(bool, set);
        QFETCH(double, number);
        double field = 7.0;
        const Cells cells{ { QStringLiteral("Стоимость шага цены"), value }, { QStringLiteral("Другое"), "5" } };
        QCOMPARE(RTSDataDownloader::findNumber(cells, QStringLiteral("ШАГА ЦЕНЫ"), &field), set);
        QCOMPARE(field, number);
        QVERIFY(!RTSDataDownloader::findNumber(cells, QStringLiteral("Лот"), &field));
        QCOMPARE(field, number);
    }

    void numberTakesTheFirstLabelInOrder()
    {
        // "Лот (шт.)" sorts after "Лот", "Стоимость шага цены" before "Шаг цены".
        const Cells cells{ { QStringLiteral("Лот (шт.)"), "5" }, { QStringLiteral("Лот"), "10" },
                           { QStringLiteral("Шаг цены"), "1" }, { QStringLiteral("Стоимость шага цены"), "2" } };
        double lot = 0;
        double step = 0;
        QVERIFY(RTSDataDownloader::findNumber(cells, QStringLiteral("лот"), &lot));
        QVERIFY(RTSDataDownloader::findNumber(cells, QStringLiteral("шаг"), &step));
        QCOMPARE(lot, 10.0);
        QCOMPARE(step, 2.0);
    }

    void contractPageFields()
    {
        Info info;
        QVERIFY(RTSDataDownloader::parseContractPage(goodPage(), &info));
        QVERIFY(info.valid);
        QCOMPARE(info.fullCode, QStringLiteral("Si-12.14"));
        QCOMPARE(info.shortCode, QStringLiteral("SiZ4"));
        QCOMPARE(info.name, QStringLiteral("Фьючерсный контракт на курс доллара"));
        QCOMPARE(info.quotationCurrency, QStringLiteral("USD"));
        QCOMPARE(info.circulationStart, QDate(2013, 12, 16));
        QCOMPARE(info.lastTradingDay, QDate(2014, 12, 15));
        QCOMPARE(info.executionDate, QDate(2014, 12, 15));
        QCOMPARE(info.lot, 1000.0);  // the second table's 7 is not read
        QCOMPARE(info.priceStep, 5.0);
        QCOMPARE(info.priceStepValue, 10.0);
        QCOMPARE(info.initialMargin, 4852.5);
        QCOMPARE(info.registrationFee, 0.5);
        QCOMPARE(info.scalpingFee, 0.25);
        QCOMPARE(info.negotiatedDealFee, 1.5);
        QCOMPARE(info.executionFee, 2.0);
    }

    void contractPageShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        const QString first = table(firstRows());
        const QString third = table(thirdRows());
        const QString other = table({ row("x", "y") });
        QTest::addRow("three tables") << page({ first, other, third }) << true;
        QTest::addRow("two tables") << page({ first, third }) << false;
        QTest::addRow("four tables") << page({ first, other, other, third }) << false;
        QTest::addRow("no section start") << QString(page({ first, other, third })).remove("Параметры контракта")
                                          << false;
        QTest::addRow("no section end")
            << QString(page({ first, other, third })).remove("Последние данные по контракту") << false;
        QTest::addRow("end before start runs to the end of the page")
            << "<p>Последние данные по контракту</p><h1>Параметры контракта</h1>" + first + other + third << true;
        QTest::addRow("the last end marker counts")
            << "<h1>Параметры контракта</h1>" + first + other + "Последние данные по контракту" + third
                   + "Последние данные по контракту"
            << true;
        QTest::addRow("table without its end") << page({ first, other, third, "<table><tr>" }) << true;
        QTest::addRow("no full code") << page({ table(firstRows().mid(2)), other, third }) << false;
        QTest::addRow("no short code")
            << page({ table(QStringList(firstRows()).replaceInStrings("Краткий код", "Код")), other, third }) << false;
        QTest::addRow("codes in the third table")
            << page({ table(firstRows().mid(3)), other, table(thirdRows() + firstRows().mid(1, 2)) }) << true;
    }
    void contractPageShape()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        Info info;
        QCOMPARE(RTSDataDownloader::parseContractPage(text, &info), ok);
        QCOMPARE(info.valid, ok);
        if (ok)
            QCOMPARE(info.shortCode, QStringLiteral("SiZ4"));
    }

    void fieldsBeforeAFailureStay()
    {
        Info info;
        const QString text = page({ table(firstRows().mid(3)), table({}), table(thirdRows()) });
        QVERIFY(!RTSDataDownloader::parseContractPage(text, &info));
        QVERIFY(!info.valid);
        QCOMPARE(info.lot, 1000.0);
        QCOMPARE(info.executionFee, 2.0);
        QVERIFY(info.fullCode.isNull());
    }

    void thirdTableOverridesTheFirst()
    {
        Info info;
        const QString text = page({ table(firstRows()), table({}),
                                    table(thirdRows() << row(QStringLiteral("Лот"), QStringLiteral("10"))) });
        QVERIFY(RTSDataDownloader::parseContractPage(text, &info));
        QCOMPARE(info.lot, 10.0);
    }

    void defaultsWhenRowsAreMissingOrBad()
    {
        Info info;
        const QString text = page({ table(firstRows().mid(1, 2) << row("Лот", "много") << row("Дата исполнения", "31.02.2014")),
                                    table({}), table({ row("Шаг цены", "0,5") }) });
        QVERIFY(RTSDataDownloader::parseContractPage(text, &info));
        QCOMPARE(info.name, QString(""));
        QVERIFY(!info.name.isNull());
        QCOMPARE(info.quotationCurrency, QString(""));
        QVERIFY(!info.quotationCurrency.isNull());
        QVERIFY(!info.executionDate.isValid());
        QCOMPARE(info.lot, 1.0);
        QCOMPARE(info.priceStep, 1.0);
        QCOMPARE(info.priceStepValue, 1.0);
        QCOMPARE(info.initialMargin, 1.0);
        QCOMPARE(info.registrationFee, 0.0);
    }

    void quotationCurrency_data()
    {
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("currency");
        QTest::addRow("п.") << "п." << "USD";
        QTest::addRow("П. capital") << "П." << "USD";
        QTest::addRow("п. with a blank") << "п. " << "";
        QTest::addRow("долларов США") << "пункты (доллары США)" << "USD";
        QTest::addRow("СШа mixed case") << "в долларах СШа" << "USD";
        QTest::addRow("в рублях") << "в рублях" << "RUR";
        QTest::addRow("РУБЛИ") << "РУБЛИ" << "RUR";
        QTest::addRow("евро") << "евро" << "";
    }
    void quotationCurrency()
    {
        QFETCH(QString, quote);
        QFETCH(QString, currency);
        Info info;
        const QString text = page({ table(firstRows().mid(1, 2) << row(QStringLiteral("Котировка"), quote)),
                                    table({}), table({}) });
        QVERIFY(RTSDataDownloader::parseContractPage(text, &info));
        QCOMPARE(info.quotationCurrency, currency);
    }

    // Requests

    void listFirstThenThePage()
    {
        routeList({ "SiZ4|Si-12.14|15.12.2014|4852.5" });
        m_server.route("GET", kListPath, { FixtureHttpServer::bytes("down", 500) },
                       { { QStringLiteral("type"), QStringLiteral("F") } });
        routePage(QStringLiteral("SiZ4"), goodPage());
        RTSDataDownloader downloader(nullptr);
        QSignalSpy listed(&downloader, &RTSDataDownloader::futuresListUpdated);
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        downloader.updateFuturesInfo(QStringLiteral("SiZ4"));
        QVERIFY(m_server.waitForRequests(1));
        // The list failed: the code waits, and no page goes out.
        QTest::qWait(1200);
        QCOMPARE(m_server.requestCount(), 1);
        QVERIFY(downloader.futuresListTime().isNull());
        // Asked again, the list is asked again, and then the page follows.
        m_server.clearRoutes();
        routeList({ "SiZ4|Si-12.14|15.12.2014|4852.5" });
        routePage(QStringLiteral("SiZ4"), goodPage());
        downloader.updateFuturesInfo(QStringLiteral("SiZ4"));
        QVERIFY(info.wait(20000));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("SiZ4"));
        const QList<FixtureHttpServer::Request> log = m_server.requests();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(0).target, QByteArray("/export/xml/forts-go.aspx?type=F"));
        QCOMPARE(log.at(1).target, QByteArray("/export/xml/forts-go.aspx?type=F"));
        QCOMPARE(log.at(2).target, QByteArray("/ru/forts/contract.html?isin=SiZ4"));
        QCOMPARE(downloader.futuresListTime(), kNow);
        QCOMPARE(downloader.futuresCodes(), QStringList{ "SiZ4" });
        QCOMPARE(downloader.futuresInfoTime(QStringLiteral("SiZ4")), kNow);
        const Info got = downloader.futuresInfo(QStringLiteral("SiZ4"));
        QVERIFY(got.valid);
        // Read from Windows-1251.
        QCOMPARE(got.name, QStringLiteral("Фьючерсный контракт на курс доллара"));
        QCOMPARE(got.lot, 1000.0);
    }

    void codeQueuedOnce()
    {
        routeList({ "SiZ4|Si-12.14|15.12.2014|4852.5" });
        routePage(QStringLiteral("SiZ4"), goodPage());
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        for (int i = 0; i < 3; ++i)
            downloader.updateFuturesInfo(QStringLiteral("SiZ4"));
        QVERIFY(info.wait(20000));
        QTest::qWait(700);
        QCOMPARE(requestsTo(kPagePath).size(), 1);
        QCOMPARE(requestsTo(kListPath).size(), 1);
        QCOMPARE(info.count(), 1);
    }

    void pageOfACodeOutsideTheListIsDropped()
    {
        routeList({ "SiZ4|Si-12.14|15.12.2014|4852.5" });
        routePage(QStringLiteral("RIZ4"), goodPage(QStringLiteral("RIZ4")));
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        QSignalSpy finished(ExchangeFixture::managerOf(&downloader), &QNetworkAccessManager::finished);
        downloader.updateFuturesInfo(QStringLiteral("RIZ4"));
        QVERIFY(ExchangeFixture::handled(&downloader, finished, 1));
        QCOMPARE(requestsTo(kPagePath).size(), 1);
        QCOMPARE(info.count(), 0);
        const Info got = downloader.futuresInfo(QStringLiteral("RIZ4"));
        QVERIFY(!got.valid);
        QVERIFY(got.fullCode.isNull());
        QVERIFY(!got.executionDate.isValid());
        QVERIFY(downloader.futuresInfoTime(QStringLiteral("RIZ4")).isNull());
    }

    void listReplyReplacesTheList()
    {
        m_server.route("GET", kListPath,
                       { FixtureHttpServer::bytes(listXml({ "SiZ4|Si|15.12.2014|1", "RIZ4|RTS|15.12.2014|2" })),
                         FixtureHttpServer::bytes("<rtsdata/>"),
                         FixtureHttpServer::bytes(listXml({ "EDZ4|ED|31.02.2014|1" })) });
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        QCOMPARE(downloader.futuresCodes(), (QStringList{ "RIZ4", "SiZ4" }));
        ImportClock::setFixed(kNow.addSecs(60));
        for (int reply = 2; reply <= 3; ++reply) {
            QSignalSpy listed(&downloader, &RTSDataDownloader::futuresListUpdated);
            QSignalSpy finished(ExchangeFixture::managerOf(&downloader), &QNetworkAccessManager::finished);
            downloader.updateFuturesList();
            QVERIFY(ExchangeFixture::handled(&downloader, finished, 1));
            QCOMPARE(listed.count(), 0);
            QCOMPARE(downloader.futuresCodes(), QStringList());
            QCOMPARE(downloader.futuresListTime(), kNow);
        }
    }

    void listNotAskedTwiceWhilePending()
    {
        m_server.route("GET", kListPath, FixtureHttpServer::hang());
        auto* downloader = new RTSDataDownloader(nullptr);
        for (int i = 0; i < 3; ++i)
            downloader->updateFuturesList();
        downloader->updateFuturesInfo(QStringLiteral("SiZ4"));
        QVERIFY(m_server.waitForRequests(1));
        QTest::qWait(300);
        QCOMPARE(m_server.requestCount(), 1);
        // The hanging reply goes with the downloader.
        delete downloader;
        QTRY_COMPARE(m_server.openConnections(), 0);
    }

    void noPageWhileSixRepliesHang()
    {
        BoundedDownload::setTimeouts(2000, 60000);
        routeList({ "SiZ4|Si-12.14|15.12.2014|4852.5" });
        routePage(QStringLiteral("SiZ4"), goodPage());
        // The rates on a server of their own, so that their hanging
        // connections leave the way to the contract pages free.
        FixtureHttpServer ratesServer;
        QVERIFY(ratesServer.start());
        ratesServer.route("GET", kRatesPath, FixtureHttpServer::hang());
        AppSettings().setValue(QStringLiteral("MoexSiteUrl"), ratesServer.address());
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        // 2012-01-01 to today: six rate requests.
        downloader.updateUSDRates(QDate(2012, 1, 1), QDate());
        QVERIFY(ratesServer.waitForRequests(6));
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        downloader.updateFuturesInfo(QStringLiteral("SiZ4"));
        QTest::qWait(1000);
        QCOMPARE(requestsTo(kPagePath).size(), 0);
        // Once the hanging replies are given up, the page goes out.
        QVERIFY(info.wait(20000));
        QCOMPARE(ratesServer.requestCount(), 6);
        const QList<FixtureHttpServer::Request> pages = requestsTo(kPagePath);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.at(0).atMs - m_server.requests().at(0).atMs >= 1500, "the page waited for the hanging replies");
    }

    void pagesAreSpacedOut()
    {
        QStringList items;
        QStringList codes;
        for (int i = 0; i < 10; ++i) {
            const QString code = QStringLiteral("S%1Z4").arg(QChar('A' + i));
            codes << code;
            items << code + QStringLiteral("|S-12.14|15.12.2014|1");
            routePage(code, goodPage(code));
        }
        routeList(items);
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        for (const QString& code : codes)
            downloader.updateFuturesInfo(code);
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 10, 30000);
        const QList<FixtureHttpServer::Request> pages = requestsTo(kPagePath);
        QCOMPARE(pages.size(), 10);
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages.at(i).field(QStringLiteral("isin")), codes.at(i));
            if (i > 0)
                QVERIFY2(pages.at(i).atMs - pages.at(i - 1).atMs >= 150,
                         qPrintable(QStringLiteral("pages %1 and %2 came %3 ms apart").arg(i - 1).arg(i)
                                        .arg(pages.at(i).atMs - pages.at(i - 1).atMs)));
        }
        QCOMPARE(downloader.futuresInfo(QStringLiteral("SJZ4")).shortCode, QStringLiteral("SJZ4"));
    }

    void codeIsAQueryValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("target");
        QTest::addRow("ordinary") << "SiZ4" << QByteArray("/ru/forts/contract.html?isin=SiZ4");
        QTest::addRow("ampersand and blank") << "S Z&" << QByteArray("/ru/forts/contract.html?isin=S%20Z%26");
        QTest::addRow("hash") << "Si#4" << QByteArray("/ru/forts/contract.html?isin=Si%234");
        QTest::addRow("Cyrillic") << "РИZ4" << QByteArray("/ru/forts/contract.html?isin=%D0%A0%D0%98Z4");
    }
    void codeIsAQueryValue()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, target);
        routeList({ code + QStringLiteral("|x|15.12.2014|1") });
        routePage(code, goodPage(code));
        RTSDataDownloader downloader(nullptr);
        QVERIFY(loadList(downloader));
        QSignalSpy info(&downloader, &RTSDataDownloader::futuresInfoUpdated);
        downloader.updateFuturesInfo(code);
        QVERIFY(info.wait(20000));
        QCOMPARE(requestsTo(kPagePath).at(0).target, target);
        QCOMPARE(info.at(0).at(0).toString(), code);
    }
};

QTEST_MAIN(TestRtsDataDownloaderFutures)
#include "tst_rtsdatadownloaderfutures.moc"
