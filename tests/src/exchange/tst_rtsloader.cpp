#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

#include "appsettings.h"
#include "boundeddownload.h"
#include "channellog.h"
#include "exchangepages.h"
#include "exchangesites.h"
#include "fixturehttpserver.h"
#include "importclock.h"
#include "rtsloader.h"

using Answer = FixtureHttpServer::Answer;
using ExchangePages::listPage;
using ExchangePages::navBar;
using ExchangePages::statisticsPage;
using ExchangePages::statisticsRow;
using Answers = QList<Answer>;

namespace {

const int kError = 5;
const char kClosedPort[] = "http://127.0.0.1:9";
const QString kFuturesPath = QStringLiteral("/ru/derivatives/contracts.aspx");
const QString kUxListPath = QStringLiteral("/ru/contracts.aspx");

// The requests a server saw: method, raw target and body.
QStringList requestLines(const FixtureHttpServer& server)
{
    QStringList lines;
    for (const FixtureHttpServer::Request& r : server.requests()) {
        QString line = QString::fromLatin1(r.method + ' ' + r.target);
        if (!r.body.isEmpty())
            line += QLatin1Char(' ') + QString::fromUtf8(r.body);
        lines << line;
    }
    return lines;
}

QStringList requestBodies(const FixtureHttpServer& server)
{
    QStringList bodies;
    for (const FixtureHttpServer::Request& r : server.requests())
        bodies << QString::fromUtf8(r.body);
    return bodies;
}

QStringList entryNames(const RtsLoaderReply* reply)
{
    QStringList names;
    if (reply && reply->instruments) {
        for (const RtsLoaderReply::Instruments::Entry* e : reply->instruments->entries)
            names << e->name;
    }
    return names;
}

QStringList futuresRows(int count, const QString& prefix)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i);
    return names;
}

QByteArray futuresPage(const QString& nav, const QStringList& names)
{
    QList<QStringList> rows;
    for (const QString& name : names)
        rows << ExchangePages::futuresRow(name, name + QStringLiteral("-12.14"), QStringLiteral("15.12.2014"));
    return listPage(nav, rows).toUtf8();
}

QByteArray optionsPage(const QList<QPair<int, QString>>& options)
{
    QList<QStringList> rows;
    for (const auto& o : options)
        rows << ExchangePages::optionRow(o.first, QStringLiteral("RI") + QString::number(o.first), o.second,
                                         QStringLiteral("18.12.2014"), QStringLiteral("RIZ4"));
    return listPage(QString(), rows).toUtf8();
}

const int kDebug = 2;
const QDate kDay(2012, 3, 15);

QByteArray statPage(int page, int last, const QStringList& nicks)
{
    QList<QStringList> rows;
    for (const QString& nick : nicks)
        rows << statisticsRow(nick, QStringLiteral("01.02.2012"), QStringLiteral("100 000"));
    return statisticsPage(last > 1 ? navBar(page, last) : QString(), rows, { kDay, kDay.addDays(-1) }).toUtf8();
}

QStringList nicks(const RtsLoaderReply* reply)
{
    QStringList names;
    for (const RtsLoaderReply::Statistics::Entry* e : reply->statistics->entries)
        names << e->nick;
    return names;
}

// Method, path and the query as sent, undecoded.
QStringList requestTargets(const FixtureHttpServer& server)
{
    QStringList lines;
    for (const FixtureHttpServer::Request& r : server.requests())
        lines << QString::fromLatin1(r.method + ' ' + r.target);
    return lines;
}

QStringList dayTexts(const QList<QDate>& days)
{
    QStringList texts;
    for (const QDate& d : days)
        texts << d.toString(Qt::ISODate);
    return texts;
}

// One page answer per "pge" value, or the same answers in turn.
struct PagedAnswers
{
    QList<Answer> answers;
    bool byPage = true;
};

} // namespace

Q_DECLARE_METATYPE(PagedAnswers)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Answers)

class TestRtsLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listRequests_data();
    void listRequests();
    void pagedLists_data();
    void pagedLists();
    void optionStrikes_data();
    void optionStrikes();
    void contractDetails_data();
    void contractDetails();
    void monthCodes_data();
    void monthCodes();
    void unknownPlatformSendsNothing();
    void usdRatesAreNotServed();
    void boundedReplies_data();
    void boundedReplies();
    void manyPagesStop();
    void manyEntriesStop();
    void unknownReplyIsIgnored();
    void unusableSiteIsANetworkError();
    void destroyedWithRequestsInFlight();

    void contestDays_data();
    void contestDays();
    void contestStatistics_data();
    void contestStatistics();
    void contestDeals_data();
    void contestDeals();
    void contestRequestsLogTheirDay();

private:
    // The loader's replies, kept until the test ends.
    bool waitFinished(int count, int timeoutMs = 10000);
    void pointSites();
    std::unique_ptr<RtsLoader> newLoader();
    FixtureHttpServer* contestSite(const QString& name);
    // Empty when the errors logged since init() are none for an empty
    // `logged`, else one that begins with it; otherwise what was logged.
    QString errorMismatch(const QString& logged);
    // Requests on all six sites.
    int allRequests() const;

    std::unique_ptr<ChannelLog> m_log;
    FixtureHttpServer m_rts;
    FixtureHttpServer m_moex;
    FixtureHttpServer m_ux;
    FixtureHttpServer m_moexContest;
    FixtureHttpServer m_rtsContest;
    FixtureHttpServer m_uxContest;
    QList<RtsLoaderReply*> m_finished;
    int m_logFrom = 0;
};

