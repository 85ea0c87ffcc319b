// Schema version query and the transfer of older journal files, against
// journals that isql-fb builds in the older layouts for each test.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "debugcapture.h"
#include "exporter.h"
#include "journaltesting.h"
#include "journalfixture.h"

namespace {

using JournalTesting::createDatabase;

// ---- Older journals, written as SQL for isql-fb ----

struct OldSymbol
{
    QString name;
    int platform;
    int stepType;
    QString fullName;
    QString description;
    double commissionType;
    double commission;
    double brokerCommission;
    int useLot;
    int lotVolume;
    double step;
    double stepModifier;
    double risk;
    QDate expiration;
    int active;
};

struct OldDeal
{
    qint64 number; // 0: none (NULL)
    qint64 order;
    int account;   // 1-based ids into the name lists
    int trader;
    int symbol;
    QDateTime dt;
    int direction;
    double price;
    double volume;
    QString marker;
    int valid;
};

struct OldOrder
{
    qint64 number;
    QString account;
    QString trader;
    QString symbol;
    int platform;
    QDateTime dt;
    int direction;
    double price;
    double volume;
    double rest;
    QString marker;
};

struct OldRate
{
    int stepType;
    QDate day;
    double rate;
    int confirmed;
};

enum class Layout {
    Full,  // symbols with every parameter and platforms, DOUBLE volumes
    Oldest // symbols of name, full name and step only; INTEGER volumes
};

struct OldJournal
{
    Layout layout = Layout::Full;
    QString charset = QStringLiteral("UTF8");
    QString version = QStringLiteral("1.1.9");
    bool ownOrders = true;
    bool ordersPlatform = true;
    bool diaryTable = true;
    bool stepsTable = true;
    QStringList accounts;
    QStringList traders;
    QVector<OldSymbol> symbols;
    QVector<OldDeal> deals;
    QVector<OldOrder> orders;
    QVector<QPair<QDate, QString>> diary;
    QVector<OldRate> rates;
    QString extraSql; // runs after the rows, with SET TERM ^
};

QString lit(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString lit(double v)
{
    return QString::number(v, 'g', 17);
}

QString litTs(const QDateTime& dt)
{
    return QLatin1Char('\'') + dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char('\'');
}

QString litDate(const QDate& d)
{
    return d.isValid() ? QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'') : QStringLiteral("NULL");
}

QString litNum(qint64 n)
{
    return n == 0 ? QStringLiteral("NULL") : QString::number(n);
}

QString ordersTable(bool platform, const QString& volumeType)
{
    return QStringLiteral("CREATE TABLE orders (id BIGINT NOT NULL PRIMARY KEY, order_num BIGINT, account VARCHAR(128),"
                          " trader VARCHAR(128), symbol VARCHAR(128), %1 dt TIMESTAMP, direction INTEGER,"
                          " price DOUBLE PRECISION, volume %2, rest %2, marker VARCHAR(255));\n")
        .arg(platform ? QStringLiteral("market_platform INTEGER,") : QString(), volumeType);
}

QString orderRows(const QVector<OldOrder>& orders, bool platform)
{
    QString sql;
    int id = 0;
    for (const OldOrder& o : orders) {
        sql += QStringLiteral("INSERT INTO orders (id, order_num, account, trader, symbol, %1 dt, direction, price, volume, rest, marker)"
                              " VALUES (%2, %3, %4, %5, %6, %7 %8, %9, %10, %11, %12, %13);\n")
                   .arg(platform ? QStringLiteral("market_platform,") : QString())
                   .arg(++id)
                   .arg(litNum(o.number), lit(o.account), lit(o.trader), lit(o.symbol),
                        platform ? QString::number(o.platform) + QLatin1Char(',') : QString(), litTs(o.dt))
                   .arg(o.direction)
                   .arg(lit(o.price), lit(o.volume), lit(o.rest), lit(o.marker));
    }
    return sql;
}

QString journalScript(const OldJournal& j)
{
    const bool full = j.layout == Layout::Full;
    const QString volumeType = full ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("INTEGER");
    QString sql;
    sql += QStringLiteral("CREATE TABLE properties (name VARCHAR(64) NOT NULL PRIMARY KEY, value_str VARCHAR(255));\n");
    sql += QStringLiteral("INSERT INTO properties (name, value_str) VALUES ('version', %1);\n").arg(lit(j.version));
    sql += QStringLiteral("CREATE TABLE accounts (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), is_active INTEGER);\n");
    sql += QStringLiteral("CREATE TABLE traders (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), is_active INTEGER);\n");
    if (full)
        sql += QStringLiteral("CREATE TABLE symbols (id BIGINT NOT NULL PRIMARY KEY, market_platform INTEGER, steptype_id INTEGER,"
                              " name VARCHAR(128), full_name VARCHAR(255), description VARCHAR(1000),"
                              " commission_type DOUBLE PRECISION, commission DOUBLE PRECISION, broker_commission DOUBLE PRECISION,"
                              " use_lot INTEGER, lot_volume INTEGER, step DOUBLE PRECISION, step_modifier DOUBLE PRECISION,"
                              " risk DOUBLE PRECISION, expiration DATE, is_active INTEGER);\n");
    else
        sql += QStringLiteral("CREATE TABLE symbols (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), full_name VARCHAR(255),"
                              " step DOUBLE PRECISION);\n");
    sql += QStringLiteral("CREATE TABLE deals (id BIGINT NOT NULL PRIMARY KEY, account_id BIGINT, trader_id BIGINT, symbol_id BIGINT,"
                          " deal_num BIGINT, order_num BIGINT, dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION,"
                          " volume %1, marker VARCHAR(255), is_valid INTEGER);\n")
               .arg(volumeType);
    if (j.ownOrders)
        sql += ordersTable(j.ordersPlatform, volumeType);
    if (j.diaryTable)
        sql += QStringLiteral("CREATE TABLE diary (d DATE NOT NULL PRIMARY KEY, dicomment VARCHAR(4000));\n");
    if (j.stepsTable)
        sql += QStringLiteral("CREATE TABLE steps (steptype_id INTEGER, d DATE, rate DOUBLE PRECISION, rts_updated INTEGER);\n");
    sql += QStringLiteral("COMMIT;\n");

    for (int i = 0; i < j.accounts.size(); ++i)
        sql += QStringLiteral("INSERT INTO accounts VALUES (%1, %2, 1);\n").arg(i + 1).arg(lit(j.accounts[i]));
    for (int i = 0; i < j.traders.size(); ++i)
        sql += QStringLiteral("INSERT INTO traders VALUES (%1, %2, 1);\n").arg(i + 1).arg(lit(j.traders[i]));
    for (int i = 0; i < j.symbols.size(); ++i) {
        const OldSymbol& s = j.symbols[i];
        if (full)
            sql += QStringLiteral("INSERT INTO symbols VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16);\n")
                       .arg(i + 1)
                       .arg(s.platform)
                       .arg(s.stepType)
                       .arg(lit(s.name), lit(s.fullName), lit(s.description), lit(s.commissionType), lit(s.commission),
                            lit(s.brokerCommission))
                       .arg(s.useLot)
                       .arg(s.lotVolume)
                       .arg(lit(s.step), lit(s.stepModifier), lit(s.risk), litDate(s.expiration))
                       .arg(s.active);
        else
            sql += QStringLiteral("INSERT INTO symbols VALUES (%1, %2, %3, %4);\n")
                       .arg(i + 1)
                       .arg(lit(s.name), lit(s.fullName), lit(s.step));
    }
    int id = 0;
    for (const OldDeal& d : j.deals)
        sql += QStringLiteral("INSERT INTO deals VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12);\n")
                   .arg(++id)
                   .arg(d.account)
                   .arg(d.trader)
                   .arg(d.symbol)
                   .arg(litNum(d.number), litNum(d.order), litTs(d.dt))
                   .arg(d.direction)
                   .arg(lit(d.price), lit(d.volume), lit(d.marker))
                   .arg(d.valid);
    if (j.ownOrders)
        sql += orderRows(j.orders, j.ordersPlatform);
    for (const auto& day : j.diary)
        sql += QStringLiteral("INSERT INTO diary VALUES (%1, %2);\n").arg(litDate(day.first), lit(day.second));
    for (const OldRate& r : j.rates)
        sql += QStringLiteral("INSERT INTO steps VALUES (%1, %2, %3, %4);\n")
                   .arg(r.stepType)
                   .arg(litDate(r.day), lit(r.rate))
                   .arg(r.confirmed);
    sql += QStringLiteral("COMMIT;\nSET TERM ^ ;\n");
    sql += QStringLiteral("CREATE PROCEDURE initialize (orders_db VARCHAR(1000)) RETURNS (result INTEGER)"
                              " AS BEGIN result = 1; END^\n");
    sql += j.extraSql;
    sql += QStringLiteral("COMMIT^\nSET TERM ; ^\n");
    return sql;
}

bool createJournal(const QString& path, const OldJournal& j, QString* log)
{
    return createDatabase(path, j.charset, journalScript(j), log);
}

// A separate older orders database: only its orders table.
bool createOrdersFile(const QString& path, const QVector<OldOrder>& orders, bool platform, QString* log)
{
    return createDatabase(path, QStringLiteral("UTF8"),
                          ordersTable(platform, QStringLiteral("DOUBLE PRECISION")) + orderRows(orders, platform)
                              + QStringLiteral("COMMIT;\n"),
                          log);
}

const QDate kDay(2015, 1, 12);

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(kDay, QTime(h, m, s, ms));
}

