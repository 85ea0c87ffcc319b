#include "tradeswidget.h"
#include "ui_tradeswidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTime>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "commentdialog.h"
#include "nposnegbarchart.h"
#include "numberitemdelegate.h"
#include "strategymenu.h"

namespace {

const char kMainKey[] = "trades_main";
const char kTotalKey[] = "trades_total";
const char kDealsKey[] = "trades_deals";
const char kShowChartsKey[] = "show_charts";

// Trades table.
const int kTraderColumn = 1;
const int kCloseTimeColumn = 5;
const int kDirectionColumn = 8;
const int kProfitColumn = 10;
const int kLotProfitColumn = 11;
const int kOpenPriceColumn = 14;
const int kClosePriceColumn = 15;
const int kTradeIdColumn = 17;

// Deals of a trade.
const int kDealIdColumn = 0;
const int kDealTraderColumn = 2;
const int kDealTickerColumn = 3;
const int kDealDateTimeColumn = 4;
const int kDealDirectionColumn = 5;
const int kDealVolumeColumn = 7;
const int kDealMarkerColumn = 9;
const int kDealNumColumn = 11;
const int kDealOrderNumColumn = 12;

const int kByDirection = NumberItemDelegate::ByDirection;
const int kNoColour = NumberItemDelegate::NoColour;
const int kBySign = NumberItemDelegate::BySign;

const QVector<NumberItemDelegate::Column> kMainDelegates = {
    {3, 8, kNoColour},    {4, 9, kNoColour},  {5, 9, kNoColour},  {6, 7, kNoColour},  {7, 2, kByDirection},
    {8, 0, kByDirection}, {9, 1, kBySign},    {10, 1, kBySign},   {11, 1, kBySign},   {12, 1, kBySign},
    {13, 1, kNoColour},   {14, 1, kNoColour}, {15, 1, kNoColour}, {16, 4, kNoColour}, {17, 5, kNoColour},
};

const QVector<NumberItemDelegate::Column> kTotalDelegates = {
    {0, 1, kBySign},    {1, 1, kNoColour},  {3, 5, kNoColour},  {4, 5, kNoColour},  {5, 5, kNoColour},
    {6, 1, kNoColour},  {7, 1, kNoColour},  {8, 1, kNoColour},  {9, 1, kNoColour},  {10, 5, kNoColour},
    {11, 5, kNoColour}, {12, 7, kNoColour}, {13, 7, kNoColour}, {14, 7, kNoColour}, {15, 1, kNoColour},
    {16, 4, kNoColour}, {17, 4, kNoColour},
};

// Every deal is tinted by its direction.
const int kDealKinds[] = {0, 0, 0, 0, 10, 6, 16, 2, 2, 0, 0, 5, 5};

const QVector<JournalPage::DefaultWidth> kMainWidths = {
    {0, 80},  {1, 60},  {2, 60},  {3, 70},  {4, 60},  {5, 60},  {6, 60},  {7, 60}, {8, 60},
    {9, 60},  {10, 60}, {12, 60}, {13, 60}, {14, 70}, {15, 70}, {16, 50}, {17, 60},
};

const QVector<JournalPage::DefaultWidth> kTotalWidths = {
    {0, 75},  {1, 70},  {2, 50},  {3, 60},  {4, 60},  {5, 60},  {6, 60},  {7, 60},  {8, 60},
    {9, 60},  {10, 60}, {11, 60}, {12, 60}, {13, 90}, {14, 90}, {15, 45}, {16, 45}, {17, 45},
};

const QVector<JournalPage::DefaultWidth> kDealWidths = {
    {0, 80}, {1, 80}, {2, 80}, {3, 45}, {4, 120}, {5, 40}, {6, 60}, {7, 45}, {8, 60}, {9, 60}, {10, 70}, {11, 70},
};

// The trades take all they can; the deals pane keeps its minimum.
const QList<int> kSplitterSizes = {2000, 0};

const char kDownArrow[] = ":/text/rc/downarrow_white_small.png";
const char kUpArrow[] = ":/text/rc/uparrow_white_small.png";

// Bounds nearer to zero than this are written and taken as zero.
const double kZero = 0.00001;
// More bins than the pip rule can give are taken as a broken input.
const int kMaxBins = 1000;
const int kHours = 24;

// The page's own entries of the deals menu.
enum MenuEntry { DontUse = 1, Restore };

// The dynamic property of a comment dialog that names the deal it edits.
const char kCommentDealProperty[] = "commentDealId";

// The row of the first selected cell of `view`, or -1.
int firstSelectedRow(const QTableView* view)
{
    const QItemSelectionModel* selection = view->selectionModel();
    if (!selection || !view->model())
        return -1;
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QVariant cell(const QAbstractItemModel* model, int row, int column)
{
    return model->index(row, column).data(Qt::DisplayRole);
}

// A cell read as a number; NaN when it is none.
double number(const QAbstractItemModel* model, int row, int column)
{
    bool ok = false;
    const double value = cell(model, row, column).toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

QDateTime dateTimeOf(const QVariant& value)
{
    if (value.type() == QVariant::DateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
}

QTime timeOf(const QVariant& value)
{
    if (value.type() == QVariant::Time)
        return value.toTime();
    return QTime::fromString(value.toString().trimmed(), Qt::ISODate);
}

// 1 for 1 <= l < 10, 2 below 100 and so on; 0 for 0.1 < l < 1; -k for
// 10^-(k+1) < l <= 10^-k; 1 for l <= 0.
int digitCount(double l)
{
    if (l >= 1) {
        int n = 0;
        for (double x = std::trunc(l); x >= 1; x /= 10)
            ++n;
        return n;
    }
    if (l > 0.1)
        return 0;
    if (l <= 0)
        return 1;
    int k = 1;
    while (l <= std::pow(10.0, -(k + 1)))
        ++k;
    return -k;
}

QString boundText(double bound)
{
    return std::fabs(bound) < kZero ? QStringLiteral("0") : QString::number(bound, 'g', 6);
}

Json::Value* chartsTable(Json::Value* config)
{
    if (!config || (!config->isNull() && !config->isObject()))
        return nullptr;
    Json::Value& table = (*config)[kMainKey];
    if (!table.isObject())
        table = Json::Value(Json::objectValue);
    return &table;
}

bool chartsStoredHidden(const Json::Value* config)
{
    if (!config || !config->isObject())
        return false;
    const Json::Value* table = config->find(kMainKey, kMainKey + sizeof kMainKey - 1);
    if (!table || !table->isObject())
        return false;
    const Json::Value* shown = table->find(kShowChartsKey, kShowChartsKey + sizeof kShowChartsKey - 1);
    return shown && shown->isInt() && shown->asInt() == 0;
}

} // namespace

QString TradesWidget::PipBins::label(int bin) const
{
    return QStringLiteral("[") + boundText(start + bin * width) + QStringLiteral(" : ")
        + boundText(start + (bin + 1) * width) + QStringLiteral("]");
}

bool TradesWidget::PipBins::losing(int bin) const
{
    const double upper = start + (bin + 1) * width;
    return std::fabs(upper) < kZero || upper < 0;
}

TradesWidget::TradesWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Trades, config, parent)
    , ui(new Ui::TradesWidget)
{
    ui->setupUi(this);
    setMainTable(ui->tblMain);
    addTraderColumn(ui->tblMain, kTraderColumn);
    addTraderColumn(ui->tblDeals, kDealTraderColumn);
    // The trades come in the order of the journal until the user sorts them.
    ui->tblMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    connect(ui->tblMain, &QWidget::customContextMenuRequested, this, &TradesWidget::contextTrades);
    connect(ui->tblDeals, &QWidget::customContextMenuRequested, this, &TradesWidget::contextDeals);
    connect(ui->tabWidget, &QTabWidget::tabCloseRequested, this, &TradesWidget::tabClosed);
    connect(ui->tblMain, &QAbstractItemView::doubleClicked, this, &TradesWidget::dblClicked);
    connect(ui->tblDeals, &QAbstractItemView::doubleClicked, this, &TradesWidget::dealsDblClicked);
    connect(ui->tblMain->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TradesWidget::tblMainHeaderResized);
    connect(ui->tblTotal->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TradesWidget::tblTotalHeaderResized);
    connect(ui->tblDeals->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TradesWidget::tblDealsHeaderResized);

    buildChartPane();
    installDelegates();

    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(55, 55, 55));
    setPalette(background);
    setAutoFillBackground(true);

    tabClosed();
}

TradesWidget::~TradesWidget() = default;

void TradesWidget::buildChartPane()
{
    m_pipsChart = new NPosnegBarChart(nullptr, 1);
    m_pipsChart->setObjectName(QStringLiteral("pipsChart"));
    m_pipsChart->setTitles(tr("Pips"), tr("Trades"));
    m_hourChart = new NPosnegBarChart(nullptr, 0);
    m_hourChart->setObjectName(QStringLiteral("hourChart"));
    m_hourChart->setTitles(tr("Hour"), tr("Profit"));
    m_hourChart->setLabelWidth(4);

    m_chartSplitter = new QSplitter(Qt::Horizontal);
    m_chartSplitter->setObjectName(QStringLiteral("chartSplitter"));
    m_chartSplitter->setChildrenCollapsible(false);
    m_chartSplitter->setMidLineWidth(1);
    m_chartSplitter->addWidget(m_pipsChart);
    m_chartSplitter->addWidget(m_hourChart);
    m_chartSplitter->setStretchFactor(0, 3);
    m_chartSplitter->setStretchFactor(1, 2);
    // The pane takes what the charts need; the trades table the rest.
    m_chartSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_chartButton = new QPushButton;
    m_chartButton->setObjectName(QStringLiteral("btnCharts"));
    m_chartButton->setFlat(true);
    m_chartButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    showArrow();
    connect(m_chartButton, &QPushButton::clicked, this, &TradesWidget::onDropButtonClicked);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setObjectName(QStringLiteral("chartButtonRow"));
    m_buttonRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_buttonRow->addWidget(m_chartButton, 0, Qt::AlignRight | Qt::AlignTop);

    if (chartsStoredHidden(config()))
        onDropButtonClicked();
    else
        storeChartsShown(true);

    ui->verticalLayout_2->addLayout(m_buttonRow);
    ui->verticalLayout_2->addWidget(m_chartSplitter);
    ui->verticalLayout_2->setStretchFactor(ui->tblMain, 1);
}

void TradesWidget::installDelegates()
{
    NumberItemDelegate::install(ui->tblMain, kMainDelegates, kDirectionColumn, this);
    NumberItemDelegate::install(ui->tblTotal, kTotalDelegates, 0, this);
    QVector<NumberItemDelegate::Column> deals;
    for (int column = 0; column < int(sizeof kDealKinds / sizeof *kDealKinds); ++column)
        deals.append({column, kDealKinds[column], kByDirection});
    NumberItemDelegate::install(ui->tblDeals, deals, kDealDirectionColumn, this);
    ui->tblMain->horizontalHeader()->setSectionsMovable(true);
    ui->tblMain->verticalHeader()->setSectionsMovable(true);
}

void TradesWidget::showArrow()
{
    const QImage arrow(QString::fromLatin1(m_chartsShown ? kDownArrow : kUpArrow));
    m_chartButton->setIcon(QIcon(QPixmap::fromImage(arrow)));
    m_chartButton->setIconSize(arrow.size() * 2);
}

void TradesWidget::storeChartsShown(bool shown)
{
    if (Json::Value* table = chartsTable(config()))
        (*table)[kShowChartsKey] = shown ? 1 : 0;
}

void TradesWidget::onDropButtonClicked()
{
    m_chartsShown = !m_chartsShown;
    showArrow();
    storeChartsShown(m_chartsShown);
    m_pipsChart->toggleMinimized();
    m_hourChart->toggleMinimized();
}

void TradesWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    emit refreshed(this, d, mainModel(), tableModel(ui->tblTotal));
}

