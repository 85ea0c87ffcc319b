#include <QtTest>

#include <memory>

#include "channellog.h"
#include "exchangepages.h"
#include "logger.h"
#include "rtspageparser.h"

using Entry = RtsLoaderReply::Instruments::Entry;
using Info = RtsLoaderReply::InstrumentInfo;
using ExchangePages::daySelect;
using ExchangePages::dealsPage;
using ExchangePages::navBar;
using ExchangePages::statisticsPage;
using ExchangePages::statisticsRow;
using Rows = QList<QPair<QString, QString>>;

Q_DECLARE_METATYPE(Rows)

namespace {

const int kError = 5;
const int kWarning = 4;

QString entryText(const Entry* e)
{
    return QStringList { e->name, e->full_name, e->description, e->base, e->expiration.toString(Qt::ISODate),
                         QString::number(e->contract_id), e->strikes.join(QLatin1Char(',')),
                         QString::number(e->lot) }
        .join(QLatin1Char('|'));
}

QStringList entryTexts(const RtsLoaderReply::Instruments& payload)
{
    QStringList texts;
    for (const Entry* e : payload.entries)
        texts << entryText(e);
    return texts;
}


const QString kStatFailure = QStringLiteral("processStat: parse entry");
const QString kDealsFailure = QStringLiteral("processDeals: parse entry");
const QString kNoDays = QStringLiteral("[processDays] fail");

QDate march(int day)
{
    return QDate(2012, 3, day);
}

QStringList dayTexts(const QList<QDate>& days)
{
    QStringList texts;
    for (const QDate& d : days)
        texts << d.toString(Qt::ISODate);
    return texts;
}

QString number(double value)
{
    return QString::number(value, 'g', 12);
}

// nick|start|deposit|deals|day %|day profit|total %|total
QStringList statTexts(const RtsLoaderReply::Statistics& payload)
{
    QStringList texts;
    for (const RtsLoaderReply::Statistics::Entry* e : payload.entries)
        texts << QStringList { e->nick, e->start_date.toString(Qt::ISODate), number(e->start_deposit),
                               QString::number(e->day_deals_count), number(e->day_percent_profit),
                               number(e->day_profit), number(e->percent_profit), number(e->profit) }
                     .join(QLatin1Char('|'));
    return texts;
}

// row|ticker|S or B|price|amount|time
QStringList dealTexts(const RtsLoaderReply::Deals& payload)
{
    QStringList texts;
    for (const RtsLoaderReply::Deals::Entry* e : payload.entries)
        texts << QStringList { QString::number(e->row), e->ticker, QLatin1String(e->sell ? "S" : "B"), number(e->price),
                               QString::number(e->amount), e->time.toString(QStringLiteral("hh:mm:ss")) }
                     .join(QLatin1Char('|'));
    return texts;
}

// The row with one cell replaced.
QStringList withCell(QStringList cells, int index, const QString& text)
{
    cells[index] = text;
    return cells;
}

QStringList dealRow(const QString& direction, const QString& amount, const QString& time = QStringLiteral("10:00:01"))
{
    return { QStringLiteral("RIH2"), direction, QStringLiteral("150 000"), amount, time };
}

} // namespace

class TestRtsPageParser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void semicolonLists_data();
    void semicolonLists();
    void listTables_data();
    void listTables();
    void contractPage_data();
    void contractPage();
    void contractPageCodes_data();
    void contractPageCodes();
    void optionStrikes_data();
    void optionStrikes();

    void days_data();
    void days();
    void statistics_data();
    void statistics();
    void statisticsDays_data();
    void statisticsDays();
    void deals_data();
    void deals();
    void fiveCellDirection_data();
    void fiveCellDirection();
    void dealTime_data();
    void dealTime();

private:
    std::unique_ptr<ChannelLog> m_log;
    Logger m_channel { QStringList { QStringLiteral("rts") } };
};

void TestRtsPageParser::initTestCase()
{
    m_log.reset(new ChannelLog(QStringLiteral("rts")));
}

void TestRtsPageParser::cleanupTestCase()
{
    m_log.reset();
}

void TestRtsPageParser::semicolonLists_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    const QString header = QStringLiteral("code;name;kind;a;b;c\r\n");
    QTest::addRow("standard list") << 101 << header + QStringLiteral("SBER;Сбербанк;ao;x\r\nGAZP;Газпром;ao;y\r\n")
                                   << QStringList { QStringLiteral("SBER|Сбербанк|ao|||0||0"),
                                                    QStringLiteral("GAZP|Газпром|ao|||0||0") };
    QTest::addRow("classic list") << 102 << header + QStringLiteral("LKOH;Лукойл;ao\n")
                                  << QStringList { QStringLiteral("LKOH|Лукойл|ao|||0||0") };
    QTest::addRow("UX spot takes field 5") << 301 << header + QStringLiteral("UNAF;x;ao;3;4;Укрнафта;6\n")
                                           << QStringList { QStringLiteral("UNAF|Укрнафта|ao|||0||0") };
    QTest::addRow("quoted semicolon stays in its field")
        << 101 << header + QStringLiteral("SBER;\"ОАО; Сбербанк\";ao\n")
        << QStringList { QStringLiteral("SBER|\"ОАО; Сбербанк\"|ao|||0||0") };
    QTest::addRow("empty fields kept") << 101 << header + QStringLiteral("VTBR;;ao\n")
                                       << QStringList { QStringLiteral("VTBR||ao|||0||0") };
    QTest::addRow("short lines read as empty fields")
        << 301 << header + QStringLiteral("ONE\nTWO;x\n") << QStringList { QStringLiteral("ONE|||||0||0"),
                                                                         QStringLiteral("TWO|||||0||0") };
    QTest::addRow("blank lines skipped") << 102 << header + QStringLiteral("\n   \nRTKM;Ростелеком;ap\n\n")
                                         << QStringList { QStringLiteral("RTKM|Ростелеком|ap|||0||0") };
    QTest::addRow("header only") << 101 << header << QStringList();
    QTest::addRow("empty page") << 101 << QString() << QStringList();
}

