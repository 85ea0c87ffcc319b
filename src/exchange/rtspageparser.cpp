#include "rtspageparser.h"

#include <QRegExp>
#include <QTextStream>

#include <algorithm>
#include <climits>

#include "logger.h"
#include "logstream.h"
#include "rtstext.h"

using RtsText::fromWindows1251;
using RtsText::nextCellText;
using RtsText::parseNumber;
using RtsText::stripHtml;
using RtsText::stripHtmlAndSpaces;
using RtsText::tagText;

namespace {

const int kError = 5;
const int kWarning = 4;

// Labels of the contract page, Windows-1251 patterns.
// "по Вашим критериям ничего не найдено"
const char kNothingFound[] = "\xef\xee\\s\xc2\xe0\xf8\xe8\xec\\s\xea\xf0\xe8\xf2\xe5\xf0\xe8\xff\xec\\s"
                             "\xed\xe8\xf7\xe5\xe3\xee\\s\xed\xe5\\s\xed\xe0\xe9\xe4\xe5\xed\xee";
// "Последние данные по контракту"
const char kLatestData[] = "\xcf\xee\xf1\xeb\xe5\xe4\xed\xe8\xe5\\s\xe4\xe0\xed\xed\xfb\xe5\\s\xef\xee\\s"
                           "\xea\xee\xed\xf2\xf0\xe0\xea\xf2\xf3";
// "Полный код контракта"
const char kFullCode[] = "\xcf\xee\xeb\xed\xfb\xe9\\s\xea\xee\xe4\\s\xea\xee\xed\xf2\xf0\xe0\xea\xf2\xe0";
// "Краткий код", "Код в торговой системе"
const char kShortCode[] = "\xca\xf0\xe0\xf2\xea\xe8\xe9\\s\xea\xee\xe4";
const char kTradingCode[] = "\xca\xee\xe4\\s\xe2\\s\xf2\xee\xf0\xe3\xee\xe2\xee\xe9\\s\xf1\xe8\xf1\xf2\xe5\xec\xe5";
// "Котировка", "Единица измерения"
const char kQuotation[] = "\xca\xee\xf2\xe8\xf0\xee\xe2\xea\xe0";
const char kUnit[] = "\xc5\xe4\xe8\xed\xe8\xf6\xe0\\s\xe8\xe7\xec\xe5\xf0\xe5\xed\xe8\xff";
// "Лот", "Количество базового актива в контракте"
const char kLot[] = "\xcb\xee\xf2";
const char kBaseAmount[] = "\xca\xee\xeb\xe8\xf7\xe5\xf1\xf2\xe2\xee\\s\xe1\xe0\xe7\xee\xe2\xee\xe3\xee\\s"
                           "\xe0\xea\xf2\xe8\xe2\xe0\\s\xe2\\s\xea\xee\xed\xf2\xf0\xe0\xea\xf2\xe5";
// "Шаг премии", "Шаг цены"
const char kPremiumStep[] = "\xd8\xe0\xe3\\s\xef\xf0\xe5\xec\xe8\xe8";
const char kPriceStep[] = "\xd8\xe0\xe3\\s\xf6\xe5\xed\xfb";
// "Стоимость шага премии", "Стоимость шага цены"
const char kPremiumStepPrice[] = "\xd1\xf2\xee\xe8\xec\xee\xf1\xf2\xfc\\s\xf8\xe0\xe3\xe0\\s\xef\xf0\xe5\xec\xe8\xe8";
const char kPriceStepPrice[] = "\xd1\xf2\xee\xe8\xec\xee\xf1\xf2\xfc\\s\xf8\xe0\xe3\xe0\\s\xf6\xe5\xed\xfb";
// "скальперскую"
const char kScalperFee[] = "\xf1\xea\xe0\xeb\xfc\xef\xe5\xf0\xf1\xea\xf3\xfe";
// "доступен только для данного участника": a deals page closed to others.
const char kClosedDeals[] = "\xe4\xee\xf1\xf2\xf3\xef\xe5\xed\\s\xf2\xee\xeb\xfc\xea\xee\\s\xe4\xeb\xff\\s"
                            "\xe4\xe0\xed\xed\xee\xe3\xee\\s\xf3\xf7\xe0\xf1\xf2\xed\xe8\xea\xe0";

// The contest's first day, for participants whose start date is not given.
const QDate kContestStart(2006, 9, 1);
const QString kStatFailure = QStringLiteral("processStat: parse entry");
const QString kDealsFailure = QStringLiteral("processDeals: parse entry");

bool isFutures(int platform)
{
    return platform == 121 || platform == 321;
}

bool isOptions(int platform)
{
    return platform == 122 || platform == 322;
}

// The cell after the first label, or after the second when the first has none.
QString cellAfter(const QString& text, const char* first, const char* second = nullptr)
{
    QString cell = nextCellText(text, first);
    if (cell.isNull() && second)
        cell = nextCellText(text, second);
    return cell;
}

int labelPosition(const QString& text, const char* label)
{
    QRegExp rx(fromWindows1251(label), Qt::CaseSensitive);
    return rx.indexIn(text);
}

// A number of the page when it is above 0, else the fallback.
double positiveNumber(const QString& cell, double fallback)
{
    const double value = parseNumber(cell);
    return value > 0 ? value : fallback;
}

} // namespace

