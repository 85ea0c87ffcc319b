#include "statsdatamodel.h"

namespace orvane {
namespace BPI {

namespace {

enum Column {
    IdColumn,
    PositionColumn,
    ZachetColumn,
    NickColumn,
    BrokerColumn,
    RegistrationDateColumn,
    SummaryColumn,
    OrdersColumn,
    TradesColumn,
    EquityPercentColumn,
    EquityRubColumn,
    SummaryEquityPercentColumn,
    SummaryEquityRubColumn,
    ColumnCount
};

const char* const kTitles[ColumnCount] = {
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "ID"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Position"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Zachet"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Nick"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Broker"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Registration Date"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Summary"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Orders"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Trades"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Equity %"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Equity rub"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Summary equity %"),
    QT_TRANSLATE_NOOP("orvane::BPI::StatsDataModel", "Summary equity rub"),
};

QVariant field(const StatsDataModel::Row& row, int column)
{
    switch (column) {
    case IdColumn: return QVariant::fromValue(row.id);
    case PositionColumn: return QVariant::fromValue(row.position);
    case ZachetColumn: return row.zachet;
    case NickColumn: return row.nick;
    case BrokerColumn: return row.broker;
    case RegistrationDateColumn: return row.registration_date;
    case SummaryColumn: return row.summary;
    case OrdersColumn: return QVariant::fromValue(row.orders);
    case TradesColumn: return QVariant::fromValue(row.trades);
    case EquityPercentColumn: return QVariant::fromValue(row.equity_percent);
    case EquityRubColumn: return row.equity_rub;
    case SummaryEquityPercentColumn: return QVariant::fromValue(row.summary_equity_percent);
    case SummaryEquityRubColumn: return row.summary_equity_rub;
    default: return QVariant();
    }
}

} // namespace

StatsDataModel::StatsDataModel(QVector<Row>* rows, QObject* parent)
    : QAbstractTableModel(parent)
    , rows(rows)
{
}

StatsDataModel::~StatsDataModel() = default;

void StatsDataModel::setRows(const QVector<Row>& fresh)
{
    beginResetModel();
    *rows = fresh;
    endResetModel();
}

int StatsDataModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children.
    return parent.isValid() ? 0 : rows->size();
}

int StatsDataModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant StatsDataModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= rows->size())
        return QVariant();
    return field(rows->at(index.row()), index.column());
}

QVariant StatsDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(kTitles[section]);
}

} // namespace BPI
} // namespace orvane
