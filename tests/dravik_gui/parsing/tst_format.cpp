// Report analysis: kind detection, table layouts, delimiter, value and
// column recognition.
#include "format.h"
#include "importcase.h"
#include "importclock.h"
#include "parser.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

QString formatDir()
{
    return ImportCase::dataRoot() + QStringLiteral("/format");
}

QString rolesText(const QMap<int, Parameters>& roles)
{
    QStringList parts;
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
        parts << QStringLiteral("%1:%2").arg(it.key()).arg(int(it.value()));
    return parts.join(QLatin1Char(' '));
}

// The checksum written out once more, independently of the class.
quint64 checksum(const QStringList& lines)
{
    quint64 sum = 0;
    for (const QString& line : lines) {
        int position = 0;
        for (const QChar c : line)
            sum += quint64(++position) * quint64(c.unicode() % 256);
    }
    return sum;
}

struct Expected {
    QMap<QString, QString> values;
    QStringList samples;
};

Expected readExpected(const QString& path)
{
    Expected e;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return e;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        if (key == QLatin1String("sample"))
            e.samples << line.mid(eq + 1);
        else
            e.values.insert(key, line.mid(eq + 1));
    }
    return e;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

QList<Parser::Trade> run(Parser* parser)
{
    QList<Parser::Trade> trades;
    QObject::connect(parser, &Parser::sgnlData, [&trades](Parser::Trade t) { trades << t; });
    parser->start();
    return trades;
}

} // namespace

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reports_data();
    void reports();
    void sameAnalysisInBothEncodings();
    void analysisThenRun_data();
    void analysisThenRun();
    void kindDetection_data();
    void kindDetection();
    void zerichHostSetting_data();
    void zerichHostSetting();
    void layoutEdges_data();
    void layoutEdges();
    void pairsMayPassTheLimitByOne();
    void unreadableFile();
    void ticker_data();
    void ticker();
    void side_data();
    void side();
    void dateAndTime_data();
    void dateAndTime();
    void delimiterChoice();
    void sampleGettersAndRoleTexts();
};

void TestFormat::initTestCase()
{
    qRegisterMetaType<Parser::Trade>();
    QVERIFY(QDir(formatDir()).exists());
}

void TestFormat::cleanup()
{
    ImportClock::reset();
}

void TestFormat::reports_data()
{
    QTest::addColumn<QString>("report");
    const QStringList files
        = QDir(formatDir()).entryList(QStringList(QStringLiteral("*.expected")), QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 17);
    for (const QString& f : files) {
        const QString report = f.left(f.size() - int(strlen(".expected")));
        QTest::newRow(qPrintable(report)) << report;
    }
}

void TestFormat::reports()
{
    QFETCH(QString, report);
    const Expected e = readExpected(formatDir() + QLatin1Char('/') + report + QStringLiteral(".expected"));
    QVERIFY(!e.values.isEmpty());

    Format format(formatDir() + QLatin1Char('/') + report);
    QSignalSpy done(&format, &Format::formatInitialized);
    format.doConstructor();
    QCOMPARE(done.count(), 1);
    QVERIFY(!format.isUnreadable());

    QCOMPARE(int(format.getFormat()), e.values.value(QStringLiteral("kind")).toInt());
    QCOMPARE(format.getLinesInFile(), e.values.value(QStringLiteral("lines")).toULongLong());
    QStringList samples;
    format.getSampleLines(100, &samples);
    QCOMPARE(samples, e.samples);
    QCOMPARE(format.getCRC(), checksum(e.samples));
    QVERIFY(format.getCRC() > 0);
    QVERIFY(format.getFileContent().isEmpty());
    QVERIFY(format.getSkipLines().isEmpty());
    QCOMPARE(format.getParamCount(), 0);

    const QString found = e.values.value(QStringLiteral("found"));
    if (found == QLatin1String("yes")) {
        QVERIFY(format.findDelimiter());
    } else {
        // The kind's pattern splits none of the rows: the user picks one.
        QVERIFY(!format.findDelimiter());
        QCOMPARE(format.getParamCount(), 0);
        format.userSetDelimiter(found.mid(int(strlen("after "))));
        QVERIFY(format.findDelimiter());
    }
    QCOMPARE(format.getDelimiter().pattern(), e.values.value(QStringLiteral("delimiter")));
    QCOMPARE(format.getParamCount(), e.values.value(QStringLiteral("columns")).toInt());
    QCOMPARE(rolesText(format.findParameters()), e.values.value(QStringLiteral("roles")));
    QCOMPARE(format.getDatetimeFormat(Date), e.values.value(QStringLiteral("date")));
    QCOMPARE(format.getDatetimeFormat(Time), e.values.value(QStringLiteral("time")));
    QCOMPARE(format.getDatetimeFormat(DateTime), e.values.value(QStringLiteral("datetime")));

    QList<QStringList> rows;
    format.getSampleLinesSplitted(12, &rows);
    QCOMPARE(rows.size(), qMin(12, e.samples.size()));
    if (!e.samples.first().isEmpty())
        QCOMPARE(rows.first().size(), format.getParamCount());
}

