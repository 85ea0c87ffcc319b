#include <QtTest>

#include <cmath>
#include <limits>

#include "ddedealsclient.h"
#include "ddeordersclient.h"
#include "ddeparamsclient.h"
#include "ddetable.h"
#include "xltableblock.h"

using namespace Velmora;

namespace {

const QStringList kDealTitles { "TRADEDATE", "TRADETIME", "PRICE", "QTY", "ACCOUNT", "BUYSELL",
                                "BROKERREF", "TRADENUM", "ORDERNUM", "SECCODE", "CLASSCODE" };
const QStringList kOrderTitles { "ORDERDATE", "ORDERTIME", "PRICE", "QTY", "BALANCE", "ACCOUNT", "BUYSELL",
                                 "BROKERREF", "ORDERNUM", "SECCODE", "STATUS", "CLASSCODE" };
const QStringList kParamTitles { "SHORTNAME", "offer", "bid" };

// A row by title; titles without a value are skipped cells.
using Row = QHash<QString, QVariant>;

QVariantList titleRow(const QStringList& titles)
{
    QVariantList row;
    for (const QString& title : titles)
        row << title;
    return row;
}

QVariantList valueRow(const QStringList& titles, const Row& values)
{
    QVariantList row;
    for (const QString& title : titles)
        row << values.value(title);
    return row;
}

// A block with the title row first when titles is not empty.
QByteArray block(const QStringList& titles, const QList<Row>& rows, bool withTitles = true)
{
    QList<QVariantList> table;
    if (withTitles)
        table << titleRow(titles);
    for (const Row& row : rows)
        table << valueRow(titles, row);
    return XlTableBlock::table(table);
}

Row dealRow(const QString& date = QStringLiteral("23.05.2013"), const QString& time = QStringLiteral("10:05:01"))
{
    return Row { { "TRADEDATE", date }, { "TRADETIME", time }, { "PRICE", 146250.0 }, { "QTY", 2.0 },
                 { "ACCOUNT", "SPBFUT00123" }, { "BUYSELL", "SELL" }, { "BROKERREF", "ABC/xyz" },
                 { "TRADENUM", 123456789012.0 }, { "ORDERNUM", 987654.0 }, { "SECCODE", "RIM3" },
                 { "CLASSCODE", "SPBFUT" } };
}

Row orderRow(const QString& date = QStringLiteral("23.05.2013"), const QString& time = QStringLiteral("10:05:01"))
{
    return Row { { "ORDERDATE", date }, { "ORDERTIME", time }, { "PRICE", 146250.0 }, { "QTY", 3.0 },
                 { "BALANCE", 1.0 }, { "ACCOUNT", "SPBFUT00123" }, { "BUYSELL", "S" }, { "BROKERREF", "ABC/xyz" },
                 { "ORDERNUM", 987654.0 }, { "SECCODE", "RIM3" }, { "STATUS", "ACTIVE" },
                 { "CLASSCODE", "SPBFUT" } };
}

QString stamp(const QDateTime& time)
{
    if (!time.isValid())
        return QStringLiteral("invalid");
    QString text = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return time.timeSpec() == Qt::LocalTime ? text : text + QStringLiteral(" not local");
}

QString describe(const DealData& d)
{
    return QStringList { d.classCode, d.account, d.clientCode, d.secCode, QString::number(d.tradeNum),
                         QString::number(d.orderNum), stamp(d.dateTime), d.isSell ? "sell" : "buy",
                         QString::number(d.price, 'g', 17), QString::number(d.qty, 'g', 17), d.comment }
        .join(QLatin1Char('|'));
}

QString describe(const OrderData& o)
{
    return QStringList { o.classCode, o.account, o.clientCode, o.secCode, QString::number(o.orderNum),
                         stamp(o.dateTime), o.isSell ? "sell" : "buy", QString::number(o.price, 'g', 17),
                         QString::number(o.qty), QString::number(o.balance), QString::number(o.status), o.comment }
        .join(QLatin1Char('|'));
}

QString describe(const ParamsData& p)
{
    return QStringList { p.shortName, QString::number(p.offer, 'g', 17), QString::number(p.bid, 'g', 17) }.join(
        QLatin1Char('|'));
}

// Feeds blocks to a client of one kind and keeps what it emitted: one line
// per record, "error: MESSAGE" per report.
struct Feed
{
    explicit Feed(const QString& kind)
    {
        if (kind == QLatin1String("deals")) {
            auto* deals = new DdeDealsClient;
            QObject::connect(deals, &DdeDealsClient::updated, [this](const DealData& d) {
                out << describe(d);
                dealRecords << d;
            });
            client.reset(deals);
        } else if (kind == QLatin1String("orders")) {
            auto* orders = new DdeOrdersClient;
            QObject::connect(orders, &DdeOrdersClient::updated, [this](const OrderData& o) {
                out << describe(o);
                orderRecords << o;
            });
            client.reset(orders);
        } else {
            auto* params = new DdeParamsClient;
            QObject::connect(params, &DdeParamsClient::updated, [this](const ParamsData& p) {
                out << describe(p);
                paramRecords << p;
            });
            client.reset(params);
        }
        QObject::connect(client.get(), &DdeClient::parseError, [this](const QString& title, const QString& text) {
            out << (title == QLatin1String("Error") ? QStringLiteral("error: ") : title + QStringLiteral(": "))
                    + text;
        });
    }

