#ifndef FIREBIRDATTACHMENT_H
#define FIREBIRDATTACHMENT_H

#include <QString>

#include <ibase.h>

// A file attached through the Firebird client library with the database
// triggers switched off, so that attaching runs none of the file's own code.
// Statements run in a read-only read-committed transaction, or in the write
// transaction while one is open.
class FirebirdAttachment
{
public:
    FirebirdAttachment() = default;
    // Rolls back what is still open and detaches.
    ~FirebirdAttachment();
    FirebirdAttachment(const FirebirdAttachment&) = delete;
    FirebirdAttachment& operator=(const FirebirdAttachment&) = delete;

    // Attaches `path` as SYSDBA with UTF8 text. With an empty `host` only the
    // embedded engine is asked, so no name is ever read as a server's.
    bool attach(const QString& path, const QString& host, const QString& password);
    bool isAttached() const { return m_db != 0; }
    void detach();

    // A read-write read-committed transaction for the statements that follow.
    bool beginWrite();
    // Commits the write transaction; false (and rolled back) when that fails.
    bool commit();
    void rollback();

    isc_db_handle* handle() { return &m_db; }
    // The transaction for the next statement (the read one is started on
    // first use); null when it cannot be started.
    isc_tr_handle* transaction();

    QString lastError() const { return m_error; }
    int lastSqlCode() const { return m_sqlCode; }

    // The messages of a failed call, joined as the QIBASE driver joins them.
    static QString errorText(const ISC_STATUS* status);

private:
    bool fail(const QString& context, const ISC_STATUS* status);

    isc_db_handle m_db = 0;
    isc_tr_handle m_read = 0;
    isc_tr_handle m_write = 0;
    QString m_error;
    int m_sqlCode = 0;
};

#endif // FIREBIRDATTACHMENT_H
