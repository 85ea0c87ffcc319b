#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSharedPointer>
#include <QtTest>

#include <memory>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "logger.h"
#include "loggermanager.h"
#include "loggerwriter.h"

namespace {

// Records seen by a writer; outlives the writer, which the manager may delete.
struct Sink
{
    QMutex mutex;
    QVector<LogRecord> records;
    QSemaphore entered;   // released when the gate record arrives
    QSemaphore release;   // the writer waits here after the gate record
    QString gateText;     // empty: no gate
    QString warnText;     // a record with this text makes the writer raise a Qt warning

    int count()
    {
        QMutexLocker locker(&mutex);
        return records.size();
    }
    QVector<LogRecord> all()
    {
        QMutexLocker locker(&mutex);
        return records;
    }
    QStringList texts()
    {
        QStringList result;
        for (const LogRecord& r : all())
            result << r.text;
        return result;
    }
};

class CaptureWriter : public LoggerWriter
{
public:
    explicit CaptureWriter(QSharedPointer<Sink> sink) : sink(std::move(sink)) {}

    void output(const LogRecord& record, const QString&) override
    {
        {
            QMutexLocker locker(&sink->mutex);
            sink->records.append(record);
        }
        if (!sink->gateText.isEmpty() && record.text == sink->gateText) {
            sink->entered.release();
            sink->release.acquire();
        }
        if (!sink->warnText.isEmpty() && record.text == sink->warnText)
            qWarning("raised inside a writer");
    }

private:
    QSharedPointer<Sink> sink;
};

struct Registration
{
    int level;
    QString categories; // one list element, parsed by the manager
};

quint32 kernelThreadId()
{
    return quint32(::syscall(SYS_gettid));
}

} // namespace

Q_DECLARE_METATYPE(QVector<Registration>)
Q_DECLARE_METATYPE(QtMsgType)

class TestLoggerManager : public QObject
{
    Q_OBJECT

private slots:
    void parseCategories_data();
    void parseCategories();
    void channelLevel_data();
    void channelLevel();
    void laterWriterGetsMessagesButNoLevel();
    void noManager();
    void trailingWhitespace_data();
    void trailingWhitespace();
    void recordStamp();
    void stampIsLocalTime();
    void categoryMatching_data();
    void categoryMatching();
    void queueCap_data();
    void queueCap();
    void everythingQueuedIsWritten();
    void watchedWriter();
    void qtMessages_data();
    void qtMessages();
    void handlerInstalledAndRestored();
    void messageFromWriterIsQueued();
    void secondManagerIsInactive();
};

void TestLoggerManager::parseCategories_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("blank after comma") << QStringList{"Main, db"} << QStringList{"main"};
    QTest::newRow("short and digit dropped, dash kept")
        << QStringList{"a", "9x", "ab-c"} << QStringList{"ab-c"};
    QTest::newRow("list entry with two parts") << QStringList{"user,db"} << QStringList{"user", "db"};
    QTest::newRow("duplicates keep first") << QStringList{"db,UI", "Db", "ui", "user"}
                                           << QStringList{"db", "ui", "user"};
    QTest::newRow("empty parts") << QStringList{",,db,,", "", ","} << QStringList{"db"};
    QTest::newRow("underscore rules") << QStringList{"_x", "x_", "X1", "a_b"} << QStringList{"x_", "x1", "a_b"};
    QTest::newRow("leading blank") << QStringList{" db", "\tui"} << QStringList{};
    QTest::newRow("taken whole after prefix") << QStringList{"ab cd", "Qt.Core"} << QStringList{"ab cd", "qt.core"};
    QTest::newRow("non-ascii start") << QStringList{QStringLiteral("\u0431\u0434"), QStringLiteral("a\u0431")}
                                     << QStringList{};
    QTest::newRow("non-ascii after prefix") << QStringList{QStringLiteral("ab\u00C9")}
                                            << QStringList{QStringLiteral("ab\u00E9")};
    QTest::newRow("all") << QStringList{"ALL"} << QStringList{"all"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestLoggerManager::parseCategories()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    QCOMPARE(LoggerManager::parseCategories(input), expected);
}