    void poke(const QByteArray& bytes)
    {
        DdeTable table(bytes);
        client->process(&table);
    }

    std::unique_ptr<DdeClient> client;
    QStringList out;
    QList<DealData> dealRecords;
    QList<OrderData> orderRecords;
    QList<ParamsData> paramRecords;
};

QStringList titlesOf(const QString& kind)
{
    return kind == QLatin1String("deals") ? kDealTitles : kind == QLatin1String("orders") ? kOrderTitles
                                                                                           : kParamTitles;
}

Row rowOf(const QString& kind)
{
    return kind == QLatin1String("deals") ? dealRow() : orderRow();
}

} // namespace

class TestDdeClients : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreReadByTitle();
    void clientsTellTheirType();
    void datesAndTimes_data();
    void datesAndTimes();
    void aBadDateSkipsOnlyItsRow();
    void dateColumnsArePreferredToTheSession_data();
    void dateColumnsArePreferredToTheSession();
    void cellsConvert_data();
    void cellsConvert();
    void missingTitlesRefuseEveryBlock_data();
    void missingTitlesRefuseEveryBlock();
    void onlyWholeRowsAreRead_data();
    void onlyWholeRowsAreRead();
    void parametersAreSampledNow();
};

void TestDdeClients::rowsAreReadByTitle()
{
    // Titles in another order, with one the client does not know and one twice.
    QStringList titles = kDealTitles;
    std::reverse(titles.begin(), titles.end());
    titles.insert(3, QStringLiteral("EXTRA"));
    titles << QStringLiteral("SECCODE");
    Row second = dealRow(QStringLiteral("24.05.2013"), QStringLiteral("18:44:59"));
    second.insert("BUYSELL", "BUY");
    second.insert("TRADENUM", 123456789013.0);
    second.insert("QTY", 1.0);
    QList<QVariantList> first { titleRow(titles), valueRow(titles, dealRow()), valueRow(titles, second) };
    // The first SECCODE column holds something else; the last one counts.
    first[1][titles.indexOf("SECCODE")] = QStringLiteral("wrong");
    first[2][titles.indexOf("SECCODE")] = QStringLiteral("wrong");
    Feed feed(QStringLiteral("deals"));

    feed.poke(XlTableBlock::table(first));
    Row third = dealRow(QStringLiteral("24.05.2013"), QStringLiteral("18:45:00"));
    third.insert("SECCODE", "SiM3");
    feed.poke(block(titles, { third }, false));

    QCOMPARE(feed.out, QStringList({
                           "SPBFUT|SPBFUT00123|ABC|RIM3|123456789012|987654|2013-05-23 10:05:01|sell|146250|2|xyz",
                           "SPBFUT|SPBFUT00123|ABC|RIM3|123456789013|987654|2013-05-24 18:44:59|buy|146250|1|xyz",
                           "SPBFUT|SPBFUT00123|ABC|SiM3|123456789012|987654|2013-05-24 18:45:00|sell|146250|2|xyz",
                       }));
}

