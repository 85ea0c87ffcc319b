#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "loggerconsolewriter.h"
#include "loggerdebuggerwriter.h"
#include "loggerfilewriter.h"
#include "loggermanager.h"
#include "loggerrotatingfilewriter.h"
#include "logstream.h"

namespace {

const QDateTime kTime(QDate(2013, 3, 5), QTime(14, 7, 9, 123));
const qint64 kMb = 1048576;

LogRecord makeRecord(int level, quint32 threadId, const QStringList& categories, const QString& text)
{
    LogRecord r;
    r.time = kTime;
    r.threadId = threadId;
    r.level = level;
    r.categories = categories;
    r.text = text;
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Deterministic content whose every offset is distinguishable from its neighbours.
QByteArray pattern(qint64 size)
{
    QByteArray data(int(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[int(i)] = (i % 97 == 96) ? '\n' : char('!' + (i * 31 + i / 4093) % 90);
    return data;
}

// Redirects a standard stream (by descriptor) into a temporary file.
class StdCapture
{
public:
    explicit StdCapture(int fd) : fd(fd)
    {
        file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        saved = ::dup(fd);
        ::dup2(file.handle(), fd);
    }
    ~StdCapture() { finish(); }
    QByteArray finish()
    {
        if (saved >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(saved, fd);
            ::close(saved);
            saved = -1;
        }
        return readAll(file.fileName());
    }

private:
    int fd;
    int saved = -1;
    QTemporaryFile file;
};

const QByteArray kSavedLine = "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: Saved\n";

} // namespace

class TestLoggerWriters : public QObject
{
    Q_OBJECT

private slots:
    void fileLine_data();
    void fileLine();
    void fileWriterAppendsUtf8();
    void fileWriterRetriesOpen();
    void debuggerLine_data();
    void debuggerLine();
    void consoleOutput_data();
    void consoleOutput();
    void constructorLevels_data();
    void constructorLevels();
    void rotatingClamps_data();
    void rotatingClamps();
    void rotatingCut_data();
    void rotatingCut();
    void rotatingCutsOncePerWriter();
    void rotatingRetriesOpen();
    void rotatingRetriesFailedRead();
    void throughManager();
    void fromAnotherThread();
};

void TestLoggerWriters::fileLine_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint32>("threadId");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString pad50(50, QLatin1Char(' '));
    const QStringList main{"main"};
    QTest::newRow("info") << 3 << 0x1A2Cu << main << "Saved"
                          << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: Saved";
    QTest::newRow("seven hex digits cut") << 3 << 0x1234567u << main << "Saved"
                                          << "`05.03.2013 14:07:09.123` [0x123456; INFO; main]: Saved";
    QTest::newRow("largest id") << 3 << 0xFFFFFFFFu << main << "x"
                                << "`05.03.2013 14:07:09.123` [0xFFFFFF; INFO; main]: x";
    QTest::newRow("zero id") << 3 << 0u << main << "x"
                             << "`05.03.2013 14:07:09.123` [0x000000; INFO; main]: x";
    QTest::newRow("lower-case hex made upper") << 2 << 0xabcdefu << main << "x"
                                               << "`05.03.2013 14:07:09.123` [0xABCDEF; DEBUG; main]: x";
    QTest::newRow("warning") << 4 << 0x1A2Cu << main << "w"
                             << "`05.03.2013 14:07:09.123` [0x001A2C; WARNING; main]: w";
    QTest::newRow("fatal") << 6 << 0x1A2Cu << main << "f"
                           << "`05.03.2013 14:07:09.123` [0x001A2C; FATAL; main]: f";
    QTest::newRow("unknown 7") << 7 << 0x1A2Cu << main << "u"
                               << "`05.03.2013 14:07:09.123` [0x001A2C; UNKNOWN; main]: u";
    QTest::newRow("unknown 0") << 0 << 0x1A2Cu << main << "u"
                               << "`05.03.2013 14:07:09.123` [0x001A2C; UNKNOWN; main]: u";
    QTest::newRow("no categories") << 3 << 0x1A2Cu << QStringList{} << "n"
                                   << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; ]: n";
    QTest::newRow("two categories") << 5 << 0x1A2Cu << QStringList{"db", "user"} << "e"
                                    << "`05.03.2013 14:07:09.123` [0x001A2C; ERROR; db,user]: e";
    QTest::newRow("percent signs kept") << 3 << 0x1A2Cu << QStringList{"%1"} << "100% %2"
                                        << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; %1]: 100% %2";
    QTest::newRow("trace stays on one line") << 1 << 0x1A2Cu << main << "one\r\ntwo\nthree\rfour"
                                             << "`05.03.2013 14:07:09.123` [0x001A2C; TRACE; main]: one  two three four";
    QTest::newRow("three lines indented") << 3 << 0x1A2Cu << main << "one\r\ntwo\r\nthree"
                                          << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: one\n" + pad50
                                                 + "two\n" + pad50 + "three";
    QTest::newRow("empty line disappears") << 3 << 0x1A2Cu << main << "one\n\ntwo"
                                           << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: one\n" + pad50 + "two";
    QTest::newRow("lone carriage return") << 3 << 0x1A2Cu << main << "a\rb\n\r\n\rc"
                                          << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: a\n" + pad50 + "b\n"
                                                 + pad50 + "c";
    QTest::newRow("indent follows prefix width")
        << 5 << 0x1A2Cu << QStringList{"db", "user"} << "a\nb"
        << "`05.03.2013 14:07:09.123` [0x001A2C; ERROR; db,user]: a\n" + QString(54, QLatin1Char(' ')) + "b";
    QTest::newRow("tabs and blanks copied") << 3 << 0x1A2Cu << main << " a\tb "
                                            << "`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]:  a\tb ";
}

