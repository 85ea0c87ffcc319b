#include "journalviews.h"

#include "logger.h"
#include "logstream.h"
#include "namecache.h"
#include "requestmatcher.h"
#include "tablemodel.h"
#include "timestamptext.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

const int kAccountsKind = 2;
const int kTradersKind = 3;
const int kSymbolsKind = 4;
const int kOrdersKind = 10;
const int kTradesKind = 12;

const HeaderText kDealsHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Date/Time", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Dir", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Price", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Vol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Marker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Valid", "model"),
    QT_TRANSLATE_NOOP3("QObject", "DealNum", "model"),
    QT_TRANSLATE_NOOP3("QObject", "OrderNum", "model"),
};

const HeaderText kDeals2Headers[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Date/Time", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Dir", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Price", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Vol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Part", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Marker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Valid", "model"),
    QT_TRANSLATE_NOOP3("QObject", "DealNum", "model"),
    QT_TRANSLATE_NOOP3("QObject", "OrderNum", "model"),
};

const HeaderText kOrdersHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Date/Time", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Dir", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Price", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Vol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Rest", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Marker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "OrderNum", "model"),
};

const HeaderText kSymbolsHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "market_platform", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Market", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Name", "model"),
    QT_TRANSLATE_NOOP3("QObject", "FullName", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Currency", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Commission", "model"),
    QT_TRANSLATE_NOOP3("QObject", "BrokerCommission", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Lot", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Step", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Description", "model"),
    QT_TRANSLATE_NOOP3("QObject", "is_active", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Visible", "model"),
};

} // namespace

bool begin_transaction(QSqlDatabase& db, const Logger& log, const QString& tag)
{
    if (db.transaction())
        return true;
    LogStream(5, log.categories()) << "[" + tag + "] can't start transaction";
    return false;
}

bool commit_transaction(QSqlDatabase& db, const Logger& log, const QString& tag)
{
    if (db.commit())
        return true;
    LogStream(5, log.categories()) << "[" + tag + "] can't commit transaction";
    rollback_transaction(db, log, tag);
    return false;
}

void rollback_transaction(QSqlDatabase& db, const Logger& log, const QString& tag)
{
    if (!db.rollback())
        LogStream(5, log.categories()) << "[" + tag + "] can't rollback transaction";
}

bool connection_usable(QSqlDatabase& db, const Logger& log)
{
    if (db.isValid() && db.isOpen())
        return true;
    LogStream(5, log.categories()) << "Bad database connection";
    return false;
}

void log_exec_failed(const Logger& log, const QString& tag, const QSqlQuery& query)
{
    LogStream(5, log.categories()) << "[" + tag + "] exec failed:" << query.lastError().text()
                                   << ", req:" << query.lastQuery();
}

QVariantList translated_headers(const HeaderText* texts, int count)
{
    QVariantList headers;
    headers.reserve(count);
    for (int i = 0; i < count; ++i)
        headers.append(QCoreApplication::translate("QObject", texts[i].source, texts[i].comment));
    return headers;
}

void set_model_headers(TableModel* model, const HeaderText* texts, int count)
{
    const QVariantList headers = translated_headers(texts, count);
    for (int i = 0; i < headers.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, headers.at(i));
}

bool fill_from_query(TableModel* model, QSqlQuery& query, const Logger& log, const QString& tag)
{
    TableModel read;
    read.fillFromQuery(query);
    if (query.lastError().isValid()) {
        log_exec_failed(log, tag, query);
        return false;
    }
    QVariantList headers;
    const int columns = read.columnCount();
    for (int c = 0; c < columns; ++c)
        headers.append(read.headerData(c, Qt::Horizontal));
    QList<QVariantList> rows;
    const int count = read.rowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(read.data(read.index(r, c)));
        rows.append(cells);
    }
    model->setContents(headers, rows);
    return true;
}

qint64 make_query_id(QSqlDatabase& db, const Logger& log)
{
    if (!connection_usable(db, log))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(" execute procedure make_query_id ")) || !q.next()) {
        log_exec_failed(log, QStringLiteral("make_query_id"), q);
        return 0;
    }
    bool ok = false;
    const qint64 id = q.value(0).toLongLong(&ok);
    if (!ok) {
        log_exec_failed(log, QStringLiteral("make_query_id"), q);
        return 0;
    }
    if (id <= 0)
        LogStream(5, log.categories()) << "[make_query_id] no query id:" << id;
    return id;
}

QString filter_list_text(const QVector<qint64>& ids)
{
    QString text;
    text.reserve(1 + ids.size() * 8);
    text.append(QLatin1Char('~'));
    for (qint64 id : ids) {
        text.append(QString::number(id));
        text.append(QLatin1Char('~'));
    }
    return text;
}

bool insert_filter_data(QSqlDatabase& db, qint64 queryId, int kind, const QVector<qint64>& ids, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    if (ids.isEmpty())
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" execute procedure add_filter (?, ?, ?, ?) "));
    q.addBindValue(queryId);
    q.addBindValue(kind);
    q.addBindValue(QVariant(QVariant::LongLong));
    q.addBindValue(filter_list_text(ids));
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("insert_filter_data"), q);
        return false;
    }
    return true;
}