void TestDdeClients::clientsTellTheirType()
{
    QCOMPARE(Feed(QStringLiteral("orders")).client->type(), 0);
    QCOMPARE(Feed(QStringLiteral("deals")).client->type(), 1);
    QCOMPARE(Feed(QStringLiteral("params")).client->type(), 2);
}

void TestDdeClients::datesAndTimes_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("stamp");

    QTest::addRow("dd.MM.yyyy") << "23.05.2013" << "10:05:01" << "2013-05-23 10:05:01";
    QTest::addRow("dd/MM/yy") << "23/05/13" << "10:05:01" << "2013-05-23 10:05:01";
    QTest::addRow("d-M-yy") << "3-5-13" << "00:00:00" << "2013-05-03 00:00:00";
    QTest::addRow("dd-M-yyyy") << "03-5-2013" << "23:59:59" << "2013-05-03 23:59:59";
    QTest::addRow("mixed separators") << "23-05/2013" << "10:05:01" << "2013-05-23 10:05:01";
    QTest::addRow("2013.05.23 read from its end") << "2013.05.23" << "10:05:01" << "2023-05-13 10:05:01";
    QTest::addRow("a two-digit year of the 1990s") << "1/2/99" << "10:05:01" << "2099-02-01 10:05:01";
    QTest::addRow("text before the date") << "date 23.05.2013" << "10:05:01" << "2013-05-23 10:05:01";
    QTest::addRow("no day in February") << "31.02.2013" << "10:05:01" << "invalid";
    QTest::addRow("a time without seconds") << "23.05.2013" << "10:05" << "2013-05-23 00:00:00";
    QTest::addRow("23.05") << "23.05" << "10:05:01" << "error: Couldn't determine date format";
    QTest::addRow("text after the date") << "23.05.2013 " << "10:05:01" << "error: Couldn't determine date format";
    QTest::addRow("a comma") << "23,05,2013" << "10:05:01" << "error: Couldn't determine date format";
    QTest::addRow("empty") << "" << "10:05:01" << "error: Couldn't determine date format";
}

void TestDdeClients::datesAndTimes()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, stamp);
    for (const QString kind : { "deals", "orders" }) {
        Feed feed(kind);
        Row row = rowOf(kind);
        row.insert(kind == QLatin1String("deals") ? "TRADEDATE" : "ORDERDATE", date);
        row.insert(kind == QLatin1String("deals") ? "TRADETIME" : "ORDERTIME", time);

        feed.poke(block(titlesOf(kind), { row }));

        QCOMPARE(feed.out.size(), 1);
        if (stamp.startsWith(QLatin1String("error")))
            QCOMPARE(feed.out.first(), stamp);
        else
            QCOMPARE(feed.out.first().section(QLatin1Char('|'), kind == QLatin1String("deals") ? 6 : 5,
                                              kind == QLatin1String("deals") ? 6 : 5),
                     stamp);
    }
}

void TestDdeClients::aBadDateSkipsOnlyItsRow()
{
    Feed feed(QStringLiteral("deals"));

    feed.poke(block(kDealTitles, { dealRow(QStringLiteral("23.05")), dealRow() }));

    QCOMPARE(feed.out.size(), 2);
    QCOMPARE(feed.out.at(0), QStringLiteral("error: Couldn't determine date format"));
    QVERIFY(feed.out.at(1).contains(QStringLiteral("2013-05-23 10:05:01")));
}

