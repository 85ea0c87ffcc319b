// The import run over whole report files.
#include "filereader.h"
#include "importcase.h"
#include "importclock.h"
#include "parser.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Everything a run emits, in order.
struct RunLog {
    QList<Parser::Trade> trades;
    QList<int> progress;
    QStringList events;
    int announcements = 0;
    int stops = 0;
    int other = 0;

    void attach(Parser* parser)
    {
        QObject::connect(parser, &Parser::sgnlData, [this](Parser::Trade t) {
            trades << t;
            events << QStringLiteral("data");
        });
        QObject::connect(parser, &Parser::sgnlProgress, [this](int p) {
            progress << p;
            events << QStringLiteral("progress");
        });
        QObject::connect(parser, &Parser::readOneLine, [this] {
            ++announcements;
            events << QStringLiteral("first");
        });
        QObject::connect(parser, &Parser::sgnlStop, [this] {
            ++stops;
            events << QStringLiteral("stop");
        });
        QObject::connect(parser, &Parser::sgnlStart, [this] { ++other; });
        QObject::connect(parser, &Parser::sgnlError, [this](parseErrors, QString) { ++other; });
    }
    int signalCount() const { return trades.size() + progress.size() + announcements + stops + other; }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList linesOf(const QString& path)
{
    FileReader reader(path);
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    return lines;
}

void setUpPlain(Parser* parser, quint64 lines)
{
    QMap<int, Parameters> roles { { 0, Date }, { 1, Time }, { 2, Ticker }, { 3, Operation }, { 4, Price },
        { 5, Volume } };
    parser->setParamTypeAtIndex(roles);
    parser->setUserFormat(DateFormat, QStringList(QStringLiteral("dd.MM.yyyy")));
    parser->setUserFormat(TimeFormat, QStringList(QStringLiteral("hh:mm:ss")));
    parser->setUserArgs(Account, QStringLiteral("A1"));
    parser->setUserFormat(Delimiter, QRegExp(QStringLiteral(";")));
    parser->setLinesInFile(lines);
}

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reportCases_data();
    void reportCases();
    void unopenableReport_data();
    void unopenableReport();
    void contentGivenIsImported_data();
    void contentGivenIsImported();
    void secondRunEmitsNothingNew();
    void progress_data();
    void progress();
    void signalOrder();
    void generatedNumbers();
};

void TestImportRun::initTestCase()
{
    qRegisterMetaType<Parser::Trade>();
    qRegisterMetaType<parseErrors>();
    QVERIFY(!ImportCase::names().isEmpty());
}

void TestImportRun::cleanup()
{
    ImportClock::reset();
}

void TestImportRun::reportCases_data()
{
    // Each report read from its file, from its bytes and from its lines.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    for (const QString& name : ImportCase::names()) {
        for (const char* source : { "file", "bytes", "lines" })
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(source))) << name << source;
    }
}

void TestImportRun::reportCases()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    ImportCase importCase(name);
    QString error;
    QVERIFY2(importCase.load(&error), qPrintable(error));
    ImportClock::setFixed(importCase.clock());

    std::unique_ptr<Parser> made;
    if (source == QLatin1String("bytes"))
        made.reset(new Parser(importCase.reportPath(), readFile(importCase.reportPath())));
    else
        made.reset(new Parser(importCase.reportPath()));
    Parser& parser = *made;
    if (source == QLatin1String("lines"))
        parser.setContent(linesOf(importCase.reportPath()));
    const int necessary = importCase.configure(&parser);
    if (importCase.expectedNecessary() >= 0)
        QCOMPARE(necessary, importCase.expectedNecessary());
    RunLog log;
    log.attach(&parser);
    parser.start();

    const QStringList expected = importCase.expected();
    QStringList got;
    for (const Parser::Trade& t : qAsConst(log.trades))
        got << ImportCase::describe(t).left(120);
    QVERIFY2(log.trades.size() == expected.size(),
        qPrintable(QStringLiteral("%1 trades instead of %2:\n").arg(log.trades.size()).arg(expected.size())
            + got.join(QLatin1Char('\n'))));
    for (int i = 0; i < expected.size(); ++i) {
        const QString difference
            = ImportCase::compare(log.trades.at(i), expected.at(i), &parser, importCase.reportPath());
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("trade %1: ").arg(i) + difference));
    }

    // Whatever the report holds, no trade leaves without date, volume and ticker.
    for (const Parser::Trade& t : qAsConst(log.trades)) {
        QVERIFY(t.date.isValid());
        QVERIFY(t.date != QDate(1317, 12, 31));
        QVERIFY(t.volume > 0);
        QVERIFY(!t.ticker.trimmed().isEmpty());
    }

    QCOMPARE(log.stops, 1);
    QCOMPARE(log.other, 0);
    QCOMPARE(log.announcements, expected.isEmpty() ? 0 : 1);
    QCOMPARE(parser.getTradesRead(), quint64(expected.size()));
    QCOMPARE(log.progress.size(), expected.size());
    for (int i = 0; i < log.progress.size(); ++i)
        QCOMPARE(log.progress.at(i), int((i + 1) * 100 / importCase.linesInFile()));
}

