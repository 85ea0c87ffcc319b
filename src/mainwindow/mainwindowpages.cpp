// The main window's journal pages: their creation and wiring, the refresh
// round trip with the last request of each page, and the page switch.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "dealswidget.h"
#include "diarywidget.h"
#include "graphicswidget.h"
#include "guipause.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "orderswidget.h"
#include "positionswidget.h"
#include "requestfilters.h"
#include "summarywidget.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "totalwidget.h"
#include "tradeswidget.h"

#include <QStatusBar>

namespace {
const int kChartPointLimit = 500000;
// Trades table columns read for the chart.
const int kTradeDateColumn = 3;
const int kTradeMarginColumn = 9;
const int kTradeCommissionColumn = 13;
}

QStackedWidget* MainWindow::pageStack() const
{
    return ui->stackedWidget;
}

template <typename Page>
void MainWindow::connectFilterRoute(Page* page, bool saves)
{
    connect(this, &MainWindow::refreshed, page, &JournalPage::refreshClicked);
    connect(this, &MainWindow::needFiltersDataFromTab, page, &JournalPage::requestFiltersData);
    connect(page, &JournalPage::sendFiltersData, this, &MainWindow::recvFiltersData);
    if (saves)
        connect(this, &MainWindow::saveFiltersDataToTab, page, &JournalPage::saveFiltersData);
}

template <typename Page>
void MainWindow::connectStrategyLists(Page* page)
{
    connect(
        page, &Page::updateTradersList, page,
        [this](QVector<QString>* active, QVector<QString>* hidden) { fillStrategyLists(active, hidden); },
        Qt::DirectConnection);
}

void MainWindow::connectTraderColumn(JournalPage* page)
{
    connect(filtersWidget, &FiltersWidget::tradersVisibleChanged, page, &JournalPage::setTraderFieldVisible);
    page->setTraderFieldVisible(filtersWidget->isTradersVisible());
}

void MainWindow::actNewTotal()
{
    totalPage = new TotalWidget(config);
    connect(totalPage, &TotalWidget::refreshed, this, &MainWindow::refreshTotalWdt);
    connectFilterRoute(totalPage, true);
    if (gateway)
        connect(gateway, &DatabaseGateway::reqRetTotal, this, &MainWindow::reqRecvTotal);
    connect(this, &MainWindow::needExport, totalPage, &TotalWidget::exportData);
    addLogMessage(QStringLiteral("test"));
}

void MainWindow::actNewSummary()
{
    summaryPage = new SummaryWidget(config);
    connect(summaryPage, &SummaryWidget::refreshed, this, &MainWindow::refreshSummaryWdt);
    connectFilterRoute(summaryPage, true);
    connect(summaryPage, &SummaryWidget::needTrades, this, &MainWindow::tradesFromSummary);
    connect(this, &MainWindow::needExport, summaryPage, &SummaryWidget::exportData);
    connectTraderColumn(summaryPage);
}

void MainWindow::actNewDiary()
{
    diaryPage = new DiaryWidget(config);
    connect(diaryPage, &DiaryWidget::refreshed, this, &MainWindow::refreshDiaryWdt);
    connectFilterRoute(diaryPage, true);
    connect(diaryPage, &DiaryWidget::needSummary, this, &MainWindow::summaryFromDiary);
    connect(this, &MainWindow::needExport, diaryPage, &DiaryWidget::exportData);
    connect(diaryPage, &DiaryWidget::setDiaryComment, this, &MainWindow::updateDiaryComment);
    connect(diaryPage, &DiaryWidget::needTrades, this, &MainWindow::tradesFromDiary);
}

