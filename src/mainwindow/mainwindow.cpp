#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appsettings.h"
#include "displayprecision.h"
#include "drives/alphadirectdbreader.h"
#include "drives/qscalplogparser.h"
#include "guipause.h"
#include "incomingrows.h"
#include "journalpage.h"
#include "l4ifilterswidget.h"
#include "infodialog.h"
#include "importclock.h"
#include "logstream.h"
#include "popuplogwidget.h"
#include "rtsdatadownloader.h"
#include "rtsloader.h"
#include "toolbarwidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QThread>
#include <QTimer>

#include <limits>

static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

namespace {
const int kDealHandOverLimit = 5000;
const int kOrderHandOverLimit = 10000;
// At exit the journal gets this long without progress to take the last rows.
const int kExitPatienceMs = 5000;
const int kKeptLogLines = 200;
}

MainWindow::MainWindow(const MainWindowSettings& startSettings, Json::Value* viewConfig)
    : QMainWindow(nullptr)
    , ui(new Ui::MainWindow)
    , settings(startSettings)
    , log(QStringList() << QStringLiteral("ui"))
    , config(viewConfig)
{
    initResources();
    log.updateLevel();
    ui->setupUi(this);
    setWindowTitle(tr("Журнал Сделок VelmoraTrade"));
    usdDailyTime = QTime(17, 0, 0);
    setDisplayPrecision(settings.precision);

    dataTimer = new QTimer(this);
    driveTimer = new QTimer(this);
    gateway = settings.gateway;
    quik = settings.quik;
    rateDownloader = new RTSDataDownloader(this);
    exchangeLoader = new RtsLoader(this);

    toolBar = new ToolBarWidget(this);
    ui->verticalLayout->insertWidget(0, toolBar);

    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::ClickFocus);

    connect(exchangeLoader, &RtsLoader::requestFinished, this, &MainWindow::rtsLoaderRecv);
    connect(toolBar, &ToolBarWidget::menuAddDeal, this, &MainWindow::actAddDeal);
    connect(toolBar, &ToolBarWidget::menuExportTable, this, &MainWindow::actExportData);
    connect(toolBar, &ToolBarWidget::menuExportDatabase, this, &MainWindow::actExportDatabase);
    connect(toolBar, &ToolBarWidget::menuDeleteCalculated, this, &MainWindow::actDeleteCalculations);
    connect(toolBar, &ToolBarWidget::menuUpdateFilters, this, &MainWindow::actUpdateFilters);
    connect(toolBar, &ToolBarWidget::menuTickers, this, &MainWindow::actCommission);
    connect(toolBar, &ToolBarWidget::menuReferences, this, &MainWindow::actRefs);
    connect(toolBar, &ToolBarWidget::menuOptions, this, &MainWindow::actPreferences);
    connect(toolBar, &ToolBarWidget::menuAbout, this, &MainWindow::actAbout);
    connect(toolBar, &ToolBarWidget::menuImport, this, &MainWindow::actImportData);
    connect(ui->actionImportData, &QAction::triggered, this, &MainWindow::actImportData);
    connect(toolBar, &ToolBarWidget::menuInstruction, this, &MainWindow::actManual);
    connect(statusBar(), &QStatusBar::customContextMenuRequested, this, &MainWindow::statusClicked);
    ui->menuBar->hide();
    connect(toolBar, &ToolBarWidget::menuChartGroupByTrades, this, &MainWindow::actChartGroupByTrades);
    connect(toolBar, &ToolBarWidget::menuChartGroupByDate, this, &MainWindow::actChartGroupByDate);

    filterOwner = nullptr;
    filtersWidget = new FiltersWidget(config, this);
    ui->stackedFiltersWidget->addWidget(filtersWidget);
    ui->stackedFiltersWidget->setMaximumWidth(
        qMax(ui->stackedFiltersWidget->maximumWidth(), filtersWidget->maximumWidth()));
    contestFilters = new L4IFiltersWidget(this);
    ui->stackedFiltersWidget->addWidget(contestFilters);
    ui->stackedFiltersWidget->setCurrentWidget(filtersWidget);

    connect(this, &MainWindow::filtersUpdated, filtersWidget, &FiltersWidget::setUpdatedData);
    connect(filtersWidget, &FiltersWidget::refreshClicked, this, &MainWindow::actRefresh);
    connect(toolBar, &ToolBarWidget::filtersToggled, ui->stackedFiltersWidget, &QWidget::setVisible);
    connect(toolBar, &ToolBarWidget::lockToggled, this, &MainWindow::filtersLockChanged);
    connect(toolBar, &ToolBarWidget::mainSwitched, this, &MainWindow::actSwitch);
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &MainWindow::mainTabChanged);
    if (gateway) {
        connect(gateway, &DatabaseGateway::onStartInsert, this, &MainWindow::dbStartInsert);
        connect(gateway, &DatabaseGateway::onEndInsert, this, &MainWindow::dbEndInsert);
        connect(gateway, &DatabaseGateway::onStartCalc, this, &MainWindow::dbStartCalc);
        connect(gateway, &DatabaseGateway::onEndCalc, this, &MainWindow::dbEndCalc);
        // The lists first, so the refresh that follows sees new names.
        connect(gateway, &DatabaseGateway::onCalculated, this, &MainWindow::actUpdateFilters);
        connect(gateway, &DatabaseGateway::onCalculated, this, &MainWindow::actChangeRefresh);
        connect(gateway, &DatabaseGateway::onDealsCommitted, this, &MainWindow::dealsCommitted);
    }
    connect(dataTimer, &QTimer::timeout, this, &MainWindow::timerTimeout);
    connect(driveTimer, &QTimer::timeout, this, &MainWindow::onTimeoutDriveSynch);
    dataTimer->start(1000);
    driveTimer->start(1000);

    // The loading indicator runs until the first status step.
    loadingLabel = new QLabel;
    loadingHolder = new QWidget;
    loadingHolder->setObjectName(QStringLiteral("loadingHolder"));
    loadingHolder->setStyleSheet(QStringLiteral("border: 0px;"));
    auto* loadingLayout = new QVBoxLayout(loadingHolder);
    loadingLayout->setSpacing(0);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(loadingLabel);
    auto* movie = new QMovie(QStringLiteral(":/images/rc/loading1.gif"));
    movie->setParent(loadingLabel);
    loadingLabel->setMovie(movie);
    movie->start();
    statusBar()->addPermanentWidget(loadingHolder, 0);

    if (gateway)
        gateway->setEdit(false);

    driveFolder = settings.drivePath;
    driveKind = settings.driveTemplate;
    driveReset = false;

    // The first refresh of the Total and Trades pages, once the first show
    // has made them.
    QMetaObject::invokeMethod(this, &MainWindow::actRefresh, Qt::QueuedConnection);
}

