#ifndef TRADESWIDGET_H
#define TRADESWIDGET_H

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

#include "journalpage.h"

namespace Ui {
class TradesWidget;
}
class QAbstractItemModel;
class QAction;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class NPosnegBarChart;
class StrategyMenu;

// The round-trip trades of the filter with their totals, the deals of one
// trade in a closable pane, and under the table a histogram of the results
// in points and the profit by closing hour.
class TradesWidget : public JournalPage
{
    Q_OBJECT
public:
    // The histogram of pip values: `counts.size()` bins of `width`, the
    // first starting at `start`.
    struct PipBins
    {
        double start = 0;
        double width = 0;
        QVector<int> counts;
        // The label width the pips chart takes for these bins.
        int labelWidth = 16;

        // "[lower : upper]", each bound in six significant digits.
        QString label(int bin) const;
        // Whether the bin holds losing results (its upper bound is not above 0).
        bool losing(int bin) const;
    };

    // The table whose row menu is meant.
    enum class MenuTable { Trades, Deals };

    explicit TradesWidget(Json::Value* config, QWidget* parent = nullptr);
    ~TradesWidget() override;

    // A copy of the stored filter.
    FiltersWidget::FilterData filterData() const { return storedFilter(); }

    // Rebuilds both charts from the trades of `model` in its own row order
    // and redraws them. Without trades the pips chart is empty and the hour
    // chart shows 24 bars of 0.
    void formatTrades(const QAbstractItemModel* model);

    // A trade's result in price points: close - open for a long, open - close
    // for a direction of exactly "short".
    static double pipValue(double openPrice, double closePrice, const QString& direction);
    // The bins of the finite pip values; no bins when there are none.
    static PipBins binPips(const QVector<double>& pips);

    // The row menu of the selected trades or deals, built but not shown:
    // null without a selection (and, for the deals, without a deals model).
    std::unique_ptr<StrategyMenu> contextMenu(MenuTable table);
    // Carries out the entry chosen from such a menu; null chooses nothing.
    void dispatchContextMenu(MenuTable table, const StrategyMenu& menu, QAction* chosen);

signals:
    void refreshed(TradesWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model,
                   QAbstractTableModel* total_model);
    void needDeals(TradesWidget* wdt, qlonglong trade_id, QAbstractTableModel* main_model);
    void setDealState(QVector<quint64> ids, bool is_valid);
    // Declared for the main window's wiring; the page never emits it.
    void setDealState(qlonglong id, bool is_valid);
    void setDealComment(qlonglong id, QString comment);
    // `amount` is the volume, negative for a sale.
    void callQrx(QDateTime dt, QString ticker, qulonglong deal_id, qulonglong order_id, int amount);
    void changeTraderForTrades(QVector<quint64> ids, QString trader);
    void changeTraderForDeals(QVector<quint64> ids, QString trader);
    // Connected directly: the receiver fills both lists before the emit returns.
    void updateTradersList(QVector<QString>* active_traders, QVector<QString>* innactive_traders);

public slots:
    void updateTrades(QAbstractTableModel* main_model, QAbstractTableModel* total_model);
    void updateDeals(QAbstractTableModel* deal_model);
    // The text reported by a deal's comment dialog, for the deal it was
    // opened on.
    void updateComment(QString comment);
    void exportData(QWidget* wdt, QString path);
    // Hides the deals pane; the deals model stays.
    void tabClosed();
    void dblClicked();
    void dealsDblClicked();
    void contextDeals(QPoint pos);
    void contextTrades(QPoint pos);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);
    void tblTotalHeaderResized(int logicalIndex, int oldSize, int newSize);
    void tblDealsHeaderResized(int logicalIndex, int oldSize, int newSize);
    // Shows or collapses the chart pane and stores the state.
    void onDropButtonClicked();

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;
    // The deals while their pane shows, the trades otherwise.
    MyTableView* keyTable() const override;

private:
    void buildChartPane();
    void installDelegates();
    void storeChartsShown(bool shown);
    void showArrow();

    std::unique_ptr<Ui::TradesWidget> ui;
    NPosnegBarChart* m_pipsChart = nullptr;
    NPosnegBarChart* m_hourChart = nullptr;
    QSplitter* m_chartSplitter = nullptr;
    QPushButton* m_chartButton = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    bool m_chartsShown = true;
};

#endif // TRADESWIDGET_H
