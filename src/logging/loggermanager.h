#ifndef LOGGERMANAGER_H
#define LOGGERMANAGER_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWeakPointer>
#include <QtGlobal>

class LoggerWriter;

// Front of the asynchronous logging library. Exactly one instance exists per
// process; it owns the logger thread and the registered writers.
class LoggerManager
{
public:
    LoggerManager();
    virtual ~LoggerManager();

    // The manager takes ownership of the writer.
    void registerWriter(int level, const QStringList& categories, LoggerWriter* writer);
    void registerWriter(int level, const QString& category, LoggerWriter* writer);
    // The writer stays owned by the caller's shared reference.
    void registerWatchedWriter(int level, const QStringList& categories, QWeakPointer<LoggerWriter> writer);

    // Stamps the message with the current time and thread and queues it.
    // Any thread; dropped when no manager exists.
    static void log(int level, const QStringList& categories, const QString& text);
    static void enqueue(const QDateTime& time, quint32 threadId, int level,
                        const QStringList& categories, const QString& text);
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static QStringList parseCategories(const QStringList& categories);

    // Kernel id of the calling thread, as written in log lines.
    static quint32 currentThreadId();
    // Records waiting for the logger thread (diagnostics and tests).
    static int queueLength();

private:
    Q_DISABLE_COPY(LoggerManager)
    static void addWriter(int level, const QStringList& categories,
                          LoggerWriter* owned, QWeakPointer<LoggerWriter> watched);
};

#endif // LOGGERMANAGER_H