void TestRtsPageParser::semicolonLists()
{
    QFETCH(int, platform);
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Instruments payload;
    payload.market_platform = platform;
    QVERIFY(parser.processInstruments(text, &payload));
    QCOMPARE(entryTexts(payload), entries);
}

void TestRtsPageParser::listTables_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("errors");

    using namespace ExchangePages;
    const QString futuresNav = navBar(2, 3);
    const QStringList si = futuresRow(QStringLiteral("SiZ4"), QStringLiteral("Si-12.14"), QStringLiteral("15.12.2014"));
    const QStringList ri = futuresRow(QStringLiteral("RIZ4"), QStringLiteral("RTS-12.14"), QStringLiteral("15. 12.2014"));
    const QStringList option = optionRow(12345, QStringLiteral("RI150000BL4"), QStringLiteral("RTS-12.14M181214CA150000"),
                                         QStringLiteral("18.12.2014"), QStringLiteral("RIZ4"));
    const QString siEntry = QStringLiteral("SiZ4|Si-12.14|Futures||2014-12-15|0||0");
    const QString parseFutures = QStringLiteral("processInstruments: parse futures");
    const QString parseOptions = QStringLiteral("processInstruments: parse options");

    QTest::addRow("futures page 2 of 3") << 121 << listPage(futuresNav, { si, ri }) << true << 2 << 3
                                         << QStringList { siEntry, QStringLiteral("RIZ4|RTS-12.14|Futures||2014-12-15|0||0") }
                                         << QStringList();
    QTest::addRow("futures without a bar") << 121 << listPage(QString(), { si }) << true << 1 << 1
                                           << QStringList { siEntry } << QStringList();
    QTest::addRow("a bad date is null") << 121
                                        << listPage(QString(), { futuresRow(QStringLiteral("X"), QStringLiteral("Y"),
                                                                            QStringLiteral("31.02.2014")) })
                                        << true << 1 << 1 << QStringList { QStringLiteral("X|Y|Futures|||0||0") }
                                        << QStringList();
    QTest::addRow("UX futures have seven cells") << 321
                                                 << listPage(QString(), { futuresRow(QStringLiteral("UXZ4"), QStringLiteral("UX-12.14"),
                                                                                     QStringLiteral("26.12.2014"), true) })
                                                 << true << 1 << 1
                                                 << QStringList { QStringLiteral("UXZ4|UX-12.14|Futures||2014-12-26|0||0") }
                                                 << QStringList();
    QTest::addRow("six cells on UX") << 321 << listPage(QString(), { si }) << false << 1 << 1 << QStringList()
                                     << QStringList { QStringLiteral("[get_futures_list]: tds_count mismatch"), parseFutures };
    QTest::addRow("a short row keeps the rows before")
        << 121 << listPage(QString(), { si, si.mid(0, 5), si }) << false << 1 << 1 << QStringList { siEntry }
        << QStringList { QStringLiteral("[get_futures_list]: tds_count mismatch"), parseFutures };
    QTest::addRow("no table") << 121 << QStringLiteral("<html>nothing</html>") << false << 1 << 1 << QStringList()
                              << QStringList { parseFutures };
    QTest::addRow("no row end") << 121 << QStringLiteral("<tr class=tr><td>1</td>") << false << 1 << 1
                                << QStringList() << QStringList { parseFutures };
    QTest::addRow("broken bar") << 121 << navBar(QList<NavItem> { { 1, false } }) + tableRows({ si }) << false << -1
                                << -1 << QStringList() << QStringList { QStringLiteral("processInstruments: parse pages") };
    QTest::addRow("options") << 122 << listPage(navBar(1, 2, QStringLiteral("fChPageO")), { option }) << true << 1 << 2
                             << QStringList { QStringLiteral("RI150000BL4|RTS-12.14M181214CA150000|Option|RIZ4|2014-12-18|12345||0") }
                             << QStringList();
    QTest::addRow("UX options") << 322 << listPage(QString(), { option }) << true << 1 << 1
                                << QStringList { QStringLiteral("RI150000BL4|RTS-12.14M181214CA150000|Option|RIZ4|2014-12-18|12345||0") }
                                << QStringList();
    const QStringList noContract = withCell(option, 0, QStringLiteral("<a href=\"x\">RI150000BL4</a>"));
    QTest::addRow("option without its contract") << 122 << listPage(QString(), { noContract }) << false << 1 << 1
                                                 << QStringList() << QStringList { parseOptions };
    QTest::addRow("option row of six cells") << 122 << listPage(QString(), { si }) << false << 1 << 1 << QStringList()
                                             << QStringList { QStringLiteral("[get_options_list]: tds_count mismatch"), parseOptions };
    QTest::addRow("no option table") << 322 << QStringLiteral("<html></html>") << false << 1 << 1 << QStringList()
                                     << QStringList { parseOptions };
    QTest::addRow("a row without its tag end") << 122 << QStringLiteral("<tr class=tr</tr>") << true << 1 << 1 << QStringList()
                                    << QStringList();
}

