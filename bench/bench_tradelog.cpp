// The trade-log reader over a long log: how long the window waits in one
// poll, next to the time the whole log takes (the baseline: what a single
// poll of the whole log would hold the window for), in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "drives/qscalplogparser.h"

int main(int argc, char** argv)
{
    // As the program does at start.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const int lines = argc > 1 ? atoi(argv[1]) : 700000;

    const QString path = home.filePath(QStringLiteral("TradeLog.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n");
        QByteArray chunk;
        for (int serial = 1; serial <= lines; ++serial) {
            chunk += QStringLiteral("%1;%2;SPBFUT00K7Q;;RIH3_SPBFUT;B;;01.02.2013;10:11:12.250;%3;%4\r\n")
                         .arg(serial)
                         .arg(9000 + serial)
                         .arg(serial % 2 ? 1 : -1)
                         .arg(150000 + serial % 100)
                         .toLatin1();
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }

    QScalpLogParser reader(path);
    qint64 taken = 0;
    QObject::connect(&reader, &QScalpLogParser::newDeal, [&taken](const DealDriveData&) { ++taken; });
    QElapsedTimer whole;
    whole.start();
    qint64 longest = 0;
    int polls = 0;
    while (taken < lines && polls < 1000) {
        QElapsedTimer one;
        one.start();
        reader.parseDeals();
        longest = std::max(longest, one.elapsed());
        ++polls;
    }
    const qint64 total = whole.elapsed();
    std::printf("trade log of %d lines: %lld trades in %d polls\n", lines, static_cast<long long>(taken), polls);
    std::printf("longest poll (what the window waits): %lld ms\n", static_cast<long long>(longest));
    std::printf("whole log (baseline, one poll of everything): %lld ms\n", static_cast<long long>(total));
    return taken == lines ? 0 : 1;
}
