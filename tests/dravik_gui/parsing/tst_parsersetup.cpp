// Parser set-up, the trade record and the three checks.
#include "importclock.h"
#include "parser.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

Q_DECLARE_METATYPE(QList<int>)

namespace {

QMap<int, Parameters> rolesOf(const QList<int>& roles)
{
    QMap<int, Parameters> map;
    for (int i = 0; i < roles.size(); ++i)
        map.insert(i, static_cast<Parameters>(roles.at(i)));
    return map;
}

QStringList listOf(const QVariant& v)
{
    return v.toStringList();
}

} // namespace

class TestParserSetup : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void freshRecord();
    void recordOutlivesItsSource();
    void dateTimeFormats_data();
    void dateTimeFormats();
    void sideWordsSetOnce();
    void delimiterAlwaysReplaced();
    void otherFormatKinds();
    void columnRoles();
    void userValues();
    void mandatory_data();
    void mandatory();
    void duplicates_data();
    void duplicates();
    void skipChecks();
    void necessary_data();
    void necessary();
    void carriedValues();
};

void TestParserSetup::cleanup()
{
    ImportClock::reset();
}

void TestParserSetup::freshRecord()
{
    ImportClock::setFixed(QDateTime(QDate(2014, 3, 1), QTime(9, 41, 7, 250)));
    Parser parser(QStringLiteral("x.txt"));
    Parser::Trade trade;
    trade.price = 5;
    trade.ticker = QStringLiteral("SBER");
    trade.orderNum = 7;
    parser.initTradeStructure(&trade);
    QCOMPARE(trade.time, QTime(9, 41, 7, 250));
    QCOMPARE(trade.date, QDate(1317, 12, 31));
    QCOMPARE(trade.isSell, true);
    QCOMPARE(trade.price, 0.0);
    QCOMPARE(trade.volume, 0.0);
    QVERIFY(trade.ticker.isEmpty() && !trade.ticker.isNull());
    QVERIFY(trade.account.isEmpty() && !trade.account.isNull());
    QCOMPARE(trade.orderNum, quint64(0));
    QCOMPARE(trade.tradeNum, quint64(0));
    QCOMPARE(trade.pointValue, -1.0);
}

void TestParserSetup::recordOutlivesItsSource()
{
    Parser::Trade copy;
    {
        Parser::Trade* original = new Parser::Trade;
        original->ticker = QStringLiteral("RIM3");
        original->account = QStringLiteral("SPBFUT00X");
        Parser::Trade relay = *original;
        delete original;
        copy = relay;
    }
    QCOMPARE(copy.ticker, QStringLiteral("RIM3"));
    QCOMPARE(copy.account, QStringLiteral("SPBFUT00X"));
}

void TestParserSetup::dateTimeFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("date") << int(DateFormat);
    QTest::newRow("time") << int(TimeFormat);
    QTest::newRow("date-time") << int(DateTimeFormat);
}

