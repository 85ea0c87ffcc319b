#include "alphadirectdbreader.h"

#include <QDebug>
#include <QStringList>

#include <cmath>

#include "alfadirectserver.h"
#include "appsettings.h"

namespace {

const char* const kTable = "trades";
const char* const kFields
    = "trd_no, ord_no, acc_code, b_s, qty, price, ts_time, p_code, place_code, settlement_date, price_curr, place_name";
const char* const kLastSerialKey = "AlfaDirectDB_LastSN";
const char* const kDateTimeFormat = "dd.MM.yyyy hh:mm:ss";

enum Field { TrdNo, OrdNo, AccCode, BS, Qty, Price, TsTime, PCode, UsedFields };

bool toNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

AlphaDirectDBReader::AlphaDirectDBReader(QObject* parent)
    : AlphaDirectDBReader(AlfaDirectServer::create(), parent)
{
}

AlphaDirectDBReader::AlphaDirectDBReader(std::unique_ptr<AlfaDirectServer> server, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server))
{
    if (!m_server || !m_server->isAvailable())
        qDebug().noquote()
            << "[AlphaDirectDBReader] Create Interface for Alpha Direct is not yet completed - not recieved S_OK status";

    AppSettings settings;
    m_lastSerialNumber = settings.value(QLatin1String(kLastSerialKey), qint64(-1)).toLongLong();
}

AlphaDirectDBReader::~AlphaDirectDBReader()
{
    emit iWonnaDie();
}

void AlphaDirectDBReader::parseDeals()
{
    if (!m_server)
        return;

    // Rows not above this number were taken before.
    const qint64 since = m_lastSerialNumber;
    const QString where = QStringLiteral("trd_no > ") + QString::number(since);
    const QString reply = m_server->GetLocalDBData(QLatin1String(kTable), QLatin1String(kFields), where);

    if (m_server->LastResult() != 0) {
        const QString message = m_server->LastResultMsg();
        if (!message.isEmpty())
            qDebug().noquote() << QStringLiteral("[AlphaDirectDBReader] Can not read DB trades for Alpha Direct, "
                                                 "more info:  \"%1\"\n\n")
                                      .arg(message);
        return;
    }
    if (reply.isEmpty())
        return;

    const QStringList rows = reply.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& row : rows) {
        // The reply's last row end leaves an empty row behind.
        if (row.trimmed().isEmpty())
            continue;

        DealDriveData deal;
        bool hasSerial = false;
        const QString problem = parseRow(row, &deal, &hasSerial);
        if (hasSerial && deal.serialNumber <= since)
            continue;
        if (hasSerial && deal.serialNumber > m_lastSerialNumber) {
            m_lastSerialNumber = deal.serialNumber;
            emit updateSerialNumber(m_lastSerialNumber);
        }
        if (!problem.isEmpty()) {
            qWarning().noquote() << QStringLiteral("[AlphaDirectDBReader] Trade row skipped (%1): %2").arg(problem, row);
            continue;
        }
        emit newDeal(deal);
    }
}

QString AlphaDirectDBReader::parseRow(const QString& row, DealDriveData* deal, bool* hasSerial) const
{
    *hasSerial = false;
    QString text = row;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);

    bool ok = false;
    const qint64 serial = fields.at(TrdNo).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return QStringLiteral("trade number is not a number");
    *hasSerial = true;
    deal->tradeNum = serial;
    deal->serialNumber = serial;

    if (fields.size() < UsedFields)
        return QStringLiteral("%1 fields, %2 needed").arg(fields.size()).arg(int(UsedFields));

    deal->orderNum = fields.at(OrdNo).trimmed().toLongLong(&ok, 10);
    if (!ok)
        return QStringLiteral("order number is not a number");

    deal->account = fields.at(AccCode).trimmed();
    deal->secCode = fields.at(PCode).trimmed();
    if (deal->account.isEmpty() || deal->secCode.isEmpty())
        return QStringLiteral("no account or security code");

    const QString side = fields.at(BS).trimmed();
    if (side.isEmpty())
        return QStringLiteral("no buy/sell flag");
    deal->isSell = side.contains(QLatin1Char('S'), Qt::CaseInsensitive);

    if (!toNumber(fields.at(Qty), &deal->qty))
        return QStringLiteral("quantity is not a number");
    if (!toNumber(fields.at(Price), &deal->price))
        return QStringLiteral("price is not a number");

    deal->dateTime = QDateTime::fromString(fields.at(TsTime).trimmed(), QLatin1String(kDateTimeFormat));
    if (!deal->dateTime.isValid())
        return QStringLiteral("time is not a date and time");

    return QString();
}