void TestImportRun::unopenableReport_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("make");
    QTest::newRow("missing file") << "absent.txt" << "nothing";
    QTest::newRow("folder named like a report") << "folder.txt" << "folder";
    QTest::newRow("upper-case TXT suffix") << "report.TXT" << "file";
    QTest::newRow("no suffix") << "report" << "file";
    QTest::newRow("Excel without its reader") << "report.xls" << "file";
    QTest::newRow("XML without its reader") << "report.xml" << "file";
    QTest::newRow("RTF without its reader") << "report.rtf" << "file";
}

void TestImportRun::unopenableReport()
{
    QFETCH(QString, fileName);
    QFETCH(QString, make);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (make == QLatin1String("file"))
        writeFile(path, "06.05.2013;10:00:00;SBER;Buy;100;1\n");
    else if (make == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    Parser parser(path);
    setUpPlain(&parser, 1);
    RunLog log;
    log.attach(&parser);
    parser.start();
    QCOMPARE(log.signalCount(), 0);
    QCOMPARE(parser.getTradesRead(), quint64(0));

    // Nor do the bytes of such a report.
    if (make == QLatin1String("file")) {
        Parser fromMemory(path, readFile(path));
        setUpPlain(&fromMemory, 1);
        RunLog memoryLog;
        memoryLog.attach(&fromMemory);
        fromMemory.start();
        QCOMPARE(memoryLog.signalCount(), 0);
    }
}

void TestImportRun::contentGivenIsImported_data()
{
    // What the file holds, the bytes and lines the parser is given (null:
    // none), and the tickers imported.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("tickers");
    const QByteArray fileRow("06.05.2013;10:00:00;FILE;Buy;100;1\n");
    const QByteArray byteRows("06.05.2013;10:00:00;BYTES;Buy;100;1\r\n06.05.2013;10:01:00;MORE;Sell;101;2");
    const QStringList lineRows { "06.05.2013;10:00:00;LINES;Buy;100;1\n", "  \n",
        " 06.05.2013;10:02:00;TRIMMED;Sell;99;3 \r\n" };
    QTest::newRow("the file") << fileRow << QByteArray() << QStringList() << QStringList("FILE");
    QTest::newRow("bytes") << fileRow << byteRows << QStringList() << QStringList({ "BYTES", "MORE" });
    QTest::newRow("bytes without a file") << QByteArray() << byteRows << QStringList()
                                          << QStringList({ "BYTES", "MORE" });
    QTest::newRow("empty bytes") << fileRow << QByteArray("") << QStringList() << QStringList();
    QTest::newRow("Windows-1251 bytes") << QByteArray() << QByteArray("06.05.2013;10:00:00;\xD1\xC1\xC5\xD0;Buy;1;1")
                                        << QStringList() << QStringList(QStringLiteral("СБЕР"));
    QTest::newRow("lines") << fileRow << QByteArray() << lineRows << QStringList({ "LINES", "TRIMMED" });
    QTest::newRow("lines before bytes") << fileRow << byteRows << lineRows << QStringList({ "LINES", "TRIMMED" });
    QTest::newRow("no lines keep the file") << fileRow << QByteArray() << QStringList() << QStringList("FILE");
}

void TestImportRun::contentGivenIsImported()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, tickers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("given.txt"));
    if (!file.isNull())
        writeFile(path, file);
    std::unique_ptr<Parser> parser(bytes.isNull() ? new Parser(path) : new Parser(path, bytes));
    setUpPlain(parser.get(), 3);
    parser->setContent(lines);
    RunLog log;
    log.attach(parser.get());
    parser->start();
    QStringList got;
    for (const Parser::Trade& t : qAsConst(log.trades))
        got << t.ticker;
    QCOMPARE(got, tickers);
    QCOMPARE(log.stops, 1);
    // The generated numbers name the report by its path, whatever the source.
    if (!log.trades.isEmpty()) {
        const Parser::Trade& first = log.trades.first();
        QCOMPARE(first.orderNum, parser->getHashForDealNum(ImportCase::generatedKey(first, path)) * 10000);
    }
}