void TestDdeClients::dateColumnsArePreferredToTheSession_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("stamp");

    QStringList dealsWithSession = kDealTitles;
    dealsWithSession.insert(0, QStringLiteral("SESSION_DATE"));
    QStringList dealsSessionOnly = dealsWithSession;
    dealsSessionOnly.removeAll(QStringLiteral("TRADEDATE"));
    QStringList ordersWithSession = kOrderTitles;
    ordersWithSession << QStringLiteral("SESSION_DATE");
    QStringList ordersSessionOnly = ordersWithSession;
    ordersSessionOnly.removeAll(QStringLiteral("ORDERDATE"));
    QStringList ordersWithTradeDate = kOrderTitles;
    ordersWithTradeDate << QStringLiteral("TRADEDATE");

    QTest::addRow("deals: TRADEDATE first") << "deals" << dealsWithSession << "2013-05-23 10:05:01";
    QTest::addRow("deals: SESSION_DATE alone") << "deals" << dealsSessionOnly << "2013-05-24 10:05:01";
    QTest::addRow("orders: ORDERDATE first") << "orders" << ordersWithSession << "2013-05-23 10:05:01";
    QTest::addRow("orders: SESSION_DATE alone") << "orders" << ordersSessionOnly << "2013-05-24 10:05:01";
    QTest::addRow("orders: TRADEDATE is not theirs") << "orders" << ordersWithTradeDate << "2013-05-23 10:05:01";
}

void TestDdeClients::dateColumnsArePreferredToTheSession()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, titles);
    Row row = rowOf(kind);
    row.insert("SESSION_DATE", "24.05.2013");
    if (kind == QLatin1String("orders"))
        row.insert("TRADEDATE", "25.05.2013");
    Feed feed(kind);

    feed.poke(block(titles, { row }));

    QFETCH(QString, stamp);
    QCOMPARE(feed.out.size(), 1);
    QVERIFY2(feed.out.first().contains(stamp), qPrintable(feed.out.first()));
}

