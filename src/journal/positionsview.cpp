#include "positionsview.h"

#include "journalviews.h"
#include "logger.h"
#include "tablemodel.h"
#include "timestamptext.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

const double kQuantityEpsilon = 0.0001;

// Model columns read and written per position.
enum Column {
    IdColumn = 0,
    SymbolColumn = 3,
    DirectionColumn = 5,
    OpenSumColumn = 6,
    CloseSumColumn = 7,
    PositionColumn = 9,
    ClosedColumn = 11,
    RealizedColumn = 12,
    MissedColumn = 13
};

const HeaderText kPositionHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Symbol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Open DT", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Dir", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Open Sum", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Close Sum", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Closed Sum", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Position", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Open Price", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Closed", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Realized", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Missed", "model"),
};

const HeaderText kTotalHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Realized", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Missed", "model"),
};

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// What the deals of one position give.
struct OpenCost {
    double cost = 0.0;
    quint64 symbolId = 0;
    QDateTime lastDealTime;
};

// The opening cost of the first `closed` units opened, first in first out;
// deals against the first deal's direction never count. A deal's volume is
// the part of it linked to the position's trade: a reversing deal opens the
// position with only what was left after closing the previous trade.
OpenCost walkDeals(QSqlQuery& q, double closed)
{
    OpenCost result;
    double remaining = closed;
    int firstSign = 0;
    while (q.next()) {
        const int sign = q.value(2).toInt() < 0 ? -1 : 1;
        const double price = q.value(3).toDouble();
        const double volume = q.value(4).toDouble();
        if (firstSign == 0) {
            firstSign = sign;
            result.symbolId = q.value(5).toULongLong();
        }
        if (sign == firstSign) {
            const double take = std::max(0.0, std::min(volume, remaining));
            result.cost += take * price;
            remaining -= take;
        }
        QDate day;
        QTime time;
        if (parse_timestamp_text(q.value(6).toString(), &day, &time))
            result.lastDealTime = QDateTime(day, time);
        else
            result.lastDealTime = QDateTime();
        if (remaining < kQuantityEpsilon)
            break;
    }
    return result;
}

// The sample in force now: the first one not earlier than the clock, else
// the latest. Null when the ticker has none.
const ParamsData* currentSample(const PriceSamples& params, const QString& ticker)
{
    const auto samples = params.constFind(ticker);
    if (samples == params.constEnd() || samples->isEmpty())
        return nullptr;
    auto it = samples->lowerBound(QDateTime::currentDateTime());
    if (it == samples->constEnd())
        --it;
    return &it.value();
}

// The money value of `amount` price points on `q`, prepared with
// get_margin; false when it fails or gives nothing.
bool convertMoney(QSqlQuery& q, double amount, const QDateTime& lastDealTime, double closed, double openCost,
    double closeSum, quint64 symbolId, double* money)
{
    const bool anyClosed = closed != 0.0;
    q.bindValue(0, finiteOrZero(amount));
    q.bindValue(1, lastDealTime.isValid() ? QVariant(lastDealTime) : QVariant(QVariant::DateTime));
    q.bindValue(2, finiteOrZero(closed));
    q.bindValue(3, anyClosed ? finiteOrZero(openCost / closed) : 0.0);
    q.bindValue(4, anyClosed ? finiteOrZero(closeSum / closed) : 0.0);
    q.bindValue(5, symbolId);
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return false;
    *money = q.value(0).toDouble() - q.value(1).toDouble();
    return true;
}

} // namespace