void TestFormat::sameAnalysisInBothEncodings()
{
    Format windows(formatDir() + QStringLiteral("/otkritie.txt"));
    Format utf8(formatDir() + QStringLiteral("/otkritie_utf8.txt"));
    QFile a(formatDir() + QStringLiteral("/otkritie.txt"));
    QFile b(formatDir() + QStringLiteral("/otkritie_utf8.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() != b.readAll());
    windows.doConstructor();
    utf8.doConstructor();
    QCOMPARE(windows.getFormat(), utf8.getFormat());
    QCOMPARE(windows.getLinesInFile(), utf8.getLinesInFile());
    QCOMPARE(windows.getCRC(), utf8.getCRC());
    QStringList s1, s2;
    windows.getSampleLines(13, &s1);
    utf8.getSampleLines(13, &s2);
    QCOMPARE(s1, s2);
    QVERIFY(windows.findDelimiter() && utf8.findDelimiter());
    QCOMPARE(windows.findParameters(), utf8.findParameters());
    QCOMPARE(windows.getDatetimeFormat(Date), utf8.getDatetimeFormat(Date));
    QCOMPARE(windows.getDatetimeFormat(Time), utf8.getDatetimeFormat(Time));
}

void TestFormat::analysisThenRun_data()
{
    // The user adds the roles the analysis does not propose (and, in the
    // twelve-hour list, moves the ticker off the Long/Short column).
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("userRoles");
    QTest::addColumn<QString>("userDelimiter");
    QTest::addColumn<QString>("fileNameDate");
    QTest::addColumn<QStringList>("trades");
    QTest::newRow("quik csv") << "quik_trades.csv"
                              << "4:6 5:5"
                              << ""
                              << ""
                              << QStringList { "2013-02-01 10:30:00 buy 250.5 100 SBER",
                                     "2013-02-01 10:31:15 sell 251 100 SBER",
                                     "2013-02-04 12:00:00 buy 150.25 10 GAZP" };
    QTest::newRow("otkritie sections") << "otkritie.txt"
                                       << "4:5 5:6"
                                       << ""
                                       << ""
                                       << QStringList { "2013-05-06 10:15:30 buy 150100 2 RIM3",
                                              "2013-05-06 10:20:00 sell 150200 2 RIM3",
                                              "2013-05-07 19:00:00 sell 31600 1 SiM3" };
    QTest::newRow("plain utf-8 export") << "export.txt"
                                        << "4:5 5:6"
                                        << ""
                                        << ""
                                        << QStringList { "2013-05-06 10:15:30 buy 101.5 10 SBER",
                                               "2013-05-06 10:20:00 sell 101.7 10 SBER" };
    // The run rewrites these rows itself, from the report's own lines.
    QTest::newRow("closed positions") << "12-31-2013.csv"
                                      << "4:5 5:6"
                                      << ""
                                      << "MM-dd-yyyy"
                                      << QStringList { "2013-12-31 10:00:00 buy 1.3 100 EURUSD",
                                             "2013-12-31 10:00:00 sell 1.31 100 EURUSD",
                                             "2013-12-31 11:30:00 sell 1.62 50 GBPUSD",
                                             "2013-12-31 11:30:00 buy 1.61 50 GBPUSD" };
    QTest::newRow("twelve-hour csv") << "trades.CSV"
                                     << "2:0 3:10 4:6 5:5"
                                     << ""
                                     << ""
                                     << QStringList { "2013-03-15 00:05:10 buy 440.5 100 AAPL",
                                            "2013-03-15 13:05:10 sell 441 100 AAPL",
                                            "2013-03-15 12:30:00 sell 28.1 50 MSFT" };
    QTest::newRow("position list") << "positions.csv"
                                   << "3:6 4:5"
                                   << ";"
                                   << ""
                                   << QStringList { "2013-02-01 10:00:00 buy 1.301 10000 EURUSD",
                                          "2013-02-01 12:30:00 sell 1.305 10000 EURUSD",
                                          "2013-02-04 09:15:00 sell 1.58 5000 GBPUSD",
                                          "2013-02-04 16:45:00 buy 1.575 5000 GBPUSD" };
}

void TestFormat::analysisThenRun()
{
    QFETCH(QString, report);
    QFETCH(QString, userRoles);
    QFETCH(QString, userDelimiter);
    QFETCH(QString, fileNameDate);
    QFETCH(QStringList, trades);
    ImportClock::setFixed(QDateTime(QDate(2014, 3, 1), QTime(12, 0)));
    const QString path = formatDir() + QLatin1Char('/') + report;

    Format format(path);
    format.doConstructor();
    if (!userDelimiter.isEmpty())
        format.userSetDelimiter(userDelimiter);
    QVERIFY(format.findDelimiter());
    QMap<int, Parameters> roles = format.findParameters();
    for (const QString& pair : userRoles.split(QLatin1Char(' '))) {
        const QStringList p = pair.split(QLatin1Char(':'));
        roles.insert(p.at(0).toInt(), static_cast<Parameters>(p.at(1).toInt()));
    }

    Parser parser(path);
    parser.setUserArgs(Account, QStringLiteral("ACC-1"));
    parser.setCRC(format.getCRC());
    parser.setParamTypeAtIndex(roles);
    parser.setUserFormat(Delimiter, format.getDelimiter());
    parser.setUserFormat(DateFormat, QStringList(format.getDatetimeFormat(Date)));
    parser.setUserFormat(TimeFormat, QStringList(format.getDatetimeFormat(Time)));
    if (!format.getDatetimeFormat(DateTime).isEmpty())
        parser.setUserFormat(DateTimeFormat, QStringList(format.getDatetimeFormat(DateTime)));
    if (!fileNameDate.isEmpty())
        parser.setDateFromFilename(false, fileNameDate);
    parser.setLinesInFile(format.getLinesInFile());
    parser.setContent(format.getFileContent());
    parser.setFormat(format.getFormat());
    parser.setParamCount(format.getParamCount());
    QCOMPARE(parser.checkNecessaryParams(), 0);

    QStringList got;
    for (const Parser::Trade& t : run(&parser)) {
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(t.date.toString(Qt::ISODate), t.time.toString(QStringLiteral("hh:mm:ss")),
                       t.isSell ? QStringLiteral("sell") : QStringLiteral("buy"), QString::number(t.price, 'g', 10),
                       QString::number(t.volume, 'g', 10), t.ticker);
        QCOMPARE(t.account, QStringLiteral("ACC-1"));
    }
    QCOMPARE(got, trades);
}

void TestFormat::kindDetection_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("windows1251");
    QTest::addColumn<int>("kind");

    const QString vat = QStringLiteral("Номер счёта;Торговая площадка;Биржевой код;Название актива;Дата заключения;"
                                       "Цена актива;Внутренний номер сделки;Количество актива;Комиссия вкл. НДС;"
                                       "НДС по брокерской комиссии;НДС по комиссии биржи;Клиринговая комиссия;"
                                       "НДС по клиринговой комиссии;Комментарий к сделке;Вторая комиссия биржи;"
                                       "НДС по второй комиссии биржи;Оплаченный в сделке НКД;Дата поставки");
    const QString sections
        = QStringLiteral("ОТЧЕТ БРОКЕРА\nОтчет по состоянию счета\nДвижение денежных средств по "
                         "счету\nПозиции в портфеле\nСделки\nЗавершенные сделки\nДвижение Активов\n");
    const QString english23 = QStringLiteral("Date/Time,Account,Buy/Sell,Long/Short,Ticker,Shares,Price,Comm,Amount\n");

    QTest::newRow("otkritie in lower case")
        << "a.txt" << QStringLiteral("оао \"брокерский дом \"открытие\"\n") << true << 7;
    QTest::newRow("otkritie in upper case")
        << "a.txt" << QStringLiteral("ОАО \"БРОКЕРСКИЙ ДОМ \"ОТКРЫТИЕ\"\n") << false << 7;
    QTest::newRow("finam upper case") << "a.txt" << QStringLiteral("ИНВЕСТИЦИОННАЯ КОМПАНИЯ «ФИНАМ»\n") << true << 14;
    QTest::newRow("finam without guillemets")
        << "a.txt" << QStringLiteral("Инвестиционная компания \"ФИНАМ\"\n") << true << 0;
    QTest::newRow("EXECUTION -") << "a.txt" << QStringLiteral("x\nEXECUTION - BUY 1 A\n") << false << 4;
    QTest::newRow("execution then bcs") << "a.txt"
                                        << QStringLiteral("1\n2\nExecution - B\n4\nБрокерский отчет Компания БКС\n")
                                        << true << 10;
    QTest::newRow("bcs then execution") << "a.txt"
                                        << QStringLiteral("1\n2\nБрокерский отчет Компания БКС\n4\nExecution - B\n")
                                        << true << 4;
    QTest::newRow("vat header with ё") << "a.txt" << vat + QLatin1Char('\n') << true << 11;
    QTest::newRow("vat header with е") << "a.txt"
                                       << QString(vat).replace(QStringLiteral("счёта"), QStringLiteral("счета"))
            + QLatin1Char('\n') << true << 11;
    QTest::newRow("vat header in capitals") << "a.txt" << vat.toUpper() + QLatin1Char('\n') << true << 11;
    QTest::newRow("vat header cut") << "a.txt" << vat.left(vat.lastIndexOf(QLatin1Char(';'))) + QLatin1Char('\n')
                                    << true << 0;
    QTest::newRow("vat header cut in a csv")
        << "a.csv" << vat.left(vat.indexOf(QStringLiteral("Клиринговая"))) + QLatin1Char('\n') << true << 9;
    QTest::newRow("section titles") << "a.txt" << sections << true << 6;
    QTest::newRow("section titles in upper case") << "a.txt" << sections.toUpper() << true << 6;
    QTest::newRow("section titles swapped") << "a.txt"
                                            << QString(sections).replace(QStringLiteral("Позиции в портфеле\nСделки"),
                                                   QStringLiteral("Сделки\nПозиции в портфеле"))
                                            << true << 0;
    QTest::newRow("section titles cut short")
        << "a.txt" << sections.left(sections.lastIndexOf(QStringLiteral("Движение"))) << true << 0;
    QTest::newRow("section titles then execution")
        << "a.txt" << sections + QStringLiteral("Execution - B\n") << true << 4;
    QTest::newRow("csv without titles") << "a.csv" << QStringLiteral("1;2;3\n") << false << 9;
    QTest::newRow("CSV without titles") << "a.CSV" << QStringLiteral("1;2;3\n") << false << 0;
    QTest::newRow("twelve-hour titles in csv") << "a.csv" << english23 << false << 23;
    QTest::newRow("twelve-hour titles in CSV") << "a.CSV" << english23 << false << 23;
    QTest::newRow("twelve-hour titles in txt") << "a.txt" << english23 << false << 0;
    QTest::newRow("closed positions named by date")
        << "12-31-2013.csv" << QStringLiteral("Time;Symbol;Direction;OpenPrice;ClosePrice;Amount;Profit\n") << false
        << 22;
    QTest::newRow("closed positions named otherwise")
        << "report.csv" << QStringLiteral("Time;Symbol;Direction;OpenPrice;ClosePrice;Amount;Profit\n") << false << 9;
    QTest::newRow("psb") << "a.txt" << QStringLiteral("БРОКЕР: ОАО \"ПРОМСВЯЗЬБАНК\"\n") << true << 17;
    QTest::newRow("kit") << "a.txt" << QStringLiteral("кит финанс (ооо)\n") << true << 13;
    QTest::newRow("zerich host") << "a.txt" << QStringLiteral("www.ZERICH.com\n") << true << 15;
    QTest::newRow("nothing known") << "a.txt" << QStringLiteral("Сделки за день\n1;2;3\n") << true << 0;
}

void TestFormat::kindDetection()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    QFETCH(bool, windows1251);
    QFETCH(int, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QVERIFY(writeFile(path, windows1251 ? cp1251(crlf) : crlf.toUtf8()));
    Format format(path);
    format.doConstructor();
    QCOMPARE(int(format.getFormat()), kind);
    QCOMPARE(format.getLinesInFile(), quint64(text.count(QLatin1Char('\n'))));
    if (kind == ClosedPositionList)
        QCOMPARE(format.getDatetimeFormat(Date), QStringLiteral("MM-dd-yyyy"));
}

void TestFormat::zerichHostSetting_data()
{
    // The host as the settings store holds it (null: no entry), the report
    // text and the kind found.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const QString header = QStringLiteral("ЗАО \"ЦЕРИХ Кэпитал Менеджмент\" www.%1\n");
    QTest::newRow("no entry: zerich.com") << QString() << header.arg("zerich.com") << 15;
    QTest::newRow("no entry: another host") << QString() << header.arg("zerich.ru") << 0;
    QTest::newRow("another host: found") << "zerich.ru" << header.arg("zerich.ru") << 15;
    QTest::newRow("another host: zerich.com alone is not") << "zerich.ru" << header.arg("zerich.com") << 0;
    QTest::newRow("another host in capitals") << "Broker.Example" << header.arg("BROKER.example") << 15;
    QTest::newRow("empty entry: zerich.com") << "" << header.arg("zerich.com") << 15;
    QTest::newRow("blank entry: zerich.com") << "  " << header.arg("zerich.com") << 15;
    QTest::newRow("blank entry: nothing else") << "  " << QStringLiteral("Сделки за день\n") << 0;
}

void TestFormat::zerichHostSetting()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(int, kind);
    // The program's settings file; only ever written in the test sandbox.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        QSKIP("needs its own XDG_CONFIG_HOME");
    QSettings store(config + QStringLiteral("/Orvane/VelmoraTrade/settings.ini"), QSettings::IniFormat);
    if (stored.isNull())
        store.remove(QStringLiteral("ZerichHost"));
    else
        store.setValue(QStringLiteral("ZerichHost"), stored);
    store.sync();
    QCOMPARE(store.status(), QSettings::NoError);
    QCOMPARE(Format::zerichHost(), stored.trimmed().isEmpty() ? QStringLiteral("zerich.com") : stored);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QVERIFY(writeFile(path, cp1251(QStringLiteral("Отчет брокера\n") + text)));
    Format format(path);
    format.doConstructor();
    store.remove(QStringLiteral("ZerichHost"));
    QCOMPARE(int(format.getFormat()), kind);
}

