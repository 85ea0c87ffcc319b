#include "rtsloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegExp>
#include <QSet>
#include <QUrl>

#include "boundeddownload.h"
#include "exchangesites.h"
#include "importclock.h"
#include "logstream.h"
#include "rtstext.h"

namespace {

const int kError = 5;
const int kDebug = 2;

// Bounds of a paged result.
const int kMaxPages = 1000;
const int kMaxEntries = 100000;

struct ListPage
{
    int platform;
    ExchangeSites::Site site;
    const char* path;
    const char* fields[3][2];
};

const ListPage kListPages[] = {
    { 101, ExchangeSites::Rts, "/ru/standard/securities-csv.html", { { "st", "0" }, { "sby", "1" }, { "type", "2" } } },
    { 102, ExchangeSites::Rts, "/ru/classic/securities-csv.html", { { "st", "0" }, { "sby", "1" }, { "type", "2" } } },
    { 121, ExchangeSites::Moex, "/ru/derivatives/contracts.aspx", { { "type", "F" }, { "pge", "1" }, { "dr", "1" } } },
    { 122, ExchangeSites::Moex, "/ru/derivatives/contracts.aspx", { { "type", "O" }, { "pge", "1" }, { nullptr, nullptr } } },
    { 301, ExchangeSites::Ux, "/ru/issues-csv.aspx", { { "st", "0" }, { "sby", "4" }, { "type", "2" } } },
    { 321, ExchangeSites::Ux, "/ru/contracts.aspx", { { "type", "F" }, { "pge", "1" }, { nullptr, nullptr } } },
    { 322, ExchangeSites::Ux, "/ru/contracts.aspx", { { "type", "O" }, { "pge", "1" }, { nullptr, nullptr } } },
};

const ListPage* listPage(int platform)
{
    for (const ListPage& page : kListPages) {
        if (page.platform == platform)
            return &page;
    }
    return nullptr;
}

// The form of one page of a day's statistics; "act" goes out empty, as "act=".
QUrlQuery statisticsFields(int page, const QDate& day)
{
    QUrlQuery fields;
    fields.addQueryItem(QStringLiteral("act"), QStringLiteral(""));
    fields.addQueryItem(QStringLiteral("pge"), QString::number(page));
    fields.addQueryItem(QStringLiteral("date"), day.toString(QStringLiteral("yyyyMMdd")));
    return fields;
}

bool isUx(int platform)
{
    return platform == 321 || platform == 322;
}

} // namespace

RtsLoader::RtsLoader(QObject* parent)
    : QObject(parent)
    , m_parser(&m_log)
{
    m_log.setCategories(QStringList() << QStringLiteral("rts"));
    m_log.updateLevel();
    m_rtsSite = ExchangeSites::address(ExchangeSites::Rts);
    m_moexSite = ExchangeSites::address(ExchangeSites::Moex);
    m_uxSite = ExchangeSites::address(ExchangeSites::Ux);
    m_moexContest = ExchangeSites::address(ExchangeSites::MoexContest);
    m_rtsContest = ExchangeSites::address(ExchangeSites::RtsContest);
    m_uxContest = ExchangeSites::address(ExchangeSites::UxContest);
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &RtsLoader::slMgrRequestFinished,
            Qt::QueuedConnection);
}

RtsLoader::~RtsLoader()
{
    m_manager->disconnect(this);
    delete m_manager;
    // Replies still loading were never handed over.
    QSet<RtsLoaderReply*> unfinished;
    for (const PendingRequest& pending : qAsConst(m_pending))
        unfinished.insert(pending.reply);
    m_pending.clear();
    qDeleteAll(unfinished);
}

QString RtsLoader::monthCodedTicker(QString ticker)
{
    m_monthLetters.clear();
    for (int month = 1; month <= 12; ++month) {
        const char* letter = month <= 2 || month == 12 ? "H" : month <= 5 ? "M" : month <= 8 ? "U" : "Z";
        m_monthLetters.insert(month, QString::fromLatin1(letter));
    }
    const QDate today = ImportClock::today();
    int year = today.year();
    if (today.month() == 12)
        ++year;
    return ticker.left(2) + m_monthLetters.value(today.month()) + QString::number(year % 10);
}

