#include "qmain.h"

#include "appfonts.h"
#include "appsettings.h"
#include "commandlineoptions.h"
#include "commandlineparser.h"
#include "databasegateway.h"
#include "dealdata.h"
#include "dealdrivedata.h"
#include "exporter.h"
#include "firebirdengine.h"
#include "logger.h"
#include "loggerdebuggerwriter.h"
#include "loggermanager.h"
#include "loggerrotatingfilewriter.h"
#include "logstream.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "optionsdialog.h"
#include "orderdata.h"
#include "paramsdata.h"
#include "secretstore.h"
#include "transaq/transaqcredentials.h"
#include "unixsignalwatcher.h"
#include "viewconfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <json/json.h>

#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

void debugLine(const char* file, int line, const char* function, const char* text)
{
    QMessageLogger(file, line, function).debug("%s", text);
}

#define DEBUG_LINE(text) debugLine(__FILE__, __LINE__, Q_FUNC_INFO, text)

void registerRecordTypes()
{
    qRegisterMetaType<OrderData>("OrderData");
    qRegisterMetaType<DealData>("DealData");
    qRegisterMetaType<DealDriveData>("DealDriveData");
    qRegisterMetaType<ParamsData>("ParamsData");
    qRegisterMetaType<QVector<DatabaseGateway::FilterEntry>>("QVector<DatabaseGateway::FilterEntry>");
    qRegisterMetaType<DatabaseGateway::TotalData>("DatabaseGateway::TotalData");
    qRegisterMetaType<QVector<DatabaseGateway::SymbolInfo>>("QVector<DatabaseGateway::SymbolInfo>");
    qRegisterMetaType<QVector<DatabaseGateway::AccountInfo>>("QVector<DatabaseGateway::AccountInfo>");
    qRegisterMetaType<QVector<OptionsDialog::TraderEntry>>("QVector<OptionsDialog::TraderEntry>");
    qRegisterMetaType<OptionsDialog::Settings>("OptionsDialog::Settings");
    qRegisterMetaType<L4IWidget::DealsRequest>("L4IWidget::DealsRequest");
}

MainWindowSettings readStartSettings(AppSettings& store, DatabaseGateway* gateway)
{
    MainWindowSettings s;
    s.quik = nullptr;
    s.gateway = gateway;
    s.precision = store.value(QStringLiteral("Precision"), 1).toInt();
    s.autoDeals = store.value(QStringLiteral("AutoDeals"), true).toBool();
    s.autoOrders = store.value(QStringLiteral("AutoOrders"), true).toBool();
    s.autoCalculation = store.value(QStringLiteral("AutoCalculation"), true).toBool();
    const TransaqCredentials transaq = TransaqCredentials::read(store);
    s.transaqLogin = transaq.login;
    s.transaqPassword = transaq.password;
    s.transaqIp = transaq.host;
    s.transaqPort = transaq.port;
    s.drivePath = store.value(QStringLiteral("DrivePath"), QString()).toString();
    s.driveTemplate = store.value(QStringLiteral("DriveTemplate"), 0).toInt();
    return s;
}

// The empty journal is copied on first start; an existing journal is never
// touched. The data folder and the journal are the user's own: a folder made
// here is owner-only, the copy owner read/write only.
void copyCleanBase(const QString& dataFolder)
{
    const QString journal = dataFolder + QDir::separator() + QStringLiteral("equity.fdb");
    if (QFile::exists(journal))
        return;
    if (!QDir(dataFolder).exists()) {
        QDir().mkpath(QFileInfo(dataFolder).absolutePath());
        if (::mkdir(QFile::encodeName(dataFolder).constData(), 0700) != 0 && !QDir(dataFolder).exists())
            return;
    }
    const QString cleanBase = QCoreApplication::applicationDirPath() + QDir::separator()
        + QStringLiteral("clean_base") + QDir::separator() + QStringLiteral("equity.fdb");
    if (QFile::copy(cleanBase, journal))
        QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner);
}

