#include "l4iwidget.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QTimer>

#include "importclock.h"
#include "l4i_statisticsdelegate.h"
#include "l4ifilterswidget.h"
#include "tablemodel.h"
#include "ui_l4iwidget.h"

namespace {

enum Column {
    PositionColumn = 1,
    TraderColumn = 5,
    ProfitPercentColumn = 11,
    DownloadedColumn = 15
};

// Delegate kinds: text, grouped number, number, integer.
enum Kind { TextKind = 0, GroupedKind = 1, NumberKind = 2, IntegerKind = 3, KindCount };

struct ColumnKind
{
    int column;
    int kind;
};

const ColumnKind kDelegateColumns[] = {
    { 1, IntegerKind }, { 3, TextKind }, { 5, TextKind }, { 6, TextKind }, { 7, TextKind }, { 8, GroupedKind },
    { 9, IntegerKind }, { 10, IntegerKind }, { 11, NumberKind }, { 12, GroupedKind }, { 13, NumberKind },
    { 14, GroupedKind },
};
const int kHiddenColumns[] = { 0, 2, 4, 15, 16 };
// Shown for the year that publishes them only.
const int kColumnsOf2013[] = { 1, 3, 6, 9 };

const int kEmptyColumns = 13;
const int kTickMs = 1000;
const qint64 kFailureShownMs = 10000;
const qint64 kRequestForgottenMs = 30000;
const int kMaxLoadedLines = 10;
const int kLastYear = 2013;
const int kFirstYearRts = 2006;
const int kFirstYearUx = 2010;
// A day's results are published in the evening.
const QTime kResultsPublished(19, 10, 0);

} // namespace

L4IWidget::L4IWidget(L4IFiltersWidget* filters, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::L4IWidget)
{
    ui->setupUi(this);
    updating = true;
    lastRequest = ImportClock::now();
    const QDate today = ImportClock::today();
    filterRecord.from = QDateTime(today, QTime(0, 0, 0));
    filterRecord.to = QDateTime(today, QTime(23, 59, 59));

    model.reset(new TableModel);
    model->setColumnCount(kEmptyColumns);
    proxy.reset(new QSortFilterProxyModel);
    ui->tblMain->setModel(proxy.get());
    proxy->setSourceModel(model.get());
    ui->tblMain->sortByColumn(ProfitPercentColumn, Qt::DescendingOrder);
    proxy->setFilterKeyColumn(TraderColumn);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    for (int kind = 0; kind < KindCount; ++kind)
        delegates << new L4I_StatisticsDelegate(kind, PositionColumn, DownloadedColumn, this);

    cmbMarket = filters->getMarketCombo();
    cmbYear = filters->getYearCombo();
    cmbDate = filters->getBeginDateCombo();
    cmbEndDate = filters->getEndDateCombo();
    btnImportDeals = filters->getImportButton();
    loadingBox = filters->getLoadingBox();
    lblDownloading = filters->getLoadingLabel();
    lblStatus = filters->getStatusLabel();
    lblInfo = filters->getInfoLabel();
    ui->wdtW->hide();

    loadingMovie = new QMovie(QStringLiteral(":/images/rc/loading1.gif"), QByteArray(), this);
    lblDownloading->setMovie(loadingMovie);
    loadingMovie->start();

    connect(filters->getTraderEdit(), &QLineEdit::textEdited, this, &L4IWidget::slTraderFiltEdited);
    connect(cmbMarket, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &L4IWidget::slCmbMarketChanged);
    connect(cmbYear, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &L4IWidget::slCmbYearChanged);
    connect(cmbEndDate, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &L4IWidget::slCmdDayChanged);
    connect(ui->btnGetStats, &QPushButton::clicked, this, &L4IWidget::slBtnGetStats);
    connect(btnImportDeals, &QPushButton::clicked, this, &L4IWidget::slBtnImportSelected);
    connect(ui->tblMain, &QTableView::doubleClicked, this, &L4IWidget::slDblClick);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &L4IWidget::slTimer);

    timer->start(kTickMs);
    updating = false;
}

L4IWidget::~L4IWidget()
{
    // The view lets go of the proxy before the models go.
    ui->tblMain->setModel(nullptr);
}

