#include <QPointer>
#include <QThread>
#include <QtTest>

#include <memory>

#include "appsettings.h"
#include "drives/alphadirectdbreader.h"
#include "fakealfadirectserver.h"

namespace {

const char* const kKey = "AlfaDirectDB_LastSN";
const char* const kFieldList
    = "trd_no, ord_no, acc_code, b_s, qty, price, ts_time, p_code, place_code, settlement_date, price_curr, place_name";
const char* const kUnavailable
    = "[AlphaDirectDBReader] Create Interface for Alpha Direct is not yet completed - not recieved S_OK status";

struct Message
{
    QtMsgType type;
    QString text;
};

QList<Message> g_messages;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_messages.append(Message{ type, text });
}

QStringList messages(QtMsgType type)
{
    QStringList result;
    for (const Message& message : g_messages) {
        if (message.type == type)
            result.append(message.text);
    }
    return result;
}

// One row of the terminal's trades table, as the terminal writes it.
QMap<QString, QString> trade(qint64 number, const QString& side = QStringLiteral("B"),
                             const QString& quantity = QStringLiteral("10"),
                             const QString& price = QStringLiteral("250,15"))
{
    return { { QStringLiteral("trd_no"), QString::number(number) },
             { QStringLiteral("ord_no"), QString::number(number + 9000000000LL) },
             { QStringLiteral("acc_code"), QStringLiteral("12345-000") },
             { QStringLiteral("b_s"), side },
             { QStringLiteral("qty"), quantity },
             { QStringLiteral("price"), price },
             { QStringLiteral("ts_time"), QStringLiteral("01.02.2013 10:%1:12").arg(number % 60, 2, 10, QLatin1Char('0')) },
             { QStringLiteral("p_code"), QStringLiteral("SBER") },
             { QStringLiteral("place_code"), QStringLiteral("MICEX_SHR") },
             { QStringLiteral("settlement_date"), QStringLiteral("01.02.2013") },
             { QStringLiteral("price_curr"), QStringLiteral("RUR") },
             { QStringLiteral("place_name"), QStringLiteral("МБ ФР: Т+ Акции и ДР") },
             { QStringLiteral("comments"), QStringLiteral("not asked for") } };
}

// What a reader emitted, in order.
struct Taken
{
    QVector<DealDriveData> deals;
    QList<qlonglong> serials;

    void follow(AlphaDirectDBReader* reader)
    {
        QObject::connect(reader, &AlphaDirectDBReader::newDeal, [this](const DealDriveData& deal) { deals.append(deal); });
        QObject::connect(reader, &AlphaDirectDBReader::updateSerialNumber,
                         [this](qlonglong serial) { serials.append(serial); });
    }
    QList<qint64> numbers() const
    {
        QList<qint64> result;
        for (const DealDriveData& deal : deals)
            result.append(deal.tradeNum);
        return result;
    }
};

struct Fixture
{
    FakeAlfaDirectServer* server; // owned by the reader
    std::unique_ptr<AlphaDirectDBReader> reader;
    Taken taken;

    Fixture()
    {
        auto fake = std::make_unique<FakeAlfaDirectServer>();
        server = fake.get();
        reader = std::make_unique<AlphaDirectDBReader>(std::move(fake), nullptr);
        taken.follow(reader.get());
    }
};

void storeLastNumber(qint64 number)
{
    AppSettings settings;
    settings.setValue(QLatin1String(kKey), number);
}

} // namespace

class TestAlphaDirectDBReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowFields_data();
    void rowFields();
    void asksOnlyForNewTrades();
    void defaultNumberAsksForEveryTrade();
    void restartTakesNothingTwice();
    void rowsNotAboveTheAskedNumber();
    void trailingRowEnd();
    void errorStatus_data();
    void errorStatus();
    void serverNotAvailable_data();
    void serverNotAvailable();
    void drivenLikeTheMainWindow();
};

void TestAlphaDirectDBReader::initTestCase()
{
    qRegisterMetaType<DealDriveData>("DealDriveData");
}