QString loadStyleSheet()
{
    QFile file(QStringLiteral(":/text/stylesheets.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QByteArray bytes = file.readAll();
    file.close();
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

// The arguments as QCoreApplication::arguments() gives them, before the application exists.
QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int qMain(int argc, char** argv)
{
    Q_INIT_RESOURCE(equity);

    // Without TZ the C library looks at the zone file for every local
    // date-time; naming it once keeps large journals fast to load.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");

    // The export mode and a command-line error end the program before any
    // window: without a display they run on the offscreen platform.
    {
        const CommandLineOptions early = CommandLineParser::parse(rawArguments(argc, argv));
        if ((early.exportMode || !early.error.isEmpty()) && CommandLineParser::needsOffscreenPlatform())
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // 1-2: application, settings store and data folder.
    auto app = std::make_unique<QApplication>(argc, argv);
    AppFonts::install();
    auto store = std::make_unique<AppSettings>();
    const QString dataFolder = store->dataFolder();

    // 3: first-start copy of the empty journal.
    copyCleanBase(dataFolder);

    // 4: logging.
    const QString logPath = QDir::toNativeSeparators(dataFolder + QDir::separator() + QStringLiteral("log.txt"));
    auto logManager = std::make_unique<LoggerManager>();
    logManager->registerWriter(2, QStringLiteral("all"), new LoggerDebuggerWriter());
    logManager->registerWriter(2, QStringLiteral("all"), new LoggerRotatingFileWriter(logPath, 10.0, 5.0));
    auto mainLog = std::make_unique<Logger>(QStringList() << QStringLiteral("main"));
    mainLog->updateLevel();
    LogStream(3, mainLog->categories())
        << (QStringLiteral("\n") + QString(55, QLatin1Char('=')))
        << QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
        << (QString(55, QLatin1Char('=')) + QStringLiteral("\n"));

    // 5-7: translation and style sheet.
    DEBUG_LINE("Application started.");
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("ru"), QCoreApplication::applicationDirPath()))
        app->installTranslator(translator.get());
    DEBUG_LINE("Translator loaded.");
    app->setStyleSheet(loadStyleSheet());
    DEBUG_LINE("Stylesheet loaded.");

    // 8: command line. The export mode and a malformed command line end the
    // program here; in a normal start nothing of it is used.
    auto options = std::make_unique<CommandLineOptions>(CommandLineParser::parse(QCoreApplication::arguments()));
    int exitCode = CommandLineParser::NormalStart;
    {
        QTextStream out(stdout);
        out.setCodec("UTF-8");
        exitCode = CommandLineParser::dispatch(*options, out);
    }
    // The owners above go in reverse order of their making, as at the end.
    if (exitCode != CommandLineParser::NormalStart)
        return exitCode;
    DEBUG_LINE("Args was processed.");

    // 9: schema version of the journal.
    {
        Exporter exporter(nullptr);
        const QString version = exporter.getDbVersion(
            QDir::toNativeSeparators(dataFolder + QDir::separator() + QStringLiteral("equity.fdb")));
        LogStream(3, mainLog->categories()) << "Database version:\t" << version << "\n";
    }

    // SIGTERM and SIGINT close the window through its normal close path. The
    // watcher goes in right after the first attachment, whose engine brings
    // handlers of its own, and before anything can be lost: a signal during
    // the rest of the start-up closes the window as soon as the loop runs.
    auto signalWatcher = std::make_unique<UnixSignalWatcher>();
    QPointer<QWidget> closeOnSignal;
    bool closeRequested = false;
    QObject::connect(signalWatcher.get(), &UnixSignalWatcher::terminationRequested, [&closeOnSignal, &closeRequested] {
        closeRequested = true;
        if (closeOnSignal)
            closeOnSignal->close();
    });

    // 10: record types that cross threads.
    registerRecordTypes();

    // 11: connection record.
    DatabaseGateway::ConnectionInfo connection;
    const bool embedded = FirebirdEngine::isEmbedded();
    if (embedded)
        LogStream(3, mainLog->categories()) << "Embedded database";
    connection.folder = QDir::toNativeSeparators(dataFolder + QDir::separator());
    connection.user = QStringLiteral("SYSDBA");
    connection.password = SecretStore::databasePassword(*store);
    if (!embedded)
        connection.host = QStringLiteral("localhost");

    // 12-13: gateway and start settings.
    auto gateway = std::make_unique<DatabaseGateway>(connection);
    DEBUG_LINE("DBG was started.");
    auto startSettings = std::make_unique<MainWindowSettings>(readStartSettings(*store, gateway.get()));
    DEBUG_LINE("settings.ini was loaded.");

    // 14-15: view configuration and the saved geometry.
    auto root = std::make_unique<Json::Value>(ViewConfig::load(QStringLiteral("settings.json")));
    DEBUG_LINE("settings.json was loaded.");
    const QByteArray geometry = ViewConfig::geometry(*root);

    // 16: main window and the event loop.
    auto window = std::make_unique<MainWindow>(*startSettings, root.get());
    window->show();
    window->restoreGeometry(geometry);
    DEBUG_LINE("MainWindow was showed.");
    closeOnSignal = window.get();
    if (closeRequested)
        QTimer::singleShot(0, window.get(), &QWidget::close);
    const int result = app->exec();
    signalWatcher.reset();

    // 17: save the view configuration.
    ViewConfig::setGeometry(*root, window->saveGeometry());
    ViewConfig::setBeginDate(*root, window->filterData().from);
    ViewConfig::save(*root, QStringLiteral("settings.json"));

    // 18: tear down in reverse order.
    window.reset();
    root.reset();
    startSettings.reset();
    gateway.reset();
    options.reset();
    translator.reset();
    mainLog.reset();
    logManager.reset();
    store.reset();
    app.reset();
    return result;
}
