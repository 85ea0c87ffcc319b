#ifndef TICKERSMODEL_H
#define TICKERSMODEL_H

#include <QAbstractTableModel>
#include <QVector>

#include "databasegateway.h"

// The options dialog's instruments as a table of ten columns; edits change
// the dialog's list in place.
class TickersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TickersModel(QVector<DatabaseGateway::SymbolInfo>* symbols, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Six decimals with ".", trailing zeros and separator dropped.
    static QString numberText(double value);

private:
    // The number field shown in `column`, null for other columns.
    static const double* numberField(const DatabaseGateway::SymbolInfo& symbol, int column);
    bool isCell(const QModelIndex& index) const;

    QVector<DatabaseGateway::SymbolInfo>* symbols;
};

#endif // TICKERSMODEL_H
