#include "exporter.h"

#include "appsettings.h"
#include "firebirdattachment.h"
#include "firebirdengine.h"
#include "firebirdquery.h"
#include "plaintables.h"
#include "secretstore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFutureInterface>
#include <QHash>
#include <QMessageLogger>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <memory>

namespace {

const char* const kDriver = "QIBASE";

#define EXPORT_DEBUG(text) QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("%s", qUtf8Printable(text))

struct SymbolRecord
{
    int marketPlatform = 0;
    int stepType = 0;
    QString name;
    QString fullName;
    QString description;
    int commissionType = 0;
    double commission = 0;
    double brokerCommission = 0;
    int useLot = 0;
    int lotVolume = 0;
    double step = 0;
    double stepModifier = 1.0;
    double risk = 0;
    QDate expiration;
    bool active = true;
};

struct DealRecord
{
    quint64 dealNumber = 0;
    quint64 orderNumber = 0;
    QString account;
    QString strategy;
    QString symbol;
    int marketPlatform = 0;
    QDateTime dt;
    bool sell = false;
    double price = 0;
    double volume = 0;
    QString marker;
    bool valid = true;
};

struct OrderRecord
{
    quint64 orderNumber = 0;
    QString account;
    QString strategy;
    QString symbol;
    int marketPlatform = 0;
    QDateTime dt;
    bool sell = false;
    double price = 0;
    double volume = 0;
    double rest = 0;
    QString marker;
};

struct DiaryComment
{
    QDate day;
    QString comment;
};

struct RateRecord
{
    QDate day;
    double rate = 0;
    int exchangeConfirmed = 0;
};

struct Records
{
    QVector<SymbolRecord> symbols;
    QVector<DealRecord> deals;
    QVector<DiaryComment> diary;
    QVector<RateRecord> rates;
    QVector<OrderRecord> orders;
};

// Rows that did not reach the target although the transfer went on.
struct Shortfall
{
    int unreadDeals = 0;
    int unreadOrders = 0;
    bool symbolsUnread = false;
    bool diaryUnread = false;
    bool ratesUnread = false;
    int symbols = 0;
    int diary = 0;
    int rates = 0;
    int refusedDeals = 0;
    int refusedOrders = 0;

    QString text() const
    {
        QStringList parts;
        if (symbolsUnread)
            parts << QStringLiteral("the symbols could not be read");
        if (diaryUnread)
            parts << QStringLiteral("the diary could not be read");
        if (ratesUnread)
            parts << QStringLiteral("the USD rates could not be read");
        if (unreadDeals)
            parts << QStringLiteral("%1 deals could not be read").arg(unreadDeals);
        if (unreadOrders)
            parts << QStringLiteral("%1 orders could not be read").arg(unreadOrders);
        if (symbols)
            parts << QStringLiteral("%1 symbols were not written").arg(symbols);
        if (diary)
            parts << QStringLiteral("%1 diary comments were not written").arg(diary);
        if (rates)
            parts << QStringLiteral("%1 USD rates were not written").arg(rates);
        if (refusedDeals)
            parts << QStringLiteral("%1 deals were refused by the target").arg(refusedDeals);
        if (refusedOrders)
            parts << QStringLiteral("%1 orders were refused by the target").arg(refusedOrders);
        return parts.isEmpty() ? QString() : QStringLiteral("Not everything was copied: ") + parts.join(QStringLiteral("; "));
    }
};

QString adminPassword()
{
    AppSettings settings;
    return SecretStore::databasePassword(settings);
}

// A null text binds NULL; names and markers must bind as ''.
QString text(const QVariant& value)
{
    const QString s = value.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

QString freeConnectionName(const QString& base)
{
    if (!QSqlDatabase::contains(base))
        return base;
    for (int i = 2;; ++i) {
        const QString name = base + QLatin1Char('_') + QString::number(i);
        if (!QSqlDatabase::contains(name))
            return name;
    }
}

bool isLockError(const QString& t)
{
    return t.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("\"lock\" operation"), Qt::CaseInsensitive);
}

QString openFailure(const QString& path, const QString& error)
{
    EXPORT_DEBUG(QStringLiteral("Export: ") + path + QStringLiteral(": ") + error);
    if (isLockError(error))
        return QStringLiteral("Can't open database: \"%1\" is in use by a running program; "
                              "close equity and try again").arg(path);
    return QStringLiteral("Can't open database");
}

// One QIBASE connection of this thread, removed again by the destructor.
class Connection
{
public:
    Connection(const QString& baseName, const QString& path)
        : m_name(freeConnectionName(baseName)), m_path(path)
    {
        m_db = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_name);
        const QString host = FirebirdEngine::hostName();
        if (!host.isEmpty())
            m_db.setHostName(host);
        m_db.setDatabaseName(path);
        m_db.setUserName(QStringLiteral("SYSDBA"));
        m_db.setPassword(adminPassword());
    }
    ~Connection()
    {
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& db() { return m_db; }

    // Opens the file; on failure `failure` is the error text to report.
    bool open(QString* failure)
    {
        if (m_db.open())
            return true;
        *failure = openFailure(m_path, m_db.lastError().text());
        return false;
    }

private:
    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
};

// A file read without its triggers, procedures, views and computed columns.
struct Source
{
    FirebirdAttachment db;
    PlainTables tables;
};

bool openSource(Source* source, const QString& path, QString* failure)
{
    if (!source->db.attach(path, FirebirdEngine::hostName(), adminPassword())) {
        *failure = openFailure(path, source->db.lastError());
        return false;
    }
    QString error;
    if (!source->tables.load(source->db, &error)) {
        *failure = openFailure(path, error);
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool tableExists(Source& source, const char* upperName)
{
    FirebirdQuery q(source.db);
    if (!q.prepare(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?")))
        return false;
    q.addBindValue(QString::fromLatin1(upperName));
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

// The target's own procedure: it is a journal of this build's schema.
bool initialize(QSqlDatabase& db, const QString& ordersPath)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral(" execute procedure initialize (?) ")))
        return false;
    q.addBindValue(ordersPath);
    if (!q.exec() || !q.next()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        return false;
    }
    return q.value(0).toInt() > 0;
}

const char* const kVersionSql = " select value_str from properties where name = 'version' ";

// The schema version of an open file; false when it has none.
bool readVersion(QSqlDatabase& db, QString* version)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(kVersionSql)) || !q.next())
        return false;
    *version = q.value(0).toString();
    return true;
}