MainWindow::~MainWindow()
{
    delete driveTimer;
    driveTimer = nullptr;
    // Rows that arrived after the last hand-over are not lost at exit; once
    // the journal has them, the reader's serial number follows.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    flushPendingRows();
    if (gateway && !driveTrades.isEmpty()) {
        gateway->waitForWrites(kExitPatienceMs);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    destroyDriveReaders();
    releaseImportWizard();
    delete ui;
}

FiltersWidget::FilterData MainWindow::filterData()
{
    return filtersWidget->filterData();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Only the pages with tables that take keys get them; otherwise the key
    // is dropped.
    if (JournalPage* page = keyPage())
        page->keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    AppSettings store;
    store.setValue(QStringLiteral("Precision"), displayPrecision());
    // Trades already queued to the window, then every pending row, go to the journal.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    flushPendingRows();
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown)
        return;
    shown = true;
    createPages();
    placeContestPage();
    if (gateway) {
        connect(gateway, &DatabaseGateway::reqRetFilters, this, &MainWindow::reqRecvFilters);
        connect(gateway, &DatabaseGateway::onInsertNewTickers, this, &MainWindow::recvNewTickers);
    }
    actUpdateFilters();
    startQuikLink();
    GuiPause::pause(200);
    checkUsdRates();
}

void MainWindow::actAbout()
{
    aboutDialog = new InfoDialog(InfoDialog::programVersion(), this);
    connect(aboutDialog, &InfoDialog::closed, this, &MainWindow::aboutClosed);
    aboutDialog->show();
}

void MainWindow::aboutClosed()
{
    // The dialog deletes itself as it closes; the window only forgets it.
    if (sender() == aboutDialog)
        aboutDialog.clear();
}

void MainWindow::flushPendingRows()
{
    if (!gateway)
        return;
    if (!pendingDeals.isEmpty()) {
        gateway->insertDeals(pendingDeals);
        pendingDeals.clear();
    }
    if (!pendingOrders.isEmpty()) {
        gateway->insertOrders(pendingOrders);
        pendingOrders.clear();
    }
}

void MainWindow::timerTimeout()
{
    flushPendingRows();
    usdRateSteps();
    statusStep();
}

