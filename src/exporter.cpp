#include "exporter.h"

#include "appsettings.h"
#include "firebirdengine.h"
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

bool isLockError(const QSqlError& e)
{
    const QString t = e.text();
    return t.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("\"lock\" operation"), Qt::CaseInsensitive);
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
        const QSqlError e = m_db.lastError();
        EXPORT_DEBUG(QStringLiteral("Export: ") + m_path + QStringLiteral(": ") + e.text());
        if (isLockError(e))
            *failure = QStringLiteral("Can't open database: \"%1\" is in use by a running program; "
                                      "close equity and try again").arg(m_path);
        else
            *failure = QStringLiteral("Can't open database");
        return false;
    }

private:
    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
};

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool tableExists(QSqlDatabase& db, const char* upperName)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?")))
        return false;
    q.addBindValue(QString::fromLatin1(upperName));
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

bool initialize(QSqlDatabase& db, const QVariant& ordersPath)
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

// The schema version of an open file; false when it has none.
bool readVersion(QSqlDatabase& db, QString* version)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(" select value_str from properties where name = 'version' ")) || !q.next())
        return false;
    *version = q.value(0).toString();
    return true;
}

bool count(QSqlDatabase& db, const char* sql, qint64* n)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QLatin1String(sql)) || !q.next()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        return false;
    }
    *n = q.value(0).toLongLong();
    return true;
}

// Deals of `source`; orders from `ordersDb` (the orders file or the deals file).
// With no orders file a deals file without an `orders` table has no orders.
bool get_records_count(QSqlDatabase& source, QSqlDatabase& ordersDb, bool ordersFile, qint64* deals, qint64* orders)
{
    EXPORT_DEBUG(QStringLiteral("Export: get records count..."));
    if (!count(source, "select count(*) from deals", deals))
        return false;
    if (!count(ordersDb, "select count(*) from orders", orders)) {
        if (ordersFile || tableExists(ordersDb, "ORDERS"))
            return false;
        *orders = 0;
    }
    if (ordersFile)
        EXPORT_DEBUG(QStringLiteral("Export: success!"));
    return true;
}

void readSymbols(QSqlDatabase& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting symbols..."));
    QSqlQuery q(source);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from symbols "))) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + q.lastError().text());
        shortfall->symbolsUnread = true;
        return;
    }
    const QSqlRecord rec = q.record();
    const int platform = rec.indexOf(QStringLiteral("MARKET_PLATFORM"));
    const int stepType = rec.indexOf(QStringLiteral("STEPTYPE_ID"));
    const int name = rec.indexOf(QStringLiteral("NAME"));
    const int fullName = rec.indexOf(QStringLiteral("FULL_NAME"));
    const int description = rec.indexOf(QStringLiteral("DESCRIPTION"));
    const int commissionType = rec.indexOf(QStringLiteral("COMMISSION_TYPE"));
    const int commission = rec.indexOf(QStringLiteral("COMMISSION"));
    const int brokerCommission = rec.indexOf(QStringLiteral("BROKER_COMMISSION"));
    const int useLot = rec.indexOf(QStringLiteral("USE_LOT"));
    const int lotVolume = rec.indexOf(QStringLiteral("LOT_VOLUME"));
    const int step = rec.indexOf(QStringLiteral("STEP"));
    const int stepModifier = rec.indexOf(QStringLiteral("STEP_MODIFIER"));
    const int risk = rec.indexOf(QStringLiteral("RISK"));
    const int expiration = rec.indexOf(QStringLiteral("EXPIRATION"));
    const int active = rec.indexOf(QStringLiteral("IS_ACTIVE"));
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
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
}

