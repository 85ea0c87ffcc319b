// Conversion of single report fields into the trade record.
#include "importclock.h"
#include "numbertext.h"
#include "parser.h"

#include <QtTest/QtTest>

#include <limits>

namespace {

const QDateTime inMarch2014(QDate(2014, 3, 1), QTime(12, 0));

Parser::Trade freshTrade(Parser& parser)
{
    Parser::Trade trade;
    parser.initTradeStructure(&trade);
    return trade;
}

QString messageText;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messageText += text;
}

} // namespace

class TestValueConversion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dates_data();
    void dates();
    void noDateIsNoFallback();
    void times_data();
    void times();
    void dateTimes_data();
    void dateTimes();
    void sides_data();
    void sides();
    void swapSide_data();
    void swapSide();
    void operationColumn_data();
    void operationColumn();
    void numbers_data();
    void numbers();
    void numberText_data();
    void numberText();
    void quantityWithSide_data();
    void quantityWithSide();
    void buyAndSellColumns_data();
    void buyAndSellColumns();
    void textsAndNumbers_data();
    void textsAndNumbers();
    void parseArgsStopsAtFirstFailure();
    void parseArgsIgnoresUnmappedFields();
    void userValuesOverrideColumns();
    void assignByRole();
    void hashVectors_data();
    void hashVectors();
    void splitRowIntoDeals();
    void splitNeedsEnoughFields();
    void sortByRoles();
    void printDeal();
};

void TestValueConversion::init()
{
    ImportClock::setFixed(inMarch2014);
}

void TestValueConversion::cleanup()
{
    ImportClock::reset();
}

void TestValueConversion::dates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("nameFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected"); // invalid: the conversion fails

    const QDate in2014(2014, 3, 1);
    QTest::newRow("two-digit year of this century") << "dd.MM.yy"
                                                    << ""
                                                    << "01.02.13" << in2014 << QDate(2013, 2, 1);
    QTest::newRow("two-digit year of the last century") << "dd.MM.yy"
                                                        << ""
                                                        << "31.12.99" << in2014 << QDate(1999, 12, 31);
    QTest::newRow("51 years back stays back") << "dd.MM.yy"
                                              << ""
                                              << "01.01.63" << in2014 << QDate(1963, 1, 1);
    QTest::newRow("50 years back") << "dd.MM.yy"
                                   << ""
                                   << "01.01.64" << in2014 << QDate(1964, 1, 1);
    QTest::newRow("this year") << "dd.MM.yy"
                               << ""
                               << "31.12.14" << in2014 << QDate(2014, 12, 31);
    QTest::newRow("next year is a century ago") << "dd.MM.yy"
                                                << ""
                                                << "01.01.15" << in2014 << QDate(1915, 1, 1);
    QTest::newRow("clock moves the century") << "dd.MM.yy"
                                             << ""
                                             << "01.01.30" << QDate(2040, 1, 1) << QDate(2030, 1, 1);
    QTest::newRow("same text, earlier clock") << "dd.MM.yy"
                                              << ""
                                              << "01.01.30" << in2014 << QDate(1930, 1, 1);
    QTest::newRow("leap day after correction") << "dd.MM.yy"
                                               << ""
                                               << "29.02.16" << QDate(2020, 1, 1) << QDate(2016, 2, 29);
    QTest::newRow("no such day") << "dd.MM.yy"
                                 << ""
                                 << "29.02.13" << in2014 << QDate();
    QTest::newRow("four-digit year") << "dd.MM.yyyy"
                                     << ""
                                     << "06.05.2013" << in2014 << QDate(2013, 5, 6);
    QTest::newRow("four-digit year far back") << "dd.MM.yyyy"
                                              << ""
                                              << "06.05.1950" << in2014 << QDate(1950, 5, 6);
    QTest::newRow("ISO") << "yyyy-MM-dd"
                         << ""
                         << "2013-05-06" << in2014 << QDate(2013, 5, 6);
    QTest::newRow("slashes, short fields") << "d/M/yyyy"
                                           << ""
                                           << "6/5/2013" << in2014 << QDate(2013, 5, 6);
    QTest::newRow("surrounding blanks") << "dd.MM.yyyy"
                                        << ""
                                        << "  06.05.2013 \r\n"
                                        << in2014 << QDate(2013, 5, 6);
    QTest::newRow("file-name format as second try") << "dd.MM.yyyy"
                                                    << "MM-dd-yyyy"
                                                    << "12-31-2013" << in2014 << QDate(2013, 12, 31);
    QTest::newRow("neither format") << "dd.MM.yyyy"
                                    << "MM-dd-yyyy"
                                    << "2013/12/31" << in2014 << QDate();
    QTest::newRow("impossible date") << "dd.MM.yyyy"
                                     << ""
                                     << "32.13.2013" << in2014 << QDate();
    QTest::newRow("no date format") << ""
                                    << ""
                                    << "06.05.2013" << in2014 << QDate();
    QTest::newRow("empty text") << "dd.MM.yyyy"
                                << ""
                                << "" << in2014 << QDate();
    QTest::newRow("empty text, no formats") << ""
                                            << ""
                                            << "" << in2014 << QDate();
}

