#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <memory>

#include "appsettings.h"
#include "drives/qscalplogparser.h"

namespace {

const char* const kKey = "QScalp_LastSN";
const QString kHeader = QStringLiteral("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price");
// The same titles with the price in column 3; column 10 holds something else.
const QString kPriceAt3Header
    = QStringLiteral("SN;OrderId;Account;Price;Ticker;Operation;Comment;Date;Time;Quantity;Extra");

QList<QString> g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings.append(text);
}

QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

// A trade line in the default column layout.
QString tradeLine(qint64 serial, double quantity = 1, double price = 150010.5,
                  const QString& account = QStringLiteral("SPBFUT00K7Q"),
                  const QString& ticker = QStringLiteral("RIH3_SPBFUT"))
{
    return QStringLiteral("%1;%2;%3;;%4;%5;;01.02.2013;10:11:%6.250;%7;%8")
        .arg(serial)
        .arg(4700 + serial)
        .arg(account, ticker, quantity < 0 ? QStringLiteral("S") : QStringLiteral("B"))
        .arg(serial % 60, 2, 10, QLatin1Char('0'))
        .arg(QString::number(quantity, 'g', 12), QString::number(price, 'g', 12));
}

// A trade line for kPriceAt3Header.
QString priceAt3Line(qint64 serial, double price)
{
    return QStringLiteral("%1;%2;SPBFUT00K7Q;%3;RIH3_SPBFUT;B;;01.02.2013;10:11:12;1;999")
        .arg(serial)
        .arg(4700 + serial)
        .arg(QString::number(price, 'g', 12));
}

QByteArray lines(const QStringList& texts)
{
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += cp1251(text) + "\r\n";
    return bytes;
}

QStringList tradeLines(const QList<qint64>& serials, bool header = true)
{
    QStringList result;
    if (header)
        result.append(kHeader);
    for (qint64 serial : serials)
        result.append(tradeLine(serial));
    return result;
}

QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> result;
    for (qint64 i = from; i <= to; ++i)
        result.append(i);
    return result;
}

// A trade log in a folder of its own, written the way a terminal writes it.
struct TradeLog
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("TradeLog.csv"));

    void write(const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate)
    {
        QFile file(path);
        QVERIFY2(file.open(mode), qPrintable(file.errorString()));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    void append(const QByteArray& bytes) { write(bytes, QIODevice::WriteOnly | QIODevice::Append); }
    void remove() { QVERIFY(QFile::remove(path)); }
};

// A reader of the log and what it emitted, in order.
struct Reader
{
    std::unique_ptr<QScalpLogParser> parser;
    QVector<DealDriveData> deals;
    QList<qlonglong> serials;
    int loaded = 0;
    int unloaded = 0;

    explicit Reader(const QString& path)
        : parser(new QScalpLogParser(path, nullptr))
    {
        QObject::connect(parser.get(), &QScalpLogParser::newDeal, [this](const DealDriveData& deal) { deals.append(deal); });
        QObject::connect(parser.get(), &QScalpLogParser::updateSerialNumber,
                         [this](qlonglong serial) { serials.append(serial); });
        QObject::connect(parser.get(), &QScalpLogParser::fileLoaded, [this] { ++loaded; });
        QObject::connect(parser.get(), &QScalpLogParser::fileUnLoaded, [this] { ++unloaded; });
    }
    void poll() { parser->parseDeals(); }
    QList<qint64> numbers() const
    {
        QList<qint64> result;
        for (const DealDriveData& deal : deals)
            result.append(deal.serialNumber);
        return result;
    }
};

void storeLastNumber(qint64 number)
{
    AppSettings settings;
    settings.setValue(QLatin1String(kKey), number);
}

} // namespace

class TestQScalpLogParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lineFields_data();
    void lineFields();
    void growingLog();
    void startsAfterStoredSerialNumber_data();
    void startsAfterStoredSerialNumber();
    void headers_data();
    void headers();
    void windows1251Text();
    void malformedLinesDoNotStopTrades();
    void linesWrittenInParts_data();
    void linesWrittenInParts();
    void longLogIsReadOverSeveralPolls();
    void logReplaced_data();
    void logReplaced();
    void announcement_data();
    void announcement();
    void missingLogAppearsLater();
    void restartTakesNothingTwice();
    void drivenLikeTheMainWindow();
};

void TestQScalpLogParser::initTestCase()
{
    qRegisterMetaType<DealDriveData>("DealDriveData");
    QVERIFY(QTextCodec::codecForName("Windows-1251"));
}

void TestQScalpLogParser::init()
{
    AppSettings settings;
    settings.remove(QLatin1String(kKey));
    settings.sync();
    g_warnings.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestQScalpLogParser::cleanup()
{
    qInstallMessageHandler(g_previousHandler);
}

void TestQScalpLogParser::lineFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secCode");
    QTest::addColumn<bool>("isSell");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("warning");

    const QDate day(2013, 2, 1);
    const QDateTime none;

    QTest::newRow("purchase") << "1;4701;SPBFUT00K7Q;;RIH3_SPBFUT;B;;01.02.2013;10:11:12.345;2;150010.5" << true
                              << qint64(1) << "SPBFUT00K7Q"
                              << "RIH3" << false << 2.0 << 150010.5 << QDateTime(day, QTime(10, 11, 12, 345))
                              << QString();
    QTest::newRow("sale of minus five") << "7;4707;SPBFUT00K7Q;;RIH3_SPBFUT;S;;01.02.2013;10:11:12.345;-5;150000"
                                        << true << qint64(7) << "SPBFUT00K7Q"
                                        << "RIH3" << true << 5.0 << 150000.0 << QDateTime(day, QTime(10, 11, 12, 345))
                                        << QString();
    QTest::newRow("time without milliseconds") << "1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;0.5;98.75"
                                               << true << qint64(1) << "L01-00000F00"
                                               << "SBER" << false << 0.5 << 98.75 << QDateTime(day, QTime(10, 11, 12))
                                               << QString();
    QTest::newRow("ticker after an underscore") << "1;4701;L01-00000F00;;_SBER;B;;01.02.2013;10:11:12;1;98" << true
                                                << qint64(1) << "L01-00000F00"
                                                << "SBER" << false << 1.0 << 98.0 << QDateTime(day, QTime(10, 11, 12))
                                                << QString();
    QTest::newRow("ticker without board") << "1;4701;L01-00000F00;;SBER;B;;01.02.2013;10:11:12;1;98" << true
                                          << qint64(1) << "L01-00000F00"
                                          << "SBER" << false << 1.0 << 98.0 << QDateTime(day, QTime(10, 11, 12))
                                          << QString();
    QTest::newRow("blanks around fields") << " 1 ;4701; L01-00000F00 ;; SBER_TQBR ;B;; 01.02.2013 ; 10:11:12 ; 3 ; 98 "
                                          << true << qint64(1) << "L01-00000F00"
                                          << "SBER" << false << 3.0 << 98.0 << QDateTime(day, QTime(10, 11, 12))
                                          << QString();

    QTest::newRow("zero quantity") << "1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;0;98" << false << qint64(-1)
                                   << QString() << QString() << false << 0.0 << 0.0 << none << "quantity";
    QTest::newRow("date in another layout") << "1;4701;L01-00000F00;;SBER_TQBR;B;;2013-02-01;10:11:12;1;98" << false
                                            << qint64(-1) << QString() << QString() << false << 0.0 << 0.0 << none
                                            << "date";
    QTest::newRow("no account") << "1;4701;;;SBER_TQBR;B;;01.02.2013;10:11:12;1;98" << false << qint64(-1) << QString()
                                << QString() << false << 0.0 << 0.0 << none << "account";
    QTest::newRow("price not a number") << "1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;1;abc" << false
                                        << qint64(-1) << QString() << QString() << false << 0.0 << 0.0 << none
                                        << "price";
    QTest::newRow("decimal comma") << "1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;1;98,5" << false
                                   << qint64(-1) << QString() << QString() << false << 0.0 << 0.0 << none << "price";
    QTest::newRow("too few fields") << "1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;1" << false << qint64(-1)
                                    << QString() << QString() << false << 0.0 << 0.0 << none << "fields";
    QTest::newRow("serial number not a number") << "A1;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;1;98"
                                                << false << qint64(-1) << QString() << QString() << false << 0.0 << 0.0
                                                << none << "serial number";
    QTest::newRow("negative serial number") << "-3;4701;L01-00000F00;;SBER_TQBR;B;;01.02.2013;10:11:12;1;98" << false
                                            << qint64(-1) << QString() << QString() << false << 0.0 << 0.0 << none
                                            << QString();
}

