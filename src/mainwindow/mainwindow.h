#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QMainWindow>

#include <functional>
#include <memory>

#include "commissionentry.h"
#include "databasegateway.h"
#include "dateintervalorders.h"
#include "dealdata.h"
#include "dealdrivedata.h"
#include "filterswidget.h"
#include "logger.h"
#include "mainwindowsettings.h"
#include "orderdata.h"
#include "paramsdata.h"
#include "parser.h"
#include "rtsloaderreply.h"

namespace Json {
class Value;
}
namespace Ui {
class MainWindow;
}

class AlphaDirectDBReader;
class DealsWidget;
class DiaryWidget;
class GraphicsWidget;
class L4IFiltersWidget;
class L4IWidget;
class InfoDialog;
class JournalPage;
class OrdersWidget;
class PositionsWidget;
class QAbstractTableModel;
class QStackedWidget;
class ReferencesWidget;
class SummaryWidget;
class TotalWidget;
class TradesWidget;
class ToolBarWidget;
class QLabel;
class AppSettings;
class QScalpLogParser;
class QThread;
class QTimer;
class Quik;
class DravikWidget;
class QTranslator;
class RTSDataDownloader;
class RtsLoader;
class TableModel;

// The journal's main window: filter panels, page stack and status bar; the
// only producer of the gateway's write queues.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // What a page was last filled with: the gateway's deals version read
    // right after the fill, and the request.
    struct LastRequest
    {
        qint64 dealsVersion = 0;
        DatabaseGateway::RequestFilters filters;
    };

    MainWindow(const MainWindowSettings& settings, Json::Value* config);
    ~MainWindow() override;

    QStackedWidget* pageStack() const;
    const QMap<QWidget*, LastRequest>& lastRequests() const { return lastRequestMap; }
    // The strategy names of the last list reload.
    const QStringList& activeStrategies() const { return activeTraders; }
    const QStringList& hiddenStrategies() const { return hiddenTraders; }

    // The filter panel's current filter.
    FiltersWidget::FilterData filterData();

    const QList<DatabaseGateway::DealRow>& pendingDealRows() const { return pendingDeals; }
    // 0 idle, 1 saving, 2 calculating.
    int status() const { return statusState; }
    const QList<DatabaseGateway::OrderRow>& pendingOrderRows() const { return pendingOrders; }

