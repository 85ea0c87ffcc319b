// The main window's maintenance actions: the reference flags, old orders,
// the calculations, the journal copy, the table export and the chart's
// grouping.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "deleteordersdlg.h"
#include "graphicswidget.h"
#include "logstream.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMessageLogger>
#include <QSaveFile>
#include <QStackedWidget>

namespace {

const qint64 kCopyChunk = 4 * 1024 * 1024;

MainWindow::SaveNameChooser& saveNameChooser()
{
    static MainWindow::SaveNameChooser chooser;
    return chooser;
}

QString chooseSaveName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter)
{
    if (saveNameChooser())
        return saveNameChooser()(parent, caption, proposed, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

// `source` written to a temporary file beside `target`, which then takes
// the target's place; on failure the target is as it was and the
// temporary file is gone.
bool copyThroughTemporary(const QString& source, const QString& target, QString* error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        *error = MainWindow::tr("this is the journal itself");
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

void MainWindow::setSaveNameChooser(SaveNameChooser chooser)
{
    saveNameChooser() = std::move(chooser);
}

void MainWindow::updateAccountsState(qlonglong id, bool is_active)
{
    if (gateway)
        gateway->changeActiveState(DatabaseGateway::Accounts, id, is_active);
}

void MainWindow::updateTradersState(qlonglong id, bool is_active)
{
    if (gateway)
        gateway->changeActiveState(DatabaseGateway::Traders, id, is_active);
}

void MainWindow::updateSymbolsState(qlonglong id, bool is_active)
{
    if (gateway)
        gateway->changeActiveState(DatabaseGateway::Symbols, id, is_active);
}

void MainWindow::deleteOrdersFromDateInterval(DateIntervalOrders dateInterval)
{
    if (gateway)
        gateway->deleteOrders(dateInterval.dateTime);
}

void MainWindow::actDeleteOrders()
{
    auto* dialog = new DeleteOrdersDlg(this);
    connect(dialog, &DeleteOrdersDlg::deleteOrdersFromDateInterval, this, &MainWindow::deleteOrdersFromDateInterval);
    dialog->setModal(false);
    dialog->show();
}

void MainWindow::actDeleteCalculations()
{
    if (gateway)
        gateway->deleteCalculations(QVector<qint64>(), QVector<qint64>(), QVector<qint64>(), QDateTime());
}

void MainWindow::actExportDatabase()
{
    const QString target = chooseSaveName(this, tr("Export database name"), QStringLiteral("equity.fdb"),
                                          QStringLiteral("*.fdb"));
    if (target.isEmpty())
        return;
    QString error;
    bool copied = false;
    if (gateway) {
        const QString source = gateway->connectionInfo().folder + QStringLiteral("equity.fdb");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        copied = gateway->withJournalDetached([&] { return copyThroughTemporary(source, target, &error); });
        QApplication::restoreOverrideCursor();
    } else {
        error = tr("no journal is open");
    }
    if (copied)
        return;
    LogStream(5, log.categories()) << "The journal was not copied to" << target + ":" << error;
    QMessageBox::warning(this, tr("Export database"),
                         tr("The journal was not copied to \"%1\": %2.").arg(QDir::toNativeSeparators(target), error));
}

void MainWindow::actExportData()
{
    QWidget* page = ui->stackedWidget->currentWidget();
    if (!page)
        return;
    const QString name = chooseSaveName(this, tr("Export file name"), QString(), QStringLiteral("*.txt"));
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug() << name;
    if (!name.isEmpty())
        emit needExport(page, name);
}

void MainWindow::actChartGroupByTrades()
{
    if (chartPage)
        chartPage->groupByTrades();
}

void MainWindow::actChartGroupByDate()
{
    if (chartPage)
        chartPage->groupByDate();
}
