#include "tablemodel.h"

#include <QSqlQuery>
#include <QSqlRecord>

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// A cell has no children, so views never recurse into the grid.
int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

bool TableModel::isCell(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0)
        return false;
    return index.row() < rows.size() && index.column() < rows.at(index.row()).size();
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    if (!isCell(index))
        return QVariant();
    return rows.at(index.row()).at(index.column());
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
        return false;
    if (!isCell(index))
        return false;
    rows[index.row()][index.column()] = value;
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers.at(section);
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    Q_UNUSED(role);
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return false;
    headers[section] = value;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void TableModel::setHeaders(const QVariantList& newHeaders)
{
    beginResetModel();
    headers = newHeaders;
    rows.clear();
    endResetModel();
}

void TableModel::setContents(const QVariantList& newHeaders, const QList<QVariantList>& newRows)
{
    beginResetModel();
    headers = newHeaders;
    rows = newRows;
    endResetModel();
}

void TableModel::setColumnCount(int count)
{
    beginResetModel();
    headers.clear();
    rows.clear();
    for (int i = 0; i < count; ++i)
        headers.append(QVariant(QStringLiteral("")));
    endResetModel();
}

void TableModel::fillFromQuery(QSqlQuery& query)
{
    beginResetModel();
    headers.clear();
    rows.clear();
    const QSqlRecord record = query.record();
    const int fields = record.count();
    for (int i = 0; i < fields; ++i)
        headers.append(QVariant(record.fieldName(i)));
    while (query.next()) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    endResetModel();
}

void TableModel::clearRows()
{
    // A reset keeps attached views and proxies in step with the removal.
    beginResetModel();
    rows.clear();
    endResetModel();
}