void TestValueConversion::dates()
{
    QFETCH(QString, format);
    QFETCH(QString, nameFormat);
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    ImportClock::setFixed(QDateTime(today, QTime(12, 0)));
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(DateFormat, QStringList(format));
    parser.setDateFromFilename(false, nameFormat);
    Parser::Trade trade = freshTrade(parser);
    QVariant value;
    QCOMPARE(parser.convertTo(text, Date, &value, &trade), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(trade.date, expected);
        QCOMPARE(value.toDate(), expected);
    } else {
        QCOMPARE(trade.date, QDate(1317, 12, 31));
    }
}

void TestValueConversion::noDateIsNoFallback()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(DateFormat, QStringList(QStringLiteral("dd.MM.yyyy")));
    parser.setDateFromFilename(false, QStringLiteral("dd.MM.yyyy"));
    Parser::Trade trade = freshTrade(parser);
    QVERIFY(!parser.parseArg(QStringLiteral("31.12.1317"), Date, &trade));
}

void TestValueConversion::times_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("seconds") << 0 << "hh:mm:ss"
                             << "10:15:30" << QTime(10, 15, 30);
    QTest::newRow("minutes") << 0 << "hh:mm"
                             << "10:15" << QTime(10, 15);
    QTest::newRow("milliseconds") << 0 << "hh:mm:ss.zzz"
                                  << "10:15:30.125" << QTime(10, 15, 30, 125);
    QTest::newRow("seconds where minutes expected") << 0 << "hh:mm"
                                                    << "10:15:30" << QTime();
    QTest::newRow("MetaQuotes retries with seconds") << int(MetaQuotesStatement) << "hh:mm"
                                                     << "10:15:30" << QTime(10, 15, 30);
    QTest::newRow("MetaQuotes plain minutes") << int(MetaQuotesStatement) << "hh:mm"
                                              << "10:15" << QTime(10, 15);
    QTest::newRow("no such hour") << 0 << "hh:mm:ss"
                                  << "25:00:00" << QTime();
    QTest::newRow("words") << 0 << "hh:mm:ss"
                           << "noon" << QTime();
    QTest::newRow("empty text") << 0 << "hh:mm:ss"
                                << "" << QTime();
    QTest::newRow("empty text, MetaQuotes") << int(MetaQuotesStatement) << "hh:mm"
                                            << "" << QTime();
}

void TestValueConversion::times()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    Parser parser(QStringLiteral("x.txt"));
    parser.setFormat(static_cast<statementFormats>(kind));
    parser.setUserFormat(TimeFormat, QStringList(format));
    Parser::Trade trade = freshTrade(parser);
    QCOMPARE(parser.parseArg(text, Time, &trade), expected.isValid());
    QCOMPARE(trade.time, expected.isValid() ? expected : inMarch2014.time());
}

