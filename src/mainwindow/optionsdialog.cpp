#include "optionsdialog.h"
#include "ui_optionsdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

#include <algorithm>

#include "checkboxdelegate.h"
#include "comboboxdelegate.h"
#include "displayprecision.h"
#include "tickersmodel.h"
#include "tickersproxymodel.h"

namespace {

enum TickerColumn {
    EnableColumn = 0,
    NameColumn = 1,
    CommissionColumn = 2,
    ExchangeColumn = 3,
    LotColumn = 5,
    CurrencyColumn = 7,
    StepColumn = 8,
    StepModColumn = 9
};

// Columns of the account and strategy tables.
const int kListEnable = 0;
const int kListName = 1;
const int kIdRole = Qt::UserRole;
const int kActiveRole = Qt::UserRole + 1;
const int kMarketRole = Qt::UserRole + 2;

const int kTickerWidths[] = { 28, 71, 63, 43, 55, 65, 38, 30, 68, 86 };

// A filter runs once its text has rested this long.
const qint64 kFilterDelayMs = 350;
const int kFilterPollMs = 100;

// Smallest amounts that an exchange reply may write.
const double kLeastLot = 0.00001;
const double kLeastStep = 0.000001;

bool sameOptions(const OptionsDialog::Settings& a, const OptionsDialog::Settings& b)
{
    return a.precision == b.precision && a.quikPath == b.quikPath && a.transaqLogin == b.transaqLogin
        && a.transaqPassword == b.transaqPassword && a.transaqIp == b.transaqIp && a.transaqPort == b.transaqPort
        && a.drivePath == b.drivePath && a.driveTemplate == b.driveTemplate;
}

int checkValue(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

OptionsDialog::OptionsDialog(QVector<DatabaseGateway::SymbolInfo> tickers,
                             QVector<DatabaseGateway::AccountInfo> accounts, QVector<OptionsDialog::TraderEntry> traders,
                             OptionsDialog::Settings settings, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::OptionsDialog)
    , tickers(std::move(tickers))
    , settings(std::move(settings))
{
    initResources();
    for (const DatabaseGateway::AccountInfo& a : accounts)
        this->accounts.append({ a.id, a.name, a.active });
    for (const TraderEntry& t : traders)
        this->traders.append({ t.id, t.name, t.active });
    model = new TickersModel(&this->tickers, this);
    proxy = new TickersProxyModel(&this->tickers, this);
    proxy->setSourceModel(model);
    accountsEdited.invalidate();
    tradersEdited.invalidate();
    tickersEdited.invalidate();

    // Before the form: a change of flags later passes over every child.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->tblAccounts->setFocusPolicy(Qt::NoFocus);
    ui->tblTraders->setFocusPolicy(Qt::NoFocus);

    connect(ui->tblTickers, &QWidget::customContextMenuRequested, this, &OptionsDialog::contexTickers);
    connect(ui->btnSave, &QPushButton::clicked, this, &OptionsDialog::btnSave);
    connect(ui->btnClose, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(ui->btnTerminalQuikBrowse, &QPushButton::clicked, this, &OptionsDialog::btnQuikBrowse);
    connect(ui->btnDriveBrowse, &QPushButton::clicked, this, &OptionsDialog::btnDriveBrowse);
    connect(ui->chkAccountsShowDisabled, &QCheckBox::toggled, this, &OptionsDialog::filterAccounts);
    connect(ui->chkTradersShowDisabled, &QCheckBox::toggled, this, &OptionsDialog::filterTraders);
    connect(ui->chkTickersShowDisabled, &QCheckBox::toggled, this, &OptionsDialog::filterTickers);
    connect(ui->txtAccountsFilter, &QLineEdit::textChanged, this, [this] { accountsEdited.start(); });
    connect(ui->txtTradersFilter, &QLineEdit::textChanged, this, [this] { tradersEdited.start(); });
    connect(ui->txtTickersFilter, &QLineEdit::textChanged, this, [this] { tickersEdited.start(); });
    // The three boxes always show the same state.
    const QList<QCheckBox*> boxes { ui->chkAccountsShowDisabled, ui->chkTradersShowDisabled,
        ui->chkTickersShowDisabled };
    for (QCheckBox* box : boxes) {
        for (QCheckBox* other : boxes) {
            if (other != box)
                connect(box, &QCheckBox::toggled, other, &QCheckBox::setChecked);
        }
    }
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &OptionsDialog::timerAlarm);
    timer.start(kFilterPollMs);

    this->settings.driveTemplates[0] = tr("None");
    for (const QString& name : qAsConst(this->settings.driveTemplates))
        ui->comboBox_Drive->addItem(name);
    const int kind = this->settings.driveTemplate;
    if (kind >= 0 && kind < ui->comboBox_Drive->count())
        ui->comboBox_Drive->setCurrentIndex(kind);

    ui->spinProgrammPrecision->setValue(this->settings.precision);
    ui->txtTerminalQuikPath->setText(this->settings.quikPath);
    ui->txtTerminalTransaqLogin->setText(this->settings.transaqLogin);
    ui->txtTerminalTransaqPassword->setText(this->settings.transaqPassword);
    ui->txtTerminalTransaqIP->setText(this->settings.transaqIp);
    ui->txtTerminalTransaqPort->setText(this->settings.transaqPort);
    ui->txtDrivePath->setText(this->settings.drivePath);

    auto* listChecks = new CheckBoxDelegate(this);
    for (QTableWidget* table : { ui->tblAccounts, ui->tblTraders }) {
        table->setItemDelegateForColumn(kListEnable, listChecks);
        table->horizontalHeader()->setSortIndicator(kListName, Qt::AscendingOrder);
    }
    fillList(ui->tblAccounts, this->accounts);
    filterAccounts();
    fillList(ui->tblTraders, this->traders);
    filterTraders();

    // Filtered and sorted before the table shows them, so that the table
    // lays its rows out once.
    filterTickers();
    proxy->sort(NameColumn, Qt::AscendingOrder);
    setupTickersTable();
    ui->tabWidget->setCurrentIndex(0);
}

OptionsDialog::~OptionsDialog()
{
    // The model reads the instrument list, which goes before the children.
    delete proxy;
    delete model;
}

void OptionsDialog::fillList(QTableWidget* table, const QList<ListEntry>& entries)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const ListEntry& entry = entries.at(row);
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        check->setCheckState(entry.active ? Qt::Checked : Qt::Unchecked);
        auto* name = new QTableWidgetItem(entry.name);
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        name->setData(kIdRole, entry.id);
        name->setData(kActiveRole, entry.active);
        table->setItem(row, kListEnable, check);
        table->setItem(row, kListName, name);
    }
    table->setSortingEnabled(sorting);
    table->resizeColumnsToContents();
}

