#include "keyedsortproxymodel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

KeyedSortProxyModel::KeyedSortProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, [this] { dropKeys(); });
}

void KeyedSortProxyModel::setSourceModel(QAbstractItemModel* source)
{
    for (const QMetaObject::Connection& c : qAsConst(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    dropKeys();
    // Connected before the proxy's own handlers, so that a re-sort on a
    // change never reads the keys of before the change.
    if (source) {
        auto drop = [this] { dropKeys(); };
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::dataChanged, this, drop),
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, drop),
            connect(source, &QAbstractItemModel::modelReset, this, drop),
            connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, drop),
            connect(source, &QAbstractItemModel::layoutChanged, this, drop),
            connect(source, &QAbstractItemModel::rowsInserted, this, drop),
            connect(source, &QAbstractItemModel::rowsRemoved, this, drop),
            connect(source, &QAbstractItemModel::rowsMoved, this, drop),
            connect(source, &QAbstractItemModel::columnsInserted, this, drop),
            connect(source, &QAbstractItemModel::columnsRemoved, this, drop),
            connect(source, &QAbstractItemModel::columnsMoved, this, drop),
            connect(source, &QObject::destroyed, this, drop),
        };
    }
    QSortFilterProxyModel::setSourceModel(source);
}

void KeyedSortProxyModel::dropKeys() const
{
    m_keyColumn = -1;
    m_keyType = KeyType::None;
    m_keyRows = 0;
    m_signed.clear();
    m_unsigned.clear();
    m_real.clear();
    m_text.clear();
}

bool KeyedSortProxyModel::readKeys(int column) const
{
    dropKeys();
    m_keyColumn = column;
    const QAbstractItemModel* source = sourceModel();
    const int rows = source->rowCount();
    if (rows == 0)
        return false;
    // One type for the whole column, else no keys: the plain comparison
    // converts the right value to the type of the left one.
    const int type = source->index(0, column).data(sortRole()).userType();
    KeyType kind = KeyType::None;
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        kind = KeyType::Signed;
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        kind = KeyType::Unsigned;
        break;
    case QMetaType::Double:
        kind = KeyType::Real;
        break;
    case QMetaType::QString:
        kind = KeyType::Text;
        break;
    default:
        return false;
    }
    for (int row = 0; row < rows; ++row) {
        const QVariant value = source->index(row, column).data(sortRole());
        if (value.userType() != type)
            return false;
        switch (type) {
        case QMetaType::QDate:
            m_signed.append(value.toDate().toJulianDay());
            break;
        case QMetaType::QTime: {
            // Invalid times and date-times compare by rules of their own.
            const QTime time = value.toTime();
            if (!time.isValid())
                return false;
            m_signed.append(time.msecsSinceStartOfDay());
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime at = value.toDateTime();
            if (!at.isValid())
                return false;
            m_signed.append(at.toMSecsSinceEpoch());
            break;
        }
        default:
            switch (kind) {
            case KeyType::Signed:
                m_signed.append(value.toLongLong());
                break;
            case KeyType::Unsigned:
                m_unsigned.append(value.toULongLong());
                break;
            case KeyType::Real:
                m_real.append(value.toDouble());
                break;
            default:
                m_text.append(value.toString());
                break;
            }
        }
    }
    m_keyType = kind;
    m_keyRows = rows;
    return true;
}

bool KeyedSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != right.column() || left.model() != sourceModel())
        return QSortFilterProxyModel::lessThan(left, right);
    if (left.column() != m_keyColumn)
        readKeys(left.column());
    const int l = left.row();
    const int r = right.row();
    if (l < 0 || r < 0 || l >= m_keyRows || r >= m_keyRows)
        return QSortFilterProxyModel::lessThan(left, right);
    switch (m_keyType) {
    case KeyType::Signed:
        return m_signed.at(l) < m_signed.at(r);
    case KeyType::Unsigned:
        return m_unsigned.at(l) < m_unsigned.at(r);
    case KeyType::Real:
        return m_real.at(l) < m_real.at(r);
    case KeyType::Text:
        if (isSortLocaleAware())
            return m_text.at(l).localeAwareCompare(m_text.at(r)) < 0;
        return m_text.at(l).compare(m_text.at(r), sortCaseSensitivity()) < 0;
    case KeyType::None:
        break;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
