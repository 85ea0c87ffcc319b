#ifndef PLAINTABLES_H
#define PLAINTABLES_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class FirebirdAttachment;

// The persistent tables of an attached file and their stored columns: what a
// select may read without running code of the file, as a view or a COMPUTED
// BY column could (both may call procedures). Names are in upper case.
class PlainTables
{
public:
    // Reads the catalogue; false (with the reason in `error`) when it cannot.
    bool load(FirebirdAttachment& db, QString* error);
    // `table` is a persistent table and each of `columns` a stored column of it.
    bool readable(const QString& table, const QStringList& columns = QStringList()) const;
    // Those of `columns` that are stored columns of `table`, in their order.
    QStringList stored(const QString& table, const QStringList& columns) const;

private:
    QHash<QString, QSet<QString>> m_tables;
};

#endif // PLAINTABLES_H