void TestAlphaDirectDBReader::init()
{
    AppSettings settings;
    settings.remove(QLatin1String(kKey));
    settings.sync();
    g_messages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestAlphaDirectDBReader::cleanup()
{
    qInstallMessageHandler(g_previousHandler);
}

void TestAlphaDirectDBReader::rowFields_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<qint64>("orderNum");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secCode");
    QTest::addColumn<bool>("isSell");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("warning");

    const QString tail = QStringLiteral("|MICEX_SHR|01.02.2013|RUR|МБ ФР: Т+ Акции и ДР");
    const QDateTime at(QDate(2013, 2, 1), QTime(10, 11, 12));
    const qint64 none = -1;

    QTest::newRow("purchase") << QStringLiteral("2186437211|9876543210|12345-000|B|10|250,15|01.02.2013 10:11:12|SBER")
            + tail << true << qint64(2186437211) << qint64(9876543210) << "12345-000"
                              << "SBER" << false << 10.0 << 250.15 << at << QString();
    QTest::newRow("sale") << QStringLiteral("7|8|12345-000|S|3|101,5|01.02.2013 10:11:12|GAZP") + tail << true
                          << qint64(7) << qint64(8) << "12345-000"
                          << "GAZP" << true << 3.0 << 101.5 << at << QString();
    QTest::newRow("sale in lower case") << QStringLiteral("7|8|12345-000|s|3|101.5|01.02.2013 10:11:12|GAZP") + tail
                                        << true << qint64(7) << qint64(8) << "12345-000"
                                        << "GAZP" << true << 3.0 << 101.5 << at << QString();
    QTest::newRow("fractional quantity, Russian account")
        << QStringLiteral("7|8|Счёт-7|B|1,5|0,0123|01.02.2013 10:11:12|SiH3") + tail << true << qint64(7) << qint64(8)
        << QStringLiteral("Счёт-7") << "SiH3" << false << 1.5 << 0.0123 << at << QString();
    QTest::newRow("texts trimmed") << QStringLiteral("7|8| 12345-000 |B|3|101|01.02.2013 10:11:12|SBER\r") << true
                                   << qint64(7) << qint64(8) << "12345-000"
                                   << "SBER" << false << 3.0 << 101.0 << at << QString();
    QTest::newRow("eight fields") << QStringLiteral("7|8|12345-000|B|3|101|01.02.2013 10:11:12|SBER") << true
                                  << qint64(7) << qint64(8) << "12345-000"
                                  << "SBER" << false << 3.0 << 101.0 << at << QString();

    QTest::newRow("seven fields") << QStringLiteral("7|8|12345-000|B|3|101|01.02.2013 10:11:12") << false << qint64(7)
                                  << qint64(0) << QString() << QString() << false << 0.0 << 0.0 << QDateTime()
                                  << "7 fields";
    QTest::newRow("trade number not a number") << QStringLiteral("x7|8|12345-000|B|3|101|01.02.2013 10:11:12|SBER") + tail
                                               << false << none << qint64(0) << QString() << QString() << false << 0.0
                                               << 0.0 << QDateTime() << "trade number";
    QTest::newRow("no order number") << QStringLiteral("7||12345-000|B|3|101|01.02.2013 10:11:12|SBER") + tail << false
                                     << qint64(7) << qint64(0) << QString() << QString() << false << 0.0 << 0.0
                                     << QDateTime() << "order number";
    QTest::newRow("no side") << QStringLiteral("7|8|12345-000||3|101|01.02.2013 10:11:12|SBER") + tail << false
                             << qint64(7) << qint64(0) << QString() << QString() << false << 0.0 << 0.0 << QDateTime()
                             << "buy/sell";
    QTest::newRow("quantity not a number") << QStringLiteral("7|8|12345-000|B|ten|101|01.02.2013 10:11:12|SBER") + tail
                                           << false << qint64(7) << qint64(0) << QString() << QString() << false << 0.0
                                           << 0.0 << QDateTime() << "quantity";
    QTest::newRow("no price") << QStringLiteral("7|8|12345-000|B|3||01.02.2013 10:11:12|SBER") + tail << false
                              << qint64(7) << qint64(0) << QString() << QString() << false << 0.0 << 0.0 << QDateTime()
                              << "price";
    QTest::newRow("time in another layout") << QStringLiteral("7|8|12345-000|B|3|101|2013-02-01 10:11:12|SBER") + tail
                                            << false << qint64(7) << qint64(0) << QString() << QString() << false << 0.0
                                            << 0.0 << QDateTime() << "time";
    QTest::newRow("no security code") << QStringLiteral("7|8|12345-000|B|3|101|01.02.2013 10:11:12|") + tail << false
                                      << qint64(7) << qint64(0) << QString() << QString() << false << 0.0 << 0.0
                                      << QDateTime() << "security code";
}

void TestAlphaDirectDBReader::rowFields()
{
    QFETCH(QString, row);
    QFETCH(bool, taken);
    QFETCH(qint64, reported);
    QFETCH(QString, warning);

    Fixture f;
    f.server->setRawReply(row);
    f.reader->parseDeals();

    QCOMPARE(f.taken.serials, reported < 0 ? QList<qlonglong>() : QList<qlonglong>{ reported });
    const QStringList warnings = messages(QtWarningMsg);
    if (!taken) {
        QVERIFY(f.taken.deals.isEmpty());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(row), "the log line names the row");
        return;
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(f.taken.deals.size(), 1);
    const DealDriveData& deal = f.taken.deals.first();
    QCOMPARE(deal.tradeNum, reported);
    QCOMPARE(deal.serialNumber, reported);
    QTEST(deal.orderNum, "orderNum");
    QTEST(deal.account, "account");
    QTEST(deal.secCode, "secCode");
    QTEST(deal.isSell, "isSell");
    QTEST(deal.qty, "qty");
    QTEST(deal.price, "price");
    QTEST(deal.dateTime, "dateTime");
    QVERIFY(deal.classCode.isEmpty());
    QVERIFY(deal.clientCode.isEmpty());
    QVERIFY(deal.comment.isEmpty());
}