void TestFormat::layoutEdges_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("samples");

    QTest::newRow("csv: blank line before the data ends the pass")
        << "a.csv" << QStringLiteral("Дата;Цена\n\n1;2\n") << QStringList();
    QTest::newRow("csv: headers never end it")
        << "a.csv" << QStringLiteral("Qty;Price\nДата;Цена\n1;2\n\n3;4\n") << QStringList { "1;2" };
    QTest::newRow("generic: four words skip, three do not")
        << "a.txt" << QStringLiteral("Дата Время Цена Объем\nДата Время Цена\n\nx\n")
        << QStringList { "Дата Время Цена", "", "x" };
    QTest::newRow("sections: two tables")
        << "a.txt"
        << QStringLiteral("ОТЧЕТ БРОКЕРА\nОтчет по состоянию счета\nДвижение денежных средств по счету\nПозиции в "
                          "портфеле\nСделки\nЗавершенные сделки\nДвижение Активов\n№ сделки\n1\n2\n\nx\n№ СДЕЛКИ\n3\n")
        << QStringList { "1", "2", "3" };
    QTest::newRow("execution: removal ignores case")
        << "a.txt" << QStringLiteral("execution - BUY 100 GAZP\nEXECUTION - x EXECUTION - y\n")
        << QStringList { " BUY 100 GAZP", " x  y" };
    QTest::newRow("bcs: full date, letters, total, end of section")
        << "a.txt"
        << QStringLiteral("Брокерский отчет Компания БКС\n2.1. Сделки\nДата Номер Время Цена\n1 01.02.2013 a b c\n"
                          "1 abc a b c\n1 01.02.13 Итого b c\n1 01.02.13 a b\n3. Активы\n1 01.02.13 a b c\n")
        << QStringList { "1 01.02.2013 a b c" };
    QTest::newRow("psb: capital total stays, total closes")
        << "a.txt"
        << QStringLiteral("Брокер Промсвязьбанк\nДата и время;№ сделки;Вид контракта;Контракт;Вид сделки;Дата "
                          "расчетов;Цена;Комиссия\nСделки с деривативами\nДата и время;№ сделки;Вид контракта;"
                          "Контракт;Вид сделки;Дата расчетов;Цена;Комиссия\n1\nИТОГО\nИтого\n2\n")
        << QStringList { "1", "ИТОГО" };
    QTest::newRow("kit: short rows skipped")
        << "a.txt"
        << QStringLiteral("КИТ Финанс (ООО)\n1;2;3;4;5\nДата;Время;Код инструмента;Покупка;Продажа;Цена;Маржа;"
                          "Комиссия;Код сделки;Дата клиринга;Тип сделки\n1;2;3;4\n\n1;2;3;4;5\n")
        << QStringList { "1;2;3;4;5" };
    QTest::newRow("cusip: minus, dots, empty line")
        << "a.txt"
        << QStringLiteral("AccountTypeDescription TradeDate SettlementDate ExecutionTime TradeNumber CUSIPSymbol "
                          "ISIN BuySellCode Quantity Price PrincipalAmount CommissionGrossCalculated OtherCommission "
                          "CurrencyCode\n-,.5,.ab.c,-1.5\n\n")
        << QStringList { "0\t0.5\tabc\t1.5", "0" };
    QTest::newRow("twelve-hour: short rows unchanged, bad date empty")
        << "a.csv"
        << QStringLiteral("Date,Time,Buy/Sell,Long/Short,Ticker,Shares,Price,Comm,Amount\n"
                          "03/15/2013 12:05:10 PM,a,b\n13/45/2013 01:00:00 AM,1,2,3,4,5,6,7,8\n")
        << QStringList { "03/15/2013 12:05:10 PM,a,b", ",2,3,4,5,6,7,8" };
    QTest::newRow("position list: short rows skipped")
        << "a.csv"
        << QStringLiteral("Position Type,Position ID,Side,Instrument,Amount,Open Price,Gross,Open Date,Commission\n"
                          "1,2,3\n\n")
        << QStringList();
}