void MainWindow::actNewTrades()
{
    tradesPage = new TradesWidget(config);
    TradesWidget* page = tradesPage;
    connect(page, &TradesWidget::refreshed, this, &MainWindow::refreshTradesWdt);
    connect(page, &TradesWidget::needDeals, this, &MainWindow::dealsByTrade);
    connect(page, qOverload<QVector<quint64>, bool>(&TradesWidget::setDealState), this,
            &MainWindow::updateDealState);
    connectFilterRoute(page, true);
    connect(this, &MainWindow::needExport, page, &TradesWidget::exportData);
    connect(page, &TradesWidget::setDealComment, this, &MainWindow::updateDealComment);
    connect(
        page, &TradesWidget::changeTraderForDeals, page,
        [this](QVector<quint64> ids, QString name) { reassignStrategy(ids, name, 200, 300, 200); },
        Qt::DirectConnection);
    connect(
        page, &TradesWidget::changeTraderForTrades, page,
        [this](QVector<quint64> ids, QString name) {
            const QVector<quint64> deals = gateway ? gateway->dealIdsByTrade(ids) : QVector<quint64>();
            GuiPause::pause(200);
            reassignStrategy(deals, name, 200, 300, 200);
        },
        Qt::DirectConnection);
    connectStrategyLists(page);
    connectTraderColumn(page);
}

void MainWindow::actNewPositions()
{
    positionsPage = new PositionsWidget(config);
    PositionsWidget* page = positionsPage;
    connect(page, &PositionsWidget::refreshed, this, &MainWindow::refreshPositionsWdt);
    connectFilterRoute(page, false);
    connect(
        page, &PositionsWidget::changeTrader, page,
        [this](QVector<quint64> ids, QString name) {
            const QVector<quint64> deals = gateway ? gateway->dealIdsByPosition(ids) : QVector<quint64>();
            reassignStrategy(deals, name, 200, 300, 200);
        },
        Qt::DirectConnection);
    connectStrategyLists(page);
    connectTraderColumn(page);
}

void MainWindow::actNewDeals()
{
    dealsPage = new DealsWidget(config);
    DealsWidget* page = dealsPage;
    connect(page, &DealsWidget::refreshed, this, &MainWindow::refreshDealsWdt);
    connect(page, &DealsWidget::setDealState, this, &MainWindow::updateDealState);
    connect(page, &DealsWidget::setDealComment, this, &MainWindow::updateDealComment);
    connect(page, qOverload<qlonglong, DealData>(&DealsWidget::updateDealData), this, &MainWindow::updateDealData);
    connectFilterRoute(page, true);
    connect(page, &DealsWidget::editDeal, this, &MainWindow::actEditDeal);
    connect(this, &MainWindow::needExport, page, &DealsWidget::exportData);
    connect(page, &DealsWidget::deleteDeals, this, &MainWindow::deleteDeals);
    connect(page, &DealsWidget::deleteDisabledDeals, this, &MainWindow::deleteDisabledDeals);
    connect(
        page, &DealsWidget::changeTrader, page,
        [this](QVector<quint64> ids, QString name) { reassignStrategy(ids, name, 300, 200, 300); },
        Qt::DirectConnection);
    connectStrategyLists(page);
    connectTraderColumn(page);
}

void MainWindow::actNewOrders()
{
    ordersPage = new OrdersWidget(config);
    OrdersWidget* page = ordersPage;
    connect(page, &OrdersWidget::refreshed, this, &MainWindow::refreshOrdersWdt);
    connect(page, &OrdersWidget::needDeals, this, &MainWindow::dealsByOrder);
    connectFilterRoute(page, true);
    connectTraderColumn(page);
}

void MainWindow::actNewChart()
{
    chartPage = new GraphicsWidget;
    connect(chartPage, &GraphicsWidget::refreshed, this, &MainWindow::refreshChartWdt);
    connectFilterRoute(chartPage, true);
}

void MainWindow::recordRequest(QWidget* page, const DatabaseGateway::RequestFilters& request)
{
    LastRequest last;
    last.dealsVersion = gateway ? qint64(gateway->dealsVersion()) : 0;
    last.filters = request;
    lastRequestMap.insert(page, last);
}

