// The command line as a pure function: fields, printed answers, exit codes.
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "commandlineoptions.h"
#include "commandlineparser.h"
#include "journalfixture.h"

Q_DECLARE_METATYPE(CommandLineOptions)

namespace {

// Exactly as the user reads it.
const char* const kUsage =
    "equity [--export] [options...]\n"
    "   * --export, -e : Режим экспорта.\n"
    " Options:\n"
    "   * --trades-from <filename>, -T <filename>: Имя БД трейдов, откуда экспортируется.\n"
    "   * --trades-to <filename>, -t <filename>: Имя БД трейдов, куда экспортируется.\n"
    "   * --orders-from <filename>, -O <filename>: Имя БД ордеров, откуда экспортируется.\n"
    "   * --db-version <filename> : Выводится в stdout версия указанной базы.\n"
    "   * --workdb-version : Версия в какую експортёр перегоняет.\n"
    "   * --help, -h: Описание команд.\n";

QStringList debugLines;
QMutex debugMutex;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        return;
    QMutexLocker lock(&debugMutex);
    debugLines << text;
}

CommandLineOptions options(bool exportMode, const QString& tradesFrom, const QString& ordersFrom, const QString& tradesTo,
                           bool workdbVersion, const QString& dbVersionFile, bool help, const QString& error)
{
    CommandLineOptions o;
    o.exportMode = exportMode;
    o.tradesFrom = tradesFrom;
    o.ordersFrom = ordersFrom;
    o.tradesTo = tradesTo;
    o.workdbVersion = workdbVersion;
    o.dbVersionFile = dbVersionFile;
    o.help = help;
    o.error = error;
    return o;
}

QString describe(const CommandLineOptions& o)
{
    return QStringLiteral("export=%1 T=[%2] O=[%3] t=[%4] workdb=%5 db-version=[%6] help=%7 error=[%8]")
        .arg(o.exportMode)
        .arg(o.tradesFrom, o.ordersFrom, o.tradesTo)
        .arg(o.workdbVersion)
        .arg(o.dbVersionFile)
        .arg(o.help)
        .arg(o.error);
}

