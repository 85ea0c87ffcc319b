#include "filterswidget.h"
#include "ui_filterswidget.h"

#include <QLocale>
#include <QTableWidgetItem>
#include <QtMath>

#include <json/json.h>

namespace {

const int NameColumn = 0;
const int VisibilityColumn = 1;
const int NameWidth = 180;
const int VisibilityWidth = 40;

const char* const BeginDtDefault = "20130101000000";

typedef bool FiltersWidget::FilterData::Flags::*FlagMember;

const FlagMember flagMembers[FiltersWidget::FilterData::Flags::Count] = {
    &FiltersWidget::FilterData::Flags::enabled,
    &FiltersWidget::FilterData::Flags::joinVisible,
    &FiltersWidget::FilterData::Flags::longShortWords,
    &FiltersWidget::FilterData::Flags::datesEnabled,
    &FiltersWidget::FilterData::Flags::timesEnabled,
    &FiltersWidget::FilterData::Flags::dayRangeEnabled,
    &FiltersWidget::FilterData::Flags::fromOn,
    &FiltersWidget::FilterData::Flags::toOn,
    &FiltersWidget::FilterData::Flags::dayRangeOn,
};

// "filter"."begin_dt" without touching the configuration; only the date counts.
QDate configuredBeginDate(const Json::Value* config, bool* parsed)
{
    std::string text = BeginDtDefault;
    if (config && config->isObject() && config->isMember("filter")) {
        const Json::Value& filter = (*config)["filter"];
        if (filter.isObject() && filter.isMember("begin_dt")) {
            const Json::Value& value = filter["begin_dt"];
            text = value.isString() ? value.asString() : std::string();
        }
    }
    const QString s = QString::fromStdString(text);
    // Date and time parsed apart, so a local-time gap cannot void the date.
    const QDate date = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(s.mid(8), QStringLiteral("hhmmss"));
    *parsed = s.size() == 14 && date.isValid() && time.isValid();
    return date;
}

} // namespace

bool FiltersWidget::FilterItem::operator==(const FilterItem& other) const
{
    return id == other.id && name == other.name && isActive == other.isActive
        && isChecked == other.isChecked;
}

bool& FiltersWidget::FilterData::Flags::operator[](int index)
{
    Q_ASSERT(index >= 0 && index < Count);
    return this->*flagMembers[index];
}

bool FiltersWidget::FilterData::Flags::operator[](int index) const
{
    Q_ASSERT(index >= 0 && index < Count);
    return this->*flagMembers[index];
}

bool FiltersWidget::FilterData::Flags::operator==(const Flags& other) const
{
    for (int i = 0; i < Count; ++i) {
        if ((*this)[i] != other[i])
            return false;
    }
    return true;
}

bool FiltersWidget::FilterData::operator==(const FilterData& other) const
{
    return flags == other.flags && from == other.from && to == other.to
        && dayFrom == other.dayFrom && dayTo == other.dayTo && direction == other.direction
        && minVolume == other.minVolume && maxVolume == other.maxVolume
        && joinAccounts == other.joinAccounts && joinTraders == other.joinTraders
        && joinSymbols == other.joinSymbols && showHidden == other.showHidden
        && accounts == other.accounts && traders == other.traders && symbols == other.symbols
        && mode == other.mode;
}

