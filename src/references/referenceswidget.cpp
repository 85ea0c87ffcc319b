#include "referenceswidget.h"
#include "ui_referenceswidget.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QMenu>
#include <QShowEvent>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <set>

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {

// Columns of the models as the journal fills them.
const int kIdColumn = 0;
const int kPlatformColumn = 1;
const int kTickerColumn = 3;
const int kActiveColumn = 11;

// The rows of `view` with a selected cell, top to bottom.
std::set<int> selectedRows(const QAbstractItemView* view)
{
    std::set<int> rows;
    if (const QItemSelectionModel* selection = view->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes())
            rows.insert(index.row());
    }
    return rows;
}

QVector<qlonglong> selectedIds(const QAbstractItemView* view, const std::set<int>& rows)
{
    QVector<qlonglong> ids;
    for (int row : rows)
        ids.append(view->model()->index(row, kIdColumn).data(Qt::DisplayRole).toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QPoint globalOf(const QAbstractItemView* view, const QPoint& pos)
{
    return view->viewport()->mapToGlobal(pos);
}

} // namespace

ReferencesWidget::ReferencesWidget(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ReferencesWidget)
{
    initResources();
    ui->setupUi(this);
    m_accountsProxy = new QSortFilterProxyModel(this);
    m_tradersProxy = new QSortFilterProxyModel(this);
    m_symbolsProxy = new QSortFilterProxyModel(this);
    ui->tblAccounts->setModel(m_accountsProxy);
    ui->tblTraders->setModel(m_tradersProxy);
    ui->tblSymbols->setModel(m_symbolsProxy);
    for (QTableView* table : {ui->tblAccounts, ui->tblTraders, ui->tblSymbols, ui->tblUSD})
        table->setContextMenuPolicy(Qt::CustomContextMenu);

    const QDate today = QDate::currentDate();
    ui->dUSDFrom->setDate(today.addDays(-7));
    ui->dUSDTo->setDate(today);

    connect(ui->listWidget, &QListWidget::currentRowChanged, ui->stackedWidget, &QStackedWidget::setCurrentIndex);
    connect(ui->btnUSDDownload, &QPushButton::clicked, this, &ReferencesWidget::downloadUSDClicked);
    connect(ui->tblAccounts, &QWidget::customContextMenuRequested, this, &ReferencesWidget::contextAccounts);
    connect(ui->tblTraders, &QWidget::customContextMenuRequested, this, &ReferencesWidget::contextTraders);
    connect(ui->tblSymbols, &QWidget::customContextMenuRequested, this, &ReferencesWidget::contextSymbols);
    connect(ui->tblUSD, &QWidget::customContextMenuRequested, this, &ReferencesWidget::contextUSD);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &ReferencesWidget::needRefresh);
    ui->listWidget->setCurrentRow(0);
}

ReferencesWidget::~ReferencesWidget() = default;

void ReferencesWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    emit needAccounts(this, m_accounts);
    emit needTraders(this, m_traders);
    emit needSymbols(this, m_symbols);
    emit needUSD(this, m_usd);
}

bool ReferencesWidget::install(QAbstractTableModel** held, QAbstractTableModel* model, QSortFilterProxyModel* proxy)
{
    if (!model || model == *held)
        return false;
    QAbstractTableModel* old = *held;
    model->setParent(this);
    *held = model;
    if (proxy)
        proxy->setSourceModel(model);
    else
        ui->tblUSD->setModel(model);
    delete old;
    return true;
}

void ReferencesWidget::updateAccounts(QAbstractTableModel* model)
{
    install(&m_accounts, model, m_accountsProxy);
    ui->tblAccounts->setColumnHidden(kIdColumn, true);
}

void ReferencesWidget::updateTraders(QAbstractTableModel* model)
{
    install(&m_traders, model, m_tradersProxy);
    ui->tblTraders->setColumnHidden(kIdColumn, true);
}

void ReferencesWidget::updateSymbols(QAbstractTableModel* model)
{
    install(&m_symbols, model, m_symbolsProxy);
    for (int column : {kIdColumn, kPlatformColumn, kActiveColumn})
        ui->tblSymbols->setColumnHidden(column, true);
}

void ReferencesWidget::updateUSD(QAbstractTableModel* model)
{
    install(&m_usd, model, nullptr);
}

void ReferencesWidget::refreshClicked(QWidget* active_wdt)
{
    if (active_wdt != this)
        return;
    switch (ui->listWidget->currentRow()) {
    case 0:
        emit needAccounts(this, m_accounts);
        break;
    case 1:
        emit needTraders(this, m_traders);
        break;
    case 2:
        emit needSymbols(this, m_symbols);
        break;
    case 3:
        emit needUSD(this, m_usd);
        break;
    default:
        break;
    }
}