public slots:
    void timerTimeout();
    void insertDeal(DealData deal);
    void insertDealFromDrive(DealDriveData deal);
    void quikOrder(OrderData order);
    void insertParams(ParamsData params);
    void sayDDEParseError(QString title, QString text);
    void transaqConnected();
    void transaqDisconnected();
    void transaqError(QString msg);
    // The QUIK link's trade subscription on or off, and its order
    // subscription off (on leaves it as it is).
    void deals2dbChanged(bool on);
    void orders2dbChanged(bool on);

    // The worker's batches, turned into the status state.
    void dbStartInsert(int insert_count, int total_count);
    void dbEndInsert(int inserted_count, int total_count);
    void dbStartCalc(int calc_count, int req_count);
    void dbEndCalc(int calculated_count, int req_count);
    // Opens the kept log lines above the clicked point of the status bar.
    void statusClicked(QPoint p);
    void addLogMessage(QString txt);
    void hideProgressImg();
    // The About dialog, modeless; each one deletes itself when it closes.
    void actAbout();
    void aboutClosed();
    // The report import wizard: opened as a window of its own (a second
    // Import brings it forward), its trades written when it finishes.
    void actImportData();
    void importTrade(Parser::Trade trade);
    void importFinished();
    void importClosed();

    void onTimeoutDriveSynch();
    // Stores the drive reader's serial number, written through to disk.
    void updateLastSNDrive(qlonglong SN);
    // The gateway's report that the rows up to `ticket` are handled.
    void dealsCommitted(qulonglong ticket);

    // The journal pages, created once by the first show.
    void actNewTotal();
    void actNewSummary();
    void actNewDiary();
    void actNewTrades();
    void actNewPositions();
    void actNewDeals();
    void actNewOrders();
    void actNewChart();

    // Refresh round trip: each page's answer to `refreshed`.
    void refreshTotalWdt(TotalWidget* wdt, FiltersWidget::FilterData d);
    void refreshSummaryWdt(SummaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                           QAbstractTableModel* total_model);
    void refreshTradesWdt(TradesWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                          QAbstractTableModel* total_model);
    void refreshPositionsWdt(PositionsWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                             QAbstractTableModel* total_model);
    void refreshDiaryWdt(DiaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    void refreshOrdersWdt(OrdersWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    void refreshDealsWdt(DealsWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    void refreshChartWdt(GraphicsWidget* wdt, FiltersWidget::FilterData d);
    void reqRecvTotal(DatabaseGateway::TotalData d);
    void dealsByOrder(OrdersWidget* wdt, qlonglong order_num, QAbstractTableModel* model);
    void dealsByTrade(TradesWidget* wdt, qlonglong trade_id, QAbstractTableModel* model);
    // The Total, Trades and current pages, unconditionally.
    void actRefresh();
    // The current page, when its data or request changed since its last fill.
    void actChangeRefresh();
    void actSwitch(int ind);

    // Filters between the panel and the pages.
    void mainTabChanged();
    void recvFiltersData(FiltersWidget::FilterData d);
    void filtersLockChanged(bool state);
    void actUpdateFilters();
    void reqRecvFilters(QVector<DatabaseGateway::FilterEntry> accounts, QVector<DatabaseGateway::FilterEntry> traders,
                        QVector<DatabaseGateway::FilterEntry> tickers);
    void tradesFromSummary(QString account, QString trader, QString symbol);
    void tradesFromDiary(QDate date);
    void summaryFromDiary(QDate date);

    // Journal edits from the pages; each refreshes afterwards.
    void updateDealState(QVector<quint64> ids, bool is_valid);
    void updateDealComment(qlonglong id, QString comment);
    void updateDealData(qlonglong id, DealData data);
    void updateDiaryComment(QDate date, QString comment);
    void deleteDeals(QVector<quint64> ids);
    void deleteDisabledDeals(QVector<quint64> ids);

    // Maintenance: reference flags, old orders, calculations, the journal
    // copy, the table export and the chart's grouping.
    void updateAccountsState(qlonglong id, bool is_active);
    void updateTradersState(qlonglong id, bool is_active);
    void updateSymbolsState(qlonglong id, bool is_active);
    void deleteOrdersFromDateInterval(DateIntervalOrders dateInterval);
    // A new modeless order deletion dialog each time.
    void actDeleteOrders();
    // Clears every calculation; the worker builds them again.
    void actDeleteCalculations();
    // Copies the journal file to a chosen name, replacing it; a failure is
    // shown.
    void actExportDatabase();
    void actExportData();
    void actChartGroupByTrades();
    void actChartGroupByDate();

    // Preferences and reference dialogs, each modal while its slot runs.
    void actPreferences();
    void actRefs();
    void actCommission();
    void actTickers();
    void actManual();
    void actDiscuss();
    void actAddDeal();
    void actEditDeal(DealData deal, qulonglong deal_id);
    // The references editor's pages, filled into the model the page holds
    // (made here when null).
    void refreshAccountsWdt(ReferencesWidget* wdt, QAbstractTableModel* model);
    void refreshTradersWdt(ReferencesWidget* wdt, QAbstractTableModel* model);
    void refreshSymbolsWdt(ReferencesWidget* wdt, QAbstractTableModel* model);
    void refreshUSDWdt(ReferencesWidget* wdt, QAbstractTableModel* model);
    // Exchange data asked for by the dialogs.
    void updateUSD(QDate from, QDate to);
    void updateSymbol(QString ticker);
    void updateSymbol(int market_platform, QString ticker);
    void requestMarketInstruments(int market_platform);
    // The exchange loader's finished replies; each is deleted here.
    void rtsLoaderRecv(RtsLoaderReply* reply);
    // Symbols new to the journal, completed when their details arrive.
    void recvNewTickers(QVector<DatabaseGateway::SymbolInfo> s);
    // New symbols from an instrument list, one per strike for options.
    void addTickers(int market_platform, QList<RtsLoaderReply::Instruments::Entry> lst);

    // The contest page's questions: the days of a year (cached for the
    // run), a day's stored statistics, the downloads, the stored deals
    // downloads of a range and a participant's day on the Trades page.
    void l4iReqDays(int market, int year);
    void l4iReqStatistics(L4IWidget* wdt, int market, QDate d, TableModel* model);
    void l4iReqDownloadStatistics(L4IWidget* wdt, int market, QDate d);
    void l4iReqDownloadDeals(L4IWidget* wdt, L4IWidget::DealsRequest req);
    void l4iReqDownloadDeals(L4IWidget* wdt, QList<L4IWidget::DealsRequest> reqs);
    void l4iFillDealDownloads(int market, QDate start_date, QDate end_date, QList<L4IWidget::DealsRequest>* downloads);
    void l4iOpenTrades(int market, QDate d, QString trader);
    // Creates the one contest page and puts it after the journal pages.
    void actNewL4I();

signals:
    void sendUpdatedSymbol(DatabaseGateway::SymbolInfo si);
    // The platform negated when the download failed.
    void rtsInstrumentsDownloaded(int market_platform, QList<RtsLoaderReply::Instruments::Entry> instruments);
    void rtsInstrumentInfoDownloaded(RtsLoaderReply::InstrumentInfo info);
    // The contest page's answers; a negative market marks a failed download.
    void l4iUpdateDays(int market, int year, QList<QDate> dates);
    void l4iUpdateStatistics(L4IWidget* wdt, TableModel* model);
    void l4iStatisticsDownloaded(int market, QDate d);
    void l4iDealsDownloaded(int market, QDate d, QString trader, int deals_count);

public:
    // Asks the exchange for the journal's provisional USD/RUB days, at most
    // once in five minutes; the data timer writes the rates back.
    void checkUsdRates();

public:
    // A commission table row of a stored symbol, and what of an edited row
    // goes back into the journal (the rest unknown, so kept).
    static CommissionEntry commissionEntry(const DatabaseGateway::SymbolInfo& symbol);
    static DatabaseGateway::SymbolInfo commissionSymbol(const CommissionEntry& entry);

private:
    // Fills `model` (made here when null) from the reference table `tableId`
    // and hands it to `update`; a model made here is released on failure.
    void fillReference(int tableId, QAbstractTableModel* model,
                       const std::function<void(QAbstractTableModel*)>& update);
    // Opens the web address stored under `key`; none stored: a log line.
    void openSettingsUrl(const QString& key);

public:
    // Asks for a file name to save to (parent, caption, proposed name,
    // filter); an empty name is a cancel.
    using SaveNameChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    // Replaces the save-file dialogs of the export actions; an empty
    // chooser puts the dialogs back.
    static void setSaveNameChooser(SaveNameChooser chooser);

signals:
    void filtersUpdated(FiltersWidget::FilterData d);
    void saveFiltersDataToTab(QWidget* wdt, FiltersWidget::FilterData d);
    void needFiltersDataFromTab(QWidget* wdt);
    void refreshed(QWidget* active_wdt, FiltersWidget::FilterData d);
    void needExport(QWidget* active_wdt, QString file_path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // At the first show: the QUIK link's signals queued to the
    // window, its connection and its trade subscription.
    void startQuikLink();
    // The last step of the data timer: the status state as a message.
    void statusStep();
    void showBusy(const QString& what);
    // False when the row is dropped.
    bool appendDeal(const DatabaseGateway::DealRow& row);
    // Stores the highest serial number whose trades are all handled.
    void advanceDriveSerial();
    qint64 storedDriveSerial(const QString& key);
    // Hands every pending row to the gateway.
    void flushPendingRows();
    void destroyDriveReaders();
    void showQScalpConnected();
    void showQScalpFailed();
    // Closes an open import wizard without writing its trades.
    void releaseImportWizard();
    // The USD/RUB steps of the data timer: write-backs and the daily check.
    void usdRateSteps();
    // Merges a contract's details into its pending new symbol and stores it.
    void completeSymbol(const RtsLoaderReply::InstrumentInfo& info);
    // Contest replies into the journal, each answered to the contest page.
    void storeContestReply(const RtsLoaderReply& reply);
    void storeContestDays(const RtsLoaderReply::Days& days, bool success);
    void storeContestStatistics(const RtsLoaderReply::Statistics& statistics, bool success);
    void storeContestDeals(const RtsLoaderReply::Deals& deals, bool success);
    // The cached days of a contest year; null when not cached.
    QList<QDate>* cachedContestDays(int market, int year);
    void placeContestPage();

    using PageUpdate = std::function<void(QAbstractTableModel*, QAbstractTableModel*)>;
    // Fills a page's models (made here when the page has none yet) from
    // `tableId` and hands them to `update`; on failure the page keeps what
    // it has and models made here are released.
    bool fillPage(QWidget* page, int tableId, const FiltersWidget::FilterData& d, QAbstractTableModel* main,
                  QAbstractTableModel* totals, bool withTotals, const PageUpdate& update);
    void createPages();
    // The current page when it takes key presses.
    JournalPage* keyPage() const;
    // Records a page's successful fill.
    void recordRequest(QWidget* page, const DatabaseGateway::RequestFilters& request);
    // Connects what every page with a filter shares.
    template <typename Page>
    void connectFilterRoute(Page* page, bool saves);
    // The panel's trader switch on a page with a strategy column.
    void connectTraderColumn(JournalPage* page);
    // The strategy names for a page's strategy menu, filled inside its emit.
    template <typename Page>
    void connectStrategyLists(Page* page);
    // The deals of one order or trade into `model` (made here when null).
    template <typename Page>
    void fillDealsOf(Page* page, const DatabaseGateway::RequestFilters& request, QAbstractTableModel* model);
    // A strategy reassignment of the deals `ids` with the pauses p1, p2, p3.
    void reassignStrategy(const QVector<quint64>& ids, const QString& name, int p1, int p2, int p3);
    void fillStrategyLists(QVector<QString>* active, QVector<QString>* hidden) const;
    // Makes `page` current, stores `f` in it and refreshes it with its own copy.
    template <typename Page>
    void jumpTo(Page* page, FiltersWidget::FilterData f, int button);

    Ui::MainWindow* ui;
    FiltersWidget* filtersWidget = nullptr;
    ToolBarWidget* toolBar = nullptr;
    QPointer<InfoDialog> aboutDialog;
    QPointer<DravikWidget> importWizard;
    QTranslator* wizardTranslator = nullptr;
    QList<Parser::Trade> importedTrades;
    QWidget* filterOwner = nullptr;
    MainWindowSettings settings;
    bool shown = false;
    DatabaseGateway* gateway = nullptr;
    QTimer* dataTimer = nullptr;
    Quik* quik = nullptr;
    Logger log;
    int statusState = 0; // 0 idle, 1 saving, 2 calculating
    QDateTime calculationEnd;
    QLabel* loadingLabel = nullptr;
    QWidget* loadingHolder = nullptr;
    QStringList keptLines;
    QList<DatabaseGateway::OrderRow> pendingOrders;
    QList<DatabaseGateway::DealRow> pendingDeals;
    QTimer* driveTimer = nullptr;
    bool paramsReceived = false;
    QScalpLogParser* qscalpReader = nullptr;
    QThread* qscalpThread = nullptr;
    AlphaDirectDBReader* alphaReader = nullptr;
    QThread* alphaThread = nullptr;
    // Kept open while the drives poll: one store per serial number would
    // write the settings file once for every line taken.
    std::unique_ptr<AppSettings> driveStore;
    Json::Value* config = nullptr;
    TotalWidget* totalPage = nullptr;
    SummaryWidget* summaryPage = nullptr;
    TradesWidget* tradesPage = nullptr;
    DiaryWidget* diaryPage = nullptr;
    PositionsWidget* positionsPage = nullptr;
    DealsWidget* dealsPage = nullptr;
    OrdersWidget* ordersPage = nullptr;
    GraphicsWidget* chartPage = nullptr;
    QMap<QWidget*, LastRequest> lastRequestMap;
    QStringList activeTraders;
    QStringList hiddenTraders;
    QString driveFolder;
    int driveKind = 0;
    bool driveReset = false;
    // Trades of the current reader not yet known to be in the journal, in
    // hand-over order. The stored serial number never passes one of them,
    // so a crash loses no trade: the next reader reads them again.
    struct DriveTrade
    {
        quint64 ticket = 0;
        qint64 serial = 0;
        bool handled = false;
    };
    QList<DriveTrade> driveTrades;
    quint64 lastTicket = 0;
    qint64 storedSerial = -1;
    RTSDataDownloader* rateDownloader = nullptr;
    RtsLoader* exchangeLoader = nullptr;
    // Days of the last daily check, and when it ran.
    QVector<QDate> unconfirmedDays;
    QDateTime usdRequestTime;
    QTime usdDailyTime;
    // Days the references editor asked for, until their rates arrive.
    QVector<QDate> requestedDays;
    int fruitlessTicks = 0;
    QStringList pendingTickers;
    QList<DatabaseGateway::SymbolInfo> pendingSymbols;
    // Contest days per market and year, kept for the whole run.
    struct ContestDays
    {
        int market = 0;
        int year = 0;
        QList<QDate> dates;
    };
    QList<ContestDays> contestDays;
    L4IFiltersWidget* contestFilters = nullptr;
    L4IWidget* contestPage = nullptr;
};

#endif // MAINWINDOW_H