FiltersWidget::FiltersWidget(Json::Value* config, QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::FiltersWidget)
    , m_config(config)
    , m_showHidden(false)
    , m_tradersAutovisible(false)
{
    ui->setupUi(this);

    bool parsed = false;
    const QDate begin = configuredBeginDate(m_config, &parsed);
    if (parsed)
        ui->dBeginDT->setDate(begin);
    ui->dEndDT->setDate(QDate::currentDate());

    for (QTableWidget* table : {ui->tblAccounts, ui->tblTraders, ui->tblSymbols}) {
        table->setColumnWidth(NameColumn, NameWidth);
        table->setFocusPolicy(Qt::NoFocus);
    }
    ui->cmbDiaryUnion->hide();

    connect(ui->btnRefresh, &QPushButton::clicked, this, &FiltersWidget::refreshClicked);
    for (QCheckBox* box : {ui->chkBeginDT, ui->chkEndDT, ui->chkBetweenT, ui->chkAccountsJoin,
                           ui->chkTradersJoin, ui->chkSymbolsJoin})
        connect(box, &QCheckBox::clicked, this, &FiltersWidget::updateDisabled);
    connect(ui->chkAccountsAll, &QCheckBox::toggled, this, &FiltersWidget::accountsAllToggled);
    connect(ui->chkTradersAll, &QCheckBox::toggled, this, &FiltersWidget::tradersAllToggled);
    connect(ui->chkSymbolsAll, &QCheckBox::toggled, this, &FiltersWidget::symbolsAllToggled);
    connect(ui->btnToday, &QPushButton::clicked, this, &FiltersWidget::todayClicked);
    connect(ui->btnDay, &QPushButton::clicked, this, &FiltersWidget::dayClicked);
    connect(ui->btnEve, &QPushButton::clicked, this, &FiltersWidget::eveClicked);
    connect(ui->tblAccounts, &QTableWidget::cellClicked, this, &FiltersWidget::accountsCellClicked);
    connect(ui->tblTraders, &QTableWidget::cellClicked, this, &FiltersWidget::tradersCellClicked);
    connect(ui->tblSymbols, &QTableWidget::cellClicked, this, &FiltersWidget::symbolsCellClicked);
    connect(ui->cmbDiaryUnion, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FiltersWidget::refreshClicked);

    ui->frmTraders->hide();
    m_tradersAutovisible = true;
    updateDisabled();

    // The panel's width was set for a Windows font; where the texts need
    // more, it grows to them.
    const int needed = layout()->totalMinimumSize().width();
    if (needed > width())
        setFixedWidth(needed);
}

FiltersWidget::~FiltersWidget()
{
    delete ui;
}

FiltersWidget::FilterData FiltersWidget::filterData()
{
    FilterData d = m_data;

    d.flags.fromOn = ui->chkBeginDT->isChecked();
    d.flags.toOn = ui->chkEndDT->isChecked();
    d.flags.dayRangeOn = ui->chkBetweenT->isChecked();

    d.from = QDateTime(ui->dBeginDT->date(), ui->tBeginDT->time(), Qt::LocalTime);
    d.to = QDateTime(ui->dEndDT->date(), ui->tEndDT->time(), Qt::LocalTime);
    d.dayFrom = ui->tBeginT->time();
    d.dayTo = ui->tEndT->time();

    switch (ui->cmbDirection->currentIndex()) {
    case 1:
        d.direction = -1;
        break;
    case 2:
        d.direction = 1;
        break;
    default:
        d.direction = 0;
        break;
    }

    readMarks(ui->tblAccounts, d.accounts);
    readMarks(ui->tblTraders, d.traders);
    readMarks(ui->tblSymbols, d.symbols);

    if (d.flags.joinVisible) {
        d.joinAccounts = ui->chkAccountsJoin->isChecked();
        d.joinTraders = ui->chkTradersJoin->isChecked();
        d.joinSymbols = ui->chkSymbolsJoin->isChecked();
    } else {
        d.joinAccounts = d.joinTraders = d.joinSymbols = false;
    }

    d.showHidden = m_showHidden;
    d.mode = qMax(0, ui->cmbDiaryUnion->currentIndex());

    d.minVolume = volumeBound(ui->leMinVolume);
    d.maxVolume = volumeBound(ui->leMaxVolume);
    return d;
}

bool FiltersWidget::isTradersVisible() const
{
    return ui->frmTraders->isVisible();
}