void TestValueConversion::dateTimes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("two-digit year") << "dd.MM.yy hh:mm"
                                    << "05.03.13 10:15" << QDateTime(QDate(2013, 3, 5), QTime(10, 15));
    QTest::newRow("last century") << "dd.MM.yy hh:mm"
                                  << "31.12.99 23:59" << QDateTime(QDate(1999, 12, 31), QTime(23, 59));
    QTest::newRow("full") << "dd.MM.yyyy hh:mm:ss"
                          << "06.05.2013 10:15:30" << QDateTime(QDate(2013, 5, 6), QTime(10, 15, 30));
    QTest::newRow("MetaTrader") << "yyyy.MM.dd hh:mm"
                                << "2013.05.06 10:00" << QDateTime(QDate(2013, 5, 6), QTime(10, 0));
    QTest::newRow("ISO-like") << "yyyy-MM-dd hh:mm:ss"
                              << "2013-05-06 00:00:01" << QDateTime(QDate(2013, 5, 6), QTime(0, 0, 1));
    QTest::newRow("date only") << "dd.MM.yyyy hh:mm:ss"
                               << "06.05.2013" << QDateTime();
    QTest::newRow("no such day") << "dd.MM.yy hh:mm"
                                 << "29.02.13 10:00" << QDateTime();
    QTest::newRow("empty text") << "dd.MM.yyyy hh:mm"
                                << "" << QDateTime();
}

void TestValueConversion::dateTimes()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(DateTimeFormat, QStringList(format));
    Parser::Trade trade = freshTrade(parser);
    QCOMPARE(parser.parseArg(text, DateTime, &trade), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(trade.date, expected.date());
        QCOMPARE(trade.time, expected.time());
    }
}

void TestValueConversion::sides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buyWord");
    QTest::addColumn<QString>("sellWord");
    QTest::addColumn<int>("side");
    QTest::newRow("Buy") << "Buy"
                         << ""
                         << "" << 1;
    QTest::newRow("BUY") << "BUY"
                         << ""
                         << "" << 1;
    QTest::newRow("Sell") << "Sell"
                          << ""
                          << "" << 2;
    QTest::newRow("sell") << "sell"
                          << ""
                          << "" << 2;
    QTest::newRow("S") << "S"
                       << ""
                       << "" << 2;
    QTest::newRow("B") << "B"
                       << ""
                       << "" << 1;
    QTest::newRow("Long") << "Long"
                          << ""
                          << "" << 1;
    QTest::newRow("Short") << "Short"
                           << ""
                           << "" << 2;
    QTest::newRow("SHORT") << "SHORT"
                           << ""
                           << "" << 2;
    QTest::newRow("Купля") << "Купля"
                           << ""
                           << "" << 1;
    QTest::newRow("КУПЛЯ") << "КУПЛЯ"
                           << ""
                           << "" << 1;
    QTest::newRow("Покупка") << "Покупка"
                             << ""
                             << "" << 1;
    QTest::newRow("Продажа") << "Продажа"
                             << ""
                             << "" << 2;
    QTest::newRow("ПРОДАЖА") << "ПРОДАЖА"
                             << ""
                             << "" << 2;
    QTest::newRow("C") << "C"
                       << ""
                       << "" << 1;
    QTest::newRow("c") << "c"
                       << ""
                       << "" << 1;
    QTest::newRow("T") << "T"
                       << ""
                       << "" << 2;
    QTest::newRow("h") << "h"
                       << ""
                       << "" << 2;
    QTest::newRow("X") << "X"
                       << ""
                       << "" << 0;
    QTest::newRow("empty, no words") << ""
                                     << ""
                                     << "" << 1;
    QTest::newRow("empty, buy word only") << ""
                                          << "Приобретение"
                                          << "" << 2;
    QTest::newRow("empty, both words") << ""
                                       << "Приобретение"
                                       << "Отчуждение" << 0;
    QTest::newRow("template buy word") << "приобретение"
                                       << "Приобретение"
                                       << "Отчуждение" << 1;
    QTest::newRow("template sell word") << "ОТЧУЖДЕНИЕ"
                                        << "Приобретение"
                                        << "Отчуждение" << 2;
    QTest::newRow("sell word inside a text") << "Отчуждение ЦБ"
                                             << "Приобретение"
                                             << "Отчуждение" << 2;
    // Where a text holds words of both sides, the later test in this order
    // wins: buy words, the template buy word, sell words, the template sell
    // word, "куп", "прод", and last the whole texts "c", "t" and "h".
    QTest::newRow("buy and sell words") << "Buy/Sell" << "" << "" << 2;
    QTest::newRow("long and short") << "long short" << "" << "" << 2;
    QTest::newRow("куп beats sell words") << "Sell куп" << "" << "" << 1;
    QTest::newRow("прод beats куп") << "Купля-продажа" << "" << "" << 2;
    QTest::newRow("sell letter beats the template buy word") << "Приобретение s"
                                                              << "Приобретение"
                                                              << "Отчуждение" << 2;
    QTest::newRow("template sell word beats a buy word") << "Buy Отчуждение"
                                                         << "Приобретение"
                                                         << "Отчуждение" << 2;
    QTest::newRow("template sell word beats a buy letter") << "Xb"
                                                         << "Q"
                                                         << "xb" << 2;
    QTest::newRow("equal to the buy word only") << "q"
                                                << "Q"
                                                << "Z" << 1;
    QTest::newRow("long s folds to s") << QString::fromUtf8("\u017f") << "" << "" << 2;
    QTest::newRow("none of them") << "X 1.5 ;" << "" << "" << 0;
}