RtsPageParser::RtsPageParser(const Logger* log)
    : m_log(log)
{
}

void RtsPageParser::error(const QString& message) const
{
    LogStream(kError, m_log->categories()) << message;
}

bool RtsPageParser::processInstruments(const QString& text, RtsLoaderReply::Instruments* payload, int* page,
                                       int* lastPage) const
{
    const int platform = payload->market_platform;
    if (platform == 101 || platform == 102 || platform == 301)
        return processCsvList(text, payload);
    if (isFutures(platform) || isOptions(platform)) {
        int ownPage = -1;
        int ownLastPage = -1;
        return processTable(text, payload, page ? page : &ownPage, lastPage ? lastPage : &ownLastPage);
    }
    return false;
}

bool RtsPageParser::processCsvList(const QString& text, RtsLoaderReply::Instruments* payload) const
{
    // A semicolon inside a quoted field does not split.
    const QRegExp separator(QStringLiteral(";(?![^\"][^;]+\")"), Qt::CaseSensitive);
    const int fullNameField = payload->market_platform == 301 ? 5 : 1;
    QString source = text;
    QTextStream lines(&source, QIODevice::ReadOnly);
    lines.readLine(); // the header
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(separator);
        auto* entry = new RtsLoaderReply::Instruments::Entry;
        entry->name = fields.value(0);
        entry->full_name = fields.value(fullNameField);
        entry->description = fields.value(2);
        payload->entries.append(entry);
    }
    return true;
}

bool RtsPageParser::processTable(const QString& text, RtsLoaderReply::Instruments* payload, int* page,
                                 int* lastPage) const
{
    const int platform = payload->market_platform;
    const bool options = isOptions(platform);
    const QString failure = options ? QStringLiteral("processInstruments: parse options")
                                    : QStringLiteral("processInstruments: parse futures");
    if (!RtsText::parsePageCount(text, page, lastPage)) {
        error(QStringLiteral("processInstruments: parse pages"));
        return false;
    }

    const QString rowStart = QStringLiteral("<tr class=tr");
    const int first = text.indexOf(rowStart);
    const int last = text.lastIndexOf(rowStart);
    const int end = first < 0 ? -1 : text.indexOf(QLatin1String("</tr>"), last);
    if (end < 0) {
        error(failure);
        return false;
    }
    const QString table = text.mid(first, end + 5 - first);

    QStringList rows;
    tagText(table, QStringLiteral("tr"), &rows);
    const int cellCount = options ? 8 : (platform == 121 ? 6 : 7);
    const QRegExp contract(QStringLiteral("fSelContr\\((\\d+),"), Qt::CaseSensitive);
    for (const QString& row : qAsConst(rows)) {
        QStringList cells;
        tagText(row, QStringLiteral("td"), &cells);
        if (cells.size() != cellCount) {
            error(options ? QStringLiteral("[get_options_list]: tds_count mismatch")
                          : QStringLiteral("[get_futures_list]: tds_count mismatch"));
            error(failure);
            return false;
        }
        QRegExp id = contract;
        if (options && id.indexIn(cells.at(0)) < 0) {
            error(failure);
            return false;
        }
        auto* entry = new RtsLoaderReply::Instruments::Entry;
        if (options)
            entry->contract_id = id.cap(1).toInt();
        entry->name = stripHtml(cells[0]);
        entry->full_name = stripHtml(cells[1]);
        entry->description = stripHtml(cells[2]);
        entry->expiration = QDate::fromString(stripHtmlAndSpaces(cells[4]), QStringLiteral("dd.MM.yyyy"));
        if (options)
            entry->base = stripHtml(cells[6]);
        payload->entries.append(entry);
    }
    return true;
}