void TestQScalpLogParser::lineFields()
{
    QFETCH(QString, line);
    QFETCH(bool, taken);
    QFETCH(qint64, reported);
    QFETCH(QString, warning);

    TradeLog log;
    log.write(lines({ kHeader, line }));
    Reader reader(log.path);
    reader.poll();

    QCOMPARE(reader.serials, reported < 0 ? QList<qlonglong>() : QList<qlonglong>{ reported });
    if (warning.isEmpty()) {
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    } else {
        QCOMPARE(g_warnings.size(), 1);
        QVERIFY2(g_warnings.first().contains(warning), qPrintable(g_warnings.first()));
        QVERIFY2(g_warnings.first().contains(line), "the log line names the line");
    }
    if (!taken) {
        QVERIFY(reader.deals.isEmpty());
        return;
    }
    QCOMPARE(reader.deals.size(), 1);
    const DealDriveData& deal = reader.deals.first();
    QCOMPARE(deal.serialNumber, reported);
    QCOMPARE(deal.orderNum, qint64(-1));
    QCOMPARE(deal.tradeNum, qint64(0));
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

void TestQScalpLogParser::growingLog()
{
    TradeLog log;
    const QByteArray third = lines({ tradeLine(3, 1, 150010.5) });
    log.write(lines({ kHeader, tradeLine(1), tradeLine(2, -2) }) + third.left(third.indexOf("150") + 4));
    Reader reader(log.path);

    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2 }));
    QCOMPARE(reader.serials, (QList<qlonglong>{ 1, 2 }));
    QCOMPARE(reader.deals.at(1).isSell, true);
    QCOMPARE(reader.deals.at(1).qty, 2.0);

    // Still being written: changed since the last poll, so not taken yet.
    log.append("10");
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2 }));
    QCOMPARE(reader.serials, (QList<qlonglong>{ 1, 2 }));

    log.append(third.mid(third.indexOf("150") + 6) + lines({ tradeLine(4) }));
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2, 3, 4 }));
    QCOMPARE(reader.deals.at(2).price, 150010.5);

    // A last line without its line end waits for it, however long.
    log.append(cp1251(tradeLine(5, -1, 150020)));
    for (int i = 0; i < 3; ++i)
        reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2, 3, 4 }));
    QCOMPARE(reader.serials, (QList<qlonglong>{ 1, 2, 3, 4 }));

    log.append("\r\n" + lines({ tradeLine(6) }));
    reader.poll();
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2, 3, 4, 5, 6 }));
    QCOMPARE(reader.serials, (QList<qlonglong>{ 1, 2, 3, 4, 5, 6 }));
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestQScalpLogParser::startsAfterStoredSerialNumber_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("garbageEvery");

    QTest::newRow("after 41 of 40..43") << qint64(40) << qint64(43) << qint64(41) << 0;
    QTest::newRow("nothing stored") << qint64(40) << qint64(43) << qint64(-1) << 0;
    QTest::newRow("last line stored") << qint64(40) << qint64(43) << qint64(43) << 0;
    QTest::newRow("stored above every line") << qint64(40) << qint64(43) << qint64(100) << 0;
    QTest::newRow("stored below every line") << qint64(40) << qint64(43) << qint64(10) << 0;
    QTest::newRow("one line") << qint64(7) << qint64(7) << qint64(6) << 0;
    QTest::newRow("long log") << qint64(1) << qint64(3000) << qint64(1234) << 0;
    QTest::newRow("long log, first line new") << qint64(1) << qint64(3000) << qint64(0) << 0;
    QTest::newRow("long log, last line new") << qint64(1) << qint64(3000) << qint64(2999) << 0;
    QTest::newRow("long log with other lines") << qint64(1) << qint64(3000) << qint64(1500) << 7;
    QTest::newRow("long log with other lines, last new") << qint64(1) << qint64(3000) << qint64(2999) << 3;
    QTest::newRow("long log with other lines, all new") << qint64(1) << qint64(3000) << qint64(-1) << 2;
}

