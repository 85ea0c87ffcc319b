#include "journalfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

JournalFixture::JournalFixture()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString src = QStringLiteral(EQUITY_CLEAN_BASE);
    if (!QFile::copy(src, path())) {
        m_error = QStringLiteral("cannot copy %1").arg(src);
        return;
    }
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    m_ok = true;
}

JournalFixture::~JournalFixture()
{
    for (const QString& name : qAsConst(m_connections)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString JournalFixture::folder() const
{
    return QDir(m_dir.path()).absolutePath() + QLatin1Char('/');
}

QString JournalFixture::path() const
{
    return folder() + QStringLiteral("equity.fdb");
}

QSqlDatabase JournalFixture::open(const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    m_connections << connectionName;
    db.setDatabaseName(path());
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open())
        m_error = db.lastError().text();
    return db;
}

bool JournalFixture::driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}
