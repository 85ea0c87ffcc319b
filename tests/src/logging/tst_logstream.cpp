#include <QMutex>
#include <QMutexLocker>
#include <QSharedPointer>
#include <QtTest>

#include <functional>
#include <memory>

#include "loggermanager.h"
#include "loggerwriter.h"
#include "logstream.h"

namespace {

struct Sink
{
    QMutex mutex;
    QVector<LogRecord> records;

    QVector<LogRecord> all()
    {
        QMutexLocker locker(&mutex);
        return records;
    }
};

class CaptureWriter : public LoggerWriter
{
public:
    explicit CaptureWriter(QSharedPointer<Sink> sink) : sink(std::move(sink)) {}
    void output(const LogRecord& record, const QString&) override
    {
        QMutexLocker locker(&sink->mutex);
        sink->records.append(record);
    }

private:
    QSharedPointer<Sink> sink;
};

using Items = std::function<void(LogStream&)>;

} // namespace

Q_DECLARE_METATYPE(Items)

class TestLogStream : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spacing_data();
    void spacing();
    void levelAndCategoriesPassedOn();
    void emptyStreamIsWritten();
    void copiesShareOneMessage();
    void assignmentCompletesOldMessage();
    void oneMessagePerStatement();

private:
    // Destroys the manager, which writes everything queued.
    QVector<LogRecord> flush();

    std::unique_ptr<LoggerManager> manager;
    QSharedPointer<Sink> sink;
};

void TestLogStream::init()
{
    sink = QSharedPointer<Sink>::create();
    manager.reset(new LoggerManager);
    manager->registerWriter(1, QStringLiteral("all"), new CaptureWriter(sink));
}

void TestLogStream::cleanup()
{
    manager.reset();
}

QVector<LogRecord> TestLogStream::flush()
{
    manager.reset();
    return sink->all();
}

void TestLogStream::spacing_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("buffer");   // before the stream completes
    QTest::addColumn<QString>("message");  // as written

    QTest::newRow("blank not doubled")
        << Items([](LogStream& s) { s << "RequestTOTAL time: " << 15 << "ms"; })
        << "RequestTOTAL time: 15 ms " << "RequestTOTAL time: 15 ms";
    QTest::newRow("after a tab")
        << Items([](LogStream& s) { s << "Database version:\t" << QStringLiteral("1.1.17"); })
        << "Database version:\t1.1.17 " << "Database version:\t1.1.17";
    QTest::newRow("line feed starts next line")
        << Items([](LogStream& s) { s << "first\n" << "second"; })
        << "first\nsecond " << "first\nsecond";
    QTest::newRow("carriage return")
        << Items([](LogStream& s) { s << "a\r" << "b"; })
        << "a\rb " << "a\rb";
    QTest::newRow("nospace joins")
        << Items([](LogStream& s) { s.nospace() << "a" << QStringLiteral("b") << 1 << QLatin1String("c"); })
        << "ab1c" << "ab1c";
    QTest::newRow("nospace keeps trailing blank until trimmed")
        << Items([](LogStream& s) { s.nospace() << "ab" << "c "; })
        << "abc " << "abc";
    QTest::newRow("nospace in the middle")
        << Items([](LogStream& s) { s << "a"; s.nospace() << "b" << "c"; })
        << "a bc" << "a bc";
    QTest::newRow("trailing tab trimmed by the manager")
        << Items([](LogStream& s) { s << "x\t"; })
        << "x\t" << "x";
    QTest::newRow("numbers")
        << Items([](LogStream& s) { s << -5 << qint64(-9000000000LL) << 0 << quint64(18446744073709551615ULL); })
        << "-5 -9000000000 0 18446744073709551615 " << "-5 -9000000000 0 18446744073709551615";
    QTest::newRow("other numbers")
        << Items([](LogStream& s) { s << 7u << 8L << 9UL << 1.5 << -0.25; })
        << "7 8 9 1.5 -0.25 " << "7 8 9 1.5 -0.25";
    QTest::newRow("characters")
        << Items([](LogStream& s) { s << 'x' << QChar(0x416); })
        << QStringLiteral("x \u0416 ") << QStringLiteral("x \u0416");
    QTest::newRow("null C string adds nothing")
        << Items([](LogStream& s) { s << "a" << static_cast<const char*>(nullptr) << "b"; })
        << "a b " << "a b";
    QTest::newRow("C string read as Latin-1")
        << Items([](LogStream& s) { s << "caf\xe9"; })
        << QStringLiteral("caf\u00e9 ") << QStringLiteral("caf\u00e9");
    QTest::newRow("Latin-1 and QString")
        << Items([](LogStream& s) { s << QLatin1String("x") << QStringLiteral("\u0434\u0430"); })
        << QStringLiteral("x \u0434\u0430 ") << QStringLiteral("x \u0434\u0430");
    QTest::newRow("empty items add no blank")
        << Items([](LogStream& s) { s << "" << QString() << "a" << ""; })
        << "a " << "a";
    QTest::newRow("explicit maybeSpace")
        << Items([](LogStream& s) { s << "a"; s.maybeSpace().maybeSpace() << "b"; })
        << "a b " << "a b";
    QTest::newRow("trailing crlf trimmed")
        << Items([](LogStream& s) { s << "done\r\n"; })
        << "done\r\n" << "done";
}

void TestLogStream::spacing()
{
    QFETCH(Items, items);
    QFETCH(QString, buffer);
    QFETCH(QString, message);
    {
        LogStream stream(3, QStringList{"main"});
        items(stream);
        QCOMPARE(stream.buffer(), buffer);
    }
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).text, message);
}

void TestLogStream::levelAndCategoriesPassedOn()
{
    QStringList categories{"DB", "user"};
    {
        LogStream stream(7, categories);
        categories << "changed later";
        stream << "text";
    }
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).level, 7);
    QCOMPARE(records.at(0).categories, (QStringList{"DB", "user"}));
    QCOMPARE(records.at(0).threadId, LoggerManager::currentThreadId());
}

void TestLogStream::emptyStreamIsWritten()
{
    LogStream(2, QStringList{"main"});
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).text, QString());
    QCOMPARE(records.at(0).level, 2);
}

void TestLogStream::copiesShareOneMessage()
{
    {
        LogStream first(3, QStringList{"main"});
        first << "one";
        {
            LogStream second(first);
            second << "two";
            QCOMPARE(first.buffer(), QStringLiteral("one two "));
        }
        first << "three";
    }
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).text, QStringLiteral("one two three"));
}

void TestLogStream::assignmentCompletesOldMessage()
{
    {
        LogStream kept(3, QStringList{"main"});
        kept << "kept";
        LogStream replaced(4, QStringList{"ui"});
        replaced << "replaced";
        replaced = kept;       // "replaced" had no other holder: it is complete now
        replaced << "more";
        replaced = replaced;   // self-assignment changes nothing
        QCOMPARE(kept.buffer(), QStringLiteral("kept more "));
    }
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).text, QStringLiteral("replaced"));
    QCOMPARE(records.at(0).level, 4);
    QCOMPARE(records.at(1).text, QStringLiteral("kept more"));
    QCOMPARE(records.at(1).level, 3);
}

void TestLogStream::oneMessagePerStatement()
{
    const QStringList categories{"db"};
    for (int i = 0; i < 3; ++i)
        LogStream(2, categories) << "Database connected:" << i;
    const QVector<LogRecord> records = flush();
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(records.at(i).text, QStringLiteral("Database connected: %1").arg(i));
}

QTEST_GUILESS_MAIN(TestLogStream)
#include "tst_logstream.moc"