bool readVersion(Source& source, QString* version)
{
    FirebirdQuery q(source.db);
    if (!source.tables.readable(QStringLiteral("PROPERTIES"), {QStringLiteral("NAME"), QStringLiteral("VALUE_STR")})
        || !q.exec(QLatin1String(kVersionSql)) || !q.next())
        return false;
    *version = q.value(0).toString();
    return true;
}

// True unless `properties` is sure to run no code of the file on a write:
// no active trigger (CHECK constraints and cascading keys are triggers too),
// no domain check and no expression index.
bool propertiesRunCodeOnWrite(Source& source)
{
    FirebirdQuery q(source.db);
    if (!q.exec(QStringLiteral(
            " select (select count(*) from rdb$triggers where rdb$relation_name = 'PROPERTIES'"
            " and coalesce(rdb$trigger_inactive, 0) = 0)"
            " + (select count(*) from rdb$indices where rdb$relation_name = 'PROPERTIES'"
            " and rdb$expression_blr is not null)"
            " + (select count(*) from rdb$relation_fields f join rdb$fields d on d.rdb$field_name = f.rdb$field_source"
            " where f.rdb$relation_name = 'PROPERTIES' and d.rdb$validation_blr is not null)"
            " from rdb$database "))
        || !q.next()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
        return true;
    }
    return q.value(0).toLongLong() > 0;
}

// What the journal's own `initialize` records, without running its code:
// false without a 'version' row; else the orders file's path ('' for none)
// goes into 'orders_db_path' when it differs, unless the write could run
// code of the file.
bool recordOrdersPath(Source& source, const QString& ordersPath)
{
    QString version;
    if (!readVersion(source, &version))
        return false;
    const QString path = ordersPath.isNull() ? QStringLiteral("") : ordersPath;
    {
        FirebirdQuery q(source.db);
        if (!q.prepare(QStringLiteral(" select count(*) from properties where name = 'orders_db_path'"
                                      " and value_str is not distinct from cast(? as varchar(4000)) "))) {
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
            return false;
        }
        q.addBindValue(path);
        if (!q.exec() || !q.next()) {
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
            return false;
        }
        if (q.value(0).toLongLong() > 0)
            return true;
    }
    if (propertiesRunCodeOnWrite(source)) {
        EXPORT_DEBUG(QStringLiteral("Export: properties of the source run code on a write; orders_db_path not recorded"));
        return true;
    }
    if (!source.db.beginWrite()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + source.db.lastError());
        return false;
    }
    bool ok = false;
    {
        FirebirdQuery q(source.db);
        ok = q.prepare(QStringLiteral(" update or insert into properties (name, value_str)"
                                      " values ('orders_db_path', ?) matching (name) "));
        if (ok) {
            q.addBindValue(path);
            ok = q.exec();
        }
        if (!ok)
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
    }
    if (!ok) {
        source.db.rollback();
        return false;
    }
    if (!source.db.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + source.db.lastError());
        return false;
    }
    return true;
}

bool count(Source& source, const char* table, const char* sql, qint64* n)
{
    FirebirdQuery q(source.db);
    if (!source.tables.readable(QLatin1String(table))) {
        EXPORT_DEBUG(QStringLiteral("Export: %1 is no table").arg(QLatin1String(table)));
        return false;
    }
    if (!q.exec(QLatin1String(sql)) || !q.next()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
        return false;
    }
    *n = q.value(0).toLongLong();
    return true;
}