void TestLoggerManager::channelLevel_data()
{
    QTest::addColumn<QVector<Registration>>("writers");
    QTest::addColumn<QStringList>("channel");
    QTest::addColumn<int>("expected");

    const QVector<Registration> all2{{2, "all"}};
    QTest::newRow("all 2, db") << all2 << QStringList{"db"} << 2;
    QTest::newRow("all 2, ui user") << all2 << QStringList{"ui", "user"} << 2;
    QTest::newRow("all 2, no categories") << all2 << QStringList{} << 2;

    const QVector<Registration> db1{{1, "db"}};
    QTest::newRow("db 1, db") << db1 << QStringList{"db"} << 1;
    QTest::newRow("db 1, ui") << db1 << QStringList{"ui"} << 0;
    QTest::newRow("db 1, channel spelled DB") << db1 << QStringList{"DB"} << 1;
    QTest::newRow("db 1, no categories") << db1 << QStringList{} << 0;

    QTest::newRow("lowest of all and category")
        << QVector<Registration>{{5, "all"}, {3, "db"}} << QStringList{"db"} << 3;
    QTest::newRow("all lower than category")
        << QVector<Registration>{{2, "all"}, {4, "db"}} << QStringList{"db"} << 2;
    QTest::newRow("lowest of channel categories")
        << QVector<Registration>{{4, "db"}, {2, "user"}} << QStringList{"db", "user"} << 2;
    QTest::newRow("same category twice keeps lower")
        << QVector<Registration>{{5, "db"}, {3, "db"}, {4, "db"}} << QStringList{"db"} << 3;
    QTest::newRow("registered list with blank part")
        << QVector<Registration>{{3, "Main, db"}} << QStringList{"db"} << 0;
    QTest::newRow("registered list with blank part, main")
        << QVector<Registration>{{3, "Main, db"}} << QStringList{"main"} << 3;
    QTest::newRow("registered two-part entry")
        << QVector<Registration>{{4, "user,db"}} << QStringList{"db"} << 4;

    // Registration clamps: below 1 becomes 2, above 6 becomes 6.
    QTest::newRow("registered 0") << QVector<Registration>{{0, "db"}} << QStringList{"db"} << 2;
    QTest::newRow("registered -3") << QVector<Registration>{{-3, "db"}} << QStringList{"db"} << 2;
    QTest::newRow("registered 7") << QVector<Registration>{{7, "db"}} << QStringList{"db"} << 6;
    QTest::newRow("registered 1") << QVector<Registration>{{1, "db"}} << QStringList{"db"} << 1;
    QTest::newRow("registered 6") << QVector<Registration>{{6, "db"}} << QStringList{"db"} << 6;
    QTest::newRow("no writers") << QVector<Registration>{} << QStringList{"db"} << 0;
}

void TestLoggerManager::channelLevel()
{
    QFETCH(QVector<Registration>, writers);
    QFETCH(QStringList, channel);
    QFETCH(int, expected);

    LoggerManager manager;
    auto sink = QSharedPointer<Sink>::create();
    for (const Registration& r : writers)
        manager.registerWriter(r.level, r.categories, new CaptureWriter(sink));

    Logger logger(channel);
    QCOMPARE(logger.level(), 1);
    QCOMPARE(logger.categories(), channel);
    logger.updateLevel();
    QCOMPARE(logger.level(), expected);

    // A default channel given its categories later gets the same level.
    Logger late;
    QCOMPARE(late.level(), 1);
    late.setCategories(channel);
    late.updateLevel();
    QCOMPARE(late.level(), expected);
}

void TestLoggerManager::laterWriterGetsMessagesButNoLevel()
{
    auto early = QSharedPointer<Sink>::create();
    auto late = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(3, QStringLiteral("db"), new CaptureWriter(early));
        Logger db(QStringList{"db"});
        db.updateLevel();
        QCOMPARE(db.level(), 3);

        manager.registerWriter(1, QStringList{"db", "ui"}, new CaptureWriter(late));
        Logger db2(QStringList{"db"});
        db2.updateLevel();
        QCOMPARE(db2.level(), 3);
        Logger ui(QStringList{"ui"});
        ui.updateLevel();
        QCOMPARE(ui.level(), 0);

        LoggerManager::log(1, db.categories(), QStringLiteral("to db"));
        LoggerManager::log(2, ui.categories(), QStringLiteral("to ui"));
    }
    QCOMPARE(early->texts(), QStringList{"to db"});
    QCOMPARE(late->texts(), (QStringList{"to db", "to ui"}));
}

