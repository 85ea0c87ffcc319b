#ifndef FAKEALFADIRECTSERVER_H
#define FAKEALFADIRECTSERVER_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "drives/alfadirectserver.h"

// A running terminal with a local "trades" table held as text. It answers
// GetLocalDBData like the terminal: the asked fields of the rows that match
// a "trd_no > N" condition, fields joined by "|" and rows by "\n".
class FakeAlfaDirectServer : public AlfaDirectServer
{
public:
    struct Call
    {
        QString table;
        QString fields;
        QString where;
    };

    // The table's columns, in the table's own order.
    static QStringList columns();

    // Appends a row of the "trades" table, column name -> text; columns
    // left out are empty.
    void addTrade(const QMap<QString, QString>& values);
    void setAvailable(bool available) { m_available = available; }
    // Whether a reply ends with a row end after its last row.
    void setTrailingRowEnd(bool on) { m_trailingRowEnd = on; }
    // The next call answers this text as it is, with status 0.
    void setRawReply(const QString& reply);
    // The next call fails with this status and text (and answers `reply`).
    void failNextCall(int status, const QString& message, const QString& reply = QString());

    const QList<Call>& calls() const { return m_calls; }

    bool isAvailable() override { return m_available; }
    QString GetLocalDBData(const QString& tableName, const QString& fieldNames, const QString& where) override;
    int LastResult() override { return m_lastResult; }
    QString LastResultMsg() override { return m_lastResultMsg; }

private:
    QString select(const QString& tableName, const QString& fieldNames, const QString& where);
    void fail(int status, const QString& message);

    bool m_available = true;
    bool m_trailingRowEnd = false;
    QList<QMap<QString, QString>> m_rows;
    bool m_hasRawReply = false;
    QString m_rawReply;
    int m_failStatus = 0;
    QString m_failMessage;
    QString m_failReply;
    int m_lastResult = 0;
    QString m_lastResultMsg;
    QList<Call> m_calls;
};

#endif // FAKEALFADIRECTSERVER_H