// Deals of `source`; orders from `ordersDb` (the orders file or the deals file).
// With no orders file a deals file without an `orders` table has no orders.
bool get_records_count(Source& source, Source& ordersDb, bool ordersFile, qint64* deals, qint64* orders)
{
    EXPORT_DEBUG(QStringLiteral("Export: get records count..."));
    if (!count(source, "DEALS", "select count(*) from deals", deals))
        return false;
    if (!count(ordersDb, "ORDERS", "select count(*) from orders", orders)) {
        if (ordersFile || tableExists(ordersDb, "ORDERS"))
            return false;
        *orders = 0;
    }
    if (ordersFile)
        EXPORT_DEBUG(QStringLiteral("Export: success!"));
    return true;
}

QStringList upperNames(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* name : names)
        out << QLatin1String(name);
    return out;
}

// The names of accounts, traders and symbols that deals and orders refer to by id.
bool namesReadable(const PlainTables& tables, bool platform)
{
    const QStringList byId = upperNames({"ID", "NAME"});
    return tables.readable(QStringLiteral("ACCOUNTS"), byId) && tables.readable(QStringLiteral("TRADERS"), byId)
        && tables.readable(QStringLiteral("SYMBOLS"), platform ? byId + QStringList{QStringLiteral("MARKET_PLATFORM")} : byId);
}

// True (and logged) when the rows of `q` ended with an error, not at the end.
bool fetchFailed(const FirebirdQuery& q)
{
    if (q.lastError().isEmpty())
        return false;
    EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
    return true;
}

void readSymbols(Source& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting symbols..."));
    const QStringList columns = source.tables.stored(
        QStringLiteral("SYMBOLS"),
        upperNames({"MARKET_PLATFORM", "STEPTYPE_ID", "NAME", "FULL_NAME", "DESCRIPTION", "COMMISSION_TYPE", "COMMISSION",
                    "BROKER_COMMISSION", "USE_LOT", "LOT_VOLUME", "STEP", "STEP_MODIFIER", "RISK", "EXPIRATION",
                    "IS_ACTIVE"}));
    FirebirdQuery q(source.db);
    if (columns.isEmpty()
        || !q.exec(QStringLiteral("select %1 from symbols ").arg(columns.join(QStringLiteral(", "))))) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + (columns.isEmpty() ? QStringLiteral("no stored symbols") : q.lastError()));
        shortfall->symbolsUnread = true;
        return;
    }
    const int platform = q.indexOf(QStringLiteral("MARKET_PLATFORM"));
    const int stepType = q.indexOf(QStringLiteral("STEPTYPE_ID"));
    const int name = q.indexOf(QStringLiteral("NAME"));
    const int fullName = q.indexOf(QStringLiteral("FULL_NAME"));
    const int description = q.indexOf(QStringLiteral("DESCRIPTION"));
    const int commissionType = q.indexOf(QStringLiteral("COMMISSION_TYPE"));
    const int commission = q.indexOf(QStringLiteral("COMMISSION"));
    const int brokerCommission = q.indexOf(QStringLiteral("BROKER_COMMISSION"));
    const int useLot = q.indexOf(QStringLiteral("USE_LOT"));
    const int lotVolume = q.indexOf(QStringLiteral("LOT_VOLUME"));
    const int step = q.indexOf(QStringLiteral("STEP"));
    const int stepModifier = q.indexOf(QStringLiteral("STEP_MODIFIER"));
    const int risk = q.indexOf(QStringLiteral("RISK"));
    const int expiration = q.indexOf(QStringLiteral("EXPIRATION"));
    const int active = q.indexOf(QStringLiteral("IS_ACTIVE"));
    auto value = [&q](int column) { return column >= 0 ? q.value(column) : QVariant(); };
    while (q.next()) {
        SymbolRecord s;
        // Journals without platforms knew RTS futures only, as their deals do.
        s.marketPlatform = platform >= 0 ? q.value(platform).toInt() : 121;
        s.stepType = value(stepType).toInt();
        s.name = text(value(name));
        s.fullName = text(value(fullName));
        s.description = text(value(description));
        s.commissionType = int(std::trunc(value(commissionType).toDouble()));
        if (s.commissionType == 0)
            s.commissionType = 1;
        s.commission = value(commission).toDouble();
        s.brokerCommission = value(brokerCommission).toDouble();
        s.useLot = value(useLot).toInt();
        s.lotVolume = int(std::llround(value(lotVolume).toDouble()));
        s.step = value(step).toDouble();
        const QVariant modifier = value(stepModifier);
        s.stepModifier = modifier.isNull() ? 1.0 : modifier.toDouble();
        s.risk = value(risk).toDouble();
        s.expiration = value(expiration).toDate();
        // A missing or empty flag leaves the symbol visible.
        const QVariant isActive = value(active);
        s.active = isActive.isNull() || isActive.toInt() > 0;
        records->symbols << s;
    }
    if (fetchFailed(q)) {
        records->symbols.clear();
        shortfall->symbolsUnread = true;
        return;
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
}