void TestValueConversion::sides()
{
    QFETCH(QString, text);
    QFETCH(QString, buyWord);
    QFETCH(QString, sellWord);
    QFETCH(int, side);
    Parser parser(QStringLiteral("x.txt"));
    if (!buyWord.isEmpty())
        parser.setUserFormat(SideWords, QStringList({ buyWord, sellWord }));
    QCOMPARE(parser.isSide(text), side);
}

void TestValueConversion::swapSide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("swapped");
    QTest::newRow("Купля") << "Купля"
                           << "sell";
    QTest::newRow("Buy") << "Buy"
                         << "sell";
    QTest::newRow("S") << "S"
                       << "buy";
    QTest::newRow("Продажа") << "Продажа"
                             << "buy";
    QTest::newRow("X") << "X" << QString();
}

void TestValueConversion::swapSide()
{
    QFETCH(QString, text);
    QFETCH(QString, swapped);
    Parser parser(QStringLiteral("x.txt"));
    const QString result = parser.swapSide(text);
    QCOMPARE(result, swapped);
    QCOMPARE(result.isNull(), swapped.isNull());
}

void TestValueConversion::operationColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("isSell");
    QTest::newRow("buy") << "buy" << true << false;
    QTest::newRow("Sell with blanks") << "  Sell \t" << true << true;
    QTest::newRow("купля lower case") << "купля" << true << false;
    QTest::newRow("ПРОДАЖА upper case") << "ПРОДАЖА" << true << true;
    QTest::newRow("unknown word keeps the side") << "X" << false << true;
}

void TestValueConversion::operationColumn()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(bool, isSell);
    Parser parser(QStringLiteral("x.txt"));
    Parser::Trade trade = freshTrade(parser);
    QVariant value;
    QCOMPARE(parser.convertTo(text, Operation, &value, &trade), ok);
    QCOMPARE(trade.isSell, isSell);
    if (ok)
        QCOMPARE(value.toInt(), isSell ? 2 : 1);
}

