// The report import wizard as the main window hosts it: opened on demand as
// a window of its own, its trades collected and written when it finishes.

#include "mainwindow.h"

#include "dravikwidget.h"
#include "guipause.h"
#include "logstream.h"

#include <QApplication>
#include <QTranslator>

namespace {
// Volumes below this are noise of the report's number format.
const double kSmallestVolume = 1e-7;
const int kImportPauseMs = 500;
}

void MainWindow::actImportData()
{
    // One wizard at a time: a second Import brings the open one forward.
    if (importWizard) {
        importWizard->showNormal();
        importWizard->raise();
        importWizard->activateWindow();
        return;
    }
    wizardTranslator = new QTranslator();
    // By file name only: looked up in the working directory.
    if (wizardTranslator->load(QStringLiteral("dravik_ru")))
        QCoreApplication::installTranslator(wizardTranslator);

    importWizard = new DravikWidget(nullptr);
    importedTrades.clear();
    importWizard->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    connect(importWizard, &DravikWidget::sgnlData, this, &MainWindow::importTrade);
    connect(importWizard, &DravikWidget::sgnlFinish, this, &MainWindow::importFinished);
    connect(importWizard, &DravikWidget::sgnlClose, this, &MainWindow::importClosed);
    importWizard->show();
}

void MainWindow::importTrade(Parser::Trade trade)
{
    importedTrades.append(trade);
}

void MainWindow::importFinished()
{
    QList<DatabaseGateway::DealRow> rows;
    int undated = 0;
    for (const Parser::Trade& trade : qAsConst(importedTrades)) {
        if (trade.volume < kSmallestVolume)
            continue;
        DatabaseGateway::DealRow row;
        row.marketPlatform = -1;
        row.dealNum = qint64(trade.tradeNum);
        row.orderNum = qint64(trade.orderNum);
        row.account = trade.account;
        row.symbol = trade.ticker;
        row.dateTime = QDateTime(trade.date, trade.time, Qt::LocalTime);
        // A deal without its moment cannot be placed in the journal.
        if (!row.dateTime.isValid()) {
            ++undated;
            continue;
        }
        row.direction = trade.isSell ? 1 : -1;
        row.price = trade.price;
        row.volume = trade.volume;
        row.pointValue = trade.pointValue;
        rows.append(row);
    }
    if (undated > 0)
        LogStream(4, log.categories()) << "Import: trades without a valid date and time dropped:" << undated;
    if (gateway)
        gateway->insertDeals(rows);
    GuiPause::pause(kImportPauseMs);
    actUpdateFilters();
    actRefresh();
}

void MainWindow::importClosed()
{
    if (importWizard)
        importWizard->deleteLater();
    importWizard = nullptr;
    if (wizardTranslator)
        wizardTranslator->deleteLater();
    wizardTranslator = nullptr;
    importedTrades.clear();
}

void MainWindow::releaseImportWizard()
{
    // The wizard is a window of its own; it does not outlive the journal's.
    if (importWizard) {
        disconnect(importWizard, nullptr, this, nullptr);
        delete importWizard;
        importWizard = nullptr;
    }
    delete wizardTranslator;
    wizardTranslator = nullptr;
    importedTrades.clear();
}
