// Starts the real program in a sandbox and ends it the way a Linux session does.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <json/json.h>

#include <csignal>
#include <sys/types.h>

#include "viewconfig.h"

namespace {

const QFile::Permissions kAnyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir sandbox;

    QString configHome() const { return sandbox.path() + QStringLiteral("/config/deeper/still"); }
    QString dataFolder() const { return configHome() + QStringLiteral("/Orvane/VelmoraTrade"); }
    QString workDir() const { return sandbox.path() + QStringLiteral("/work"); }
    QString logPath() const { return dataFolder() + QStringLiteral("/log.txt"); }
    QString jsonPath() const { return workDir() + QStringLiteral("/settings.json"); }

    // Runs the program until its window is up, then sends it `signalNumber`.
    bool runOnce(int signalNumber, const QString& program = QStringLiteral(EQUITY_BINARY), QByteArray* out = nullptr,
                 const char* marker = "MainWindow was showed.")
    {
        QDir().mkpath(workDir());
        const int linesBefore = readAll(logPath()).count(marker);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_DATA_HOME"), sandbox.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workDir());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, QStringList());
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (readAll(logPath()).count(marker) <= linesBefore && timer.elapsed() < 60000) {
            if (process.state() != QProcess::Running)
                break;
            QTest::qWait(10);
        }
        if (process.state() != QProcess::Running)
            return false;
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        const bool finished = process.waitForFinished(30000);
        if (out)
            *out = process.readAll();
        if (!finished) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    Json::Value savedConfig()
    {
        return ViewConfig::load(jsonPath());
    }

private slots:
    void init()
    {
        QVERIFY(sandbox.isValid());
        QDir(sandbox.path()).removeRecursively();
        QDir().mkpath(sandbox.path());
    }

    void firstStartCreatesDataFolderJournalAndLog()
    {
        QVERIFY(!QDir(configHome()).exists());
        QVERIFY(runOnce(SIGTERM));

        QVERIFY(QFile::exists(dataFolder() + QStringLiteral("/equity.fdb")));
        QFile journal(dataFolder() + QStringLiteral("/equity.fdb"));
        // The trader's data is the trader's own.
        QCOMPARE(journal.permissions() & kAnyone, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(dataFolder()).permissions() & kAnyone,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QStringList lines = QString::fromUtf8(readAll(logPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 3);
        const QRegularExpression prefix(
            QStringLiteral("^`\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}` \\[0x[0-9A-F]{6}; "
                           "(TRACE|DEBUG|INFO|WARNING|ERROR|FATAL|UNKNOWN); [a-z_,]*\\]: "));
        // The banner: an empty first line of text, then the framed date.
        QVERIFY2(prefix.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("; INFO; main]: ")), qPrintable(lines[0]));
        const int indent = lines[0].size();
        const QString frame(55, QLatin1Char('='));
        QVERIFY(lines[1].startsWith(QString(indent, QLatin1Char(' ')) + frame + QLatin1Char(' ')));
        QVERIFY(lines[1].endsWith(QLatin1Char(' ') + frame));
        for (const QString& line : lines)
            QVERIFY2(prefix.match(line).hasMatch() || line.startsWith(QString(indent, QLatin1Char(' '))), qPrintable(line));

        const QString log = lines.join(QLatin1Char('\n'));
        for (const char* text : {"Application started.", "Translator loaded.", "Stylesheet loaded.", "Args was processed.",
                                 "Database version:\t1.1.17", "DBG was started.", "settings.ini was loaded.",
                                 "settings.json was loaded.", "MainWindow was showed."})
            QVERIFY2(log.contains(QLatin1String(text)), text);
        QVERIFY(log.indexOf(QLatin1String("Application started.")) < log.indexOf(QLatin1String("MainWindow was showed.")));

        const Json::Value config = savedConfig();
        QVERIFY(config["main_window"]["geometry_data"].isArray());
        QVERIFY(config["main_window"]["geometry_data"].size() > 0);
        for (const Json::Value& v : config["main_window"]["geometry_data"])
            QVERIFY(v.isInt() && v.asInt() >= -128 && v.asInt() <= 127);
        QCOMPARE(QString::fromStdString(config["filter"]["begin_dt"].asString()), QStringLiteral("20130101000000"));
    }

    // A signal while the window is still being built closes it as usual,
    // once the event loop runs.
    void aSignalDuringStartUpStillClosesNormally()
    {
        QVERIFY(runOnce(SIGTERM, QStringLiteral(EQUITY_BINARY), nullptr, "Database init success"));
        QVERIFY(QFile::exists(jsonPath()));
        QVERIFY(readAll(logPath()).contains("MainWindow was showed."));
    }

    void anExistingDataFolderKeepsItsPermissions()
    {
        QDir().mkpath(dataFolder());
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dataFolder(), open));
        QVERIFY(runOnce(SIGTERM));
        QCOMPARE(QFileInfo(dataFolder()).permissions() & kAnyone, open);
        QCOMPARE(QFile(dataFolder() + QStringLiteral("/equity.fdb")).permissions() & kAnyone,
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    void aDeeplyNestedViewConfigurationStartsEmpty()
    {
        QDir().mkpath(workDir());
        writeAll(jsonPath(), QByteArray(2000, '[') + QByteArray(2000, ']'));
        QVERIFY(runOnce(SIGTERM));
        QVERIFY(savedConfig()["main_window"]["geometry_data"].isArray());
        const QString log = QString::fromUtf8(readAll(logPath()));
        QVERIFY2(log.contains(QLatin1String("settings.json could not be read (")), qPrintable(log.right(2000)));
        QVERIFY(log.contains(QLatin1String("the view configuration starts empty")));
    }

    void existingJournalIsNeverOverwritten()
    {
        QDir().mkpath(dataFolder());
        const QByteArray notAJournal("this is not a journal, and it must stay as it is\n");
        writeAll(dataFolder() + QStringLiteral("/equity.fdb"), notAJournal);
        QVERIFY(runOnce(SIGTERM));
        QCOMPARE(readAll(dataFolder() + QStringLiteral("/equity.fdb")), notAJournal);
        QVERIFY(readAll(logPath()).contains("Can't open database: "));
    }

    void interruptAlsoClosesNormallyAndGeometryComesBack()
    {
        QVERIFY(runOnce(SIGINT));
        QVERIFY(QFile::exists(jsonPath()));

        // A geometry of our own goes in (wider than the tool bar needs); the
        // next run must restore and save it back.
        QWidget probe;
        probe.resize(1100, 500);
        probe.move(40, 30);
        probe.show();
        Json::Value config = savedConfig();
        ViewConfig::setGeometry(config, probe.saveGeometry());
        QVERIFY(ViewConfig::save(config, jsonPath()));

        QVERIFY(runOnce(SIGTERM));
        QWidget check;
        QVERIFY(check.restoreGeometry(ViewConfig::geometry(savedConfig())));
        QCOMPARE(check.size(), QSize(1100, 500));
    }

    void badViewConfigurationDoesNotStopTheProgram_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("invalid") << QByteArray("{ \"main_window\": { \"geometry_data\": [1, 2") << true;
        QTest::newRow("array") << QByteArray("[1, 2, 3]") << true;
        QTest::newRow("number") << QByteArray("42") << true;
        QTest::newRow("wrong member types") << QByteArray("{\"main_window\": 5, \"filter\": \"x\"}") << true;
        QTest::newRow("strings in geometry") << QByteArray("{\"main_window\": {\"geometry_data\": [\"a\", 1.5e40]}}") << true;
    }

    void badViewConfigurationDoesNotStopTheProgram()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, present);
        QDir().mkpath(workDir());
        if (present)
            writeAll(jsonPath(), contents);
        QVERIFY(runOnce(SIGTERM));
        const Json::Value config = savedConfig();
        QVERIFY(config["main_window"]["geometry_data"].isArray());
        QVERIFY(config["filter"]["begin_dt"].isString());
    }

    void missingCleanBaseAndTranslationDoNotStopTheProgram()
    {
        // A copy of the program in a folder with neither clean_base nor ru.qm.
        const QString bare = sandbox.path() + QStringLiteral("/bare");
        QDir().mkpath(bare);
        const QString program = bare + QStringLiteral("/equity");
        QVERIFY(QFile::copy(QStringLiteral(EQUITY_BINARY), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QVERIFY(runOnce(SIGTERM, program));
        QVERIFY(!QFile::exists(dataFolder() + QStringLiteral("/equity.fdb")));
        const QByteArray log = readAll(logPath());
        QVERIFY(log.contains("Translator loaded."));
        QVERIFY(log.contains("Wrong database folder"));
        QVERIFY(QFile::exists(jsonPath()));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
