#include "referencedata.h"

#include "journalviews.h"
#include "logger.h"
#include "logstream.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char* const kSymbolColumns
    = " select ID, MARKET_PLATFORM, NAME, FULL_NAME, CURRENCY, COMMISSION_TYPE,         COMMISSION, "
      "BROKER_COMMISSION,         USE_LOT, LOT_VOLUME, STEP, STEP_MODIFIER, DESCRIPTION, EXPIRATION, RISK, "
      "IS_ACTIVE   from get_symbols (NULL) ";

QVariant nullInt()
{
    return QVariant(QVariant::Int);
}

QVariant nullDouble()
{
    return QVariant(QVariant::Double);
}

// The edits' form of a failed statement: ", req =" before the statement.
void log_edit_failed(const Logger& log, const QString& tag, const QString& error, const QString& statement)
{
    LogStream(5, log.categories()) << "[" + tag + "] exec failed:" << error << ", req =" << statement;
}

QString listStatement(const QString& select, bool onlyActive)
{
    QString sql = select;
    if (onlyActive)
        sql += QStringLiteral(" where is_active > 0 ");
    sql += QStringLiteral(" order by name ");
    return sql;
}

// Runs a list select and hands each row to `take`; the rows reach `out`
// only when the whole read succeeded.
template <typename Entry, typename Take>
bool read_list(
    QSqlDatabase& db, const QString& sql, const QString& tag, QVector<Entry>* out, const Logger& log, Take take)
{
    QVector<Entry> fresh;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The statement as built: without a connection the query holds none.
        if (!q.exec(sql)) {
            LogStream(5, log.categories()) << "[" + tag + "] exec failed:" << q.lastError().text() << ", req:" << sql;
            return false;
        }
        while (q.next())
            fresh.append(take(q));
        if (q.lastError().isValid()) {
            LogStream(5, log.categories()) << "[" + tag + "] exec failed:" << q.lastError().text() << ", req:" << sql;
            return false;
        }
    }
    out->swap(fresh);
    return true;
}

template <typename Entry>
bool read_names(QSqlDatabase& db, const QString& select, bool onlyActive, const QString& tag, QVector<Entry>* out,
    const Logger& log)
{
    return read_list(db, listStatement(select, onlyActive), tag, out, log, [](const QSqlQuery& q) {
        Entry entry;
        entry.id = q.value(0).toLongLong();
        entry.name = q.value(1).toString();
        entry.active = q.value(2).toInt() != 0;
        return entry;
    });
}

// Runs the prepared statement once per row, `bind` setting its values, all
// in one transaction: all rows or none.
template <typename Row, typename Bind>
bool write_rows(
    QSqlDatabase& db, const QString& sql, const QString& tag, const QVector<Row>& rows, const Logger& log, Bind bind)
{
    if (!begin_transaction(db, log, tag))
        return false;
    QString error;
    QString statement;
    bool failed = false;
    {
        QSqlQuery q(db);
        if (!q.prepare(sql)) {
            failed = true;
            error = q.lastError().text();
            statement = sql;
        }
        for (int i = 0; !failed && i < rows.size(); ++i) {
            bind(q, rows.at(i));
            if (!q.exec()) {
                failed = true;
                error = q.lastError().text();
                statement = q.lastQuery();
            }
        }
    }
    if (failed) {
        rollback_transaction(db, log, tag);
        log_edit_failed(log, tag, error, statement);
        return false;
    }
    return commit_transaction(db, log, tag);
}

template <typename Entry>
bool write_names(
    QSqlDatabase& db, const QString& sql, const QString& tag, const QVector<Entry>& entries, const Logger& log)
{
    return write_rows(db, sql, tag, entries, log, [](QSqlQuery& q, const Entry& entry) {
        q.bindValue(0, entry.name);
        q.bindValue(1, entry.active ? 1 : 0);
        q.bindValue(2, entry.id);
    });
}

QVariant positiveOrNull(double value)
{
    return value < 0 ? nullDouble() : QVariant(value);
}

} // namespace

QString listed_currency(const QString& currency)
{
    if (currency.toLower() == QLatin1String("rub"))
        return QStringLiteral("RUR");
    return currency;
}