void TestRtsLoader::initTestCase()
{
    qRegisterMetaType<RtsLoaderReply*>();
    m_log.reset(new ChannelLog(QStringLiteral("rts")));
    QVERIFY(m_rts.start());
    QVERIFY(m_moex.start());
    QVERIFY(m_ux.start());
    QVERIFY(m_moexContest.start());
    QVERIFY(m_rtsContest.start());
    QVERIFY(m_uxContest.start());
}

void TestRtsLoader::pointSites()
{
    AppSettings settings;
    settings.setValue(ExchangeSites::key(ExchangeSites::Rts), m_rts.address());
    settings.setValue(ExchangeSites::key(ExchangeSites::Moex), m_moex.address() + QLatin1Char('/'));
    settings.setValue(ExchangeSites::key(ExchangeSites::Ux), m_ux.address());
    settings.setValue(ExchangeSites::key(ExchangeSites::MoexContest), m_moexContest.address());
    settings.setValue(ExchangeSites::key(ExchangeSites::RtsContest), m_rtsContest.address() + QLatin1Char('/'));
    settings.setValue(ExchangeSites::key(ExchangeSites::UxContest), m_uxContest.address());
    settings.sync();
}

void TestRtsLoader::init()
{
    pointSites();
    ImportClock::setFixed(QDateTime(QDate(2014, 10, 15), QTime(12, 0)));
    m_logFrom = m_log->mark();
}

void TestRtsLoader::cleanup()
{
    qDeleteAll(m_finished);
    m_finished.clear();
    for (FixtureHttpServer* server : { &m_rts, &m_moex, &m_ux, &m_moexContest, &m_rtsContest, &m_uxContest }) {
        server->clearRoutes();
        server->clearLog();
    }
    BoundedDownload::setTimeouts();
    ImportClock::reset();
}

void TestRtsLoader::cleanupTestCase()
{
    m_log.reset();
}

std::unique_ptr<RtsLoader> TestRtsLoader::newLoader()
{
    std::unique_ptr<RtsLoader> loader(new RtsLoader);
    connect(loader.get(), &RtsLoader::requestFinished, this, [this](RtsLoaderReply* reply) { m_finished << reply; });
    return loader;
}

bool TestRtsLoader::waitFinished(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_finished.size() < count && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    // A second emission would come soon after.
    QTest::qWait(150);
    return m_finished.size() == count;
}

void TestRtsLoader::listRequests_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("names");

    const QByteArray csv = QStringLiteral("code;name;kind;a;b;full\nSBER;Сбербанк;ао;1;2;ОАО Сбербанк\n").toUtf8();
    const QByteArray futures = futuresPage(QString(), { QStringLiteral("SiZ4") });
    // A table cut that holds no row: an option list without options.
    const QByteArray options("<table><tr class=tr</tr></table>");
    QTest::addRow("RTS standard") << 101 << "rts" << "/ru/standard/securities-csv.html" << "st=0&sby=1&type=2" << csv
                                  << QStringList { QStringLiteral("SBER") };
    QTest::addRow("RTS classic") << 102 << "rts" << "/ru/classic/securities-csv.html" << "st=0&sby=1&type=2" << csv
                                 << QStringList { QStringLiteral("SBER") };
    QTest::addRow("RTS futures") << 121 << "moex" << kFuturesPath << "type=F&pge=1&dr=1" << futures
                                 << QStringList { QStringLiteral("SiZ4") };
    QTest::addRow("RTS options without options") << 122 << "moex" << kFuturesPath << "type=O&pge=1" << options
                                                 << QStringList();
    QTest::addRow("UX spot") << 301 << "ux" << "/ru/issues-csv.aspx" << "st=0&sby=4&type=2" << csv
                             << QStringList { QStringLiteral("SBER") };
    QTest::addRow("UX futures") << 321 << "ux" << kUxListPath << "type=F&pge=1"
                                << listPage(QString(), { ExchangePages::futuresRow(QStringLiteral("UXZ4"), QStringLiteral("UX-12.14"),
                                                                                   QStringLiteral("26.12.2014"), true) })
                                       .toUtf8()
                                << QStringList { QStringLiteral("UXZ4") };
    QTest::addRow("UX options without options") << 322 << "ux" << kUxListPath << "type=O&pge=1" << options
                                                << QStringList();
}

void TestRtsLoader::listRequests()
{
    QFETCH(int, platform);
    QFETCH(QString, site);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, names);
    FixtureHttpServer* server = site == QLatin1String("rts") ? &m_rts : site == QLatin1String("moex") ? &m_moex : &m_ux;
    server->route("POST", path, FixtureHttpServer::bytes(page));
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(platform);
    QVERIFY(reply);
    QCOMPARE(reply->type, 1);
    QCOMPARE(reply->status, 0);
    QVERIFY(reply->instruments && !reply->info && !reply->days && !reply->statistics && !reply->deals && !reply->rates);
    QCOMPARE(reply->instruments->market_platform, platform);
    QVERIFY(waitFinished(1));
    QCOMPARE(m_finished.first(), reply);
    QCOMPARE(reply->status, 1);
    QCOMPARE(entryNames(reply), names);

    QCOMPARE(requestLines(*server), QStringList { QStringLiteral("POST ") + path + QLatin1Char('?') + body + QLatin1Char(' ') + body });
    const FixtureHttpServer::Request sent = server->requests().first();
    bool typed = false;
    for (const auto& header : sent.headers)
        typed = typed || (header.first.toLower() == "content-type" && header.second == "application/x-www-form-urlencoded");
    QVERIFY(typed);
    QCOMPARE(allRequests(), 1);
}