void TestImportRun::secondRunEmitsNothingNew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twice.txt"));
    writeFile(path, "06.05.2013;10:00:00;SBER;Buy;100;1\n06.05.2013;10:01:00;SBER;Sell;101;1\n");
    Parser parser(path);
    setUpPlain(&parser, 2);
    RunLog log;
    log.attach(&parser);
    parser.start();
    QCOMPARE(log.trades.size(), 2);
    parser.start();
    QCOMPARE(log.trades.size(), 2);
    QCOMPARE(log.announcements, 1);
    QCOMPARE(log.progress.size(), 2);
    QCOMPARE(log.stops, 2);
    QCOMPARE(parser.getTradesRead(), quint64(2));
}

void TestImportRun::progress_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dealDelimiter");
    QTest::addColumn<quint64>("linesInFile");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("10 deals of 40 lines")
        << 10 << -1 << quint64(40) << QList<int> { 2, 5, 7, 10, 12, 15, 17, 20, 22, 25 };
    QTest::newRow("two deals a row pass 100") << 3 << 6 << quint64(4) << QList<int> { 25, 50, 75, 100, 125, 150 };
    QTest::newRow("no line count") << 2 << -1 << quint64(0) << QList<int> { 0, 0 };
}

void TestImportRun::progress()
{
    QFETCH(int, rows);
    QFETCH(int, dealDelimiter);
    QFETCH(quint64, linesInFile);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("progress.txt"));
    QByteArray bytes;
    for (int i = 0; i < rows; ++i) {
        bytes += QStringLiteral("06.05.2013;10:%1:00;SBER;Buy;100;1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        if (dealDelimiter >= 0)
            bytes += QStringLiteral(";06.05.2013;11:%1:00").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        bytes += "\r\n";
    }
    writeFile(path, bytes);
    Parser parser(path);
    setUpPlain(&parser, linesInFile);
    if (dealDelimiter >= 0) {
        parser.setParamTypeAtIndex(6, Date);
        parser.setParamTypeAtIndex(7, Time);
        parser.setDealDelimiterIndex(dealDelimiter);
    }
    RunLog log;
    log.attach(&parser);
    parser.start();
    QCOMPARE(log.progress, expected);
}

void TestImportRun::signalOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.txt"));
    writeFile(path, "header\n06.05.2013;10:00:00;SBER;Buy;100;1\n\n06.05.2013;10:01:00;SBER;Sell;101;1\n");
    Parser parser(path);
    setUpPlain(&parser, 4);
    RunLog log;
    log.attach(&parser);
    parser.start();
    QCOMPARE(log.events, QStringList({ "first", "progress", "data", "progress", "data", "stop" }));
}

void TestImportRun::generatedNumbers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.txt"));
    writeFile(path, "x\n");
    Parser parser(path);
    Parser::Trade trade;
    parser.initTradeStructure(&trade);
    trade.date = QDate(2013, 5, 6);
    trade.time = QTime(10, 15, 30);
    trade.ticker = QStringLiteral("SBER");

    const quint64 base = parser.getHashForDealNum(ImportCase::generatedKey(trade, path)) * 10000;
    QVERIFY(base > 0);
    QCOMPARE(parser.generateDealNum(&trade), base);
    QCOMPARE(parser.generateDealNum(&trade), base + 1);
    QCOMPARE(parser.generateDealNum(&trade), base + 2);

    // Letters weigh alike in the hash, so a ticker of the same length shares
    // the base; the counter still keeps the numbers apart.
    Parser::Trade sameLength = trade;
    sameLength.ticker = QStringLiteral("GAZP");
    QCOMPARE(parser.generateDealNum(&sameLength), base + 3);

    Parser::Trade later = trade;
    later.time = QTime(10, 15, 31);
    const quint64 laterBase = parser.getHashForDealNum(ImportCase::generatedKey(later, path)) * 10000;
    QVERIFY(laterBase != base);
    QCOMPARE(parser.generateDealNum(&later), laterBase);

    // The counters belong to the parser: a fresh one starts again at the base.
    Parser fresh(path);
    QCOMPARE(fresh.generateDealNum(&trade), base);
}

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