void OptionsDialog::filterList(QTableWidget* table, const QCheckBox* showDisabled, const QLineEdit* filter)
{
    const bool disabledShown = showDisabled->isChecked();
    const QString text = filter->text();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, kListName);
        const bool wasActive = name && name->data(kActiveRole).toBool();
        const QString shown = name ? name->text() : QString();
        const bool hide = (!wasActive && !disabledShown)
            || (!text.isEmpty() && !shown.contains(text, Qt::CaseInsensitive));
        table->setRowHidden(row, hide);
    }
}

QList<OptionsDialog::ListEntry> OptionsDialog::changedRows(const QTableWidget* table, const QList<ListEntry>& entries)
{
    QHash<qint64, int> byId;
    for (int i = 0; i < entries.size(); ++i)
        byId.insert(entries.at(i).id, i);
    QList<ListEntry> changed;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* check = table->item(row, kListEnable);
        const QTableWidgetItem* name = table->item(row, kListName);
        if (!check || !name)
            continue;
        const qint64 id = name->data(kIdRole).toLongLong();
        const auto found = byId.constFind(id);
        if (id == 0 || found == byId.constEnd())
            continue;
        const ListEntry& before = entries.at(found.value());
        const ListEntry now { id, name->text(), check->checkState() != Qt::Unchecked };
        if (now.active != before.active || now.name != before.name)
            changed.append(now);
    }
    return changed;
}