void TestLoggerWriters::fileLine()
{
    QFETCH(int, level);
    QFETCH(quint32, threadId);
    QFETCH(QStringList, categories);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    {
        LoggerFileWriter writer(path);
        writer.write(makeRecord(level, threadId, categories, text));
    }
    QCOMPARE(QString::fromUtf8(readAll(path)), expected + QLatin1Char('\n'));
}

void TestLoggerWriters::fileWriterAppendsUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QVERIFY(writeFile(path, "earlier\n"));
    {
        LoggerFileWriter writer(path);
        writer.write(makeRecord(3, 0x1A2C, {"main"}, QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")));
        writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
        // Written and flushed at once, while the file is still open.
        QCOMPARE(readAll(path).count('\n'), 3);
    }
    QCOMPARE(readAll(path),
             "earlier\n`05.03.2013 14:07:09.123` [0x001A2C; INFO; main]: "
             "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"
                 + kSavedLine);
}

void TestLoggerWriters::fileWriterRetriesOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/log.txt");
    LoggerFileWriter writer(path);
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "lost"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(QDir(dir.path()).mkdir("missing"));
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
    QCOMPARE(readAll(path), kSavedLine);
}

void TestLoggerWriters::debuggerLine_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint32>("threadId");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QStringList main{"main"};
    QTest::newRow("info") << 3 << 0x1A2Cu << main << "Saved" << "`14:07:09.123` [0x1A2C; INFO; main]: Saved\n";
    QTest::newRow("seven hex digits kept") << 3 << 0x1234567u << main << "Saved"
                                           << "`14:07:09.123` [0x1234567; INFO; main]: Saved\n";
    QTest::newRow("padded to four") << 2 << 0x5u << main << "x" << "`14:07:09.123` [0x0005; DEBUG; main]: x\n";
    QTest::newRow("trace is indented too")
        << 1 << 0x1A2Cu << main << "a\r\nb"
        << "`14:07:09.123` [0x1A2C; TRACE; main]: a\n" + QString(38, QLatin1Char(' ')) + "b\n";
    QTest::newRow("info lines") << 3 << 0x1A2Cu << main << "a\n\nb"
                                << "`14:07:09.123` [0x1A2C; INFO; main]: a\n" + QString(37, QLatin1Char(' ')) + "b\n";
    QTest::newRow("unknown, no categories") << 9 << 0x1A2Cu << QStringList{} << "u"
                                            << "`14:07:09.123` [0x1A2C; UNKNOWN; ]: u\n";
}

void TestLoggerWriters::debuggerLine()
{
    QFETCH(int, level);
    QFETCH(quint32, threadId);
    QFETCH(QStringList, categories);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    LoggerDebuggerWriter writer;
    QCOMPARE(writer.format(makeRecord(level, threadId, categories, text)), expected);
}