void MainWindow::dbStartInsert(int insert_count, int total_count)
{
    Q_UNUSED(insert_count);
    if (total_count > 3000)
        statusState = 1;
}

void MainWindow::dbEndInsert(int inserted_count, int total_count)
{
    if (total_count - inserted_count < 1000 && statusState != 2)
        statusState = 0;
}

void MainWindow::dbStartCalc(int calc_count, int req_count)
{
    Q_UNUSED(req_count);
    if (calc_count > 2000)
        statusState = 2;
}

void MainWindow::dbEndCalc(int calculated_count, int req_count)
{
    Q_UNUSED(calculated_count);
    Q_UNUSED(req_count);
    if (statusState == 0)
        return;
    if (statusState == 2)
        calculationEnd = ImportClock::now();
    statusState = 0;
}

void MainWindow::showBusy(const QString& what)
{
    loadingHolder->show();
    statusBar()->showMessage(what + tr(" Please, wait (don't switch a windows in this program)"));
}

void MainWindow::statusStep()
{
    if (statusState == 1) {
        showBusy(tr("Saving data..."));
    } else if (statusState == 2) {
        showBusy(tr("Calculating data..."));
    } else if (calculationEnd.isValid() && calculationEnd.msecsTo(ImportClock::now()) <= 999) {
        // Also when the end lies ahead of the clock.
        showBusy(tr("Calculating data..."));
    } else {
        hideProgressImg();
    }
}

void MainWindow::hideProgressImg()
{
    loadingHolder->hide();
    statusBar()->clearMessage();
}

void MainWindow::addLogMessage(QString txt)
{
    keptLines.append(txt);
    while (keptLines.size() > kKeptLogLines)
        keptLines.removeFirst();
}