void TestRtsLoader::pagedLists_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<PagedAnswers>("pages");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("logged");

    const QStringList first = futuresRows(2, QStringLiteral("A"));
    const QStringList second = futuresRows(2, QStringLiteral("B"));
    const QStringList third = futuresRows(1, QStringLiteral("C"));
    const auto page = [](const QByteArray& body) { return FixtureHttpServer::bytes(body); };
    const QString f1 = QStringLiteral("type=F&pge=1&dr=1");
    const QString f2 = QStringLiteral("type=F&pge=2");
    const QString f3 = QStringLiteral("type=F&pge=3");

    QTest::addRow("three futures pages")
        << 121
        << PagedAnswers { { page(futuresPage(navBar(1, 3), first)), page(futuresPage(navBar(2, 3), second)),
                            page(futuresPage(navBar(3, 3), third)) } }
        << QStringList { f1, f2, f3 } << 1 << first + second + third << QString();
    QTest::addRow("one page without a bar") << 121 << PagedAnswers { { page(futuresPage(QString(), first)) } }
                                            << QStringList { f1 } << 1 << first << QString();
    QTest::addRow("UX futures pages")
        << 321
        << PagedAnswers { { page(listPage(navBar(1, 2), { ExchangePages::futuresRow(QStringLiteral("UXZ4"), QStringLiteral("UX"),
                                                                                    QStringLiteral("26.12.2014"), true) }).toUtf8()),
                            page(listPage(navBar(2, 2), { ExchangePages::futuresRow(QStringLiteral("UXH5"), QStringLiteral("UX"),
                                                                                    QStringLiteral("26.03.2015"), true) }).toUtf8()) } }
        << QStringList { QStringLiteral("type=F&pge=1"), QStringLiteral("type=F&pge=2") } << 1
        << QStringList { QStringLiteral("UXZ4"), QStringLiteral("UXH5") } << QString();
    QTest::addRow("500 on page 2 keeps page 1")
        << 121 << PagedAnswers { { page(futuresPage(navBar(1, 3), first)), FixtureHttpServer::bytes("down", 500) } }
        << QStringList { f1, f2 } << -100 << first << QStringLiteral("Can't open page: ");
    QTest::addRow("a bad page 2 keeps page 1")
        << 121 << PagedAnswers { { page(futuresPage(navBar(1, 3), first)), page("<html>maintenance</html>") } }
        << QStringList { f1, f2 } << -1 << first << QStringLiteral("processInstruments: parse futures");
    QTest::addRow("a server repeating page 1")
        << 121 << PagedAnswers { { page(futuresPage(navBar(1, 3), first)) }, false } << QStringList { f1, f2 } << -1
        << first + first << QStringLiteral("Paging stopped: 1 , 1");
    QTest::addRow("a server going back")
        << 121
        << PagedAnswers { { page(futuresPage(navBar(2, 3), first)), page(futuresPage(navBar(1, 3), second)) }, false }
        << QStringList { f1, QStringLiteral("type=F&pge=3") } << -1 << first + second
        << QStringLiteral("Paging stopped: 1 , 1");
    QTest::addRow("a broken bar") << 121 << PagedAnswers { { page(navBar({ { 1, false } }).toUtf8()) } }
                                  << QStringList { f1 } << -1 << QStringList()
                                  << QStringLiteral("processInstruments: parse pages");
    QTest::addRow("option pages")
        << 122
        << PagedAnswers { { page((navBar(1, 2, QStringLiteral("fChPageO")) + QStringLiteral("<tr class=tr</tr>")).toUtf8()),
                            page((navBar(2, 2, QStringLiteral("fChPageO")) + QStringLiteral("<tr class=tr</tr>")).toUtf8()) } }
        << QStringList { QStringLiteral("type=O&pge=1"), QStringLiteral("type=O&pge=2") } << 1 << QStringList()
        << QString();
    QTest::addRow("an option page without rows")
        << 122 << PagedAnswers { { page(listPage(QString(), {}).toUtf8()) } }
        << QStringList { QStringLiteral("type=O&pge=1") } << -1 << QStringList()
        << QStringLiteral("processInstruments: parse options");
}