QStringList program(const QStringList& args)
{
    return QStringList{QStringLiteral("/opt/equity/equity")} + args;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLineOptions>("expected");
        const QString none;
        QTest::newRow("nothing") << QStringList() << options(false, none, none, none, false, none, false, none);
        QTest::newRow("--help") << QStringList{"--help"} << options(false, none, none, none, false, none, true, none);
        QTest::newRow("-h") << QStringList{"-h"} << options(false, none, none, none, false, none, true, none);
        QTest::newRow("--export") << QStringList{"--export"} << options(true, none, none, none, false, none, false, none);
        QTest::newRow("-e") << QStringList{"-e"} << options(true, none, none, none, false, none, false, none);
        QTest::newRow("--workdb-version") << QStringList{"--workdb-version"}
                                          << options(false, none, none, none, true, none, false, none);
        QTest::newRow("--db-version file") << QStringList{"--db-version", "/data/old base.fdb"}
                                           << options(false, none, none, none, false, "/data/old base.fdb", false, none);
        QTest::newRow("short transfer forms") << QStringList{"-e", "-T", "a.fdb", "-O", "o.fdb", "-t", "b.fdb"}
                                              << options(true, "a.fdb", "o.fdb", "b.fdb", false, none, false, none);
        QTest::newRow("long transfer forms")
            << QStringList{"--trades-to", "b.fdb", "--orders-from", "o.fdb", "--trades-from", "a.fdb", "--export"}
            << options(true, "a.fdb", "o.fdb", "b.fdb", false, none, false, none);
        QTest::newRow("Cyrillic file name") << QStringList{"-T", "Журнал.fdb"}
                                            << options(false, "Журнал.fdb", none, none, false, none, false, none);
        QTest::newRow("value that looks like an option") << QStringList{"-T", "-e"}
                                                         << options(false, "-e", none, none, false, none, false, none);
        QTest::newRow("empty value") << QStringList{"-e", "--db-version", ""}
                                     << options(true, none, none, none, false, none, false, none);
        QTest::newRow("repeated value keeps the last") << QStringList{"-T", "a", "--trades-from", "b", "-T", "c"}
                                                       << options(false, "c", none, none, false, none, false, none);
        QTest::newRow("repeated flags") << QStringList{"-e", "--export", "-h", "-h"}
                                        << options(true, none, none, none, false, none, true, none);
        QTest::newRow("-T last") << QStringList{"--export", "-T"}
                                 << options(true, none, none, none, false, none, false, "Invalid param for -T");
        QTest::newRow("--orders-from last") << QStringList{"--orders-from"}
                                            << options(false, none, none, none, false, none, false, "Invalid param for --orders-from");
        QTest::newRow("--db-version last") << QStringList{"-e", "--db-version"}
                                           << options(true, none, none, none, false, none, false, "Invalid param for --db-version");
        QTest::newRow("unknown option") << QStringList{"--export", "-x"}
                                        << options(true, none, none, none, false, none, false, "Unrecognized option: -x");
        QTest::newRow("case matters") << QStringList{"--Export"}
                                      << options(false, none, none, none, false, none, false, "Unrecognized option: --Export");
        QTest::newRow("-E is not -e") << QStringList{"-E"} << options(false, none, none, none, false, none, false, "Unrecognized option: -E");
        QTest::newRow("no value syntax") << QStringList{"--trades-from=a.fdb"}
                                         << options(false, none, none, none, false, none, false, "Unrecognized option: --trades-from=a.fdb");
        QTest::newRow("bare word") << QStringList{"a.fdb"} << options(false, none, none, none, false, none, false, "Unrecognized option: a.fdb");
        QTest::newRow("scan stops at the first error") << QStringList{"-T", "a", "-y", "-e", "-z"}
                                                       << options(false, "a", none, none, false, none, false, "Unrecognized option: -y");
        QTest::newRow("-t and -T differ") << QStringList{"-t", "to.fdb"} << options(false, none, none, "to.fdb", false, none, false, none);
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandLineOptions, expected);
        QCOMPARE(describe(CommandLineParser::parse(program(args))), describe(expected));
    }

    void programNameIsNotAnOption()
    {
        QCOMPARE(describe(CommandLineParser::parse(QStringList{QStringLiteral("--export")})),
                 describe(CommandLineOptions()));
        QCOMPARE(describe(CommandLineParser::parse(QStringList())), describe(CommandLineOptions()));
    }

    void dispatch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("debugLine");
        const int normal = CommandLineParser::NormalStart;
        const QByteArray usage(kUsage);
        QTest::newRow("no arguments: normal start") << QStringList() << QByteArray() << normal << QString();
        QTest::newRow("--help alone: normal start") << QStringList{"--help"} << QByteArray() << normal << QString();
        QTest::newRow("options without --export") << QStringList{"-T", "a", "--workdb-version"} << QByteArray() << normal << QString();
        QTest::newRow("-T -e: normal start") << QStringList{"-T", "-e"} << QByteArray() << normal << QString();
        QTest::newRow("error without --export")
            << QStringList{"-x"} << QByteArray("Error: Unrecognized option: -x\n    try --help\n") << 1
            << "Error while processing args.";
        QTest::newRow("--help in export mode") << QStringList{"--export", "--help"} << usage << 0 << "Started in export mode.";
        QTest::newRow("help wins over versions") << QStringList{"--workdb-version", "-e", "--db-version", "x.fdb", "-h"} << usage << 0
                                                 << "Started in export mode.";
        QTest::newRow("working version") << QStringList{"-e", "--workdb-version"} << QByteArray("1.1.17\n") << 0
                                         << "Started in export mode.";
        QTest::newRow("working version wins over a file") << QStringList{"-e", "--workdb-version", "--db-version", "missing.fdb"}
                                                          << QByteArray("1.1.17\n") << 0 << "Started in export mode.";
        QTest::newRow("version of a journal") << QStringList{"-e", "--db-version", "@journal"} << QByteArray("1.1.17\n") << 0
                                              << "Started in export mode.";
        QTest::newRow("version of a missing file") << QStringList{"-e", "--db-version", "missing.fdb"} << QByteArray() << 1
                                                   << "Started in export mode.";
        QTest::newRow("version of a text file") << QStringList{"-e", "--db-version", "@text"} << QByteArray() << 1
                                                << "Started in export mode.";
        QTest::newRow("-T last") << QStringList{"--export", "-T"} << QByteArray("Error: Invalid param for -T\n    try --help\n") << 1
                                 << "Error while processing args.";
        QTest::newRow("-x in export mode") << QStringList{"--export", "-x"}
                                           << QByteArray("Error: Unrecognized option: -x\n    try --help\n") << 1
                                           << "Error while processing args.";
        QTest::newRow("empty --db-version runs the transfer") << QStringList{"--export", "--db-version", ""}
                                                              << QByteArray("Error: Can't open database\n") << 1
                                                              << "Started in export mode.";
        QTest::newRow("missing orders file") << QStringList{"-e", "-T", "@journal", "-O", "missing.fdb", "-t", "@journal"}
                                             << QByteArray("Error: Invalid orders database\n") << 1 << "Started in export mode.";
    }

    void dispatch()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        QFETCH(int, code);
        QFETCH(QString, debugLine);
        QTemporaryDir dir;
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const QString text = dir.filePath(QStringLiteral("text.fdb"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no database\n");
        }
        for (QString& a : args) {
            if (a == QLatin1String("@journal"))
                a = journal.path();
            else if (a == QLatin1String("@text"))
                a = text;
            else if (a == QLatin1String("missing.fdb"))
                a = dir.filePath(a);
        }

        debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        QByteArray printed;
        int result = 0;
        {
            QTextStream stream(&printed);
            stream.setCodec("UTF-8");
            result = CommandLineParser::dispatch(CommandLineParser::parse(program(args)), stream);
        }
        qInstallMessageHandler(previous);

        QCOMPARE(QString::fromUtf8(printed), QString::fromUtf8(out));
        QCOMPARE(printed, out);
        QCOMPARE(result, code);
        const QStringList expectedLines = debugLine.isEmpty() ? QStringList() : QStringList{debugLine};
        QCOMPARE(debugLines.filter(QRegularExpression(QStringLiteral("^(Started in export mode|Error while processing args)\\.$"))),
                 expectedLines);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.fdb"))));
    }

    void usageTextIsNineLines()
    {
        const QStringList lines = CommandLineParser::usageText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(CommandLineParser::usageText() + QLatin1Char('\n'), QString::fromUtf8(kUsage));
        QCOMPARE(CommandLineParser::workingVersion(), QStringLiteral("1.1.17"));
    }

    void offscreenOnlyWithoutAnyDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("offscreen");
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
        QTest::newRow("X display") << QByteArray(":0") << QByteArray() << QByteArray() << false;
        QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << false;
        QTest::newRow("platform chosen") << QByteArray() << QByteArray() << QByteArray("minimal") << false;
    }

    void offscreenOnlyWithoutAnyDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, offscreen);
        const QByteArray saved[3] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
        const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const QByteArray values[3] = {display, wayland, platform};
        for (int i = 0; i < 3; ++i) {
            if (values[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], values[i]);
        }
        const bool result = CommandLineParser::needsOffscreenPlatform();
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
        QCOMPARE(result, offscreen);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
