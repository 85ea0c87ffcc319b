#include "exchangesites.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUrl>

#include "appsettings.h"
#include "logstream.h"

namespace {

struct SiteEntry
{
    const char* key;
    const char* address;
};

// The only place that knows the real sites.
const SiteEntry kSites[] = {
    { "RtsSiteUrl", "http://www.rts.ru" },
    { "MoexSiteUrl", "http://www.moex.com" },
    { "UxSiteUrl", "http://www.ux.ua" },
    { "MoexContestUrl", "http://investor.moex.com" },
    { "RtsContestUrl", "http://investor.rts.ru" },
    { "UxContestUrl", "http://investor.ux.ua" },
};

const int kErrorLevel = 5;

// Bad values already reported, so each is logged once per run.
bool firstReport(const QString& key, const QString& value)
{
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    const QString id = key + QLatin1Char('=') + value;
    if (reported.contains(id))
        return false;
    reported.insert(id);
    return true;
}

} // namespace

QString ExchangeSites::key(Site site)
{
    return QString::fromLatin1(kSites[site].key);
}

QString ExchangeSites::defaultAddress(Site site)
{
    return QString::fromLatin1(kSites[site].address);
}

bool ExchangeSites::normalise(const QString& value, QString* address)
{
    QString text = value.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    *address = text;
    return true;
}

QString ExchangeSites::address(Site site)
{
    const QString name = key(site);
    AppSettings settings;
    if (!settings.contains(name))
        return defaultAddress(site);
    const QString stored = settings.value(name).toString();
    QString result;
    if (normalise(stored, &result))
        return result;
    if (firstReport(name, stored))
        LogStream(kErrorLevel, QStringList(QStringLiteral("rts"))) << "Bad site address in " + name + ": " << stored;
    return QString();
}