void TestLoggerManager::noManager()
{
    // Before a manager, and after one has gone: nothing is queued, nothing crashes.
    LoggerManager::log(3, QStringList{"main"}, QStringLiteral("dropped"));
    QCOMPARE(LoggerManager::queueLength(), 0);
    Logger channel(QStringList{"main"});
    channel.updateLevel();
    QCOMPARE(channel.level(), 0);

    auto sink = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        LoggerManager::log(3, QStringList{"main"}, QStringLiteral("kept"));
    }
    LoggerManager::log(3, QStringList{"main"}, QStringLiteral("dropped too"));
    QCOMPARE(LoggerManager::queueLength(), 0);
    QCOMPARE(sink->texts(), QStringList{"kept"});

    // Qt's messages go to the handler that was there before the manager.
    QTest::ignoreMessage(QtWarningMsg, "passed on without a manager");
    LoggerManager::messageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("passed on without a manager"));
}

void TestLoggerManager::trailingWhitespace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    QTest::newRow("crlf and blanks") << "Saved\r\n  " << "Saved";
    QTest::newRow("tabs and newlines") << "x\n\ty\t\n" << "x\n\ty";
    QTest::newRow("only white space") << " \t\r\n " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("leading kept") << "  lead" << "  lead";
    QTest::newRow("inner kept") << "a \r\n b" << "a \r\n b";
    QTest::newRow("other white space kept") << QStringLiteral("a\u00A0\v") << QStringLiteral("a\u00A0\v");
}

void TestLoggerManager::trailingWhitespace()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);

    auto sink = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        LoggerManager::log(2, QStringList{"main"}, text);
    }
    QCOMPARE(sink->texts(), QStringList{stored});
}

void TestLoggerManager::recordStamp()
{
    auto sink = QSharedPointer<Sink>::create();
    const QDateTime fixed(QDate(2013, 3, 5), QTime(14, 7, 9, 123));
    QDateTime before, after;
    {
        LoggerManager manager;
        // No level is compared when writing: a level-5 writer gets level 1 and 7.
        manager.registerWriter(5, QStringLiteral("main"), new CaptureWriter(sink));
        before = QDateTime::currentDateTime();
        LoggerManager::log(1, QStringList{"Main", "main"}, QStringLiteral("stamped"));
        after = QDateTime::currentDateTime();
        LoggerManager::enqueue(fixed, 0x1A2Cu, 7, QStringList{"main"}, QStringLiteral("given\n"));
    }
    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.size(), 2);

    const LogRecord& logged = records.at(0);
    QVERIFY(logged.time >= before && logged.time <= after);
    QCOMPARE(logged.time.offsetFromUtc(), logged.time.toLocalTime().offsetFromUtc());
    QCOMPARE(logged.threadId, kernelThreadId());
    QCOMPARE(LoggerManager::currentThreadId(), kernelThreadId());
    QCOMPARE(logged.level, 1);
    QCOMPARE(logged.categories, (QStringList{"Main", "main"})); // not normalised

    const LogRecord& given = records.at(1);
    QCOMPARE(given.time, fixed);
    QCOMPARE(given.threadId, 0x1A2Cu);
    QCOMPARE(given.level, 7);
    QCOMPARE(given.text, QStringLiteral("given"));
}

void TestLoggerManager::stampIsLocalTime()
{
    // A zone three hours east of UTC, without daylight saving time.
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "XST-3");
    ::tzset();

    auto sink = QSharedPointer<Sink>::create();
    qint64 before = 0, after = 0;
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        // A new thread, so that no local offset of an earlier test is reused.
        std::thread([&] {
            before = QDateTime::currentMSecsSinceEpoch();
            LoggerManager::log(3, QStringList{"main"}, QStringLiteral("east"));
            after = QDateTime::currentMSecsSinceEpoch();
        }).join();
    }
    if (hadTz)
        qputenv("TZ", oldTz);
    else
        qunsetenv("TZ");
    ::tzset();

    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.size(), 1);
    const QDateTime time = records.at(0).time;
    QVERIFY(time.toMSecsSinceEpoch() >= before && time.toMSecsSinceEpoch() <= after);
    QCOMPARE(time.offsetFromUtc(), 3 * 3600);
    QCOMPARE(time.time().hour(), time.toUTC().addSecs(3 * 3600).time().hour());
}