void TestParserSetup::dateTimeFormats()
{
    QFETCH(int, type);
    const formatType kind = static_cast<formatType>(type);
    Parser parser(QStringLiteral("x.txt"));
    QCOMPARE(listOf(parser.getUserFormat(kind)), QStringList(QString()));
    parser.setUserFormat(kind, QStringList());
    QCOMPARE(listOf(parser.getUserFormat(kind)), QStringList(QString()));
    parser.setUserFormat(kind, QStringList(QStringLiteral("  dd.MM.yyyy \t")));
    QCOMPARE(listOf(parser.getUserFormat(kind)), QStringList(QStringLiteral("dd.MM.yyyy")));
    parser.setUserFormat(kind, QStringList(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(listOf(parser.getUserFormat(kind)), QStringList(QStringLiteral("dd.MM.yyyy")));
    // The other two kinds stay untouched.
    for (formatType other : { DateFormat, TimeFormat, DateTimeFormat }) {
        if (other != kind)
            QCOMPARE(listOf(parser.getUserFormat(other)), QStringList(QString()));
    }
}

void TestParserSetup::sideWordsSetOnce()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(SideWords, QStringList(QStringLiteral("only one")));
    QCOMPARE(listOf(parser.getUserFormat(SideWords)), QStringList({ QString(), QString() }));
    parser.setUserFormat(SideWords, QStringList({ QStringLiteral(" Купить "), QStringLiteral("Продать") }));
    QCOMPARE(listOf(parser.getUserFormat(SideWords)), QStringList({ " Купить ", "Продать" }));
    parser.setUserFormat(SideWords, QStringList({ QStringLiteral("B"), QStringLiteral("S") }));
    QCOMPARE(listOf(parser.getUserFormat(SideWords)), QStringList({ " Купить ", "Продать" }));
}

void TestParserSetup::delimiterAlwaysReplaced()
{
    Parser parser(QStringLiteral("x.txt"));
    QVERIFY(parser.getUserFormat(Delimiter).toRegExp().pattern().isEmpty());
    parser.setUserFormat(Delimiter, QStringList(QStringLiteral("[;]")));
    QRegExp rx = parser.getUserFormat(Delimiter).toRegExp();
    QCOMPARE(rx.pattern(), QStringLiteral("[;]"));
    QCOMPARE(rx.caseSensitivity(), Qt::CaseSensitive);
    QCOMPARE(rx.patternSyntax(), QRegExp::RegExp);
    parser.setUserFormat(Delimiter, QRegExp(QStringLiteral("\\t")));
    QCOMPARE(parser.getUserFormat(Delimiter).toRegExp().pattern(), QStringLiteral("\\t"));
    parser.setUserFormat(Delimiter, QStringList(QStringLiteral(",")));
    QCOMPARE(parser.getUserFormat(Delimiter).toRegExp().pattern(), QStringLiteral(","));
    // The regular-expression overload changes nothing else.
    parser.setUserFormat(DateFormat, QRegExp(QStringLiteral("x")));
    QCOMPARE(listOf(parser.getUserFormat(DateFormat)), QStringList(QString()));
}

void TestParserSetup::otherFormatKinds()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setUserFormat(NoFormat, QStringList(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(parser.getUserFormat(NoFormat).toStringList(), QStringList());
    QCOMPARE(listOf(parser.getUserFormat(DateFormat)), QStringList(QString()));
    parser.setUserFormat(SkipLines, QStringList({ QStringLiteral("Итого") }));
    QCOMPARE(parser.getUserFormat(SkipLines).toStringList(), QStringList());
}

void TestParserSetup::columnRoles()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(rolesOf({ Date, Time, Price }));
    parser.setParamTypeAtIndex(5, Ticker);
    parser.setParamTypeAtIndex(1, Unnecessary);
    QMap<int, Parameters> roles;
    parser.getIndexToParam(&roles);
    QMap<int, Parameters> expected { { 0, Date }, { 1, Unnecessary }, { 2, Price }, { 5, Ticker } };
    QCOMPARE(roles, expected);
    parser.setParamTypeAtIndex(rolesOf({ Volume }));
    parser.getIndexToParam(&roles);
    QCOMPARE(roles, (QMap<int, Parameters> { { 0, Volume } }));
}

void TestParserSetup::userValues()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(rolesOf({ Ticker }));
    parser.setUserArgs(Ticker, QStringLiteral("SBER"));
    parser.setUserArgs(Ticker, QString());
    parser.setUserArgs(QStringLiteral("volume"), QStringLiteral("10"));
    parser.setUserArgs(QStringLiteral("ticker"), QString());
    parser.setUserArgs(QStringLiteral("date"), QStringLiteral("06.05.2013"));
    parser.setUserArgs(QStringLiteral("price"), QStringLiteral("99"));

    Parser::Trade trade;
    parser.initTradeStructure(&trade);
    QVERIFY(parser.parseArgs(QStringList(QStringLiteral("GAZP")), &trade));
    QCOMPARE(trade.ticker, QStringLiteral("SBER"));
    QCOMPARE(trade.volume, 10.0);
    QCOMPARE(trade.date, QDate(2013, 5, 6));
    QCOMPARE(trade.price, 0.0);
}

void TestParserSetup::mandatory_data()
{
    QTest::addColumn<QList<int>>("roles");
    QTest::addColumn<int>("missing");
    QTest::newRow("all there") << QList<int> { Date, Time, Operation, Price, Volume } << 0;
    QTest::newRow("no volume") << QList<int> { Date, Time, Operation, Price } << int(Volume);
    QTest::newRow("no time") << QList<int> { Date, Operation, Price, Volume } << int(Time);
    QTest::newRow("date-time and signed volume") << QList<int> { DateTime, SignedVolume, Price } << 0;
    QTest::newRow("buy volume stands for side and volume") << QList<int> { DateTime, BuyVolume, Price } << 0;
    QTest::newRow("sell volume stands for side and volume") << QList<int> { DateTime, Price, SellVolume } << 0;
    QTest::newRow("time before side") << QList<int> { Date, Price, Volume } << int(Time);
    QTest::newRow("side before price") << QList<int> { DateTime, Volume } << int(Operation);
    QTest::newRow("price before volume") << QList<int> { DateTime, Operation } << int(Price);
    QTest::newRow("nothing") << QList<int> {} << int(Time);
}

void TestParserSetup::mandatory()
{
    QFETCH(QList<int>, roles);
    QFETCH(int, missing);
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(rolesOf(roles));
    QCOMPARE(parser.checkMandatoryParams(), missing);
}

void TestParserSetup::duplicates_data()
{
    QTest::addColumn<QList<int>>("roles");
    QTest::addColumn<int>("doubled");
    QTest::newRow("two prices are fine") << QList<int> { Date, Price, Price } << 0;
    QTest::newRow("two dates and two times") << QList<int> { Time, Date, Time, Date } << int(Date);
    QTest::newRow("two times") << QList<int> { Time, Date, Time } << int(Time);
    QTest::newRow("two date-times") << QList<int> { DateTime, Ticker, DateTime } << int(DateTime);
    QTest::newRow("date and date-time once each") << QList<int> { Date, DateTime, Time } << 0;
}

