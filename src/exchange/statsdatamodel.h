#ifndef STATSDATAMODEL_H
#define STATSDATAMODEL_H

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QVector>

namespace orvane {
namespace BPI {

// Read-only table of contest participants over a vector of rows kept by
// someone else; the vector must outlive the model.
class StatsDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        unsigned int id = 0;
        unsigned int position = 0;
        QString zachet;
        QString nick;
        QString broker;
        QDate registration_date;
        double summary = 0;
        unsigned int orders = 0;
        unsigned int trades = 0;
        float equity_percent = 0;
        double equity_rub = 0;
        float summary_equity_percent = 0;
        double summary_equity_rub = 0;
    };

    StatsDataModel(QVector<Row>* rows, QObject* parent = nullptr);
    ~StatsDataModel() override;

    // Replaces the kept rows inside one model reset.
    void setRows(const QVector<Row>& rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Row>* rows;
};

} // namespace BPI
} // namespace orvane

#endif // STATSDATAMODEL_H