void TestRtsPageParser::listTables()
{
    QFETCH(int, platform);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, page);
    QFETCH(int, lastPage);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, errors);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Instruments payload;
    payload.market_platform = platform;
    int readPage = -1;
    int readLast = -1;
    const int from = m_log->mark();
    QCOMPARE(parser.processInstruments(text, &payload, &readPage, &readLast), ok);
    QCOMPARE(entryTexts(payload), entries);
    QCOMPARE(m_log->texts(from), errors);
    QCOMPARE(m_log->texts(from, kError), errors);
    if (ok || errors.first() != QLatin1String("processInstruments: parse pages")) {
        QCOMPARE(readPage, page);
        QCOMPARE(readLast, lastPage);
    }
}

void TestRtsPageParser::contractPage_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("lot");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("stepPrice");
    QTest::addColumn<double>("commission");
    QTest::addColumn<QString>("warning");

    const QString nbsp(QChar(0x00A0));
    const auto quote = [](const QString& q) { return Rows { { QStringLiteral("Котировка"), q } }; };
    QTest::addRow("в рублях") << 121 << quote(QStringLiteral("в рублях")) << QStringLiteral("RUR") << -1.0 << 0.0
                              << 0.0 << -1.0 << QString();
    QTest::addRow("п.") << 121 << quote(QStringLiteral("п.")) << QStringLiteral("USD") << -1.0 << 0.0 << 0.0 << -1.0
                        << QString();
    QTest::addRow("П. is no dollar") << 121 << quote(QStringLiteral("П.")) << QStringLiteral("RUR") << -1.0 << 0.0
                                     << 0.0 << -1.0 << QStringLiteral("Unknown currency: П.");
    QTest::addRow("евро") << 121 << quote(QStringLiteral("евро")) << QStringLiteral("RUR") << -1.0 << 0.0 << 0.0
                          << -1.0 << QStringLiteral("Unknown currency: евро");
    QTest::addRow("доллар США") << 121 << quote(QStringLiteral("в Долларах США")) << QStringLiteral("USD") << -1.0
                                << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("РУБЛИ") << 121 << quote(QStringLiteral("РУБЛИ")) << QStringLiteral("RUR") << -1.0 << 0.0 << 0.0
                           << -1.0 << QString();
    QTest::addRow("unit when no quotation")
        << 321 << Rows { { QStringLiteral("Единица измерения"), QStringLiteral("доллар") } } << QStringLiteral("USD")
        << -1.0 << -1.0 << 0.0 << -1.0 << QString();
    QTest::addRow("no currency cell") << 321 << Rows() << QString() << -1.0 << -1.0 << 0.0 << -1.0 << QString();
    QTest::addRow("lot with an entity") << 121 << Rows { { QStringLiteral("Лот"), QStringLiteral("1&nbsp;000") } }
                                        << QString() << 1000.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("lot with a no-break space") << 121 << Rows { { QStringLiteral("Лот"), QStringLiteral("1") + nbsp + QStringLiteral("000") } }
                                               << QString() << 1000.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("lot with a blank") << 121 << Rows { { QStringLiteral("Лот"), QStringLiteral("1 000") } }
                                      << QString() << -1.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("lot 0") << 121 << Rows { { QStringLiteral("Лот"), QStringLiteral("0") } } << QString() << -1.0
                           << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("base amount when no lot")
        << 121 << Rows { { QStringLiteral("Количество базового актива в контракте"), QStringLiteral("100") } }
        << QString() << 100.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("numbers") << 121
                             << Rows { { QStringLiteral("Шаг цены"), QStringLiteral("1") },
                                       { QStringLiteral("Стоимость шага цены"), QStringLiteral("0,6285") },
                                       { QStringLiteral("Сбор за скальперскую сделку"), QStringLiteral("0.5") } }
                             << QString() << -1.0 << 1.0 << 0.6285 << 0.5 << QString();
    QTest::addRow("premium step first")
        << 122
        << Rows { { QStringLiteral("Шаг цены"), QStringLiteral("10") }, { QStringLiteral("Шаг премии"), QStringLiteral("5") },
                  { QStringLiteral("Стоимость шага премии"), QStringLiteral("12.5") },
                  { QStringLiteral("Стоимость шага цены"), QStringLiteral("99") } }
        << QString() << -1.0 << 5.0 << 12.5 << -1.0 << QString();
    QTest::addRow("an empty premium cell is a cell")
        << 122 << Rows { { QStringLiteral("Шаг премии"), QString() }, { QStringLiteral("Шаг цены"), QStringLiteral("10") } }
        << QString() << -1.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("words are no numbers") << 121 << Rows { { QStringLiteral("Шаг цены"), QStringLiteral("один") } }
                                          << QString() << -1.0 << 0.0 << 0.0 << -1.0 << QString();
    QTest::addRow("UX step stays unknown") << 321 << Rows { { QStringLiteral("Краткий код"), QStringLiteral("GZZ4") } }
                                           << QString() << -1.0 << -1.0 << 0.0 << -1.0 << QString();
    QTest::addRow("UX index futures step 1")
        << 321 << Rows { { QStringLiteral("Краткий код"), QStringLiteral("UXZ4") }, { QStringLiteral("Шаг цены"), QStringLiteral("0,5") } }
        << QString() << -1.0 << 1.0 << 0.0 << -1.0 << QString();
    QTest::addRow("MX takes its step as step price")
        << 121
        << Rows { { QStringLiteral("Краткий код"), QStringLiteral("MXZ4") }, { QStringLiteral("Котировка"), QStringLiteral("п.") },
                  { QStringLiteral("Шаг цены"), QStringLiteral("0,05") }, { QStringLiteral("Стоимость шага цены"), QStringLiteral("0,5") } }
        << QStringLiteral("RUR") << -1.0 << 0.05 << 0.05 << -1.0 << QString();
    QTest::addRow("MX on UX is left alone")
        << 321 << Rows { { QStringLiteral("Краткий код"), QStringLiteral("MXZ4") }, { QStringLiteral("Шаг цены"), QStringLiteral("0,05") } }
        << QString() << -1.0 << 0.05 << 0.0 << -1.0 << QString();
    QTest::addRow("after the latest data nothing counts")
        << 121 << Rows { { QStringLiteral("Последние данные по контракту"), QString() }, { QStringLiteral("Лот"), QStringLiteral("10") } }
        << QString() << -1.0 << 0.0 << 0.0 << -1.0 << QString();
}

