#include "fakealfadirectserver.h"

#include <QRegularExpression>

QStringList FakeAlfaDirectServer::columns()
{
    // Not the order the reader asks for, so that the answer follows the request.
    return { QStringLiteral("acc_code"), QStringLiteral("p_code"), QStringLiteral("trd_no"),
             QStringLiteral("ord_no"), QStringLiteral("ts_time"), QStringLiteral("b_s"),
             QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("place_code"),
             QStringLiteral("place_name"), QStringLiteral("settlement_date"), QStringLiteral("price_curr"),
             QStringLiteral("comments") };
}

void FakeAlfaDirectServer::addTrade(const QMap<QString, QString>& values)
{
    m_rows.append(values);
}

void FakeAlfaDirectServer::setRawReply(const QString& reply)
{
    m_hasRawReply = true;
    m_rawReply = reply;
}

void FakeAlfaDirectServer::failNextCall(int status, const QString& message, const QString& reply)
{
    m_failStatus = status;
    m_failMessage = message;
    m_failReply = reply;
}

QString FakeAlfaDirectServer::GetLocalDBData(const QString& tableName, const QString& fieldNames,
                                             const QString& where)
{
    m_calls.append(Call{ tableName, fieldNames, where });
    m_lastResult = 0;
    m_lastResultMsg.clear();
    if (!m_available)
        return QString();
    if (m_failStatus != 0) {
        fail(m_failStatus, m_failMessage);
        m_failStatus = 0;
        return m_failReply;
    }
    if (m_hasRawReply) {
        m_hasRawReply = false;
        return m_rawReply;
    }
    return select(tableName, fieldNames, where);
}

QString FakeAlfaDirectServer::select(const QString& tableName, const QString& fieldNames, const QString& where)
{
    if (tableName != QLatin1String("trades")) {
        fail(2, QStringLiteral("Table %1 not found").arg(tableName));
        return QString();
    }
    QStringList fields;
    for (const QString& name : fieldNames.split(QLatin1Char(','))) {
        const QString field = name.trimmed();
        if (!columns().contains(field)) {
            fail(3, QStringLiteral("Unknown field %1").arg(field));
            return QString();
        }
        fields.append(field);
    }
    static const QRegularExpression condition(QStringLiteral("^\\s*trd_no\\s*>\\s*(-?\\d+)\\s*$"));
    const QRegularExpressionMatch match = condition.match(where);
    if (!match.hasMatch()) {
        fail(4, QStringLiteral("Bad condition %1").arg(where));
        return QString();
    }
    const qint64 above = match.captured(1).toLongLong();

    QStringList rows;
    for (const QMap<QString, QString>& row : m_rows) {
        if (row.value(QStringLiteral("trd_no")).toLongLong() <= above)
            continue;
        QStringList values;
        for (const QString& field : fields)
            values.append(row.value(field));
        rows.append(values.join(QLatin1Char('|')));
    }
    if (rows.isEmpty())
        return QString();
    QString reply = rows.join(QLatin1Char('\n'));
    if (m_trailingRowEnd)
        reply += QLatin1Char('\n');
    return reply;
}

void FakeAlfaDirectServer::fail(int status, const QString& message)
{
    m_lastResult = status;
    m_lastResultMsg = message;
}
