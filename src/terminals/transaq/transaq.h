#ifndef TRANSAQ_H
#define TRANSAQ_H

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include "dealdata.h"
#include "transaqapi.h"

// Drives the TRANSAQ XML connector, loaded at run time from
// "libtxmlconnector.so" in the application folder: connects, subscribes to
// trades and disconnects, and turns what the connector returns or pushes
// from its own thread into signals. The connector's callback carries no
// context, so one object per process holds it; a second one, while the
// first lives, loads nothing and only logs its commands.
class Transaq : public QObject
{
    Q_OBJECT
public:
    Transaq();
    ~Transaq() override;

    // The folder the connector is loaded from (the application folder
    // unless set); set it before construction.
    static void setLibraryFolder(const QString& folder);
    static QString libraryFolder();
    static QString libraryFileName();

    // Loads the connector unless it is loaded; true when it is.
    bool loadLibrary();
    bool isLoaded() const { return loaded; }

    void setLogin(const QString& login, const QString& password);
    void setServer(const QString& host, const QString& port);

    void connect();
    void subscribe();
    void disconnect();

    void init();
    void unloadLibrary();

    // Reads one message of the connector; `command` names the command whose
    // reply it is, empty for a message pushed through the callback.
    void processXml(const QByteArray& text, const QString& command);

    static bool callback(char* text);

signals:
    void onConnected();
    void onDisconnected();
    void onError(QString error);
    void onDealRecieved(DealData deal);

private:
    void send(const QByteArray& command, const QString& label);
    void fatal(const char* what);
    QString securityCode(const QString& secid);

    QString login;
    QString password;
    QString host;
    QString port;

    // Whether this object holds the process-wide registration.
    bool registered = false;
    // The connector's "handle": loaded and, once init succeeded, set up.
    bool loaded = false;
    TransaqApi api;

    QMutex securitiesMutex;
    QMap<int, QString> securities;
};

#endif // TRANSAQ_H