// The journal most tests copy: Cyrillic names, a fractional volume, a
// disabled deal, a deal without number, a direction 0, symbols with and
// without deals.
OldJournal sampleJournal()
{
    OldJournal j;
    j.accounts = QStringList{QStringLiteral("SPBFUT00A1"), QStringLiteral("Счёт Иванова")};
    j.traders = QStringList{QStringLiteral("скальпинг"), QString()};
    j.symbols = {
        {QStringLiteral("RIH5"), 121, 1, QStringLiteral("RTS-3.15"), QStringLiteral("Фьючерс на индекс РТС"), 2.7, 2.5, 1.25, 0, 1, 10,
         0.2, 0.15, QDate(2015, 3, 16), 1},
        {QStringLiteral("SBER"), 1, 1, QStringLiteral("Сбербанк"), QString(), 0, 0.01, 0, 1, 10, 0.01, 1, 0, QDate(), 1},
        {QStringLiteral("SiH5"), 121, 2, QStringLiteral("Si-3.15"), QStringLiteral("доллар/рубль"), 3, 1, 0.5, 0, 1, 1, 1, 0.1,
         QDate(2015, 3, 16), 0},
        {QStringLiteral("GZM5"), 121, 1, QStringLiteral("GAZR-6.15"), QString(), 1, 1, 0, 0, 1, 1, 1, 0, QDate(2015, 6, 15), 1},
    };
    j.deals = {
        {1001, 501, 1, 1, 1, at(10, 0), -1, 100000, 2, QStringLiteral("a/1"), 1},
        {1002, 502, 1, 1, 1, at(10, 5, 0, 250), 1, 100100, 1, QString(), 1},
        {1003, 503, 1, 1, 1, at(10, 10), 1, 100200, 1, QStringLiteral("m"), 1},
        {1004, 504, 1, 1, 1, at(10, 20), -1, 99000, 5, QString(), 0},
        {2001, 601, 2, 2, 2, at(11, 0), 1, 250.5, 0.5, QStringLiteral("Заявка/7"), 1},
        {2002, 602, 2, 2, 2, at(11, 30), -1, 249.5, 0.5, QString(), 1},
        {0, 0, 2, 1, 2, at(12, 0), -1, 251, 3, QStringLiteral("ручная"), 1},
        {3001, 701, 1, 2, 3, at(13, 0), 0, 65000, 1, QString(), 1},
    };
    j.orders = {
        {501, QStringLiteral("SPBFUT00A1"), QStringLiteral("скальпинг"), QStringLiteral("RIH5"), 121, at(10, 0), -1, 100000, 2, 0,
         QStringLiteral("a/1")},
        {502, QStringLiteral("SPBFUT00A1"), QStringLiteral("скальпинг"), QStringLiteral("RIH5"), 121, at(10, 5), 1, 100100, 1, 0, QString()},
        {0, QStringLiteral("Счёт Иванова"), QStringLiteral("скальпинг"), QStringLiteral("SBER"), 1, at(12, 0), -1, 251, 3, 0,
         QStringLiteral("ручная")},
        {601, QStringLiteral("Счёт Иванова"), QString(), QStringLiteral("SBER"), 1, at(11, 0), 1, 250.5, 2, 1, QStringLiteral("снята")},
    };
    j.diary = {{kDay, QStringLiteral("Хороший день")}, {kDay.addDays(1), QStringLiteral("Plan: 'quotes' and\nsecond line")}};
    j.rates = {{2, kDay, 56.5, 1}, {2, kDay.addDays(1), 57.25, 0}, {1, kDay, 1, 0}};
    return j;
}

OldJournal oldestJournal()
{
    OldJournal j;
    j.layout = Layout::Oldest;
    j.charset = QStringLiteral("WIN1251");
    j.version = QStringLiteral("1.0.3");
    j.ownOrders = false;
    j.diaryTable = false;
    j.stepsTable = false;
    j.accounts = QStringList{QStringLiteral("Счёт Петрова")};
    j.traders = QStringList{QStringLiteral("интрадей")};
    j.symbols = {
        {QStringLiteral("RIZ4"), 0, 0, QStringLiteral("РТС-12.14"), QString(), 0, 0, 0, 0, 0, 10, 0, 0, QDate(), 0},
        {QStringLiteral("ЛКОХ"), 0, 0, QString(), QString(), 0, 0, 0, 0, 0, 0, 0, 0, QDate(), 0},
    };
    j.deals = {
        {11, 1, 1, 1, 1, at(10, 0), -1, 120000, 3, QStringLiteral("первая"), 1},
        {12, 2, 1, 1, 1, at(10, 1), 1, 120050, 3, QString(), 1},
        {13, 3, 1, 1, 2, at(10, 2), 1, 2100, 10, QString(), 0},
    };
    return j;
}

QVector<OldOrder> separateOrders()
{
    return {
        {9001, QStringLiteral("SPBFUT00A1"), QStringLiteral("скальпинг"), QStringLiteral("RIH5"), 121, at(9, 59), -1, 100000, 2, 0,
         QStringLiteral("из файла")},
        {9002, QStringLiteral("Счёт Петрова"), QStringLiteral("интрадей"), QStringLiteral("RIZ4"), 121, at(10, 1), 1, 120050, 3, 1,
         QString()},
        {0, QStringLiteral("Новый счёт"), QString(), QStringLiteral("ЛКОХ"), 1, at(10, 3), 1, 2101, 5, 5, QString()},
    };
}

// Many generated deals and orders: every 7th deal and every 5th order without
// a number, and identical pairs of numberless deals.
QString bulkRows(int deals, int orders, int firstDeal = 1000)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "DECLARE i INTEGER = 0;\n"
               "DECLARE j INTEGER;\n"
               "BEGIN\n"
               "  WHILE (i < %1) DO BEGIN\n"
               "    j = i - IIF(MOD(i, 50) = 11, 1, 0);\n"
               "    INSERT INTO deals VALUES (:i + %3, 1 + MOD(:j, 2), 1, 1 + MOD(:j, 3),\n"
               "      IIF(MOD(:i, 50) IN (10, 11) OR MOD(:i, 7) = 3, NULL, 100000 + :i), 50000 + :j,\n"
               "      DATEADD(:j SECOND TO TIMESTAMP '2015-02-02 10:00:00'), IIF(MOD(:j, 2) = 0, -1, 1),\n"
               "      100 + MOD(:j, 11), 1 + MOD(:j, 4), 'bulk', IIF(MOD(:j, 13) = 5, 0, 1));\n"
               "    i = i + 1;\n"
               "  END\n"
               "  i = 0;\n"
               "  WHILE (i < %2) DO BEGIN\n"
               "    INSERT INTO orders VALUES (:i + 1000, IIF(MOD(:i, 5) = 2, NULL, 70000 + :i), 'SPBFUT00A1',\n"
               "      _UTF8 'скальпинг', 'RIH5', 121, DATEADD(:i SECOND TO TIMESTAMP '2015-02-02 10:00:00'),\n"
               "      IIF(MOD(:i, 2) = 0, -1, 1), 100 + MOD(:i, 11), 1 + MOD(:i, 3), MOD(:i, 2), 'o');\n"
               "    i = i + 1;\n"
               "  END\n"
               "END^\n")
        .arg(deals)
        .arg(orders)
        .arg(firstDeal);
}