void TestValueConversion::numbers_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    QTest::newRow("price, decimal comma") << int(Price) << "1234,5" << true << 1234.5;
    QTest::newRow("price, decimal point") << int(Price) << "1234.5" << true << 1234.5;
    QTest::newRow("price, blank groups") << int(Price) << "1 234,5" << true << 1234.5;
    QTest::newRow("price, no-break space groups") << int(Price) << QString::fromUtf8("1\u00a0234,50") << true << 1234.5;
    QTest::newRow("price, comma groups") << int(Price) << "1,234,567.25" << true << 1234567.25;
    QTest::newRow("price, point groups") << int(Price) << "1.234.567,25" << true << 1234567.25;
    QTest::newRow("price, negative") << int(Price) << "-12,5" << true << -12.5;
    QTest::newRow("price, zero") << int(Price) << "0" << true << 0.0;
    QTest::newRow("price, with currency") << int(Price) << "99,90 руб." << true << 99.9;
    QTest::newRow("price, words") << int(Price) << "price" << false << 0.0;
    QTest::newRow("price, empty") << int(Price) << "" << false << 0.0;
    QTest::newRow("price, two decimal points") << int(Price) << "1.2.3" << false << 0.0;
    QTest::newRow("price, broken group") << int(Price) << "12 34" << false << 0.0;
    QTest::newRow("price, exponent") << int(Price) << "1e5" << false << 0.0;
    QTest::newRow("price, too large") << int(Price) << QString(400, QLatin1Char('9')) << false << 0.0;
    QTest::newRow("point value") << int(PointValue) << "10,5" << true << 10.5;
    QTest::newRow("volume, decimal comma") << int(Volume) << "1,5" << true << 1.5;
    QTest::newRow("volume, groups") << int(Volume) << "1 000 000" << true << 1000000.0;
    QTest::newRow("volume, unit word") << int(Volume) << "10 шт." << true << 10.0;
    QTest::newRow("volume, unit word glued") << int(Volume) << "1,5шт" << true << 1.5;
    QTest::newRow("volume, sign dropped") << int(Volume) << "-3" << true << 3.0;
    QTest::newRow("volume, leading point") << int(Volume) << ".5" << true << 0.5;
    QTest::newRow("volume, zero") << int(Volume) << "0" << false << 0.0;
    QTest::newRow("volume, nearly zero") << int(Volume) << "0,000000001" << false << 0.0;
    QTest::newRow("volume, unit then digits") << int(Volume) << "10 шт 5" << false << 0.0;
    QTest::newRow("volume, minus only") << int(Volume) << "-" << false << 0.0;
}

void TestValueConversion::numbers()
{
    QFETCH(int, role);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    Parser parser(QStringLiteral("x.txt"));
    Parser::Trade trade = freshTrade(parser);
    const Parameters r = static_cast<Parameters>(role);
    QCOMPARE(parser.parseArg(text, r, &trade), ok);
    const double stored = r == Price ? trade.price : r == Volume ? trade.volume : trade.pointValue;
    const double untouched = r == PointValue ? -1.0 : 0.0;
    QCOMPARE(stored, ok ? expected : untouched);
}

void TestValueConversion::numberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "42" << true << 42.0;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("unicode minus") << QString::fromUtf8("\u22122,5") << true << -2.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("thin space groups") << QString::fromUtf8("12\u202f345") << true << 12345.0;
    QTest::newRow("point groups without decimals") << "1.234.567" << true << 1234567.0;
    QTest::newRow("mixed separators, decimal twice") << "1,234.5.6" << false << 0.0;
    QTest::newRow("group of two") << "1 23" << false << 0.0;
    QTest::newRow("blank after the decimals") << "1,5 5" << false << 0.0;
    QTest::newRow("blank before the decimal") << "1 ,5" << false << 0.0;
    QTest::newRow("separator first") << ",,5" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("dollar first") << "$5" << false << 0.0;
}

void TestValueConversion::numberText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    double value = -99.0;
    QCOMPARE(NumberText::read(text, &value), ok);
    QCOMPARE(value, ok ? expected : -99.0);
}

void TestValueConversion::quantityWithSide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sellBefore");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("isSell");
    QTest::newRow("negative is a sale") << "-5" << false << true << 5.0 << true;
    QTest::newRow("positive is a purchase") << "7" << true << true << 7.0 << false;
    QTest::newRow("plus sign") << "+7" << true << true << 7.0 << false;
    QTest::newRow("groups") << "-1 500" << false << true << 1500.0 << true;
    QTest::newRow("zero keeps a sale") << "0" << true << true << 0.0 << true;
    QTest::newRow("zero keeps a purchase") << "0" << false << true << 0.0 << false;
    QTest::newRow("fraction") << "1,5" << true << true << 1.5 << false;
    QTest::newRow("words") << "x" << true << false << 0.0 << true;
}

