#include "staticsite.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include "journaltesting.h"

namespace {

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QString loopback(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

StaticSite::~StaticSite()
{
    stop();
}

bool StaticSite::start(const QString& folder)
{
    m_port = freePort();
    if (!m_port)
        return false;
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("python3"),
        {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
            QString::number(m_port), QStringLiteral("--directory"), folder});
    if (!m_server.waitForStarted(10000))
        return false;
    return JournalTesting::waitUntil(
        [this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        },
        10000);
}

QString StaticSite::address() const
{
    return loopback(m_port);
}

QStringList StaticSite::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return QStringList();
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    // One line per request: "... \"GET /path?query HTTP/1.1\" 200 -".
    const QString requests = QString::fromUtf8(m_server.readAllStandardError());
    const QRegularExpression line(QStringLiteral("\"GET ([^ ]+) HTTP"));
    QStringList targets;
    for (auto it = line.globalMatch(requests); it.hasNext();)
        targets << it.next().captured(1);
    return targets;
}

QString StaticSite::unusedAddress()
{
    return loopback(freePort());
}