void TestFormat::layoutEdges()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    QFETCH(QStringList, samples);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(writeFile(path, text.toUtf8()));
    Format format(path);
    format.doConstructor();
    QStringList got;
    format.getSampleLines(100, &got);
    QCOMPARE(got, samples);
    QCOMPARE(format.getCRC(), checksum(samples));
}

void TestFormat::pairsMayPassTheLimitByOne()
{
    QTemporaryDir dir;
    QString text = QStringLiteral("Symbol;Time;OpenPrice;Amount\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("S%1;10:00;Long;1;2;%1\n").arg(i);
    const QString path = dir.filePath(QStringLiteral("01-02-2013.csv"));
    QVERIFY(writeFile(path, text.toUtf8()));
    Format format(path);
    format.doConstructAfterDeterminateFormat(ClosedPositionList, 13);
    QStringList got;
    format.getSampleLines(100, &got);
    QCOMPARE(got.size(), 14);
    // No date format was found, so the date part is empty.
    QCOMPARE(got.at(0), QStringLiteral("S0;10:00;BUY;1;0;"));
    QCOMPARE(got.at(13), QStringLiteral("S6;10:00;SELL;2;6;"));
    format.doConstructAfterDeterminateFormat(ClosedPositionList, 12);
    got.clear();
    format.getSampleLines(100, &got);
    QCOMPARE(got.size(), 12);

    // Thirteen single lines at most in the first pass, whatever the file holds.
    const QString many = dir.filePath(QStringLiteral("many.txt"));
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += QStringLiteral("%1;A\n").arg(i);
    QVERIFY(writeFile(many, lines.toUtf8()));
    Format first(many);
    first.doFirstReadingOfFile(13);
    got.clear();
    first.getSampleLines(100, &got);
    QCOMPARE(got.size(), 13);
    QCOMPARE(first.getLinesInFile(), quint64(30));

    // Empty lines and the line naming an operation, a security and a date
    // are never first-pass samples.
    const QString mixed = dir.filePath(QStringLiteral("mixed.txt"));
    QVERIFY(writeFile(mixed, cp1251(QStringLiteral("\r\nДАТА;бумага;Операция\r\n  \r\nДата;Бумага\r\n"))));
    Format head(mixed);
    head.doFirstReadingOfFile(13);
    got.clear();
    head.getSampleLines(100, &got);
    QCOMPARE(got, QStringList(QStringLiteral("Дата;Бумага")));
    QCOMPARE(head.getLinesInFile(), quint64(4));
}

void TestFormat::unreadableFile()
{
    QTemporaryDir dir;
    Format format(dir.filePath(QStringLiteral("absent.csv")));
    QSignalSpy done(&format, &Format::formatInitialized);
    format.doConstructor();
    QCOMPARE(done.count(), 1);
    QVERIFY(format.isUnreadable());
    QCOMPARE(format.getLinesInFile(), quint64(0));
    QCOMPARE(int(format.getFormat()), 0);
    QCOMPARE(format.getCRC(), quint64(0));
    QVERIFY(!format.findDelimiter());
    QCOMPARE(format.getParamCount(), 0);

    // A second pass that cannot open the file keeps the samples it had.
    const QString path = dir.filePath(QStringLiteral("gone.txt"));
    QVERIFY(writeFile(path, "a;b\nc;d\n"));
    Format kept(path);
    kept.doFirstReadingOfFile(13);
    QVERIFY(QFile::remove(path));
    kept.doConstructAfterDeterminateFormat(GenericText, 13);
    QVERIFY(kept.isUnreadable());
    QStringList got;
    kept.getSampleLines(10, &got);
    QCOMPARE(got, (QStringList { "a;b", "c;d" }));
}

void TestFormat::ticker_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticker");
    QTest::newRow("SBER") << "SBER" << true;
    QTest::newRow("RIH3") << "RIH3" << true;
    QTest::newRow("Buy") << "Buy" << true;
    QTest::newRow("buy") << "buy" << false;
    QTest::newRow("ab") << "ab" << true;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("A") << "A" << true;
    QTest::newRow("digits") << "12345" << false;
    QTest::newRow("cyrillic word") << QStringLiteral("Газпромы") << false;
    QTest::newRow("cyrillic capitals") << QStringLiteral("ГАЗП") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("punctuation") << "[_]" << false;
}

