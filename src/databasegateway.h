#ifndef DATABASEGATEWAY_H
#define DATABASEGATEWAY_H

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVector>

#include "logger.h"
#include "paramsdata.h"

class DatabaseGatewayPrivate;

// The one owner of the journal's Firebird connection. Its own thread (the
// worker) opens the journal and writes queued rows; every other method runs
// in the calling thread under the database mutex.
class DatabaseGateway : public QThread
{
    Q_OBJECT
public:
    struct ConnectionInfo
    {
        QString host;     // empty: the embedded engine
        QString folder;   // ends with a separator; the journal is folder + "equity.fdb"
        QString user;
        QString password;
    };

    struct DealRow
    {
        int marketPlatform = -1;
        qint64 dealNum = 0;
        qint64 orderNum = 0;
        QString account;
        QString trader;
        QString symbol;
        QDateTime dateTime;
        int direction = 0; // +1 sale, -1 purchase
        double price = 0.0;
        double volume = 0.0;
        QString marker;
        double pointValue = -1.0; // below 0.00001: none
    };

    struct OrderRow
    {
        int marketPlatform = -1;
        qint64 orderNum = 0;
        QString account;
        QString trader;
        QString symbol;
        QDateTime dateTime;
        int direction = 0;
        double price = 0.0;
        int volume = 0;
        int rest = 0;
        QString marker;
    };

    struct L4IDeal
    {
        int number = 0;
        QString symbol;
        int direction = 0;
        double price = 0.0;
        int volume = 0;
        QDateTime dateTime;
    };

    struct L4IPackage
    {
        int market = 0;
        QString marketType;
        QString account;
        QString trader;
        QDate date;
        QList<L4IDeal> deals;
    };

    struct FilterEntry
    {
        qint64 id = 0;
        QString name;
        bool active = false;
        bool checked = false;
    };

    struct SymbolInfo
    {
        qint64 id = 0;
        int marketPlatform = -1;
        QString name;
        QString fullName;
        QString description;
        QString currency;
        int commissionType = -1;
        double commission = -1.0;
        double brokerCommission = -1.0;
        int useLot = -1;
        double lotVolume = -1.0;
        double step = -1.0;
        double stepModifier = -1.0;
        QDate expiration;
        double risk = -1.0;
        int isActive = -1;
    };

    struct AccountInfo
    {
        qint64 id = 0;
        QString name;
        bool active = false;
    };

    struct TraderInfo
    {
        qint64 id = 0;
        QString name;
        bool active = false;
    };

    struct TotalData
    {
        struct Data
        {
            double profit = 0;
            double move = 0;
            double commission = 0;
            int trades = 0;
            double avgProfit = 0;
            double lotProfit = 0;
            double lotProfitPP = 0;
            double profitPct = 0;
            double avgTime = 0;
            int plusTrades = 0;
            double plusTradesPct = 0;
            double income = 0;
            double plusMove = 0;
            double avgIncome = 0;
            double lotIncome = 0;
            double lotIncomePP = 0;
            double lotIncomePct = 0;
            double avgPlusTime = 0;
            int maxPlusSeries = 0;
            int minusTrades = 0;
            double minusTradesPct = 0;
            double loss = 0;
            double minusMove = 0;
            double avgLoss = 0;
            double lotLoss = 0;
            double lotLossPP = 0;
            double lotLossPct = 0;
            double avgMinusTime = 0;
            int maxMinusSeries = 0;
            double maxDrawdown = 0;
            QDateTime drawdownDate;
            double maxDayDrawdown = 0;
            QDateTime dayDrawdownDate;
        };
        Data all;
        Data longs;
        Data shorts;
    };

    explicit DatabaseGateway(const ConnectionInfo& info);
    ~DatabaseGateway() override;

    int dealsVersion() const;
    const ConnectionInfo& connectionInfo() const;
    bool isCalculationEnabled() const;

    // Write queues: called on the GUI thread, return at once.
    void insertDeals(const QList<DealRow>& rows);
    void insertOrders(const QList<OrderRow>& rows);
    void insertL4IDeals(int market, const QString& marketType, const QString& account, const QString& trader,
                        const QDate& date, const QList<L4IDeal>& deals);
    void insertParams(const ParamsData& sample);

public slots:
    void setEdit(bool status);

signals:
    void onStartInsert(int insert_count, int total_count);
    void onEndInsert(int inserted_count, int total_count);
    void onStartCalc(int calc_count, int req_count);
    void onEndCalc(int calculated_count, int req_count);
    void onCalculated();
    void onInsertNewTickers(QVector<DatabaseGateway::SymbolInfo> symbols);
    void onL4IDealsInserted(int market, QDate d, QString trader, int deals_count);
    void reqRetFilters(QVector<DatabaseGateway::FilterEntry> accounts,
                       QVector<DatabaseGateway::FilterEntry> traders,
                       QVector<DatabaseGateway::FilterEntry> tickers);
    void reqRetTotal(DatabaseGateway::TotalData d);

protected:
    void run() override;

private:
    bool initDatabase();
    void updateTradesCache();
    // One pass of the worker; true when it did work.
    bool runPass();
    // Writes of one unit of work, with the database mutex held: the number of
    // leading rows handled, 0 to put everything back, -1 when the write failed.
    int writeOrders(const QList<OrderRow>& batch);
    int writeDeals(const QList<DealRow>& batch, QSet<QString>* newNames);
    int writeL4IPackage(const L4IPackage& package, QSet<QString>* newNames);
    void calculateStep();
    // At shut-down: writes what is still queued.
    void drainQueues();
    void putBack(int result, const QList<DealRow>& batch);
    void putBack(int result, const QList<OrderRow>& batch);
    // Both ways of taking the database mutex from a caller's thread set the
    // cancel flag so that the worker gives the connection back soon.
    void lockPolling();
    void lockInterrupting();
    void unlockDatabase();
    bool connectionUsable();
    // The worker's form: logs a missing connection once per outage.
    bool workerConnectionUsable();

    Logger dbLog;
    Logger userLog;
    DatabaseGatewayPrivate* d;

    friend class DatabaseGatewayTest;
};

Q_DECLARE_METATYPE(DatabaseGateway::FilterEntry)
Q_DECLARE_METATYPE(DatabaseGateway::SymbolInfo)
Q_DECLARE_METATYPE(DatabaseGateway::AccountInfo)
Q_DECLARE_METATYPE(DatabaseGateway::TraderInfo)
Q_DECLARE_METATYPE(DatabaseGateway::TotalData)

#endif // DATABASEGATEWAY_H