void TestQScalpLogParser::startsAfterStoredSerialNumber()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(qint64, stored);
    QFETCH(int, garbageEvery);

    const QStringList others
        = { QString(), QStringLiteral("-- session restarted --"), QStringLiteral("   "), kHeader.toLower() };
    QStringList texts{ kHeader };
    for (qint64 serial = first; serial <= last; ++serial) {
        if (garbageEvery > 0 && serial % garbageEvery == 0)
            texts.append(others.at(int(serial / garbageEvery) % others.size()));
        texts.append(tradeLine(serial));
    }
    TradeLog log;
    log.write(lines(texts));
    storeLastNumber(stored);

    Reader reader(log.path);
    reader.poll();
    const QList<qint64> expected = range(qMax(first, stored + 1), last);
    QCOMPARE(reader.numbers(), expected);
    QCOMPARE(reader.serials, QList<qlonglong>(expected.begin(), expected.end()));
    reader.poll();
    QCOMPARE(reader.numbers(), expected);
}

void TestQScalpLogParser::headers_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<QList<double>>("prices");

    QTest::newRow("default columns named") << QStringList{ kHeader, tradeLine(1, 1, 100.5) }
                                           << QStringList{ tradeLine(2, 1, 101.5) } << QList<double>{ 100.5, 101.5 };
    QTest::newRow("price in column 3") << QStringList{ kPriceAt3Header, priceAt3Line(1, 77.25) }
                                       << QStringList{ priceAt3Line(2, 78.25) } << QList<double>{ 77.25, 78.25 };
    QTest::newRow("lower-case titles") << QStringList{ kPriceAt3Header.toLower(), priceAt3Line(1, 77.25) }
                                       << QStringList{} << QList<double>{ 999 };
    QTest::newRow("header further on") << QStringList{ kHeader, tradeLine(1, 1, 100.5), kPriceAt3Header,
                                                       priceAt3Line(2, 77.25) }
                                       << QStringList{ priceAt3Line(3, 78.25) }
                                       << QList<double>{ 100.5, 77.25, 78.25 };
    QTest::newRow("no header") << QStringList{ tradeLine(1, 1, 100.5) } << QStringList{ tradeLine(2, 1, 101.5) }
                               << QList<double>{ 100.5, 101.5 };
}