void TestRtsLoader::pagedLists()
{
    QFETCH(int, platform);
    QFETCH(PagedAnswers, pages);
    QFETCH(QStringList, bodies);
    QFETCH(int, status);
    QFETCH(QStringList, names);
    QFETCH(QString, logged);
    FixtureHttpServer& server = platform == 121 || platform == 122 ? m_moex : m_ux;
    const QString path = platform == 121 || platform == 122 ? kFuturesPath : kUxListPath;
    if (pages.byPage) {
        for (int i = 0; i < pages.answers.size(); ++i)
            server.route("POST", path, pages.answers.at(i), { { QStringLiteral("pge"), QString::number(i + 1) } });
    } else {
        server.route("POST", path, pages.answers);
    }
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(platform);
    QVERIFY(reply);
    QVERIFY(waitFinished(1));
    QCOMPARE(m_finished.first(), reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(entryNames(reply), names);
    QCOMPARE(requestBodies(server), bodies);
    const QString mismatch = errorMismatch(logged);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRtsLoader::optionStrikes_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<QByteArray>>("strikePages");
    QTest::addColumn<QStringList>("strikeBodies");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("strikes");
    QTest::addColumn<QString>("logged");

    const QList<QPair<int, QString>> two { { 12345, QStringLiteral("RTS-12.14M181214CA150000") },
                                           { 12346, QStringLiteral("RTS-3.15M190315PA155000") } };
    const QList<QByteArray> strikePages { ExchangePages::strikePage({ QStringLiteral("150 000"), QStringLiteral("155 000") }).toUtf8(),
                                          ExchangePages::strikePage({ QStringLiteral("1 000,5") }).toUtf8() };
    QTest::addRow("RTS strikes per entry in order")
        << 122 << optionsPage(two) << strikePages
        << QStringList { QStringLiteral("r=12345&isin=RTS-12.14%7C181214"), QStringLiteral("r=12346&isin=RTS-3.15%7C190315") }
        << 1 << QStringList { QStringLiteral("150000,155000"), QStringLiteral("1000.5") } << QString();
    QTest::addRow("UX strikes by code")
        << 322 << optionsPage(two) << strikePages
        << QStringList { QStringLiteral("r=12345&code=RTS-12.14%7C181214"), QStringLiteral("r=12346&code=RTS-3.15%7C190315") }
        << 1 << QStringList { QStringLiteral("150000,155000"), QStringLiteral("1000.5") } << QString();
    QTest::addRow("no M and digits in the second")
        << 122 << optionsPage({ two.first(), { 7, QStringLiteral("RTS-12.14 CA150000") } }) << strikePages
        << QStringList { QStringLiteral("r=12345&isin=RTS-12.14%7C181214") } << -100
        << QStringList { QStringLiteral("150000,155000"), QString() }
        << QStringLiteral("Invalid option full ticker: RTS-12.14 CA150000");
    QTest::addRow("no M and digits in the first")
        << 122 << optionsPage({ { 7, QStringLiteral("RTS-12.14M") }, two.last() }) << strikePages << QStringList()
        << -100 << QStringList { QString(), QString() } << QStringLiteral("Invalid option full ticker: RTS-12.14M");
    QTest::addRow("a strike page without strikes")
        << 122 << optionsPage(two) << QList<QByteArray> { strikePages.first(), QByteArray("<html></html>") }
        << QStringList { QStringLiteral("r=12345&isin=RTS-12.14%7C181214"), QStringLiteral("r=12346&isin=RTS-3.15%7C190315") }
        << -1 << QStringList { QStringLiteral("150000,155000"), QString() }
        << QStringLiteral("[processOptionStrikes]:  no strikes");
}

void TestRtsLoader::optionStrikes()
{
    QFETCH(int, platform);
    QFETCH(QByteArray, list);
    QFETCH(QList<QByteArray>, strikePages);
    QFETCH(QStringList, strikeBodies);
    QFETCH(int, status);
    QFETCH(QStringList, strikes);
    QFETCH(QString, logged);
    const bool rts = platform == 122;
    FixtureHttpServer& listServer = rts ? m_moex : m_ux;
    FixtureHttpServer& strikeServer = rts ? m_rts : m_ux;
    const QString strikePath = rts ? QStringLiteral("/ru/forts/st-selectcontract.html") : QStringLiteral("/ru/contract-select.aspx");
    listServer.route("POST", rts ? kFuturesPath : kUxListPath, FixtureHttpServer::bytes(list));
    QList<Answer> answers;
    for (const QByteArray& page : strikePages)
        answers << FixtureHttpServer::bytes(page);
    strikeServer.route("POST", strikePath, answers);
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(platform);
    QVERIFY(waitFinished(1));
    QCOMPARE(reply->status, status);
    QStringList read;
    for (const RtsLoaderReply::Instruments::Entry* e : reply->instruments->entries)
        read << e->strikes.join(QLatin1Char(','));
    QCOMPARE(read, strikes);

    QStringList sent;
    for (const FixtureHttpServer::Request& r : strikeServer.requests()) {
        if (r.path == strikePath) {
            QCOMPARE(r.method, QByteArray("POST"));
            sent << QString::fromUtf8(r.body);
        }
    }
    QCOMPARE(sent, strikeBodies);
    QCOMPARE(requestBodies(listServer).first(), QStringLiteral("type=O&pge=1"));
    const QStringList errors = m_log->texts(m_logFrom, kError);
    QCOMPARE(errors, logged.isEmpty() ? QStringList() : QStringList { logged });
}

void TestRtsLoader::contractDetails_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("fullCode");
    QTest::addColumn<double>("lot");

    const QByteArray si = ExchangePages::contractPage({ { QStringLiteral("Полный код контракта"), QStringLiteral("Si-12.14") },
                                                        { QStringLiteral("Краткий код"), QStringLiteral("SiZ4") },
                                                        { QStringLiteral("Котировка"), QStringLiteral("в рублях") },
                                                        { QStringLiteral("Лот"), QStringLiteral("1&nbsp;000") } })
                              .toUtf8();
    QByteArray cut = si;
    cut.insert(cut.indexOf(QStringLiteral("Лот").toUtf8()), '\0');
    const QByteArray nothing = QStringLiteral("<p>по Вашим критериям ничего не найдено</p>").toUtf8();

    QTest::addRow("RTS futures by month code") << 121 << "Si" << "moex" << "/ru/contract.aspx?code=SiZ4" << si << 200
                                               << 1 << true << "Si-12.14" << 1000.0;
    QTest::addRow("every other platform too") << 1 << "SBER" << "moex" << "/ru/contract.aspx?code=SBZ4" << si << 200
                                              << 1 << true << "Si-12.14" << 1000.0;
    QTest::addRow("UX ticker unchanged") << 321 << "UXZ4" << "ux" << "/ru/contract.aspx?code=UXZ4" << si << 200 << 1
                                         << true << "Si-12.14" << 1000.0;
    QTest::addRow("UX ticker encoded") << 322 << "A&B #1" << "ux" << "/ru/contract.aspx?code=A%26B%20%231" << si << 200
                                       << 1 << true << "Si-12.14" << 1000.0;
    QTest::addRow("a NUL ends the text") << 121 << "Si" << "moex" << "/ru/contract.aspx?code=SiZ4" << cut << 200 << 1
                                         << true << "Si-12.14" << -1.0;
    QTest::addRow("nothing found") << 121 << "Si" << "moex" << "/ru/contract.aspx?code=SiZ4" << nothing << 200 << 1
                                   << false << "" << -1.0;
    QTest::addRow("no parameter table") << 121 << "Si" << "moex" << "/ru/contract.aspx?code=SiZ4"
                                        << QByteArray("<html>busy</html>") << 200 << -1 << false << "" << -1.0;
    QTest::addRow("server error") << 121 << "Si" << "moex" << "/ru/contract.aspx?code=SiZ4" << si << 500 << -100
                                  << false << "" << -1.0;
}