void TestDdeClients::cellsConvert_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fields as describe() lists them: deals 0 class ... 4 trade number, 5
    // order number, 7 side, 8 price, 9 quantity, 10 comment; orders 2 client
    // code, 4 order number, 6 side, 7 price, 8 quantity, 9 balance, 10 status.
    QTest::addRow("trade number 123456789.0") << "deals" << "TRADENUM" << QVariant(123456789.0) << 4 << "123456789";
    QTest::addRow("trade number 1e19") << "deals" << "TRADENUM" << QVariant(1e19) << 4 << "0";
    QTest::addRow("trade number -2^63") << "deals" << "TRADENUM" << QVariant(-9223372036854775808.0) << 4
                                        << "-9223372036854775808";
    QTest::addRow("trade number NaN") << "deals" << "TRADENUM" << QVariant(nan) << 4 << "0";
    QTest::addRow("trade number as text") << "deals" << "TRADENUM" << QVariant("12") << 4 << "0";
    QTest::addRow("order number -9.3e18") << "orders" << "ORDERNUM" << QVariant(-9.3e18) << 4 << "0";
    QTest::addRow("order number 77.9") << "deals" << "ORDERNUM" << QVariant(77.9) << 5 << "77";
    QTest::addRow("deal price NaN") << "deals" << "PRICE" << QVariant(nan) << 8 << "0";
    QTest::addRow("deal price infinite") << "deals" << "PRICE" << QVariant(-inf) << 8 << "0";
    QTest::addRow("deal price skipped") << "deals" << "PRICE" << QVariant() << 8 << "0";
    QTest::addRow("deal quantity 2.9") << "deals" << "QTY" << QVariant(2.9) << 9 << "2.8999999999999999";
    QTest::addRow("deal quantity infinite") << "deals" << "QTY" << QVariant(inf) << 9 << "0";
    QTest::addRow("order price infinite") << "orders" << "PRICE" << QVariant(inf) << 7 << "0";
    QTest::addRow("order quantity 2.9") << "orders" << "QTY" << QVariant(2.9) << 8 << "2";
    QTest::addRow("order quantity -2.9") << "orders" << "QTY" << QVariant(-2.9) << 8 << "-2";
    QTest::addRow("order quantity 1e20") << "orders" << "QTY" << QVariant(1e20) << 8 << "0";
    QTest::addRow("order quantity NaN") << "orders" << "QTY" << QVariant(nan) << 8 << "0";
    QTest::addRow("balance 2^31-1") << "orders" << "BALANCE" << QVariant(2147483647.0) << 9 << "2147483647";
    QTest::addRow("balance 2^31") << "orders" << "BALANCE" << QVariant(2147483648.0) << 9 << "0";
    QTest::addRow("balance -2^31") << "orders" << "BALANCE" << QVariant(-2147483648.0) << 9 << "-2147483648";
    QTest::addRow("security as a number") << "deals" << "SECCODE" << QVariant(3.0) << 3 << "";
    QTest::addRow("trades: SELL sells") << "deals" << "BUYSELL" << QVariant("SELL") << 7 << "sell";
    QTest::addRow("trades: S buys") << "deals" << "BUYSELL" << QVariant("S") << 7 << "buy";
    QTest::addRow("trades: sell buys") << "deals" << "BUYSELL" << QVariant("sell") << 7 << "buy";
    QTest::addRow("orders: S sells") << "orders" << "BUYSELL" << QVariant("S") << 6 << "sell";
    QTest::addRow("orders: SELL buys") << "orders" << "BUYSELL" << QVariant("SELL") << 6 << "buy";
    QTest::addRow("orders: B buys") << "orders" << "BUYSELL" << QVariant("B") << 6 << "buy";
    QTest::addRow("status KILLED") << "orders" << "STATUS" << QVariant("KILLED") << 10 << "2";
    QTest::addRow("status ACTIVE") << "orders" << "STATUS" << QVariant("ACTIVE") << 10 << "1";
    QTest::addRow("status FILLED") << "orders" << "STATUS" << QVariant("FILLED") << 10 << "0";
    QTest::addRow("status killed") << "orders" << "STATUS" << QVariant("killed") << 10 << "0";
    QTest::addRow("status as a number") << "orders" << "STATUS" << QVariant(2.0) << 10 << "0";
    QTest::addRow("reference ABC/xyz") << "deals" << "BROKERREF" << QVariant("ABC/xyz") << 2 << "ABC xyz";
    QTest::addRow("reference xyz") << "deals" << "BROKERREF" << QVariant("xyz") << 2 << "UNKNOWN NULL";
    QTest::addRow("reference /xyz") << "orders" << "BROKERREF" << QVariant("/xyz") << 2 << "UNKNOWN NULL";
    QTest::addRow("reference A/b/c") << "orders" << "BROKERREF" << QVariant("A/b/c") << 2 << "A b/c";
    QTest::addRow("reference A/") << "deals" << "BROKERREF" << QVariant("A/") << 2 << "A ";
    QTest::addRow("reference empty") << "deals" << "BROKERREF" << QVariant() << 2 << "UNKNOWN NULL";
}

void TestDdeClients::cellsConvert()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QVariant, cell);
    QFETCH(int, field);
    Row row = rowOf(kind);
    row.insert(title, cell);
    Feed feed(kind);

    feed.poke(block(titlesOf(kind), { row }));

    QCOMPARE(feed.out.size(), 1);
    const QStringList fields = feed.out.first().split(QLatin1Char('|'));
    // The broker reference gives two fields: the client code and the comment.
    const QString value = field == 2 ? fields.at(2) + QLatin1Char(' ') + fields.last() : fields.at(field);
    QTEST(value, "value");
}

