#include "exporter.h"

#include "appsettings.h"
#include "firebirdengine.h"
#include "secretstore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
const char* const kDriver = "QIBASE";

QString adminPassword()
{
    AppSettings settings;
    return SecretStore::databasePassword(settings);
}
}

Exporter::Exporter(QObject* parent)
    : QObject(parent)
{
}

Exporter::~Exporter() = default;

QString Exporter::getDbVersion(QString db_path)
{
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        emit error(QStringLiteral("Driver \"%1\" not available").arg(QLatin1String(kDriver)));
        return QString();
    }
    const QString connection = QStringLiteral("db");
    QString version;
    bool opened = false;
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriver), connection);
        const QString host = FirebirdEngine::hostName();
        if (!host.isEmpty())
            db.setHostName(host);
        db.setDatabaseName(db_path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(adminPassword());
        opened = db.open();
        if (opened) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(QStringLiteral(" select value_str from properties where name = 'version' ")) && q.next()) {
                version = q.value(0).toString();
                found = true;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!opened) {
        emit error(QStringLiteral("Can't open database"));
        return QString();
    }
    if (!found) {
        emit error(QStringLiteral("Request error"));
        return QString();
    }
    return version;
}