void MainWindow::statusClicked(QPoint p)
{
    auto* popup = new PopupLogWidget(this, keptLines);
    const int bottom = height() - statusBar()->height() + p.y() - 1;
    popup->setGeometry(QRect(QPoint(30, bottom - 300 + 1), QSize(500, 300)));
    popup->show();
    popup->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::appendDeal(const DatabaseGateway::DealRow& row)
{
    if (row.volume < IncomingRows::kMinVolume)
        return false;
    pendingDeals.append(row);
    if (pendingDeals.size() > kDealHandOverLimit && gateway) {
        gateway->insertDeals(pendingDeals);
        pendingDeals.clear();
    }
    return true;
}

void MainWindow::insertDeal(DealData deal)
{
    appendDeal(IncomingRows::dealRow(deal));
}

void MainWindow::insertDealFromDrive(DealDriveData deal)
{
    DatabaseGateway::DealRow row = IncomingRows::dealRow(deal);
    if (!qscalpReader && !alphaReader) {
        appendDeal(row);
        return;
    }
    row.ticket = ++lastTicket;
    driveTrades.append(DriveTrade{row.ticket, deal.serialNumber, false});
    if (!appendDeal(row)) {
        driveTrades.last().handled = true;
        advanceDriveSerial();
    }
}

void MainWindow::dealsCommitted(qulonglong ticket)
{
    bool moved = false;
    for (DriveTrade& trade : driveTrades) {
        if (trade.ticket > ticket)
            break;
        moved = moved || !trade.handled;
        trade.handled = true;
    }
    if (moved)
        advanceDriveSerial();
}

void MainWindow::advanceDriveSerial()
{
    // A reader may hand its trades over out of serial order: the number
    // stored stays below every trade still on its way.
    qint64 lowestOpen = std::numeric_limits<qint64>::max();
    for (const DriveTrade& trade : qAsConst(driveTrades)) {
        if (!trade.handled)
            lowestOpen = qMin(lowestOpen, trade.serial);
    }
    qint64 reached = -1;
    for (auto it = driveTrades.begin(); it != driveTrades.end();) {
        if (it->handled && it->serial < lowestOpen) {
            reached = qMax(reached, it->serial);
            it = driveTrades.erase(it);
        } else {
            ++it;
        }
    }
    if (reached > storedSerial)
        updateLastSNDrive(reached);
}

void MainWindow::quikOrder(OrderData order)
{
    const DatabaseGateway::OrderRow row = IncomingRows::orderRow(order);
    if (row.volume < IncomingRows::kMinVolume)
        return;
    pendingOrders.append(row);
    if (pendingOrders.size() > kOrderHandOverLimit && gateway) {
        gateway->insertOrders(pendingOrders);
        pendingOrders.clear();
    }
}

void MainWindow::insertParams(ParamsData params)
{
    if (gateway)
        gateway->insertParams(params);
    // The Positions page learns of the first sample once it exists.
    paramsReceived = true;
}

void MainWindow::sayDDEParseError(QString title, QString text)
{
    QMessageBox::information(this, title, text, QMessageBox::Ok);
}

void MainWindow::transaqConnected()
{
    LogStream(2, log.categories()) << "Transaq Connected";
}

void MainWindow::transaqDisconnected()
{
    LogStream(2, log.categories()) << "Transaq Disconnected";
}

void MainWindow::transaqError(QString msg)
{
    LogStream(2, log.categories()) << msg;
}

void MainWindow::destroyDriveReaders()
{
    // A reader's destructor asks its thread to end; the thread is then joined
    // here so that it never outlives its object. Its trades already queued
    // to the window come in first, under its own bookkeeping.
    if (qscalpReader || alphaReader)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete qscalpReader;
    qscalpReader = nullptr;
    delete alphaReader;
    alphaReader = nullptr;
    // Trades still on their way belong to the reader that is gone; its
    // successor reads them again after the stored number.
    driveTrades.clear();
    storedSerial = -1;
    for (QThread** thread : {&qscalpThread, &alphaThread}) {
        if (*thread) {
            (*thread)->quit();
            (*thread)->wait();
            delete *thread;
            *thread = nullptr;
        }
    }
}

void MainWindow::onTimeoutDriveSynch()
{
    if (driveReset) {
        driveReset = false;
        destroyDriveReaders();
    }
    if (driveKind == 1) {
        if (driveFolder.isEmpty())
            return;
        if (!qscalpReader) {
            qscalpThread = new QThread;
            const QString path = QDir::toNativeSeparators(driveFolder) + QDir::separator() + QStringLiteral("TradeLog.csv");
            qscalpReader = new QScalpLogParser(path, nullptr);
            storedSerial = storedDriveSerial(QStringLiteral("QScalp_LastSN"));
            connect(qscalpReader, &QScalpLogParser::fileLoaded, this, &MainWindow::showQScalpConnected,
                    Qt::DirectConnection);
            connect(qscalpReader, &QScalpLogParser::fileUnLoaded, this, &MainWindow::showQScalpFailed,
                    Qt::DirectConnection);
            qscalpReader->moveToThread(qscalpThread);
            qscalpThread->start(QThread::InheritPriority);
            connect(qscalpReader, &QScalpLogParser::newDeal, this, &MainWindow::insertDealFromDrive,
                    Qt::QueuedConnection);
            connect(qscalpReader, &QScalpLogParser::iWonnaDie, qscalpThread, &QThread::quit);
        }
        qscalpReader->parseDeals();
    } else if (driveKind == 2) {
        if (!alphaReader) {
            alphaThread = new QThread;
            alphaReader = new AlphaDirectDBReader(nullptr);
            storedSerial = storedDriveSerial(QStringLiteral("AlfaDirectDB_LastSN"));
            alphaReader->moveToThread(alphaThread);
            alphaThread->start(QThread::InheritPriority);
            connect(alphaReader, &AlphaDirectDBReader::newDeal, this, &MainWindow::insertDealFromDrive,
                    Qt::QueuedConnection);
            connect(alphaReader, &AlphaDirectDBReader::iWonnaDie, alphaThread, &QThread::quit);
        }
        alphaReader->parseDeals();
    }
}

void MainWindow::updateLastSNDrive(qlonglong SN)
{
    QString key;
    if (qscalpReader)
        key = QStringLiteral("QScalp_LastSN");
    else if (alphaReader)
        key = QStringLiteral("AlfaDirectDB_LastSN");
    else
        return;
    if (!driveStore)
        driveStore = std::make_unique<AppSettings>();
    driveStore->setValue(key, SN);
    // On disk now: after a crash the next reader starts from here.
    driveStore->sync();
    if (driveStore->status() != QSettings::NoError)
        LogStream(5, log.categories()) << "Can't write" << key << "to the settings file";
    storedSerial = SN;
}

qint64 MainWindow::storedDriveSerial(const QString& key)
{
    if (!driveStore)
        driveStore = std::make_unique<AppSettings>();
    return driveStore->value(key, qint64(-1)).toLongLong();
}

// The two notices are shown without blocking the tick that raised them, so
// that polling goes on while the user has not answered.
void MainWindow::showQScalpConnected()
{
    auto* box = new QMessageBox(QMessageBox::Information, tr("Connection successed!"),
                                tr("Connection with QScalp successful"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void MainWindow::showQScalpFailed()
{
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Connection failed"), tr("Connection with QScalp failed"),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