MyTableView* TradesWidget::keyTable() const
{
    if (tableModel(ui->tblDeals) && !ui->tabWidget->isHidden())
        return ui->tblDeals;
    return ui->tblMain;
}

void TradesWidget::updateTrades(QAbstractTableModel* main_model, QAbstractTableModel* total_model)
{
    replaceMainModel(main_model);
    replaceTableModel(ui->tblTotal, total_model);
    ui->tblMain->setColumnHidden(kLotProfitColumn, true);
    ui->tblMain->setColumnHidden(kTradeIdColumn, true);
    ui->tblMain->setColumnHidden(kTraderColumn, !traderFieldVisible());
    restoreColumnWidths(ui->tblMain, kMainKey, kMainWidths);
    tabClosed();
    restoreColumnWidths(ui->tblTotal, kTotalKey, kTotalWidths);
    // An empty result empties the charts too: they never show another filter's trades.
    formatTrades(mainModel());
}

void TradesWidget::updateDeals(QAbstractTableModel* deal_model)
{
    replaceTableModel(ui->tblDeals, deal_model);
    for (int column : {kDealIdColumn, kDealTraderColumn, kDealNumColumn, kDealOrderNumColumn})
        ui->tblDeals->setColumnHidden(column, true);
    restoreColumnWidths(ui->tblDeals, kDealsKey, kDealWidths);
    ui->tabWidget->show();
    ui->splitter->setSizes(kSplitterSizes);
}

