#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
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
class InfoDialog;
class ToolBarWidget;
class QLabel;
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
    // 0 idle, 1 saving, 2 calculating.
    int status() const { return statusState; }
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

    // The worker's batches, turned into the status state.
    void dbStartInsert(int insert_count, int total_count);
    void dbEndInsert(int inserted_count, int total_count);
    void dbStartCalc(int calc_count, int req_count);
    void dbEndCalc(int calculated_count, int req_count);
    // Opens the kept log lines above the clicked point of the status bar.
    void statusClicked(QPoint p);
    void addLogMessage(QString txt);
    void hideProgressImg();
    // The About dialog, modeless; each one deletes itself when it closes.
    void actAbout();
    void aboutClosed();

    void onTimeoutDriveSynch();
    // Stores the drive reader's serial number, written through to disk.
    void updateLastSNDrive(qlonglong SN);
    // The gateway's report that the rows up to `ticket` are handled.
    void dealsCommitted(qulonglong ticket);

signals:
    void filtersUpdated(FiltersWidget::FilterData d);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The last step of the data timer: the status state as a message.
    void statusStep();
    void showBusy(const QString& what);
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
    ToolBarWidget* toolBar = nullptr;
    QPointer<InfoDialog> aboutDialog;
    QWidget* filterOwner = nullptr;
    MainWindowSettings settings;
    bool shown = false;
    DatabaseGateway* gateway = nullptr;
    QTimer* dataTimer = nullptr;
    Quik* quik = nullptr;
    Logger log;
    int statusState = 0; // 0 idle, 1 saving, 2 calculating
    QDateTime calculationEnd;
    QLabel* loadingLabel = nullptr;
    QWidget* loadingHolder = nullptr;
    QStringList keptLines;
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