void TestFormat::ticker()
{
    QFETCH(QString, value);
    QFETCH(bool, ticker);
    Format format(QStringLiteral("x.txt"));
    QCOMPARE(format.isTicker(value), ticker);
}

void TestFormat::side_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("side");
    const QList<QPair<QString, int>> cases { { "Buy", 1 }, { "L", 1 }, { "B", 1 }, { "C", 1 }, { "SELL", 2 },
        { "s", 2 }, { "T", 2 }, { "H", 2 }, { QStringLiteral("Покупка"), 1 }, { QStringLiteral("КУПЛЯ"), 1 },
        { QStringLiteral("Продажа"), 2 }, { QStringLiteral("ПРОДАЖА"), 2 }, { QStringLiteral("купля-продажа"), 1 },
        { "buy-open", 0 }, { "x", 0 }, { "", 0 }, { "Kaufen", 3 }, { "verkauf", 4 } };
    for (const auto& c : cases)
        QTest::newRow(qPrintable(c.first.isEmpty() ? QStringLiteral("empty") : c.first)) << c.first << c.second;
}

void TestFormat::side()
{
    QFETCH(QString, value);
    QFETCH(int, side);
    Format format(QStringLiteral("x.txt"));
    // 3 and 4 mark the caller's own words: whole value only.
    if (side >= 3) {
        QCOMPARE(format.isSide(value, QStringLiteral("kaufen"), QStringLiteral("verkauf")), side - 2);
        QCOMPARE(format.isSide(value + QLatin1Char('x'), QStringLiteral("kaufen"), QStringLiteral("verkauf")), 0);
        QCOMPARE(format.isSide(value, QStringLiteral("buy"), QStringLiteral("sell")), 0);
    } else {
        QCOMPARE(format.isSide(value, QStringLiteral("buy"), QStringLiteral("sell")), side);
    }
}

