#ifndef REFERENCESWIDGET_H
#define REFERENCESWIDGET_H

#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QString>

#include <memory>

#include "filterswidget.h"

class QAbstractTableModel;
class QShowEvent;
class QSortFilterProxyModel;
class QTableView;

namespace Ui {
class ReferencesWidget;
}

// The journal's accounts, strategies, tickers and USD/RUB rates, one page
// each. It reads nothing itself: each page asks the main window for its
// model by a signal and gets it back through its update slot; every change
// the user asks for leaves as a signal.
class ReferencesWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ReferencesWidget(QWidget* parent = nullptr);
    ~ReferencesWidget() override;

signals:
    // `model` is the one the page holds, null before its first update.
    void needAccounts(ReferencesWidget* wdt, QAbstractTableModel* model);
    void needTraders(ReferencesWidget* wdt, QAbstractTableModel* model);
    void needSymbols(ReferencesWidget* wdt, QAbstractTableModel* model);
    void needUSD(ReferencesWidget* wdt, QAbstractTableModel* model);
    void setAccountsState(qlonglong id, bool is_active);
    void setTradersState(qlonglong id, bool is_active);
    void setSymbolsState(qlonglong id, bool is_active);
    void needUpdateUSD(QDate from, QDate to);
    void needUpdateTicker(int market_platform, QString ticker);
    void needUpdateTicker(QString ticker);
    void sendFiltersData(FiltersWidget::FilterData d);

public slots:
    // A non-null model other than the held one replaces it (the held one is
    // deleted, the window owns the new one); the id columns are hidden again
    // in any case.
    void updateAccounts(QAbstractTableModel* model);
    void updateTraders(QAbstractTableModel* model);
    void updateSymbols(QAbstractTableModel* model);
    void updateUSD(QAbstractTableModel* model);
    // Asks again for the current page's model when `active_wdt` is this window.
    void refreshClicked(QWidget* active_wdt);
    // Answers with a filter of the whole current day when `wdt` is this window.
    void requestFiltersData(QWidget* wdt);
    void contextAccounts(QPoint pos);
    void contextTraders(QPoint pos);
    void contextSymbols(QPoint pos);
    void contextUSD(QPoint pos);
    void downloadUSDClicked();
    void needRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Makes `model` the held one behind `proxy` (null: none); true when it changed.
    bool install(QAbstractTableModel** held, QAbstractTableModel* model, QSortFilterProxyModel* proxy);
    // "Disable" / "Activate" over the selected ids of an accounts or strategies page.
    void stateMenu(QTableView* table, const QPoint& pos, void (ReferencesWidget::*signal)(qlonglong, bool));

    std::unique_ptr<Ui::ReferencesWidget> ui;
    QAbstractTableModel* m_accounts = nullptr;
    QAbstractTableModel* m_traders = nullptr;
    QAbstractTableModel* m_symbols = nullptr;
    QAbstractTableModel* m_usd = nullptr;
    QSortFilterProxyModel* m_accountsProxy;
    QSortFilterProxyModel* m_tradersProxy;
    QSortFilterProxyModel* m_symbolsProxy;
};

#endif // REFERENCESWIDGET_H