bool MainWindow::fillPage(QWidget* page, int tableId, const FiltersWidget::FilterData& d, QAbstractTableModel* main,
                          QAbstractTableModel* totals, bool withTotals, const PageUpdate& update)
{
    if (!gateway)
        return false;
    const bool ownMain = main == nullptr;
    const bool ownTotals = withTotals && totals == nullptr;
    if (ownMain)
        main = new TableModel;
    if (ownTotals)
        totals = new TableModel;
    const DatabaseGateway::RequestFilters request = makeRequestFilters(d);
    const bool ok = withTotals ? gateway->fillModel2(tableId, request, main, totals)
                               : gateway->fillModel(tableId, request, main);
    if (!ok) {
        // The page keeps what it shows; models made for it go.
        if (ownMain)
            delete main;
        if (ownTotals)
            delete totals;
        return false;
    }
    update(main, totals);
    recordRequest(page, request);
    return true;
}

void MainWindow::refreshTotalWdt(TotalWidget* wdt, FiltersWidget::FilterData d)
{
    if (!gateway)
        return;
    const DatabaseGateway::RequestFilters request = makeRequestFilters(d);
    gateway->reqTotal(request);
    recordRequest(wdt, request);
}

void MainWindow::reqRecvTotal(DatabaseGateway::TotalData d)
{
    if (totalPage)
        totalPage->updateTotal(d);
}

void MainWindow::refreshSummaryWdt(SummaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                                   QAbstractTableModel* total_model)
{
    fillPage(wdt, DatabaseGateway::Summary, d, main_model, total_model, true,
             [wdt](QAbstractTableModel* m, QAbstractTableModel* t) { wdt->updateTables(m, t); });
}

void MainWindow::refreshTradesWdt(TradesWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                                  QAbstractTableModel* total_model)
{
    fillPage(wdt, DatabaseGateway::Trades, d, main_model, total_model, true,
             [wdt](QAbstractTableModel* m, QAbstractTableModel* t) { wdt->updateTrades(m, t); });
}

void MainWindow::refreshPositionsWdt(PositionsWidget* wdt, FiltersWidget::FilterData d,
                                     QAbstractTableModel* main_model, QAbstractTableModel* total_model)
{
    fillPage(wdt, DatabaseGateway::Positions, d, main_model, total_model, true,
             [wdt](QAbstractTableModel* m, QAbstractTableModel* t) { wdt->updateTables(m, t); });
}

void MainWindow::refreshDiaryWdt(DiaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model)
{
    fillPage(wdt, DatabaseGateway::Diary, d, main_model, nullptr, false,
             [wdt](QAbstractTableModel* m, QAbstractTableModel*) { wdt->updateTables(m); });
}

void MainWindow::refreshOrdersWdt(OrdersWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model)
{
    fillPage(wdt, DatabaseGateway::Orders, d, main_model, nullptr, false,
             [wdt](QAbstractTableModel* m, QAbstractTableModel*) { wdt->updateOrders(m); });
}

void MainWindow::refreshDealsWdt(DealsWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model)
{
    statusBar()->showMessage(tr("Loading deals... Please wait..."));
    fillPage(wdt, DatabaseGateway::Deals, d, main_model, nullptr, false,
             [wdt](QAbstractTableModel* m, QAbstractTableModel*) { wdt->updateTables(m); });
    statusBar()->clearMessage();
}

void MainWindow::refreshChartWdt(GraphicsWidget* wdt, FiltersWidget::FilterData d)
{
    const DatabaseGateway::RequestFilters request = makeRequestFilters(d);
    TableModel trades;
    // A failed fill leaves the model empty: the chart shows an empty series.
    const bool ok = gateway && gateway->fillModel(DatabaseGateway::Trades, request, &trades);
    QVector<Node> nodes;
    const int count = qMin(trades.rowCount(), kChartPointLimit);
    nodes.reserve(count);
    for (int row = 0; row < count; ++row) {
        Node node;
        node.gross = trades.data(trades.index(row, kTradeMarginColumn)).toDouble();
        node.commission = trades.data(trades.index(row, kTradeCommissionColumn)).toDouble();
        node.date = trades.data(trades.index(row, kTradeDateColumn)).toDateTime().date();
        nodes.append(node);
    }
    wdt->updateChart(nodes);
    if (ok)
        recordRequest(wdt, request);
}