bool fill_positions_model(QSqlDatabase& db, QAbstractItemModel* main, QAbstractItemModel* totals,
    const PriceSamples& params, const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    TableModel* mainTable = qobject_cast<TableModel*>(main);
    TableModel* totalsTable = qobject_cast<TableModel*>(totals);
    if (!mainTable || (totals && !totalsTable))
        return false;

    qint64 accounts = 0;
    qint64 traders = 0;
    qint64 symbols = 0;
    if (!make_filter_ids(db, request, &accounts, &traders, &symbols, log))
        return false;

    const QString tag = QStringLiteral("fill_positions_model");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select p.ID, a.name, tr.name, s.name, cast(p.OPEN_DT as varchar(32)),"
                             " trim(iif(p.direction > 0, 'short', 'long')), p.OPEN_SUM, p.CLOSE_SUM,"
                             " p.CLOSED_SUM, p.CUR_POSITION, p.OPEN_PRICE, p.accum_position, 0, 0"
                             " from get_positions (?, ?, ?, ?, ?, ?) p"
                             " join get_accounts (0) a on a.id = p.account_id"
                             " join get_traders (0) tr on tr.id = p.trader_id"
                             " join get_symbols (0) s on s.id = p.symbol_id"
                             " order by p.id "));
    q.addBindValue(accounts);
    q.addBindValue(traders);
    q.addBindValue(symbols);
    q.addBindValue(request.direction);
    q.addBindValue(request.lowBound.isEmpty() ? QStringLiteral("-1e300") : request.lowBound);
    q.addBindValue(request.highBound.isEmpty() ? QStringLiteral("1e300") : request.highBound);
    if (!q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    if (!fill_from_query(mainTable, q, log, tag))
        return false;

    q.exec(QStringLiteral("delete from steps_tmp"));
    q.exec(QStringLiteral(" insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps "));

    // Both per-position statements are prepared once for all rows.
    QSqlQuery deals(db);
    deals.setForwardOnly(true);
    deals.prepare(QStringLiteral(" select d.id, d.dt, d.direction, d.price, td.part_volume, d.symbol_id,"
                                 " CAST(d.dt as char(32))  from positions p  join trades t on p.trade_id = t.id "
                                 " join trade_deal_links td on td.trade_id = t.id "
                                 " join deals d on d.id = td.deal_id  where p.id = ? and d.is_valid > 0 "
                                 " order by d.id "));
    QSqlQuery margin(db);
    margin.setForwardOnly(true);
    margin.prepare(QStringLiteral(" execute procedure get_margin (?, ?, ?, ?, ?, ?) "));

    double realizedSum = 0.0;
    double missedSum = 0.0;
    const int rows = mainTable->rowCount();
    for (int row = 0; row < rows; ++row) {
        auto cell = [&](int column) { return mainTable->data(mainTable->index(row, column)); };
        const quint64 id = cell(IdColumn).toULongLong();
        const double cur = cell(PositionColumn).toDouble();
        const double accum = cell(ClosedColumn).toDouble();
        const double openSum = cell(OpenSumColumn).toDouble();
        const double closeSum = cell(CloseSumColumn).toDouble();
        const QString ticker = cell(SymbolColumn).toString();
        const bool isShort = cell(DirectionColumn).toString().trimmed().toLower() == QLatin1String("short");
        const double closed = accum - cur;

        deals.bindValue(0, id);
        if (!deals.exec()) {
            mainTable->setData(mainTable->index(row, ClosedColumn), closed);
            mainTable->setData(mainTable->index(row, RealizedColumn), 0);
            mainTable->setData(mainTable->index(row, MissedColumn), 0);
            continue;
        }
        const OpenCost open = walkDeals(deals, closed);

        double realized = finiteOrZero(isShort ? open.cost - closeSum : closeSum - open.cost);
        double missed = 0.0;
        const ParamsData* sample = currentSample(params, ticker);
        if (sample && cur != 0.0) {
            const double average = (openSum - open.cost) / cur;
            missed = finiteOrZero(isShort ? cur * (average - sample->bid) : cur * (sample->offer - average));
        }

        double money = 0.0;
        if (std::abs(realized) > kQuantityEpsilon
            && convertMoney(margin, realized, open.lastDealTime, closed, open.cost, closeSum, open.symbolId, &money))
            realized = finiteOrZero(money);
        if (missed != 0.0
            && convertMoney(margin, missed, open.lastDealTime, closed, open.cost, closeSum, open.symbolId, &money))
            missed = finiteOrZero(money);

        realizedSum += realized;
        missedSum += missed;
        mainTable->setData(mainTable->index(row, ClosedColumn), closed);
        mainTable->setData(mainTable->index(row, RealizedColumn), realized);
        mainTable->setData(mainTable->index(row, MissedColumn), missed);
    }

    if (totalsTable)
        totalsTable->setContents(translated_headers(kTotalHeaders, header_count(kTotalHeaders)),
            { QVariantList { realizedSum, missedSum } });
    set_model_headers(mainTable, kPositionHeaders, header_count(kPositionHeaders));
    return true;
}
