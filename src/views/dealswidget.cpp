#include "dealswidget.h"
#include "ui_dealswidget.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>

#include "keyedsortproxymodel.h"
#include "numberitemdelegate.h"
#include "strategymenu.h"

namespace {

enum Column {
    IdColumn = 0,
    AccountColumn = 1,
    StrategyColumn = 2,
    TickerColumn = 3,
    DateTimeColumn = 4,
    DirectionColumn = 5,
    PriceColumn = 6,
    VolumeColumn = 7,
    MarkerColumn = 8,
    DealNumColumn = 10,
    OrderNumColumn = 11,
    ColumnCount = 12
};

const char kWidthsKey[] = "deals";
const int kByDirection = 12;

// Delegate kind and default width of every column.
const struct {
    int kind;
    int width;
} kColumns[ColumnCount] = {
    {0, 80}, {0, 80}, {0, 80}, {0, 45}, {10, 110}, {0, 40}, {16, 50}, {2, 45}, {0, 90}, {0, 45}, {5, 70}, {5, 70},
};

const int kHiddenColumns[] = {IdColumn, DealNumColumn, OrderNumColumn};

// The page's own entries of the row menu.
enum MenuEntry { DontUse = 1, Restore, Delete };

bool isSale(const QVariant& direction)
{
    // Exactly "sell": any other text is a purchase.
    return direction.toString() == QLatin1String("sell");
}

} // namespace

DealsWidget::DealsWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Deals, config, parent)
    , ui(new Ui::DealsWidget)
{
    ui->setupUi(this);
    QTableView* table = ui->tblMain;
    table->horizontalHeader()->setSectionsMovable(true);
    table->verticalHeader()->setSectionsMovable(true);
    for (int c = 0; c < ColumnCount; ++c)
        table->setItemDelegateForColumn(c, new NumberItemDelegate(kColumns[c].kind, kByDirection, DirectionColumn, this));
    // Keys read once per sort, not two cells per comparison: 100,000 deals
    // sort in about a fifth of the time.
    setMainTable(table, new KeyedSortProxyModel());
    addTraderColumn(table, StrategyColumn);

    connect(table, &QWidget::customContextMenuRequested, this, &DealsWidget::contextDeals);
    connect(table, &QAbstractItemView::doubleClicked, this, &DealsWidget::dealsDblClick);
    connect(ui->tblMain, &MyTableView::altclick, this, &DealsWidget::dealsAltClick);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &DealsWidget::tblMainHeaderResized);
}

DealsWidget::~DealsWidget() = default;

void DealsWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d, mainModel());
}

void DealsWidget::updateTables(QAbstractTableModel* main_model)
{
    replaceMainModel(main_model);
    for (int column : kHiddenColumns)
        ui->tblMain->setColumnHidden(column, true);
    applyTraderColumn();
    QVector<DefaultWidth> widths;
    for (int c = 0; c < ColumnCount; ++c)
        widths.append({c, kColumns[c].width});
    restoreColumnWidths(ui->tblMain, kWidthsKey, widths);
}

void DealsWidget::exportData(QWidget*, QString path)
{
    exportMainTable(path);
}

void DealsWidget::tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    storeColumnWidth(kWidthsKey, logicalIndex, newSize);
}

int DealsWidget::selectedRow() const
{
    const QItemSelectionModel* selection = ui->tblMain->selectionModel();
    if (!mainModel() || !selection)
        return -1;
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

QVariant DealsWidget::cell(int row, int column) const
{
    return sortProxy()->index(row, column).data(Qt::DisplayRole);
}

std::unique_ptr<StrategyMenu> DealsWidget::contextMenu()
{
    if (!mainModel())
        return nullptr;
    // The handler is connected directly: both lists are filled on return.
    std::unique_ptr<StrategyMenu> menu = StrategyMenu::forSelection(
        *ui->tblMain, IdColumn, {tr("Change strategy"), tr("<empty strategy>"), tr("New strategy...")},
        [this](QVector<QString>* active, QVector<QString>* inactive) { emit updateTradersList(active, inactive); });
    if (!menu)
        return nullptr;
    QMenu* m = menu->menu();
    m->addSeparator();
    m->addAction(tr("Don't use"))->setData(DontUse);
    m->addAction(tr("Restore"))->setData(Restore);
    m->addSeparator();
    m->addAction(tr("Delete"))->setData(Delete);
    return menu;
}

void DealsWidget::dispatchContextMenu(const StrategyMenu& menu, QAction* chosen)
{
    QString name;
    switch (menu.pick(chosen, &name)) {
    case StrategyMenu::Pick::Strategy:
        emit changeTrader(menu.ids(), name);
        return;
    case StrategyMenu::Pick::Cancelled:
        return;
    case StrategyMenu::Pick::None:
        break;
    }
    if (!chosen || chosen->menu() != nullptr || !menu.menu()->actions().contains(chosen))
        return;
    switch (chosen->data().toInt()) {
    case DontUse:
        emit setDealState(menu.ids(), false);
        break;
    case Restore:
        emit setDealState(menu.ids(), true);
        break;
    case Delete:
        emit deleteDisabledDeals(menu.ids());
        break;
    default:
        break;
    }
}

void DealsWidget::contextDeals(QPoint pos)
{
    const std::unique_ptr<StrategyMenu> menu = contextMenu();
    if (!menu)
        return;
    dispatchContextMenu(*menu, menu->exec(*ui->tblMain, pos));
}

void DealsWidget::dealsDblClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The whole deal travels, so an edit stored as it comes keeps the
    // volume, the strategy and the exchange numbers.
    DealData deal;
    deal.account = cell(row, AccountColumn).toString();
    deal.clientCode = cell(row, StrategyColumn).toString();
    deal.secCode = cell(row, TickerColumn).toString();
    deal.dateTime = cell(row, DateTimeColumn).toDateTime();
    deal.isSell = isSale(cell(row, DirectionColumn));
    deal.price = cell(row, PriceColumn).toDouble();
    deal.qty = cell(row, VolumeColumn).toDouble();
    deal.comment = cell(row, MarkerColumn).toString();
    deal.tradeNum = cell(row, DealNumColumn).toLongLong();
    deal.orderNum = cell(row, OrderNumColumn).toLongLong();
    emit editDeal(deal, cell(row, IdColumn).toULongLong());
}

void DealsWidget::dealsAltClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QDateTime at = cell(row, DateTimeColumn).toDateTime();
    const QString ticker = cell(row, TickerColumn).toString();
    if (!at.isValid() || ticker.isEmpty())
        return;
    const int lots = qRound(cell(row, VolumeColumn).toDouble());
    emit callQrx(at, ticker, cell(row, DealNumColumn).toULongLong(), cell(row, OrderNumColumn).toULongLong(),
                 isSale(cell(row, DirectionColumn)) ? -lots : lots);
}

void DealsWidget::updateComment(QString text)
{
    const int row = selectedRow();
    if (row >= 0)
        emit setDealComment(cell(row, IdColumn).toLongLong(), text);
}

void DealsWidget::updateDealData(DealData data)
{
    const int row = selectedRow();
    if (row >= 0)
        emit updateDealData(cell(row, IdColumn).toLongLong(), data);
}
