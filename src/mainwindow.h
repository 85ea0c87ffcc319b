#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>

#include "filterswidget.h"
#include "logger.h"
#include "mainwindowsettings.h"

namespace Json {
class Value;
}
namespace Ui {
class MainWindow;
}

class DatabaseGateway;
class Quik;

// The journal's main window: filter panels, page stack and status bar.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(const MainWindowSettings& settings, Json::Value* config);
    ~MainWindow() override;

    // The filter panel's current filter.
    FiltersWidget::FilterData filterData();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Ui::MainWindow* ui;
    FiltersWidget* filtersWidget = nullptr;
    QWidget* filterOwner = nullptr;
    MainWindowSettings settings;
    bool shown = false;
    DatabaseGateway* gateway = nullptr;
    Quik* quik = nullptr;
    Logger log;
    Json::Value* config = nullptr;
    QString driveFolder;
    int driveKind = 0;
    bool driveReset = false;
};

#endif // MAINWINDOW_H
