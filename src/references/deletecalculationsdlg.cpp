#include "deletecalculationsdlg.h"
#include "ui_deletecalculationsdlg.h"

#include <QHeaderView>
#include <QSet>

#include <tuple>

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {
const int kRowHeight = 20;
const int kNameWidth = 100;
}

DeleteCalculationsDlg::DeleteCalculationsDlg(DatabaseGateway* journal, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DeleteCalculationsDlg)
    , gateway(journal)
{
    initResources();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("Очистка расчётов"));
    for (QTableWidget* table : { ui->tblAccounts, ui->tblSymbols, ui->tblTraders }) {
        table->verticalHeader()->setMinimumSectionSize(kRowHeight);
        table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    }

    if (gateway) {
        gateway->fillFilterEntries(DatabaseGateway::Accounts, &accounts, false);
        gateway->fillFilterEntries(DatabaseGateway::Traders, &traders, false);
        gateway->fillFilterEntries(DatabaseGateway::Symbols, &symbols, false);
    }
    ui->dBegin->setDate(QDate::currentDate());

    for (QCheckBox* box : { ui->chkFrom, ui->chkAccountsUse, ui->chkTradersUse, ui->chkSymbolsUse })
        connect(box, &QCheckBox::clicked, this, &DeleteCalculationsDlg::updateDeleted);
    connect(ui->chkAccountsHidden, &QCheckBox::clicked, this, &DeleteCalculationsDlg::updateAccounts);
    connect(ui->chkTradersHidden, &QCheckBox::clicked, this, &DeleteCalculationsDlg::updateTraders);
    connect(ui->chkSymbolsHidden, &QCheckBox::clicked, this, &DeleteCalculationsDlg::updateSymbols);
    connect(ui->btnClose, &QPushButton::clicked, this, &DeleteCalculationsDlg::reject);
    connect(ui->btnDelete, &QPushButton::clicked, this, &DeleteCalculationsDlg::deleteClicked);

    ui->frmTraders->hide();
    updateDeleted();
    updateAccounts();
    updateTraders();
    updateSymbols();
}

DeleteCalculationsDlg::~DeleteCalculationsDlg() = default;

void DeleteCalculationsDlg::updateDeleted()
{
    const bool from = ui->chkFrom->isChecked();
    ui->dBegin->setEnabled(from);
    ui->tBegin->setEnabled(from);
    const std::tuple<QCheckBox*, QCheckBox*, QTableWidget*> lists[] = {
        { ui->chkAccountsUse, ui->chkAccountsHidden, ui->tblAccounts },
        { ui->chkTradersUse, ui->chkTradersHidden, ui->tblTraders },
        { ui->chkSymbolsUse, ui->chkSymbolsHidden, ui->tblSymbols },
    };
    for (const auto& list : lists) {
        const bool use = std::get<0>(list)->isChecked();
        std::get<1>(list)->setEnabled(use);
        std::get<2>(list)->setEnabled(use);
    }
}

void DeleteCalculationsDlg::updateAccounts()
{
    refill(ui->tblAccounts, ui->chkAccountsHidden, &accounts);
}

void DeleteCalculationsDlg::updateTraders()
{
    refill(ui->tblTraders, ui->chkTradersHidden, &traders);
}

void DeleteCalculationsDlg::updateSymbols()
{
    refill(ui->tblSymbols, ui->chkSymbolsHidden, &symbols);
}

void DeleteCalculationsDlg::refill(QTableWidget* table, const QCheckBox* hidden, Entries* entries)
{
    // The marks of the rows shown go to every entry of the row's name.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        if (!item)
            continue;
        const bool ticked = item->checkState() == Qt::Checked;
        for (DatabaseGateway::FilterEntry& entry : *entries) {
            if (entry.name == item->text())
                entry.checked = ticked;
        }
    }
    table->setRowCount(0);
    const bool all = hidden->isChecked();
    for (const DatabaseGateway::FilterEntry& entry : qAsConst(*entries)) {
        if (!entry.active && !all)
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(entry.name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, 0, name);
        auto* visibility = new QTableWidgetItem(entry.active ? tr("On") : tr("Off"));
        visibility->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 1, visibility);
    }
    // Names get the room they need; the visibility column takes the rest.
    table->resizeColumnToContents(0);
    table->setColumnWidth(0, qMax(table->columnWidth(0), kNameWidth));
}

QVector<qint64> DeleteCalculationsDlg::chosenIds(const QCheckBox* use, const QTableWidget* table,
                                                 const Entries& entries)
{
    QVector<qint64> ids;
    if (!use->isChecked())
        return ids;
    QSet<QString> ticked;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        if (item && item->checkState() == Qt::Checked)
            ticked.insert(item->text());
    }
    for (const DatabaseGateway::FilterEntry& entry : entries) {
        if (ticked.contains(entry.name))
            ids.append(entry.id);
    }
    return ids;
}

void DeleteCalculationsDlg::deleteClicked()
{
    const QDateTime begin
        = ui->chkFrom->isChecked() ? QDateTime(ui->dBegin->date(), ui->tBegin->time()) : QDateTime();
    const QVector<qint64> accountIds = chosenIds(ui->chkAccountsUse, ui->tblAccounts, accounts);
    const QVector<qint64> traderIds = chosenIds(ui->chkTradersUse, ui->tblTraders, traders);
    const QVector<qint64> symbolIds = chosenIds(ui->chkSymbolsUse, ui->tblSymbols, symbols);
    if (gateway)
        gateway->deleteCalculations(accountIds, traderIds, symbolIds, begin);
}