void TestValueConversion::quantityWithSide()
{
    QFETCH(QString, text);
    QFETCH(bool, sellBefore);
    QFETCH(bool, ok);
    QFETCH(double, volume);
    QFETCH(bool, isSell);
    Parser parser(QStringLiteral("x.txt"));
    Parser::Trade trade = freshTrade(parser);
    trade.isSell = sellBefore;
    QCOMPARE(parser.parseArg(text, SignedVolume, &trade), ok);
    QCOMPARE(trade.volume, volume);
    QCOMPARE(trade.isSell, isSell);
}

void TestValueConversion::buyAndSellColumns_data()
{
    QTest::addColumn<QString>("bought");
    QTest::addColumn<QString>("sold");
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("isSell");
    QTest::newRow("purchase") << "5"
                              << "0" << 5.0 << false;
    QTest::newRow("sale") << "0"
                          << "3" << 3.0 << true;
    QTest::newRow("both: the right column decides") << "2"
                                                    << "4" << 4.0 << true;
    QTest::newRow("neither") << "0"
                             << "0" << 0.0 << true;
    QTest::newRow("negative sale") << "0"
                                   << "-2" << 2.0 << true;
}

void TestValueConversion::buyAndSellColumns()
{
    QFETCH(QString, bought);
    QFETCH(QString, sold);
    QFETCH(double, volume);
    QFETCH(bool, isSell);
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, BuyVolume }, { 1, SellVolume } });
    Parser::Trade trade = freshTrade(parser);
    QVERIFY(parser.parseArgs(QStringList({ bought, sold }), &trade));
    QCOMPARE(trade.volume, volume);
    QCOMPARE(trade.isSell, isSell);
}

void TestValueConversion::textsAndNumbers_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ticker trimmed") << int(Ticker) << "  SBER \r\n" << true << "SBER";
    QTest::newRow("ticker empty") << int(Ticker) << "" << true << "";
    QTest::newRow("ticker Cyrillic") << int(Ticker) << "Газпром ао" << true << "Газпром ао";
    QTest::newRow("account") << int(Account) << " SPBFUT00X " << true << "SPBFUT00X";
    QTest::newRow("order number") << int(OrderNum) << "123456789" << true << "123456789";
    QTest::newRow("largest order number") << int(OrderNum) << "18446744073709551615" << true << "18446744073709551615";
    QTest::newRow("order number too large") << int(OrderNum) << "18446744073709551616" << false << "0";
    QTest::newRow("negative order number") << int(OrderNum) << "-1" << false << "0";
    QTest::newRow("trade number") << int(TradeNum) << "5001" << true << "5001";
    QTest::newRow("trade number with letters") << int(TradeNum) << "50a1" << false << "0";
    QTest::newRow("role 0") << int(Unnecessary) << "x" << false << "";
    QTest::newRow("role out of range") << 15 << "x" << false << "";
}

void TestValueConversion::textsAndNumbers()
{
    QFETCH(int, role);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    Parser parser(QStringLiteral("x.txt"));
    Parser::Trade trade = freshTrade(parser);
    const Parameters r = static_cast<Parameters>(role);
    QCOMPARE(parser.parseArg(text, r, &trade), ok);
    if (r == Ticker)
        QCOMPARE(trade.ticker, expected);
    else if (r == Account)
        QCOMPARE(trade.account, expected);
    else if (r == OrderNum)
        QCOMPARE(QString::number(trade.orderNum), expected);
    else if (r == TradeNum)
        QCOMPARE(QString::number(trade.tradeNum), expected);
}