DatabaseGateway::SymbolInfo symbol_from_row(const QSqlQuery& q)
{
    DatabaseGateway::SymbolInfo s;
    s.id = q.value(0).toLongLong();
    s.marketPlatform = q.value(1).toInt();
    s.name = q.value(2).toString();
    s.fullName = q.value(3).toString();
    s.currency = q.value(4).toString();
    s.commissionType = q.value(5).toInt();
    s.commission = q.value(6).toDouble();
    s.brokerCommission = q.value(7).toDouble();
    s.useLot = q.value(8).toInt();
    s.lotVolume = q.value(9).toDouble();
    s.step = q.value(10).toDouble();
    s.stepModifier = q.value(11).toDouble();
    s.description = q.value(12).toString();
    s.expiration = q.value(13).toDate();
    s.risk = q.value(14).toDouble();
    s.isActive = q.value(15).toInt();
    return s;
}

bool read_symbol_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::SymbolInfo>* out, bool onlyActive, const Logger& log)
{
    return read_list(db, listStatement(QLatin1String(kSymbolColumns), onlyActive), QStringLiteral("fillSymbolEntries"),
        out, log, [](const QSqlQuery& q) {
            DatabaseGateway::SymbolInfo s = symbol_from_row(q);
            s.currency = listed_currency(s.currency);
            return s;
        });
}

bool read_account_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::AccountInfo>* out, bool onlyActive, const Logger& log)
{
    return read_names(db, QStringLiteral(" select ID, NAME, IS_ACTIVE   from get_accounts (NULL) "), onlyActive,
        QStringLiteral("fillAccountEntries"), out, log);
}

bool read_trader_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::TraderInfo>* out, bool onlyActive, const Logger& log)
{
    return read_names(db, QStringLiteral(" select ID, NAME, IS_ACTIVE   from get_traders (NULL) "), onlyActive,
        QStringLiteral("fillTraderEntries"), out, log);
}

bool write_active_state(QSqlDatabase& db, int tableId, qint64 id, bool active, const Logger& log)
{
    const QString tag = QStringLiteral("changeActiveState");
    QString table;
    switch (tableId) {
    case DatabaseGateway::Accounts:
        table = QStringLiteral("ACCOUNTS");
        break;
    case DatabaseGateway::Traders:
        table = QStringLiteral("TRADERS");
        break;
    case DatabaseGateway::Symbols:
        table = QStringLiteral("SYMBOLS");
        break;
    default:
        LogStream(5, log.categories()) << "[changeActiveState] unknown table id:" << tableId;
        return false;
    }
    // The table name comes from the fixed list above, never from data.
    const QString sql = QStringLiteral(" update ") + table + QStringLiteral(" set is_active = ? where id = ? ");
    return write_rows(db, sql, tag, QVector<qint64> { id }, log, [active](QSqlQuery& q, qint64 rowId) {
        q.addBindValue(active ? 1 : 0);
        q.addBindValue(rowId);
    });
}

bool write_accounts(QSqlDatabase& db, const QVector<DatabaseGateway::AccountInfo>& accounts, const Logger& log)
{
    return write_names(db, QStringLiteral(" update accounts set NAME = ?, IS_ACTIVE = ?       where id = ? "),
        QStringLiteral("updateAccounts"), accounts, log);
}

bool write_traders(QSqlDatabase& db, const QVector<DatabaseGateway::TraderInfo>& traders, const Logger& log)
{
    return write_names(db, QStringLiteral(" update traders set NAME = ?, IS_ACTIVE = ?       where id = ? "),
        QStringLiteral("updateTraders"), traders, log);
}