bool readDeals(QSqlDatabase& source, Records* records)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting deals..."));
    // With the deal ids the target keeps the source's order of deals at the same moment.
    const QString columns = QStringLiteral(
        " select d.deal_num, d.order_num, a.name, t.name, s.name, %1, cast(d.dt as varchar(32)),"
        " d.direction, d.price, d.volume, d.marker, d.is_valid"
        " from deals d inner join accounts a on a.id = d.account_id"
        " inner join traders t on t.id = d.trader_id"
        " inner join symbols s on s.id = d.symbol_id%2 ");
    const QStringList selects{
        columns.arg(QStringLiteral("s.market_platform"), QStringLiteral(" order by d.id")),
        columns.arg(QStringLiteral("121"), QStringLiteral(" order by d.id")),
        columns.arg(QStringLiteral("s.market_platform"), QString()),
        columns.arg(QStringLiteral("121"), QString()),
    };
    for (const QString& sql : selects) {
        QSqlQuery q(source);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            continue;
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
        EXPORT_DEBUG(QStringLiteral("Export: Success"));
        return true;
    }
    return false;
}

void readDiary(QSqlDatabase& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting diary..."));
    QSqlQuery q(source);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(" select d, dicomment from diary "))) {
        shortfall->diaryUnread = tableExists(source, "DIARY");
        return;
    }
    while (q.next())
        records->diary << DiaryComment{q.value(0).toDate(), text(q.value(1))};
    EXPORT_DEBUG(QStringLiteral("Export: Success"));
}

void readRates(QSqlDatabase& source, Records* records, Shortfall* shortfall)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting steps..."));
    QSqlQuery q(source);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(" select d, rate, rts_updated from steps where steptype_id = 2 "))) {
        shortfall->ratesUnread = tableExists(source, "STEPS");
        return;
    }
    while (q.next())
        records->rates << RateRecord{q.value(0).toDate(), q.value(1).toDouble(), q.value(2).toInt()};
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
}

// Orders of the older layout (names in the row), with or without a platform;
// then the layout that refers to names by ids.
bool readOrders(QSqlDatabase& db, Records* records)
{
    EXPORT_DEBUG(QStringLiteral("Export: Getting orders..."));
    const QString byNames = QStringLiteral(
        " select order_num, account, trader, symbol, %1, dt, direction, price, volume, rest, marker from orders ");
    const QStringList selects{
        byNames.arg(QStringLiteral("market_platform")),
        byNames.arg(QStringLiteral("121")),
        QStringLiteral(" select o.order_num, a.name, t.name, s.name, s.market_platform, o.dt, o.direction,"
                       " o.price, o.volume, o.rest, o.marker"
                       " from orders o inner join accounts a on a.id = o.account_id"
                       " inner join traders t on t.id = o.trader_id"
                       " inner join symbols s on s.id = o.symbol_id order by o.id "),
    };
    for (const QString& sql : selects) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            continue;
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
        EXPORT_DEBUG(QStringLiteral("Export: Success..."));
        return true;
    }
    return false;
}

bool get_records(QSqlDatabase& source, QSqlDatabase& ordersDb, qint64 dealCount, qint64 orderCount,
                 Records* records, Shortfall* shortfall)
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
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return rows.size();
    }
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
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return false;
    }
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
    EXPORT_DEBUG(QStringLiteral("Export: Success!"));
    if (!target.commit()) {
        EXPORT_DEBUG(QStringLiteral("Export: ") + target.lastError().text());
        target.rollback();
        return false;
    }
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
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        emit error(QStringLiteral("Driver \"%1\" not available").arg(QLatin1String(kDriver)));
        return QString();
    }
    QString failure;
    QString version;
    bool found = false;
    {
        Connection connection(QStringLiteral("db"), db_path);
        if (connection.open(&failure))
            found = readVersion(connection.db(), &version);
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

    Connection from(QStringLiteral("db_from"), files.dealsFrom);
    Connection to(QStringLiteral("db_to"), files.dealsTo);
    std::unique_ptr<Connection> ordersFrom;
    if (ordersFile)
        ordersFrom.reset(new Connection(QStringLiteral("db_orders_from"), files.ordersFrom));

    QString failure;
    if (!from.open(&failure) || !to.open(&failure) || (ordersFrom && !ordersFrom->open(&failure))) {
        emit error(failure);
        return false;
    }
    QSqlDatabase& source = from.db();
    QSqlDatabase& target = to.db();
    QSqlDatabase& ordersDb = ordersFrom ? ordersFrom->db() : source;

    const QVariant ordersPath = ordersFile ? QVariant(files.ordersFrom) : QVariant(QVariant::String);
    if (!initialize(source, ordersPath)) {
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
