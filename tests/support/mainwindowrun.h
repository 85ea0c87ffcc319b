#ifndef MAINWINDOWRUN_H
#define MAINWINDOWRUN_H

#include <QString>

#include <json/value.h>

#include <memory>

#include "databasegateway.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"

// A gateway on the journal in a folder and a main window over it, torn
// down in the program's order.
struct MainWindowRun
{
    std::unique_ptr<DatabaseGateway> gateway;
    Json::Value config;
    std::unique_ptr<MainWindow> window;

    static std::unique_ptr<MainWindowRun> start(const QString& folder, int driveTemplate = 0,
                                                const QString& drivePath = QString());
    // The same with these start settings; their gateway is the run's.
    static std::unique_ptr<MainWindowRun> start(const QString& folder, MainWindowSettings settings);
    // Closes the window, then destroys it and the gateway.
    static void stop(std::unique_ptr<MainWindowRun>& run);
};

#endif // MAINWINDOWRUN_H
