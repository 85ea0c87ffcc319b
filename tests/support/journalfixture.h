#ifndef JOURNALFIXTURE_H
#define JOURNALFIXTURE_H

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A fresh copy of the generated empty journal in a temporary folder.
class JournalFixture
{
public:
    JournalFixture();
    ~JournalFixture();

    bool isValid() const { return m_ok; }
    QString errorString() const { return m_error; }
    // Folder holding equity.fdb, ending with a separator.
    QString folder() const;
    QString path() const;
    // Opens a connection of its own on the copy (closed and removed by the destructor).
    QSqlDatabase open(const QString& connectionName);

    static bool driverAvailable();

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
    QStringList m_connections;
};

#endif // JOURNALFIXTURE_H
