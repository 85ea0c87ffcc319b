#ifndef TRANSAQCREDENTIALS_H
#define TRANSAQCREDENTIALS_H

#include <QString>

class QSettings;
class Transaq;

// The TRANSAQ login, password, server address and port as the settings
// store holds them ("TransaqLogin", "TransaqPassword" in its protected
// form, "TransaqIp", "TransaqPort"); the start-up reads them here too.
struct TransaqCredentials
{
    QString login;
    QString password;
    QString host;
    QString port;

    static TransaqCredentials read(QSettings& store);
    // Hands them to `transaq` for its next connect.
    void applyTo(Transaq& transaq) const;
};

#endif // TRANSAQCREDENTIALS_H
