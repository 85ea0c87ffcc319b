#ifndef DEALSWIDGET_H
#define DEALSWIDGET_H

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

#include "dealdata.h"
#include "journalpage.h"

namespace Ui {
class DealsWidget;
}
class QAction;
class QModelIndex;
class StrategyMenu;

// The journal's deals that pass the filter, one row per deal, tinted by
// direction; the selected deals can be disabled, restored, deleted, moved
// to another strategy, opened for editing or announced with Alt+click.
class DealsWidget : public JournalPage
{
    Q_OBJECT
public:
    DealsWidget(Json::Value* config, QWidget* parent = nullptr);
    ~DealsWidget() override;

    // A copy of the stored filter.
    FiltersWidget::FilterData filterData() const { return storedFilter(); }

    // The row menu of the selected deals, built but not shown: null without
    // a model or without a selection.
    std::unique_ptr<StrategyMenu> contextMenu();
    // Carries out the entry chosen from such a menu; null chooses nothing.
    void dispatchContextMenu(const StrategyMenu& menu, QAction* chosen);

signals:
    void refreshed(DealsWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    void setDealState(QVector<quint64> ids, bool is_valid);
    void setDealComment(qlonglong id, QString comment);
    void updateDealData(qlonglong id, DealData data);
    void callQrx(QDateTime dt, QString ticker, qulonglong deal_id, qulonglong order_id, int amount);
    void deleteDeals(QVector<quint64> deals);
    void deleteDisabledDeals(QVector<quint64> deals);
    void changeTrader(QVector<quint64> ids, QString trader);
    void updateTradersList(QVector<QString>* active_traders, QVector<QString>* innactive_traders);
    void editDeal(DealData deal_data, qulonglong deal_id);

public slots:
    void updateTables(QAbstractTableModel* main_model);
    void exportData(QWidget*, QString path);
    void contextDeals(QPoint pos);
    void dealsDblClick();
    void dealsAltClick();
    void updateComment(QString text);
    void updateDealData(DealData data);
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    // The row of the first selected index, through the proxy; -1 for none.
    int selectedRow() const;
    QVariant cell(int row, int column) const;

    std::unique_ptr<Ui::DealsWidget> ui;
};

#endif // DEALSWIDGET_H
