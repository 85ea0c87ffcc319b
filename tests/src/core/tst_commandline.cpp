// The command line as a pure function: fields, printed answers, exit codes.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "commandlineoptions.h"
#include "commandlineparser.h"
#include "debugcapture.h"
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

// Answers `args` as the program does, with the debug lines it logged.
int dispatchCollecting(const QStringList& args, QByteArray* printed, QStringList* debugLines)
{
    DebugCapture capture;
    int result = 0;
    {
        QTextStream stream(printed);
        stream.setCodec("UTF-8");
        result = CommandLineParser::dispatch(CommandLineParser::parse(program(args)), stream);
    }
    *debugLines = capture.lines();
    return result;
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

        QByteArray printed;
        QStringList debugLines;
        const int result = dispatchCollecting(args, &printed, &debugLines);

        QCOMPARE(QString::fromUtf8(printed), QString::fromUtf8(out));
        QCOMPARE(printed, out);
        QCOMPARE(result, code);
        const QStringList expectedLines = debugLine.isEmpty() ? QStringList() : QStringList{debugLine};
        QCOMPARE(debugLines.filter(QRegularExpression(QStringLiteral("^(Started in export mode|Error while processing args)\\.$"))),
                 expectedLines);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.fdb"))));
    }

    // A file argument that Firebird would read as a server's file is refused
    // before anything is attached; local names, also with a ':' deeper in
    // the path, go on to the exporter.
    void serverFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refused");
        QTest::newRow("-T host:path") << QStringList{"--export", "-T", "localhost:/path/old.fdb", "-t", "@journal"}
                                      << "localhost:/path/old.fdb";
        QTest::newRow("-t host/port:path") << QStringList{"-e", "-T", "@journal", "-t", "host/3050:/x.fdb"} << "host/3050:/x.fdb";
        QTest::newRow("-O URL form") << QStringList{"-e", "-T", "@journal", "-O", "inet://host/x", "-t", "@other"} << "inet://host/x";
        QTest::newRow("--db-version host:path") << QStringList{"-e", "--db-version", "host:/x.fdb"} << "host:/x.fdb";
        QTest::newRow("--db-version IPv6") << QStringList{"-e", "--db-version", "[::1]:/x.fdb"} << "[::1]:/x.fdb";
        QTest::newRow("--db-version without a folder") << QStringList{"-e", "--db-version", "host:x.fdb"} << "host:x.fdb";
        QTest::newRow("--db-version /port:path") << QStringList{"-e", "--db-version", "/3050:/x.fdb"} << "/3050:/x.fdb";
        QTest::newRow("relative host/port:path") << QStringList{"-e", "--db-version", "./a:b.fdb"} << "./a:b.fdb";
        QTest::newRow("first of several") << QStringList{"-e", "-T", "a:/1.fdb", "-t", "b:/2.fdb"} << "a:/1.fdb";
        QTest::newRow("absolute path with ':' in a folder") << QStringList{"-e", "--db-version", "@dir/a:b/old.fdb"} << QString();
        QTest::newRow("relative path with ':' in a folder") << QStringList{"-e", "--db-version", "sub/dir/a:b.fdb"} << QString();
        QTest::newRow("transfer from a folder with ':'") << QStringList{"-e", "-T", "@dir/x/y:z.fdb", "-t", "@journal"} << QString();
        QTest::newRow("plain local file") << QStringList{"-e", "--db-version", "@journal"} << QString();
    }

    void serverFilesAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refused);
        QTemporaryDir dir;
        JournalFixture journal;
        JournalFixture other;
        QVERIFY(journal.isValid() && other.isValid());
        auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray journalBefore = bytes(journal.path());
        const QByteArray otherBefore = bytes(other.path());
        for (QString& a : args) {
            if (a == QLatin1String("@journal"))
                a = journal.path();
            else if (a == QLatin1String("@other"))
                a = other.path();
            else
                a.replace(QLatin1String("@dir"), dir.path());
        }

        QByteArray printed;
        QStringList debugLines;
        const int result = dispatchCollecting(args, &printed, &debugLines);

        // The exporter logs every file it tries to attach.
        const QStringList attempts = debugLines.filter(QRegularExpression(QStringLiteral("^Export: ")));
        if (refused.isEmpty()) {
            QVERIFY2(!printed.startsWith("Error: Not a local file"), printed.constData());
            QVERIFY2(!attempts.isEmpty() || result == 0, qPrintable(debugLines.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(QString::fromUtf8(printed), QStringLiteral("Error: Not a local file: %1\n").arg(refused));
        QCOMPARE(result, 1);
        QVERIFY2(attempts.isEmpty(), qPrintable(attempts.join(QLatin1Char('\n'))));
        QCOMPARE(bytes(journal.path()), journalBefore);
        QCOMPARE(bytes(other.path()), otherBefore);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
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
