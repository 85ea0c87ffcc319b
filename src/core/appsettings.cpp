#include "appsettings.h"

#include <QDir>
#include <QFileInfo>

AppSettings::AppSettings()
    : QSettings(QSettings::IniFormat, QSettings::UserScope, organization(), application())
{
}

QString AppSettings::organization()
{
    return QStringLiteral("Orvane") + QDir::separator() + QStringLiteral("VelmoraTrade");
}

QString AppSettings::application()
{
    return QStringLiteral("settings");
}

QString AppSettings::dataFolder() const
{
    return QFileInfo(fileName()).absolutePath();
}
