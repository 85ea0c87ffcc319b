// The main window's side of the investor contest page: the contest days per
// market and year (cached for the run), a day's statistics from the journal,
// the downloads the page asks for and their storing in the journal, and a
// participant's day on the Trades page.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "rtsloader.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "tradeswidget.h"

#include <QStackedWidget>

namespace {

// The first contest year whose statistics the exchange no longer pages.
const int kStatisticsEndYear = 2013;
// From this year on the stored days of a year may still grow.
const int kOpenYearsFrom = 2012;

// The journal account of a contest participant: the market's name and the year.
QString contestAccount(int market, int year)
{
    return QLatin1String(market == 1 ? "RTS " : "UX ") + QString::number(year);
}

} // namespace

QList<QDate>* MainWindow::cachedContestDays(int market, int year)
{
    for (ContestDays& entry : contestDays) {
        if (entry.market == market && entry.year == year)
            return &entry.dates;
    }
    return nullptr;
}

void MainWindow::l4iReqDays(int market, int year)
{
    if (const QList<QDate>* cached = cachedContestDays(market, year)) {
        emit l4iUpdateDays(market, year, *cached);
        return;
    }
    QList<QDate> days;
    if (!gateway || !gateway->l4iFillDays(market, year, &days))
        days.clear();
    if (days.isEmpty() || year == kStatisticsEndYear) {
        exchangeLoader->getL4I_Days(market, year);
        return;
    }
    contestDays.append(ContestDays { market, year, days });
    emit l4iUpdateDays(market, year, days);
    if (year >= kOpenYearsFrom)
        exchangeLoader->getL4I_Days(market, year);
}

void MainWindow::l4iReqStatistics(L4IWidget* wdt, int market, QDate d, TableModel* model)
{
    if (gateway)
        gateway->l4iFillStatistics(market, d, model);
    emit l4iUpdateStatistics(wdt, model);
}

void MainWindow::l4iReqDownloadStatistics(L4IWidget* wdt, int market, QDate d)
{
    Q_UNUSED(wdt);
    if (d.year() < kStatisticsEndYear)
        exchangeLoader->getL4I_Stat(market, d);
}

void MainWindow::l4iReqDownloadDeals(L4IWidget* wdt, L4IWidget::DealsRequest req)
{
    l4iReqDownloadDeals(wdt, QList<L4IWidget::DealsRequest> { req });
}

void MainWindow::l4iReqDownloadDeals(L4IWidget* wdt, QList<L4IWidget::DealsRequest> reqs)
{
    Q_UNUSED(wdt);
    for (const L4IWidget::DealsRequest& req : qAsConst(reqs))
        exchangeLoader->getL4I_Deals(req.market, req.date, req.trader);
}

void MainWindow::l4iFillDealDownloads(int market, QDate start_date, QDate end_date,
                                      QList<L4IWidget::DealsRequest>* downloads)
{
    if (!downloads)
        return;
    downloads->clear();
    QList<L4IWidget::DealsRequest> stored;
    if (!gateway || !gateway->l4iFillDownloads(market, start_date, end_date, &stored))
        return;
    downloads->append(stored);
}

void MainWindow::l4iOpenTrades(int market, QDate d, QString trader)
{
    if (!tradesPage)
        return;
    const QString account = contestAccount(market, d.year());
    FiltersWidget::FilterData f = filtersWidget->filterData();
    for (FiltersWidget::FilterItem& item : f.accounts)
        item.isChecked = item.name == account;
    for (FiltersWidget::FilterItem& item : f.traders)
        item.isChecked = item.name == trader;
    for (FiltersWidget::FilterItem& item : f.symbols)
        item.isChecked = true;
    f.flags.enabled = true;
    f.flags.longShortWords = true;
    f.flags.timesEnabled = true;
    f.flags.dayRangeEnabled = true;
    f.flags.fromOn = true;
    f.flags.toOn = true;
    f.flags.joinVisible = false;
    f.flags.dayRangeOn = false;
    f.joinAccounts = false;
    f.joinTraders = false;
    f.joinSymbols = false;
    f.from = QDateTime(d, QTime(0, 0, 0));
    f.to = QDateTime(d, QTime(23, 59, 59));
    toolBar->toggleLock(false);
    ui->stackedWidget->setCurrentWidget(tradesPage);
    tradesPage->saveFiltersData(tradesPage, f);
    f = tradesPage->filterData();
    filtersWidget->setDataFromWidget(f);
    emit refreshed(tradesPage, f);
    toolBar->switchMain(3);
}

