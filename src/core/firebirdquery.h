#ifndef FIREBIRDQUERY_H
#define FIREBIRDQUERY_H

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <ibase.h>

#include <memory>
#include <vector>

class FirebirdAttachment;

// One DSQL statement of a FirebirdAttachment with text parameters; values
// come as the QIBASE driver gives them (int, qlonglong, double for scaled
// and floating types, local-time QDateTime, QDate, QTime, QString from UTF-8,
// an invalid QVariant for NULL), and also bool and text blobs as QString.
// It does not run EXECUTE PROCEDURE or EXECUTE BLOCK.
class FirebirdQuery
{
public:
    explicit FirebirdQuery(FirebirdAttachment& attachment);
    ~FirebirdQuery();
    FirebirdQuery(const FirebirdQuery&) = delete;
    FirebirdQuery& operator=(const FirebirdQuery&) = delete;

    bool prepare(const QString& sql);
    // Binds the next parameter as UTF-8 text; a null string binds NULL.
    void addBindValue(const QString& value);
    bool exec();
    bool exec(const QString& sql) { return prepare(sql) && exec(); }
    // Moves to the next row; false after the last one or on error.
    bool next();

    int columnCount() const { return int(m_columns.size()); }
    // The column named `name` (case-insensitive), -1 when there is none.
    int indexOf(const QString& name) const;
    QVariant value(int column) const;

    QString lastError() const { return m_error; }
    int lastSqlCode() const { return m_sqlCode; }

private:
    struct Column
    {
        QString name;
        std::vector<char> data;
        short null = 0;
    };
    struct XsqldaFree
    {
        void operator()(XSQLDA* p) const;
    };
    using Descriptor = std::unique_ptr<XSQLDA, XsqldaFree>;

    bool fail(const QString& context, const ISC_STATUS* status);
    bool describe(Descriptor* area, bool input);
    void release();
    void closeCursor();
    bool convertRow();
    bool readBlob(const ISC_QUAD& id, QByteArray* bytes);

    FirebirdAttachment& m_attachment;
    isc_stmt_handle m_stmt = 0;
    int m_type = 0;
    bool m_cursor = false;
    bool m_pendingRow = false;
    Descriptor m_in;
    Descriptor m_out;
    std::vector<Column> m_columns;
    QVector<QByteArray> m_params;
    QVector<short> m_paramNull;
    QVector<QVariant> m_row;
    QString m_error;
    int m_sqlCode = 0;
};

#endif // FIREBIRDQUERY_H