void ReferencesWidget::needRefresh()
{
    refreshClicked(this);
}

void ReferencesWidget::requestFiltersData(QWidget* wdt)
{
    if (wdt != this)
        return;
    const QDate today = QDate::currentDate();
    FiltersWidget::FilterData d;
    d.flags.enabled = false;
    d.flags.joinVisible = false;
    d.flags.longShortWords = true;
    d.flags.datesEnabled = d.flags.timesEnabled = d.flags.dayRangeEnabled = true;
    d.flags.fromOn = d.flags.toOn = true;
    d.flags.dayRangeOn = false;
    d.from = QDateTime(today, QTime(0, 0, 0));
    d.to = QDateTime(today, QTime(23, 59, 59));
    d.dayFrom = QTime(0, 0, 0);
    d.dayTo = QTime(23, 59, 59);
    d.direction = 0;
    d.minVolume.clear();
    d.maxVolume.clear();
    d.joinAccounts = d.joinTraders = d.joinSymbols = false;
    d.showHidden = false;
    d.accounts.clear();
    d.traders.clear();
    d.symbols.clear();
    d.mode = 0;
    emit sendFiltersData(d);
}

void ReferencesWidget::stateMenu(QTableView* table, const QPoint& pos,
                                 void (ReferencesWidget::*signal)(qlonglong, bool))
{
    const std::set<int> rows = selectedRows(table);
    if (rows.empty())
        return;
    const QVector<qlonglong> ids = selectedIds(table, rows);
    QMenu menu(this);
    QAction* disable = menu.addAction(tr("Disable"));
    QAction* activate = menu.addAction(tr("Activate"));
    QAction* chosen = menu.exec(globalOf(table, pos));
    if (!chosen || (chosen != disable && chosen != activate))
        return;
    for (qlonglong id : ids)
        emit(this->*signal)(id, chosen == activate);
}

void ReferencesWidget::contextAccounts(QPoint pos)
{
    if (m_accounts)
        stateMenu(ui->tblAccounts, pos, &ReferencesWidget::setAccountsState);
}

void ReferencesWidget::contextTraders(QPoint pos)
{
    if (m_traders)
        stateMenu(ui->tblTraders, pos, &ReferencesWidget::setTradersState);
}

void ReferencesWidget::contextSymbols(QPoint pos)
{
    if (!m_symbols)
        return;
    QTableView* table = ui->tblSymbols;
    const std::set<int> rows = selectedRows(table);
    if (rows.empty())
        return;
    const QVector<qlonglong> ids = selectedIds(table, rows);
    // A ticker selected on several rows keeps the platform read last.
    QMap<QString, int> tickers;
    for (int row : rows) {
        const QAbstractItemModel* model = table->model();
        tickers.insert(model->index(row, kTickerColumn).data(Qt::DisplayRole).toString(),
                       model->index(row, kPlatformColumn).data(Qt::DisplayRole).toInt());
    }
    QMenu menu(this);
    QAction* update = menu.addAction(tr("Update"));
    menu.addSeparator();
    QAction* disable = menu.addAction(tr("Disable"));
    QAction* activate = menu.addAction(tr("Activate"));
    QAction* chosen = menu.exec(globalOf(table, pos));
    if (!chosen)
        return;
    if (chosen == update) {
        for (auto it = tickers.cbegin(); it != tickers.cend(); ++it) {
            if (it.value() != 0)
                emit needUpdateTicker(it.value(), it.key());
            else
                emit needUpdateTicker(it.key());
        }
    } else if (chosen == disable || chosen == activate) {
        for (qlonglong id : ids)
            emit setSymbolsState(id, chosen == activate);
    }
}

void ReferencesWidget::contextUSD(QPoint pos)
{
    if (!m_usd)
        return;
    const std::set<int> rows = selectedRows(ui->tblUSD);
    if (rows.empty())
        return;
    QVector<QDate> dates;
    for (int row : rows)
        dates.append(m_usd->index(row, 0).data(Qt::DisplayRole).toDate());
    std::sort(dates.begin(), dates.end());
    QMenu menu(this);
    QAction* update = menu.addAction(tr("Update"));
    if (menu.exec(globalOf(ui->tblUSD, pos)) != update)
        return;
    for (const QDate& date : dates)
        emit needUpdateUSD(date, date);
}

void ReferencesWidget::downloadUSDClicked()
{
    emit needUpdateUSD(ui->dUSDFrom->date(), ui->dUSDTo->date());
}
