#ifndef NAMECACHE_H
#define NAMECACHE_H

#include <QHash>
#include <QString>
#include <QVariant>

// One shared copy of each account, strategy or symbol name while rows are
// read, so that the rows do not each hold a copy of their own.
class NameCache {
public:
    const QString& name(qint64 id, const QVariant& value)
    {
        auto it = m_names.constFind(id);
        if (it == m_names.constEnd())
            it = m_names.insert(id, value.toString());
        return *it;
    }

private:
    QHash<qint64, QString> m_names;
};

#endif // NAMECACHE_H