void TradesWidget::tabClosed()
{
    ui->tabWidget->hide();
    ui->splitter->setSizes(kSplitterSizes);
}

void TradesWidget::exportData(QWidget*, QString path)
{
    exportMainTable(path);
}

double TradesWidget::pipValue(double openPrice, double closePrice, const QString& direction)
{
    const double w = openPrice - closePrice;
    return direction == QLatin1String("short") ? w : -w;
}

TradesWidget::PipBins TradesWidget::binPips(const QVector<double>& pips)
{
    PipBins bins;
    double lowest = 1e7;
    double highest = -1e7;
    bool any = false;
    for (double w : pips) {
        if (!std::isfinite(w))
            continue;
        lowest = std::min(lowest, w);
        highest = std::max(highest, w);
        any = true;
    }
    if (!any)
        return bins;
    const double a = std::max(std::fabs(lowest), std::fabs(highest));
    const double l = 2 * a / 30;
    if (!std::isfinite(l))
        return bins;

    const int n = digitCount(l);
    const int labelWidth = n >= 0 ? n + 15 : 17 - n;
    double e = 5 * std::pow(10.0, n - 1);
    e *= std::trunc(std::trunc(l) / e + 1);
    const double o = 2 * a / (e / 5) + 2;
    double width = e;
    double count = std::trunc(2 * a / e + 2);
    if (o <= 10) {
        width = e / 5;
        count = std::trunc(o);
    }
    if (!(width > 0) || !(count >= 1 && count <= kMaxBins))
        return bins;

    bins.labelWidth = labelWidth;
    bins.width = width;
    bins.start = width * std::trunc(-a / width - 1);
    bins.counts.fill(0, int(count));
    const double offset = std::fabs(bins.start) / width;
    for (double w : pips) {
        if (!std::isfinite(w))
            continue;
        // Kept within the bins whatever the rounding of the bounds.
        const double index = std::trunc(w / width + offset);
        const int bin = int(std::min(std::max(index, 0.0), count - 1));
        ++bins.counts[bin];
    }
    return bins;
}