bool RtsPageParser::processInstrumentInfo(const QString& text, RtsLoaderReply::InstrumentInfo* info) const
{
    if (labelPosition(text, kNothingFound) >= 0) {
        info->found = false;
        return true;
    }

    const int tableStart = text.indexOf(QLatin1String("<tr valign=top><td"));
    if (tableStart < 0)
        return false;
    QString table = text.mid(tableStart);
    const int tableEnd = labelPosition(table, kLatestData);
    if (tableEnd > 0)
        table.truncate(tableEnd);

    info->found = true;

    info->full_code = nextCellText(table, kFullCode);
    if (info->full_code.isNull()) {
        // Some pages show the full code in bold below the label instead.
        const int label = labelPosition(text, kFullCode);
        const int close = label > 0 ? text.indexOf(QLatin1String("</table>"), label) : -1;
        if (close >= 0) {
            QRegExp bold(QStringLiteral("<b>([^<]+)</b>"), Qt::CaseSensitive);
            if (bold.indexIn(text.mid(label, close - label)) >= 0)
                info->full_code = bold.cap(1);
        }
    }

    info->short_code = cellAfter(table, kShortCode, kTradingCode);

    const QString currency = cellAfter(table, kQuotation, kUnit);
    if (!currency.isNull()) {
        if (currency.contains(QStringLiteral("рубл"), Qt::CaseInsensitive)) {
            info->currency = QStringLiteral("RUR");
        } else if (currency == QStringLiteral("п.")) {
            info->currency = QStringLiteral("USD");
        } else if (currency.contains(QStringLiteral("сша"), Qt::CaseInsensitive)
                   || currency.contains(QStringLiteral("доллар"), Qt::CaseInsensitive)) {
            info->currency = QStringLiteral("USD");
        } else {
            LogStream(kWarning, m_log->categories()) << "Unknown currency: " << currency;
            info->currency = QStringLiteral("RUR");
        }
    }

    QString lot = cellAfter(table, kLot, kBaseAmount);
    lot.remove(QChar(0x00A0));
    const int lotValue = lot.toInt();
    if (lotValue > 0)
        info->lot = lotValue;

    const int platform = info->market_platform;
    const bool rts = platform == 121 || platform == 122;
    info->step = positiveNumber(cellAfter(table, kPremiumStep, kPriceStep), info->step);
    if (rts && info->step < -0.001)
        info->step = 0;
    if ((platform == 321 || platform == 322) && info->short_code.startsWith(QLatin1String("UX")))
        info->step = 1;

    info->step_price = positiveNumber(cellAfter(table, kPremiumStepPrice, kPriceStepPrice), info->step_price);
    if (info->step_price < -0.001)
        info->step_price = 0;

    info->commission = positiveNumber(nextCellText(table, kScalperFee), info->commission);

    if (rts && info->short_code.startsWith(QLatin1String("MX"))) {
        info->step_price = info->step;
        info->currency = QStringLiteral("RUR");
    }
    return true;
}

bool RtsPageParser::processOptionStrikes(const QString& text, QStringList* strikes) const
{
    const QString marker = QStringLiteral("name=strike>");
    const int start = text.indexOf(marker);
    const int end = start < 0 ? -1 : text.indexOf(QLatin1String("</SELECT>"), start + marker.size());
    if (end < 0) {
        error(QStringLiteral("[processOptionStrikes]:  no strikes"));
        return false;
    }
    QStringList options;
    tagText(text.mid(start + marker.size(), end - start - marker.size()), QStringLiteral("option"), &options);
    for (QString& option : options)
        strikes->append(stripHtmlAndSpaces(option).replace(QLatin1Char(','), QLatin1Char('.')));
    return true;
}

