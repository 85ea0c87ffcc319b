#ifndef DATABASEGATEWAY_H
#define DATABASEGATEWAY_H

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QThread>
#include <QTime>
#include <QVector>

#include <functional>

#include "dealdata.h"
#include "l4iwidget.h"
#include "logger.h"
#include "paramsdata.h"

class DatabaseGatewayPrivate;
class QAbstractItemModel;
class QMutexLocker;
class TableModel;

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
        // The caller's running number of the row, rising in hand-over
        // order; reported back by onDealsCommitted. 0: not reported.
        quint64 ticket = 0;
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

    // The table ids of the journal views, shared with the main window.
    enum TableId {
        Accounts = 2,
        Traders = 3,
        Symbols = 4,
        UsdRates = 5,
        Deals = 6,
        Deals2 = 7,
        Orders = 8,
        Trades = 9,
        Positions = 10,
        Summary = 11,
        SimulatedSummary = 12,
        Diary = 13
    };

    // One view request: what of the journal a fill shows. The id lists are
    // sorted ascending; a list counts only while its use flag is set.
    struct RequestFilters
    {
        QDateTime begin;          // inclusive; null: open
        QDateTime end;            // inclusive; null: open
        QTime timeFrom;           // time-of-day window, inclusive; null: open
        QTime timeTo;
        qint64 reservedId;
        int direction;            // 0 all, -1 purchases (longs), +1 sales (shorts)
        QString lowBound;         // volume bounds as decimal text; empty: none
        QString highBound;
        QVector<qint64> orderIds; // exchange order numbers of the deals-of view
        QVector<qint64> tradeIds;
        bool useAccounts;
        bool joinAccounts;
        QVector<qint64> accountIds;
        bool useTraders;
        bool joinTraders;
        QVector<qint64> traderIds;
        bool useSymbols;
        bool joinSymbols;
        QVector<qint64> symbolIds;
        int mode = 0;             // diary grouping: 0 days, 1 weeks, 2 months

        RequestFilters();
        // Everything but `mode` back to the constructor's values.
        void clear();
        // Compares everything but `mode`.
        bool operator==(const RequestFilters& other) const;
        bool operator!=(const RequestFilters& other) const { return !(*this == other); }
    };

    // One closed round-trip trade of the trades cache, valued in money.
    struct TradeRow
    {
        quint64 id = 0;
        qint64 accountId = 0;
        QString account;
        qint64 traderId = 0;
        QString trader;
        qint64 symbolId = 0;
        QString symbol;
        QDateTime openDateTime;
        QTime openTime;
        QDateTime closeDateTime;
        QTime closeTime;
        double interval = 0;    // holding time in days
        int direction = 0;      // +1 short, -1 long
        double openPrice = 0;
        double closePrice = 0;
        double volume = 0;
        double pips = 0;        // price points per lot
        double margin = 0;      // money before commission
        double commission = 0;
        double profit = 0;
        double lotProfit = 0;
        double dealCount = 0;
        double risk = 0;
        double r = 0;
    };

    // The key of a cached trade: the close moment packed as
    // (yyyymmdd << 32) + hhmmsszzz, then the trade id.
    struct TradeKey
    {
        qint64 closeMoment = 0;
        quint64 id = 0;

        bool operator<(const TradeKey& other) const
        {
            if (closeMoment != other.closeMoment)
                return quint64(closeMoment) < quint64(other.closeMoment);
            return id < other.id;
        }
        bool operator==(const TradeKey& other) const
        {
            return closeMoment == other.closeMoment && id == other.id;
        }
    };

    // Orders of one account, strategy, symbol, direction and day.
    struct OrderCounter
    {
        qint64 accountId = 0;
        QString account;
        qint64 traderId = 0;
        QString trader;
        qint64 symbolId = 0;
        QString symbol;
        QDateTime endDateTime;
        int counter = 0;
        int direction = 0;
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

    // One queued request of the worker: 1 the filter lists, 2 the Total
    // statistics; other types are dropped.
    struct Request
    {
        int type = 0;
        RequestFilters filters;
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
    // Blocks until every deal and order row handed over so far has been
    // tried and the queues are empty (true), or the journal refused a try,
    // or nothing moved for `patienceMs` (false).
    bool waitForWrites(int patienceMs);

    // View fills, in the calling thread; each replaces the model's whole
    // content, or fails with a log line and leaves the model as it was.
    // The models must be TableModel objects owned by the caller.
    bool fillModel(int tableId, const RequestFilters& request, QAbstractItemModel* model);
    bool fillModel2(int tableId, const RequestFilters& request, QAbstractItemModel* main,
                    QAbstractItemModel* totals);
    // The account (2), strategy (3) or symbol (4) list in ascending id order;
    // on failure the list keeps its content.
    bool fillFilterEntries(int tableId, QVector<FilterEntry>* entries, bool onlyActive);

    // The Total statistics computed by the database, synchronously; on
    // success also sent as reqRetTotal_help.
    bool reqTotalSql(const RequestFilters& request, TotalData* out);
    // Reference lists ordered by name, only rows with is_active > 0 when
    // `onlyActive`; false (the list untouched) when `out` is null or the
    // read fails.
    bool fillSymbolEntries(QVector<SymbolInfo>* out, bool onlyActive);
    bool fillAccountEntries(QVector<AccountInfo>* out, bool onlyActive);
    bool fillTraderEntries(QVector<TraderInfo>* out, bool onlyActive);
    // Shows or hides one account (2), strategy (3) or symbol (4).
    bool changeActiveState(int tableId, qint64 id, bool active);
    // Names and active flags by id, all or nothing.
    bool updateAccounts(const QVector<AccountInfo>& accounts);
    bool updateTraders(const QVector<TraderInfo>& traders);
    // Every field of each symbol as given (currency and expiration aside),
    // all or nothing.
    bool storeSymbols(const QVector<SymbolInfo>& symbols);
    // Each symbol in turn; unknown values keep what is stored.
    bool updateSymbols(const QVector<SymbolInfo>& symbols);
    // The stored symbol's id, 0 when nothing was stored.
    qint64 insertSymbol(int marketPlatform, const QString& name, const QString& fullName);
    // Active symbol name -> step type (1 roubles, 2 dollars).
    QMap<QString, int> activeSymbolStepTypes();
    // The ids of the three names (each created when missing).
    bool p_get_ids(const QString& account, const QString& trader, const QString& symbol, qint64* accountId,
                   qint64* traderId, qint64* symbolId);
    // Deals of one account and ticker, as dealCountsSince counts them.
    struct DealCount
    {
        QString account;
        QString symbol;
        qint64 count = 0;
    };

    // Deal edits, in the calling thread. Each takes the database mutex with
    // the polling lock and holds it until it returns.
    // Sets the validity of the deals (with `valid`, those in `skipIds` are
    // left alone) and resets the calculations they fed; returns the ids that
    // were not valid before the call.
    QVector<quint64> updateDealsState(const QVector<quint64>& ids, bool valid,
                                      const QVector<quint64>& skipIds = QVector<quint64>());
    bool updateDealComment(qint64 id, const QString& comment);
    bool updateDealData(qint64 id, const DealData& data);
    // Each record's tradeNum is the deal id; all or nothing.
    bool updateDealsData(const QList<DealData>& deals);
    // Move deals, or the deals of trades or positions, to the strategy of
    // that name, created or made active.
    bool updateDealsTraders(const QVector<quint64>& ids, const QString& trader);
    bool updateTradesTraders(const QVector<quint64>& tradeIds, const QString& trader);
    bool updatePositionsTraders(const QVector<quint64>& positionIds, const QString& trader);
    QVector<quint64> dealIdsByTrade(const QVector<quint64>& tradeIds);
    QVector<quint64> dealIdsByPosition(const QVector<quint64>& positionIds);
    bool updateDiaryComment(const QDate& day, const QString& comment);
    // Replaces the deal-count list with the deals from midnight of the day on.
    void dealCountsSince(const QDateTime& since);
    QVector<DealCount> dealCounts() const;
    bool deleteDeals(const QVector<quint64>& ids);
    // Deletes those of the deals that are not valid.
    bool deleteDisabledDeals(const QVector<quint64>& ids);
    // Deletes the orders up to the moment.
    bool deleteOrders(const QDateTime& dateTime);
    // Runs `work` with the database mutex held and the journal detached, so
    // that its file holds the last committed state and nothing writes to it
    // meanwhile; attaches again afterwards. Returns what `work` returns.
    bool withJournalDetached(const std::function<bool()>& work);
    // One USD/RUB rate of a day, as the exchange gives it.
    struct UsdRate
    {
        QDate day;
        double rate = 0.0;
    };

    // One participant's statistics of one contest day.
    struct L4IStatRow
    {
        QString participant;
        QString secondText; // not stored
        QDate registrationDate;
        double startDeposit = 0.0;
        int dayDeals = 0;
        int dayOrders = 0;
        double dayProfitPct = 0.0;
        double dayProfit = 0.0;
        double totalProfitPct = 0.0;
        double totalProfit = 0.0;
        int hasDeals = 0;
        QString marketType; // "фондовый", "срочный", "валютный" or other
        QString broker;
        int position = 0;   // place in the day's rating
    };

    // USD rates: the days whose rate is still the journal's own guess, in
    // ascending order; storing the exchange's rates (a rate of 1 or below is
    // not stored); the latest stored rate, 1.0 when there is none.
    bool getFakeUsdRates(QVector<QDate>* days);
    bool updateUSDRates(const QList<UsdRate>& rates);
    double usdRate();

    // Contest data; the markets are 1 and 2.
    bool l4iAddDay(int market, const QDate& day);
    bool l4iFillDays(int market, int year, QList<QDate>* days);
    bool l4iUpdateStatistics(int market, const QDate& day, const QList<L4IStatRow>& rows);
    bool l4iFillStatistics(int market, const QDate& day, TableModel* model);
    // market 0 or less: any; an invalid date leaves that end open.
    bool l4iFillDownloads(int market, const QDate& from, const QDate& to, QList<L4IWidget::DealsRequest>* downloads);

public slots:
    void setEdit(bool status);
    // Queue a request for the worker and return at once; the answer comes
    // as reqRetFilters or reqRetTotal.
    void reqFilters();
    void reqTotal(DatabaseGateway::RequestFilters f);
    // Serves the queued requests in the calling thread.
    void reqTotalUpdate();
    // Deletes the calculations of the listed accounts, strategies and
    // symbols (an empty list: all) from begin_dt on (invalid: all time); the
    // worker calculates those deals again.
    bool deleteCalculations(QVector<qint64> account_id, QVector<qint64> trader_id, QVector<qint64> symbol_id,
                            QDateTime begin_dt);

signals:
    void onStartInsert(int insert_count, int total_count);
    void onEndInsert(int inserted_count, int total_count);
    void onStartCalc(int calc_count, int req_count);
    void onEndCalc(int calculated_count, int req_count);
    void onCalculated();
    // A deal batch is committed: every row handed over with a ticket up to
    // this one is stored, refused or set aside.
    void onDealsCommitted(qulonglong ticket);
    void onInsertNewTickers(QVector<DatabaseGateway::SymbolInfo> symbols);
    void onL4IDealsInserted(int market, QDate d, QString trader, int deals_count);
    void reqRetFilters(QVector<DatabaseGateway::FilterEntry> accounts,
                       QVector<DatabaseGateway::FilterEntry> traders,
                       QVector<DatabaseGateway::FilterEntry> tickers);
    void reqRetTotal(DatabaseGateway::TotalData d);
    void reqRetTotal_help(DatabaseGateway::TotalData d);

protected:
    void run() override;

private:
    bool initDatabase();
    // Reload the trades cache (with the diary) when the deals version moved,
    // and the order counters when the orders version moved; with the
    // database mutex held. True when the cache is current.
    bool updateTradesCache();
    bool loadOrderCounters();
    // The fill of one table id, with the database mutex held.
    bool fillOne(int tableId, const RequestFilters& request, QAbstractItemModel* model);
    bool fillTwo(int tableId, const RequestFilters& request, QAbstractItemModel* main,
                 QAbstractItemModel* totals);
    bool fillReferenceList(int tableId, QAbstractItemModel* model);
    // One pass of the worker; true when it did work.
    bool runPass();
    // Writes of one unit of work, with the database mutex held: the number of
    // leading rows handled, 0 to put everything back (deals and orders are
    // never dropped), -1 when a contest package failed.
    int writeOrders(const QList<OrderRow>& batch);
    int writeDeals(const QList<DealRow>& batch, QSet<QString>* newNames);
    int writeL4IPackage(const L4IPackage& package, QSet<QString>* newNames);
    // True when it calculated something.
    bool calculateStep();
    // At shut-down: writes what is still queued.
    void drainQueues();
    void putBack(int result, const QList<DealRow>& batch);
    void putBack(int result, const QList<OrderRow>& batch);
    // With queueMutex held: the taken batch is back or done.
    void writeAttempted(int result);
    // A statement of the worker failed (`failure` not empty) or worked:
    // the first failure of an outage is logged, the rest are counted.
    void statementOutcome(const QString& tag, const QString& failure);
    void reportOutages();
    // Both ways of taking the database mutex from a caller's thread set the
    // cancel flag so that the worker gives the connection back soon.
    void lockPolling();
    void lockInterrupting();
    void unlockDatabase();
    bool connectionUsable();
    // The worker's form: logs a missing connection once per outage.
    bool workerConnectionUsable();
    // With requestMutex held through `locker`: takes the first request,
    // serves it with the mutex released, and tells whether more are queued.
    bool processRequest(QMutexLocker& locker);
    void queueRequest(const Request& request);
    void serveFilters();
    void serveTotal(const RequestFilters& filters);

    // After a deal or contest write, on the worker with the database mutex
    // held: reports the new futures and options among `names`.
    void checkNewTickers(const QSet<QString>& names);

    Logger dbLog;
    Logger userLog;
    DatabaseGatewayPrivate* d;

    friend class DatabaseGatewayTest;
};

Q_DECLARE_METATYPE(DatabaseGateway::RequestFilters)
Q_DECLARE_METATYPE(DatabaseGateway::FilterEntry)
Q_DECLARE_METATYPE(DatabaseGateway::SymbolInfo)
Q_DECLARE_METATYPE(DatabaseGateway::AccountInfo)
Q_DECLARE_METATYPE(DatabaseGateway::TraderInfo)
Q_DECLARE_METATYPE(DatabaseGateway::TotalData)

#endif // DATABASEGATEWAY_H