void TestQScalpLogParser::headers()
{
    QFETCH(QStringList, written);
    QFETCH(QStringList, appended);
    QFETCH(QList<double>, prices);

    TradeLog log;
    log.write(lines(written));
    Reader reader(log.path);
    reader.poll();
    log.append(lines(appended));
    reader.poll();

    QList<double> taken;
    for (const DealDriveData& deal : reader.deals)
        taken.append(deal.price);
    QCOMPARE(taken, prices);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestQScalpLogParser::windows1251Text()
{
    TradeLog log;
    log.write(lines({ kHeader, QStringLiteral("1;4701;Счёт-1;Иванов;Сбер_TQBR;Покупка;комментарий;01.02.2013;10:11:12;"
                                              "1;98.5"),
                      QStringLiteral("2;4702;ЮЛ-Ёж;;ГАЗП;Продажа;;01.02.2013;10:11:13;-3;150") }));
    Reader reader(log.path);
    reader.poll();
    QCOMPARE(reader.deals.size(), 2);
    QCOMPARE(reader.deals.at(0).account, QStringLiteral("Счёт-1"));
    QCOMPARE(reader.deals.at(0).secCode, QStringLiteral("Сбер"));
    QCOMPARE(reader.deals.at(1).account, QStringLiteral("ЮЛ-Ёж"));
    QCOMPARE(reader.deals.at(1).secCode, QStringLiteral("ГАЗП"));
    QCOMPARE(reader.deals.at(1).isSell, true);
}

void TestQScalpLogParser::malformedLinesDoNotStopTrades()
{
    TradeLog log;
    log.write(lines({ kHeader, tradeLine(1), QString(), QStringLiteral("garbage without fields"), QStringLiteral("   "),
                      QStringLiteral("2;4702;SPBFUT00K7Q"), tradeLine(3), QStringLiteral("x;y;z;;;;;;;;"),
                      QStringLiteral("\r"), QString(), tradeLine(4, -1), tradeLine(5) }));
    Reader reader(log.path);
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 3, 4, 5 }));
    QCOMPARE(reader.serials, (QList<qlonglong>{ 1, 3, 4, 5 }));
    QCOMPARE(g_warnings.size(), 3);
    QVERIFY(g_warnings.at(0).contains(QLatin1String("garbage without fields")));
    QVERIFY(g_warnings.at(1).contains(QLatin1String("2;4702;SPBFUT00K7Q")));
    QVERIFY(g_warnings.at(2).contains(QLatin1String("x;y;z")));

    // Each bad line is told once.
    reader.poll();
    QCOMPARE(g_warnings.size(), 3);
    log.append(lines({ QString(), QStringLiteral("still garbage"), tradeLine(6) }));
    reader.poll();
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 3, 4, 5, 6 }));
    QCOMPARE(g_warnings.size(), 4);
    QVERIFY(g_warnings.at(3).contains(QLatin1String("still garbage")));
}

// Each step appends bytes and polls `polls` times; after the last step the
// reader has taken `taken` (serial numbers) with `prices`.
void TestQScalpLogParser::linesWrittenInParts_data()
{
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QList<qint64>>("taken");
    QTest::addColumn<QList<double>>("prices");

    const QByteArray first = lines({ kHeader, tradeLine(1, 1, 100) });
    const QByteArray cut = cp1251(tradeLine(2, 1, 140250));
    const int at = cut.size() - 4; // "...;14" then "0250"
    QTest::newRow("half line finished after three polls")
        << QList<QByteArray>{ first + cut.left(at), cut.mid(at) + "\r\n" + lines({ tradeLine(3, 1, 101) }) } << 3
        << QList<qint64>{ 1, 2, 3 } << QList<double>{ 100, 140250, 101 };
    QTest::newRow("half line never finished")
        << QList<QByteArray>{ first + cut.left(at) } << 5 << QList<qint64>{ 1 } << QList<double>{ 100 };
    QTest::newRow("tail finished later is no trade of its own")
        << QList<QByteArray>{ first + cut.left(at), cut.mid(at) + "\r\n", lines({ tradeLine(5, 1, 102) }) } << 2
        << QList<qint64>{ 1, 2, 5 } << QList<double>{ 100, 140250, 102 };
    QTest::newRow("short, empty and unconvertible lines between two trades")
        << QList<QByteArray>{ first
                              + lines({ QStringLiteral("0250"), QString(), QStringLiteral("250;x;y;;z;B;;31.02.2013;;;"),
                                        tradeLine(5, 1, 103) }) }
        << 1 << QList<qint64>{ 1, 5 } << QList<double>{ 100, 103 };
}

void TestQScalpLogParser::linesWrittenInParts()
{
    QFETCH(QList<QByteArray>, steps);
    QFETCH(int, polls);
    QFETCH(QList<qint64>, taken);

    TradeLog log;
    log.write(QByteArray());
    Reader reader(log.path);
    for (const QByteArray& step : steps) {
        log.append(step);
        for (int i = 0; i < polls; ++i)
            reader.poll();
    }
    QCOMPARE(reader.numbers(), taken);
    QCOMPARE(reader.serials, QList<qlonglong>(taken.begin(), taken.end()));
    QList<double> prices;
    for (const DealDriveData& deal : reader.deals)
        prices.append(deal.price);
    QTEST(prices, "prices");

    // A new reader starting after the last number takes nothing again.
    storeLastNumber(taken.last());
    Reader again(log.path);
    again.poll();
    QVERIFY(again.deals.isEmpty());
}