void L4IWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    slCmbMarketChanged();
}

bool L4IWidget::isReady() const
{
    return !updating && cmbYear->currentIndex() >= 0 && cmbEndDate->currentIndex() >= 0;
}

int L4IWidget::currentMarket() const
{
    return cmbMarket->currentIndex() == 0 ? 1 : 2;
}

int L4IWidget::currentYear() const
{
    return cmbYear->currentData().toInt();
}

QDate L4IWidget::currentDay() const
{
    return cmbEndDate->currentData().toDate();
}

void L4IWidget::countRequest()
{
    ++pending;
    lastRequest = ImportClock::now();
}

void L4IWidget::countAnswer()
{
    if (pending > 0)
        --pending;
}

void L4IWidget::clearLoadedLines()
{
    lblInfo->clear();
    loadedLines.clear();
}

void L4IWidget::requestDeals(const QDate& day, const QString& trader)
{
    DealsRequest request;
    request.market = currentMarket();
    request.date = day;
    request.trader = trader;
    countRequest();
    emit needDownloadDeals(this, request);
}

void L4IWidget::slCmbMarketChanged()
{
    if (updating || cmbMarket->currentIndex() < 0)
        return;
    const int lastYear = qMin(ImportClock::today().year(), kLastYear);
    const int firstYear = currentMarket() == 1 ? kFirstYearRts : kFirstYearUx;
    const QVariant chosen = cmbYear->currentIndex() >= 0 ? cmbYear->currentData() : QVariant();

    updating = true;
    cmbYear->clear();
    for (int year = firstYear; year <= lastYear; ++year)
        cmbYear->insertItem(0, QString::number(year), year);
    if (!chosen.isValid()) {
        cmbYear->setCurrentIndex(0);
    } else {
        // A year the market lacks leaves the oldest one current.
        const int kept = cmbYear->findData(chosen);
        if (kept >= 0)
            cmbYear->setCurrentIndex(kept);
    }
    updating = false;
    slCmbYearChanged();
}

void L4IWidget::slCmbYearChanged()
{
    if (updating || cmbYear->currentIndex() < 0)
        return;
    cmbDate->clear();
    cmbEndDate->clear();
    emit needDays(currentMarket(), currentYear());
}

void L4IWidget::updateDays(int market, int year, QList<QDate> dates)
{
    if (market < 0) {
        lastFailure = ImportClock::now();
        return;
    }
    if (!dates.isEmpty()) {
        const QDate today = ImportClock::today();
        const QDate last = dates.last();
        if (last > today || (last == today && ImportClock::timeOfDay() < kResultsPublished))
            dates.removeLast();
    }
    if (year != currentYear() || market != currentMarket())
        return;
    if (cmbEndDate->count() == dates.size())
        return;

    const bool wasUpdating = updating;
    updating = true;
    cmbDate->clear();
    cmbEndDate->clear();
    for (const QDate& day : qAsConst(dates)) {
        const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
        cmbDate->insertItem(0, text, day);
        cmbEndDate->insertItem(0, text, day);
    }
    // The end day first: the panel moves a begin day after it back.
    cmbEndDate->setCurrentIndex(0);
    cmbDate->setCurrentIndex(0);
    updating = wasUpdating;
    slCmdDayChanged();
}

void L4IWidget::slCmdDayChanged()
{
    if (!isReady())
        return;
    emit needStatistics(this, currentMarket(), currentDay(), model.get());
    if (model->rowCount() == 0)
        slBtnGetStats();
}

void L4IWidget::slBtnGetStats()
{
    if (!isReady())
        return;
    countRequest();
    emit needDownloadStatistics(this, currentMarket(), currentDay());
}

void L4IWidget::updateStatistics(L4IWidget*, TableModel*)
{
    QTableView* table = ui->tblMain;
    for (int column : kHiddenColumns)
        table->setColumnHidden(column, true);
    const bool publishedAll = cmbYear->currentText() == QLatin1String("2013");
    for (int column : kColumnsOf2013)
        table->setColumnHidden(column, !publishedAll);
    for (const ColumnKind& entry : kDelegateColumns)
        table->setItemDelegateForColumn(entry.column, delegates.at(entry.kind));
    table->resizeColumnsToContents();
    proxy->setFilterKeyColumn(TraderColumn);
    if (!sortedOnce) {
        table->sortByColumn(ProfitPercentColumn, Qt::DescendingOrder);
        sortedOnce = true;
    }
    table->viewport()->update();
}

