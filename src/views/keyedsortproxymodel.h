#ifndef KEYEDSORTPROXYMODEL_H
#define KEYEDSORTPROXYMODEL_H

#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

// A sort proxy that reads the sort column of its source once per sort
// instead of twice per comparison. A column whose cells are all numbers of
// one type, all dates, times, date-times or all texts is compared by keys
// taken from it, in the same order the plain proxy gives; any other column
// sorts as the plain proxy sorts it. The keys are dropped whenever the
// source reports a change; a source that changes cells without saying so
// must not sit behind this proxy.
class KeyedSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit KeyedSortProxyModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    enum class KeyType { None, Signed, Unsigned, Real, Text };

    void dropKeys() const;
    // Reads the column's keys; false when the column has none.
    bool readKeys(int column) const;

    mutable int m_keyColumn = -1; // -1: nothing read
    mutable KeyType m_keyType = KeyType::None;
    mutable int m_keyRows = 0;
    mutable QVector<qint64> m_signed;
    mutable QVector<quint64> m_unsigned;
    mutable QVector<double> m_real;
    mutable QVector<QString> m_text;
    QVector<QMetaObject::Connection> m_sourceConnections;
};

#endif // KEYEDSORTPROXYMODEL_H