void TestQScalpLogParser::longLogIsReadOverSeveralPolls()
{
    const qint64 count = 45000;
    QStringList texts{ kHeader };
    for (qint64 serial = 1; serial <= count; ++serial)
        texts.append(tradeLine(serial));
    TradeLog log;
    log.write(lines(texts));
    Reader reader(log.path);

    reader.poll();
    const int firstPoll = reader.deals.size();
    QVERIFY2(firstPoll > 0 && firstPoll < count, qPrintable(QString::number(firstPoll)));
    for (int i = 0; i < 5 && reader.deals.size() < count; ++i)
        reader.poll();
    QCOMPARE(reader.numbers(), range(1, count));
    reader.poll();
    QCOMPARE(reader.deals.size(), int(count));
}

void TestQScalpLogParser::logReplaced_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QStringList>("replacement");
    QTest::addColumn<QList<qint64>>("afterReplace");
    QTest::addColumn<QList<qint64>>("appended");

    const QList<qint64> nothing;
    for (const bool inPlace : { false, true }) {
        const char* how = inPlace ? "rewritten" : "new file";
        QTest::addRow("numbering goes on, %s", how)
            << inPlace << tradeLines({ 6, 7 }) << QList<qint64>{ 6, 7 } << QList<qint64>{ 8 };
        QTest::addRow("longer, numbering goes on, %s", how)
            << inPlace << tradeLines(range(6, 14)) << range(6, 14) << QList<qint64>{ 15 };
        QTest::addRow("older trades only, %s", how)
            << inPlace << tradeLines({ 1, 2 }) << nothing << QList<qint64>{ 6 };
        QTest::addRow("no header, %s", how) << inPlace << tradeLines({ 6 }, false) << QList<qint64>{ 6 }
                                            << QList<qint64>{ 7 };
        QTest::addRow("empty, %s", how) << inPlace << QStringList() << nothing << QList<qint64>{ 6, 7 };
        QTest::addRow("other columns, %s", how)
            << inPlace << QStringList{ kPriceAt3Header, priceAt3Line(6, 77.25) } << QList<qint64>{ 6 } << nothing;
    }
}

void TestQScalpLogParser::logReplaced()
{
    QFETCH(bool, inPlace);
    QFETCH(QStringList, replacement);
    QFETCH(QList<qint64>, afterReplace);
    QFETCH(QList<qint64>, appended);

    TradeLog log;
    log.write(lines(tradeLines(range(1, 5))));
    Reader reader(log.path);
    reader.poll();
    QCOMPARE(reader.numbers(), range(1, 5));

    // The terminal restarts and starts a shorter log.
    if (!inPlace)
        log.remove();
    log.write(lines(replacement));
    reader.poll();
    QCOMPARE(reader.numbers(), range(1, 5) + afterReplace);
    for (const DealDriveData& deal : reader.deals)
        QVERIFY(deal.price == 150010.5 || deal.price == 77.25);

    QStringList more;
    for (qint64 serial : appended)
        more.append(tradeLine(serial));
    log.append(lines(more));
    reader.poll();
    QCOMPARE(reader.numbers(), range(1, 5) + afterReplace + appended);
    QCOMPARE(reader.loaded, 1);
    QCOMPARE(reader.unloaded, 0);
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestQScalpLogParser::announcement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("unloaded");
    QTest::newRow("log with trades") << 0 << 1 << 0;
    QTest::newRow("empty log") << 1 << 1 << 0;
    QTest::newRow("no log") << 2 << 0 << 1;
    QTest::newRow("folder in the log's place") << 3 << 0 << 1;
}