bool make_filter_ids(QSqlDatabase& db, const DatabaseGateway::RequestFilters& request, qint64* accounts,
    qint64* traders, qint64* symbols, const Logger& log)
{
    *accounts = 0;
    *traders = 0;
    *symbols = 0;
    if (!request.useAccounts && !request.useTraders && !request.useSymbols)
        return true;
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("make_filter_ids");
    // The rows must be committed before the selection reads them.
    if (!begin_transaction(db, log, tag))
        return false;
    const qint64 id = make_query_id(db, log);
    if (id <= 0) {
        rollback_transaction(db, log, tag);
        return false;
    }
    struct Kind {
        bool used;
        int kind;
        const QVector<qint64>* ids;
        qint64* out;
    };
    const Kind kinds[] = { { request.useAccounts, kAccountsKind, &request.accountIds, accounts },
        { request.useTraders, kTradersKind, &request.traderIds, traders },
        { request.useSymbols, kSymbolsKind, &request.symbolIds, symbols } };
    for (const Kind& k : kinds) {
        if (!k.used)
            continue;
        if (!insert_filter_data(db, id, k.kind, *k.ids, log)) {
            rollback_transaction(db, log, tag);
            return false;
        }
        *k.out = id;
    }
    return commit_transaction(db, log, tag);
}

QVector<QVariant> filter_parameters(
    const DatabaseGateway::RequestFilters& request, qint64 accounts, qint64 traders, qint64 symbols)
{
    QVector<QVariant> values;
    values.reserve(10);
    values << QVariant(accounts) << QVariant(traders) << QVariant(symbols) << QVariant(request.direction);
    values << (request.begin.isValid() ? QVariant(request.begin) : QVariant(QVariant::DateTime));
    values << (request.end.isValid() ? QVariant(request.end) : QVariant(QVariant::DateTime));
    values << (request.timeFrom.isValid() ? QVariant(request.timeFrom) : QVariant(QVariant::Time));
    values << (request.timeTo.isValid() ? QVariant(request.timeTo) : QVariant(QVariant::Time));
    values << QVariant(request.lowBound.isEmpty() ? QStringLiteral("-1e300") : request.lowBound);
    values << QVariant(request.highBound.isEmpty() ? QStringLiteral("1e300") : request.highBound);
    return values;
}

bool prepare_filtered_query(QSqlDatabase& db, QSqlQuery& q, const QString& statement,
    const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    qint64 accounts = 0;
    qint64 traders = 0;
    qint64 symbols = 0;
    if (!make_filter_ids(db, request, &accounts, &traders, &symbols, log))
        return false;
    q.setForwardOnly(true);
    q.prepare(statement);
    for (const QVariant& value : filter_parameters(request, accounts, traders, symbols))
        q.addBindValue(value);
    return true;
}

bool deal_row_less(const DealViewRow& a, const DealViewRow& b)
{
    if (a.moment != b.moment)
        return a.moment < b.moment;
    return a.dealNum < b.dealNum;
}

bool fill_deals_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QVariantList headers = translated_headers(kDealsHeaders, header_count(kDealsHeaders));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral(" select d.id, d.account_id, a.name, d.trader_id, tr.name, d.symbol_id, s.name, d.deal_num,"
                       " d.order_num, cast(d.dt as varchar(32)), d.direction, d.price, d.volume, d.marker, d.is_valid"
                       " from deals d"
                       " join accounts a on a.id = d.account_id"
                       " join traders tr on tr.id = d.trader_id"
                       " join symbols s on s.id = d.symbol_id "));
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("fill_deals_model"), q);
        return false;
    }
    const RequestMatcher matcher(request);
    NameCache accounts;
    NameCache traders;
    NameCache symbols;
    const QVariant buy(QStringLiteral("buy"));
    const QVariant sell(QStringLiteral("sell"));
    const QVariant valid(QString(QLatin1String("")));
    const QVariant disabled(QStringLiteral("DEL"));
    QVector<DealViewRow> kept;
    while (q.next()) {
        QDate day;
        QTime time;
        if (!parse_timestamp_text(q.value(9).toString(), &day, &time)) {
            LogStream(5, log.categories()) << "[fill_deals_model] convert error";
            return false;
        }
        const qint64 accountId = q.value(1).toLongLong();
        const qint64 traderId = q.value(3).toLongLong();
        const qint64 symbolId = q.value(5).toLongLong();
        const int direction = q.value(10).toInt();
        const double volume = q.value(12).toDouble();
        const qint64 moment = pack_moment(day, time);
        if (!matcher.passes(direction, moment, time.msecsSinceStartOfDay(), accountId, traderId, symbolId, volume))
            continue;
        DealViewRow row;
        row.moment = moment;
        row.dealNum = q.value(7).toULongLong();
        row.cells.reserve(12);
        row.cells << QVariant(q.value(0).toULongLong()) << QVariant(accounts.name(accountId, q.value(2)))
                  << QVariant(traders.name(traderId, q.value(4))) << QVariant(symbols.name(symbolId, q.value(6)))
                  << QVariant(QDateTime(day, time)) << (direction < 1 ? buy : sell) << QVariant(q.value(11).toDouble())
                  << QVariant(volume) << QVariant(q.value(13).toString())
                  << (q.value(14).toInt() != 0 ? valid : disabled) << QVariant(row.dealNum)
                  << QVariant(q.value(8).toULongLong());
        kept.append(std::move(row));
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, QStringLiteral("fill_deals_model"), q);
        return false;
    }
    std::stable_sort(kept.begin(), kept.end(), deal_row_less);
    QList<QVariantList> rows;
    rows.reserve(kept.size());
    for (DealViewRow& row : kept)
        rows.append(std::move(row.cells));
    model->setContents(headers, rows);
    return true;
}