void TestLoggerWriters::consoleOutput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("first");   // constructor arguments, -100 when absent
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QString ru = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    const QByteArray line = "`14:07:09.123` [0x1A2C; DEBUG; main]: hello\n";

    QTest::newRow("console default, debug to stdout")
        << "console" << -100 << -100 << "" << 2 << "hello" << QByteArray("hello\n") << QByteArray();
    QTest::newRow("console default, warning to stderr")
        << "console" << -100 << -100 << "" << 4 << "hello" << QByteArray() << QByteArray("hello\n");
    QTest::newRow("console 2, level 1 to stdout")
        << "console" << 2 << -100 << "" << 1 << "hello" << QByteArray("hello\n") << QByteArray();
    QTest::newRow("console 2, level 2 to stderr")
        << "console" << 2 << -100 << "" << 2 << "hello" << QByteArray() << QByteArray("hello\n");
    QTest::newRow("console keeps inner lines")
        << "console" << -100 << -100 << "" << 5 << "a\nb" << QByteArray() << QByteArray("a\nb\n");
    QTest::newRow("console with codec")
        << "console" << 4 << -100 << "Windows-1251" << 3 << ru << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\n")
        << QByteArray();
    QTest::newRow("debugger default, everything to stderr")
        << "debugger" << -100 << -100 << "" << 2 << "hello" << QByteArray() << line;
    QTest::newRow("debugger 3, level 2 by the console to stderr")
        << "debugger" << 3 << -100 << "" << 2 << "hello" << QByteArray() << line;
    QTest::newRow("debugger 3,4, level 2 by the console to stdout")
        << "debugger" << 3 << 4 << "" << 2 << "hello" << line << QByteArray();
    QTest::newRow("debugger 3,4, level 3 to stderr")
        << "debugger" << 3 << 4 << "" << 3 << "hello" << QByteArray()
        << QByteArray("`14:07:09.123` [0x1A2C; INFO; main]: hello\n");
    QTest::newRow("debugger with codec")
        << "debugger" << 1 << 4 << "Windows-1251" << 2 << ru << QByteArray()
        << QByteArray("`14:07:09.123` [0x1A2C; DEBUG; main]: \xcf\xf0\xe8\xe2\xe5\xf2\n");
}

void TestLoggerWriters::consoleOutput()
{
    QFETCH(QString, kind);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, codecName);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    QTextCodec* codec = codecName.isEmpty() ? nullptr : QTextCodec::codecForName(codecName.toLatin1());
    QVERIFY(codecName.isEmpty() || codec);
    std::unique_ptr<LoggerWriter> writer;
    if (kind == "console") {
        if (first == -100)
            writer.reset(new LoggerConsoleWriter);
        else
            writer.reset(new LoggerConsoleWriter(first, codec));
    } else if (first == -100) {
        writer.reset(new LoggerDebuggerWriter);
    } else if (second == -100) {
        writer.reset(new LoggerDebuggerWriter(first));
    } else {
        writer.reset(new LoggerDebuggerWriter(first, second, codec));
    }

    QByteArray gotOut, gotErr;
    {
        StdCapture captureOut(STDOUT_FILENO);
        StdCapture captureErr(STDERR_FILENO);
        writer->write(makeRecord(level, 0x1A2C, {"main"}, text));
        gotErr = captureErr.finish();
        gotOut = captureOut.finish();
    }
    QCOMPARE(gotOut, out);
    QCOMPARE(gotErr, err);
}

void TestLoggerWriters::constructorLevels_data()
{
    QTest::addColumn<int>("arguments");
    QTest::addColumn<int>("debuggerArg");
    QTest::addColumn<int>("stderrArg");
    QTest::addColumn<int>("debuggerLevel");
    QTest::addColumn<int>("stderrLevel");

    // arguments: 0 default constructor, 1 one level, 2 both levels and codec
    QTest::newRow("debugger default") << 0 << 0 << 0 << 1 << 1;
    QTest::newRow("debugger 3") << 1 << 3 << 0 << 3 << 1;
    QTest::newRow("debugger 0") << 1 << 0 << 0 << 2 << 1;
    QTest::newRow("debugger 7") << 1 << 7 << 0 << 2 << 1;
    QTest::newRow("debugger 1") << 1 << 1 << 0 << 1 << 1;
    QTest::newRow("debugger 6") << 1 << 6 << 0 << 6 << 1;
    QTest::newRow("debugger 5, 2") << 2 << 5 << 2 << 5 << 2;
    QTest::newRow("debugger -1, 9") << 2 << -1 << 9 << 2 << 4;
    QTest::newRow("debugger 6, 0") << 2 << 6 << 0 << 6 << 4;
}