RtsLoaderReply* RtsLoader::getInstrumentList(int market_platform)
{
    const ListPage* page = listPage(market_platform);
    if (!page) {
        LogStream(kError, m_log.categories()) << "Unknown market platform: " << market_platform;
        return nullptr;
    }
    const QString site = page->site == ExchangeSites::Rts ? m_rtsSite
                         : page->site == ExchangeSites::Moex ? m_moexSite
                                                              : m_uxSite;
    QUrlQuery fields;
    for (const auto& field : page->fields) {
        if (field[0])
            fields.addQueryItem(QString::fromLatin1(field[0]), QString::fromLatin1(field[1]));
    }
    auto* reply = new RtsLoaderReply(RtsLoaderReply::InstrumentList);
    reply->instruments = new RtsLoaderReply::Instruments;
    reply->instruments->market_platform = market_platform;
    post(site + QLatin1String(page->path), fields, reply);
    return reply;
}

RtsLoaderReply* RtsLoader::getInstrumentInfo(int market_platform, QString ticker)
{
    const bool ux = isUx(market_platform);
    const QString code = ux ? ticker : monthCodedTicker(ticker);
    const QString url = (ux ? m_uxSite : m_moexSite) + QLatin1String("/ru/contract.aspx?code=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(code));
    auto* reply = new RtsLoaderReply(RtsLoaderReply::InstrumentDetails);
    reply->info = new RtsLoaderReply::InstrumentInfo;
    reply->info->market_platform = market_platform;
    reply->info->ticker = ticker;
    get(url, reply);
    return reply;
}

RtsLoaderReply* RtsLoader::getUsdRates(QDate start_d, QDate end_d)
{
    Q_UNUSED(start_d);
    Q_UNUSED(end_d);
    return nullptr;
}

RtsLoaderReply* RtsLoader::getL4I_Days(int market, int year)
{
    auto* reply = new RtsLoaderReply(RtsLoaderReply::ContestDays);
    reply->days = new RtsLoaderReply::Days;
    reply->days->market = market;
    reply->days->year = year;
    get((market == 1 ? m_moexContest : m_uxContest) + QStringLiteral("/ru/statistics/%1/").arg(year), reply);
    return reply;
}

QString RtsLoader::contestPage(int market, const QDate& day) const
{
    return (market == 1 ? m_rtsContest : m_uxContest) + QStringLiteral("/ru/statistics/%1/default.aspx").arg(day.year());
}

RtsLoaderReply* RtsLoader::getL4I_Stat(int market, QDate d)
{
    LogStream(kDebug, m_log.categories()) << "L4I Stat: " << market << ", " << d.toString(QStringLiteral("yyyy-MM-dd"));
    const QUrlQuery fields = statisticsFields(1, d);
    auto* reply = new RtsLoaderReply(RtsLoaderReply::ContestStatistics);
    reply->statistics = new RtsLoaderReply::Statistics;
    reply->statistics->market = market;
    reply->statistics->year = d.year();
    reply->statistics->date = d;
    post(contestPage(market, d), fields, reply);
    return reply;
}

RtsLoaderReply* RtsLoader::getL4I_Deals(int market, QDate d, QString trader)
{
    LogStream(kDebug, m_log.categories()) << "L4I Deals: " << market << ", " << d.toString(QStringLiteral("yyyy-MM-dd"))
                                          << ", for: " << trader;
    QUrlQuery fields;
    fields.addQueryItem(QStringLiteral("act"), QStringLiteral("deals"));
    fields.addQueryItem(QStringLiteral("pge"), QStringLiteral("1"));
    fields.addQueryItem(QStringLiteral("date"), d.toString(QStringLiteral("yyyyMMdd")));
    fields.addQueryItem(QStringLiteral("nick"), RtsText::percentWindows1251(trader));
    auto* reply = new RtsLoaderReply(RtsLoaderReply::ContestDeals);
    reply->deals = new RtsLoaderReply::Deals;
    reply->deals->market = market;
    reply->deals->trader = trader;
    reply->deals->date = d;
    post(contestPage(market, d), fields, reply);
    return reply;
}

void RtsLoader::get(const QString& url, RtsLoaderReply* reply)
{
    PendingRequest pending;
    pending.url = url;
    pending.networkReply = BoundedDownload::get(m_manager, QNetworkRequest(QUrl(url)));
    pending.reply = reply;
    m_pending.append(pending);
}

void RtsLoader::post(const QString& url, const QUrlQuery& fields, RtsLoaderReply* reply, const PendingRequest* previous)
{
    QUrl address(url);
    address.setQuery(fields);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    PendingRequest pending;
    if (previous)
        pending = *previous;
    pending.url = url;
    pending.networkReply = BoundedDownload::post(m_manager, request, address.query().toUtf8());
    pending.reply = reply;
    m_pending.append(pending);
}

void RtsLoader::finish(RtsLoaderReply* reply, int status)
{
    reply->status = status;
    emit requestFinished(reply);
}

void RtsLoader::slMgrRequestFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    int index = -1;
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).networkReply == reply) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        LogStream(kError, m_log.categories()) << "Unknown reply";
        return;
    }
    const PendingRequest pending = m_pending.at(index);
    RtsLoaderReply* result = pending.reply;

    if (reply->error() != QNetworkReply::NoError) {
        LogStream(kError, m_log.categories()) << "Can't open page: " << result->type << ", " << reply->errorString();
        finish(result, RtsLoaderReply::NetworkFailed);
    } else {
        const QString text = RtsText::pageText(reply->readAll());
        switch (result->type) {
        case RtsLoaderReply::InstrumentList:
            handleInstruments(pending, text);
            break;
        case RtsLoaderReply::InstrumentDetails:
            finish(result, m_parser.processInstrumentInfo(text, result->info) ? RtsLoaderReply::Done
                                                                               : RtsLoaderReply::ParseFailed);
            break;
        case RtsLoaderReply::ContestDays:
            finish(result, m_parser.processDays(text, &result->days->days) ? RtsLoaderReply::Done
                                                                           : RtsLoaderReply::ParseFailed);
            break;
        case RtsLoaderReply::ContestStatistics:
            handleStatistics(pending, text);
            break;
        case RtsLoaderReply::ContestDeals:
            finish(result, m_parser.processDeals(text, result->deals) ? RtsLoaderReply::Done
                                                                      : RtsLoaderReply::ParseFailed);
            break;
        default:
            finish(result, RtsLoaderReply::ParseFailed);
            break;
        }
    }
    m_pending.removeAt(index);
}