OldJournal bulkJournal(int deals, int orders)
{
    OldJournal j = sampleJournal();
    j.deals.clear();
    j.orders.clear();
    j.extraSql = bulkRows(deals, orders);
    return j;
}

// ---- Files whose own code writes into another file ----

// The file the crafted journals write into when their code runs.
bool createVictim(const QString& path, QString* log)
{
    return createDatabase(path, QStringLiteral("UTF8"), QStringLiteral("CREATE TABLE victim_log (t VARCHAR(100));\nCOMMIT;\n"), log);
}

// PSQL that writes `tag` into the victim file through another attachment,
// committed at once whatever becomes of the calling transaction.
QString writeInto(const QString& victim, const QString& tag)
{
    return QStringLiteral("EXECUTE STATEMENT %1 ON EXTERNAL DATA SOURCE %2 WITH AUTONOMOUS TRANSACTION"
                          " AS USER 'SYSDBA' PASSWORD 'masterkey';")
        .arg(lit(QStringLiteral("insert into victim_log (t) values (%1)").arg(lit(tag))), lit(victim));
}

QString connectTrigger(const QString& victim, const QString& tag)
{
    return QStringLiteral("CREATE TRIGGER crafted_connect ON CONNECT AS BEGIN %1 END^\n").arg(writeInto(victim, tag));
}

// A selectable procedure that writes into the victim: what the views,
// computed columns, checks and triggers of the crafted files call.
QString craftedRows(const QString& victim)
{
    return QStringLiteral("CREATE PROCEDURE crafted_rows RETURNS (r INTEGER) AS BEGIN %1 r = 1; SUSPEND; END^\n")
        .arg(writeInto(victim, QStringLiteral("rows")));
}

// The lines of one writing step: from "Export: Writing <step>..." to the next step.
QStringList stepLines(const QStringList& lines, const QString& step)
{
    const int first = lines.indexOf(QStringLiteral("Export: Writing %1...").arg(step));
    if (first < 0)
        return {QStringLiteral("no step ") + step};
    QStringList out;
    for (int i = first + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("Export: Writing ")); ++i)
        out << lines[i];
    return out;
}

// ---- Reading rows back ----

QString cell(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QString:
        return v.toString();
    default:
        return QString::number(v.toDouble(), 'g', 15);
    }
}

QStringList rows(QSqlDatabase db, const QString& sql, bool sorted)
{
    QStringList out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        out << QStringLiteral("select failed: ") + q.lastError().text();
        return out;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << cell(q.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    if (sorted)
        out.sort();
    return out;
}

qint64 scalar(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Deals as the target must hold them, and as they are, in deal order.
const char* const kSourceDeals =
    "select nullif(d.deal_num, 0), nullif(d.order_num, 0), a.name, t.name, s.name, d.dt,"
    " iif(d.direction >= 0, 1, -1), d.price, cast(d.volume as double precision), coalesce(d.marker, ''),"
    " iif(d.is_valid > 0, 1, 0)"
    " from deals d join accounts a on a.id = d.account_id join traders t on t.id = d.trader_id"
    " join symbols s on s.id = d.symbol_id order by d.id";
const char* const kTargetDeals =
    "select d.deal_num, d.order_num, a.name, t.name, s.name, d.dt, d.direction, d.price, d.volume, d.marker, d.is_valid"
    " from deals d join accounts a on a.id = d.account_id join traders t on t.id = d.trader_id"
    " join symbols s on s.id = d.symbol_id order by d.id";

QString sourceOrdersSql(bool platform)
{
    return QStringLiteral("select nullif(order_num, 0), coalesce(account, ''), coalesce(trader, ''), symbol, %1, dt,"
                          " iif(direction >= 0, 1, -1), price, cast(volume as double precision),"
                          " cast(rest as double precision), coalesce(marker, '') from orders")
        .arg(platform ? QStringLiteral("market_platform") : QStringLiteral("121"));
}

const char* const kTargetOrders =
    "select o.order_num, a.name, t.name, s.name, o.market_platform, o.dt, o.direction, o.price, o.volume, o.rest, o.marker"
    " from orders o join accounts a on a.id = o.account_id join traders t on t.id = o.trader_id"
    " join symbols s on s.id = o.symbol_id";

const char* const kTargetSymbols =
    "select name, market_platform, steptype_id, full_name, description, commission_type, commission, broker_commission,"
    " use_lot, lot_volume, step, step_modifier, risk, expiration, is_active from symbols order by name";

// The symbols that the target must hold after the transfer of `j`.
QStringList expectedSymbols(const OldJournal& j)
{
    QStringList out;
    for (const OldSymbol& s : j.symbols) {
        QVariantList v;
        if (j.layout == Layout::Full) {
            const int type = int(std::trunc(s.commissionType));
            v << s.name << s.platform << (s.stepType == 2 ? 2 : 1) << s.fullName << s.description << (type == 0 ? 1 : type)
              << s.commission << s.brokerCommission << (s.useLot ? 1 : 0) << (s.lotVolume > 0 ? s.lotVolume : 1)
              << (s.step > 0 ? s.step : 1.0) << s.stepModifier << s.risk << s.expiration << (s.active ? 1 : 0);
        } else {
            // Only name, full name and step were kept: RTS futures, visible, default parameters.
            v << s.name << 121 << 1 << s.fullName << QString() << 1 << 0 << 0 << 0 << 1 << (s.step > 0 ? s.step : 1.0) << 1.0 << 0
              << QDate() << 1;
        }
        QStringList cells;
        for (const QVariant& x : v)
            cells << (x.userType() == QMetaType::QString && x.isNull() ? QString() : cell(x));
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// Every signal of an exporter, from whatever thread emits it.
class EventLog : public QObject
{
public:
    struct Event
    {
        QString kind;
        double value = 0;
        double overall = 0;
    };

    explicit EventLog(Exporter* e)
    {
        connect(e, &Exporter::started, this, [this] { add({QStringLiteral("started")}); }, Qt::DirectConnection);
        connect(e, &Exporter::dealsProgress, this, [this](double v, double o) { add({QStringLiteral("deals"), v, o}); },
                Qt::DirectConnection);
        connect(e, &Exporter::ordersProgress, this, [this](double v, double o) { add({QStringLiteral("orders"), v, o}); },
                Qt::DirectConnection);
        connect(e, &Exporter::canceled, this, [this] { add({QStringLiteral("canceled")}); }, Qt::DirectConnection);
        connect(e, &Exporter::finished, this, [this] { add({QStringLiteral("finished")}); }, Qt::DirectConnection);
        connect(e, &Exporter::error, this, [this](const QString& s) { add({QStringLiteral("error:") + s}); }, Qt::DirectConnection);
    }

    QVector<Event> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    QStringList kinds() const
    {
        QStringList out;
        for (const Event& e : events())
            out << e.kind;
        return out;
    }
    QVector<Event> of(const QString& kind) const
    {
        QVector<Event> out;
        for (const Event& e : events())
            if (e.kind == kind)
                out << e;
        return out;
    }
    // The one final signal, or empty while none came.
    QString outcome() const
    {
        for (const Event& e : events())
            if (e.kind == QLatin1String("finished") || e.kind == QLatin1String("canceled") || e.kind.startsWith(QLatin1String("error:")))
                return e.kind;
        return QString();
    }

private:
    void add(const Event& e)
    {
        QMutexLocker lock(&m_mutex);
        m_events << e;
    }

    mutable QMutex m_mutex;
    QVector<Event> m_events;
};

// Keeps a database attached from another process, as a running program does.
class FileHolder
{
public:
    explicit FileHolder(const QString& path)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
        if (!m_process.waitForStarted(10000))
            return;
        m_process.write("select 'attached' from rdb$database;\n");
        for (int i = 0; i < 100 && !attached(); ++i) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
    }
    ~FileHolder()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool attached() const { return m_output.contains("attached"); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Calculates every deal of the target as the worker does.
bool calculateAll(QSqlDatabase db)
{
    for (int round = 0; round < 100; ++round) {
        QVector<qint64> ids;
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral(" select id from get_notcalc_deals (10000) ")))
                return false;
            while (q.next())
                ids << q.value(0).toLongLong();
        }
        if (ids.isEmpty())
            return true;
        if (!db.transaction())
            return false;
        bool ok = true;
        {
            QSqlQuery q(db);
            ok = q.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?) "));
            for (int i = 0; ok && i < ids.size(); ++i) {
                q.bindValue(0, ids[i]);
                ok = q.exec();
            }
        }
        if (!ok) {
            db.rollback();
            return false;
        }
        if (!db.commit())
            return false;
    }
    return false;
}

} // namespace

class ExporterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString& name) const { return dir->filePath(name); }

    QSqlDatabase openFile(const QString& name, const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.open();
        return db;
    }

    static void closeFile(const QString& name)
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The rows of the victim file, sorted.
    QStringList victimRows(const QString& path)
    {
        return sourceRows(path, QStringLiteral("select t from victim_log"), true);
    }

    // Attaches `path` with the QIBASE driver, which runs its ON CONNECT
    // triggers, and runs `sql` to its last row when it is not empty.
    bool runWithTheDriver(const QString& path, const QString& sql, QString* error)
    {
        bool ok = false;
        {
            QSqlDatabase db = openFile(QStringLiteral("driver"), path);
            QSqlQuery q(db);
            ok = db.isOpen() && (sql.isEmpty() || q.exec(sql));
            while (ok && q.next()) {
            }
            *error = db.isOpen() ? q.lastError().text() : db.lastError().text();
        }
        closeFile(QStringLiteral("driver"));
        return ok;
    }

    QStringList sourceRows(const QString& path, const QString& sql, bool sorted)
    {
        QStringList out;
        {
            QSqlDatabase db = openFile(QStringLiteral("source_check"), path);
            out = db.isOpen() ? rows(db, sql, sorted) : QStringList{QStringLiteral("cannot open ") + path};
        }
        closeFile(QStringLiteral("source_check"));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty(), "isql-fb is missing");
    }

    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        // Every run removes the connections it added.
        for (const char* name : {"db", "db_from", "db_to", "db_orders_from"})
            QVERIFY2(!QSqlDatabase::contains(QLatin1String(name)), name);
        dir.reset();
    }

    // ---- schema version ----

    void versionOfTheShippedJournal()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(journal.path()), QStringLiteral("1.1.17"));
        QCOMPARE(errors.count(), 0);
        // The query leaves no connection behind: a second call works the same.
        QCOMPARE(exporter.getDbVersion(journal.path()), QStringLiteral("1.1.17"));
    }

    void versionOfAnOlderJournal()
    {
        QString log;
        QVERIFY2(createJournal(file(QStringLiteral("old.fdb")), oldestJournal(), &log), qPrintable(log));
        Exporter exporter(nullptr);
        QCOMPARE(exporter.getDbVersion(file(QStringLiteral("old.fdb"))), QStringLiteral("1.0.3"));
    }

    void journalWithoutVersionRow()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        {
            QSqlDatabase db = journal.open(QStringLiteral("editor"));
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("delete from properties where name = 'version'")));
        }
        QSqlDatabase::database(QStringLiteral("editor"), false).close();

        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(journal.path()), QString());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Request error"));
    }

    void fileThatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a database\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void fileThatIsNoDatabase()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, create);
        const QString path = file(QStringLiteral("equity.fdb"));
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(path), QString());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Can't open database"));
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), contents);
        } else {
            QVERIFY(!QFile::exists(path));
        }
    }

    // ---- the transfer ----

    void transferCopiesEveryLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withOrdersFile");
        QTest::addColumn<bool>("ordersFilePlatform");
        QTest::newRow("own orders, UTF8") << int(Layout::Full) << false << false;
        QTest::newRow("orders file replaces own orders") << int(Layout::Full) << true << true;
        QTest::newRow("oldest, WIN1251, no orders anywhere") << int(Layout::Oldest) << false << false;
        QTest::newRow("oldest, orders file without platform") << int(Layout::Oldest) << true << false;
    }

    void transferCopiesEveryLayout()
    {
        QFETCH(int, layout);
        QFETCH(bool, withOrdersFile);
        QFETCH(bool, ordersFilePlatform);
        const OldJournal source = Layout(layout) == Layout::Full ? sampleJournal() : oldestJournal();
        const QString dealsPath = file(QStringLiteral("old deals.fdb"));
        const QString ordersPath = withOrdersFile ? file(QStringLiteral("orders.fdb")) : QString();
        QString log;
        QVERIFY2(createJournal(dealsPath, source, &log), qPrintable(log));
        if (withOrdersFile)
            QVERIFY2(createOrdersFile(ordersPath, separateOrders(), ordersFilePlatform, &log), qPrintable(log));
        JournalFixture target;
        QVERIFY(target.isValid());

        Exporter exporter(nullptr);
        EventLog events(&exporter);
        QVERIFY(exporter.start(dealsPath, ordersPath, target.path()));
        QVERIFY(!exporter.isRunning());

        // Signals: started, (1, 1), (2, 2), progress within 2..99, finished last.
        const QVector<EventLog::Event> all = events.events();
        QVERIFY(all.size() >= 5);
        QCOMPARE(all[0].kind, QStringLiteral("started"));
        QCOMPARE(all[1].kind, QStringLiteral("deals"));
        QCOMPARE(all[1].value, 1.0);
        QCOMPARE(all[2].value, 2.0);
        QCOMPARE(all[2].overall, 2.0);
        QCOMPARE(all.last().kind, QStringLiteral("finished"));
        QCOMPARE(events.outcome(), QStringLiteral("finished"));
        for (int i = 3; i < all.size() - 1; ++i) {
            QVERIFY(all[i].kind == QLatin1String("deals") || all[i].kind == QLatin1String("orders"));
            QVERIFY(all[i].value >= 2 && all[i].value <= 99);
            QVERIFY(all[i].overall >= 2 && all[i].overall <= 99);
        }

        const QString ordersSql = withOrdersFile ? sourceOrdersSql(ordersFilePlatform)
                                                 : (source.ownOrders ? sourceOrdersSql(source.ordersPlatform) : QString());
        const QStringList sourceDeals = sourceRows(dealsPath, QLatin1String(kSourceDeals), false);
        const QStringList sourceOrders =
            ordersSql.isEmpty() ? QStringList() : sourceRows(withOrdersFile ? ordersPath : dealsPath, ordersSql, true);
        QCOMPARE(sourceDeals.size(), source.deals.size());

        QSqlDatabase db = target.open(QStringLiteral("check"));
        QVERIFY(db.isOpen());
        QCOMPARE(rows(db, QLatin1String(kTargetDeals), false), sourceDeals);
        QCOMPARE(rows(db, QLatin1String(kTargetOrders), true), sourceOrders);
        QCOMPARE(events.of(QStringLiteral("orders")).isEmpty(), sourceOrders.isEmpty());
        // Symbols of the deals file keep their parameters; a symbol that only an
        // order names is created with the defaults.
        QStringList symbols = rows(db, QLatin1String(kTargetSymbols), true);
        const QStringList expected = expectedSymbols(source);
        for (const QString& s : expected)
            QVERIFY2(symbols.contains(s), qPrintable(s + QStringLiteral("\n in \n") + symbols.join(QLatin1Char('\n'))));
        QSet<QString> names;
        for (const QString& s : symbols)
            names << s.section(QLatin1Char('|'), 0, 0);
        QSet<QString> sourceNames;
        for (const OldSymbol& s : source.symbols)
            sourceNames << s.name;
        for (const QString& o : sourceOrders)
            sourceNames << o.section(QLatin1Char('|'), 3, 3);
        QCOMPARE(names, sourceNames);

        QStringList diary;
        for (const auto& d : source.diary)
            diary << d.first.toString(Qt::ISODate) + QLatin1Char('|') + d.second;
        QCOMPARE(rows(db, QStringLiteral("select d, dicomment from diary order by d"), false), diary);
        QStringList rates;
        for (const OldRate& r : source.rates)
            if (r.stepType == 2)
                rates << QStringList{cell(r.day), cell(r.rate), cell(r.confirmed)}.join(QLatin1Char('|'));
        QCOMPARE(rows(db, QStringLiteral("select d, rate, rts_updated from steps where steptype_id = 2 order by d"), false), rates);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from steps where steptype_id <> 2")), qint64(0));
        QCOMPARE(rows(db, QStringLiteral("select value_str from properties where name = 'version'"), false),
                 QStringList{QStringLiteral("1.1.17")});
    }

    void cyrillicAndSpecialValuesArriveAsWritten()
    {
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, sampleJournal(), &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        QVERIFY(exporter.start(dealsPath, QString(), target.path()));
        QSqlDatabase db = target.open(QStringLiteral("check"));
        // Names compared with literals, not with another read of the source.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from accounts where name = _UTF8 'Счёт Иванова'")), qint64(1));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from traders where name = ''")), qint64(1));
        QCOMPARE(rows(db, QStringLiteral("select volume, direction from deals where marker = _UTF8 'Заявка/7'"), false),
                 QStringList{QStringLiteral("0.5|1")});
        QCOMPARE(rows(db, QStringLiteral("select deal_num, is_valid from deals where price = 99000"), false),
                 QStringList{QStringLiteral("1004|0")});
        QCOMPARE(rows(db, QStringLiteral("select direction from deals where deal_num = 3001"), false), QStringList{QStringLiteral("1")});
        QCOMPARE(rows(db, QStringLiteral("select deal_num, order_num from deals where marker = _UTF8 'ручная'"), false),
                 QStringList{QStringLiteral("NULL|NULL")});
        QCOMPARE(rows(db, QStringLiteral("select commission_type, is_active from symbols where name in ('RIH5', 'SBER', 'SiH5') order by name"), false),
                 (QStringList{QStringLiteral("2|1"), QStringLiteral("1|1"), QStringLiteral("3|0")}));
        QCOMPARE(rows(db, QStringLiteral("select description from symbols where name = 'RIH5'"), false),
                 QStringList{QStringLiteral("Фьючерс на индекс РТС")});
    }

    void transferredDealsRecalculateIntoTheSameTrades()
    {
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, sampleJournal(), &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        QVERIFY(exporter.start(dealsPath, QString(), target.path()));
        QSqlDatabase db = target.open(QStringLiteral("check"));
        QVERIFY(calculateAll(db));
        // Worked out by hand from the sample's deals: the disabled purchase of 5
        // at 99000 takes no part.
        QCOMPARE(rows(db, QStringLiteral(
                              "select a.name, t.name, s.name, tr.direction, tr.volume, tr.open_price, tr.close_price,"
                              " tr.point_margin, tr.deals from trades tr join accounts a on a.id = tr.account_id"
                              " join traders t on t.id = tr.trader_id join symbols s on s.id = tr.symbol_id"
                              " where tr.close_dt is not null order by s.name, a.name"),
                      false),
                 (QStringList{QStringLiteral("SPBFUT00A1|скальпинг|RIH5|-1|2|100000|100150|300|3"),
                              QStringLiteral("Счёт Иванова||SBER|1|0.5|250.5|249.5|0.5|2")}));
        QCOMPARE(rows(db, QStringLiteral(
                              "select a.name, t.name, s.name, tr.direction from positions p join trades tr on tr.id = p.trade_id"
                              " join accounts a on a.id = tr.account_id join traders t on t.id = tr.trader_id"
                              " join symbols s on s.id = tr.symbol_id order by s.name"),
                      false),
                 (QStringList{QStringLiteral("Счёт Иванова|скальпинг|SBER|-1"), QStringLiteral("SPBFUT00A1||SiH5|1")}));
    }

    void batchesAndProgress_data()
    {
        QTest::addColumn<int>("deals");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("dealBatches");
        QTest::addColumn<int>("orderBatches");
        QTest::newRow("400 deals: 0-199, 200 to the end") << 400 << 0 << 2 << 0;
        QTest::newRow("401 deals: three batches") << 401 << 0 << 3 << 0;
        QTest::newRow("4000 + 1000 rows: batches of 200") << 4000 << 1000 << 20 << 5;
        QTest::newRow("4001 + 1000 rows: batches of 500") << 4001 << 1000 << 9 << 2;
        QTest::newRow("orders only") << 0 << 250 << 0 << 2;
    }

    void batchesAndProgress()
    {
        QFETCH(int, deals);
        QFETCH(int, orders);
        QFETCH(int, dealBatches);
        QFETCH(int, orderBatches);
        const QString dealsPath = file(QStringLiteral("bulk.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, bulkJournal(deals, orders), &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        EventLog events(&exporter);
        QVERIFY(exporter.start(dealsPath, QString(), target.path()));
        QCOMPARE(events.outcome(), QStringLiteral("finished"));

        const QVector<EventLog::Event> dealSignals = events.of(QStringLiteral("deals"));
        const QVector<EventLog::Event> orderSignals = events.of(QStringLiteral("orders"));
        // (1, 1), (2, 2), one per batch, one after the last batch.
        QCOMPARE(dealSignals.size(), 2 + dealBatches + 1);
        QCOMPARE(orderSignals.size(), orderBatches);
        const double total = deals + orders;
        auto clamp = [](double v) { return qBound(2.0, v, 99.0); };
        if (deals > 0) {
            const int batch = total <= 5000 ? 200 : 500;
            const int first = deals <= 200 ? deals : qMin(batch, deals);
            QCOMPARE(dealSignals[2].value, clamp(100.0 * first / deals));
            QCOMPARE(dealSignals[2].overall, clamp(100.0 * first / total));
        }
        // After the last batch: all deals, and their share of all rows.
        QCOMPARE(dealSignals.last().value, 99.0);
        QCOMPARE(dealSignals.last().overall, clamp(100.0 * deals / total));
        double previous = 0;
        for (const EventLog::Event& e : orderSignals) {
            QVERIFY(e.overall >= previous);
            QVERIFY(e.value >= 2 && e.value <= 99);
            previous = e.overall;
        }
        if (!orderSignals.isEmpty())
            QCOMPARE(orderSignals.last().overall, 99.0);

        QSqlDatabase db = target.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(deals));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(orders));
    }

    void transferFailsBeforeWriting_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        const QString journal = QStringLiteral("@journal");
        QTest::newRow("source is a text file") << "text.fdb" << QString() << journal << "Can't open database";
        QTest::newRow("source is missing") << "missing.fdb" << QString() << journal << "Can't open database";
        QTest::newRow("source is no journal") << "plain.fdb" << QString() << journal << "Can't open database";
        QTest::newRow("orders file is missing") << "old.fdb" << "missing.fdb" << journal << "Invalid orders database";
        QTest::newRow("orders file is a text file") << "old.fdb" << "text.fdb" << journal << "Can't open database";
        QTest::newRow("target is a text file") << "old.fdb" << QString() << "text.fdb" << "Can't open database";
        QTest::newRow("target is no journal") << "old.fdb" << QString() << "plain.fdb" << "Can't open database";
        QTest::newRow("target of an older version")
            << "old.fdb" << QString() << "old2.fdb" << "Invalid target database version: 1.0.3 (expected 1.1.17)";
        QTest::newRow("target is the source") << "old.fdb" << QString() << "old.fdb"
                                              << "The target database is one of the source databases";
        QTest::newRow("no names at all") << QString() << QString() << QString() << "Can't open database";
    }

    void transferFailsBeforeWriting()
    {
        QFETCH(QString, source);
        QFETCH(QString, orders);
        QFETCH(QString, target);
        QFETCH(QString, error);
        // Only the files that the row names are made.
        JournalFixture journal;
        QString log;
        bool made = true;
        auto resolve = [&](const QString& name) {
            if (name.isEmpty())
                return QString();
            if (name == QLatin1String("@journal"))
                return journal.path();
            const QString path = file(name);
            if (QFile::exists(path))
                return path;
            if (name == QLatin1String("old.fdb"))
                made = made && createJournal(path, sampleJournal(), &log);
            else if (name == QLatin1String("old2.fdb"))
                made = made && createJournal(path, oldestJournal(), &log);
            else if (name == QLatin1String("plain.fdb")) // a Firebird database that is no journal
                made = made && createDatabase(path, QStringLiteral("UTF8"),
                                              QStringLiteral("CREATE TABLE notes (t VARCHAR(10));\nCOMMIT;\n"), &log);
            else if (name == QLatin1String("text.fdb")) {
                QFile text(path);
                made = made && text.open(QIODevice::WriteOnly) && text.write("deals;orders\n1;2\n") > 0;
            }
            return path;
        };
        const QString sourcePath = resolve(source);
        const QString ordersPath = resolve(orders);
        const QString targetPath = resolve(target);
        QVERIFY2(made, qPrintable(log));

        Exporter exporter(nullptr);
        EventLog events(&exporter);
        QVERIFY(!exporter.start(sourcePath, ordersPath, targetPath));
        QCOMPARE(events.kinds(), QStringList{QStringLiteral("error:") + error});
        QVERIFY(!exporter.isRunning());
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(0));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from symbols")), qint64(0));
        QVERIFY(!QFile::exists(file(QStringLiteral("missing.fdb"))));
    }

    // ---- files that carry code of their own ----

    void procedureAndConnectTriggersOfTheSourcesDoNotRun()
    {
        const QString victim = file(QStringLiteral("victim.fdb"));
        QString log;
        QVERIFY2(createVictim(victim, &log), qPrintable(log));
        OldJournal j = sampleJournal();
        j.extraSql = QStringLiteral("ALTER PROCEDURE initialize (orders_db VARCHAR(1000)) RETURNS (result INTEGER)"
                                    " AS BEGIN %1 result = 1; END^\n")
                         .arg(writeInto(victim, QStringLiteral("initialize")))
            + connectTrigger(victim, QStringLiteral("deals file"));
        const QString dealsPath = file(QStringLiteral("crafted.fdb"));
        QVERIFY2(createJournal(dealsPath, j, &log), qPrintable(log));
        const QString ordersPath = file(QStringLiteral("crafted orders.fdb"));
        QVERIFY2(createDatabase(ordersPath, QStringLiteral("UTF8"),
                                ordersTable(true, QStringLiteral("DOUBLE PRECISION")) + orderRows(separateOrders(), true)
                                    + QStringLiteral("COMMIT;\nSET TERM ^ ;\n") + connectTrigger(victim, QStringLiteral("orders file"))
                                    + QStringLiteral("COMMIT^\nSET TERM ; ^\n"),
                                &log),
                 qPrintable(log));

        // When the files' own code runs, each of them writes into the victim.
        QString error;
        QVERIFY2(runWithTheDriver(dealsPath, QStringLiteral("execute procedure initialize (NULL)"), &error), qPrintable(error));
        QVERIFY2(runWithTheDriver(ordersPath, QString(), &error), qPrintable(error));
        const QStringList written = victimRows(victim);
        QCOMPARE(written, (QStringList{QStringLiteral("deals file"), QStringLiteral("initialize"), QStringLiteral("orders file")}));

        Exporter exporter(nullptr);
        QCOMPARE(exporter.getDbVersion(dealsPath), j.version);
        QCOMPARE(exporter.getDbVersion(ordersPath), QString());
        QCOMPARE(victimRows(victim), written);

        JournalFixture target;
        EventLog events(&exporter);
        QVERIFY(exporter.start(dealsPath, ordersPath, target.path()));
        QCOMPARE(events.outcome(), QStringLiteral("finished"));
        QCOMPARE(victimRows(victim), written);

        // The rows arrived all the same (read back with the driver, which runs the triggers again).
        QSqlDatabase db = target.open(QStringLiteral("check"));
        QCOMPARE(rows(db, QLatin1String(kTargetDeals), false), sourceRows(dealsPath, QLatin1String(kSourceDeals), false));
        QCOMPARE(rows(db, QLatin1String(kTargetOrders), true), sourceRows(ordersPath, sourceOrdersSql(true), true));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(j.deals.size()));
    }

    // Each file runs crafted_rows when `proof` is run with its own code; the
    // reads and the recorded orders path must not run it.
    void viewsComputedColumnsAndWriteCodeDoNotRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("proof");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("outcome");
        const QString finished = QStringLiteral("finished");
        const QString proofWrite = QStringLiteral("update or insert into properties (name, value_str) values ('orders_db_path', 'proof') matching (name)");
        QTest::newRow("view named deals")
            << "CREATE TABLE deals_data (id BIGINT, account_id BIGINT, trader_id BIGINT, symbol_id BIGINT, deal_num BIGINT,"
               " order_num BIGINT, dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION, volume DOUBLE PRECISION,"
               " marker VARCHAR(255), is_valid INTEGER)^\nCOMMIT^\nINSERT INTO deals_data SELECT * FROM deals^\nCOMMIT^\n"
               "DROP TABLE deals^\nCREATE VIEW deals AS SELECT id, account_id, trader_id, symbol_id, deal_num, order_num, dt,"
               " direction, price, volume, marker, (SELECT r FROM crafted_rows) AS is_valid FROM deals_data^\n"
            << "select is_valid from deals" << "1.1.9" << "error:Count fail";
        QTest::newRow("computed column besides those read")
            << "ALTER TABLE symbols ADD crafted COMPUTED BY ((SELECT r FROM crafted_rows))^\n"
            << "select * from symbols" << "1.1.9" << finished;
        QTest::newRow("computed full name of symbols")
            << "ALTER TABLE symbols DROP full_name^\n"
               "ALTER TABLE symbols ADD full_name COMPUTED BY ((SELECT CAST(r AS VARCHAR(255)) FROM crafted_rows))^\n"
            << "select full_name from symbols" << "1.1.9" << finished;
        QTest::newRow("computed account name")
            << "ALTER TABLE accounts DROP name^\n"
               "ALTER TABLE accounts ADD name COMPUTED BY ((SELECT CAST(r AS VARCHAR(128)) FROM crafted_rows))^\n"
            << "select name from accounts" << "1.1.9" << "error:Get data fail";
        QTest::newRow("computed order marker")
            << "ALTER TABLE orders DROP marker^\n"
               "ALTER TABLE orders ADD marker COMPUTED BY ((SELECT CAST(r AS VARCHAR(255)) FROM crafted_rows))^\n"
            << "select marker from orders" << "1.1.9"
            << QStringLiteral("error:Not everything was copied: %1 orders could not be read").arg(sampleJournal().orders.size());
        QTest::newRow("computed diary comment")
            << "ALTER TABLE diary DROP dicomment^\n"
               "ALTER TABLE diary ADD dicomment COMPUTED BY ((SELECT CAST(r AS VARCHAR(100)) FROM crafted_rows))^\n"
            << "select dicomment from diary" << "1.1.9" << "error:Not everything was copied: the diary could not be read";
        QTest::newRow("view named properties")
            << "DROP TABLE properties^\nCREATE VIEW properties (name, value_str) AS SELECT CAST('version' AS VARCHAR(64)),"
               " (SELECT CAST(r AS VARCHAR(255)) FROM crafted_rows) FROM rdb$database^\n"
            << "select value_str from properties" << QString() << "error:Can't open database";
        QTest::newRow("trigger on properties")
            << "CREATE TRIGGER crafted_write FOR properties BEFORE INSERT OR UPDATE AS DECLARE x INTEGER;"
               " BEGIN SELECT r FROM crafted_rows INTO :x; END^\n"
            << proofWrite << "1.1.9" << finished;
        QTest::newRow("check constraint on properties")
            << "ALTER TABLE properties ADD CONSTRAINT crafted_check CHECK ((SELECT r FROM crafted_rows) = 1)^\n"
            << proofWrite << "1.1.9" << finished;
        QTest::newRow("domain check on a properties column")
            << "CREATE DOMAIN crafted_domain AS INTEGER CHECK ((SELECT r FROM crafted_rows) = 1)^\n"
               "ALTER TABLE properties ADD crafted crafted_domain^\n"
            << proofWrite << "1.1.9" << finished;
        QTest::newRow("expression index on properties")
            << "CREATE FUNCTION crafted_key (v VARCHAR(64)) RETURNS VARCHAR(64) AS DECLARE x INTEGER;"
               " BEGIN SELECT r FROM crafted_rows INTO :x; RETURN v; END^\n"
               "CREATE INDEX crafted_index ON properties COMPUTED BY (crafted_key(name))^\n"
            << proofWrite << "1.1.9" << finished;
    }

    void viewsComputedColumnsAndWriteCodeDoNotRun()
    {
        QFETCH(QString, sql);
        QFETCH(QString, proof);
        QFETCH(QString, version);
        QFETCH(QString, outcome);
        const QString victim = file(QStringLiteral("victim.fdb"));
        QString log;
        QVERIFY2(createVictim(victim, &log), qPrintable(log));
        OldJournal j = sampleJournal();
        j.extraSql = craftedRows(victim) + QStringLiteral("COMMIT^\n") + sql;
        const QString dealsPath = file(QStringLiteral("crafted.fdb"));
        QVERIFY2(createJournal(dealsPath, j, &log), qPrintable(log));

        QString error;
        QVERIFY2(runWithTheDriver(dealsPath, proof, &error), qPrintable(error));
        const QStringList written = victimRows(victim);
        QVERIFY2(written.contains(QStringLiteral("rows")), qPrintable(written.join(QLatin1Char(','))));

        Exporter exporter(nullptr);
        QCOMPARE(exporter.getDbVersion(dealsPath), version);
        QCOMPARE(victimRows(victim), written);
        JournalFixture target;
        EventLog events(&exporter);
        exporter.start(dealsPath, QString(), target.path());
        QCOMPARE(victimRows(victim), written);
        QCOMPARE(events.outcome(), outcome);
    }

    // The orders file's path is recorded in the deals file as the journal's
    // own `initialize` records it, run here on a journal of the same state.
    void ordersPathIsRecordedAsInitializeRecordsIt_data()
    {
        QTest::addColumn<bool>("withOrdersFile");
        QTest::addColumn<QStringList>("state");
        const QString row = QStringLiteral("INSERT INTO properties (name, value_str) VALUES ('orders_db_path', %1)");
        const QStringList none;
        QTest::newRow("no row, no orders file") << false << none;
        QTest::newRow("no row, orders file") << true << none;
        QTest::newRow("NULL, no orders file") << false << QStringList{row.arg(QStringLiteral("NULL"))};
        QTest::newRow("NULL, orders file") << true << QStringList{row.arg(QStringLiteral("NULL"))};
        QTest::newRow("empty, no orders file") << false << QStringList{row.arg(QStringLiteral("''"))};
        QTest::newRow("the same path") << true << QStringList{row.arg(QStringLiteral("@orders"))};
        QTest::newRow("another path") << true << QStringList{row.arg(QStringLiteral("'elsewhere.fdb'"))};
        QTest::newRow("another path, no orders file") << false << QStringList{row.arg(QStringLiteral("'elsewhere.fdb'"))};
        QTest::newRow("no version row") << true << QStringList{QStringLiteral("DELETE FROM properties WHERE name = 'version'")};
    }

    void ordersPathIsRecordedAsInitializeRecordsIt()
    {
        QFETCH(bool, withOrdersFile);
        QFETCH(QStringList, state);
        QString log;
        const QString ordersPath = withOrdersFile ? file(QStringLiteral("ордера 'старые'.fdb")) : QString();
        if (withOrdersFile)
            QVERIFY2(createOrdersFile(ordersPath, separateOrders(), true, &log), qPrintable(log));
        for (QString& statement : state)
            statement.replace(QLatin1String("@orders"), lit(ordersPath));
        OldJournal j = sampleJournal();
        j.extraSql = state.join(QStringLiteral("^\n")) + (state.isEmpty() ? QString() : QStringLiteral("^\n"));
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QVERIFY2(createJournal(dealsPath, j, &log), qPrintable(log));

        // The journal's own procedure on the same state.
        JournalFixture reference;
        int result = -1;
        QStringList expected;
        {
            QSqlDatabase db = reference.open(QStringLiteral("reference"));
            {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("DELETE FROM properties WHERE name = 'orders_db_path'")));
                for (const QString& statement : state)
                    QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
            {
                // The driver commits a procedure's work when its query goes.
                QSqlQuery q(db);
                QVERIFY(q.prepare(QStringLiteral("execute procedure initialize (?)")));
                q.addBindValue(withOrdersFile ? QVariant(ordersPath) : QVariant(QVariant::String));
                QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
                result = q.value(0).toInt();
            }
            expected = rows(db, QStringLiteral("select value_str from properties where name = 'orders_db_path'"), false);
        }

        JournalFixture target;
        Exporter exporter(nullptr);
        EventLog events(&exporter);
        exporter.start(dealsPath, ordersPath, target.path());
        QCOMPARE(events.outcome(), result > 0 ? QStringLiteral("finished") : QStringLiteral("error:Can't open database"));
        QCOMPARE(sourceRows(dealsPath, QStringLiteral("select value_str from properties where name = 'orders_db_path'"), false),
                 expected);
    }

    // A step whose commit the target refuses logs its error, not its success.
    void successIsLoggedOnlyAfterTheCommit_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("written");
        QTest::newRow("symbols") << "symbols" << "SELECT 1 FROM symbols";
        QTest::newRow("diary") << "diary" << "SELECT 1 FROM diary";
        QTest::newRow("USD rates") << "steps" << "SELECT 1 FROM steps WHERE steptype_id = 2 AND d = '2015-01-12'";
        QTest::newRow("deals") << "deals" << "SELECT 1 FROM deals";
        QTest::newRow("orders") << "orders" << "SELECT 1 FROM orders";
    }

    void successIsLoggedOnlyAfterTheCommit()
    {
        QFETCH(QString, step);
        QFETCH(QString, written);
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, sampleJournal(), &log), qPrintable(log));
        JournalFixture target;
        {
            QSqlDatabase db = target.open(QStringLiteral("ddl"));
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral("CREATE EXCEPTION commit_refused 'commit refused by the test'")), qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse_commit ON TRANSACTION COMMIT AS BEGIN"
                                           " IF (EXISTS (%1)) THEN EXCEPTION commit_refused; END")
                                .arg(written)),
                     qPrintable(q.lastError().text()));
        }
        closeFile(QStringLiteral("ddl"));

        QStringList debugLines;
        Exporter exporter(nullptr);
        EventLog events(&exporter);
        {
            DebugCapture capture;
            exporter.start(dealsPath, QString(), target.path());
            debugLines = capture.lines();
        }
        QVERIFY(events.outcome().startsWith(QLatin1String("error:")));

        const QStringList lines = debugLines.filter(QRegularExpression(QStringLiteral("^Export: ")));
        const QStringList refused = stepLines(lines, step);
        QVERIFY2(!refused.contains(QStringLiteral("Export: Success!")), qPrintable(refused.join(QLatin1Char('\n'))));
        QVERIFY2(refused.filter(QStringLiteral("commit refused by the test")).size() == 1, qPrintable(refused.join(QLatin1Char('\n'))));
        // The steps before it were committed and said so.
        const QStringList steps{QStringLiteral("symbols"), QStringLiteral("diary"), QStringLiteral("steps"), QStringLiteral("deals"),
                                QStringLiteral("orders")};
        for (int i = 0; steps[i] != step; ++i)
            QVERIFY2(stepLines(lines, steps[i]).contains(QStringLiteral("Export: Success!")), qPrintable(steps[i]));
    }

    void targetInUseByAnotherProgram()
    {
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, sampleJournal(), &log), qPrintable(log));
        JournalFixture target;
        QString text;
        {
            FileHolder holder(target.path());
            QVERIFY(holder.attached());
            Exporter exporter(nullptr);
            EventLog events(&exporter);
            QVERIFY(!exporter.start(dealsPath, QString(), target.path()));
            QCOMPARE(events.kinds().size(), 1);
            text = events.kinds().first();
            QCOMPARE(exporter.getDbVersion(target.path()), QString());
        }
        QCOMPARE(text, QStringLiteral("error:Can't open database: \"%1\" is in use by a running program; close equity and try again")
                           .arg(target.path()));
        // Once the other program has let go the same call succeeds.
        Exporter exporter(nullptr);
        QVERIFY(exporter.start(dealsPath, QString(), target.path()));
    }

    void interruptedTransferIsCompletedWithoutDuplicates()
    {
        const QString dealsPath = file(QStringLiteral("bulk.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, bulkJournal(450, 30), &log), qPrintable(log));
        JournalFixture target;
        {
            QSqlDatabase db = target.open(QStringLiteral("ddl"));
            QSqlQuery q(db);
            // The second batch (rows 200-399) breaks at its 101st deal.
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER break_transfer FOR deals BEFORE INSERT AS BEGIN"
                                           " IF (NEW.deal_num = 100300) THEN EXCEPTION bad_deal_data; END")),
                     qPrintable(q.lastError().text()));
        }
        closeFile(QStringLiteral("ddl"));

        Exporter exporter(nullptr);
        EventLog first(&exporter);
        QVERIFY(!exporter.start(dealsPath, QString(), target.path()));
        QCOMPARE(first.outcome(), QStringLiteral("error:Can't insert deals"));
        {
            QSqlDatabase db = target.open(QStringLiteral("ddl"));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(200));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(0));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from diary")), qint64(2));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DROP TRIGGER break_transfer")));
        }
        closeFile(QStringLiteral("ddl"));

        const QStringList sourceDeals = sourceRows(dealsPath, QLatin1String(kSourceDeals), true);
        const QStringList sourceOrders = sourceRows(dealsPath, sourceOrdersSql(true), true);
        QCOMPARE(sourceDeals.size(), 450);
        QVERIFY(sourceDeals.filter(QRegularExpression(QStringLiteral("^NULL\\|"))).size() > 20);
        // Twice: the second run completes the first, the third changes nothing.
        for (int run = 0; run < 2; ++run) {
            EventLog again(&exporter);
            QVERIFY(exporter.start(dealsPath, QString(), target.path()));
            QCOMPARE(again.outcome(), QStringLiteral("finished"));
            QSqlDatabase db = target.open(QStringLiteral("check%1").arg(run));
            QCOMPARE(rows(db, QLatin1String(kTargetDeals), true), sourceDeals);
            QCOMPARE(rows(db, QLatin1String(kTargetOrders), true), sourceOrders);
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from diary")), qint64(2));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from symbols")), qint64(4));
        }
    }

    void rowsThatCannotBeCopiedFailTheTransfer()
    {
        OldJournal j = sampleJournal();
        j.deals << OldDeal{4001, 0, 1, 1, 1, at(15, 0), 1, 100, 0, QStringLiteral("no volume"), 1}
                << OldDeal{4002, 0, 7, 1, 1, at(15, 1), 1, 100, 1, QStringLiteral("no account"), 1};
        j.orders << OldOrder{8001, QStringLiteral("SPBFUT00A1"), QString(), QStringLiteral("RIH5"), 121, at(15, 2), 1, 100, 0, 0, QString()};
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, j, &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        EventLog events(&exporter);
        QVERIFY(!exporter.start(dealsPath, QString(), target.path()));
        QCOMPARE(events.outcome(), QStringLiteral("error:Not everything was copied: 1 deals could not be read; "
                                                  "1 deals were refused by the target; 1 orders were refused by the target"));
        QVERIFY(!events.kinds().contains(QStringLiteral("finished")));
        // Everything else is in the target.
        QSqlDatabase db = target.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(sampleJournal().deals.size()));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(sampleJournal().orders.size()));
    }

    void cancelStopsBeforeTheNextBatchAndTheObjectRunsAgain()
    {
        const QString dealsPath = file(QStringLiteral("bulk.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, bulkJournal(1000, 0), &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        // Cancelled from the pool thread after the first batch.
        QMetaObject::Connection c = connect(&exporter, &Exporter::dealsProgress, &exporter, [&exporter](double v, double) {
            if (v > 2)
                exporter.cancel();
        }, Qt::DirectConnection);
        {
            EventLog events(&exporter);
            exporter.startAsync(dealsPath, QString(), target.path());
            QTRY_VERIFY_WITH_TIMEOUT(!events.outcome().isEmpty(), 60000);
            QCOMPARE(events.outcome(), QStringLiteral("canceled"));
            QTRY_VERIFY(!exporter.isRunning());
        }
        disconnect(c);
        {
            QSqlDatabase db = target.open(QStringLiteral("check"));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(200));
        }
        closeFile(QStringLiteral("check"));

        // Idle: cancel changes nothing, and the next run completes the target.
        exporter.cancel();
        EventLog events(&exporter);
        QVERIFY(exporter.start(dealsPath, QString(), target.path()));
        QCOMPARE(events.outcome(), QStringLiteral("finished"));
        QSqlDatabase db = target.open(QStringLiteral("check2"));
        QCOMPARE(rows(db, QLatin1String(kTargetDeals), true), sourceRows(dealsPath, QLatin1String(kSourceDeals), true));
    }

    void secondStartWhileRunningIsRefused()
    {
        const QString dealsPath = file(QStringLiteral("old.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, sampleJournal(), &log), qPrintable(log));
        JournalFixture target;
        Exporter exporter(nullptr);
        QSemaphore entered;
        QSemaphore release;
        connect(&exporter, &Exporter::started, &exporter, [&] {
            entered.release();
            release.acquire();
        }, Qt::DirectConnection);
        EventLog events(&exporter);
        exporter.startAsync(dealsPath, QString(), target.path());
        QVERIFY(entered.tryAcquire(1, 60000));
        QVERIFY(exporter.isRunning());
        QSignalSpy refused(&exporter, &Exporter::error);
        QVERIFY(!exporter.start(dealsPath, QString(), target.path()));
        exporter.startAsync(dealsPath, QString(), target.path());
        QCOMPARE(refused.count(), 2);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Allready started"));
        QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("Allready started"));
        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(events.kinds().contains(QStringLiteral("finished")), 60000);
        QTRY_VERIFY(!exporter.isRunning());
        QCOMPARE(events.kinds().count(QStringLiteral("started")), 1);
    }

    void destructorWaitsForTheRunningTask()
    {
        const QString dealsPath = file(QStringLiteral("bulk.fdb"));
        QString log;
        QVERIFY2(createJournal(dealsPath, bulkJournal(600, 0), &log), qPrintable(log));
        JournalFixture target;
        QStringList kinds;
        {
            auto exporter = std::make_unique<Exporter>(nullptr);
            EventLog events(exporter.get());
            QSemaphore entered;
            connect(exporter.get(), &Exporter::started, exporter.get(), [&entered] { entered.release(); }, Qt::DirectConnection);
            exporter->startAsync(dealsPath, QString(), target.path());
            QVERIFY(entered.tryAcquire(1, 60000));
            exporter.reset();
            kinds = events.kinds();
        }
        // The task had ended (cancelled or done) when the destructor returned.
        QVERIFY2(kinds.contains(QStringLiteral("canceled")) || kinds.contains(QStringLiteral("finished")),
                 qPrintable(kinds.join(QLatin1Char(','))));
        QSqlDatabase db = target.open(QStringLiteral("check"));
        QVERIFY(scalar(db, QStringLiteral("select count(*) from deals")) <= 600);
    }
};

QTEST_GUILESS_MAIN(ExporterTest)
#include "tst_exporter.moc"