void TestFormat::dateAndTime_data()
{
    QTest::addColumn<QString>("kind"); // date, time or datetime
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format"); // empty: not recognised
    QTest::addColumn<bool>("cusip");
    QTest::newRow("time h:m:s") << "time"
                                << "10:30:00"
                                << "h:m:s" << false;
    QTest::newRow("time with ms") << "time"
                                  << "10:30:00.123"
                                  << "h:m:s.z" << false;
    QTest::newRow("six digits") << "time"
                                << "123456"
                                << "hhmmss" << false;
    QTest::newRow("short time not a date-time") << "datetime"
                                                << "10:30:00"
                                                << "" << false;
    QTest::newRow("date then time") << "datetime"
                                    << "2013-01-02 10:30:00"
                                    << "yyyy-MM-dd h:m:s " << false;
    QTest::newRow("time then date") << "datetime"
                                    << "10:30:00 02.01.2013"
                                    << "h:m:s dd.MM.yyyy " << false;
    QTest::newRow("fourteen digits") << "datetime"
                                     << "20130102103000"
                                     << "yyyyMMddhhmmss" << false;
    QTest::newRow("ISO T") << "datetime"
                           << "2013-01-02T10:30:00"
                           << "yyyy-MM-dd'T'hh:mm:ss" << false;
    QTest::newRow("date alone") << "datetime"
                                << "02.01.2013"
                                << "" << false;
    QTest::newRow("two-digit year") << "date"
                                    << "01.02.13"
                                    << "d.M.yy" << false;
    QTest::newRow("four-digit year") << "date"
                                     << "01.02.2013"
                                     << "dd.MM.yyyy" << false;
    QTest::newRow("eight digits") << "date"
                                  << "20130102"
                                  << "yyyyMMdd" << false;
    QTest::newRow("slashes") << "date"
                             << "25/12/2013"
                             << "dd/MM/yyyy" << false;
    QTest::newRow("not a date") << "date"
                                << "GAZP"
                                << "" << false;
    QTest::newRow("cusip slashes") << "date"
                                   << "01/02/2013"
                                   << "MM/dd/yyyy" << true;
    QTest::newRow("cusip dots") << "date"
                                << "01.02.2013"
                                << "" << true;
}