void TestLoggerManager::categoryMatching_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QStringList>("recordCategories");
    QTest::addColumn<int>("received");

    QTest::newRow("both categories, once") << "user,db" << QStringList{"db", "user"} << 1;
    QTest::newRow("one of them") << "user,db" << QStringList{"ui", "db"} << 1;
    QTest::newRow("none of them") << "user,db" << QStringList{"ui"} << 0;
    QTest::newRow("all") << "all" << QStringList{"anything"} << 1;
    QTest::newRow("all, no categories") << "all" << QStringList{} << 1;
    QTest::newRow("no categories") << "db" << QStringList{} << 0;
    QTest::newRow("record case differs") << "db" << QStringList{"DB"} << 0;
    QTest::newRow("registered upper case") << "DB" << QStringList{"db"} << 1;
    QTest::newRow("duplicate record category") << "db" << QStringList{"db", "db"} << 1;
}

void TestLoggerManager::categoryMatching()
{
    QFETCH(QString, registered);
    QFETCH(QStringList, recordCategories);
    QFETCH(int, received);

    auto sink = QSharedPointer<Sink>::create();
    auto other = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, registered, new CaptureWriter(sink));
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(other));
        LoggerManager::log(3, recordCategories, QStringLiteral("m"));
    }
    QCOMPARE(sink->count(), received);
    QCOMPARE(other->count(), 1);
}

void TestLoggerManager::queueCap_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("kept");

    QTest::newRow("100000") << 100000 << 100000;
    QTest::newRow("100001") << 100001 << 100001;
    QTest::newRow("100002") << 100002 << 100001;
    QTest::newRow("100010") << 100010 << 100001;
}

void TestLoggerManager::queueCap()
{
    QFETCH(int, sent);
    QFETCH(int, kept);

    auto sink = QSharedPointer<Sink>::create();
    sink->gateText = QStringLiteral("gate");
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        // Hold the logger thread inside a writer so that the queue only fills;
        // it is let go before the manager goes, whatever happens here.
        struct Gate
        {
            QSemaphore& release;
            ~Gate() { release.release(); }
        } gate{sink->release};
        LoggerManager::log(2, QStringList{"main"}, sink->gateText);
        QVERIFY(sink->entered.tryAcquire(1, 10000));

        const QStringList categories{"main"};
        for (int i = 0; i < sent; ++i)
            LoggerManager::log(2, categories, QString::number(i));
        QCOMPARE(LoggerManager::queueLength(), kept);
    }
    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.size(), kept + 1);
    // The first messages are kept, the later ones dropped, in order.
    QCOMPARE(records.at(1).text, QStringLiteral("0"));
    QCOMPARE(records.last().text, QString::number(kept - 1));
    for (int i = 1; i < records.size(); i += 997)
        QCOMPARE(records.at(i).text, QString::number(i - 1));
}

void TestLoggerManager::everythingQueuedIsWritten()
{
    const int perThread = 5000;
    auto sink = QSharedPointer<Sink>::create();
    quint32 ids[3] = {0, 0, 0};
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        auto work = [&](int t) {
            ids[t] = kernelThreadId();
            const QStringList categories{QStringLiteral("t%1").arg(t)};
            for (int i = 0; i < perThread; ++i)
                LoggerManager::log(3, categories, QString::number(i));
        };
        std::thread a(work, 1), b(work, 2);
        work(0);
        a.join();
        b.join();
        // The manager goes away right after the last message.
    }
    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.size(), 3 * perThread);
    QVERIFY(ids[1] != ids[0] && ids[2] != ids[0] && ids[1] != ids[2]);
    int next[3] = {0, 0, 0};
    for (const LogRecord& r : records) {
        const int t = r.categories.value(0).mid(1).toInt();
        QVERIFY(t >= 0 && t < 3);
        QCOMPARE(r.threadId, ids[t]);
        QCOMPARE(r.text, QString::number(next[t]));
        ++next[t];
    }
}