void TradesWidget::formatTrades(const QAbstractItemModel* model)
{
    const int rows = model ? model->rowCount() : 0;
    QVector<double> pips;
    pips.reserve(rows);
    double hours[kHours] = {};
    for (int row = 0; row < rows; ++row) {
        pips.append(pipValue(number(model, row, kOpenPriceColumn), number(model, row, kClosePriceColumn),
                             cell(model, row, kDirectionColumn).toString()));
        const QTime closed = timeOf(cell(model, row, kCloseTimeColumn));
        const double profit = number(model, row, kProfitColumn);
        if (closed.isValid() && std::isfinite(profit))
            hours[closed.hour()] += profit;
    }

    m_pipsChart->clear();
    m_hourChart->clear();
    const PipBins bins = binPips(pips);
    m_pipsChart->setLabelWidth(bins.labelWidth);
    for (int bin = 0; bin < bins.counts.size(); ++bin)
        m_pipsChart->addValue(bins.label(bin), bins.counts.at(bin), bins.losing(bin));
    for (int hour = 0; hour < kHours; ++hour)
        m_hourChart->addValue(QString::number(hour), hours[hour], false);
    m_pipsChart->redraw();
    m_hourChart->redraw();
}

void TradesWidget::dblClicked()
{
    const int row = firstSelectedRow(ui->tblMain);
    if (row < 0)
        return;
    // Through the proxy: the row as the user sees it sorted.
    const qlonglong id = cell(sortProxy(), row, kTradeIdColumn).toLongLong();
    emit needDeals(this, id, tableModel(ui->tblDeals));
}

