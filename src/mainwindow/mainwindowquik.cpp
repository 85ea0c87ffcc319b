// The main window's side of the QUIK link: its trades, orders and prices
// queued into the window, and the switches of its subscriptions.
#include "mainwindow.h"

#include "logstream.h"
#include "quik.h"

void MainWindow::startQuikLink()
{
    if (!quik)
        return;
    // The library's trades come from its own thread.
    connect(quik, &Quik::onOrder, this, &MainWindow::quikOrder, Qt::QueuedConnection);
    connect(quik, &Quik::onDeal, this, &MainWindow::insertDeal, Qt::QueuedConnection);
    connect(quik, &Quik::onParams, this, &MainWindow::insertParams, Qt::QueuedConnection);
    if (quik->connectToQuik(settings.quikPath)) {
        LogStream(2, log.categories()) << "Deal import started";
        quik->startTrades();
    } else {
        LogStream(5, log.categories()) << "Can't connect to quik";
    }
}

void MainWindow::deals2dbChanged(bool on)
{
    if (!quik)
        return;
    if (on)
        quik->startTrades();
    else
        quik->stopTrades();
}

void MainWindow::orders2dbChanged(bool on)
{
    if (quik && !on)
        quik->stopOrders();
}