void OptionsDialog::setupTickersTable()
{
    QTableView* table = ui->tblTickers;
    table->setUpdatesEnabled(false);
    table->setModel(proxy);
    table->horizontalHeader()->setSortIndicator(NameColumn, Qt::AscendingOrder);
    auto* checks = new CheckBoxDelegate(this);
    table->setItemDelegateForColumn(EnableColumn, checks);
    table->setItemDelegateForColumn(CurrencyColumn, checks);
    auto* kinds = new ComboBoxDelegate(this);
    kinds->addItem(tr("Rub"));
    kinds->addItem(tr("%"));
    table->setItemDelegateForColumn(CommissionColumn, kinds);
    // A header text never cut: a highlighted header is drawn in bold.
    QHeaderView* header = table->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    for (int column = 0; column < int(sizeof kTickerWidths / sizeof kTickerWidths[0]); ++column) {
        const int needed = metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) + margins;
        table->setColumnWidth(column, qMax(kTickerWidths[column], needed));
    }
    table->setUpdatesEnabled(true);

    // The commission editors follow the rows in view.
    table->viewport()->installEventFilter(this);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &OptionsDialog::syncCommissionEditors);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &OptionsDialog::syncCommissionEditors);
    connect(proxy, &QAbstractItemModel::modelReset, this, &OptionsDialog::syncCommissionEditors);
}

void OptionsDialog::syncCommissionEditors()
{
    QTableView* table = ui->tblTickers;
    QSet<int> wanted;
    const int first = table->rowAt(0);
    if (first >= 0) {
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = proxy->rowCount() - 1;
        for (int row = first; row <= last; ++row)
            wanted.insert(row);
    }
    QSet<int> open;
    for (auto it = openEditors.begin(); it != openEditors.end();) {
        const QPersistentModelIndex index = *it;
        if (!index.isValid()) {
            it = openEditors.erase(it);
        } else if (!wanted.contains(index.row())) {
            table->closePersistentEditor(index);
            it = openEditors.erase(it);
        } else {
            open.insert(index.row());
            ++it;
        }
    }
    for (const int row : qAsConst(wanted)) {
        if (open.contains(row))
            continue;
        const QPersistentModelIndex index(proxy->index(row, CommissionColumn));
        table->openPersistentEditor(index);
        openEditors.append(index);
        auto* combo = qobject_cast<QComboBox*>(table->indexWidget(index));
        if (!combo)
            continue;
        // The table takes no focus, nor do its editors: a choice is stored
        // at once, and the wheel scrolls the table.
        combo->setFocusPolicy(Qt::NoFocus);
        combo->installEventFilter(this);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, index](int position) {
            if (index.isValid())
                proxy->setData(index, position, Qt::EditRole);
        });
    }
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->tblTickers->viewport() && event->type() == QEvent::Resize) {
        syncCommissionEditors();
    } else if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
        QCoreApplication::sendEvent(ui->tblTickers->viewport(), event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The proxy leaves the hidden rows out: hiding thousands of rows one by
// one in the view costs time in proportion to the square of their number.
void OptionsDialog::filterTickers()
{
    const bool disabledShown = ui->chkTickersShowDisabled->isChecked();
    const QString text = ui->txtTickersFilter->text();
    QVector<bool> hidden(tickers.size());
    for (int source = 0; source < tickers.size(); ++source) {
        const DatabaseGateway::SymbolInfo& symbol = tickers.at(source);
        hidden[source] = (symbol.isActive <= 0 && !disabledShown)
            || (!text.isEmpty() && !symbol.name.contains(text, Qt::CaseInsensitive));
    }
    proxy->setHiddenRows(hidden);
    syncCommissionEditors();
}

void OptionsDialog::filterAccounts()
{
    filterList(ui->tblAccounts, ui->chkAccountsShowDisabled, ui->txtAccountsFilter);
}

void OptionsDialog::filterTraders()
{
    filterList(ui->tblTraders, ui->chkTradersShowDisabled, ui->txtTradersFilter);
}

void OptionsDialog::timerAlarm()
{
    const struct
    {
        QElapsedTimer* edited;
        void (OptionsDialog::*run)();
    } filters[] = { { &accountsEdited, &OptionsDialog::filterAccounts },
        { &tradersEdited, &OptionsDialog::filterTraders }, { &tickersEdited, &OptionsDialog::filterTickers } };
    for (const auto& filter : filters) {
        if (filter.edited->isValid() && filter.edited->hasExpired(kFilterDelayMs)) {
            filter.edited->invalidate();
            (this->*filter.run)();
        }
    }
}

QList<QModelIndex> OptionsDialog::refreshTargets() const
{
    QList<QModelIndex> rows = ui->tblTickers->selectionModel()->selectedRows(NameColumn);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

void OptionsDialog::contexTickers(QPoint)
{
    const QList<QModelIndex> rows = refreshTargets();
    if (rows.isEmpty())
        return;
    QMenu menu(this);
    const QAction* refresh = menu.addAction(tr("Refresh"));
    if (menu.exec(QCursor::pos()) != refresh)
        return;
    for (const QModelIndex& index : rows)
        emit needUpdateTicker(index.data(kMarketRole).toInt(), index.data().toString());
}

void OptionsDialog::updateTicker(DatabaseGateway::SymbolInfo smb)
{
    // Rows that a filter left out take the reply as well.
    const auto write = [this](int row, int column, const QVariant& value, int role) {
        model->setData(model->index(row, column), value, role);
    };
    const bool usd = smb.currency.compare(QLatin1String("usd"), Qt::CaseInsensitive) == 0;
    for (int row = 0; row < tickers.size(); ++row) {
        if (tickers.at(row).name != smb.name)
            continue;
        if (smb.commission >= 0)
            write(row, ExchangeColumn, TickersModel::numberText(smb.commission), Qt::EditRole);
        write(row, LotColumn, checkValue(smb.useLot > 0), Qt::CheckStateRole);
        if (smb.lotVolume > kLeastLot)
            write(row, LotColumn, TickersModel::numberText(smb.lotVolume), Qt::EditRole);
        write(row, CurrencyColumn, checkValue(usd), Qt::CheckStateRole);
        if (smb.step > kLeastStep)
            write(row, StepColumn, TickersModel::numberText(smb.step), Qt::EditRole);
        if (smb.stepModifier > kLeastStep)
            write(row, StepModColumn, TickersModel::numberText(smb.stepModifier), Qt::EditRole);
    }
}

void OptionsDialog::btnQuikBrowse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Quik Directory"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        ui->txtTerminalQuikPath->setText(folder);
}

void OptionsDialog::btnDriveBrowse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Drive Directory"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        ui->txtDrivePath->setText(folder);
}