void TestValueConversion::parseArgsStopsAtFirstFailure()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Ticker }, { 1, Price }, { 2, Account } });
    parser.setUserArgs(Account, QStringLiteral("typed"));
    Parser::Trade trade = freshTrade(parser);
    QVERIFY(!parser.parseArgs(QStringList({ "SBER", "n/a", "ACC" }), &trade));
    QCOMPARE(trade.ticker, QStringLiteral("SBER"));
    QCOMPARE(trade.account, QString());
    QVERIFY(!parser.parseArgs(QStringList(), &trade));
}

void TestValueConversion::parseArgsIgnoresUnmappedFields()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 1, Price }, { 3, Unnecessary }, { 9, Volume } });
    Parser::Trade trade = freshTrade(parser);
    QVERIFY(parser.parseArgs(QStringList({ "junk", "12,5", "more junk", "x" }), &trade));
    QCOMPARE(trade.price, 12.5);
    QCOMPARE(trade.volume, 0.0);
}

void TestValueConversion::userValuesOverrideColumns()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(DateFormat, QStringList(QStringLiteral("dd.MM.yyyy")));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Ticker }, { 1, Date } });
    parser.setUserArgs(Ticker, QStringLiteral("GAZP"));
    Parser::Trade trade = freshTrade(parser);
    QVERIFY(parser.parseArgs(QStringList({ "SBER", "06.05.2013" }), &trade));
    QCOMPARE(trade.ticker, QStringLiteral("GAZP"));
    QCOMPARE(trade.date, QDate(2013, 5, 6));

    // A typed date that does not read leaves no date at all; the run drops such deals.
    parser.setUserArgs(Date, QStringLiteral("someday"));
    trade = freshTrade(parser);
    QVERIFY(parser.parseArgs(QStringList({ "SBER", "06.05.2013" }), &trade));
    QVERIFY(!trade.date.isValid());

    // With a file-name date format the typed date is read with it, without correction.
    Parser named(QStringLiteral("x.txt"));
    named.setDateFromFilename(false, QStringLiteral("dd.MM.yy"));
    named.setUserArgs(Date, QStringLiteral("06.05.13"));
    named.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Ticker } });
    trade = freshTrade(named);
    QVERIFY(named.parseArgs(QStringList(QStringLiteral("SBER")), &trade));
    QCOMPARE(trade.date, QDate(1913, 5, 6));
}

void TestValueConversion::assignByRole()
{
    Parser::Trade trade;
    Parser::assignResultToTrade(DateTime, QDateTime(QDate(2013, 5, 6), QTime(10, 0)), &trade);
    Parser::assignResultToTrade(Operation, 1, &trade);
    Parser::assignResultToTrade(Price, 12.5, &trade);
    Parser::assignResultToTrade(Volume, QStringLiteral("3"), &trade);
    Parser::assignResultToTrade(OrderNum, QStringLiteral("77"), &trade);
    Parser::assignResultToTrade(PointValue, 10.0, &trade);
    Parser::assignResultToTrade(SignedVolume, -5, &trade);
    QCOMPARE(trade.date, QDate(2013, 5, 6));
    QCOMPARE(trade.time, QTime(10, 0));
    QCOMPARE(trade.isSell, false);
    QCOMPARE(trade.price, 12.5);
    QCOMPARE(trade.volume, 3.0);
    QCOMPARE(trade.orderNum, quint64(77));
    QCOMPARE(trade.pointValue, 10.0);
    Parser::assignResultToTrade(Operation, 7, &trade);
    QCOMPARE(trade.isSell, false);
    Parser::assignResultToTrade(Operation, 2, &trade);
    QCOMPARE(trade.isSell, true);
}

void TestValueConversion::hashVectors_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint64>("hash");
    QTest::newRow("2013") << "2013" << quint64(24402226116ULL);
    QTest::newRow("abc") << "abc" << quint64(32221139550569ULL);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("one digit") << "7" << quint64(7);
    QTest::newRow("Arabic-Indic three") << QString(QChar(0x0663)) << quint64(3);
    QTest::newRow("superscript two is no digit") << QString(QChar(0x00B2)) << quint64(44073714532224ULL);
}

