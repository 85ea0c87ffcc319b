#ifndef MAINWINDOWSETTINGS_H
#define MAINWINDOWSETTINGS_H

#include <QString>

class DatabaseGateway;
class Quik;

// Start settings handed to the main window; the pointers are borrowed.
struct MainWindowSettings
{
    Quik* quik = nullptr;
    QString quikPath;
    DatabaseGateway* gateway = nullptr;
    bool autoDeals = true;
    bool autoOrders = true;
    bool autoCalculation = true;
    int precision = 1;
    QString transaqLogin;
    QString transaqPassword;
    QString transaqIp;
    QString transaqPort;
    QString drivePath;
    int driveTemplate = 0;
};

#endif // MAINWINDOWSETTINGS_H
