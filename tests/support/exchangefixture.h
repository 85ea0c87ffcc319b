#ifndef EXCHANGEFIXTURE_H
#define EXCHANGEFIXTURE_H

#include <QDateTime>

#include "fixturehttpserver.h"

class QNetworkAccessManager;
class QObject;
class QSignalSpy;

// The surroundings of a test of an exchange client: a fixture server that
// all six sites point at, the clock fixed. start() in init(), finish() in
// cleanup(); finish() also restores the download limits.
class ExchangeFixture
{
public:
    bool start(const QDateTime& now);
    void finish();
    FixtureHttpServer& server() { return m_server; }

    // The network access manager a client owns.
    static QNetworkAccessManager* managerOf(QObject* client);
    // Waits until the spied manager finished `count` replies, then delivers
    // the client's queued calls, so that the client has handled them.
    static bool handled(QObject* client, QSignalSpy& finished, int count, int timeoutMs = 20000);

private:
    FixtureHttpServer m_server;
};

#endif // EXCHANGEFIXTURE_H
