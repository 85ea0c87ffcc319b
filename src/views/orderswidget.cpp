#include "orderswidget.h"
#include "ui_orderswidget.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "numberitemdelegate.h"

namespace {

const char kOrdersKey[] = "orders";

// Columns of both tables.
const int kIdColumn = 0;
const int kTraderColumn = 2;
const int kTickerColumn = 3;
const int kDateTimeColumn = 4;
const int kDirectionColumn = 5;
const int kVolumeColumn = 7;

// Orders table.
const int kMarkerColumn = 9;
const int kOrderNumColumn = 10;

// Deals table.
const int kPartColumn = 8;
const int kDealsDealNumColumn = 11;
const int kDealsOrderNumColumn = 12;
const int kNarrowDealsWidth = 40;

// Every cell is coloured by the row's direction.
const int kByDirection = 12;

enum Kind { Text = 0, Integer = 5, DateTime = 10, Price = 16 };

// The delegate kind of each column, by column index.
const Kind kOrdersKinds[] = {Text, Text, Text, Text, DateTime, Text, Price, Integer, Integer, Text, Integer};
// Column 12 keeps the view's own delegate.
const Kind kDealsKinds[] = {Text, Text, Text, Text, Text, Text, Price, Integer, Text, Text, Integer, Integer};

const QVector<JournalPage::DefaultWidth> kOrdersWidths = {{0, 60}, {1, 60}, {2, 80}, {3, 45}, {4, 60},
                                                          {5, 40}, {6, 55}, {7, 50}, {8, 60}};

// The splitter gives the orders all it can; the deals pane keeps its minimum.
const QList<int> kSplitterSizes = {2000, 0};

// The row of the first selected index, or -1.
int firstSelectedRow(const QTableView* view)
{
    const QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return -1;
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QVariant cell(const QTableView* view, int row, int column)
{
    const QAbstractItemModel* model = view->model();
    return model->data(model->index(row, column), Qt::DisplayRole);
}

} // namespace

OrdersWidget::OrdersWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Orders, config, parent)
    , ui(new Ui::OrdersWidget)
{
    ui->setupUi(this);
    setMainTable(ui->tblMain);
    addTraderColumn(ui->tblMain, kTraderColumn);
    addTraderColumn(ui->tblDeals, kTraderColumn);

    connect(ui->tabWidget, &QTabWidget::tabCloseRequested, this, &OrdersWidget::tabClosed);
    connect(ui->tblMain, &QTableView::doubleClicked, this, &OrdersWidget::dblClicked);
    connect(ui->tblDeals, &QTableView::doubleClicked, this, &OrdersWidget::dealsDblClick);
    connect(ui->tblMain->horizontalHeader(), &QHeaderView::sectionResized, this,
            &OrdersWidget::tblMainHeaderResized);

    installDelegates();
    tabClosed();
}

OrdersWidget::~OrdersWidget() = default;

void OrdersWidget::installDelegates()
{
    for (int column = 0; column < int(sizeof kOrdersKinds / sizeof *kOrdersKinds); ++column)
        ui->tblMain->setItemDelegateForColumn(
            column, new NumberItemDelegate(kOrdersKinds[column], kByDirection, kDirectionColumn, this));
    ui->tblMain->horizontalHeader()->setSectionsMovable(true);
    ui->tblMain->verticalHeader()->setSectionsMovable(true);
    for (int column = 0; column < int(sizeof kDealsKinds / sizeof *kDealsKinds); ++column)
        ui->tblDeals->setItemDelegateForColumn(
            column, new NumberItemDelegate(kDealsKinds[column], kByDirection, kDirectionColumn, this));
}

void OrdersWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d, mainModel());
}

void OrdersWidget::updateOrders(QAbstractTableModel* main_model)
{
    replaceMainModel(main_model);
    ui->tblMain->setColumnHidden(kIdColumn, true);
    ui->tblMain->setColumnHidden(kMarkerColumn, true);
    applyTraderColumn();
    // "OrderNum" keeps whatever width it has: it is stored but not restored.
    restoreColumnWidths(ui->tblMain, kOrdersKey, kOrdersWidths);
    tabClosed();
}

void OrdersWidget::updateDeals(QAbstractTableModel* deal_model)
{
    replaceTableModel(ui->tblDeals, deal_model);
    ui->tblDeals->setColumnHidden(kIdColumn, true);
    ui->tblDeals->setColumnHidden(kPartColumn, true);
    applyTraderColumn();
    ui->tblDeals->resizeColumnsToContents();
    for (int column : {kDirectionColumn, kVolumeColumn, kPartColumn})
        ui->tblDeals->setColumnWidth(column, kNarrowDealsWidth);
    ui->tabWidget->show();
    ui->splitter->setSizes(kSplitterSizes);
}

void OrdersWidget::tabClosed()
{
    ui->tabWidget->hide();
    ui->splitter->setSizes(kSplitterSizes);
}

void OrdersWidget::dblClicked()
{
    const int row = firstSelectedRow(ui->tblMain);
    if (row < 0)
        return;
    // Through the proxy: the row as the user sees it sorted.
    const qlonglong order = cell(ui->tblMain, row, kOrderNumColumn).toLongLong();
    emit needDeals(this, order, tableModel(ui->tblDeals));
}

void OrdersWidget::dealsDblClick()
{
    const int row = firstSelectedRow(ui->tblDeals);
    if (row < 0)
        return;
    const QDateTime dt = cell(ui->tblDeals, row, kDateTimeColumn).toDateTime();
    const QString ticker = cell(ui->tblDeals, row, kTickerColumn).toString();
    const qulonglong deal = cell(ui->tblDeals, row, kDealsDealNumColumn).toULongLong();
    const qulonglong order = cell(ui->tblDeals, row, kDealsOrderNumColumn).toULongLong();
    const int volume = cell(ui->tblDeals, row, kVolumeColumn).toInt();
    const int sign = cell(ui->tblDeals, row, kDirectionColumn).toString() == QLatin1String("sell") ? -1 : 1;
    if (dt.isValid() && !ticker.isEmpty())
        emit callQrx(dt, ticker, deal, order, sign * volume);
}

void OrdersWidget::tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    storeColumnWidth(kOrdersKey, logicalIndex, newSize);
}