bool readDealRows(FirebirdQuery& q, Records* records)
{
    while (q.next()) {
        DealRecord d;
        d.dealNumber = q.value(0).toULongLong();
        d.orderNumber = q.value(1).toULongLong();
        d.account = text(q.value(2));
        d.strategy = text(q.value(3));
        d.symbol = text(q.value(4));
        d.marketPlatform = q.value(5).toInt();
        d.dt = QDateTime::fromString(q.value(6).toString().trimmed(), Qt::ISODate);
        d.sell = q.value(7).toInt() >= 0;
        d.price = q.value(8).toDouble();
        d.volume = q.value(9).toDouble();
        d.marker = text(q.value(10));
        d.valid = q.value(11).toInt() > 0;
        records->deals << d;
    }
    return !fetchFailed(q);
}

// Each select is tried only when it reads stored columns of tables alone.
bool readDeals(Source& source, Records* records)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting deals..."));
    // With the deal ids the target keeps the source's order of deals at the same moment.
    const QString columns = QStringLiteral(
        " select d.deal_num, d.order_num, a.name, t.name, s.name, %1, cast(d.dt as varchar(32)),"
        " d.direction, d.price, d.volume, d.marker, d.is_valid"
        " from deals d inner join accounts a on a.id = d.account_id"
        " inner join traders t on t.id = d.trader_id"
        " inner join symbols s on s.id = d.symbol_id%2 ");
    const QStringList dealColumns = upperNames({"ACCOUNT_ID", "TRADER_ID", "SYMBOL_ID", "DEAL_NUM", "ORDER_NUM", "DT",
                                                "DIRECTION", "PRICE", "VOLUME", "MARKER", "IS_VALID"});
    for (const bool ordered : {true, false}) {
        for (const bool platform : {true, false}) {
            const QStringList used = ordered ? dealColumns + QStringList{QStringLiteral("ID")} : dealColumns;
            if (!source.tables.readable(QStringLiteral("DEALS"), used) || !namesReadable(source.tables, platform))
                continue;
            FirebirdQuery q(source.db);
            if (!q.exec(columns.arg(platform ? QStringLiteral("s.market_platform") : QStringLiteral("121"),
                                    ordered ? QStringLiteral(" order by d.id") : QString())))
                continue;
            if (!readDealRows(q, records)) {
                records->deals.clear();
                return false;
            }
            EXPORT_DEBUG(QStringLiteral("Export: Success"));
            return true;
        }
    }
    return false;
}

// Runs `sql` when `table` holds each of `columns` as stored data.
bool selectStored(Source& source, FirebirdQuery& q, const char* table, const QStringList& columns, const char* sql)
{
    if (!source.tables.readable(QLatin1String(table), columns)) {
        EXPORT_DEBUG(QStringLiteral("Export: %1 is no table of these stored columns").arg(QLatin1String(table)));
        return false;
    }
    if (!q.exec(QLatin1String(sql))) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError());
        return false;
    }
    return true;
}

