#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appsettings.h"
#include "databasegateway.h"
#include "displayprecision.h"

#include <QCloseEvent>

MainWindow::MainWindow(const MainWindowSettings& startSettings, Json::Value* viewConfig)
    : QMainWindow(nullptr)
    , ui(new Ui::MainWindow)
    , settings(startSettings)
    , log(QStringList() << QStringLiteral("ui"))
    , config(viewConfig)
{
    log.updateLevel();
    ui->setupUi(this);
    setWindowTitle(tr("Журнал Сделок VelmoraTrade"));
    setDisplayPrecision(settings.precision);

    gateway = settings.gateway;
    quik = settings.quik;

    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    ui->menuBar->hide();

    filterOwner = nullptr;
    filtersWidget = new FiltersWidget(config, this);
    ui->stackedFiltersWidget->addWidget(filtersWidget);
    ui->stackedFiltersWidget->setCurrentWidget(filtersWidget);

    if (gateway)
        gateway->setEdit(false);

    driveFolder = settings.drivePath;
    driveKind = settings.driveTemplate;
    driveReset = false;
}

MainWindow::~MainWindow()
{
    delete ui;
}

FiltersWidget::FilterData MainWindow::filterData()
{
    return filtersWidget->filterData();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Only the journal pages take key presses; without one the key is dropped.
    Q_UNUSED(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    AppSettings store;
    store.setValue(QStringLiteral("Precision"), displayPrecision());
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown)
        return;
    shown = true;
}
