// The HTML statement reader on its off-screen page: the report kind of
// each marker announced once before the lines, the account, the page's own
// encoding, nothing fetched from the network or from files, and a page too
// long refused with one warning line.
#include "filereader.h"
#include "htmlparser.h"
#include "readertesting.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>

namespace {

// The lines a parser gives and what it announced before giving them.
struct Reading {
    QList<statementFormats> kinds;
    int linesBeforeSignal = -1;
    QStringList lines;
    QString account;
};

Reading read(const QString& path)
{
    Reading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reading;
    HtmlParser parser(&file, nullptr);
    QObject::connect(&parser, &HtmlParser::FoundFormat, [&reading](statementFormats kind) {
        reading.kinds << kind;
        reading.linesBeforeSignal = reading.lines.size();
    });
    reading.account = parser.getAccountFound();
    parser.getPlainLines(&reading.lines, 0);
    return reading;
}

QByteArray page(const QString& title, const QString& body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}

const char dealTable[] = "<table><tr><th>Date</th><th>Ticker</th><th>Price</th></tr>"
                         "<tr><td>06.05.2013</td><td>SBER</td><td>101.25</td></tr></table>";

} // namespace

class TestHtmlParser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void account_data();
    void account();
    void encodings_data();
    void encodings();
    void nothingFetched();
    void limitCutsTheLines();
    void longPageRefused();
    void fileReaderRepeatsTheKind();

private:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("report.html"));

    QTemporaryDir m_dir;
};

void TestHtmlParser::initTestCase()
{
    qRegisterMetaType<statementFormats>();
    QVERIFY(m_dir.isValid());
}

QString TestHtmlParser::write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    return ReaderTesting::writeFile(path, bytes) ? path : QString();
}

void TestHtmlParser::kinds_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    const QStringList table { "Date\tTicker\tPrice", "06.05.2013\tSBER\t101.25" };

    // Kind 1: rows after the section title whose third cell is a side.
    QTest::newRow("Closed Transactions") << page("Statement",
        "<table><tr><td>Ticket</td><td>Open Time</td><td>Type</td></tr>"
        "<tr><td colspan=3>Closed Transactions:</td></tr>"
        "<tr><td>1001</td><td>2013.05.06 10:00</td><td>buy</td><td>1.00</td><td>eurusd</td><td>1.30000</td>"
        "<td>0</td><td>0</td><td>2013.05.06 12:00</td><td>1.30500</td><td>0</td><td>0</td><td>0</td><td>500.00</td></tr>"
        "<tr><td>1002</td><td>2013.05.06 13:00</td><td>balance</td><td>Deposit</td></tr>"
        "<tr><td>1003</td><td>2013.05.07 09:00</td><td>SELL</td><td>2.00</td><td>xauusd</td></tr></table>")
                                         << 1
                                         << QStringList { "1001\t2013.05.06 10:00\tbuy\t1.00\teurusd\t1.30000\t0\t0\t"
                                                          "2013.05.06 12:00\t1.30500\t0\t0\t0\t500.00",
                                                "1003\t2013.05.07 09:00\tSELL\t2.00\txauusd" };
    // Kind 2: rows after a row that reads only "Deals", side in the fourth cell.
    const QByteArray history = "<table><tr><td>Time</td><td>Deal</td><td>Symbol</td><td>Type</td></tr>"
                               "<tr><td>2013.05.06</td><td>1</td><td>EURUSD</td><td>buy</td></tr>"
                               "<tr><td></td><td>%1</td><td></td></tr>"
                               "<tr><td>2013.05.06</td><td>7</td><td>EURUSD</td><td>sell</td><td>1.3</td></tr>"
                               "<tr><td>2013.05.06</td><td>8</td><td>EURUSD</td><td>balance</td></tr></table>";
    QTest::newRow("Trade History Report")
        << page("1234: Trade History Report",
               QStringLiteral("<div>Trade History Report</div>") + QString::fromUtf8(history).arg(QStringLiteral("Deals")))
        << 2
        << QStringList { "2013.05.06\t7\tEURUSD\tsell\t1.3" };
    QTest::newRow("Отчет торговой истории")
        << page("x", QStringLiteral("<h2>ОТЧЕТ ТОРГОВОЙ ИСТОРИИ</h2>") + QString::fromUtf8(history).arg(QStringLiteral("Сделки")))
        << 2
        << QStringList { "2013.05.06\t7\tEURUSD\tsell\t1.3" };
    QTest::newRow("link to the Zerich site")
        << page("Report", QStringLiteral("<a href=\"https://www.zerich.com/cabinet\">site</a>") + dealTable) << 16
        << table;
    QTest::newRow("Report by account") << page("x", QStringLiteral("<h1>Report by Account</h1>") + dealTable) << 3
                                       << table;
    QTest::newRow("Отчёт по") << page("x", QStringLiteral("<p>ОТЧЁТ ПО счёту</p>") + dealTable) << 5 << table;
    QTest::newRow("title TRADES") << page("  trades ", dealTable) << 18 << table;
    QTest::newRow("breadcrumb and a table")
        << page("x", QStringLiteral("<div class=\"top Breadcrumbs\">Home</div>") + dealTable) << 20 << table;
    QTest::newRow("breadcrumb without a table") << page("x", "<div class=\"breadcrumb\">Home</div>") << 0
                                                << QStringList();
    QTest::newRow("title holding FORTSE") << page("Отчет Fortse за май", dealTable) << 8 << table;
    QTest::newRow("earlier marker wins")
        << page("TRADES", QStringLiteral("<p>Report by account</p><p>Trade History Report</p>") + dealTable) << 2
        << QStringList();
    QTest::newRow("link to another site")
        << page("x", QStringLiteral("<a href=\"https://notzerich.com/\">x</a>") + dealTable) << 0 << table;
    // Cells as shown: white space and no-break spaces collapsed, an empty
    // inner cell "-", empty cells at the end dropped, one-cell rows skipped.
    QTest::newRow("no marker")
        << page("Report",
               "<table><tr><td colspan=2>Deals of the day</td></tr>"
               "<tr><th> Ticker </th><td>&nbsp;</td><td>Price&nbsp;&nbsp;per\n lot</td><td></td><td> </td></tr>"
               "<tr><td>GAZP<br>pref</td><td></td><td>1&nbsp;000,5</td></tr>"
               "<tr><td><table><tr><td>inner</td><td>row</td></tr></table></td></tr></table>")
        << 0 << QStringList { "Ticker\t-\tPrice per lot", "GAZP pref\t-\t1 000,5", "inner\trow" };
}