void L4IWidget::statisticsDownloaded(int market, QDate d)
{
    countAnswer();
    if (market < 0) {
        lastFailure = ImportClock::now();
        return;
    }
    if (!isReady() || market != currentMarket() || d != currentDay())
        return;
    emit needStatistics(this, currentMarket(), d, model.get());
}

void L4IWidget::dealsDownloaded(int market, QDate, QString, int)
{
    countAnswer();
    if (market < 0)
        lastFailure = ImportClock::now();
}

void L4IWidget::dealsInserted(int market, QDate d, QString trader, int)
{
    countAnswer();
    if (!isReady())
        return;
    const QString line = trader + QLatin1Char('(') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(") ")
        + tr("loaded");
    if (loadedLines.isEmpty() || loadedLines.last() != line) {
        loadedLines.append(line);
        if (loadedLines.size() > kMaxLoadedLines)
            loadedLines.removeFirst();
    }
    QString text;
    for (const QString& loaded : qAsConst(loadedLines))
        text += loaded + QLatin1Char('\n');
    lblInfo->setText(text);
    if (market == currentMarket() && d == currentDay())
        emit needStatistics(this, market, d, model.get());
}

void L4IWidget::slDblClick(QModelIndex ind)
{
    clearLoadedLines();
    if (!isReady() || !ind.isValid())
        return;
    const QString trader = proxy->index(ind.row(), TraderColumn).data().toString();
    const int downloaded = proxy->index(ind.row(), DownloadedColumn).data().toInt();
    if (downloaded > 0)
        emit openTrades(currentMarket(), currentDay(), trader);
    else
        requestDeals(currentDay(), trader);
}

void L4IWidget::slBtnImportSelected()
{
    clearLoadedLines();
    if (!isReady())
        return;
    const QModelIndexList selected = ui->tblMain->selectionModel()->selectedRows(TraderColumn);
    if (selected.isEmpty())
        return;
    // The choosers list the newest day first: walking down the indexes
    // gives the days from the begin day to the end day, oldest first.
    QList<QDate> days;
    for (int i = cmbDate->currentIndex(); i >= cmbEndDate->currentIndex() && i >= 0; --i)
        days << cmbDate->itemData(i).toDate();
    if (days.isEmpty())
        return;

    QList<DealsRequest> stored;
    emit fillDealDownloads(currentMarket(), days.first(), days.last(), &stored);
    for (const QDate& day : qAsConst(days)) {
        for (const QModelIndex& row : selected) {
            DealsRequest request;
            request.date = day;
            request.trader = row.data().toString();
            if (!stored.contains(request))
                requestDeals(day, request.trader);
        }
    }
}

void L4IWidget::slTraderFiltEdited(QString string)
{
    proxy->setFilterRegExp(QRegExp(QLatin1Char('*') + string + QLatin1Char('*'), Qt::CaseInsensitive,
                                   QRegExp::Wildcard));
}

void L4IWidget::slTimer()
{
    const QDateTime now = ImportClock::now();
    const bool recentFailure = lastFailure.isValid() && lastFailure.msecsTo(now) < kFailureShownMs;
    lblDownloading->setVisible(pending > 0);
    if (recentFailure)
        lblStatus->setText(tr("Responce error"));
    else if (pending > 0)
        lblStatus->setText(tr("Downloading..."));
    else
        lblStatus->clear();
    if (pending > 0 && lastRequest.msecsTo(now) > kRequestForgottenMs)
        --pending;
}

void L4IWidget::refreshClicked(QWidget*)
{
}

void L4IWidget::saveFiltersData(QWidget* wdt, FiltersWidget::FilterData d)
{
    if (wdt == this)
        filterRecord = d;
}

void L4IWidget::requestFiltersData(QWidget* wdt)
{
    if (wdt != this)
        return;
    FiltersWidget::FilterData copy = filterRecord;
    copy.flags[FiltersWidget::FilterData::Flags::Enabled] = false;
    emit sendFiltersData(copy);
}
