#ifndef TABLEMODEL_H
#define TABLEMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

class QSqlQuery;

// Read-only grid of header values and rows of cells. It converts and formats
// nothing: the item delegates do all the presentation.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Each of these replaces the whole contents inside one model reset.
    void setHeaders(const QVariantList& headers);
    void setContents(const QVariantList& headers, const QList<QVariantList>& rows);
    void setColumnCount(int count);
    // Reads the field names and every remaining row of an executed query.
    void fillFromQuery(QSqlQuery& query);

    // Removes the rows, keeps the headers.
    void clearRows();

private:
    bool isCell(const QModelIndex& index) const;

    QVariantList headers;
    QList<QVariantList> rows;
};

#endif // TABLEMODEL_H