void TestAlphaDirectDBReader::asksOnlyForNewTrades()
{
    storeLastNumber(104);
    Fixture f;
    for (qint64 number : { 103, 104, 105, 107 })
        f.server->addTrade(trade(number, number == 107 ? QStringLiteral("S") : QStringLiteral("B")));

    f.reader->parseDeals();
    QCOMPARE(f.server->calls().size(), 1);
    QCOMPARE(f.server->calls().at(0).table, QStringLiteral("trades"));
    QCOMPARE(f.server->calls().at(0).fields, QLatin1String(kFieldList));
    QCOMPARE(f.server->calls().at(0).where, QStringLiteral("trd_no > 104"));
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 105, 107 }));
    QCOMPARE(f.taken.serials, (QList<qlonglong>{ 105, 107 }));
    QCOMPARE(f.taken.deals.at(0).orderNum, 9000000105LL);
    QCOMPARE(f.taken.deals.at(0).isSell, false);
    QCOMPARE(f.taken.deals.at(1).isSell, true);
    QCOMPARE(f.taken.deals.at(1).price, 250.15);
    QCOMPARE(f.taken.deals.at(1).dateTime, QDateTime(QDate(2013, 2, 1), QTime(10, 47, 12)));

    f.reader->parseDeals();
    QCOMPARE(f.server->calls().at(1).where, QStringLiteral("trd_no > 107"));
    QCOMPARE(f.taken.deals.size(), 2);

    f.server->addTrade(trade(110, QStringLiteral("S"), QStringLiteral("2"), QStringLiteral("99,5")));
    f.reader->parseDeals();
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 105, 107, 110 }));
    QCOMPARE(f.taken.serials, (QList<qlonglong>{ 105, 107, 110 }));
    QCOMPARE(f.taken.deals.last().qty, 2.0);
    QCOMPARE(f.taken.deals.last().price, 99.5);
    QCOMPARE(f.server->calls().size(), 3);
    QVERIFY(g_messages.isEmpty());
}

void TestAlphaDirectDBReader::defaultNumberAsksForEveryTrade()
{
    Fixture f;
    for (qint64 number : { 1, 2, 3 })
        f.server->addTrade(trade(number));
    f.reader->parseDeals();
    QCOMPARE(f.server->calls().at(0).where, QStringLiteral("trd_no > -1"));
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 1, 2, 3 }));
    QCOMPARE(f.taken.serials, (QList<qlonglong>{ 1, 2, 3 }));
}

void TestAlphaDirectDBReader::restartTakesNothingTwice()
{
    QList<qint64> all;
    for (int run = 0; run < 3; ++run) {
        Fixture f;
        // Stored as the main window stores it.
        QObject::connect(f.reader.get(), &AlphaDirectDBReader::updateSerialNumber, [](qlonglong serial) {
            AppSettings settings;
            settings.setValue(QLatin1String(kKey), serial);
        });
        for (qint64 number = 1; number <= 2 + 2 * run; ++number)
            f.server->addTrade(trade(number));
        f.reader->parseDeals();
        f.reader->parseDeals();
        all += f.taken.numbers();
    }
    QCOMPARE(all, (QList<qint64>{ 1, 2, 3, 4, 5, 6 }));
    QCOMPARE(AppSettings().value(QLatin1String(kKey)).toLongLong(), 6);
}

void TestAlphaDirectDBReader::rowsNotAboveTheAskedNumber()
{
    storeLastNumber(104);
    Fixture f;
    // A terminal that answers out of order and with a row it was not asked for.
    const QString rest = QStringLiteral("|12345-000|B|1|10|01.02.2013 10:11:12|SBER|MICEX_SHR|01.02.2013|RUR|X");
    f.server->setRawReply(QStringLiteral("107|1") + rest + QStringLiteral("\n104|1") + rest + QStringLiteral("\n105|1")
                          + rest);
    f.reader->parseDeals();
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 107, 105 }));
    QCOMPARE(f.taken.serials, (QList<qlonglong>{ 107 }));
    f.reader->parseDeals();
    QCOMPARE(f.server->calls().last().where, QStringLiteral("trd_no > 107"));
}

