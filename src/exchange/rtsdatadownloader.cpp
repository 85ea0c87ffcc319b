#include "rtsdatadownloader.h"

#include <QDomDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRecursiveMutex>
#include <QUrl>

#include "boundeddownload.h"
#include "exchangesites.h"
#include "importclock.h"

namespace {

const QDate kFirstRateDate(2009, 11, 2);
const int kMaxDaysInOneRequest = 200;
const int kDaysPerChunk = 180;
const char kRatesPath[] =
    "/export/derivatives/currency-rate.aspx?language=ru&currency=USD/RUB&moment_start=%1&moment_end=%2";
const char kFuturesListPath[] = "/export/xml/forts-go.aspx?type=F";
const char kContractPagePath[] = "/ru/forts/contract.html?isin=%1";

// A moment "yyyy-MM-dd hh:mm:ss", read as written (no time zone applies).
bool readMoment(const QString& text, QDate* date, QTime* time)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    *date = QDate::fromString(text.left(blank), QStringLiteral("yyyy-MM-dd"));
    *time = QTime::fromString(text.mid(blank + 1), QStringLiteral("hh:mm:ss"));
    return date->isValid() && time->isValid();
}

} // namespace

RTSDataDownloader::RTSDataDownloader(QObject* parent)
    : QObject(parent)
{
    m_lock = new QRecursiveMutex;
    const QString rts = ExchangeSites::address(ExchangeSites::Rts);
    m_futuresListUrl = rts + QLatin1String(kFuturesListPath);
    m_contractPageUrl = rts + QLatin1String(kContractPagePath);
    m_usdRateUrl = ExchangeSites::address(ExchangeSites::Moex) + QLatin1String(kRatesPath);
    m_timerArmed = false;
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &RTSDataDownloader::mgrFinished,
            Qt::QueuedConnection);
}

RTSDataDownloader::~RTSDataDownloader()
{
    // Unanswered replies go with the manager.
    delete m_manager;
    m_manager = nullptr;
    delete m_lock;
    m_lock = nullptr;
}

void RTSDataDownloader::send(const QString& url, RequestKind kind)
{
    QNetworkReply* reply = BoundedDownload::get(m_manager, QNetworkRequest(QUrl(url)));
    m_pending.insert(reply, kind);
}

void RTSDataDownloader::updateUSDRates(QDate begin_date, QDate end_date)
{
    QMutexLocker locker(m_lock);
    QDate first = begin_date;
    if (!first.isValid() || first < kFirstRateDate)
        first = kFirstRateDate;
    const QDate today = ImportClock::today();
    QDate last = end_date;
    if (!last.isValid() || last > today)
        last = today;
    const QString format = QStringLiteral("yyyy-MM-dd");
    while (first <= last) {
        QDate to = last;
        QDate next = last.addDays(1);
        if (first.daysTo(last) > kMaxDaysInOneRequest) {
            to = first.addDays(kDaysPerChunk);
            next = to;
        }
        send(m_usdRateUrl.arg(first.toString(format), to.toString(format)), UsdRatesRequest);
        first = next;
    }
}

double RTSDataDownloader::rate(const QDate& date) const
{
    QMutexLocker locker(m_lock);
    const auto it = m_usdRates.constFind(date);
    return it == m_usdRates.constEnd() ? -1.0 : it->lateRate;
}

QDateTime RTSDataDownloader::rateMoment(const QDate& date) const
{
    QMutexLocker locker(m_lock);
    const auto it = m_usdRates.constFind(date);
    return it == m_usdRates.constEnd() ? QDateTime() : it->loadedAt;
}

void RTSDataDownloader::mgrFinished(QNetworkReply* reply)
{
    QMutexLocker locker(m_lock);
    reply->deleteLater();
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    const int kind = it.value();
    m_pending.erase(it);
    if (reply->error() != QNetworkReply::NoError)
        return;
    switch (kind) {
    case FuturesListRequest:
        readFuturesList(reply->readAll());
        break;
    case ContractPageRequest:
        readContractPage(reply->readAll());
        break;
    case UsdRatesRequest:
        readUsdRates(reply->readAll());
        break;
    default:
        break;
    }
}

QString RTSDataDownloader::decodeUtf8(const QByteArray& body)
{
    const int nul = body.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? body : body.left(nul));
}

void RTSDataDownloader::readUsdRates(const QByteArray& body)
{
    QList<UsdRate> rates;
    if (!parseUsdRates(decodeUtf8(body), &rates) || rates.isEmpty())
        return;
    for (const UsdRate& r : qAsConst(rates))
        m_usdRates.insert(r.date, r);
    emit usdRatesUpdated();
}

bool RTSDataDownloader::parseUsdRates(const QString& text, QList<UsdRate>* rates)
{
    QDomDocument document;
    document.setContent(text);
    const QDateTime loadedAt = ImportClock::now();
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("rate"));
    QMap<QDate, UsdRate> working;
    QList<UsdRate> out;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        QDate date;
        QTime time;
        if (!readMoment(element.attribute(QStringLiteral("moment")), &date, &time))
            return false;
        bool ok = false;
        const double value = element.attribute(QStringLiteral("value")).toDouble(&ok);
        if (!ok)
            return false;
        UsdRate record;
        const auto found = working.constFind(date);
        if (found != working.constEnd()) {
            record = found.value();
        } else {
            record.loadedAt = loadedAt;
            record.date = date;
        }
        const int hour = time.hour();
        if (hour == 15)
            return false;
        if (hour < 15)
            record.earlyRate = value;
        else
            record.lateRate = value;
        // A completed date is reported; the working copy stays incomplete, so
        // a later value of that date completes it once more.
        if (record.earlyRate > 0 && record.lateRate > 0)
            out.append(record);
        else
            working.insert(date, record);
    }
    *rates = out;
    return true;
}
