#ifndef ORDERSWIDGET_H
#define ORDERSWIDGET_H

#include <QDateTime>
#include <QString>

#include <memory>

#include "journalpage.h"

namespace Ui {
class OrdersWidget;
}

// The orders of the current filter and, on a double click, the deals that
// filled one of them in a pane below.
class OrdersWidget : public JournalPage
{
    Q_OBJECT
public:
    explicit OrdersWidget(Json::Value* config, QWidget* parent = nullptr);
    ~OrdersWidget() override;

public slots:
    void updateOrders(QAbstractTableModel* main_model);
    void updateDeals(QAbstractTableModel* deal_model);
    // Hides the deals pane; the orders take the whole height.
    void tabClosed();
    // Asks for the deals of the selected order.
    void dblClicked();
    // Reports the selected deal through callQrx.
    void dealsDblClick();
    void tblMainHeaderResized(int logicalIndex, int oldSize, int newSize);

signals:
    void refreshed(OrdersWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* main_model);
    void needDeals(OrdersWidget* wdt, qlonglong order_id, QAbstractTableModel* main_model);
    // `amount` is the volume, negative for a sale.
    void callQrx(QDateTime dt, QString ticker, qulonglong deal_id, qulonglong order_id, int amount);

protected:
    void emitRefreshed(const FiltersWidget::FilterData& d) override;

private:
    void installDelegates();

    std::unique_ptr<Ui::OrdersWidget> ui;
};

#endif // ORDERSWIDGET_H
