#include "positionswidget.h"
#include "ui_positionswidget.h"

#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>

#include "numberitemdelegate.h"
#include "strategymenu.h"

namespace {

enum Column {
    IdColumn = 0,
    StrategyColumn = 2,
    DirectionColumn = 5,
    ClosedSumColumn = 8,
    ClosedColumn = 11,
    RealizedColumn = 12,
    MissedColumn = 13,
    ColumnCount = 14
};

const char kMainWidthsKey[] = "positions";
const char kTotalWidthsKey[] = "positions_total";
const int kByDirection = 12;
const int kBySign = 14;
const int kAmount = 1;

const int kMainKinds[ColumnCount] = {0, 0, 0, 0, 10, 0, 1, 1, 1, 2, 1, 2, 1, 1};

// Columns 1 to 13; "Open Sum" and "Close Sum" collapse unless widths are stored.
const QVector<JournalPage::DefaultWidth> kMainWidths = {
    {1, 80}, {2, 90}, {3, 60}, {4, 110}, {5, 60}, {6, 0}, {7, 0},
    {8, 0}, {9, 70}, {10, 70}, {11, 70}, {12, 70}, {13, 70},
};
const QVector<JournalPage::DefaultWidth> kTotalWidths = {{0, 75}, {1, 75}};

const int kAlwaysHidden[] = {IdColumn, ClosedSumColumn};
const int kResultColumns[] = {ClosedColumn, RealizedColumn, MissedColumn};

} // namespace

PositionsWidget::PositionsWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Positions, config, parent)
    , ui(new Ui::PositionsWidget)
{
    ui->setupUi(this);
    QTableView* table = ui->tblMain;
    table->horizontalHeader()->setSectionsMovable(true);
    table->verticalHeader()->setSectionsMovable(true);
    for (int c = 0; c < ColumnCount; ++c)
        table->setItemDelegateForColumn(c, new NumberItemDelegate(kMainKinds[c], kByDirection, DirectionColumn, this));
    for (int c = 0; c < 2; ++c)
        ui->tblTotal->setItemDelegateForColumn(c, new NumberItemDelegate(kAmount, kBySign, 0, this));
    // Filled and sized on every refresh, but never shown.
    ui->tblTotal->hide();
    setMainTable(table);
    addTraderColumn(table, StrategyColumn);

    connect(table, &QWidget::customContextMenuRequested, this, &PositionsWidget::context);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &PositionsWidget::tblMainHeaderResized);
    connect(ui->tblTotal->horizontalHeader(), &QHeaderView::sectionResized, this,
            &PositionsWidget::tblTotalHeaderResized);
}

PositionsWidget::~PositionsWidget() = default;

void PositionsWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d, mainModel(), tableModel(ui->tblTotal));
}

void PositionsWidget::updateTables(QAbstractTableModel* main_model, QAbstractTableModel* total_model)
{
    replaceMainModel(main_model);
    replaceTableModel(ui->tblTotal, total_model);
    for (int column : kResultColumns)
        ui->tblMain->setColumnHidden(column, true);
    for (int column : kAlwaysHidden)
        ui->tblMain->setColumnHidden(column, true);
    applyTraderColumn();
    restoreColumnWidths(ui->tblMain, kMainWidthsKey, kMainWidths);
    restoreColumnWidths(ui->tblTotal, kTotalWidthsKey, kTotalWidths);
    applyResultColumns();
    // The fill writes the computed cells of a model it refills without
    // telling the proxy, so the shown order is made again.
    if (mainModel())
        sortProxy()->invalidate();
}

void PositionsWidget::setDataParamsReceived(bool recv)
{
    m_paramsReceived = recv;
    applyResultColumns();
}

void PositionsWidget::applyResultColumns()
{
    for (int column : kResultColumns)
        ui->tblMain->setColumnHidden(column, m_paramsReceived);
}

void PositionsWidget::tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    storeColumnWidth(kMainWidthsKey, logicalIndex, newSize);
}

void PositionsWidget::tblTotalHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    storeColumnWidth(kTotalWidthsKey, logicalIndex, newSize);
}

std::unique_ptr<StrategyMenu> PositionsWidget::contextMenu()
{
    // The handler is connected directly: both lists are filled on return.
    return StrategyMenu::forSelection(
        *ui->tblMain, IdColumn, {tr("Change strategy"), tr("<empty strategy>"), tr("New strategy...")},
        [this](QVector<QString>* active, QVector<QString>* inactive) { emit updateTradersList(active, inactive); });
}

void PositionsWidget::dispatchContextMenu(const StrategyMenu& menu, QAction* chosen)
{
    QString name;
    if (menu.pick(chosen, &name) == StrategyMenu::Pick::Strategy)
        emit changeTrader(menu.ids(), name);
}

void PositionsWidget::context(QPoint p)
{
    const std::unique_ptr<StrategyMenu> menu = contextMenu();
    if (!menu)
        return;
    dispatchContextMenu(*menu, menu->exec(*ui->tblMain, p));
}
