#ifndef STATICSITE_H
#define STATICSITE_H

#include <QProcess>
#include <QString>
#include <QStringList>

// python3's http.server serving a folder of replies on 127.0.0.1, a site as
// a user would stand one up for the real program; it logs every request.
class StaticSite
{
public:
    StaticSite() = default;
    ~StaticSite();
    Q_DISABLE_COPY(StaticSite)

    // Serves `folder` on a free port; false when the server does not accept
    // connections within 10 s.
    bool start(const QString& folder);
    // "http://127.0.0.1:<port>" of the running server.
    QString address() const;
    // Stops the server; the raw targets of the GET requests it logged, in order.
    QStringList stop();

    // The address of a loopback port nothing listens on when this returns.
    static QString unusedAddress();

private:
    QProcess m_server;
    quint16 m_port = 0;
};

#endif // STATICSITE_H
