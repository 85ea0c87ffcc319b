#include "commissiondialog.h"
#include "ui_commissiondialog.h"

#include "cellnumber.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidgetItem>

#include <cmath>

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {

enum Column { Ticker, Percent, Exchange, Broker, Lot, Risk, Usd, Step };

const int kWidths[] = {60, 20, 55, 55, 65, 40, 25, 40};
const double kTolerance = 0.000001;

// Written so that an untouched cell reads back as the same number.
QTableWidgetItem* numberItem(double value)
{
    return new QTableWidgetItem(QString::number(value, 'g', 15));
}

QTableWidgetItem* checkItem(bool checked)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool differs(double a, double b)
{
    return std::fabs(a - b) > kTolerance;
}

} // namespace

CommissionDialog::CommissionDialog(QList<CommissionEntry>* entries, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CommissionDialog)
    , m_entries(entries)
{
    initResources();
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->tblComis->setFocusPolicy(Qt::NoFocus);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CommissionDialog::reject);
    connect(ui->btnUpdate, &QPushButton::clicked, this, &CommissionDialog::updateTickers);
    connect(ui->btnOK, &QPushButton::clicked, this, &CommissionDialog::saveClicked);

    QTableWidget* table = ui->tblComis;
    table->setRowCount(m_entries->size());
    for (int row = 0; row < m_entries->size(); ++row) {
        const CommissionEntry& entry = m_entries->at(row);
        auto* name = new QTableWidgetItem(entry.name);
        name->setData(Qt::UserRole, entry.id);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, Ticker, name);
        table->setItem(row, Percent, checkItem(entry.percent));
        table->setItem(row, Exchange, numberItem(entry.exchange));
        table->setItem(row, Broker, numberItem(entry.broker));
        table->setItem(row, Lot, numberItem(entry.lot));
        table->setItem(row, Risk, numberItem(entry.risk));
        table->setItem(row, Usd, checkItem(entry.usd));
        table->setItem(row, Step, numberItem(entry.step));
    }
    // Never narrower than the column's title.
    const QHeaderView* header = table->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < int(sizeof kWidths / sizeof kWidths[0]); ++column) {
        const int title = header->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(column)->text());
        table->setColumnWidth(column, qMax(kWidths[column], title + margins));
    }
}

CommissionDialog::~CommissionDialog() = default;

void CommissionDialog::saveClicked()
{
    QTableWidget* table = ui->tblComis;
    // An entry stays marked once a row of its id has written it, even when
    // a later row of the same id finds nothing more to change.
    for (CommissionEntry& entry : *m_entries)
        entry.changed = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const qint64 id = qint64(table->item(row, Ticker)->data(Qt::UserRole).toULongLong());
        const bool percent = table->item(row, Percent)->checkState() == Qt::Checked;
        const bool usd = table->item(row, Usd)->checkState() == Qt::Checked;
        const double exchange = CellNumber::read(table->item(row, Exchange)->text());
        const double broker = CellNumber::read(table->item(row, Broker)->text());
        const double lot = CellNumber::read(table->item(row, Lot)->text());
        const double risk = CellNumber::read(table->item(row, Risk)->text());
        const double step = CellNumber::read(table->item(row, Step)->text());
        for (CommissionEntry& entry : *m_entries) {
            if (entry.id != id)
                continue;
            const bool changed = differs(exchange, entry.exchange) || differs(lot, entry.lot)
                || differs(risk, entry.risk) || differs(broker, entry.broker) || differs(step, entry.step)
                || percent != entry.percent || usd != entry.usd;
            if (!changed)
                continue;
            entry.changed = true;
            entry.exchange = exchange;
            entry.broker = broker;
            entry.lot = lot;
            entry.risk = risk;
            entry.percent = percent;
            entry.usd = usd;
            entry.step = step;
        }
    }
    accept();
}