void TestRtsPageParser::contractPage()
{
    QFETCH(int, platform);
    QFETCH(Rows, rows);
    QFETCH(QString, currency);
    QFETCH(double, lot);
    QFETCH(double, step);
    QFETCH(double, stepPrice);
    QFETCH(double, commission);
    QFETCH(QString, warning);
    RtsPageParser parser(&m_channel);
    Info info;
    info.market_platform = platform;
    const int from = m_log->mark();
    QVERIFY(parser.processInstrumentInfo(ExchangePages::contractPage(rows), &info));
    QVERIFY(info.found);
    QCOMPARE(info.currency, currency);
    QCOMPARE(info.lot, lot);
    QCOMPARE(info.step, step);
    QCOMPARE(info.step_price, stepPrice);
    QCOMPARE(info.commission, commission);
    QCOMPARE(m_log->texts(from, kWarning), warning.isEmpty() ? QStringList() : QStringList { warning });
    QCOMPARE(m_log->texts(from, kError), QStringList());
}

void TestRtsPageParser::contractPageCodes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("fullCode");
    QTest::addColumn<QString>("shortCode");

    using ExchangePages::contractPage;
    QTest::addRow("both codes") << contractPage({ { QStringLiteral("Полный код контракта"), QStringLiteral("Si-12.14") },
                                                  { QStringLiteral("Краткий код"), QStringLiteral("SiZ4") } })
                                << true << true << QStringLiteral("Si-12.14") << QStringLiteral("SiZ4");
    QTest::addRow("trading system code")
        << contractPage({ { QStringLiteral("Код в торговой системе"), QStringLiteral("<b>UXZ4</b>") } }) << true << true
        << QString() << QStringLiteral("UXZ4");
    QTest::addRow("full code in bold below its label")
        << QStringLiteral("<html><h1>Полный код контракта</h1><p><b>RTS-12.14</b></p></table>")
               + contractPage({ { QStringLiteral("Краткий код"), QStringLiteral("RIZ4") } })
        << true << true << QStringLiteral("RTS-12.14") << QStringLiteral("RIZ4");
    QTest::addRow("bold past the table end is not read")
        << contractPage({}) + QStringLiteral("<p>Полный код контракта</p></table><b>far</b>") << true << true << QString()
        << QString();
    QTest::addRow("nothing found")
        << QStringLiteral("<p>По вашему запросу: по Вашим критериям ничего не найдено</p>")
               + contractPage({ { QStringLiteral("Лот"), QStringLiteral("1") } })
        << true << false << QString() << QString();
    QTest::addRow("no parameter table") << QStringLiteral("<html><body>Сервис недоступен</body></html>") << false
                                        << false << QString() << QString();
}

void TestRtsPageParser::contractPageCodes()
{
    QFETCH(QString, page);
    QFETCH(bool, ok);
    QFETCH(bool, found);
    QFETCH(QString, fullCode);
    QFETCH(QString, shortCode);
    RtsPageParser parser(&m_channel);
    Info info;
    info.market_platform = 121;
    info.ticker = QStringLiteral("Si");
    QCOMPARE(parser.processInstrumentInfo(page, &info), ok);
    QCOMPARE(info.found, found);
    QCOMPARE(info.full_code, fullCode);
    QCOMPARE(info.short_code, shortCode);
    QCOMPARE(info.ticker, QStringLiteral("Si"));
    if (!found) {
        // Nothing else is touched.
        QCOMPARE(info.lot, -1.0);
        QCOMPARE(info.step, -1.0);
        QCOMPARE(info.step_price, -1.0);
        QCOMPARE(info.commission, -1.0);
        QVERIFY(info.currency.isEmpty());
    }
}

