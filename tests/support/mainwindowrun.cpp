#include "mainwindowrun.h"

#include "journaltesting.h"

std::unique_ptr<MainWindowRun> MainWindowRun::start(const QString& folder, int driveTemplate, const QString& drivePath)
{
    MainWindowSettings settings;
    settings.driveTemplate = driveTemplate;
    settings.drivePath = drivePath;
    return start(folder, settings);
}

std::unique_ptr<MainWindowRun> MainWindowRun::start(const QString& folder, MainWindowSettings settings)
{
    auto run = std::make_unique<MainWindowRun>();
    run->gateway = std::make_unique<DatabaseGateway>(JournalTesting::connectionTo(folder));
    settings.gateway = run->gateway.get();
    run->window = std::make_unique<MainWindow>(settings, &run->config);
    return run;
}

void MainWindowRun::stop(std::unique_ptr<MainWindowRun>& run)
{
    run->window->close();
    run->window.reset();
    run->gateway.reset();
}
