#ifndef APPSETTINGS_H
#define APPSETTINGS_H

#include <QSettings>
#include <QString>

// The program's INI settings store; its folder is the data folder.
class AppSettings : public QSettings
{
public:
    AppSettings();

    static QString organization();
    static QString application();
    // Absolute path of the folder that holds the store's file.
    QString dataFolder() const;
};

#endif // APPSETTINGS_H