void TestRtsPageParser::optionStrikes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("strikes");

    QTest::addRow("strikes in page order")
        << ExchangePages::strikePage({ QStringLiteral("150 000"), QStringLiteral("1 000,5"), QStringLiteral("<b>95,25</b>") })
        << true << QStringList { QStringLiteral("150000"), QStringLiteral("1000.5"), QStringLiteral("95.25") };
    QTest::addRow("no option") << ExchangePages::strikePage({}) << true << QStringList();
    QTest::addRow("no strike select") << QStringLiteral("<SELECT name=series></SELECT>") << false << QStringList();
    QTest::addRow("select not closed") << QStringLiteral("<select name=strike><option>1</option>") << false
                                       << QStringList();
    QTest::addRow("options after the select")
        << QStringLiteral("<select name=strike><option>1</option></SELECT><option>2</option>") << true
        << QStringList { QStringLiteral("1") };
}

void TestRtsPageParser::optionStrikes()
{
    QFETCH(QString, page);
    QFETCH(bool, ok);
    QFETCH(QStringList, strikes);
    RtsPageParser parser(&m_channel);
    QStringList read { QStringLiteral("earlier") };
    const int from = m_log->mark();
    QCOMPARE(parser.processOptionStrikes(page, &read), ok);
    QCOMPARE(read, QStringList { QStringLiteral("earlier") } + strikes);
    QCOMPARE(m_log->texts(from, kError),
             ok ? QStringList() : QStringList { QStringLiteral("[processOptionStrikes]:  no strikes") });
}

void TestRtsPageParser::days_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("days");

    QTest::addRow("sorted, duplicates kept") << daySelect({ march(16), march(15), march(15) }) << true
                                             << QStringList { "2012-03-15", "2012-03-15", "2012-03-16" };
    QTest::addRow("a 9-digit run skipped")
        << QStringLiteral("<select name=date><option value=201203151>x</option><option value=20120314>y</option></select>")
        << true << QStringList { "2012-03-14" };
    QTest::addRow("no valid date in a run")
        << QStringLiteral("<select name=date><option value=20121340>x</option><option value=12345>y</option></select>")
        << true << QStringList();
    QTest::addRow("runs of four digits are no dates")
        << QStringLiteral("<select name=date><option value=2012>2012</option></select>") << true << QStringList();
    QTest::addRow("runs touching each other")
        << QStringLiteral("<select  name=date id=d>20120301 20120302,20120303</select>") << true
        << QStringList { "2012-03-01", "2012-03-02", "2012-03-03" };
    QTest::addRow("only the first select named date")
        << daySelect({ march(1) }) + daySelect({ march(2) }) << true << QStringList { "2012-03-01" };
    QTest::addRow("another select first") << QStringLiteral("<select name=year>20110101</select>") + daySelect({ march(5) })
                                          << true << QStringList { "2012-03-05" };
    QTest::addRow("an empty select") << QStringLiteral("<select name=date></select>") << true << QStringList();
    QTest::addRow("no select") << QStringLiteral("<html>20120315</html>") << false << QStringList();
    QTest::addRow("no end of the select") << QStringLiteral("<select name=date>20120315") << false << QStringList();
    QTest::addRow("a select of another case") << QStringLiteral("<SELECT name=date>20120315</SELECT>") << false
                                              << QStringList();
}

void TestRtsPageParser::days()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, days);
    RtsPageParser parser(&m_channel);
    QList<QDate> read { QDate(2000, 1, 1) };
    const int from = m_log->mark();
    QCOMPARE(parser.processDays(text, &read), ok);
    QCOMPARE(dayTexts(read), days);
    QCOMPARE(m_log->texts(from, kError), ok ? QStringList() : QStringList { kNoDays });
}