void TestDdeClients::missingTitlesRefuseEveryBlock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("error");

    QTest::addRow("deals without TRADENUM") << "deals" << "TRADENUM" << "tradenum"
                                            << "error: Wrong deals table format";
    QTest::addRow("deals without a date") << "deals" << "TRADEDATE" << "TRADE_DATE"
                                          << "error: Wrong deals table format";
    QTest::addRow("orders without STATUS") << "orders" << "STATUS" << "Status" << "error: Wrong orders table format";
    QTest::addRow("orders without a date") << "orders" << "ORDERDATE" << "DATE"
                                           << "error: Wrong orders table format";
    QTest::addRow("parameters without bid") << "params" << "bid" << "BID" << "error: Wrong params table format";
    QTest::addRow("parameters without offer") << "params" << "offer" << "Offer"
                                              << "error: Wrong params table format";
}

void TestDdeClients::missingTitlesRefuseEveryBlock()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, renamed);
    QFETCH(QString, error);
    QStringList titles = titlesOf(kind);
    titles.replace(titles.indexOf(title), renamed);
    Row row = kind == QLatin1String("params") ? Row { { "SHORTNAME", "RIM3" } } : rowOf(kind);
    Feed feed(kind);

    feed.poke(block(titles, { row, row }));
    // The titles are read once: later blocks are refused, whatever they hold.
    feed.poke(block(titlesOf(kind), { row }));
    feed.poke(block(titlesOf(kind), { row }, false));

    QCOMPARE(feed.out, QStringList({ error, error, error }));
}

void TestDdeClients::onlyWholeRowsAreRead_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("titlesRead");

    const QByteArray full = block(kDealTitles, { dealRow(), dealRow() });
    QTest::addRow("two whole rows") << full << 2 << true;
    // The last cell, "SPBFUT", is seven bytes.
    QTest::addRow("the last cell missing") << full.left(full.size() - 7) << 1 << true;
    QTest::addRow("the last row half there") << full.left(full.size() - 40) << 1 << true;
    QTest::addRow("the title row cut") << full.left(40) << 0 << false;
    QTest::addRow("no rows") << XlTableBlock(0, 11).bytes() << 0 << false;
    QTest::addRow("rows -2 by cols -3") << XlTableBlock(-2, -3).texts({ "TRADEDATE" }).bytes() << 0 << false;
}

void TestDdeClients::onlyWholeRowsAreRead()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, titlesRead);
    Feed feed(QStringLiteral("deals"));

    feed.poke(first);
    const int fromFirst = feed.out.size();
    // Titles come again only when the first block gave none.
    feed.poke(block(kDealTitles, { dealRow() }, !titlesRead));

    QTEST(fromFirst, "records");
    QCOMPARE(feed.out.size(), fromFirst + 1);
    QVERIFY2(!feed.out.join(QLatin1Char('\n')).contains(QLatin1String("error")), qPrintable(feed.out.join('\n')));
}

void TestDdeClients::parametersAreSampledNow()
{
    Feed feed(QStringLiteral("params"));
    const QDateTime before = QDateTime::currentDateTime();

    feed.poke(XlTableBlock::table({ { "bid", "SHORTNAME", "offer" },
                                    { 146250.0, "RIM3", 146260.0 },
                                    { 1.5, QVariant(), QStringLiteral("x") } }));

    QCOMPARE(feed.out, QStringList({ "RIM3|146260|146250", "|0|1.5" }));
    for (const ParamsData& p : qAsConst(feed.paramRecords)) {
        QVERIFY(p.time >= before && p.time <= QDateTime::currentDateTime());
        QCOMPARE(p.time.timeSpec(), Qt::LocalTime);
    }
}

QTEST_GUILESS_MAIN(TestDdeClients)

#include "tst_ddeclients.moc"
