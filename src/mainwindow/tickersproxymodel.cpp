#include "tickersproxymodel.h"

namespace {
const int kNameColumn = 1;
}

TickersProxyModel::TickersProxyModel(const QVector<DatabaseGateway::SymbolInfo>* symbols, QObject* parent)
    : QSortFilterProxyModel(parent)
    , symbols(symbols)
{
}

void TickersProxyModel::setHiddenRows(const QVector<bool>& rows)
{
    if (rows == hidden)
        return;
    hidden = rows;
    invalidateFilter();
}

bool TickersProxyModel::isHidden(int sourceRow) const
{
    return sourceRow >= 0 && sourceRow < hidden.size() && hidden.at(sourceRow);
}

bool TickersProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return !isHidden(sourceRow);
}

bool TickersProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int count = symbols->size();
    if (left.column() != kNameColumn || right.column() != kNameColumn || sortRole() != Qt::DisplayRole
        || isSortLocaleAware() || left.row() >= count || right.row() >= count)
        return QSortFilterProxyModel::lessThan(left, right);
    return QString::compare(symbols->at(left.row()).name, symbols->at(right.row()).name, sortCaseSensitivity()) < 0;
}