bool fill_deals2_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("fill_deals2_model");
    // The filter rows are committed before the selection reads them.
    if (!begin_transaction(db, log, tag))
        return false;
    const qint64 id = make_query_id(db, log);
    if (id <= 0) {
        rollback_transaction(db, log, tag);
        return false;
    }
    const bool byOrders = !request.orderIds.isEmpty();
    if (!byOrders && request.tradeIds.isEmpty()) {
        if (!commit_transaction(db, log, tag))
            return false;
        model->clearRows();
        return true;
    }
    {
        const QVector<qint64>& ids = byOrders ? request.orderIds : request.tradeIds;
        QSqlQuery add(db);
        add.prepare(QStringLiteral(" execute procedure add_filter (?, ?, ?, NULL) "));
        for (qint64 entry : ids) {
            add.bindValue(0, id);
            add.bindValue(1, byOrders ? kOrdersKind : kTradesKind);
            add.bindValue(2, entry);
            if (!add.exec()) {
                log_exec_failed(log, tag, add);
                rollback_transaction(db, log, tag);
                return false;
            }
        }
    }
    if (!commit_transaction(db, log, tag))
        return false;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select d.id, a.name, tr.name, s.name, rpad(cast(d.dt as varchar(32)), 32),"
                             " trim(iif(d.direction > 0, 'sell', 'buy')), d.price, d.volume,"
                             " d.part_volume, d.marker, trim(iif(d.is_valid > 0, '', 'DEL')),"
                             " d.deal_num, d.order_num"
                             " from get_deals2 (%1) d"
                             " join get_accounts (0) a on a.id = d.account_id"
                             " join get_traders (0) tr on tr.id = d.trader_id"
                             " join get_symbols (0) s on s.id = d.symbol_id"
                             " order by d.deal_num ")
                  .arg(byOrders ? QLatin1String("?, NULL") : QLatin1String("NULL, ?")));
    q.addBindValue(id);
    if (!q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    if (!fill_from_query(model, q, log, tag))
        return false;
    set_model_headers(model, kDeals2Headers, header_count(kDeals2Headers));
    return true;
}

bool fill_orders_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    QSqlQuery q(db);
    if (!prepare_filtered_query(db, q,
            QStringLiteral(" select o.id, a.name, tr.name, s.name, rpad(cast(o.dt as varchar(32)), 32),"
                           " trim(iif(o.direction > 0, 'sell', 'buy')), o.price, o.volume,"
                           " o.rest, o.marker, o.order_num"
                           " from get_orders (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) o"
                           " join get_accounts (0) a on a.id = o.account_id"
                           " join get_traders (0) tr on tr.id = o.trader_id"
                           " join get_symbols (0) s on s.id = o.symbol_id"
                           " order by o.order_num "),
            request, log))
        return false;
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("fill_orders_model"), q);
        return false;
    }
    if (!fill_from_query(model, q, log, QStringLiteral("fill_orders_model")))
        return false;
    set_model_headers(model, kOrdersHeaders, header_count(kOrdersHeaders));
    return true;
}

bool fill_symbols_model(QSqlDatabase& db, TableModel* model, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    // The platform codes are the program's own constants, not data.
    static const int codes[] = { 101, 102, 121, 122, 301, 321, 322, 1 };
    QString sql = QStringLiteral(
        " select id, market_platform,"
        " trim(case market_platform when %1 then 'RTS_Standart' when %2 then 'RTS_Classica'"
        " when %3 then 'RTS_Futures' when %4 then 'RTS_Options' when %5 then 'UX_Spot'"
        " when %6 then 'UX_Futures' when %7 then 'UX_Options' when %8 then 'MICEX'"
        " else 'Unknown' end) as market,"
        " name, full_name, currency, commission, broker_commission, lot_volume, step, description, is_active,"
        " trim(iif(is_active > 0, '', 'Hidden')) as visible"
        " from get_symbols (?) order by id ");
    for (int code : codes)
        sql = sql.arg(code);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(qint64(0));
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("fill_symbols_model"), q);
        return false;
    }
    if (!fill_from_query(model, q, log, QStringLiteral("fill_symbols_model")))
        return false;
    set_model_headers(model, kSymbolsHeaders, header_count(kSymbolsHeaders));
    return true;
}
