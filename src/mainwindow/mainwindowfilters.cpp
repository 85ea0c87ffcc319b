// The main window's filter routing: one filter panel for all journal
// pages, the lists it offers, and the jumps to a page with a prepared filter.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "diarywidget.h"
#include "summarywidget.h"
#include "toolbarwidget.h"
#include "tradeswidget.h"

namespace {

// Checks all items when `name` is null, else exactly those of that name.
void checkOnly(QMap<QString, FiltersWidget::FilterItem>& items, const QString& name)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        it->isChecked = name.isNull() || it->name == name;
}

void putEntries(const QVector<DatabaseGateway::FilterEntry>& entries, QMap<QString, FiltersWidget::FilterItem>* items,
                QStringList* active = nullptr, QStringList* hidden = nullptr)
{
    for (const DatabaseGateway::FilterEntry& e : entries) {
        FiltersWidget::FilterItem item;
        item.id = e.id;
        item.name = e.name;
        item.isActive = e.active;
        item.isChecked = true;
        items->insert(e.name, item);
        if (active && hidden)
            (e.active ? active : hidden)->append(e.name);
    }
}

void clearJoins(FiltersWidget::FilterData& f)
{
    f.joinAccounts = false;
    f.joinTraders = false;
    f.joinSymbols = false;
}

void wholeDay(FiltersWidget::FilterData& f, const QDate& date)
{
    f.from = QDateTime(date, QTime(0, 0, 0));
    f.to = QDateTime(date, QTime(23, 59, 59));
}

} // namespace

void MainWindow::mainTabChanged()
{
    QWidget* current = ui->stackedWidget->currentWidget();
    if (!current)
        return;
    if (!toolBar->isLocked()) {
        QWidget* previous = filterOwner;
        filterOwner = current;
        if (previous)
            emit saveFiltersDataToTab(previous, filtersWidget->filterData());
    }
    emit needFiltersDataFromTab(current);
}

void MainWindow::recvFiltersData(FiltersWidget::FilterData d)
{
    if (!toolBar->isLocked())
        filtersWidget->setDataFromWidget(d);
    filtersWidget->setDataFlags(d);
}

void MainWindow::filtersLockChanged(bool state)
{
    if (state)
        return;
    QWidget* current = ui->stackedWidget->currentWidget();
    if (!filterOwner || filterOwner == current)
        return;
    emit saveFiltersDataToTab(filterOwner, filtersWidget->filterData());
    filterOwner = current;
    if (current)
        emit needFiltersDataFromTab(current);
}

void MainWindow::actUpdateFilters()
{
    QVector<DatabaseGateway::FilterEntry> accounts;
    QVector<DatabaseGateway::FilterEntry> traders;
    QVector<DatabaseGateway::FilterEntry> tickers;
    if (gateway) {
        gateway->fillFilterEntries(DatabaseGateway::Accounts, &accounts, true);
        gateway->fillFilterEntries(DatabaseGateway::Traders, &traders, true);
        gateway->fillFilterEntries(DatabaseGateway::Symbols, &tickers, true);
    }
    reqRecvFilters(accounts, traders, tickers);
}

void MainWindow::reqRecvFilters(QVector<DatabaseGateway::FilterEntry> accounts,
                                QVector<DatabaseGateway::FilterEntry> traders,
                                QVector<DatabaseGateway::FilterEntry> tickers)
{
    // A fresh record for today; the panel takes only its three lists.
    FiltersWidget::FilterData record;
    record.from = QDateTime(QDate::currentDate(), QTime(0, 0, 0));
    record.to = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    putEntries(accounts, &record.accounts);
    activeTraders.clear();
    hiddenTraders.clear();
    putEntries(traders, &record.traders, &activeTraders, &hiddenTraders);
    putEntries(tickers, &record.symbols);
    emit filtersUpdated(record);
}

void MainWindow::fillStrategyLists(QVector<QString>* active, QVector<QString>* hidden) const
{
    if (active)
        *active = activeTraders.toVector();
    if (hidden)
        *hidden = hiddenTraders.toVector();
}

template <typename Page>
void MainWindow::jumpTo(Page* page, FiltersWidget::FilterData f, int button)
{
    ui->stackedWidget->setCurrentWidget(page);
    page->saveFiltersData(page, f);
    f = page->filterData();
    filtersWidget->setDataFromWidget(f);
    emit refreshed(page, f);
    toolBar->switchMain(button);
}

void MainWindow::tradesFromSummary(QString account, QString trader, QString symbol)
{
    if (!tradesPage || !summaryPage)
        return;
    FiltersWidget::FilterData f = filtersWidget->filterData();
    emit saveFiltersDataToTab(summaryPage, f);
    checkOnly(f.accounts, account);
    checkOnly(f.traders, trader);
    checkOnly(f.symbols, symbol);
    f.flags.joinVisible = false;
    f.flags.longShortWords = true;
    f.flags.timesEnabled = true;
    f.flags.dayRangeEnabled = true;
    clearJoins(f);
    toolBar->toggleLock(false);
    jumpTo(tradesPage, f, 3);
}

void MainWindow::tradesFromDiary(QDate date)
{
    if (!tradesPage)
        return;
    FiltersWidget::FilterData f = filtersWidget->filterData();
    wholeDay(f, date);
    f.flags.joinVisible = true;
    f.flags.longShortWords = true;
    f.flags.timesEnabled = true;
    f.flags.dayRangeEnabled = true;
    f.flags.fromOn = true;
    f.flags.toOn = true;
    clearJoins(f);
    jumpTo(tradesPage, f, 3);
}

void MainWindow::summaryFromDiary(QDate date)
{
    if (!summaryPage)
        return;
    FiltersWidget::FilterData f = filtersWidget->filterData();
    f.flags.joinVisible = true;
    f.flags.timesEnabled = true;
    f.flags.dayRangeEnabled = true;
    f.flags.fromOn = true;
    f.flags.toOn = true;
    f.flags.dayRangeOn = false;
    clearJoins(f);
    wholeDay(f, date);
    f.dayFrom = QTime(0, 0, 0);
    f.dayTo = QTime(23, 59, 59);
    toolBar->toggleLock(false);
    jumpTo(summaryPage, f, 2);
}