void readDiary(Source& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting diary..."));
    FirebirdQuery q(source.db);
    if (!selectStored(source, q, "DIARY", upperNames({"D", "DICOMMENT"}), " select d, dicomment from diary ")) {
        shortfall->diaryUnread = tableExists(source, "DIARY");
        return;
    }
    while (q.next())
        records->diary << DiaryComment{q.value(0).toDate(), text(q.value(1))};
    if (fetchFailed(q)) {
        records->diary.clear();
        shortfall->diaryUnread = true;
        return;
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success"));
}

void readRates(Source& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting steps..."));
    FirebirdQuery q(source.db);
    if (!selectStored(source, q, "STEPS", upperNames({"D", "RATE", "RTS_UPDATED", "STEPTYPE_ID"}),
                      " select d, rate, rts_updated from steps where steptype_id = 2 ")) {
        shortfall->ratesUnread = tableExists(source, "STEPS");
        return;
    }
    while (q.next())
        records->rates << RateRecord{q.value(0).toDate(), q.value(1).toDouble(), q.value(2).toInt()};
    if (fetchFailed(q)) {
        records->rates.clear();
        shortfall->ratesUnread = true;
        return;
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
}

bool readOrderRows(FirebirdQuery& q, Records* records)
{
    while (q.next()) {
        OrderRecord o;
        o.orderNumber = q.value(0).toULongLong();
        o.account = text(q.value(1));
        o.strategy = text(q.value(2));
        o.symbol = text(q.value(3));
        o.marketPlatform = q.value(4).toInt();
        o.dt = q.value(5).toDateTime();
        o.sell = q.value(6).toInt() >= 0;
        o.price = q.value(7).toDouble();
        o.volume = q.value(8).toDouble();
        o.rest = q.value(9).toDouble();
        o.marker = text(q.value(10));
        records->orders << o;
    }
    return !fetchFailed(q);
}

// Orders of the older layout (names in the row), with or without a platform;
// then the layout that refers to names by ids.
bool readOrders(Source& source, Records* records)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting orders..."));
    const QString byNames = QStringLiteral(
        " select order_num, account, trader, symbol, %1, dt, direction, price, volume, rest, marker from orders ");
    const QStringList common = upperNames({"ORDER_NUM", "DT", "DIRECTION", "PRICE", "VOLUME", "REST", "MARKER"});
    const QStringList named = common + upperNames({"ACCOUNT", "TRADER", "SYMBOL"});
    const struct
    {
        QString sql;
        QStringList columns;
        bool byIds;
    } selects[] = {
        {byNames.arg(QStringLiteral("market_platform")), named + QStringList{QStringLiteral("MARKET_PLATFORM")}, false},
        {byNames.arg(QStringLiteral("121")), named, false},
        {QStringLiteral(" select o.order_num, a.name, t.name, s.name, s.market_platform, o.dt, o.direction,"
                        " o.price, o.volume, o.rest, o.marker"
                        " from orders o inner join accounts a on a.id = o.account_id"
                        " inner join traders t on t.id = o.trader_id"
                        " inner join symbols s on s.id = o.symbol_id order by o.id "),
         common + upperNames({"ID", "ACCOUNT_ID", "TRADER_ID", "SYMBOL_ID"}), true},
    };
    for (const auto& select : selects) {
        if (!source.tables.readable(QStringLiteral("ORDERS"), select.columns)
            || (select.byIds && !namesReadable(source.tables, true)))
            continue;
        FirebirdQuery q(source.db);
        if (!q.exec(select.sql))
            continue;
        if (!readOrderRows(q, records)) {
            records->orders.clear();
            return false;
        }
        EXPORT_DEBUG(QStringLiteral("Export: Success..."));
        return true;
    }
    return false;
}

bool get_records(Source& source, Source& ordersDb, qint64 dealCount, qint64 orderCount, Records* records,
                 Shortfall* shortfall)
{
    readSymbols(source, records, shortfall);
    if (!readDeals(source, records))
        return false;
    // Inner joins leave out deals whose account, strategy or symbol row is missing.
    shortfall->unreadDeals = int(qMax<qint64>(0, dealCount - records->deals.size()));
    readDiary(source, records, shortfall);
    readRates(source, records, shortfall);
    if (!readOrders(ordersDb, records) && orderCount > 0)
        EXPORT_DEBUG(QStringLiteral("Export: the orders could not be read"));
    shortfall->unreadOrders = int(qMax<qint64>(0, orderCount - records->orders.size()));
    return true;
}

void write_symbols(QSqlDatabase& target, const QVector<SymbolRecord>& symbols, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Writing symbols..."));
    if (!target.transaction()) {
        shortfall->symbols = symbols.size();
        return;
    }
    int failed = 0;
    {
        QSqlQuery q(target);
        if (!q.prepare(QStringLiteral(" EXECUTE PROCEDURE import_symbol ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?;"))) {
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
            failed = symbols.size();
        } else {
            for (const SymbolRecord& s : symbols) {
                q.addBindValue(s.marketPlatform);
                q.addBindValue(s.stepType);
                q.addBindValue(s.name);
                q.addBindValue(s.fullName);
                q.addBindValue(s.description);
                q.addBindValue(s.commissionType);
                q.addBindValue(s.commission);
                q.addBindValue(s.brokerCommission);
                q.addBindValue(s.useLot);
                q.addBindValue(s.lotVolume);
                q.addBindValue(s.step);
                q.addBindValue(s.stepModifier);
                q.addBindValue(s.risk);
                q.addBindValue(s.expiration);
                q.addBindValue(s.active ? 1 : 0);
                if (!q.exec()) {
                    EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
                    ++failed;
                }
            }
        }
    }
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        shortfall->symbols = symbols.size();
        return;
    }
    shortfall->symbols = failed;
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
}

// Runs `sql` once per row in one transaction; returns the rows not written.
template <typename Row, typename Bind>
int writeRows(QSqlDatabase& target, const QVector<Row>& rows, const QString& sql, Bind bind)
{
    if (!target.transaction())
        return rows.size();
    int failed = 0;
    {
        QSqlQuery q(target);
        if (!q.prepare(sql)) {
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
            failed = rows.size();
        } else {
            for (const Row& row : rows) {
                bind(q, row);
                if (!q.exec()) {
                    EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
                    ++failed;
                }
            }
        }
    }
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return rows.size();
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    return failed;
}

void write_diary(QSqlDatabase& target, const QVector<DiaryComment>& diary, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Writing diary..."));
    shortfall->diary = writeRows(target, diary,
        QStringLiteral(" update or insert into diary (d, dicomment)         VALUES (?, ?) MATCHING (d) "),
        [](QSqlQuery& q, const DiaryComment& c) {
            q.addBindValue(c.day);
            q.addBindValue(c.comment);
        });
}

void write_rates(QSqlDatabase& target, const QVector<RateRecord>& rates, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Writing steps..."));
    shortfall->rates = writeRows(target, rates,
        QStringLiteral(" update or insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, ?, ?)"
                       " matching (steptype_id, d) "),
        [](QSqlQuery& q, const RateRecord& r) {
            q.addBindValue(r.day);
            q.addBindValue(r.rate);
            q.addBindValue(r.exchangeConfirmed);
        });
}