void FiltersWidget::setDataFromWidget(const FiltersWidget::FilterData& d)
{
    for (int i = FilterData::Flags::Enabled; i <= FilterData::Flags::DayRangeEnabled; ++i)
        m_data.flags[i] = d.flags[i];

    if (m_data.flags.longShortWords) {
        ui->cmbDirection->setItemText(0, tr("Short/Long"));
        ui->cmbDirection->setItemText(1, tr("Long"));
        ui->cmbDirection->setItemText(2, tr("Short"));
    } else {
        ui->cmbDirection->setItemText(0, tr("Sell/Buy"));
        ui->cmbDirection->setItemText(1, tr("Buy"));
        ui->cmbDirection->setItemText(2, tr("Sell"));
    }
    ui->cmbDirection->setCurrentIndex(d.direction == 0 ? 0 : (d.direction < 0 ? 1 : 2));

    ui->dBeginDT->setDate(d.from.date());
    ui->tBeginDT->setTime(d.from.time());
    ui->dEndDT->setDate(d.to.date());
    ui->tEndDT->setTime(d.to.time());
    ui->tBeginT->setTime(d.dayFrom);
    ui->tEndT->setTime(d.dayTo);

    ui->chkBeginDT->setChecked(d.flags.fromOn);
    ui->chkEndDT->setChecked(d.flags.toOn);
    ui->chkBetweenT->setChecked(d.flags.dayRangeOn);

    ui->leMinVolume->setText(d.minVolume);
    ui->leMaxVolume->setText(d.maxVolume);

    applyMarks(ui->tblAccounts, d.accounts);
    applyMarks(ui->tblTraders, d.traders);
    applyMarks(ui->tblSymbols, d.symbols);

    updateTradersVisibility();
    updateDisabled();
}

void FiltersWidget::setDataFlags(const FiltersWidget::FilterData& d)
{
    m_data.flags.enabled = d.flags.enabled;
    m_data.flags.joinVisible = d.flags.joinVisible;
    m_data.flags.longShortWords = d.flags.longShortWords;
    m_data.flags.timesEnabled = d.flags.timesEnabled;
    m_data.flags.dayRangeEnabled = d.flags.dayRangeEnabled;
    updateDisabled();
}

void FiltersWidget::setUpdatedData(const FiltersWidget::FilterData& d)
{
    m_data.accounts = d.accounts;
    m_data.traders = d.traders;
    m_data.symbols = d.symbols;

    readMarks(ui->tblAccounts, m_data.accounts);
    readMarks(ui->tblTraders, m_data.traders);
    readMarks(ui->tblSymbols, m_data.symbols);

    fillList(ui->tblAccounts, m_data.accounts);
    fillList(ui->tblTraders, m_data.traders);
    fillList(ui->tblSymbols, m_data.symbols);

    updateTradersVisibility();
    updateDisabled();
}

void FiltersWidget::setVisibleUnionDiaryModeCMB(bool isVisible)
{
    ui->cmbDiaryUnion->setVisible(isVisible);
}

void FiltersWidget::updateDisabled()
{
    const FilterData::Flags& f = m_data.flags;
    setEnabled(f.enabled);

    const bool dates = f.datesEnabled || f.timesEnabled;
    const bool begin = ui->chkBeginDT->isChecked();
    const bool end = ui->chkEndDT->isChecked();
    const bool between = ui->chkBetweenT->isChecked();

    ui->chkBeginDT->setEnabled(dates);
    ui->chkEndDT->setEnabled(dates);
    ui->dBeginDT->setEnabled(dates && begin);
    ui->dEndDT->setEnabled(dates && end);
    ui->tBeginDT->setEnabled(f.timesEnabled && begin);
    ui->tEndDT->setEnabled(f.timesEnabled && end);
    ui->chkBetweenT->setEnabled(f.dayRangeEnabled);
    ui->tBeginT->setEnabled(f.dayRangeEnabled && between);
    ui->tEndT->setEnabled(f.dayRangeEnabled && between);

    ui->chkAccountsJoin->setVisible(f.joinVisible);
    ui->chkTradersJoin->setVisible(f.joinVisible);
    ui->chkSymbolsJoin->setVisible(f.joinVisible);

    setListColumns();

    ui->wdtAccounts->setEnabled(!(f.joinVisible && ui->chkAccountsJoin->isChecked()));
    ui->wdtTraders->setEnabled(!(f.joinVisible && ui->chkTradersJoin->isChecked()));
    ui->wdtSymbols->setEnabled(!(f.joinVisible && ui->chkSymbolsJoin->isChecked()));
}

void FiltersWidget::accountsAllToggled()
{
    setAllRows(ui->tblAccounts, ui->chkAccountsAll->isChecked());
}