void TestValueConversion::hashVectors()
{
    QFETCH(QString, key);
    QFETCH(quint64, hash);
    Parser parser(QStringLiteral("x.txt"));
    QCOMPARE(parser.getHashForDealNum(key), hash);
    QVERIFY(parser.getHashForDealNum(key + QStringLiteral("0123456789;SBER;/tmp;")) < 99999999999973ULL);
}

void TestValueConversion::splitRowIntoDeals()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Date }, { 1, Time }, { 2, Operation }, { 3, Ticker },
        { 4, Price }, { 5, Volume }, { 6, Time }, { 7, Price } });
    parser.setDealDelimiterIndex(6);
    QList<QStringList> deals;
    QList<QMap<int, Parameters>> roles;
    const QStringList fields { "06.05.2013", "10:00:00", "Купля", "SBER", "100", "2", "12:00:00", "101" };
    QVERIFY(parser.splitStringToDeals(fields, &deals, &roles));
    QCOMPARE(deals.size(), 2);
    QCOMPARE(deals.at(0), fields.mid(0, 6));
    QCOMPARE(roles.at(0),
        (QMap<int, Parameters> {
            { 0, Date }, { 1, Time }, { 2, Operation }, { 3, Ticker }, { 4, Price }, { 5, Volume } }));
    QCOMPARE(deals.at(1), QStringList({ "12:00:00", "101", "06.05.2013", "sell", "SBER", "2" }));
    QCOMPARE(roles.at(1),
        (QMap<int, Parameters> {
            { 0, Time }, { 1, Price }, { 2, Date }, { 3, Operation }, { 4, Ticker }, { 5, Volume } }));
}

void TestValueConversion::splitNeedsEnoughFields()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Date }, { 1, Operation }, { 2, Price } });
    QList<QStringList> deals { QStringList(QStringLiteral("kept")) };
    QList<QMap<int, Parameters>> roles { QMap<int, Parameters>() };

    parser.setDealDelimiterIndex(-1);
    QVERIFY(!parser.splitStringToDeals(QStringList({ "a", "b" }), &deals, &roles));
    parser.setDealDelimiterIndex(3);
    QVERIFY(!parser.splitStringToDeals(QStringList({ "a", "b" }), &deals, &roles));
    QCOMPARE(deals, QList<QStringList> { QStringList(QStringLiteral("kept")) });
    QCOMPARE(roles.size(), 1);

    // Exactly as many fields as the index: the second deal borrows everything.
    parser.setDealDelimiterIndex(3);
    QVERIFY(parser.splitStringToDeals(QStringList({ "06.05.2013", "S", "100" }), &deals, &roles));
    QCOMPARE(deals.at(1), QStringList({ "06.05.2013", "buy", "100" }));
    QCOMPARE(roles.at(1), (QMap<int, Parameters> { { 0, Date }, { 1, Operation }, { 2, Price } }));
}

void TestValueConversion::sortByRoles()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(QMap<int, Parameters> { { 0, Date }, { 1, Unnecessary }, { 2, Price }, { 3, Ticker } });
    const QMap<int, Parameters> other { { 0, Ticker }, { 1, Price }, { 2, Date }, { 3, Price } };
    QCOMPARE(parser.sortByIndexToParam(QStringList({ "SBER", "100", "06.05.2013", "101" }), other),
        QStringList({ "06.05.2013", "100", "SBER" }));
    QCOMPARE(parser.sortByIndexToParam(QStringList({ "SBER" }), other), QStringList({ "SBER" }));
}

void TestValueConversion::printDeal()
{
    messageText.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Parser::printDeal(QStringList({ "06.05.2013", "x" }), QMap<int, Parameters> { { 0, Date } });
    qInstallMessageHandler(previous);
    QCOMPARE(messageText, QStringLiteral("New args:\nArg: 06.05.2013 param: 1\nArg: x param: 0\n"));
}

QTEST_GUILESS_MAIN(TestValueConversion)
#include "tst_valueconversion.moc"