void TestRtsPageParser::statistics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lastPage");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("errors");

    const QString start = QStringLiteral("01.02.2012");
    const QStringList ten { "1", "x", "<b>abc</b>", "", start, "100 000", "12", "1,5", "-2.5", "z" };
    const QStringList elevenDated { "1", "x", "<a href=#><b>Иван</b></a>", "", start, "5000", "3", "1.5", "2,5", "125", "z" };
    const QStringList elevenUndated { "1", "x", "<b>Пётр</b>", "", "RU", start, "7 000", "4", "0,5", "-1", "99" };
    const QStringList twelve = statisticsRow(QStringLiteral("abc"), start, QStringLiteral("100 000"), QStringLiteral("7"));
    const QStringList twelvePlain = withCell(twelve, 2, QStringLiteral("plain nick"));
    const QStringList disq = withCell(twelve, 2, QStringLiteral("<b>abc <span style=\"color:red;\">[DISQ]</span></b>"));
    const QStringList undated = withCell(twelve, 4, QString());
    const QStringList badDate = withCell(twelve, 4, QStringLiteral("31.02.2012"));
    const QStringList unreadable = withCell(withCell(twelve, 5, QStringLiteral("n/a")), 6, QStringLiteral("many"));
    const QStringList emptyNick = withCell(twelve, 2, QStringLiteral("<b></b>"));
    const QStringList tenPlain = withCell(ten, 2, QStringLiteral("abc"));
    const QStringList elevenPlain = withCell(elevenDated, 2, QStringLiteral("Иван"));
    const QString abc12 = QStringLiteral("abc|2012-02-01|100000|7|1.5|1500|2.5|2500");
    const QString page = statisticsPage(QString(), { twelve });

    QTest::addRow("10 cells") << statisticsPage(QString(), { ten }) << true << 1 << 1
                              << QStringList { "abc|2012-02-01|100000|12|1.5|0|-2.5|0" } << QStringList();
    QTest::addRow("11 cells, a date in cell 4") << statisticsPage(QString(), { elevenDated }) << true << 1 << 1
                                                << QStringList { "Иван|2012-02-01|5000|3|1.5|0|2.5|125" } << QStringList();
    QTest::addRow("11 cells, no date in cell 4") << statisticsPage(QString(), { elevenUndated }) << true << 1 << 1
                                                 << QStringList { "Пётр|2012-02-01|7000|4|0.5|0|-1|0" } << QStringList();
    QTest::addRow("12 cells") << page << true << 1 << 1 << QStringList { abc12 } << QStringList();
    QTest::addRow("12 cells, no bold: cell 2 as it is")
        << statisticsPage(QString(), { twelvePlain }) << true << 1 << 1
        << QStringList { "plain nick|2012-02-01|100000|7|1.5|1500|2.5|2500" } << QStringList();
    QTest::addRow("[DISQ] taken out of the bold") << statisticsPage(QString(), { disq }) << true << 1 << 1
                                                  << QStringList { abc12 } << QStringList();
    QTest::addRow("no start date: the contest's first day")
        << statisticsPage(QString(), { undated }) << true << 1 << 1
        << QStringList { "abc|2006-09-01|100000|7|1.5|1500|2.5|2500" } << QStringList();
    QTest::addRow("an impossible start date too")
        << statisticsPage(QString(), { badDate }) << true << 1 << 1
        << QStringList { "abc|2006-09-01|100000|7|1.5|1500|2.5|2500" } << QStringList();
    QTest::addRow("unreadable numbers are 0") << statisticsPage(QString(), { unreadable }) << true << 1 << 1
                                              << QStringList { "abc|2012-02-01|0|0|1.5|1500|2.5|2500" } << QStringList();
    QTest::addRow("rows in page order, page 2 of 3")
        << statisticsPage(navBar(2, 3), { twelve, disq }) << true << 2 << 3 << QStringList { abc12, abc12 }
        << QStringList();
    QTest::addRow("an inner table in the last row is cut out")
        << statisticsPage(QString(), { twelve, QStringList(twelve).replaceInStrings(QStringLiteral("broker"),
                                                             QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>")) })
        << true << 1 << 1 << QStringList { abc12, abc12 } << QStringList();
    QTest::addRow("a later row of another width keeps the earlier")
        << statisticsPage(QString(), { twelve, twelve.mid(0, 11), twelve }) << false << 1 << 1 << QStringList { abc12 }
        << QStringList { "[get_entryes_from_stat_page]: tds_count mismatch", kStatFailure };
    QTest::addRow("9 cells") << statisticsPage(QString(), { twelve.mid(0, 9) }) << false << 1 << 1 << QStringList()
                             << QStringList { "[get_entryes_from_stat_page]: tds unknown count", kStatFailure };
    QTest::addRow("13 cells") << statisticsPage(QString(), { twelve + QStringList { "x" } }) << false << 1 << 1
                              << QStringList()
                              << QStringList { "[get_entryes_from_stat_page]: tds unknown count", kStatFailure };
    QTest::addRow("10 cells without bold") << statisticsPage(QString(), { tenPlain }) << false << 1 << 1
                                           << QStringList()
                                           << QStringList { "[get_entryes_from_stat_page] name fail", kStatFailure };
    QTest::addRow("11 cells without bold") << statisticsPage(QString(), { elevenPlain }) << false << 1 << 1
                                           << QStringList()
                                           << QStringList { "[get_entryes_from_stat_page] name fail", kStatFailure };
    QTest::addRow("an empty name") << statisticsPage(QString(), { twelve, emptyNick }) << false << 1 << 1
                                   << QStringList { abc12 } << QStringList { kStatFailure };

    // The second end of table begins at least ten characters after the first.
    const QString rowText = QStringLiteral("<tr valign=top><td>") + twelve.join(QStringLiteral("</td><td>"))
        + QStringLiteral("</td></tr>\n");
    QTest::addRow("ends nine characters apart") << rowText + QStringLiteral("</table>\n</table>") << false << 1 << 1
                                                << QStringList() << QStringList { kStatFailure };
    QTest::addRow("ends ten characters apart") << rowText + QStringLiteral("</table>\n\n</table>") << true << 1 << 1
                                               << QStringList { abc12 } << QStringList();
    QTest::addRow("one end only") << rowText + QStringLiteral("</table>") << false << 1 << 1 << QStringList()
                                  << QStringList { kStatFailure };
    QTest::addRow("no participant row") << QStringLiteral("<table><tr><td>x</td></tr></table>\n\n</table>") << false << 1
                                        << 1 << QStringList() << QStringList { kStatFailure };
    QTest::addRow("a row that never closes") << QStringLiteral("<tr valign=top><td>x</table>\n\n</table>") << true << 1
                                             << 1 << QStringList() << QStringList();
    QTest::addRow("a broken navigation bar") << navBar({ { 1, false } }) + page << false << -1 << -1 << QStringList()
                                             << QStringList { "processStat: parse pages" };
}

void TestRtsPageParser::statistics()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, page);
    QFETCH(int, lastPage);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, errors);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Statistics payload;
    payload.days << march(1);
    int readPage = -1;
    int readLast = -1;
    const int from = m_log->mark();
    QCOMPARE(parser.processStat(text, &payload, &readPage, &readLast), ok);
    QCOMPARE(statTexts(payload), entries);
    if (page > 0) {
        QCOMPARE(readPage, page);
        QCOMPARE(readLast, lastPage);
    }
    QCOMPARE(m_log->texts(from, kError), errors);
    QCOMPARE(dayTexts(payload.days), QStringList { "2012-03-01" });
}