void TestRtsLoader::contractDetails()
{
    QFETCH(int, platform);
    QFETCH(QString, ticker);
    QFETCH(QString, site);
    QFETCH(QString, target);
    QFETCH(QByteArray, page);
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, found);
    QFETCH(QString, fullCode);
    QFETCH(double, lot);
    FixtureHttpServer& server = site == QLatin1String("ux") ? m_ux : m_moex;
    server.route("GET", QStringLiteral("/ru/contract.aspx"), FixtureHttpServer::bytes(page, httpStatus));
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentInfo(platform, ticker);
    QVERIFY(reply);
    QCOMPARE(reply->type, 2);
    QCOMPARE(reply->status, 0);
    QVERIFY(reply->info && !reply->instruments);
    QVERIFY(waitFinished(1));
    QCOMPARE(reply->status, status);
    QCOMPARE(reply->info->market_platform, platform);
    QCOMPARE(reply->info->ticker, ticker);
    QCOMPARE(reply->info->found, found);
    QCOMPARE(reply->info->full_code, fullCode);
    QCOMPARE(reply->info->lot, lot);
    QCOMPARE(requestLines(server), QStringList { QStringLiteral("GET ") + target });
    QCOMPARE(allRequests(), 1);
}

void TestRtsLoader::monthCodes_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<QString>("code");

    QTest::addRow("October") << QDate(2014, 10, 15) << "Si" << "SiZ4";
    QTest::addRow("December is next year's March") << QDate(2014, 12, 1) << "Si" << "SiH5";
    QTest::addRow("last of December") << QDate(2019, 12, 31) << "RI" << "RIH0";
    QTest::addRow("January") << QDate(2014, 1, 1) << "Si" << "SiH4";
    QTest::addRow("February") << QDate(2014, 2, 28) << "Si" << "SiH4";
    QTest::addRow("March") << QDate(2014, 3, 1) << "Si" << "SiM4";
    QTest::addRow("May") << QDate(2014, 5, 31) << "Si" << "SiM4";
    QTest::addRow("June") << QDate(2014, 6, 1) << "Si" << "SiU4";
    QTest::addRow("August") << QDate(2014, 8, 31) << "Si" << "SiU4";
    QTest::addRow("September") << QDate(2014, 9, 1) << "Si" << "SiZ4";
    QTest::addRow("November") << QDate(2014, 11, 30) << "Si" << "SiZ4";
    QTest::addRow("only two characters kept") << QDate(2014, 10, 15) << "SiZ4" << "SiZ4";
    QTest::addRow("one character") << QDate(2014, 10, 15) << "S" << "SZ4";
}

void TestRtsLoader::monthCodes()
{
    QFETCH(QDate, today);
    QFETCH(QString, ticker);
    QFETCH(QString, code);
    ImportClock::setFixed(QDateTime(today, QTime(23, 59)));
    auto loader = newLoader();
    QCOMPARE(loader->monthCodedTicker(ticker), code);
}

void TestRtsLoader::unknownPlatformSendsNothing()
{
    auto loader = newLoader();
    QCOMPARE(loader->getInstrumentList(999), static_cast<RtsLoaderReply*>(nullptr));
    QVERIFY(waitFinished(0, 0));
    QCOMPARE(allRequests(), 0);
    QCOMPARE(m_log->texts(m_logFrom, kError), QStringList { QStringLiteral("Unknown market platform: 999") });
}