bool store_symbol_rows(QSqlDatabase& db, const QVector<DatabaseGateway::SymbolInfo>& symbols, const Logger& log)
{
    const QString tag = QStringLiteral("updateSymbols");
    const QString sql = QStringLiteral(
        " update symbols set MARKET_PLATFORM = ?, STEPTYPE_ID = ?, NAME = ?, FULL_NAME = ?,       DESCRIPTION = ?, "
        "COMMISSION_TYPE = ?, COMMISSION = ?, BROKER_COMMISSION = ?,       USE_LOT = ?, LOT_VOLUME = ?, STEP = ?, "
        "STEP_MODIFIER = ?, RISK = ?, IS_ACTIVE = ?       where id = ? ");
    return write_rows(db, sql, tag, symbols, log, [](QSqlQuery& q, const DatabaseGateway::SymbolInfo& s) {
        q.bindValue(0, s.marketPlatform);
        q.bindValue(1, s.currency.toUpper() == QLatin1String("USD") ? 2 : 1);
        q.bindValue(2, s.name);
        q.bindValue(3, s.fullName);
        q.bindValue(4, s.description);
        q.bindValue(5, s.commissionType);
        q.bindValue(6, s.commission);
        q.bindValue(7, s.brokerCommission);
        q.bindValue(8, s.useLot);
        q.bindValue(9, s.lotVolume);
        q.bindValue(10, s.step);
        q.bindValue(11, s.stepModifier);
        q.bindValue(12, s.risk);
        q.bindValue(13, s.isActive != 0 ? 1 : 0);
        q.bindValue(14, s.id);
    });
}

bool update_symbol_rows(QSqlDatabase& db, const QVector<DatabaseGateway::SymbolInfo>& symbols, const Logger& log)
{
    const QString tag = QStringLiteral("updateSymbols");
    const QString sql
        = QStringLiteral(" execute procedure update_symbol (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ");
    // One transaction per symbol: the symbols before a failing one stay updated.
    for (const DatabaseGateway::SymbolInfo& s : symbols) {
        if (!begin_transaction(db, log, tag))
            return false;
        QString error;
        bool ok = false;
        {
            QSqlQuery q(db);
            ok = q.prepare(sql);
            if (ok) {
                q.addBindValue(s.id);
                q.addBindValue(s.marketPlatform < 0 ? nullInt() : QVariant(s.marketPlatform));
                if (s.currency.isEmpty())
                    q.addBindValue(nullInt());
                else
                    q.addBindValue(s.currency == QLatin1String("USD") ? 2 : 1);
                q.addBindValue(s.name);
                q.addBindValue(s.fullName);
                q.addBindValue(s.description);
                q.addBindValue(s.commissionType < 0 ? nullInt() : QVariant(s.commissionType));
                q.addBindValue(s.commission < -0.00001 ? nullDouble() : QVariant(s.commission));
                q.addBindValue(s.brokerCommission < -0.00001 ? nullDouble() : QVariant(s.brokerCommission));
                q.addBindValue(s.useLot < 0 ? nullInt() : QVariant(s.useLot != 0 ? 1 : 0));
                q.addBindValue(positiveOrNull(s.lotVolume));
                q.addBindValue(positiveOrNull(s.step));
                q.addBindValue(positiveOrNull(s.stepModifier));
                q.addBindValue(s.expiration.isValid() ? QVariant(s.expiration) : QVariant(QVariant::Date));
                q.addBindValue(positiveOrNull(s.risk));
                q.addBindValue(s.isActive < 0 ? nullInt() : QVariant(s.isActive));
                q.addBindValue(QVariant(QVariant::String));
                ok = q.exec();
            }
            if (!ok)
                error = q.lastError().text();
        }
        if (!ok) {
            rollback_transaction(db, log, tag);
            log_edit_failed(log, tag, error, sql);
            return false;
        }
        if (!commit_transaction(db, log, tag))
            return false;
    }
    return true;
}

qint64 insert_symbol_row(
    QSqlDatabase& db, int marketPlatform, const QString& name, const QString& fullName, const Logger& log)
{
    const QString tag = QStringLiteral("updateSymbols");
    const QString sql = QStringLiteral(" execute procedure insert_symbol (?, ?, ?) ");
    if (!begin_transaction(db, log, tag))
        return 0;
    QString error;
    bool answered = false;
    QVariant id;
    {
        QSqlQuery q(db);
        if (q.prepare(sql)) {
            q.addBindValue(marketPlatform);
            q.addBindValue(name);
            q.addBindValue(fullName);
            answered = q.exec() && q.next();
            if (answered)
                id = q.value(0);
        }
        if (!answered)
            error = q.lastError().text();
    }
    if (!answered) {
        rollback_transaction(db, log, tag);
        log_edit_failed(log, tag, error, sql);
        return 0;
    }
    if (id.isNull() || id.toLongLong() <= 0) {
        rollback_transaction(db, log, tag);
        LogStream(5, log.categories()) << "[updateSymbols] NULL";
        return 0;
    }
    if (!commit_transaction(db, log, tag))
        return 0;
    return id.toLongLong();
}

