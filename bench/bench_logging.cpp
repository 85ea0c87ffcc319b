// Messages per second through the logging library (four threads, rotating
// file writer) next to the same lines written straight to a file by one thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <vector>

#include "loggermanager.h"
#include "loggerrotatingfilewriter.h"
#include "logstream.h"

namespace {

const int kThreads = 4;
const int kPerThread = 50000;

qint64 countLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!f.atEnd())
        lines += f.read(1 << 20).count('\n');
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const qint64 total = qint64(kThreads) * kPerThread;

    // Through the manager: queueing on four threads, writing on the logger thread.
    const QString logPath = dir.filePath("log.txt");
    double queuedSeconds = 0;
    double loggedSeconds = 0;
    {
        QElapsedTimer timer;
        auto* manager = new LoggerManager;
        manager->registerWriter(2, QStringLiteral("all"), new LoggerRotatingFileWriter(logPath, 1000.0, 500.0));
        timer.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                const QStringList categories{QStringLiteral("db"), QStringLiteral("user")};
                for (int i = 0; i < kPerThread; ++i)
                    LogStream(3, categories) << "Inserted deal" << i << "of thread" << t << "into the journal";
            });
        }
        for (std::thread& th : threads)
            th.join();
        queuedSeconds = timer.nsecsElapsed() / 1e9;
        delete manager; // writes what is still queued
        loggedSeconds = timer.nsecsElapsed() / 1e9;
    }
    const qint64 written = countLines(logPath);

    // Baseline: the same formatted lines, written and flushed one by one from one thread.
    const QString directPath = dir.filePath("direct.txt");
    double directSeconds = 0;
    {
        LoggerWriter formatter; // the file line format
        LogRecord record;
        record.categories = QStringList{QStringLiteral("db"), QStringLiteral("user")};
        record.level = 3;
        record.threadId = LoggerManager::currentThreadId();
        QFile file(directPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(directPath));
            return 1;
        }
        // Stamped the way the manager does it: local offset looked up once.
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        QElapsedTimer timer;
        timer.start();
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kPerThread; ++i) {
                record.time = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(),
                                                             Qt::OffsetFromUTC, offset);
                record.text = QStringLiteral("Inserted deal %1 of thread %2 into the journal").arg(i).arg(t);
                file.write(formatter.format(record).toUtf8() + '\n');
                file.flush();
            }
        }
        directSeconds = timer.nsecsElapsed() / 1e9;
    }

    const double loggedRate = written / loggedSeconds;
    const double queuedRate = total / queuedSeconds;
    const double directRate = total / directSeconds;
    std::printf("messages: %lld sent from %d threads, %lld written (%lld dropped by the queue limit)\n",
                static_cast<long long>(total), kThreads, static_cast<long long>(written),
                static_cast<long long>(total - written));
    std::printf("logger, queueing only:     %12.0f msg/s (%.3f s)\n", queuedRate, queuedSeconds);
    std::printf("logger, queued and written:%12.0f msg/s (%.3f s)\n", loggedRate, loggedSeconds);
    std::printf("baseline, direct file:     %12.0f msg/s (%.3f s)\n", directRate, directSeconds);
    std::printf("ratio logger/baseline:     %12.2f (queueing only: %.2f)\n", loggedRate / directRate,
                queuedRate / directRate);
    return 0;
}
