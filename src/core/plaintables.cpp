#include "plaintables.h"

#include "firebirdattachment.h"
#include "firebirdquery.h"

bool PlainTables::load(FirebirdAttachment& db, QString* error)
{
    m_tables.clear();
    FirebirdQuery q(db);
    if (!q.exec(QStringLiteral(
            " select r.rdb$relation_name, f.rdb$field_name,"
            " iif(d.rdb$field_name is not null and d.rdb$computed_blr is null, 1, 0)"
            " from rdb$relations r"
            " left join rdb$relation_fields f on f.rdb$relation_name = r.rdb$relation_name"
            " left join rdb$fields d on d.rdb$field_name = f.rdb$field_source"
            " where r.rdb$view_blr is null and coalesce(r.rdb$relation_type, 0) = 0"
            " and r.rdb$external_file is null and coalesce(r.rdb$system_flag, 0) = 0 "))) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) {
        QSet<QString>& columns = m_tables[q.value(0).toString().trimmed()];
        const QVariant column = q.value(1);
        if (!column.isNull() && q.value(2).toInt() == 1)
            columns.insert(column.toString().trimmed());
    }
    if (!q.lastError().isEmpty()) {
        *error = q.lastError();
        m_tables.clear();
        return false;
    }
    return true;
}

bool PlainTables::readable(const QString& table, const QStringList& columns) const
{
    const auto it = m_tables.constFind(table);
    if (it == m_tables.constEnd())
        return false;
    for (const QString& column : columns)
        if (!it->contains(column))
            return false;
    return true;
}

QStringList PlainTables::stored(const QString& table, const QStringList& columns) const
{
    QStringList out;
    const auto it = m_tables.constFind(table);
    if (it == m_tables.constEnd())
        return out;
    for (const QString& column : columns)
        if (it->contains(column))
            out << column;
    return out;
}
