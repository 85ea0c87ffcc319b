#include "summarywidget.h"
#include "ui_summarywidget.h"

#include <QFont>
#include <QHeaderView>

#include "numberitemdelegate.h"

namespace {

const char kMainKey[] = "sum_main";
const char kTotalKey[] = "sum_total";

const int kAccountColumn = 0;
const int kTraderColumn = 1;
const int kSymbolColumn = 2;
// The main table's columns that are never shown.
const int kHiddenMainColumns[] = {5, 11, 12, 13, 10};
const int kHiddenTotalColumns[] = {5, 6, 7, 8};

const int kNoColour = 13;
const int kBySign = 14;

// A number delegate of one column: its kind and colour mode.
struct ColumnDelegate
{
    int column;
    int kind;
    int colourMode;
};

const ColumnDelegate kMainDelegates[] = {
    {3, 1, kBySign},    {4, 1, kBySign},    {5, 1, kBySign},    {6, 3, kBySign},    {7, 1, kNoColour},
    {8, 5, kNoColour},  {9, 5, kNoColour},  {10, 5, kNoColour}, {11, 3, kNoColour}, {12, 3, kBySign},
    {13, 3, kNoColour}, {14, 0, kNoColour}, {15, 3, kNoColour}, {16, 1, kNoColour}, {17, 1, kNoColour},
    {18, 4, kNoColour}, {19, 4, kNoColour},
};

const ColumnDelegate kTotalDelegates[] = {
    {0, 1, kBySign},    {1, 1, kNoColour},  {2, 1, kBySign},    {3, 5, kNoColour},  {4, 5, kNoColour},
    {5, 5, kNoColour},  {6, 3, kNoColour},  {7, 3, kBySign},    {8, 3, kNoColour},  {9, 0, kNoColour},
    {10, 3, kNoColour}, {11, 1, kNoColour}, {12, 1, kNoColour}, {13, 4, kNoColour}, {14, 4, kNoColour},
};

// In the order they are restored; "TrCoef" (11) has no width of its own.
const QVector<JournalPage::DefaultWidth> kMainWidths = {
    {0, 80},  {1, 80},  {2, 60},  {3, 55},  {4, 55},  {7, 45},  {8, 50},  {9, 50},  {10, 50}, {15, 40},
    {16, 45}, {17, 45}, {5, 70},  {6, 70},  {12, 50}, {13, 45}, {14, 40}, {18, 50}, {19, 65},
};

const QVector<JournalPage::DefaultWidth> kTotalWidths = {
    {0, 55}, {2, 55}, {1, 50},  {3, 50},  {9, 40},  {4, 50},  {5, 50},  {6, 55},
    {7, 55}, {8, 60}, {10, 40}, {11, 50}, {12, 50}, {13, 50}, {14, 65},
};

template <size_t N>
void installDelegates(QTableView* view, const ColumnDelegate (&delegates)[N], QObject* owner)
{
    for (const ColumnDelegate& d : delegates)
        view->setItemDelegateForColumn(d.column, new NumberItemDelegate(d.kind, d.colourMode, 0, owner));
}

} // namespace

SummaryWidget::SummaryWidget(Json::Value* config, QWidget* parent)
    : JournalPage(Kind::Summary, config, parent)
    , ui(new Ui::SummaryWidget)
{
    ui->setupUi(this);
    ui->tblMain->horizontalHeader()->setSectionsMovable(true);
    // The strip's header is written like the table's: in the strip's larger
    // font its narrow columns ("AvgVol" in 40 pixels) cut their names.
    QFont headerFont = ui->tblMain->horizontalHeader()->font();
    // Set explicitly, so that the strip's own font is not inherited.
    headerFont.setFamily(headerFont.family());
    headerFont.setPointSizeF(headerFont.pointSizeF());
    ui->tblTotal->horizontalHeader()->setFont(headerFont);
    setMainTable(ui->tblMain);
    addTraderColumn(ui->tblMain, kTraderColumn);

    connect(ui->tblMain, &QAbstractItemView::doubleClicked, this, &SummaryWidget::dblClick);
    connect(ui->tblMain->horizontalHeader(), &QHeaderView::sectionResized, this,
            &SummaryWidget::tblMainHeaderResized);
    connect(ui->tblTotal->horizontalHeader(), &QHeaderView::sectionResized, this,
            &SummaryWidget::tblTotalHeaderResized);
    installDelegates(ui->tblMain, kMainDelegates, this);
    installDelegates(ui->tblTotal, kTotalDelegates, this);
}

SummaryWidget::~SummaryWidget() = default;

FiltersWidget::FilterData SummaryWidget::filterData() const
{
    return storedFilter();
}

void SummaryWidget::emitRefreshed(const FiltersWidget::FilterData& d)
{
    joinAccounts = d.joinAccounts;
    joinTraders = d.joinTraders;
    joinSymbols = d.joinSymbols;
    emit refreshed(this, d, mainModel(), tableModel(ui->tblTotal));
}

void SummaryWidget::updateTables(QAbstractTableModel* main_model, QAbstractTableModel* total_model)
{
    replaceMainModel(main_model);
    replaceTableModel(ui->tblTotal, total_model);

    QTableView* main = ui->tblMain;
    main->setColumnHidden(kAccountColumn, joinAccounts);
    applyTraderColumn();
    for (int c : kHiddenMainColumns)
        main->setColumnHidden(c, true);
    for (int c : kHiddenTotalColumns)
        ui->tblTotal->setColumnHidden(c, true);
    main->setColumnHidden(kSymbolColumn, joinSymbols);

    restoreColumnWidths(main, kMainKey, kMainWidths);
    restoreColumnWidths(ui->tblTotal, kTotalKey, kTotalWidths);
}

void SummaryWidget::tblMainHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    storeColumnWidth(kMainKey, logicalIndex, newSize);
}

void SummaryWidget::tblTotalHeaderResized(int logicalIndex, int oldSize, int newSize)
{
    storeColumnWidth(kTotalKey, logicalIndex, newSize);
}

void SummaryWidget::exportData(QWidget*, QString path)
{
    exportMainTable(path);
}

void SummaryWidget::dblClick(QModelIndex index)
{
    if (!index.isValid())
        return;
    auto text = [&](int column, bool joined) {
        return joined ? QString() : index.sibling(index.row(), column).data(Qt::DisplayRole).toString();
    };
    emit needTrades(text(kAccountColumn, joinAccounts), text(kTraderColumn, joinTraders),
                    text(kSymbolColumn, joinSymbols));
}
