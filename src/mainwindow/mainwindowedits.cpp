// The main window's journal edits from the pages: each goes to the gateway
// in the GUI thread, waits the short pause the worker needs to recalculate,
// and refreshes the pages.
#include "mainwindow.h"

#include "guipause.h"

void MainWindow::updateDealComment(qlonglong id, QString comment)
{
    if (gateway)
        gateway->updateDealComment(id, comment);
    GuiPause::pause(200);
    actRefresh();
}

void MainWindow::updateDiaryComment(QDate date, QString comment)
{
    if (gateway)
        gateway->updateDiaryComment(date, comment);
    GuiPause::pause(200);
    actRefresh();
}

void MainWindow::deleteDeals(QVector<quint64> ids)
{
    if (gateway)
        gateway->deleteDeals(ids);
    GuiPause::pause(200);
    actRefresh();
}

void MainWindow::updateDealState(QVector<quint64> ids, bool is_valid)
{
    if (gateway)
        gateway->updateDealsState(ids, is_valid);
    GuiPause::pause(300);
    actRefresh();
}

void MainWindow::deleteDisabledDeals(QVector<quint64> ids)
{
    if (gateway)
        gateway->updateDealsState(ids, false);
    GuiPause::pause(300);
    if (gateway)
        gateway->deleteDisabledDeals(ids);
    GuiPause::pause(200);
    actRefresh();
}

void MainWindow::updateDealData(qlonglong id, DealData data)
{
    const QVector<quint64> one { quint64(id) };
    if (gateway)
        gateway->updateDealsState(one, false);
    GuiPause::pause(300);
    if (gateway)
        gateway->updateDealData(id, data);
    GuiPause::pause(200);
    if (gateway)
        gateway->updateDealsState(one, false);
    GuiPause::pause(300);
    if (gateway)
        gateway->updateDealsState(one, true);
    GuiPause::pause(300);
    actRefresh();
}

void MainWindow::reassignStrategy(const QVector<quint64>& ids, const QString& name, int p1, int p2, int p3)
{
    // Deals that were disabled before stay disabled.
    const QVector<quint64> disabled = gateway ? gateway->updateDealsState(ids, false) : QVector<quint64>();
    GuiPause::pause(p1);
    if (gateway)
        gateway->updateDealsTraders(ids, name);
    GuiPause::pause(p2);
    if (gateway)
        gateway->updateDealsState(ids, false);
    GuiPause::pause(p3);
    if (gateway)
        gateway->updateDealsState(ids, true, disabled);
    GuiPause::pause(300);
    actUpdateFilters();
    actRefresh();
}