template <typename Page>
void MainWindow::fillDealsOf(Page* page, const DatabaseGateway::RequestFilters& request, QAbstractTableModel* model)
{
    const bool own = model == nullptr;
    if (own)
        model = new TableModel;
    if (gateway->fillModel(DatabaseGateway::Deals2, request, model))
        page->updateDeals(model);
    else if (own)
        delete model;
}

void MainWindow::dealsByOrder(OrdersWidget* wdt, qlonglong order_num, QAbstractTableModel* model)
{
    if (order_num <= 0 || !gateway)
        return;
    DatabaseGateway::RequestFilters request;
    request.orderIds.append(order_num);
    fillDealsOf(wdt, request, model);
}

void MainWindow::dealsByTrade(TradesWidget* wdt, qlonglong trade_id, QAbstractTableModel* model)
{
    if (trade_id <= 0 || !gateway)
        return;
    DatabaseGateway::RequestFilters request;
    request.tradeIds.append(trade_id);
    fillDealsOf(wdt, request, model);
}

void MainWindow::actRefresh()
{
    QWidget* current = ui->stackedWidget->currentWidget();
    if (!current)
        return;
    const FiltersWidget::FilterData d = filtersWidget->filterData();
    if (totalPage && totalPage != current)
        emit refreshed(totalPage, d);
    if (tradesPage && tradesPage != current)
        emit refreshed(tradesPage, d);
    emit refreshed(current, d);
}

void MainWindow::actChangeRefresh()
{
    QWidget* current = ui->stackedWidget->currentWidget();
    if (!current)
        return;
    const FiltersWidget::FilterData d = filtersWidget->filterData();
    const auto last = lastRequestMap.constFind(current);
    if (last != lastRequestMap.constEnd()) {
        const qint64 version = gateway ? qint64(gateway->dealsVersion()) : 0;
        if (last->dealsVersion == version && last->filters == makeRequestFilters(d))
            return;
    }
    emit refreshed(current, d);
}

void MainWindow::actSwitch(int ind)
{
    QWidget* const pages[] = { totalPage, summaryPage, tradesPage, diaryPage, positionsPage, dealsPage, ordersPage,
                               chartPage };
    if (ind >= 1 && ind <= 8) {
        ui->stackedFiltersWidget->setCurrentWidget(filtersWidget);
        if (QWidget* page = pages[ind - 1])
            ui->stackedWidget->setCurrentWidget(page);
    } else if (ind == 9) {
        ui->stackedFiltersWidget->setCurrentWidget(contestFilters);
        if (contestPage)
            ui->stackedWidget->setCurrentWidget(contestPage);
    } else {
        ui->stackedFiltersWidget->setCurrentWidget(filtersWidget);
    }
    actChangeRefresh();
    filtersWidget->setVisibleUnionDiaryModeCMB(ind == 4);
}

void MainWindow::createPages()
{
    actNewTotal();
    actNewSummary();
    actNewDiary();
    actNewTrades();
    actNewPositions();
    actNewDeals();
    actNewOrders();
    actNewChart();
    QWidget* const order[] = { totalPage, summaryPage, tradesPage, diaryPage, positionsPage, dealsPage, ordersPage,
                               chartPage };
    for (QWidget* page : order)
        ui->stackedWidget->addWidget(page);
    ui->stackedWidget->setCurrentWidget(totalPage);
    toolBar->switchMain(1);
}

JournalPage* MainWindow::keyPage() const
{
    QWidget* current = ui->stackedWidget->currentWidget();
    QWidget* const taking[] = { dealsPage, positionsPage, tradesPage, diaryPage, summaryPage };
    for (QWidget* page : taking)
        if (page && page == current)
            return static_cast<JournalPage*>(page);
    return nullptr;
}