namespace {

// A date or number cell, stripped of markup and blanks.
QString plainCell(const QString& cell)
{
    QString text = cell;
    return stripHtmlAndSpaces(text);
}

QDate dateCell(const QString& cell)
{
    return QDate::fromString(plainCell(cell), QStringLiteral("dd.MM.yyyy"));
}

double numberCell(const QString& cell)
{
    return parseNumber(plainCell(cell));
}

int countCell(const QString& cell)
{
    return plainCell(cell).toInt();
}

// The text between the first select named date and its end.
bool daySelect(const QString& text, QString* options)
{
    QRegExp select(QStringLiteral("<select\\s+name=date[^>]*>(.*)</select>"), Qt::CaseSensitive);
    select.setMinimal(true);
    if (select.indexIn(text) < 0)
        return false;
    *options = select.cap(1);
    return true;
}

// The text with every piece from "<table" to the next "</table>" taken out.
QString withoutInnerTables(const QString& text)
{
    const QString open = QStringLiteral("<table");
    const QString close = QStringLiteral("</table>");
    QString out;
    out.reserve(text.size());
    int from = 0;
    for (;;) {
        const int start = text.indexOf(open, from);
        if (start < 0) {
            out += text.midRef(from);
            return out;
        }
        out += text.midRef(from, start - from);
        const int end = text.indexOf(close, start);
        if (end < 0)
            return out;
        from = end + close.size();
    }
}

bool isSale(const QString& direction)
{
    const QString word = direction.toLower();
    return word.startsWith(QStringLiteral("прод")) || word.startsWith(QLatin1Char('s'));
}

} // namespace

bool RtsPageParser::processDays(const QString& text, QList<QDate>* days) const
{
    days->clear();
    QString options;
    if (!daySelect(text, &options)) {
        error(QStringLiteral("[processDays] fail"));
        return false;
    }
    const QRegExp digits(QStringLiteral("\\d{5,}"), Qt::CaseSensitive);
    for (int at = digits.indexIn(options); at >= 0; at = digits.indexIn(options, at + digits.matchedLength())) {
        const QDate day = QDate::fromString(digits.cap(0), QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            days->append(day);
    }
    std::sort(days->begin(), days->end());
    return true;
}

bool RtsPageParser::processStat(const QString& text, RtsLoaderReply::Statistics* payload, int* page,
                                int* lastPage) const
{
    if (!RtsText::parsePageCount(text, page, lastPage)) {
        error(QStringLiteral("processStat: parse pages"));
        return false;
    }
    if (payload->days.isEmpty())
        processDays(text, &payload->days);

    const QString rowStart = QStringLiteral("<tr valign=top");
    const QString tableEnd = QStringLiteral("</table>");
    const int first = text.indexOf(rowStart);
    const int last = first < 0 ? -1 : text.lastIndexOf(rowStart);
    const int innerEnd = last < 0 ? -1 : text.indexOf(tableEnd, last);
    const int end = innerEnd < 0 ? -1 : text.indexOf(tableEnd, innerEnd + 10);
    if (end < 0) {
        error(kStatFailure);
        return false;
    }
    const QString table = withoutInnerTables(text.mid(first, end + tableEnd.size() - first));

    QStringList rows;
    tagText(table, QStringLiteral("tr"), &rows);
    int cellCount = -1;
    for (const QString& row : qAsConst(rows)) {
        QStringList cells;
        tagText(row, QStringLiteral("td"), &cells);
        if (cellCount < 0)
            cellCount = cells.size();
        if (cells.size() != cellCount) {
            error(QStringLiteral("[get_entryes_from_stat_page]: tds_count mismatch"));
            error(kStatFailure);
            return false;
        }
        auto* entry = new RtsLoaderReply::Statistics::Entry;
        if (!readStatRow(cells, entry)) {
            delete entry;
            error(kStatFailure);
            return false;
        }
        payload->entries.append(entry);
    }
    return true;
}

bool RtsPageParser::readStatRow(QStringList& cells, RtsLoaderReply::Statistics::Entry* entry) const
{
    const int count = cells.size();
    if (count < 10 || count > 12) {
        error(QStringLiteral("[get_entryes_from_stat_page]: tds unknown count"));
        return false;
    }
    QRegExp bold(QStringLiteral("<b>(.*)<\\/b>"), Qt::CaseSensitive);
    const bool hasBold = bold.indexIn(cells.at(2)) >= 0;
    if (!hasBold && count != 12) {
        error(QStringLiteral("[get_entryes_from_stat_page] name fail"));
        return false;
    }
    // The first cell of the numbers: 11 cells without a start date in
    // cell 4 have them one cell further on.
    int n = 4;
    if (count == 10) {
        entry->nick = plainCell(cells.at(2));
    } else {
        entry->nick = hasBold ? bold.cap(1) : cells.at(2);
        if (count == 11 && !dateCell(cells.at(4)).isValid())
            n = 5;
    }
    entry->start_date = dateCell(cells.at(n));
    entry->start_deposit = numberCell(cells.at(n + 1));
    entry->day_deals_count = countCell(cells.at(n + 2));
    entry->day_percent_profit = numberCell(cells.at(n + 3));
    if (count == 12) {
        entry->day_profit = numberCell(cells.at(8));
        entry->percent_profit = numberCell(cells.at(9));
        entry->profit = numberCell(cells.at(10));
    } else {
        entry->percent_profit = numberCell(cells.at(n + 4));
        if (count == 11 && n == 4)
            entry->profit = numberCell(cells.at(9));
    }
    if (entry->nick.isEmpty())
        return false;
    if (!entry->start_date.isValid())
        entry->start_date = kContestStart;
    entry->nick.remove(QStringLiteral(" <span style=\"color:red;\">[DISQ]</span>"));
    return true;
}

bool RtsPageParser::processDeals(const QString& text, RtsLoaderReply::Deals* payload) const
{
    processDays(text, &payload->days);
    if (labelPosition(text, kClosedDeals) >= 0) {
        error(kDealsFailure);
        return false;
    }
    const QString header = QStringLiteral("</TH></TR>");
    const int headerAt = text.indexOf(header);
    if (headerAt < 0)
        return true;
    const int start = headerAt + header.size();
    const int end = text.indexOf(QLatin1String("</table>"), start);
    if (end < 0) {
        error(QStringLiteral("[get_entryes_from_deals_page]:  no table end"));
        error(kDealsFailure);
        return false;
    }
    QStringList rows;
    tagText(text.mid(start, end - start), QStringLiteral("tr"), &rows);
    int cellCount = -1;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        tagText(rows.at(i), QStringLiteral("td"), &cells);
        if (cellCount < 0)
            cellCount = cells.size();
        if (cells.size() != cellCount) {
            error(QStringLiteral("[get_entryes_from_deals_page]: tds_count mismatch"));
            error(kDealsFailure);
            return false;
        }
        auto* entry = new RtsLoaderReply::Deals::Entry;
        entry->row = i;
        if (!readDealRow(cells, entry)) {
            delete entry;
            error(kDealsFailure);
            return false;
        }
        payload->entries.append(entry);
    }
    return true;
}