// Deals and orders without a number cannot be told apart by the procedures:
// those the target already holds (from an earlier, interrupted run) are
// matched by their contents, one stored row for one source row.
using StoredRows = QHash<QString, QVector<qint64>>;

QString nameKey(const QString& name)
{
    int n = name.size();
    while (n > 0 && name.at(n - 1) == QLatin1Char(' '))
        --n;
    return name.left(n);
}

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

QString dealKey(const QString& account, const QString& strategy, const QString& symbol, const QDateTime& dt,
                bool sell, double price, double volume, const QString& marker)
{
    return QStringList{nameKey(account), nameKey(strategy), nameKey(symbol), dt.toString(Qt::ISODateWithMs),
                       sell ? QStringLiteral("+") : QStringLiteral("-"), number(price), number(volume),
                       marker.left(255)}
        .join(QChar(0x1f));
}

QString orderKey(const OrderRecord& o)
{
    return dealKey(o.account, o.strategy, o.symbol, o.dt, o.sell, o.price, o.volume, o.marker)
        + QChar(0x1f) + number(o.rest);
}

bool storedNumberlessDeals(QSqlDatabase& target, StoredRows* rows)
{
    QSqlQuery q(target);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            " select d.id, a.name, t.name, s.name, cast(d.dt as varchar(32)), d.direction, d.price, d.volume, d.marker"
            " from deals d inner join accounts a on a.id = d.account_id"
            " inner join traders t on t.id = d.trader_id"
            " inner join symbols s on s.id = d.symbol_id"
            " where d.deal_num is null order by d.id "))) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        return false;
    }
    while (q.next()) {
        const QDateTime dt = QDateTime::fromString(q.value(4).toString().trimmed(), Qt::ISODate);
        (*rows)[dealKey(text(q.value(1)), text(q.value(2)), text(q.value(3)), dt, q.value(5).toInt() > 0,
                        q.value(6).toDouble(), q.value(7).toDouble(), text(q.value(8)))]
            << q.value(0).toLongLong();
    }
    return true;
}

bool storedNumberlessOrders(QSqlDatabase& target, StoredRows* rows)
{
    QSqlQuery q(target);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            " select o.id, a.name, t.name, s.name, o.dt, o.direction, o.price, o.volume, o.rest, o.marker"
            " from orders o inner join accounts a on a.id = o.account_id"
            " inner join traders t on t.id = o.trader_id"
            " inner join symbols s on s.id = o.symbol_id"
            " where o.order_num is null order by o.id "))) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        return false;
    }
    while (q.next()) {
        OrderRecord o;
        o.account = text(q.value(1));
        o.strategy = text(q.value(2));
        o.symbol = text(q.value(3));
        o.dt = q.value(4).toDateTime();
        o.sell = q.value(5).toInt() > 0;
        o.price = q.value(6).toDouble();
        o.volume = q.value(7).toDouble();
        o.rest = q.value(8).toDouble();
        o.marker = text(q.value(9));
        (*rows)[orderKey(o)] << q.value(0).toLongLong();
    }
    return true;
}

// Takes one stored row for `key`; false when none is left.
bool takeStored(StoredRows* rows, const QString& key, qint64* id)
{
    auto it = rows->find(key);
    if (it == rows->end() || it->isEmpty())
        return false;
    *id = it->takeFirst();
    return true;
}

bool inRange(int row, int size, int end)
{
    return row < size && (end == -1 || row < end);
}