void TestRtsLoader::usdRatesAreNotServed()
{
    auto loader = newLoader();
    QCOMPARE(loader->getUsdRates(QDate(2013, 5, 6), QDate(2013, 5, 8)), static_cast<RtsLoaderReply*>(nullptr));
    QVERIFY(waitFinished(0, 0));
    QCOMPARE(allRequests(), 0);
}

void TestRtsLoader::boundedReplies_data()
{
    QTest::addColumn<int>("kind");

    QTest::addRow("a 9 MiB body") << 0;
    QTest::addRow("a hang") << 1;
    QTest::addRow("an endless body") << 2;
}

void TestRtsLoader::boundedReplies()
{
    QFETCH(int, kind);
    const Answer answer = kind == 0 ? FixtureHttpServer::bytes(QByteArray(9 * 1024 * 1024, 'x'))
                          : kind == 1 ? FixtureHttpServer::hang()
                                      : FixtureHttpServer::endless();
    m_moex.route("POST", kFuturesPath, answer);
    BoundedDownload::setTimeouts(300, 3000);
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(121);
    QVERIFY(waitFinished(1, 15000));
    QCOMPARE(reply->status, -100);
    QCOMPARE(m_moex.requestCount(), 1);
    const QStringList errors = m_log->texts(m_logFrom, kError);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Can't open page: 1 , ")), qPrintable(errors.first()));
}

void TestRtsLoader::manyPagesStop()
{
    // Every answer claims one page more, far beyond the bound.
    QList<Answer> answers;
    for (int page = 1; page <= 1001; ++page)
        answers << FixtureHttpServer::bytes(futuresPage(navBar({ { page, true }, { 5000, false } }), { QStringLiteral("A") }));
    m_moex.route("POST", kFuturesPath, answers);
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(121);
    QVERIFY(waitFinished(1, 120000));
    QCOMPARE(reply->status, -1);
    QCOMPARE(m_moex.requestCount(), 1000);
    QCOMPARE(reply->instruments->entries.size(), 1000);
    QCOMPARE(m_log->texts(m_logFrom, kError), QStringList { QStringLiteral("Paging stopped: 1 , 1000") });
}

void TestRtsLoader::manyEntriesStop()
{
    // Two pages of 60,000 rows, the second past the bound of 100,000 entries.
    QString rows;
    const QString row = QStringLiteral("<tr class=tr><td>A</td><td></td><td></td><td></td><td></td><td></td></tr>");
    rows.reserve(row.size() * 60000);
    for (int i = 0; i < 60000; ++i)
        rows += row;
    m_moex.route("POST", kFuturesPath, FixtureHttpServer::bytes((navBar(1, 3) + rows).toUtf8()),
                 { { QStringLiteral("pge"), QStringLiteral("1") } });
    m_moex.route("POST", kFuturesPath, FixtureHttpServer::bytes((navBar(2, 3) + rows).toUtf8()),
                 { { QStringLiteral("pge"), QStringLiteral("2") } });
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getInstrumentList(121);
    QVERIFY(waitFinished(1, 60000));
    QCOMPARE(reply->status, -1);
    QCOMPARE(m_moex.requestCount(), 2);
    QCOMPARE(m_log->texts(m_logFrom, kError), QStringList { QStringLiteral("Paging stopped: 1 , 2") });
}

void TestRtsLoader::unknownReplyIsIgnored()
{
    m_moex.route("GET", QStringLiteral("/other"), FixtureHttpServer::bytes("x"));
    auto loader = newLoader();
    QNetworkAccessManager other;
    QNetworkReply* stray = other.get(QNetworkRequest(QUrl(m_moex.address() + QStringLiteral("/other"))));
    QTRY_VERIFY(stray->isFinished());
    loader->slMgrRequestFinished(stray);
    QVERIFY(waitFinished(0, 0));
    QCOMPARE(m_log->texts(m_logFrom, kError), QStringList { QStringLiteral("Unknown reply") });
}

void TestRtsLoader::unusableSiteIsANetworkError()
{
    {
        AppSettings settings;
        settings.setValue(ExchangeSites::key(ExchangeSites::Moex), QStringLiteral("ftp://127.0.0.1"));
        settings.sync();
    }
    auto loader = newLoader();
    RtsLoaderReply* list = loader->getInstrumentList(121);
    RtsLoaderReply* details = loader->getInstrumentInfo(121, QStringLiteral("Si"));
    QVERIFY(list && details);
    QVERIFY(waitFinished(2));
    QCOMPARE(list->status, -100);
    QCOMPARE(details->status, -100);
    QCOMPARE(allRequests(), 0);
}

void TestRtsLoader::destroyedWithRequestsInFlight()
{
    m_moex.route("POST", kFuturesPath, FixtureHttpServer::hang());
    m_moex.route("GET", QStringLiteral("/ru/contract.aspx"), FixtureHttpServer::hang());
    auto loader = newLoader();
    QVERIFY(loader->getInstrumentList(121));
    QVERIFY(loader->getInstrumentInfo(121, QStringLiteral("Si")));
    QVERIFY(m_moex.waitForRequests(2));
    loader.reset();
    QVERIFY(waitFinished(0, 0));
}