void TestLoggerWriters::constructorLevels()
{
    QFETCH(int, arguments);
    QFETCH(int, debuggerArg);
    QFETCH(int, stderrArg);
    QFETCH(int, debuggerLevel);
    QFETCH(int, stderrLevel);

    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    std::unique_ptr<LoggerDebuggerWriter> writer;
    if (arguments == 0)
        writer.reset(new LoggerDebuggerWriter);
    else if (arguments == 1)
        writer.reset(new LoggerDebuggerWriter(debuggerArg));
    else
        writer.reset(new LoggerDebuggerWriter(debuggerArg, stderrArg, codec));
    QCOMPARE(writer->debuggerLevel(), debuggerLevel);
    QCOMPARE(writer->stderrLevel(), stderrLevel);
    QCOMPARE(writer->codec(), arguments == 2 ? codec : nullptr);

    // The console writer takes the same stderr level rule, with 4 as the default.
    QCOMPARE(LoggerConsoleWriter().stderrLevel(), 4);
    QCOMPARE(LoggerConsoleWriter().codec(), nullptr);
    const int consoleExpected = stderrArg >= 1 && stderrArg <= 6 ? stderrArg : 4;
    QCOMPARE(LoggerConsoleWriter(stderrArg).stderrLevel(), consoleExpected);
    LoggerConsoleWriter withCodec(stderrArg, codec);
    QCOMPARE(withCodec.stderrLevel(), consoleExpected);
    QCOMPARE(withCodec.codec(), codec);
}

void TestLoggerWriters::rotatingClamps_data()
{
    QTest::addColumn<double>("maxIn");
    QTest::addColumn<double>("keepIn");
    QTest::addColumn<double>("maxOut");
    QTest::addColumn<double>("keepOut");

    QTest::newRow("program values") << 10.0 << 5.0 << 10.0 << 5.0;
    QTest::newRow("max 0.1 raised, keep 0.05 off") << 0.1 << 0.05 << 0.4 << -1.0;
    QTest::newRow("keep 800 lowered") << 2000.0 << 800.0 << 1000.0 << 500.0;
    QTest::newRow("bounds kept") << 0.4 << 0.1 << 0.4 << 0.1;
    QTest::newRow("upper bounds kept") << 1000.0 << 500.0 << 1000.0 << 500.0;
    QTest::newRow("negative") << -3.0 << -1.0 << 0.4 << -1.0;
    QTest::newRow("not a number") << qQNaN() << qQNaN() << 0.4 << -1.0;
}

void TestLoggerWriters::rotatingClamps()
{
    QFETCH(double, maxIn);
    QFETCH(double, keepIn);
    QFETCH(double, maxOut);
    QFETCH(double, keepOut);

    LoggerRotatingFileWriter writer("log.txt", maxIn, keepIn);
    QCOMPARE(writer.maxSizeMb(), maxOut);
    QCOMPARE(writer.keepSizeMb(), keepOut);
    QCOMPARE(writer.path(), QStringLiteral("log.txt"));

    LoggerRotatingFileWriter::Settings settings;
    settings.path = "other.txt";
    settings.maxSizeMb = maxIn;
    settings.keepSizeMb = keepIn;
    LoggerRotatingFileWriter fromSettings(settings);
    QCOMPARE(fromSettings.maxSizeMb(), maxOut);
    QCOMPARE(fromSettings.keepSizeMb(), keepOut);
    QCOMPARE(fromSettings.path(), QStringLiteral("other.txt"));
}

void TestLoggerWriters::rotatingCut_data()
{
    QTest::addColumn<qint64>("size");    // -1: no file
    QTest::addColumn<double>("maxMb");
    QTest::addColumn<double>("keepMb");
    QTest::addColumn<qint64>("kept");    // bytes of the old file that remain, from its end

    QTest::newRow("12 MB cut to 5 MB") << 12 * kMb << 10.0 << 5.0 << 5 * kMb;
    QTest::newRow("exactly 10 MB not cut") << 10 * kMb << 10.0 << 5.0 << 10 * kMb;
    QTest::newRow("one byte over is cut") << 10 * kMb + 1 << 10.0 << 5.0 << 5 * kMb;
    QTest::newRow("keep 0.05 never cuts") << 12 * kMb << 10.0 << 0.05 << 12 * kMb;
    QTest::newRow("max 0.1 means 0.4, below") << qint64(0.3 * kMb) << 0.1 << 0.1 << qint64(0.3 * kMb);
    QTest::newRow("max 0.1 means 0.4, above") << kMb / 2 << 0.1 << 0.1 << qint64(104857);
    QTest::newRow("kept size rounded down") << kMb << 0.5 << 0.3 << qint64(314572);
    QTest::newRow("10000 bytes to drop is too little") << qint64(419430 + 10000) << 0.4 << 0.4
                                                       << qint64(419430 + 10000);
    QTest::newRow("10001 bytes to drop") << qint64(419430 + 10001) << 0.4 << 0.4 << qint64(419430);
    QTest::newRow("no file") << qint64(-1) << 10.0 << 5.0 << qint64(0);
    QTest::newRow("empty file") << qint64(0) << 0.4 << 0.1 << qint64(0);
}