bool write_deals(QSqlDatabase& target, const QVector<DealRecord>& deals, int first, int end, StoredRows* stored,
                 Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Writing deals..."));
    if (!target.transaction()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        return false;
    }
    bool ok = true;
    int refused = 0;
    {
        QSqlQuery q(target);
        QVector<qint64> disabled;
        ok = q.prepare(QStringLiteral(" execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
        for (int i = first; ok && inRange(i, deals.size(), end); ++i) {
            const DealRecord& d = deals.at(i);
            qint64 id = 0;
            if (d.dealNumber == 0
                && takeStored(stored, dealKey(d.account, d.strategy, d.symbol, d.dt, d.sell, d.price, d.volume, d.marker), &id)) {
                if (!d.valid)
                    disabled << id;
                continue;
            }
            q.addBindValue(d.dealNumber);
            q.addBindValue(d.orderNumber);
            q.addBindValue(d.account);
            q.addBindValue(d.strategy);
            q.addBindValue(d.symbol);
            q.addBindValue(d.marketPlatform);
            q.addBindValue(d.dt);
            q.addBindValue(d.sell ? 1 : -1);
            q.addBindValue(d.price);
            q.addBindValue(d.volume);
            q.addBindValue(d.marker);
            q.addBindValue(QVariant(QVariant::Double));
            if (!q.exec()) {
                ok = false;
                break;
            }
            const bool answered = q.next();
            if (!answered || q.value(0).toInt() < 0 || q.value(1).isNull()) {
                ++refused;
                EXPORT_DEBUG(QStringLiteral("Export: deal %1 of %2 %3 refused by the target")
                                 .arg(d.dealNumber).arg(d.account, d.dt.toString(Qt::ISODateWithMs)));
                continue;
            }
            if (!d.valid)
                disabled << q.value(1).toLongLong();
        }
        if (!ok)
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        if (ok && !disabled.isEmpty()) {
            QSqlQuery u(target);
            ok = u.prepare(QStringLiteral(" execute procedure update_deal (?, NULL, NULL, 0) "));
            for (int i = 0; ok && i < disabled.size(); ++i) {
                u.addBindValue(disabled.at(i));
                ok = u.exec();
            }
            if (!ok)
                EXPORT_DEBUG(QStringLiteral("Export: ") + u.lastError().text());
        }
    }
    if (!ok) {
        target.rollback();
        return false;
    }
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return false;
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    shortfall->refusedDeals += refused;
    return true;
}

// What the target refuses by value without saying so.
bool storableOrder(const OrderRecord& o)
{
    return o.dt.isValid() && o.volume > 0 && o.account.size() <= 128 && o.strategy.size() <= 128
        && o.symbol.size() <= 128;
}

bool write_orders(QSqlDatabase& target, const QVector<OrderRecord>& orders, int first, int end, StoredRows* stored,
                  Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Writing orders..."));
    if (!target.transaction()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        return false;
    }
    bool ok = true;
    int refused = 0;
    {
        QSqlQuery q(target);
        ok = q.prepare(QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = first; ok && inRange(i, orders.size(), end); ++i) {
            const OrderRecord& o = orders.at(i);
            qint64 id = 0;
            if (o.orderNumber == 0 && takeStored(stored, orderKey(o), &id))
                continue;
            if (!storableOrder(o)) {
                ++refused;
                EXPORT_DEBUG(QStringLiteral("Export: order %1 of %2 %3 refused by the target")
                                 .arg(o.orderNumber).arg(o.account, o.dt.toString(Qt::ISODateWithMs)));
                continue;
            }
            q.addBindValue(o.orderNumber);
            q.addBindValue(o.account);
            q.addBindValue(o.strategy);
            q.addBindValue(o.symbol);
            q.addBindValue(o.marketPlatform);
            q.addBindValue(o.dt);
            q.addBindValue(o.sell ? 1 : -1);
            q.addBindValue(o.price);
            q.addBindValue(o.volume);
            q.addBindValue(o.rest);
            q.addBindValue(o.marker);
            ok = q.exec();
        }
        if (!ok)
            EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
    }
    if (!ok) {
        target.rollback();
        return false;
    }
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return false;
    }
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    shortfall->refusedOrders += refused;
    return true;
}

// A percentage of `part` in `whole`, clamped to 2..99; all of nothing is 99.
double percent(double part, double whole)
{
    const double v = whole > 0 ? 100.0 * part / whole : 99.0;
    return qBound(2.0, v, 99.0);
}

int batchSize(qint64 rows)
{
    if (rows <= 5000)
        return 200;
    if (rows <= 10000)
        return 500;
    return 1000;
}

// End index of the batch from `row`: -1 (to the end) when at most 200 rows remain.
int batchEnd(int row, int size, int batch)
{
    return size - row <= 200 ? -1 : row + batch;
}

int handedOver(int end, int size)
{
    return end == -1 ? size : qMin(end, size);
}

} // namespace

Exporter::Exporter(QObject* parent)
    : QObject(parent)
{
}

Exporter::~Exporter()
{
    {
        QMutexLocker lock(&m_mutex);
        m_cancel = true;
    }
    m_future.waitForFinished();
}

bool Exporter::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_files);
}

QString Exporter::workingVersion()
{
    return QStringLiteral("1.1.17");
}

QString Exporter::getDbVersion(QString db_path)
{
    QString failure;
    QString version;
    bool found = false;
    {
        Source source;
        if (openSource(&source, db_path, &failure))
            found = readVersion(source, &version);
    }
    if (!failure.isEmpty()) {
        emit error(failure);
        return QString();
    }
    if (!found) {
        emit error(QStringLiteral("Request error"));
        return QString();
    }
    return version;
}

bool Exporter::accept(const QString& deals_from, const QString& orders_from, const QString& deals_to)
{
    if (m_files)
        return false;
    m_files.reset(new Files{deals_from, orders_from, deals_to});
    m_cancel = false;
    return true;
}

bool Exporter::start(QString deals_from, QString orders_from, QString deals_to)
{
    bool accepted = false;
    {
        QMutexLocker lock(&m_mutex);
        accepted = accept(deals_from, orders_from, deals_to);
    }
    if (!accepted) {
        emit error(QStringLiteral("Allready started"));
        return false;
    }
    return run();
}

void Exporter::startAsync(QString deals_from, QString orders_from, QString deals_to)
{
    {
        QMutexLocker lock(&m_mutex);
        if (accept(deals_from, orders_from, deals_to)) {
            QFutureInterface<void> task;
            task.reportStarted();
            m_future = task.future();
            QThreadPool::globalInstance()->start([this, task]() mutable {
                run();
                task.reportFinished();
            });
            return;
        }
    }
    emit error(QStringLiteral("Allready started"));
}

