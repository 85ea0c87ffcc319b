// libFuzzer target over every exchange page parser: the input is one reply
// body, read by each parser of the exchange loader (every list platform, the
// contract page of each site, the strike page, the contest's days,
// statistics and deals pages and the deal time) and of the data downloader
// (rates, margin list, contract page) as the clients read their replies,
// and by the text helpers directly. A result that breaks what the parsers
// promise aborts the run. Input past MaxInput bytes is ignored.
#include "logger.h"
#include "rtsdatadownloader.h"
#include "rtspageparser.h"
#include "rtstext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const size_t MaxInput = 4096;
const int ListPlatforms[] = { 101, 102, 301, 121, 321, 122, 322 };
const int InfoPlatforms[] = { 121, 321, 322, 1 };
// A few contract page labels, Windows-1251 patterns: "Лот", "Шаг\sцены",
// "Котировка".
const char* const Labels[] = { "\xcb\xee\xf2", "\xd8\xe0\xe3\\s\xf6\xe5\xed\xfb", "\xca\xee\xf2\xe8\xf0\xee\xe2\xea\xe0" };

Logger* channel = nullptr;
RtsPageParser* parser = nullptr;

void fail(const char* what)
{
    fprintf(stderr, "broken promise: %s\n", what);
    abort();
}

void expect(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

bool marked(const QString& text)
{
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('&'));
}

void checkStripping(const QString& text)
{
    QString plain = text;
    const QString& same = RtsText::stripHtml(plain);
    expect(&same == &plain, "stripHtml works in place");
    expect(!marked(plain) && plain.size() <= text.size(), "stripHtml leaves no markup");
    QString bare = text;
    RtsText::stripHtmlAndSpaces(bare);
    expect(!marked(bare) && !bare.contains(QLatin1Char(' ')) && !bare.contains(QChar(0x00A0)),
           "stripHtmlAndSpaces leaves no markup or blanks");
}

void checkHelpers(const QString& text)
{
    checkStripping(text);

    int page = -1;
    int lastPage = -1;
    if (RtsText::parsePageCount(text, &page, &lastPage))
        expect(lastPage >= page, "the last page is never before the page shown");

    for (const char* label : Labels) {
        const QString cell = RtsText::nextCellText(text, label);
        expect(!marked(cell), "a cell text has no markup");
    }

    QStringList cells;
    RtsText::tagText(text, QStringLiteral("td"), &cells);
    expect(cells.size() <= text.count(QLatin1String("<td")), "no more elements than opening tags");

    bool ok = true;
    const double value = RtsText::parseNumber(text.left(64), &ok);
    expect(ok || value == 0.0, "an unread number is 0");
}

void checkLists(const QString& text)
{
    for (int platform : ListPlatforms) {
        RtsLoaderReply::Instruments payload;
        payload.market_platform = platform;
        int page = -1;
        int lastPage = -1;
        const bool paged = platform != 101 && platform != 102 && platform != 301;
        const bool ok = paged ? parser->processInstruments(text, &payload, &page, &lastPage)
                              : parser->processInstruments(text, &payload);
        if (!paged) {
            expect(ok, "a semicolon list always reads");
            expect(payload.entries.size() <= text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1,
                   "one entry a line at most");
            continue;
        }
        if (ok)
            expect(lastPage >= page, "a list page is never past its last page");
        expect(payload.entries.size() <= text.count(QLatin1String("<tr")), "one entry a row at most");
        for (const RtsLoaderReply::Instruments::Entry* e : payload.entries)
            expect(e->strikes.isEmpty() && e->lot == 0.0, "a list page fills no strikes or lots");
    }
}

void checkDetails(const QString& text)
{
    for (int platform : InfoPlatforms) {
        RtsLoaderReply::InstrumentInfo info;
        info.market_platform = platform;
        const bool ok = parser->processInstrumentInfo(text, &info);
        if (!ok || !info.found) {
            expect(info.lot == -1.0 && info.step == -1.0 && info.step_price == -1.0 && info.commission == -1.0
                       && info.currency.isEmpty(),
                   "a page without details changes no number");
            continue;
        }
        expect(info.currency.isEmpty() || info.currency == QLatin1String("RUR") || info.currency == QLatin1String("USD"),
               "the currency is RUR or USD");
        expect(info.lot == -1.0 || info.lot >= 1.0, "a lot is unknown or positive");
        expect(!(info.step_price < 0.0), "a step price is never negative");
        expect(!(info.commission < 0.0) || info.commission == -1.0, "a fee is unknown or positive");
    }
}