void TestRtsPageParser::statisticsDays_data()
{
    QTest::addColumn<bool>("withSelect");
    QTest::addColumn<bool>("daysKnown");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QStringList>("errors");

    QTest::addRow("filled from the page") << true << false << QStringList { "2012-03-14", "2012-03-15" } << QStringList();
    QTest::addRow("kept when known") << true << true << QStringList { "2012-03-01" } << QStringList();
    QTest::addRow("a page without a select") << false << false << QStringList() << QStringList { kNoDays };
}

void TestRtsPageParser::statisticsDays()
{
    QFETCH(bool, withSelect);
    QFETCH(bool, daysKnown);
    QFETCH(QStringList, days);
    QFETCH(QStringList, errors);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Statistics payload;
    if (daysKnown)
        payload.days << march(1);
    int page = -1;
    int lastPage = -1;
    const QList<QDate> offered { march(15), march(14) };
    const QString text = statisticsPage(QString(), { statisticsRow("a", "01.01.2012", "1") },
                                        withSelect ? offered : QList<QDate>());
    const int from = m_log->mark();
    QVERIFY(parser.processStat(text, &payload, &page, &lastPage));
    QCOMPARE(dayTexts(payload.days), days);
    QCOMPARE(payload.entries.size(), 1);
    QCOMPARE(m_log->texts(from, kError), errors);
}

void TestRtsPageParser::deals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("deals");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QStringList>("errors");

    const QList<QDate> offered { march(16), march(15) };
    const QStringList offeredTexts { "2012-03-15", "2012-03-16" };
    const QStringList seven { "1", "<a href=#>RIH2</a>", "x", "y", "150 000", "-3", "10:00:01" };
    const QStringList six { "1", "SiH2", "x", "30 100,5", "2", "18:45:00" };
    const QString parseTds = QStringLiteral("[get_entryes_from_deals_page]: parse tds");
    const QStringList zero = withCell(seven, 5, QStringLiteral("0"));
    const QStringList shortTime = withCell(seven, 6, QStringLiteral("9:00:01"));
    const QStringList noPrice = withCell(seven, 4, QStringLiteral("n/a"));
    const QStringList halfAmount = withCell(seven, 5, QStringLiteral("1.5"));
    const QStringList hugeAmount = withCell(seven, 5, QStringLiteral("-2147483648"));

    QTest::addRow("7 cells, amount -3 is a sale of 3")
        << dealsPage({ seven }, offered) << true << QStringList { "0|RIH2|S|150000|3|10:00:01" } << offeredTexts
        << QStringList();
    QTest::addRow("6 cells, a purchase") << dealsPage({ six }, offered) << true
                                         << QStringList { "0|SiH2|B|30100.5|2|18:45:00" } << offeredTexts << QStringList();
    QTest::addRow("5 cells") << dealsPage({ dealRow("Продажа", "2"), dealRow("Покупка", "1") }, offered) << true
                             << QStringList { "0|RIH2|S|150000|2|10:00:01", "1|RIH2|B|150000|1|10:00:01" }
                             << offeredTexts << QStringList();
    QTest::addRow("rows numbered from 0") << dealsPage({ six, six, six }, offered) << true
                                          << QStringList { "0|SiH2|B|30100.5|2|18:45:00", "1|SiH2|B|30100.5|2|18:45:00",
                                                           "2|SiH2|B|30100.5|2|18:45:00" }
                                          << offeredTexts << QStringList();
    QTest::addRow("a closed page") << ExchangePages::closedDealsPage() + dealsPage({ seven }, offered) << false
                                   << QStringList() << offeredTexts << QStringList { kDealsFailure };
    QTest::addRow("no header end: no deal")
        << daySelect(offered) + QStringLiteral("<table><tr><th>x</th></tr><tr><td>1</td></tr></table>") << true
        << QStringList() << offeredTexts << QStringList();
    QTest::addRow("no select still reads the deals")
        << QStringLiteral("<table><TR><TH>x</TH></TR><tr><td>") + six.join(QStringLiteral("</td><td>"))
               + QStringLiteral("</td></tr></table>")
        << true << QStringList { "0|SiH2|B|30100.5|2|18:45:00" } << QStringList() << QStringList { kNoDays };
    QTest::addRow("no table end") << dealsPage({ seven }, offered).remove(QStringLiteral("</table>")) << false
                                  << QStringList() << offeredTexts
                                  << QStringList { "[get_entryes_from_deals_page]:  no table end", kDealsFailure };
    QTest::addRow("no row") << dealsPage({}, offered) << true << QStringList() << offeredTexts << QStringList();
    const QStringList bought = withCell(seven, 5, QStringLiteral("4"));
    QTest::addRow("amount 0") << dealsPage({ bought, zero }, offered) << false
                              << QStringList { "0|RIH2|B|150000|4|10:00:01" } << offeredTexts
                              << QStringList { "[get_entryes_from_deals_page]: amount 0", kDealsFailure };
    QTest::addRow("time 9:00:01") << dealsPage({ shortTime }, offered) << false << QStringList() << offeredTexts
                                  << QStringList { parseTds, kDealsFailure };
    QTest::addRow("no price") << dealsPage({ noPrice }, offered) << false << QStringList() << offeredTexts
                              << QStringList { parseTds, kDealsFailure };
    QTest::addRow("a fractional amount") << dealsPage({ halfAmount }, offered) << false << QStringList() << offeredTexts
                                         << QStringList { parseTds, kDealsFailure };
    QTest::addRow("an amount without a positive") << dealsPage({ hugeAmount }, offered) << false << QStringList()
                                                  << offeredTexts << QStringList { parseTds, kDealsFailure };
    QTest::addRow("4 cells") << dealsPage({ seven.mid(0, 4) }, offered) << false << QStringList() << offeredTexts
                             << QStringList { "[get_entryes_from_deals_page]: tds unknown count", kDealsFailure };
    QTest::addRow("8 cells") << dealsPage({ seven + QStringList { "x" } }, offered) << false << QStringList()
                             << offeredTexts
                             << QStringList { "[get_entryes_from_deals_page]: tds unknown count", kDealsFailure };
    QTest::addRow("a later row of another width keeps the earlier")
        << dealsPage({ seven, six }, offered) << false << QStringList { "0|RIH2|S|150000|3|10:00:01" } << offeredTexts
        << QStringList { "[get_entryes_from_deals_page]: tds_count mismatch", kDealsFailure };
}