void FiltersWidget::tradersAllToggled()
{
    setAllRows(ui->tblTraders, ui->chkTradersAll->isChecked());
}

void FiltersWidget::symbolsAllToggled()
{
    setAllRows(ui->tblSymbols, ui->chkSymbolsAll->isChecked());
}

void FiltersWidget::accountsCellClicked(int row, int col)
{
    Q_UNUSED(col);
    toggleRow(ui->tblAccounts, row);
}

void FiltersWidget::tradersCellClicked(int row, int col)
{
    Q_UNUSED(col);
    toggleRow(ui->tblTraders, row);
}

void FiltersWidget::symbolsCellClicked(int row, int col)
{
    Q_UNUSED(col);
    toggleRow(ui->tblSymbols, row);
}

void FiltersWidget::todayClicked()
{
    setQuickRange(QTime(0, 0, 0), QTime(23, 59, 59));
}

void FiltersWidget::dayClicked()
{
    setQuickRange(QTime(10, 0, 0), QTime(18, 45, 0));
}

void FiltersWidget::eveClicked()
{
    setQuickRange(QTime(19, 0, 0), QTime(23, 59, 59));
}

void FiltersWidget::setQuickRange(const QTime& begin, const QTime& end)
{
    const QDate today = QDate::currentDate();
    ui->dBeginDT->setDate(today);
    ui->dEndDT->setDate(today);
    ui->chkBetweenT->setChecked(false);
    updateDisabled();
    ui->tBeginDT->setTime(begin);
    ui->tEndDT->setTime(end);
}

void FiltersWidget::setShowHidden(bool is_show)
{
    if (m_showHidden == is_show)
        return;
    m_showHidden = is_show;
    setListColumns();
}

void FiltersWidget::setListColumns()
{
    for (QTableWidget* table : {ui->tblAccounts, ui->tblTraders, ui->tblSymbols}) {
        const bool wasHidden = table->isColumnHidden(VisibilityColumn);
        table->setColumnHidden(VisibilityColumn, !m_showHidden);
        if (m_showHidden && wasHidden) {
            table->setColumnWidth(NameColumn, NameWidth);
            table->setColumnWidth(VisibilityColumn, VisibilityWidth);
        }
    }
}

void FiltersWidget::setTradersAutovisible(bool active)
{
    m_tradersAutovisible = active;
    updateTradersVisibility();
}

void FiltersWidget::setBeginDT(QDateTime dt)
{
    ui->dBeginDT->setDate(dt.date());
    ui->chkBeginDT->setChecked(true);
    updateDisabled();
}

void FiltersWidget::datetimeFromStatistcsWgt(QDateTime& datetime)
{
    ui->chkBeginDT->setChecked(true);
    ui->chkEndDT->setChecked(false);
    ui->chkBetweenT->setChecked(false);
    ui->dBeginDT->setDate(datetime.date());
    ui->tBeginDT->setTime(datetime.time());
    updateDisabled();
    emit propertyChanged();
}

void FiltersWidget::resetJoinState(bool for_account)
{
    QCheckBox* box = for_account ? ui->chkAccountsJoin : ui->chkSymbolsJoin;
    if (!box->isChecked())
        return;
    box->setChecked(false);
    updateDisabled();
}

void FiltersWidget::resetAllState(bool for_account)
{
    QCheckBox* box = for_account ? ui->chkAccountsAll : ui->chkSymbolsAll;
    if (!box->isChecked())
        return;
    box->setChecked(false);
    setAllRows(for_account ? ui->tblAccounts : ui->tblSymbols, false);
}

void FiltersWidget::activateAccount(qlonglong id, QString name)
{
    resetJoinState(true);
    resetAllState(true);
    activateRows(ui->tblAccounts, true, id, name);
    emit propertyChanged();
}

void FiltersWidget::activateSymbol(qlonglong id, QString name)
{
    resetJoinState(false);
    resetAllState(false);
    activateRows(ui->tblSymbols, true, id, name);
    emit propertyChanged();
}

void FiltersWidget::activateSymbolByName(QString name)
{
    resetJoinState(false);
    resetAllState(false);
    activateRows(ui->tblSymbols, false, 0, name);
}