void TestAlphaDirectDBReader::trailingRowEnd()
{
    Fixture f;
    f.server->setTrailingRowEnd(true);
    f.server->addTrade(trade(5));
    f.server->addTrade(trade(6));
    f.reader->parseDeals();
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 5, 6 }));
    QCOMPARE(f.taken.serials, (QList<qlonglong>{ 5, 6 }));
    QVERIFY(g_messages.isEmpty());
}

void TestAlphaDirectDBReader::errorStatus_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    QTest::newRow("with a text") << QStringLiteral("Database is locked")
                                 << QStringLiteral("[AlphaDirectDBReader] Can not read DB trades for Alpha Direct, "
                                                   "more info:  \"Database is locked\"\n\n");
    QTest::newRow("without a text") << QString() << QString();
}

void TestAlphaDirectDBReader::errorStatus()
{
    QFETCH(QString, message);
    QFETCH(QString, logged);

    Fixture f;
    f.server->addTrade(trade(1));
    // A reply that comes with an error status is not looked at.
    f.server->failNextCall(7, message, QStringLiteral("1|2|12345-000|B|1|10|01.02.2013 10:11:12|SBER"));
    f.reader->parseDeals();
    QVERIFY(f.taken.deals.isEmpty());
    QVERIFY(f.taken.serials.isEmpty());
    QCOMPARE(messages(QtDebugMsg), logged.isEmpty() ? QStringList() : QStringList{ logged });
    QVERIFY(messages(QtWarningMsg).isEmpty());

    f.reader->parseDeals();
    QCOMPARE(f.server->calls().at(1).where, QStringLiteral("trd_no > -1"));
    QCOMPARE(f.taken.numbers(), (QList<qint64>{ 1 }));
}

void TestAlphaDirectDBReader::serverNotAvailable_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<bool>("announced");
    QTest::newRow("this platform's server") << 0 << true;
    QTest::newRow("terminal not running") << 1 << true;
    QTest::newRow("terminal running") << 2 << false;
}

void TestAlphaDirectDBReader::serverNotAvailable()
{
    QFETCH(int, server);
    QFETCH(bool, announced);

    storeLastNumber(41);
    std::unique_ptr<AlphaDirectDBReader> reader;
    FakeAlfaDirectServer* fake = nullptr;
    if (server == 0) {
        reader = std::make_unique<AlphaDirectDBReader>(nullptr);
    } else {
        auto owned = std::make_unique<FakeAlfaDirectServer>();
        fake = owned.get();
        fake->setAvailable(server == 2);
        reader = std::make_unique<AlphaDirectDBReader>(std::move(owned), nullptr);
    }
    QCOMPARE(messages(QtDebugMsg), announced ? QStringList{ QLatin1String(kUnavailable) } : QStringList());

    Taken taken;
    taken.follow(reader.get());
    if (fake)
        fake->addTrade(trade(42));
    reader->parseDeals();
    reader->parseDeals();
    if (server == 2) {
        QCOMPARE(taken.numbers(), (QList<qint64>{ 42 }));
    } else {
        QVERIFY(taken.deals.isEmpty());
        QVERIFY(taken.serials.isEmpty());
    }
    QCOMPARE(g_messages.size(), announced ? 1 : 0);
    QCOMPARE(AppSettings().value(QLatin1String(kKey)).toLongLong(), 41);
}

void TestAlphaDirectDBReader::drivenLikeTheMainWindow()
{
    auto fake = std::make_unique<FakeAlfaDirectServer>();
    fake->addTrade(trade(11));
    fake->addTrade(trade(12));

    QPointer<QThread> thread = new QThread;
    auto* reader = new AlphaDirectDBReader(std::move(fake), nullptr);
    QList<qlonglong> stored;
    QObject::connect(reader, &AlphaDirectDBReader::updateSerialNumber, [&](qlonglong serial) { stored.append(serial); });
    reader->moveToThread(thread);
    thread->start();
    QVector<DealDriveData> deals;
    QObject receiver;
    QObject::connect(
        reader, &AlphaDirectDBReader::newDeal, &receiver, [&](const DealDriveData& deal) { deals.append(deal); },
        Qt::QueuedConnection);
    QObject::connect(reader, &AlphaDirectDBReader::iWonnaDie, thread, &QThread::quit);
    QObject::connect(thread, &QThread::finished, thread, &QThread::deleteLater);

    reader->parseDeals();
    QCOMPARE(stored, (QList<qlonglong>{ 11, 12 }));
    QVERIFY(deals.isEmpty());
    QTRY_COMPARE(deals.size(), 2);
    QCOMPARE(deals.at(0).tradeNum, 11);
    QCOMPARE(deals.at(1).tradeNum, 12);

    delete reader;
    QTRY_VERIFY(thread.isNull());
}

QTEST_GUILESS_MAIN(TestAlphaDirectDBReader)
#include "tst_alphadirectdbreader.moc"