void Exporter::cancel()
{
    QMutexLocker lock(&m_mutex);
    if (m_files)
        m_cancel = true;
}

bool Exporter::isCanceled()
{
    QMutexLocker lock(&m_mutex);
    return m_cancel;
}

bool Exporter::run()
{
    Files files;
    {
        QMutexLocker lock(&m_mutex);
        files = *m_files;
    }
    const bool result = transfer(files);
    {
        QMutexLocker lock(&m_mutex);
        m_files.reset();
    }
    return result;
}

bool Exporter::transfer(const Files& files)
{
    const bool ordersFile = !files.ordersFrom.isEmpty();
    if (ordersFile && !QFileInfo::exists(files.ordersFrom)) {
        emit error(QStringLiteral("Invalid orders database"));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        emit error(QStringLiteral("Driver \"%1\" not available").arg(QLatin1String(kDriver)));
        return false;
    }
    if (sameFile(files.dealsFrom, files.dealsTo) || (ordersFile && sameFile(files.ordersFrom, files.dealsTo))) {
        emit error(QStringLiteral("The target database is one of the source databases"));
        return false;
    }

    // The sources are only read, with none of their own code run; the target
    // is a journal of this build, written through its procedures.
    Source source;
    Connection to(QStringLiteral("db_to"), files.dealsTo);
    std::unique_ptr<Source> ordersFrom;
    if (ordersFile)
        ordersFrom.reset(new Source);

    QString failure;
    if (!openSource(&source, files.dealsFrom, &failure) || !to.open(&failure)
        || (ordersFrom && !openSource(ordersFrom.get(), files.ordersFrom, &failure))) {
        emit error(failure);
        return false;
    }
    QSqlDatabase& target = to.db();
    Source& ordersDb = ordersFrom ? *ordersFrom : source;

    if (!recordOrdersPath(source, ordersFile ? files.ordersFrom : QString())) {
        emit error(QStringLiteral("Can't open database"));
        return false;
    }
    // Only a journal of this build's schema is written into.
    QString targetVersion;
    if (!readVersion(target, &targetVersion)) {
        emit error(QStringLiteral("Can't open database"));
        return false;
    }
    if (targetVersion != workingVersion()) {
        emit error(QStringLiteral("Invalid target database version: %1 (expected %2)")
                       .arg(targetVersion, workingVersion()));
        return false;
    }
    if (!initialize(target, QStringLiteral(""))) {
        emit error(QStringLiteral("Can't open database"));
        return false;
    }

    emit started();
    emit dealsProgress(1, 1);
    qint64 dealCount = 0;
    qint64 orderCount = 0;
    if (!get_records_count(source, ordersDb, ordersFile, &dealCount, &orderCount)) {
        emit error(QStringLiteral("Count fail"));
        return false;
    }
    emit dealsProgress(2, 2);
    const int batch = batchSize(dealCount + orderCount);

    Records records;
    Shortfall shortfall;
    if (!get_records(source, ordersDb, dealCount, orderCount, &records, &shortfall)) {
        emit error(QStringLiteral("Get data fail"));
        return false;
    }

    write_symbols(target, records.symbols, &shortfall);
    write_diary(target, records.diary, &shortfall);
    write_rates(target, records.rates, &shortfall);

    StoredRows storedDeals;
    StoredRows storedOrders;
    if (!storedNumberlessDeals(target, &storedDeals) || !storedNumberlessOrders(target, &storedOrders)) {
        emit error(QStringLiteral("Get data fail"));
        return false;
    }

    const double deals = double(records.deals.size());
    const double orders = double(records.orders.size());
    for (int row = 0; row < records.deals.size();) {
        if (isCanceled()) {
            emit canceled();
            return true;
        }
        const int end = batchEnd(row, records.deals.size(), batch);
        if (!write_deals(target, records.deals, row, end, &storedDeals, &shortfall)) {
            emit error(QStringLiteral("Can't insert deals"));
            return false;
        }
        row = handedOver(end, records.deals.size());
        emit dealsProgress(percent(row, deals), percent(row, deals + orders));
    }
    emit dealsProgress(percent(deals, deals), percent(deals, deals + orders));

    for (int row = 0; row < records.orders.size();) {
        if (isCanceled()) {
            emit canceled();
            return true;
        }
        const int end = batchEnd(row, records.orders.size(), batch);
        if (!write_orders(target, records.orders, row, end, &storedOrders, &shortfall)) {
            emit error(QStringLiteral("Can't insert orders"));
            return false;
        }
        row = handedOver(end, records.orders.size());
        emit ordersProgress(percent(row, orders), percent(row + deals, deals + orders));
    }

    const QString missing = shortfall.text();
    if (!missing.isEmpty()) {
        emit error(missing);
        return false;
    }
    emit finished();
    return true;
}
