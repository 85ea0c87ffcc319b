#include "transaqcredentials.h"

#include <QSettings>

#include "secretstore.h"
#include "transaq.h"

TransaqCredentials TransaqCredentials::read(QSettings& store)
{
    TransaqCredentials c;
    c.login = store.value(QStringLiteral("TransaqLogin"), QString()).toString();
    c.password = SecretStore::readSecret(store, QStringLiteral("TransaqPassword"));
    c.host = store.value(QStringLiteral("TransaqIp"), QString()).toString();
    c.port = store.value(QStringLiteral("TransaqPort"), QString()).toString();
    return c;
}

void TransaqCredentials::applyTo(Transaq& transaq) const
{
    transaq.setLogin(login, password);
    transaq.setServer(host, port);
}