void FiltersWidget::activateRows(QTableWidget* table, bool matchId, qlonglong id, const QString& name)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, NameColumn);
        if (!item)
            continue;
        const bool wanted = item->text() == name
            && (!matchId || item->data(Qt::UserRole).toLongLong() == id);
        if (isRowChecked(table, row) != wanted)
            toggleRow(table, row);
    }
}

void FiltersWidget::updateTradersVisibility()
{
    bool wanted = true;
    const int rows = ui->tblTraders->rowCount();
    if (m_tradersAutovisible && rows <= 1)
        wanted = rows == 1 && !rowName(ui->tblTraders, 0).isEmpty();

    // Compared with the frame's own state, so a hidden panel does not
    // report a change at every evaluation.
    if (!ui->frmTraders->isHidden() == wanted)
        return;
    ui->frmTraders->setVisible(wanted);
    updateDisabled();
    emit tradersVisibleChanged(wanted);
}

void FiltersWidget::fillList(QTableWidget* table, ItemMap& items)
{
    // The entries a rebuilt list would show, in name order.
    QList<const FilterItem*> shown;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it->isActive || m_showHidden)
            shown.append(&it.value());
    }

    bool same = table->rowCount() == shown.size();
    for (int row = 0; same && row < shown.size(); ++row)
        same = rowName(table, row) == shown.at(row)->name;

    if (same) {
        for (int row = 0; row < shown.size(); ++row) {
            const FilterItem& item = *shown.at(row);
            table->item(row, NameColumn)->setData(Qt::UserRole, item.id);
            setRowChecked(table, row, item.isChecked);
            QTableWidgetItem* visibility = table->item(row, VisibilityColumn);
            if (visibility) {
                visibility->setText(item.isActive ? tr("On") : tr("Off"));
                visibility->setData(Qt::UserRole, item.isActive);
            }
        }
        return;
    }

    table->setRowCount(0);
    for (const FilterItem* item : qAsConst(shown))
        appendRow(table, *item);
}

void FiltersWidget::appendRow(QTableWidget* table, const FilterItem& item)
{
    const int row = table->rowCount();
    table->insertRow(row);

    QTableWidgetItem* name = new QTableWidgetItem(item.name);
    name->setFlags(Qt::ItemIsEnabled);
    name->setData(Qt::UserRole, item.id);
    name->setCheckState(item.isChecked ? Qt::Checked : Qt::Unchecked);
    table->setItem(row, NameColumn, name);

    QTableWidgetItem* visibility = new QTableWidgetItem(item.isActive ? tr("On") : tr("Off"));
    visibility->setFlags(Qt::ItemIsEnabled);
    visibility->setData(Qt::UserRole, item.isActive);
    table->setItem(row, VisibilityColumn, visibility);
}

void FiltersWidget::setAllRows(QTableWidget* table, bool checked)
{
    for (int row = 0; row < table->rowCount(); ++row)
        setRowChecked(table, row, checked);
}

void FiltersWidget::toggleRow(QTableWidget* table, int row)
{
    if (row < 0 || row >= table->rowCount())
        return;
    setRowChecked(table, row, !isRowChecked(table, row));
}

bool FiltersWidget::isRowChecked(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, NameColumn);
    return item && item->checkState() == Qt::Checked;
}

void FiltersWidget::setRowChecked(QTableWidget* table, int row, bool checked)
{
    QTableWidgetItem* item = table->item(row, NameColumn);
    if (item)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString FiltersWidget::rowName(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, NameColumn);
    return item ? item->text() : QString();
}

void FiltersWidget::applyMarks(QTableWidget* table, const ItemMap& items)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto it = items.constFind(rowName(table, row));
        setRowChecked(table, row, it == items.cend() || it->isChecked);
    }
}

void FiltersWidget::readMarks(const QTableWidget* table, ItemMap& items)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto it = items.find(rowName(table, row));
        if (it != items.end())
            it->isChecked = isRowChecked(table, row);
    }
}

QString FiltersWidget::volumeBound(QLineEdit* edit)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(edit->text(), &ok);
    if (ok && qIsFinite(value))
        return QString::number(value, 'f', 6);
    edit->clear();
    return QString();
}