void TestLoggerManager::watchedWriter()
{
    auto watchedSink = QSharedPointer<Sink>::create();
    auto ownedSink = QSharedPointer<Sink>::create();
    QSharedPointer<LoggerWriter> watched(new CaptureWriter(watchedSink));
    QPointer<LoggerWriter> watchedObject = watched.data();
    {
        LoggerManager manager;
        manager.registerWatchedWriter(0, QStringList{"Db"}, watched.toWeakRef());
        manager.registerWriter(2, QStringLiteral("db"), new CaptureWriter(ownedSink));
        Logger db(QStringList{"db"});
        db.updateLevel();
        QCOMPARE(db.level(), 2);

        LoggerManager::log(2, db.categories(), QStringLiteral("first"));
        QTRY_COMPARE(watchedSink->count(), 1);
        watched.reset(); // the owner lets go of its writer
        QTRY_VERIFY(watchedObject.isNull());
        LoggerManager::log(2, db.categories(), QStringLiteral("second"));
        LoggerManager::log(2, db.categories(), QStringLiteral("third"));
    }
    QCOMPARE(watchedSink->texts(), QStringList{"first"});
    QCOMPARE(ownedSink->texts(), (QStringList{"first", "second", "third"}));
}

void TestLoggerManager::qtMessages_data()
{
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<int>("level");

    QTest::newRow("debug") << QtDebugMsg << 2;
    QTest::newRow("info") << QtInfoMsg << 2;
    QTest::newRow("warning") << QtWarningMsg << 4;
    QTest::newRow("critical") << QtCriticalMsg << 5;
    QTest::newRow("fatal") << QtFatalMsg << 6;
}

void TestLoggerManager::qtMessages()
{
    QFETCH(QtMsgType, type);
    QFETCH(int, level);

    auto sink = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("qt"), new CaptureWriter(sink));
        // A fatal message is also passed on at once: Qt aborts right after it.
        if (type == QtFatalMsg)
            QTest::ignoreMessage(type, "from Qt ");
        QMessageLogContext context("file.cpp", 12, "void f()", "default");
        LoggerManager::messageHandler(type, context, QStringLiteral("from Qt "));
    }
    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).level, level);
    QCOMPARE(records.at(0).categories, QStringList{"qt"});
    QCOMPARE(records.at(0).text, QStringLiteral("from Qt"));
    QCOMPARE(records.at(0).threadId, kernelThreadId());
}

void TestLoggerManager::handlerInstalledAndRestored()
{
    auto sink = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        qWarning("real warning");
        qDebug("real debug");
        std::thread([] { qCritical("from another thread"); }).join();
    }
    QCOMPARE(sink->texts(), (QStringList{"real warning", "real debug", "from another thread"}));
    QCOMPARE(sink->all().at(0).level, 4);
    QCOMPARE(sink->all().at(2).level, 5);

    // After the manager, Qt's messages reach the previous handler again.
    QTest::ignoreMessage(QtWarningMsg, "after the manager");
    qWarning("after the manager");
    QCOMPARE(sink->count(), 3);
}

void TestLoggerManager::messageFromWriterIsQueued()
{
    auto sink = QSharedPointer<Sink>::create();
    sink->warnText = QStringLiteral("make noise");
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        LoggerManager::log(3, QStringList{"main"}, sink->warnText);
        // The writer's warning is written in a later pass.
        QTRY_COMPARE(sink->count(), 2);
    }
    const QVector<LogRecord> records = sink->all();
    QCOMPARE(records.at(1).text, QStringLiteral("raised inside a writer"));
    QCOMPARE(records.at(1).categories, QStringList{"qt"});
    QVERIFY(records.at(1).threadId != kernelThreadId());
}

void TestLoggerManager::secondManagerIsInactive()
{
    auto sink = QSharedPointer<Sink>::create();
    {
        LoggerManager manager;
        manager.registerWriter(2, QStringLiteral("all"), new CaptureWriter(sink));
        {
            LoggerManager second;
            LoggerManager::log(3, QStringList{"main"}, QStringLiteral("during"));
        }
        LoggerManager::log(3, QStringList{"main"}, QStringLiteral("after second"));
    }
    const QStringList texts = sink->texts();
    QVERIFY(texts.contains("during"));
    QVERIFY(texts.contains("after second"));
}

QTEST_GUILESS_MAIN(TestLoggerManager)
#include "tst_loggermanager.moc"
