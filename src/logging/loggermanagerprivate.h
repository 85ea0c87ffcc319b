#ifndef LOGGERMANAGERPRIVATE_H
#define LOGGERMANAGERPRIVATE_H

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWeakPointer>

#include <atomic>

#include "logrecord.h"

class LoggerWriter;

// The manager's state and the logger thread.
class LoggerManagerPrivate : public QThread
{
    Q_OBJECT
public:
    struct WriterEntry
    {
        int level = 2;
        QStringList categories;              // normalised; "all" means every category
        QSharedPointer<LoggerWriter> owned;  // set when the manager owns the writer
        QWeakPointer<LoggerWriter> watched;  // set when the caller owns it
    };

    LoggerManagerPrivate();
    ~LoggerManagerPrivate() override;

    // Process-wide instance, null while no manager exists. The caller holds
    // instanceMutex while it uses the pointer for queueing.
    static QMutex instanceMutex;
    static LoggerManagerPrivate* instance;
    // Handler that was installed before ours; used while no manager exists.
    static std::atomic<QtMessageHandler> previousHandler;
    // The manager object that created the instance.
    static const void* owner;

    // Trims trailing white space and queues the record unless the queue is full.
    void append(LogRecord&& record);
    // Fills levelTable once, then publishes it through levelTableBuilt.
    void buildLevelTable();
    int queueLength();

    std::atomic<bool> stop{false};
    std::atomic<bool> levelTableBuilt{false};
    QMutex queueMutex;
    QMutex writersMutex;
    QVector<LogRecord> queue;
    QVector<LogRecord> batch;
    QList<WriterEntry> writers;
    QMap<QString, int> levelTable;

protected:
    void run() override;

private:
    bool takeQueue();
    void dispatch();
};

#endif // LOGGERMANAGERPRIVATE_H