void TestRtsPageParser::deals()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, deals);
    QFETCH(QStringList, days);
    QFETCH(QStringList, errors);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Deals payload;
    const int from = m_log->mark();
    QCOMPARE(parser.processDeals(text, &payload), ok);
    QCOMPARE(dealTexts(payload), deals);
    QCOMPARE(dayTexts(payload.days), days);
    QCOMPARE(m_log->texts(from, kError), errors);
}

void TestRtsPageParser::fiveCellDirection_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("sell");

    QTest::addRow("Продажа") << "Продажа" << "1" << true;
    QTest::addRow("ПРОДАЖА") << "ПРОДАЖА" << "1" << true;
    QTest::addRow("S") << "S" << "1" << true;
    QTest::addRow("Sell") << "<b>Sell</b>" << "1" << true;
    QTest::addRow("sell with blanks") << " sell " << "1" << true;
    QTest::addRow("Покупка") << "Покупка" << "1" << false;
    QTest::addRow("B") << "B" << "1" << false;
    QTest::addRow("Buy") << "Buy" << "1" << false;
    QTest::addRow("empty") << "" << "1" << false;
    QTest::addRow("Про, not прод") << "Про" << "1" << false;
    QTest::addRow("a purchase of -1 is a sale") << "Покупка" << "-1" << true;
    QTest::addRow("B of -2 is a sale") << "B" << "-2" << true;
}

void TestRtsPageParser::fiveCellDirection()
{
    QFETCH(QString, direction);
    QFETCH(QString, amount);
    QFETCH(bool, sell);
    RtsPageParser parser(&m_channel);
    RtsLoaderReply::Deals payload;
    QVERIFY(parser.processDeals(dealsPage({ dealRow(direction, amount) }, { march(15) }), &payload));
    QCOMPARE(payload.entries.size(), 1);
    QCOMPARE(payload.entries.first()->sell, sell);
    QCOMPARE(payload.entries.first()->amount, qAbs(amount.toInt()));
}

void TestRtsPageParser::dealTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QTime>("time");

    const QTime before(1, 2, 3);
    QTest::addRow("09:00:01") << "09:00:01" << true << QTime(9, 0, 1);
    QTest::addRow("23:59:59") << "23:59:59" << true << QTime(23, 59, 59);
    QTest::addRow("separators not checked") << "18-45x00" << true << QTime(18, 45, 0);
    QTest::addRow("9:00:01") << "9:00:01" << false << before;
    QTest::addRow("nine characters") << "09:00:01 " << false << before;
    QTest::addRow("a letter") << "09:0a:01" << false << before;
    QTest::addRow("a sign") << "-9:00:01" << false << before;
    QTest::addRow("non-ASCII digits") << QString::fromUtf8("\xd9\xa0\xd9\xa9:00:01") << false << before;
    QTest::addRow("empty") << "" << false << before;
    QTest::addRow("hour 24") << "24:00:00" << false << QTime();
    QTest::addRow("minute 60") << "12:60:00" << false << QTime();
}

void TestRtsPageParser::dealTime()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QTime, time);
    QTime read(1, 2, 3);
    bool readOk = !ok;
    RtsPageParser::parseDealTime(text, &read, &readOk);
    QCOMPARE(readOk, ok);
    QCOMPARE(read, time);
}

QTEST_GUILESS_MAIN(TestRtsPageParser)
#include "tst_rtspageparser.moc"
