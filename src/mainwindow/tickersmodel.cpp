#include "tickersmodel.h"

#include <QLocale>

namespace {
enum Column {
    Enable,
    Name,
    Commission,
    Exchange,
    Broker,
    Lot,
    Risk,
    Currency,
    Step,
    StepMod,
    ColumnCount
};

// Header texts, translated in the model's context.
const char* const kHeaders[ColumnCount] = {
    QT_TRANSLATE_NOOP("TickersModel", "Enable"),
    QT_TRANSLATE_NOOP("TickersModel", "Name"),
    QT_TRANSLATE_NOOP("TickersModel", "Comission"),
    QT_TRANSLATE_NOOP("TickersModel", "Exchange"),
    QT_TRANSLATE_NOOP("TickersModel", "Broker"),
    QT_TRANSLATE_NOOP("TickersModel", "Lot"),
    QT_TRANSLATE_NOOP("TickersModel", "Risk"),
    QT_TRANSLATE_NOOP("TickersModel", "Currency"),
    QT_TRANSLATE_NOOP("TickersModel", "Step"),
    QT_TRANSLATE_NOOP("TickersModel", "StepMod"),
};

const int kChecked = Qt::Checked;
const int kUnchecked = Qt::Unchecked;

int checkValue(bool checked)
{
    return checked ? kChecked : kUnchecked;
}
} // namespace

TickersModel::TickersModel(QVector<DatabaseGateway::SymbolInfo>* symbols, QObject* parent)
    : QAbstractTableModel(parent)
    , symbols(symbols)
{
}

int TickersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : symbols->size();
}

int TickersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool TickersModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < symbols->size() && index.column() < ColumnCount;
}

QString TickersModel::numberText(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(',')))
            text.chop(1);
    }
    return text;
}

const double* TickersModel::numberField(const DatabaseGateway::SymbolInfo& symbol, int column)
{
    switch (column) {
    case Exchange:
        return &symbol.commission;
    case Broker:
        return &symbol.brokerCommission;
    case Lot:
        return &symbol.lotVolume;
    case Risk:
        return &symbol.risk;
    case Step:
        return &symbol.step;
    case StepMod:
        return &symbol.stepModifier;
    default:
        return nullptr;
    }
}

QVariant TickersModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return QVariant();
    const DatabaseGateway::SymbolInfo& symbol = symbols->at(index.row());
    const int column = index.column();
    const bool shown = role == Qt::DisplayRole;
    const bool checkState = role == Qt::CheckStateRole;

    if (column == Enable && (shown || checkState))
        return checkValue(symbol.isActive > 0);
    if (column == Currency && (shown || checkState))
        return checkValue(symbol.currency.compare(QLatin1String("usd"), Qt::CaseInsensitive) == 0);
    if (column == Name) {
        if (shown)
            return symbol.name;
        if (role == Qt::UserRole)
            return symbol.id;
        if (role == Qt::UserRole + 1)
            return symbol.isActive;
        if (role == Qt::UserRole + 2)
            return symbol.marketPlatform;
        return QVariant();
    }
    if (column == Commission)
        return shown ? QVariant(symbol.commissionType > 1 ? 1 : 0) : QVariant();
    if (column == Lot && checkState)
        return checkValue(symbol.useLot > 0);
    if (const double* field = numberField(symbol, column)) {
        if (shown || role == Qt::EditRole)
            return numberText(*field);
    }
    return QVariant();
}

bool TickersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isCell(index))
        return false;
    DatabaseGateway::SymbolInfo& symbol = (*symbols)[index.row()];
    const int column = index.column();
    bool changed = false;

    if (role == Qt::CheckStateRole) {
        const bool checked = value.toInt() != 0;
        changed = true;
        if (column == Enable)
            symbol.isActive = checked ? 1 : 0;
        else if (column == Lot)
            symbol.useLot = checked ? 1 : 0;
        else if (column == Currency)
            symbol.currency = checked ? QStringLiteral("USD") : QStringLiteral("RUR");
        else
            changed = false;
    } else if (role == Qt::EditRole && column == Commission) {
        const uint kind = value.toUInt(&changed);
        if (changed)
            symbol.commissionType = kind == 1 ? 2 : 1;
    } else if (role == Qt::EditRole) {
        if (double* field = const_cast<double*>(numberField(symbol, column))) {
            const QLocale locale;
            QString text = value.toString();
            text.replace(QLatin1Char('.'), locale.decimalPoint());
            const double number = locale.toDouble(text, &changed);
            if (changed)
                *field = number;
        }
    }
    if (changed)
        emit dataChanged(index, index);
    return changed;
}

QVariant TickersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(kHeaders[section]);
}

Qt::ItemFlags TickersModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    switch (index.column()) {
    case Enable:
    case Currency:
        return base | Qt::ItemIsUserCheckable;
    case Name:
        return base;
    case Lot:
        return base | Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
    default:
        return base | Qt::ItemIsEditable;
    }
}