void TestFormat::dateAndTime()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(bool, cusip);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.csv"));
    const QByteArray header = "AccountTypeDescription,TradeDate,SettlementDate,ExecutionTime,TradeNumber,"
                              "CUSIPSymbol,ISIN,BuySellCode,Quantity,Price,PrincipalAmount,"
                              "CommissionGrossCalculated,OtherCommission,CurrencyCode\n";
    QVERIFY(writeFile(path, cusip ? header : QByteArray("1;2\n")));
    Format f(path);
    f.doConstructor();
    QCOMPARE(f.getFormat() == CusipTradeExport, cusip);

    if (kind == QLatin1String("date")) {
        QCOMPARE(f.toDate(value, QStringLiteral("MM-dd-yyyy")), format);
        QCOMPARE(f.getDatetimeFormat(Date), QString());
        QCOMPARE(f.isDate(value, QStringLiteral("MM-dd-yyyy")), !format.isEmpty());
        QCOMPARE(f.getDatetimeFormat(Date), format);
    } else if (kind == QLatin1String("time")) {
        QCOMPARE(f.toTime(value, QStringLiteral("hh:mm:ss")), format);
        QCOMPARE(f.isTime(value, QStringLiteral("hh:mm:ss")), !format.isEmpty());
        QCOMPARE(f.getDatetimeFormat(Time), format);
    } else {
        QVERIFY(f.isTime(QStringLiteral("10:00"), QString()));
        QCOMPARE(f.isDateTime(value, QStringLiteral("MM-dd-yyyy hh:mm:ss")), !format.isEmpty());
        QCOMPARE(f.getDatetimeFormat(DateTime), format);
        // The date and time formats are left alone.
        QCOMPARE(f.getDatetimeFormat(Date), QString());
        QCOMPARE(f.getDatetimeFormat(Time), QStringLiteral("h:m"));
    }
    // A failed test keeps what a successful one stored.
    if (!format.isEmpty() && kind == QLatin1String("date")) {
        QVERIFY(!f.isDate(QStringLiteral("nothing"), QString()));
        QCOMPARE(f.getDatetimeFormat(Date), format);
    }
}