QString TestRtsLoader::errorMismatch(const QString& logged)
{
    const QStringList errors = m_log->texts(m_logFrom, kError);
    const bool expected = logged.isEmpty() ? errors.isEmpty() : errors.size() == 1 && errors.first().startsWith(logged);
    return expected ? QString() : QStringLiteral("logged: ") + errors.join(QStringLiteral(" | "));
}

int TestRtsLoader::allRequests() const
{
    int count = 0;
    for (const FixtureHttpServer* server : { &m_rts, &m_moex, &m_ux, &m_moexContest, &m_rtsContest, &m_uxContest })
        count += server->requestCount();
    return count;
}

FixtureHttpServer* TestRtsLoader::contestSite(const QString& name)
{
    return name == QLatin1String("moex") ? &m_moexContest : name == QLatin1String("rts") ? &m_rtsContest : &m_uxContest;
}

void TestRtsLoader::contestDays_data()
{
    QTest::addColumn<int>("market");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("site");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("logged");

    const Answer page = FixtureHttpServer::bytes(
        ExchangePages::daySelect({ QDate(2011, 5, 6), QDate(2011, 5, 5) }).toUtf8());
    const QStringList read { "2011-05-05", "2011-05-06" };
    QTest::addRow("UX contest") << 2 << 2011 << "ux" << page << 1 << read << QString();
    QTest::addRow("Moscow Exchange contest") << 1 << 2012 << "moex" << page << 1 << read << QString();
    QTest::addRow("any other market is UX") << 3 << 2010 << "ux" << page << 1 << read << QString();
    QTest::addRow("no select") << 1 << 2012 << "moex" << FixtureHttpServer::bytes("<html>later</html>") << -1
                               << QStringList() << "[processDays] fail";
    QTest::addRow("server error") << 2 << 2011 << "ux" << FixtureHttpServer::bytes("down", 500) << -100 << QStringList()
                                  << "Can't open page: 4 , ";
}

