#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QList>
#include <QMainWindow>

#include <memory>

#include "databasegateway.h"
#include "dealdata.h"
#include "dealdrivedata.h"
#include "filterswidget.h"
#include "logger.h"
#include "mainwindowsettings.h"
#include "orderdata.h"
#include "paramsdata.h"

namespace Json {
class Value;
}
namespace Ui {
class MainWindow;
}

class AlphaDirectDBReader;
class AppSettings;
class QScalpLogParser;
class QThread;
class QTimer;
class Quik;

// The journal's main window: filter panels, page stack and status bar; the
// only producer of the gateway's write queues.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(const MainWindowSettings& settings, Json::Value* config);
    ~MainWindow() override;

    // The filter panel's current filter.
    FiltersWidget::FilterData filterData();

    const QList<DatabaseGateway::DealRow>& pendingDealRows() const { return pendingDeals; }
    const QList<DatabaseGateway::OrderRow>& pendingOrderRows() const { return pendingOrders; }

public slots:
    void timerTimeout();
    void insertDeal(DealData deal);
    void insertDealFromDrive(DealDriveData deal);
    void quikOrder(OrderData order);
    void insertParams(ParamsData params);
    void sayDDEParseError(QString title, QString text);
    void transaqConnected();
    void transaqDisconnected();
    void transaqError(QString msg);

    void onTimeoutDriveSynch();
    // Stores the drive reader's serial number, written through to disk.
    void updateLastSNDrive(qlonglong SN);
    // The gateway's report that the rows up to `ticket` are handled.
    void dealsCommitted(qulonglong ticket);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // False when the row is dropped.
    bool appendDeal(const DatabaseGateway::DealRow& row);
    // Stores the highest serial number whose trades are all handled.
    void advanceDriveSerial();
    qint64 storedDriveSerial(const QString& key);
    // Hands every pending row to the gateway.
    void flushPendingRows();
    void destroyDriveReaders();
    void showQScalpConnected();
    void showQScalpFailed();

    Ui::MainWindow* ui;
    FiltersWidget* filtersWidget = nullptr;
    QWidget* filterOwner = nullptr;
    MainWindowSettings settings;
    bool shown = false;
    DatabaseGateway* gateway = nullptr;
    QTimer* dataTimer = nullptr;
    Quik* quik = nullptr;
    Logger log;
    QList<DatabaseGateway::OrderRow> pendingOrders;
    QList<DatabaseGateway::DealRow> pendingDeals;
    QTimer* driveTimer = nullptr;
    bool paramsReceived = false;
    QScalpLogParser* qscalpReader = nullptr;
    QThread* qscalpThread = nullptr;
    AlphaDirectDBReader* alphaReader = nullptr;
    QThread* alphaThread = nullptr;
    // Kept open while the drives poll: one store per serial number would
    // write the settings file once for every line taken.
    std::unique_ptr<AppSettings> driveStore;
    Json::Value* config = nullptr;
    QString driveFolder;
    int driveKind = 0;
    bool driveReset = false;
    // Trades of the current reader not yet known to be in the journal, in
    // hand-over order. The stored serial number never passes one of them,
    // so a crash loses no trade: the next reader reads them again.
    struct DriveTrade
    {
        quint64 ticket = 0;
        qint64 serial = 0;
        bool handled = false;
    };
    QList<DriveTrade> driveTrades;
    quint64 lastTicket = 0;
    qint64 storedSerial = -1;
};

#endif // MAINWINDOW_H
