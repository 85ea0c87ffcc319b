#ifndef TICKERSPROXYMODEL_H
#define TICKERSPROXYMODEL_H

#include <QSortFilterProxyModel>
#include <QVector>

#include "databasegateway.h"

// Sorts the instrument table and leaves out the rows a filter run hid.
// The rows stay as the last run left them, whatever is edited meanwhile.
class TickersProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // `symbols` is the list the source model shows; it outlives the proxy.
    TickersProxyModel(const QVector<DatabaseGateway::SymbolInfo>* symbols, QObject* parent);

    // One flag per source row; rows beyond the flags are shown.
    void setHiddenRows(const QVector<bool>& hidden);
    bool isHidden(int sourceRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Names are compared as the base class compares texts, without going
    // through the model for every comparison.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const QVector<DatabaseGateway::SymbolInfo>* symbols;
    QVector<bool> hidden;
};

#endif // TICKERSPROXYMODEL_H