void TestParserSetup::duplicates()
{
    QFETCH(QList<int>, roles);
    QFETCH(int, doubled);
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(rolesOf(roles));
    QCOMPARE(parser.checkDuplicateParams(), doubled);
}

void TestParserSetup::skipChecks()
{
    Parser parser(QStringLiteral("x.txt"));
    parser.setParamTypeAtIndex(rolesOf({ Date, Date }));
    parser.setDontCheckErrors(true);
    QCOMPARE(parser.checkMandatoryParams(), 0);
    QCOMPARE(parser.checkDuplicateParams(), 0);
    QCOMPARE(parser.checkNecessaryParams(), int(Ticker));
    parser.setDontCheckErrors(false);
    QCOMPARE(parser.checkDuplicateParams(), int(Date));
}

void TestParserSetup::necessary_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<int>>("roles");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("userDate");
    QTest::addColumn<QString>("nameFormat");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("dateValue");

    const QList<int> both { Ticker, Account };
    QTest::newRow("no ticker") << "r.txt" << QList<int> { Account, Date } << ""
                               << ""
                               << ""
                               << "" << int(Ticker) << "";
    QTest::newRow("ticker typed, no account") << "r.txt" << QList<int> { Date } << "SBER"
                                              << ""
                                              << ""
                                              << "" << int(Account) << "";
    QTest::newRow("no date") << "r.txt" << both << ""
                             << ""
                             << ""
                             << "" << int(Date) << "";
    QTest::newRow("date column") << "r.txt" << QList<int> { Ticker, Account, Date } << ""
                                 << ""
                                 << ""
                                 << "" << 0 << "";
    QTest::newRow("date-time column") << "r.txt" << QList<int> { Ticker, Account, DateTime } << ""
                                      << ""
                                      << ""
                                      << "" << 0 << "";
    QTest::newRow("typed values") << "r.txt" << QList<int> { Date } << "SBER"
                                  << "A1"
                                  << ""
                                  << "" << 0 << "";
    QTest::newRow("typed date") << "r.txt" << both << ""
                                << ""
                                << "06.05.2013"
                                << "" << 0 << "06.05.2013";
    QTest::newRow("date from the file name") << "2013-05-06.txt" << both << ""
                                             << ""
                                             << ""
                                             << "yyyy-MM-dd" << 0 << "2013-05-06";
    QTest::newRow("file name is no date") << "report.txt" << both << ""
                                          << ""
                                          << ""
                                          << "yyyy-MM-dd" << int(Date) << "";
    QTest::newRow("file name is no date, date column") << "report.txt" << QList<int> { Ticker, Account, Date } << ""
                                                       << ""
                                                       << ""
                                                       << "yyyy-MM-dd" << 0 << "";
    QTest::newRow("name with a directory and two dots") << "12.31.2013.csv" << both << ""
                                                        << ""
                                                        << ""
                                                        << "MM.dd.yyyy" << 0 << "12.31.2013";
}

void TestParserSetup::necessary()
{
    QFETCH(QString, fileName);
    QFETCH(QList<int>, roles);
    QFETCH(QString, ticker);
    QFETCH(QString, account);
    QFETCH(QString, userDate);
    QFETCH(QString, nameFormat);
    QFETCH(int, missing);
    QFETCH(QString, dateValue);

    QTemporaryDir dir;
    Parser parser(dir.filePath(fileName));
    parser.setParamTypeAtIndex(rolesOf(roles));
    parser.setUserArgs(Ticker, ticker);
    parser.setUserArgs(Account, account);
    parser.setUserArgs(Date, userDate);
    if (!nameFormat.isEmpty())
        parser.setDateFromFilename(true, nameFormat);
    QCOMPARE(parser.checkNecessaryParams(), missing);

    // The date the check stored (or the typed one) reaches every deal.
    if (!dateValue.isEmpty()) {
        parser.setParamTypeAtIndex(rolesOf({ Price }));
        Parser::Trade trade;
        parser.initTradeStructure(&trade);
        QVERIFY(parser.parseArgs(QStringList(QStringLiteral("1")), &trade));
        const QString format = nameFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : nameFormat;
        QCOMPARE(trade.date, QDate::fromString(dateValue, format));
        QVERIFY(trade.date.isValid());
    }
}

void TestParserSetup::carriedValues()
{
    Parser parser(QStringLiteral("x.txt"));
    QCOMPARE(parser.getCRC(), quint64(0));
    parser.setCRC(590);
    QCOMPARE(parser.getCRC(), quint64(590));
    QCOMPARE(parser.getTradesRead(), quint64(0));
}

QTEST_GUILESS_MAIN(TestParserSetup)
#include "tst_parsersetup.moc"