void TestHtmlParser::kinds()
{
    QFETCH(QByteArray, html);
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    const Reading reading = read(write(html));
    if (kind == 0) {
        QVERIFY(reading.kinds.isEmpty());
    } else {
        QCOMPARE(reading.kinds, QList<statementFormats>({ statementFormats(kind) }));
        QCOMPARE(reading.linesBeforeSignal, 0);
    }
    QCOMPARE(reading.lines, lines);
}

void TestHtmlParser::account_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("account");
    QTest::newRow("English") << "<b>Account: 1234567</b> Name: Ivanov" << "1234567";
    QTest::newRow("in the next cell") << "<table><tr><td>Account:</td><td>MT-77</td></tr></table>" << "MT-77";
    QTest::newRow("Счет") << "<p>Счет: 77-Б/1 клиент</p>" << "77-Б/1";
    QTest::newRow("Счёт") << "<p>Клиент Петров Счёт:&nbsp;A1 Дата</p>" << "A1";
    QTest::newRow("first of two") << "<p>Account: first</p><p>Счет: second</p>" << "first";
    QTest::newRow("ignoring case") << "<p>ACCOUNT: X9</p>" << "X9";
    QTest::newRow("none") << "<p>Accounts 1234</p>" << "";
}

void TestHtmlParser::account()
{
    QFETCH(QString, body);
    QFETCH(QString, account);
    QCOMPARE(read(write(page("Statement", body))).account, account);
}