void MainWindow::actNewL4I()
{
    if (contestPage)
        return;
    contestPage = new L4IWidget(contestFilters);
    L4IWidget* page = contestPage;
    connect(this, &MainWindow::refreshed, page, &L4IWidget::refreshClicked);
    connect(page, &L4IWidget::needDownloadStatistics, this, &MainWindow::l4iReqDownloadStatistics);
    connect(page, &L4IWidget::needStatistics, this, &MainWindow::l4iReqStatistics);
    connect(this, &MainWindow::l4iUpdateStatistics, page, &L4IWidget::updateStatistics);
    connect(this, &MainWindow::l4iStatisticsDownloaded, page, &L4IWidget::statisticsDownloaded);
    connect(page, &L4IWidget::needDays, this, &MainWindow::l4iReqDays);
    connect(this, &MainWindow::l4iUpdateDays, page, &L4IWidget::updateDays);
    connect(page, QOverload<L4IWidget*, L4IWidget::DealsRequest>::of(&L4IWidget::needDownloadDeals), this,
            QOverload<L4IWidget*, L4IWidget::DealsRequest>::of(&MainWindow::l4iReqDownloadDeals));
    connect(this, &MainWindow::l4iDealsDownloaded, page, &L4IWidget::dealsDownloaded);
    connect(page, &L4IWidget::openTrades, this, &MainWindow::l4iOpenTrades);
    connect(page, &L4IWidget::fillDealDownloads, this, &MainWindow::l4iFillDealDownloads);
    connect(this, &MainWindow::needFiltersDataFromTab, page, &L4IWidget::requestFiltersData);
    connect(page, &L4IWidget::sendFiltersData, this, &MainWindow::recvFiltersData);
    connect(this, &MainWindow::saveFiltersDataToTab, page, &L4IWidget::saveFiltersData);
    if (gateway)
        connect(gateway, &DatabaseGateway::onL4IDealsInserted, page, &L4IWidget::dealsInserted, Qt::QueuedConnection);
    placeContestPage();
}

void MainWindow::placeContestPage()
{
    // After the eight journal pages, once they are there.
    if (contestPage && chartPage && ui->stackedWidget->indexOf(contestPage) < 0)
        ui->stackedWidget->addWidget(contestPage);
}

void MainWindow::storeContestReply(const RtsLoaderReply& reply)
{
    const bool success = reply.status == RtsLoaderReply::Done;
    if (reply.type == RtsLoaderReply::ContestDays && reply.days)
        storeContestDays(*reply.days, success);
    else if (reply.type == RtsLoaderReply::ContestStatistics && reply.statistics)
        storeContestStatistics(*reply.statistics, success);
    else if (reply.type == RtsLoaderReply::ContestDeals && reply.deals)
        storeContestDeals(*reply.deals, success);
}

void MainWindow::storeContestDays(const RtsLoaderReply::Days& days, bool success)
{
    if (!success) {
        emit l4iUpdateDays(-days.market, days.year, QList<QDate>());
        return;
    }
    QList<QDate> stored;
    bool read = false;
    if (gateway) {
        for (const QDate& day : days.days)
            gateway->l4iAddDay(days.market, day);
        read = gateway->l4iFillDays(days.market, days.year, &stored);
    }
    if (!read)
        stored = days.days;
    if (stored.isEmpty())
        return;
    if (QList<QDate>* cached = cachedContestDays(days.market, days.year))
        *cached = stored;
    else
        contestDays.append(ContestDays { days.market, days.year, stored });
    emit l4iUpdateDays(days.market, days.year, stored);
}

void MainWindow::storeContestStatistics(const RtsLoaderReply::Statistics& statistics, bool success)
{
    bool stored = success && gateway;
    if (stored) {
        QList<DatabaseGateway::L4IStatRow> rows;
        for (const RtsLoaderReply::Statistics::Entry* e : statistics.entries) {
            DatabaseGateway::L4IStatRow row;
            row.participant = e->nick;
            row.registrationDate = e->start_date;
            row.startDeposit = e->start_deposit;
            row.dayDeals = e->day_deals_count;
            row.dayProfitPct = e->day_percent_profit;
            row.dayProfit = e->day_profit;
            row.totalProfitPct = e->percent_profit;
            row.totalProfit = e->profit;
            rows.append(row);
        }
        stored = gateway->l4iUpdateStatistics(statistics.market, statistics.date, rows);
    }
    emit l4iStatisticsDownloaded(stored ? statistics.market : -statistics.market, statistics.date);
}

void MainWindow::storeContestDeals(const RtsLoaderReply::Deals& deals, bool success)
{
    // A stored package is answered by the gateway's worker.
    if (!success || !gateway) {
        emit l4iDealsDownloaded(-deals.market, deals.date, deals.trader, 0);
        return;
    }
    QList<DatabaseGateway::L4IDeal> rows;
    for (const RtsLoaderReply::Deals::Entry* e : deals.entries) {
        DatabaseGateway::L4IDeal deal;
        deal.number = e->row;
        deal.symbol = e->ticker;
        deal.direction = e->sell ? 1 : -1;
        deal.price = e->price;
        deal.volume = e->amount;
        deal.dateTime = QDateTime(deals.date, e->time);
        rows.append(deal);
    }
    gateway->insertL4IDeals(deals.market, QString(), contestAccount(deals.market, deals.date.year()), deals.trader,
                            deals.date, rows);
}
