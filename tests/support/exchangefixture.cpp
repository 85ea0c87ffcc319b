#include "exchangefixture.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include "boundeddownload.h"
#include "importclock.h"
#include "sitesettings.h"

bool ExchangeFixture::start(const QDateTime& now)
{
    ImportClock::setFixed(now);
    if (!m_server.start())
        return false;
    SiteSettings::pointAllAt(m_server.address());
    return true;
}

void ExchangeFixture::finish()
{
    m_server.stop();
    m_server.clearRoutes();
    m_server.clearLog();
    SiteSettings::clear();
    BoundedDownload::setTimeouts();
    ImportClock::reset();
}

QNetworkAccessManager* ExchangeFixture::managerOf(QObject* client)
{
    return client->findChild<QNetworkAccessManager*>();
}

bool ExchangeFixture::handled(QObject* client, QSignalSpy& finished, int count, int timeoutMs)
{
    while (finished.count() < count) {
        if (!finished.wait(timeoutMs))
            return false;
    }
    QCoreApplication::sendPostedEvents(client, QEvent::MetaCall);
    return true;
}