void TestRtsLoader::contestDays()
{
    QFETCH(int, market);
    QFETCH(int, year);
    QFETCH(QString, site);
    QFETCH(Answer, answer);
    QFETCH(int, status);
    QFETCH(QStringList, days);
    QFETCH(QString, logged);
    FixtureHttpServer* server = contestSite(site);
    const QString path = QStringLiteral("/ru/statistics/%1/").arg(year);
    server->route("GET", path, answer);
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getL4I_Days(market, year);
    QVERIFY(reply);
    QCOMPARE(reply->type, 4);
    QCOMPARE(reply->status, 0);
    QVERIFY(reply->days && !reply->statistics && !reply->deals && !reply->instruments && !reply->info);
    QCOMPARE(reply->days->market, market);
    QCOMPARE(reply->days->year, year);
    QVERIFY(waitFinished(1));
    QCOMPARE(m_finished.first(), reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(dayTexts(reply->days->days), days);
    QCOMPARE(requestTargets(*server), QStringList { QStringLiteral("GET ") + path });
    QCOMPARE(allRequests(), 1);
    const QString mismatch = errorMismatch(logged);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRtsLoader::contestStatistics_data()
{
    QTest::addColumn<int>("market");
    QTest::addColumn<QString>("site");
    QTest::addColumn<Answers>("pages");
    QTest::addColumn<bool>("byPage");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<QString>("logged");

    const Answer one = FixtureHttpServer::bytes(statPage(1, 2, { "a", "b" }));
    const Answer two = FixtureHttpServer::bytes(statPage(2, 2, { "c" }));
    QTest::addRow("two pages on the RTS contest site") << 1 << "rts" << Answers { one, two } << true << 1
                                                       << QStringList { "a", "b", "c" } << QString();
    QTest::addRow("two pages on the UX contest site") << 2 << "ux" << Answers { one, two } << true << 1
                                                      << QStringList { "a", "b", "c" } << QString();
    QTest::addRow("one page without a bar") << 1 << "rts" << Answers { FixtureHttpServer::bytes(statPage(1, 1, { "a" })) }
                                            << true << 1 << QStringList { "a" } << QString();
    QTest::addRow("500 on page 2 keeps page 1") << 1 << "rts" << Answers { one, FixtureHttpServer::bytes("down", 500) }
                                                << true << -100 << QStringList { "a", "b" } << "Can't open page: 5 , ";
    QTest::addRow("page 1 again on page 2") << 1 << "rts" << Answers { one } << false << -1
                                            << QStringList { "a", "b", "a", "b" } << "Paging stopped: 5 , 1";
    QTest::addRow("a bad page 2") << 1 << "rts" << Answers { one, FixtureHttpServer::bytes("<html>busy</html>") } << true
                                  << -1 << QStringList { "a", "b" } << "processStat: parse entry";
}

void TestRtsLoader::contestStatistics()
{
    QFETCH(int, market);
    QFETCH(QString, site);
    QFETCH(Answers, pages);
    QFETCH(bool, byPage);
    QFETCH(int, status);
    QFETCH(QStringList, nicks);
    QFETCH(QString, logged);
    FixtureHttpServer* server = contestSite(site);
    const QString path = QStringLiteral("/ru/statistics/2012/default.aspx");
    if (byPage) {
        for (int i = 0; i < pages.size(); ++i)
            server->route("POST", path, pages.at(i), { { QStringLiteral("pge"), QString::number(i + 1) } });
    } else {
        server->route("POST", path, pages);
    }
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getL4I_Stat(market, kDay);
    QVERIFY(reply);
    QCOMPARE(reply->type, 5);
    QCOMPARE(reply->status, 0);
    QVERIFY(reply->statistics && !reply->days && !reply->deals && !reply->instruments);
    QCOMPARE(reply->statistics->market, market);
    QCOMPARE(reply->statistics->year, 2012);
    QCOMPARE(reply->statistics->date, kDay);
    QVERIFY(reply->statistics->days.isEmpty());
    QVERIFY(waitFinished(1));
    QCOMPARE(m_finished.first(), reply);
    QCOMPARE(reply->status, status);
    QCOMPARE(::nicks(reply), nicks);
    QCOMPARE(dayTexts(reply->statistics->days), QStringList({ "2012-03-14", "2012-03-15" }));

    QStringList expected { QStringLiteral("POST ") + path + QStringLiteral("?act=&pge=1&date=20120315") };
    if (pages.size() > 1 || !byPage)
        expected << QStringLiteral("POST ") + path + QStringLiteral("?act=&pge=2&date=20120315");
    QCOMPARE(requestTargets(*server), expected);
    QCOMPARE(allRequests(), expected.size());
    for (const FixtureHttpServer::Request& r : server->requests()) {
        QCOMPARE(r.body, r.query.query().toUtf8());
        QCOMPARE(r.field(QStringLiteral("act")), QString());
    }
    const QStringList errors = m_log->texts(m_logFrom, kError);
    if (logged.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QVERIFY(!errors.isEmpty());
        QVERIFY2(errors.last().startsWith(logged), qPrintable(errors.last()));
    }
}

void TestRtsLoader::contestDeals_data()
{
    QTest::addColumn<int>("market");
    QTest::addColumn<QString>("trader");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("deals");

    const QByteArray page = ExchangePages::dealsPage({ { "1", "RIH2", "x", "y", "150 000", "-3", "10:00:01" },
                                                       { "2", "RIH2", "x", "y", "150 010", "3", "10:00:02" } },
                                                     { kDay })
                                .toUtf8();
    QTest::addRow("a Cyrillic name") << 1 << "Иван" << "rts" << "%C8%E2%E0%ED" << page << 1 << 2;
    QTest::addRow("blank and plus") << 1 << "a b+c" << "rts" << "a%20b%2Bc" << page << 1 << 2;
    QTest::addRow("unreserved characters stay") << 2 << "Az09-._~" << "ux" << "Az09-._~" << page << 1 << 2;
    QTest::addRow("ampersand and percent") << 2 << "a&b%" << "ux" << "a%26b%25" << page << 1 << 2;
    QTest::addRow("a closed page") << 1 << "Иван" << "rts" << "%C8%E2%E0%ED"
                                   << ExchangePages::closedDealsPage().toUtf8() << -1 << 0;
}

void TestRtsLoader::contestDeals()
{
    QFETCH(int, market);
    QFETCH(QString, trader);
    QFETCH(QString, site);
    QFETCH(QString, nick);
    QFETCH(QByteArray, page);
    QFETCH(int, status);
    QFETCH(int, deals);
    FixtureHttpServer* server = contestSite(site);
    const QString path = QStringLiteral("/ru/statistics/2012/default.aspx");
    server->route("POST", path, FixtureHttpServer::bytes(page));
    auto loader = newLoader();

    RtsLoaderReply* reply = loader->getL4I_Deals(market, kDay, trader);
    QVERIFY(reply);
    QCOMPARE(reply->type, 6);
    QVERIFY(reply->deals && !reply->statistics && !reply->days);
    QCOMPARE(reply->deals->market, market);
    QCOMPARE(reply->deals->trader, trader);
    QCOMPARE(reply->deals->date, kDay);
    QVERIFY(waitFinished(1));
    QCOMPARE(reply->status, status);
    QCOMPARE(reply->deals->entries.size(), deals);
    QCOMPARE(requestTargets(*server),
             QStringList { QStringLiteral("POST ") + path + QStringLiteral("?act=deals&pge=1&date=20120315&nick=") + nick });
    QCOMPARE(allRequests(), 1);
    // The body carries the same fields.
    QCOMPARE(QUrlQuery(QString::fromUtf8(server->requests().first().body)).queryItemValue(QStringLiteral("nick"),
                                                                                           QUrl::FullyEncoded),
             nick);
}

void TestRtsLoader::contestRequestsLogTheirDay()
{
    m_rtsContest.route("POST", QStringLiteral("/ru/statistics/2012/default.aspx"), FixtureHttpServer::hang());
    auto loader = newLoader();
    QVERIFY(loader->getL4I_Stat(1, kDay));
    QVERIFY(loader->getL4I_Deals(1, kDay, QStringLiteral("Иван")));
    QCOMPARE(m_log->texts(m_logFrom, kDebug),
             QStringList({ "L4I Stat: 1 , 2012-03-15", "L4I Deals: 1 , 2012-03-15 , for: Иван" }));
}

QTEST_GUILESS_MAIN(TestRtsLoader)
#include "tst_rtsloader.moc"