void TestLoggerWriters::rotatingCut()
{
    QFETCH(qint64, size);
    QFETCH(double, maxMb);
    QFETCH(double, keepMb);
    QFETCH(qint64, kept);

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const QByteArray old = pattern(qMax<qint64>(size, 0));
    if (size >= 0)
        QVERIFY(writeFile(path, old));
    {
        LoggerRotatingFileWriter writer(path, maxMb, keepMb);
        writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
        writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
    }
    const QByteArray now = readAll(path);
    QCOMPARE(now.size(), int(kept + 2 * kSavedLine.size()));
    // The kept part starts exactly at its byte offset, wherever that is in a line.
    QVERIFY(now.left(int(kept)) == old.right(int(kept)));
    QCOMPARE(now.mid(int(kept)), kSavedLine + kSavedLine);
}

void TestLoggerWriters::rotatingCutsOncePerWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const QByteArray old = pattern(12 * kMb);
    QVERIFY(writeFile(path, old));

    QByteArray expected = old.right(int(5 * kMb)) + kSavedLine;
    {
        LoggerRotatingFileWriter writer(path, 10.0, 5.0);
        writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
        QCOMPARE(readAll(path), expected);

        // The file grows beyond the maximum during the run: no second cut.
        QFile grow(path);
        QVERIFY(grow.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(grow.write(old), qint64(old.size()));
        grow.close();
        writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
        expected += old + kSavedLine;
        QCOMPARE(readAll(path).size(), expected.size());
        QVERIFY(readAll(path) == expected);
    }
    // The next run cuts it.
    LoggerRotatingFileWriter next(path, 10.0, 5.0);
    next.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
    QVERIFY(readAll(path) == expected.right(int(5 * kMb)) + kSavedLine);
}

void TestLoggerWriters::rotatingRetriesOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/log.txt");
    LoggerRotatingFileWriter writer(path, 10.0, 5.0);
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "lost"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(QDir(dir.path()).mkdir("missing"));
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
    QCOMPARE(readAll(path), kSavedLine);
}

void TestLoggerWriters::rotatingRetriesFailedRead()
{
    if (::geteuid() == 0)
        QSKIP("file permissions do not stop the super-user");
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const QByteArray old = pattern(12 * kMb);
    QVERIFY(writeFile(path, old));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);

    LoggerRotatingFileWriter writer(path, 10.0, 5.0);
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "lost"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    QCOMPARE(QFileInfo(path).size(), qint64(old.size()));

    // The cut is tried again with the next record.
    writer.write(makeRecord(3, 0x1A2C, {"main"}, "Saved"));
    QVERIFY(readAll(path) == old.right(int(5 * kMb)) + kSavedLine);
}

void TestLoggerWriters::throughManager()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.txt");
    const QString rotating = dir.filePath("log.txt");
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new LoggerFileWriter(plain));
        manager.registerWriter(2, QStringLiteral("main"), new LoggerRotatingFileWriter(rotating, 10.0, 5.0));
        LoggerManager::enqueue(kTime, 0x1A2C, 3, {"main"}, "Saved\r\n ");
        LoggerManager::enqueue(kTime, 0x1A2C, 7, {}, "");
    }
    const QByteArray unknown = "`05.03.2013 14:07:09.123` [0x001A2C; UNKNOWN; ]: \n";
    QCOMPARE(readAll(plain), kSavedLine + unknown);
    QCOMPARE(readAll(rotating), kSavedLine);
}

void TestLoggerWriters::fromAnotherThread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    quint32 workerId = 0;
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new LoggerRotatingFileWriter(path, 10.0, 5.0));
        std::thread worker([&workerId] {
            workerId = quint32(::syscall(SYS_gettid));
            LogStream(3, QStringList{"rts"}) << "from worker" << 42;
        });
        worker.join();
    }
    QVERIFY(workerId != quint32(::syscall(SYS_gettid)));
    const QString content = QString::fromUtf8(readAll(path));
    const QRegularExpression line(QStringLiteral(
        "^`\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}` \\[0x([0-9A-F]{6}); INFO; rts\\]: from worker 42\n$"));
    const QRegularExpressionMatch match = line.match(content);
    QVERIFY2(match.hasMatch(), qPrintable(content));
    QCOMPARE(match.captured(1), QString::number(workerId, 16).toUpper().rightJustified(6, QLatin1Char('0')));
}

QTEST_GUILESS_MAIN(TestLoggerWriters)
#include "tst_loggerwriters.moc"
