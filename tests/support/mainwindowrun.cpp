#include "mainwindowrun.h"

#include "journaltesting.h"
#include "mainwindowsettings.h"

std::unique_ptr<MainWindowRun> MainWindowRun::start(const QString& folder, int driveTemplate, const QString& drivePath)
{
    auto run = std::make_unique<MainWindowRun>();
    run->gateway = std::make_unique<DatabaseGateway>(JournalTesting::connectionTo(folder));
    MainWindowSettings settings;
    settings.gateway = run->gateway.get();
    settings.driveTemplate = driveTemplate;
    settings.drivePath = drivePath;
    run->window = std::make_unique<MainWindow>(settings, &run->config);
    return run;
}

void MainWindowRun::stop(std::unique_ptr<MainWindowRun>& run)
{
    run->window->close();
    run->window.reset();
    run->gateway.reset();
}