void TestQScalpLogParser::announcement()
{
    QFETCH(int, kind);

    TradeLog log;
    if (kind == 0)
        log.write(lines(tradeLines({ 1, 2 })));
    else if (kind == 1)
        log.write(QByteArray());
    else if (kind == 3)
        QVERIFY(QDir().mkpath(log.path));
    Reader reader(log.path);
    for (int i = 0; i < 3; ++i)
        reader.poll();
    QTEST(reader.loaded, "loaded");
    QTEST(reader.unloaded, "unloaded");
    QCOMPARE(reader.numbers(), kind == 0 ? (QList<qint64>{ 1, 2 }) : QList<qint64>());
}

void TestQScalpLogParser::missingLogAppearsLater()
{
    TradeLog log;
    Reader reader(log.path);
    reader.poll();
    reader.poll();
    QCOMPARE(reader.unloaded, 1);
    QCOMPARE(reader.loaded, 0);

    log.write(lines(tradeLines({ 1, 2 })));
    reader.poll();
    QCOMPARE(reader.loaded, 1);
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2 }));

    // Gone for a while and back with one more trade.
    log.remove();
    reader.poll();
    log.write(lines(tradeLines({ 1, 2, 3 })));
    reader.poll();
    reader.poll();
    QCOMPARE(reader.numbers(), (QList<qint64>{ 1, 2, 3 }));
    QCOMPARE(reader.loaded, 1);
    QCOMPARE(reader.unloaded, 1);
}

void TestQScalpLogParser::restartTakesNothingTwice()
{
    TradeLog log;
    log.write(lines(tradeLines({ 1, 2 })));
    QList<qint64> all;
    for (int run = 0; run < 3; ++run) {
        Reader reader(log.path);
        // Stored as the main window stores it.
        QObject::connect(reader.parser.get(), &QScalpLogParser::updateSerialNumber, [](qlonglong serial) {
            AppSettings settings;
            settings.setValue(QLatin1String(kKey), serial);
        });
        reader.poll();
        reader.poll();
        all += reader.numbers();
        log.append(lines({ tradeLine(3 + 2 * run), tradeLine(4 + 2 * run) }));
    }
    QCOMPARE(all, range(1, 6));
    QCOMPARE(AppSettings().value(QLatin1String(kKey)).toLongLong(), 6);
}

void TestQScalpLogParser::drivenLikeTheMainWindow()
{
    TradeLog log;
    log.write(lines(tradeLines({ 1, 2, 3 })));

    QPointer<QThread> thread = new QThread;
    auto* parser = new QScalpLogParser(QDir::toNativeSeparators(log.path), nullptr);
    int loaded = 0;
    // A message box runs an event loop in which the timer polls again.
    QObject::connect(parser, &QScalpLogParser::fileLoaded, [&] {
        ++loaded;
        parser->parseDeals();
    });
    QList<qlonglong> stored;
    QObject::connect(parser, &QScalpLogParser::updateSerialNumber, [&](qlonglong serial) { stored.append(serial); });
    parser->moveToThread(thread);
    thread->start();
    QVector<DealDriveData> deals;
    QObject receiver;
    QObject::connect(
        parser, &QScalpLogParser::newDeal, &receiver, [&](const DealDriveData& deal) { deals.append(deal); },
        Qt::QueuedConnection);
    QObject::connect(parser, &QScalpLogParser::iWonnaDie, thread, &QThread::quit);
    QObject::connect(thread, &QThread::finished, thread, &QThread::deleteLater);

    parser->parseDeals();
    QCOMPARE(loaded, 1);
    QCOMPARE(stored, (QList<qlonglong>{ 1, 2, 3 }));
    QVERIFY(deals.isEmpty());
    QTRY_COMPARE(deals.size(), 3);
    parser->parseDeals();
    QTest::qWait(10);
    QCOMPARE(deals.size(), 3);

    delete parser;
    QTRY_VERIFY(thread.isNull());
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

QTEST_GUILESS_MAIN(TestQScalpLogParser)
#include "tst_qscalplogparser.moc"