void RtsLoader::handleInstruments(const PendingRequest& pending, const QString& text)
{
    RtsLoaderReply* reply = pending.reply;
    switch (reply->instruments->market_platform) {
    case 121:
    case 321:
    case 122:
    case 322:
        break;
    default:
        finish(reply, m_parser.processInstruments(text, reply->instruments) ? RtsLoaderReply::Done
                                                                             : RtsLoaderReply::ParseFailed);
        return;
    }
    if (reply->page >= 0) {
        handleOptionStrikes(pending, text);
        return;
    }

    int page = -1;
    int lastPage = -1;
    const bool parsed = m_parser.processInstruments(text, reply->instruments, &page, &lastPage);
    if (!parsed || page < 0 || lastPage < 0) {
        finish(reply, RtsLoaderReply::ParseFailed);
        return;
    }
    const int platform = reply->instruments->market_platform;
    const bool options = platform == 122 || platform == 322;
    if (!withinPaging(pending, page, lastPage))
        return;
    if (page < lastPage) {
        QUrlQuery fields;
        fields.addQueryItem(QStringLiteral("type"), QLatin1String(options ? "O" : "F"));
        fields.addQueryItem(QStringLiteral("pge"), QString::number(page + 1));
        postNextPage(pending, page, fields);
        return;
    }
    if (!options || reply->instruments->entries.isEmpty()) {
        finish(reply, RtsLoaderReply::Done);
        return;
    }
    reply->page = 0;
    const QString strikePage = platform == 122 ? m_rtsSite + QLatin1String("/ru/forts/st-selectcontract.html")
                                               : m_uxSite + QLatin1String("/ru/contract-select.aspx");
    askStrikes(strikePage, reply);
}