bool RtsPageParser::readDealRow(QStringList& cells, RtsLoaderReply::Deals::Entry* entry) const
{
    for (QString& cell : cells)
        stripHtmlAndSpaces(cell);
    // The cells of ticker, price, amount and time; five cells also name the direction.
    int ticker = 1;
    int price = cells.size() - 3;
    switch (cells.size()) {
    case 5:
        ticker = 0;
        entry->sell = isSale(cells.at(1));
        break;
    case 6:
    case 7:
        break;
    default:
        error(QStringLiteral("[get_entryes_from_deals_page]: tds unknown count"));
        return false;
    }
    entry->ticker = cells.at(ticker);
    bool priceRead = false;
    bool amountRead = false;
    bool timeRead = false;
    entry->price = parseNumber(cells.at(price), &priceRead);
    entry->amount = cells.at(price + 1).toInt(&amountRead);
    // An amount whose sign cannot be dropped is no amount.
    amountRead = amountRead && entry->amount != INT_MIN;
    parseDealTime(cells.at(price + 2), &entry->time, &timeRead);
    if (!priceRead || !amountRead || !timeRead) {
        error(QStringLiteral("[get_entryes_from_deals_page]: parse tds"));
        return false;
    }
    if (entry->amount == 0) {
        error(QStringLiteral("[get_entryes_from_deals_page]: amount 0"));
        return false;
    }
    if (entry->amount < 0) {
        entry->amount = -entry->amount;
        entry->sell = true;
    }
    return true;
}

void RtsPageParser::parseDealTime(const QString& text, QTime* time, bool* ok)
{
    *ok = false;
    if (text.size() != 8)
        return;
    for (int i : { 0, 1, 3, 4, 6, 7 }) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return;
    }
    *time = QTime(text.midRef(0, 2).toInt(), text.midRef(3, 2).toInt(), text.midRef(6, 2).toInt(), 0);
    *ok = time->isValid();
}