void TestFormat::delimiterChoice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.txt"));
    QVERIFY(writeFile(path, "x,01.02.2013,SBER\n"));
    Format f(path);
    f.doConstructor();
    QCOMPARE(f.getDelimiterForFormat(GenericText), QStringLiteral("[\\t\\;\\s{USERSYMBOL}]"));
    QCOMPARE(f.getDelimiterForFormat(ExecutionReport), QStringLiteral("[\\:\\s\\t{USERSYMBOL}]"));
    QCOMPARE(f.getDelimiterForFormat(TradesPage), QStringLiteral("[\\t]"));
    QCOMPARE(
        Format(dir.filePath(QStringLiteral("b.XLSX"))).getDelimiterForFormat(GenericText), QStringLiteral("[\\;]"));
    // The whole line is one part, and it is nothing recognisable.
    QVERIFY(!f.findDelimiter());
    f.userSetDelimiter(QStringLiteral(","));
    QVERIFY(f.findDelimiter());
    QCOMPARE(f.getDelimiter().pattern(), QStringLiteral(","));
    QCOMPARE(f.getParamCount(), 3);
    QCOMPARE(f.getDatetimeFormat(Date), QStringLiteral("dd.MM.yyyy"));

    QCOMPARE(f.convertCharToSpecial(QStringLiteral("\t")), QStringLiteral("\\t"));
    QCOMPARE(f.convertCharToSpecial(QStringLiteral(" ;x")), QStringLiteral("\\s"));
    QCOMPARE(f.convertCharToSpecial(QStringLiteral(";")), QStringLiteral(";"));
    f.userSetDelimiter(QStringLiteral("\t"));
    QVERIFY(!f.findDelimiter(QStringLiteral("x,y")));
    QCOMPARE(f.getDelimiter().pattern(), QStringLiteral(","));
    QVERIFY(f.findDelimiter(QStringLiteral("x\tSBER")));
    QCOMPARE(f.getDelimiter().pattern(), QStringLiteral("\\t"));
    QCOMPARE(f.getParamCount(), 2);
}

void TestFormat::sampleGettersAndRoleTexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.txt"));
    QVERIFY(writeFile(path, "AB;1\n\nCD;2\nEF;3\n"));
    Format f(path);
    f.doConstructor();
    QString text;
    f.getSampleLines(0, &text);
    QCOMPARE(text, QStringLiteral("AB;1\n"));
    text.clear();
    f.getSampleLines(5, &text);
    QCOMPARE(text, QStringLiteral("AB;1\n\nCD;2\nEF;3\n"));
    QStringList list;
    f.getSampleLines(-3, &list);
    QCOMPARE(list, QStringList(QStringLiteral("AB;1")));
    f.getSampleLines(2, static_cast<QStringList*>(nullptr));
    QList<QStringList> rows;
    f.getSampleLinesSplitted(2, &rows);
    QCOMPARE(rows, (QList<QStringList> { QStringList { "AB;1" }, QStringList() }));
    QVERIFY(f.findDelimiter());
    rows.clear();
    f.getSampleLinesSplitted(12, &rows);
    QCOMPARE(rows, (QList<QStringList> { { "AB", "1" }, {}, { "CD", "2" }, { "EF", "3" } }));
    QCOMPARE(f.getCRC(), checksum({ "AB;1", "", "CD;2", "EF;3" }));

    const QStringList names = f.getParamTextNames();
    QCOMPARE(names.size(), 14);
    QCOMPARE(names.first(), QStringLiteral("Unnecessary"));
    QCOMPARE(names.last(), QStringLiteral("Trade num."));
    QCOMPARE(names.at(SignedVolume), QStringLiteral("Volume/Oper."));
    QCOMPARE(f.getParamTextFromType(DateTime), QStringLiteral("Date Time"));
    QCOMPARE(f.getParamTextFromType(PointValue), QString());
    QCOMPARE(f.countCRC({ "abc" }), quint64(590));
    QCOMPARE(f.countCRC({ QStringLiteral("А") }), quint64(16));
    QCOMPARE(f.countCRC({}), quint64(0));
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