QMap<QString, int> read_active_step_types(QSqlDatabase& db, const Logger& log)
{
    const QString tag = QStringLiteral("activeSymbolStepTypes");
    QMap<QString, int> types;
    if (!begin_transaction(db, log, tag))
        return types;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ok = q.prepare(QStringLiteral("select steptype_id, name from symbols where is_active = 1")) && q.exec();
        if (ok) {
            while (q.next())
                types.insert(q.value(1).toString(), q.value(0).toInt());
            ok = !q.lastError().isValid();
        }
    }
    if (!ok) {
        rollback_transaction(db, log, tag);
        return QMap<QString, int>();
    }
    if (!commit_transaction(db, log, tag))
        return QMap<QString, int>();
    return types;
}

bool read_reference_ids(QSqlDatabase& db, const QString& account, const QString& trader, const QString& symbol,
    qint64* accountId, qint64* traderId, qint64* symbolId, const Logger& log)
{
    const QString tag = QStringLiteral("p_get_ids");
    const QString sql = QStringLiteral(" execute procedure p_get_ids(?, ?, ?, NULL) ");
    // The procedure creates missing names, so its writes are committed here.
    if (!begin_transaction(db, log, tag))
        return false;
    qint64 ids[3] = { -1, -1, -1 };
    QString error;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ok = q.prepare(sql);
        if (ok) {
            q.addBindValue(account);
            q.addBindValue(trader);
            q.addBindValue(symbol);
            ok = q.exec();
        }
        // An executed procedure answers one row; the driver repeats it on
        // every further fetch, so only the first is read.
        if (ok && q.next()) {
            for (int c = 0; c < 3; ++c)
                ids[c] = q.value(c).toLongLong();
        }
        if (!ok)
            error = q.lastError().text();
    }
    if (!ok) {
        rollback_transaction(db, log, tag);
        log_edit_failed(log, tag, error, sql);
        return false;
    }
    if (!commit_transaction(db, log, tag))
        return false;
    if (accountId)
        *accountId = ids[0];
    if (traderId)
        *traderId = ids[1];
    if (symbolId)
        *symbolId = ids[2];
    return true;
}

bool is_contract_code(const QString& name)
{
    static const QRegularExpression futures(QStringLiteral("^(\\w{2})[FGHJKMNQUVXZ]\\d$"));
    static const QRegularExpression options(QStringLiteral("^(\\w{2})[\\d\\.]+[AB]?[MNOPQRSTUVWXABCDEFGHIJKL]\\d$"));
    // "$" also matches before a final line feed: the match must be the whole name.
    for (const QRegularExpression* pattern : { &futures, &options }) {
        const QRegularExpressionMatch m = pattern->match(name);
        if (m.hasMatch() && m.capturedLength(0) == name.size())
            return true;
    }
    return false;
}

QVector<DatabaseGateway::SymbolInfo> look_up_new_contracts(
    QSqlDatabase& db, const QSet<QString>& names, const QSet<QString>& known, QSet<QString>* missing)
{
    QVector<DatabaseGateway::SymbolInfo> found;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool prepared = false;
    for (const QString& name : names) {
        if (!is_contract_code(name) || known.contains(name))
            continue;
        if (!prepared) {
            if (!q.prepare(QLatin1String(kSymbolColumns) + QStringLiteral("where name = ? "))) {
                missing->insert(name);
                continue;
            }
            prepared = true;
        }
        q.bindValue(0, name);
        if (!q.exec() || !q.next()) {
            missing->insert(name);
            continue;
        }
        found.append(symbol_from_row(q));
    }
    return found;
}
