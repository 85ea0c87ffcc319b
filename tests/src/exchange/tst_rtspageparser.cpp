#include <QtTest>

#include <memory>

#include "channellog.h"
#include "exchangepages.h"
#include "logger.h"
#include "rtspageparser.h"

using Entry = RtsLoaderReply::Instruments::Entry;
using Info = RtsLoaderReply::InstrumentInfo;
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
    QStringList noContract = option;
    noContract[0] = QStringLiteral("<a href=\"x\">RI150000BL4</a>");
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

QTEST_GUILESS_MAIN(TestRtsPageParser)
#include "tst_rtspageparser.moc"