void RtsLoader::handleStatistics(const PendingRequest& pending, const QString& text)
{
    RtsLoaderReply* reply = pending.reply;
    int page = -1;
    int lastPage = -1;
    const bool parsed = m_parser.processStat(text, reply->statistics, &page, &lastPage);
    if (!parsed || page < 0 || lastPage < 0) {
        finish(reply, RtsLoaderReply::ParseFailed);
        return;
    }
    if (!withinPaging(pending, page, lastPage))
        return;
    if (page >= lastPage) {
        finish(reply, RtsLoaderReply::Done);
        return;
    }
    postNextPage(pending, page, statisticsFields(page + 1, reply->statistics->date));
}

void RtsLoader::postNextPage(const PendingRequest& pending, int page, const QUrlQuery& fields)
{
    PendingRequest next = pending;
    next.pageRead = page;
    ++next.pagesRead;
    post(pending.url, fields, pending.reply, &next);
}

bool RtsLoader::withinPaging(const PendingRequest& pending, int page, int lastPage)
{
    RtsLoaderReply* reply = pending.reply;
    const bool advancing = pending.pagesRead == 0 || page > pending.pageRead;
    const bool roomForMore = page >= lastPage || pending.pagesRead + 1 < kMaxPages;
    const int entries = reply->statistics ? reply->statistics->entries.size() : reply->instruments->entries.size();
    if (advancing && roomForMore && entries <= kMaxEntries)
        return true;
    LogStream(kError, m_log.categories()) << "Paging stopped: " << reply->type << ", " << page;
    finish(reply, RtsLoaderReply::ParseFailed);
    return false;
}

void RtsLoader::handleOptionStrikes(const PendingRequest& pending, const QString& text)
{
    RtsLoaderReply* reply = pending.reply;
    const QList<RtsLoaderReply::Instruments::Entry*>& entries = reply->instruments->entries;
    const int option = reply->page;
    reply->page = option + 1;
    if (!m_parser.processOptionStrikes(text, &entries.at(option)->strikes)) {
        finish(reply, RtsLoaderReply::ParseFailed);
        return;
    }
    if (reply->page == entries.size()) {
        finish(reply, RtsLoaderReply::Done);
        return;
    }
    askStrikes(pending.url, reply);
}

void RtsLoader::askStrikes(const QString& url, RtsLoaderReply* reply)
{
    const RtsLoaderReply::Instruments::Entry* entry = reply->instruments->entries.at(reply->page);
    QRegExp code(QStringLiteral("(.+)M(\\d+)\\D*"), Qt::CaseSensitive);
    // The pattern takes time in the square of a name it does not fit, so
    // it is tried only on a name that holds an "M" and a digit after its start.
    const bool fits = QRegExp(QStringLiteral(".M\\d"), Qt::CaseSensitive).indexIn(entry->full_name) >= 0;
    if (!fits || code.indexIn(entry->full_name) < 0) {
        LogStream(kError, m_log.categories()) << "Invalid option full ticker: " << entry->full_name;
        finish(reply, RtsLoaderReply::NetworkFailed);
        return;
    }
    QUrlQuery fields;
    fields.addQueryItem(QStringLiteral("r"), QString::number(entry->contract_id));
    fields.addQueryItem(QLatin1String(reply->instruments->market_platform == 122 ? "isin" : "code"),
                        code.cap(1) + QLatin1Char('|') + code.cap(2));
    post(url, fields, reply);
}