void TestHtmlParser::encodings_data()
{
    QTest::addColumn<QByteArray>("html");
    QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
    const QString body = QStringLiteral("<p>Отчёт по счёту</p><table><tr><td>Сбербанк</td><td>Купля</td></tr></table>");
    QTest::newRow("Windows-1251 by its meta tag")
        << cp1251->fromUnicode(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                              "content=\"text/html; charset=windows-1251\"></head><body>")
               + body + QStringLiteral("</body></html>"));
    QTest::newRow("Windows-1251 without a meta tag")
        << cp1251->fromUnicode(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
    QTest::newRow("UTF-8 without a meta tag") << (QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")).toUtf8();
}

void TestHtmlParser::encodings()
{
    QFETCH(QByteArray, html);
    const Reading reading = read(write(html));
    QCOMPARE(reading.kinds, QList<statementFormats>({ OtchetPoStatement }));
    QCOMPARE(reading.lines, QStringList(QStringLiteral("Сбербанк\tКупля")));
}

void TestHtmlParser::nothingFetched()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&listener, &QTcpServer::newConnection, this, [&connections, &listener] {
        ++connections;
        delete listener.nextPendingConnection();
    });
    const QString site = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
    const QString local = QStringLiteral("file:///etc/passwd");
    QString references;
    for (const QString& url : { site + QStringLiteral("/r"), local }) {
        references += QStringLiteral(
            "<img src=\"%1.png\"><script src=\"%1.js\"></script><iframe src=\"%1\"></iframe>"
            "<link rel=\"stylesheet\" href=\"%1.css\"><style>@import url(\"%1.css\"); body { background: url(\"%1.jpg\") }</style>"
            "<object data=\"%1.swf\"></object><embed src=\"%1.swf\"><video src=\"%1.mp4\" preload=\"auto\"></video>"
            "<audio src=\"%1.mp3\" autoplay></audio><link rel=\"prefetch\" href=\"%1.next\"><input type=\"image\" src=\"%1.gif\">")
                          .arg(url);
    }
    const QByteArray html = QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0; url=%1/\">"
                                           "<link rel=\"icon\" href=\"%1/favicon.ico\"></head><body>%2%3</body></html>")
                                .arg(site, references, QString::fromLatin1(dealTable))
                                .toUtf8();
    const Reading reading = read(write(html));
    // Anything started would have reached the listener by now.
    QTest::qWait(500);
    QCOMPARE(connections, 0);
    QVERIFY(!listener.hasPendingConnections());
    QCOMPARE(reading.lines, QStringList({ "Date\tTicker\tPrice", "06.05.2013\tSBER\t101.25" }));
    QVERIFY(!reading.lines.join(QLatin1Char('\n')).contains(QLatin1String("root:")));
}

void TestHtmlParser::limitCutsTheLines()
{
    QFile file(write(page("x", dealTable)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    HtmlParser parser(&file, nullptr);
    QStringList lines { "kept" };
    parser.getPlainLines(&lines, 1);
    QCOMPARE(lines, QStringList({ "kept", "Date\tTicker\tPrice" }));
    parser.getPlainLines(&lines, 0);
    QCOMPARE(lines.size(), 4);
}

void TestHtmlParser::longPageRefused()
{
    const QByteArray head = page("Statement", QStringLiteral("<p>Closed Transactions:</p> Account: SECRET") + dealTable);
    const QString path = m_dir.filePath(QStringLiteral("long.html"));
    QVERIFY(ReaderTesting::writePadded(path, head, QByteArray(), (qint64(64) << 20) + 1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^HtmlParser: .*larger than 64 MiB")));
    QElapsedTimer clock;
    clock.start();
    const Reading reading = read(path);
    // A hostile file must not hang the import.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(reading.kinds.isEmpty());
    QVERIFY(reading.lines.isEmpty());
    QVERIFY(reading.account.isEmpty());
    QFile::remove(path);
}

void TestHtmlParser::fileReaderRepeatsTheKind()
{
    FileReader reader(write(page("TRADES", dealTable), QStringLiteral("trades.htm")));
    QVERIFY(reader.opened());
    QVERIFY(reader.getHtmlParser());
    QSignalSpy announced(&reader, &FileReader::FormatFound);
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    QCOMPARE(lines, QStringList({ "Date\tTicker\tPrice", "06.05.2013\tSBER\t101.25" }));
    QCOMPARE(announced.size(), 2);
    QCOMPARE(announced.at(1).at(0).value<statementFormats>(), TradesPage);
}

QTEST_MAIN(TestHtmlParser)
#include "tst_htmlparser.moc"
