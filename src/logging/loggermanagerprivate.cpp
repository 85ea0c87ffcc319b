#include "loggermanagerprivate.h"

#include <QMutexLocker>

#include "loggerwriter.h"

namespace {
const int kReserved = 1000;       // records reserved in each vector
const int kShrinkAbove = 5000;    // a batch grown beyond this is given back
const int kMaxQueued = 100000;    // more waiting records than this: drop
const unsigned long kIdleSleepMs = 100;
const unsigned long kStopSleepMs = 50;

bool isTrailingSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool takes(const LoggerManagerPrivate::WriterEntry& entry, const LogRecord& record)
{
    for (const QString& category : entry.categories) {
        if (category == QLatin1String("all") || record.categories.contains(category))
            return true;
    }
    return false;
}
} // namespace

QMutex LoggerManagerPrivate::instanceMutex;
LoggerManagerPrivate* LoggerManagerPrivate::instance = nullptr;
std::atomic<QtMessageHandler> LoggerManagerPrivate::previousHandler{nullptr};
const void* LoggerManagerPrivate::owner = nullptr;

LoggerManagerPrivate::LoggerManagerPrivate()
{
    setObjectName(QStringLiteral("logger"));
    queue.reserve(kReserved);
    batch.reserve(kReserved);
}

LoggerManagerPrivate::~LoggerManagerPrivate() = default;

void LoggerManagerPrivate::append(LogRecord&& record)
{
    int end = record.text.size();
    while (end > 0 && isTrailingSpace(record.text.at(end - 1)))
        --end;
    if (end < record.text.size())
        record.text.truncate(end);

    QMutexLocker locker(&queueMutex);
    if (queue.size() > kMaxQueued)
        return;
    queue.append(std::move(record));
}

void LoggerManagerPrivate::buildLevelTable()
{
    if (levelTableBuilt.load(std::memory_order_acquire))
        return;
    QMutexLocker locker(&writersMutex);
    if (levelTableBuilt.load(std::memory_order_relaxed))
        return;
    for (const WriterEntry& entry : qAsConst(writers)) {
        for (const QString& category : entry.categories) {
            auto it = levelTable.find(category);
            if (it == levelTable.end())
                levelTable.insert(category, entry.level);
            else if (entry.level < it.value())
                it.value() = entry.level;
        }
    }
    // Readers use the table without the mutex once this is seen.
    levelTableBuilt.store(true, std::memory_order_release);
}

int LoggerManagerPrivate::queueLength()
{
    QMutexLocker locker(&queueMutex);
    return queue.size();
}

bool LoggerManagerPrivate::takeQueue()
{
    QMutexLocker locker(&queueMutex);
    if (queue.isEmpty())
        return false;
    queue.swap(batch);
    return true;
}

void LoggerManagerPrivate::run()
{
    for (;;) {
        if (stop.load()) {
            msleep(kStopSleepMs);
            takeQueue();
            if (!batch.isEmpty())
                dispatch();
            return;
        }
        takeQueue();
        if (batch.isEmpty())
            msleep(kIdleSleepMs);
        else
            dispatch();
    }
}

void LoggerManagerPrivate::dispatch()
{
    QMutexLocker locker(&writersMutex);
    bool clean = false;
    for (const LogRecord& record : qAsConst(batch)) {
        for (const WriterEntry& entry : qAsConst(writers)) {
            if (!takes(entry, record))
                continue;
            if (entry.owned) {
                entry.owned->write(record);
            } else if (QSharedPointer<LoggerWriter> writer = entry.watched.toStrongRef()) {
                writer->write(record);
            } else {
                clean = true;
            }
        }
    }
    if (clean) {
        for (auto it = writers.begin(); it != writers.end();) {
            if (!it->owned && it->watched.isNull())
                it = writers.erase(it);
            else
                ++it;
        }
    }
    batch.clear();
    if (batch.capacity() > kShrinkAbove) {
        batch = QVector<LogRecord>();
        batch.reserve(kReserved);
    }
}