void TradesWidget::dealsDblClicked()
{
    const QAbstractItemModel* deals = tableModel(ui->tblDeals);
    const int row = firstSelectedRow(ui->tblDeals);
    if (!deals || row < 0)
        return;
    const QDateTime at = dateTimeOf(cell(deals, row, kDealDateTimeColumn));
    const QString ticker = cell(deals, row, kDealTickerColumn).toString();
    if (!at.isValid() || ticker.isEmpty())
        return;

    auto* dialog = new CommentDialog(this);
    // The comment goes to this deal, whatever is selected when it is saved.
    dialog->setProperty(kCommentDealProperty, cell(deals, row, kDealIdColumn).toLongLong());
    dialog->setText(cell(deals, row, kDealMarkerColumn).toString());
    connect(dialog, &CommentDialog::commentUpdated, this, &TradesWidget::updateComment);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();

    int amount = qRound(cell(deals, row, kDealVolumeColumn).toDouble());
    if (cell(deals, row, kDealDirectionColumn).toString() == QLatin1String("sell"))
        amount = -amount;
    emit callQrx(at, ticker, cell(deals, row, kDealNumColumn).toULongLong(),
                 cell(deals, row, kDealOrderNumColumn).toULongLong(), amount);
}

void TradesWidget::updateComment(QString comment)
{
    const QObject* dialog = qobject_cast<CommentDialog*>(sender());
    const QVariant deal = dialog ? dialog->property(kCommentDealProperty) : QVariant();
    if (deal.isValid())
        emit setDealComment(deal.toLongLong(), comment);
}

std::unique_ptr<StrategyMenu> TradesWidget::contextMenu(MenuTable table)
{
    const bool trades = table == MenuTable::Trades;
    const QTableView* view = trades ? static_cast<QTableView*>(ui->tblMain) : ui->tblDeals;
    if (!(trades ? mainModel() : tableModel(ui->tblDeals)))
        return nullptr;
    const QVector<quint64> ids = StrategyMenu::selectedIds(*view, trades ? kTradeIdColumn : kDealIdColumn);
    if (ids.isEmpty())
        return nullptr;
    QVector<QString> active;
    QVector<QString> inactive;
    emit updateTradersList(&active, &inactive);
    std::unique_ptr<StrategyMenu> menu(new StrategyMenu(
        ids, {tr("Change strategy"), tr("<empty strategy>"), tr("New strategy...")}, active, inactive));
    if (!trades) {
        QMenu* m = menu->menu();
        m->addSeparator();
        m->addAction(QStringLiteral("Don't use"))->setData(DontUse);
        m->addAction(QStringLiteral("Restore"))->setData(Restore);
    }
    return menu;
}

void TradesWidget::dispatchContextMenu(MenuTable table, const StrategyMenu& menu, QAction* chosen)
{
    QString name;
    const StrategyMenu::Pick pick = menu.pick(chosen, &name);
    if (pick == StrategyMenu::Pick::Strategy) {
        if (table == MenuTable::Trades)
            emit changeTraderForTrades(menu.ids(), name);
        else
            emit changeTraderForDeals(menu.ids(), name);
        return;
    }
    if (pick != StrategyMenu::Pick::None || table != MenuTable::Deals || !chosen
        || !menu.menu()->actions().contains(chosen))
        return;
    const int entry = chosen->data().toInt();
    if (entry == DontUse || entry == Restore)
        emit setDealState(menu.ids(), entry == Restore);
}

void TradesWidget::contextTrades(QPoint pos)
{
    const std::unique_ptr<StrategyMenu> menu = contextMenu(MenuTable::Trades);
    if (menu)
        dispatchContextMenu(MenuTable::Trades, *menu, menu->exec(ui->tblMain->viewport()->mapToGlobal(pos)));
}

void TradesWidget::contextDeals(QPoint pos)
{
    const std::unique_ptr<StrategyMenu> menu = contextMenu(MenuTable::Deals);
    if (menu)
        dispatchContextMenu(MenuTable::Deals, *menu, menu->exec(ui->tblDeals->viewport()->mapToGlobal(pos)));
}

void TradesWidget::tblMainHeaderResized(int logicalIndex, int, int newSize)
{
    storeColumnWidth(kMainKey, logicalIndex, newSize);
}

void TradesWidget::tblTotalHeaderResized(int logicalIndex, int, int newSize)
{
    storeColumnWidth(kTotalKey, logicalIndex, newSize);
}

void TradesWidget::tblDealsHeaderResized(int logicalIndex, int, int newSize)
{
    storeColumnWidth(kDealsKey, logicalIndex, newSize);
}
