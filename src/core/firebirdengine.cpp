#include "firebirdengine.h"

#include <QDir>
#include <QFileInfo>

QString FirebirdEngine::enginePath()
{
    const QString name = QStringLiteral("libEngine12.so");
    const QByteArray root = qgetenv("FIREBIRD");
    if (!root.isEmpty())
        return QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("plugins/") + name);
    return QDir(QStringLiteral(EQUITY_FIREBIRD_PLUGINS_DIR)).filePath(name);
}

bool FirebirdEngine::isEmbedded(const QString& pluginPath)
{
    const QFileInfo info(pluginPath);
    return info.isFile() && info.size() > 1500000;
}

QString FirebirdEngine::hostName()
{
    return isEmbedded() ? QString() : QStringLiteral("localhost");
}
