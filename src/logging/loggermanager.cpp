#include "loggermanager.h"

#include <QMutexLocker>
#include <QSharedPointer>

#include <cstdio>
#include <limits>
#include <sys/syscall.h>
#include <unistd.h>

#include "loggermanagerprivate.h"
#include "loggerwriter.h"

namespace {
const unsigned long kJoinTimeoutMs = 60000;

int clampedLevel(int level)
{
    if (level < 1)
        return 2;
    return level > 6 ? 6 : level;
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiWordChar(QChar c)
{
    const ushort u = c.unicode();
    return isAsciiLetter(c) || (u >= '0' && u <= '9') || u == '_';
}

// The local date-time. Asking the time zone on every call costs several
// microseconds under a process-wide lock, so each thread keeps the local
// offset of the current minute.
QDateTime localNow()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = now >= 0 ? now / 60000 : (now - 59999) / 60000;
    static thread_local qint64 cachedMinute = std::numeric_limits<qint64>::min();
    static thread_local int offset = 0;
    if (minute != cachedMinute) {
        offset = QDateTime::fromMSecsSinceEpoch(minute * 60000, Qt::LocalTime).offsetFromUtc();
        cachedMinute = minute;
    }
    return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, offset);
}

// Qt's message when no manager can take it.
void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QtMessageHandler previous = LoggerManagerPrivate::previousHandler.load();
    if (previous && previous != &LoggerManager::messageHandler) {
        previous(type, context, text);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
} // namespace

LoggerManager::LoggerManager()
{
    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    if (LoggerManagerPrivate::instance) {
        locker.unlock();
        qWarning("LoggerManager: a manager already exists; this one is inactive");
        return;
    }
    auto* d = new LoggerManagerPrivate;
    LoggerManagerPrivate::instance = d;
    LoggerManagerPrivate::owner = this;
    locker.unlock();

    const QtMessageHandler previous = qInstallMessageHandler(&LoggerManager::messageHandler);
    if (previous != &LoggerManager::messageHandler)
        LoggerManagerPrivate::previousHandler.store(previous);
    d->start(QThread::LowestPriority);
}

LoggerManager::~LoggerManager()
{
    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    if (LoggerManagerPrivate::owner != this)
        return;
    LoggerManagerPrivate* d = LoggerManagerPrivate::instance;
    locker.unlock();

    qInstallMessageHandler(LoggerManagerPrivate::previousHandler.load());

    locker.relock();
    LoggerManagerPrivate::instance = nullptr;
    LoggerManagerPrivate::owner = nullptr;
    locker.unlock();

    d->stop.store(true);
    if (!d->wait(kJoinTimeoutMs)) {
        d->terminate();
        d->wait();
    }
    delete d;
}

void LoggerManager::registerWriter(int level, const QStringList& categories, LoggerWriter* writer)
{
    addWriter(clampedLevel(level), parseCategories(categories), writer, QWeakPointer<LoggerWriter>());
}

void LoggerManager::registerWriter(int level, const QString& category, LoggerWriter* writer)
{
    registerWriter(level, QStringList(category), writer);
}

void LoggerManager::registerWatchedWriter(int level, const QStringList& categories, QWeakPointer<LoggerWriter> writer)
{
    addWriter(clampedLevel(level), parseCategories(categories), nullptr, writer);
}

void LoggerManager::addWriter(int level, const QStringList& categories,
                              LoggerWriter* owned, QWeakPointer<LoggerWriter> watched)
{
    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    LoggerManagerPrivate* d = LoggerManagerPrivate::instance;
    locker.unlock();
    if (!d || (!owned && watched.isNull())) {
        delete owned;
        return;
    }
    LoggerManagerPrivate::WriterEntry entry;
    entry.level = level;
    entry.categories = categories;
    entry.owned = QSharedPointer<LoggerWriter>(owned);
    entry.watched = watched;
    QMutexLocker writersLocker(&d->writersMutex);
    d->writers.append(entry);
}

void LoggerManager::log(int level, const QStringList& categories, const QString& text)
{
    enqueue(localNow(), currentThreadId(), level, categories, text);
}

void LoggerManager::enqueue(const QDateTime& time, quint32 threadId, int level,
                            const QStringList& categories, const QString& text)
{
    LogRecord record;
    record.time = time;
    record.threadId = threadId;
    record.level = level;
    record.categories = categories;
    record.text = text;

    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    if (LoggerManagerPrivate* d = LoggerManagerPrivate::instance)
        d->append(std::move(record));
}

void LoggerManager::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    int level = 2;
    switch (type) {
    case QtDebugMsg: level = 2; break;
    case QtWarningMsg: level = 4; break;
    case QtCriticalMsg: level = 5; break;
    case QtFatalMsg: level = 6; break;
    default: level = 2; break;
    }

    LogRecord record;
    record.time = localNow();
    record.threadId = currentThreadId();
    record.level = level;
    record.categories = QStringList(QStringLiteral("qt"));
    record.text = text;

    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    LoggerManagerPrivate* d = LoggerManagerPrivate::instance;
    if (d)
        d->append(std::move(record));
    locker.unlock();

    // Qt aborts right after a fatal message, before the queue is written.
    if (!d || type == QtFatalMsg)
        passOn(type, context, text);
}

QStringList LoggerManager::parseCategories(const QStringList& categories)
{
    QStringList result;
    for (const QString& text : categories) {
        const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            // "[a-zA-Z][a-zA-Z0-9_]+" must match at the first character.
            if (part.size() < 2 || !isAsciiLetter(part.at(0)) || !isAsciiWordChar(part.at(1)))
                continue;
            result.append(part.toLower());
        }
    }
    result.removeDuplicates();
    return result;
}

quint32 LoggerManager::currentThreadId()
{
    static thread_local const quint32 id = quint32(::syscall(SYS_gettid));
    return id;
}

int LoggerManager::queueLength()
{
    QMutexLocker locker(&LoggerManagerPrivate::instanceMutex);
    LoggerManagerPrivate* d = LoggerManagerPrivate::instance;
    return d ? d->queueLength() : 0;
}
