// Import run over a generated delimited report: Parser::start trades per
// second next to a bare FileReader pass over the same file in the same run,
// and the memory each adds while it runs, for two file lengths, with the
// report's own deal numbers and with generated ones.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstdio>

#include "filereader.h"
#include "importclock.h"
#include "parser.h"

namespace {

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// A Windows-1251 report with CRLF line ends: a header, then deal rows with
// Russian side words, digit groups and decimal commas.
bool writeReport(const QString& path, int lines, bool withNumbers)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    const char* tickers[] = { "SBER", "GAZP", "LKOH", "RIM3", "SiM3" };
    QByteArray chunk;
    chunk += codec->fromUnicode(QStringLiteral("Дата;Время;Инструмент;Операция;Цена;Количество;Заявка;Сделка\r\n"));
    for (int i = 1; i < lines; ++i) {
        const int second = i % 86400;
        QString row = QStringLiteral("%1.05.2013;%2:%3:%4;%5;%6;%7 %8,%9;%10")
                          .arg(1 + (i / 86400) % 28, 2, 10, QLatin1Char('0'))
                          .arg(second / 3600, 2, 10, QLatin1Char('0'))
                          .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(second % 60, 2, 10, QLatin1Char('0'))
                          .arg(QLatin1String(tickers[i % 5]))
                          .arg(i % 2 ? QStringLiteral("Купля") : QStringLiteral("Продажа"))
                          .arg(1 + i % 9)
                          .arg(i % 1000, 3, 10, QLatin1Char('0'))
                          .arg(i % 100, 2, 10, QLatin1Char('0'))
                          .arg(1 + i % 50);
        if (withNumbers)
            row += QStringLiteral(";%1;%2").arg(1000000 + i).arg(5000000 + i);
        row += QLatin1String("\r\n");
        chunk += codec->fromUnicode(row);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return true;
}

struct Figures {
    double bareSeconds = 0;
    double runSeconds = 0;
    quint64 lines = 0;
    quint64 trades = 0;
    qint64 bareExtraKiB = 0;
    qint64 runExtraKiB = 0;
};

QMap<int, Parameters> reportRoles()
{
    return QMap<int, Parameters> { { 0, Date }, { 1, Time }, { 2, Ticker }, { 3, Operation }, { 4, Price },
        { 5, Volume }, { 6, OrderNum }, { 7, TradeNum } };
}

// Best of three passes each way; memory is what the first pass adds.
Figures measure(const QString& path, int lines)
{
    Figures f;
    QElapsedTimer timer;
    const int passes = 3;

    for (int pass = 0; pass < passes; ++pass) {
        const qint64 base = residentKiB();
        qint64 peak = base;
        quint64 count = 0;
        qint64 characters = 0;
        timer.start();
        FileReader reader(path);
        while (!reader.atEnd()) {
            characters += reader.readLine().trimmed().size();
            if ((++count & 1023) == 0 && pass == 0)
                peak = qMax(peak, residentKiB());
        }
        reader.close();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (pass == 0 || seconds < f.bareSeconds)
            f.bareSeconds = seconds;
        if (pass == 0)
            f.bareExtraKiB = peak - base;
        f.lines = count;
        if (characters == 0)
            std::fprintf(stderr, "empty read\n");
    }

    for (int pass = 0; pass < passes; ++pass) {
        Parser parser(path);
        parser.setParamTypeAtIndex(reportRoles());
        parser.setUserFormat(DateFormat, QStringList(QStringLiteral("dd.MM.yyyy")));
        parser.setUserFormat(TimeFormat, QStringList(QStringLiteral("hh:mm:ss")));
        parser.setUserArgs(Account, QStringLiteral("BENCH"));
        parser.setUserFormat(Delimiter, QRegExp(QStringLiteral(";")));
        parser.setLinesInFile(quint64(lines));
        const qint64 base = residentKiB();
        qint64 peak = base;
        quint64 trades = 0;
        QObject::connect(&parser, &Parser::sgnlData, [&trades, &peak, pass](Parser::Trade t) {
            if ((++trades & 1023) == 0 && pass == 0)
                peak = qMax(peak, residentKiB());
            Q_UNUSED(t)
        });
        timer.restart();
        parser.start();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (pass == 0 || seconds < f.runSeconds)
            f.runSeconds = seconds;
        if (pass == 0)
            f.runExtraKiB = peak - base;
        f.trades = trades;
    }
    return f;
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

    std::printf("%-28s %9s %12s %12s %7s %10s %10s\n", "report", "lines", "bare lines/s", "run trades/s", "ratio",
        "bare +KiB", "run +KiB");
    const struct {
        int lines;
        bool numbers;
        const char* name;
    } cases[] = {
        { 20000, true, "20k lines, exchange numbers" },
        { 200000, true, "200k lines, exchange numbers" },
        { 20000, false, "20k lines, generated numbers" },
        { 200000, false, "200k lines, generated numbers" },
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("report-%1-%2.txt").arg(c.lines).arg(c.numbers));
        if (!writeReport(path, c.lines, c.numbers)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        const Figures f = measure(path, c.lines);
        const double bareRate = f.lines / f.bareSeconds;
        const double runRate = f.trades / f.runSeconds;
        std::printf("%-28s %9llu %12.0f %12.0f %7.2f %10lld %10lld\n", c.name, (unsigned long long)f.lines, bareRate,
            runRate, f.bareSeconds / f.runSeconds, (long long)f.bareExtraKiB, (long long)f.runExtraKiB);
        if (f.trades + 1 != f.lines)
            std::fprintf(
                stderr, "  %llu trades from %llu lines\n", (unsigned long long)f.trades, (unsigned long long)f.lines);
    }
    std::printf("ratio: bare read time / run time (aim: at least 0.30)\n");
    return 0;
}