void checkStrikes(const QString& text)
{
    QStringList strikes;
    if (!parser->processOptionStrikes(text, &strikes)) {
        expect(strikes.isEmpty(), "a page without strikes adds none");
        return;
    }
    for (const QString& strike : strikes)
        expect(!marked(strike) && !strike.contains(QLatin1Char(',')) && !strike.contains(QLatin1Char(' ')),
               "a strike is plain text with a decimal point");
}

bool ascending(const QList<QDate>& days)
{
    for (int i = 0; i < days.size(); ++i) {
        if (!days.at(i).isValid() || (i > 0 && days.at(i) < days.at(i - 1)))
            return false;
    }
    return true;
}

void checkContest(const QString& text)
{
    QList<QDate> days;
    if (!parser->processDays(text, &days))
        expect(days.isEmpty(), "a page without a day select gives no day");
    expect(ascending(days), "contest days are valid and ascending");

    RtsLoaderReply::Statistics stats;
    int page = -1;
    int lastPage = -1;
    if (parser->processStat(text, &stats, &page, &lastPage))
        expect(page >= 0 && lastPage >= page, "a statistics page is never past its last page");
    expect(ascending(stats.days), "statistics days are valid and ascending");
    expect(stats.entries.size() <= text.count(QLatin1String("<tr")), "one participant a row at most");
    for (const RtsLoaderReply::Statistics::Entry* e : stats.entries)
        expect(!e->nick.isEmpty() && e->start_date.isValid(), "a participant has a name and a start date");

    RtsLoaderReply::Deals deals;
    parser->processDeals(text, &deals);
    expect(ascending(deals.days), "deals days are valid and ascending");
    expect(deals.entries.size() <= text.count(QLatin1String("<tr")), "one deal a row at most");
    for (int i = 0; i < deals.entries.size(); ++i) {
        const RtsLoaderReply::Deals::Entry* e = deals.entries.at(i);
        expect(e->row == i && e->amount > 0 && e->time.isValid(), "a deal has its row, an amount and a time");
    }

    QTime time(1, 2, 3);
    bool ok = false;
    const QString head = text.left(8);
    RtsPageParser::parseDealTime(head, &time, &ok);
    expect(!ok || (head.size() == 8 && time.isValid()), "a deal time is read only from eight characters");
    expect(ok || head.size() == 8 || time == QTime(1, 2, 3), "an unread deal time is left as it was");
}

void checkDownloader(const QByteArray& body)
{
    const QString text = RTSDataDownloader::decodeUtf8(body);
    QList<RTSDataDownloader::UsdRate> rates;
    if (RTSDataDownloader::parseUsdRates(text, &rates)) {
        for (const RTSDataDownloader::UsdRate& r : rates)
            expect(r.date.isValid() && r.earlyRate > 0 && r.lateRate > 0, "a complete rate has both values");
    }
    QList<RTSDataDownloader::FuturesItem> items;
    if (RTSDataDownloader::parseFuturesList(text, &items)) {
        for (const RTSDataDownloader::FuturesItem& item : items)
            expect(item.shortCode.size() == 4, "a margin list item has a four-character code");
    }
    const QString page = RTSDataDownloader::decodeWindows1251(body);
    RTSDataDownloader::FuturesInfo info;
    if (RTSDataDownloader::parseContractPage(page, &info))
        expect(!info.fullCode.isNull() && !info.shortCode.isNull(), "a contract page gives both codes");
    const QMap<QString, QString> cells = RTSDataDownloader::splitTableCells(page);
    double number = -1.0;
    if (!RTSDataDownloader::findNumber(cells, QStringLiteral("\u0448\u0430\u0433"), &number))
        expect(number == -1.0, "a number not found leaves its field");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    channel = new Logger(QStringList() << QStringLiteral("rts"));
    parser = new RtsPageParser(channel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size = size < MaxInput ? size : MaxInput;
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QString text = RtsText::pageText(body);
    expect(!text.contains(QChar(0)) && text.size() <= int(size), "page text ends before the first NUL");

    checkHelpers(text);
    checkLists(text);
    checkDetails(text);
    checkStrikes(text);
    checkContest(text);
    checkDownloader(body);
    return 0;
}