OptionsDialog::Settings OptionsDialog::formSettings() const
{
    Settings form;
    form.precision = ui->spinProgrammPrecision->value();
    form.quikPath = ui->txtTerminalQuikPath->text();
    form.transaqLogin = ui->txtTerminalTransaqLogin->text();
    form.transaqPassword = ui->txtTerminalTransaqPassword->text();
    form.transaqIp = ui->txtTerminalTransaqIP->text();
    form.transaqPort = ui->txtTerminalTransaqPort->text();
    form.drivePath = ui->txtDrivePath->text();
    form.driveTemplate = ui->comboBox_Drive->currentIndex();
    return form;
}

template <typename Info>
QVector<Info> OptionsDialog::asInfos(const QList<ListEntry>& entries)
{
    QVector<Info> infos;
    for (const ListEntry& e : entries) {
        Info info;
        info.id = e.id;
        info.name = e.name;
        info.active = e.active;
        infos.append(info);
    }
    return infos;
}

void OptionsDialog::btnSave()
{
    emit tickersChanged(tickers);

    const auto changedAccounts = asInfos<DatabaseGateway::AccountInfo>(changedRows(ui->tblAccounts, accounts));
    if (!changedAccounts.isEmpty())
        emit accountsChanged(changedAccounts);
    const auto changedTraders = asInfos<DatabaseGateway::TraderInfo>(changedRows(ui->tblTraders, traders));
    if (!changedTraders.isEmpty())
        emit tradersChanged(changedTraders);

    const Settings form = formSettings();
    setDisplayPrecision(form.precision);
    if (!sameOptions(form, settings)) {
        settings = form;
        emit settingsChanged(settings);
    }
    accept();
}
