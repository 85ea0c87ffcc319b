// libFuzzer target over the line conversion: the first input byte picks a
// parser set-up, the rest is the report file. Any emitted trade without a
// valid date, a positive volume and a ticker aborts the run.
#include "datetimetext.h"
#include "fieldsplitter.h"
#include "filereader.h"
#include "importclock.h"
#include "parser.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Setup {
    const char* fileName;
    int kind;
    const char* delimiter;
    const char* roles; // "column:role ..."
    const char* dateFormat;
    const char* timeFormat;
    const char* dateTimeFormat;
    int dealDelimiter;
    const char* fileNameDateFormat;
};

const Setup setups[] = {
    { "plain.txt", 0, ";", "0:1 1:2 2:10 3:4 4:5 5:6 6:12 7:13", "dd.MM.yyyy", "hh:mm:ss", "", -1, "" },
    { "tabs.csv", 9, "\\t", "0:3 1:10 2:7 3:5 4:11 5:14", "", "", "dd.MM.yy hh:mm", -1, "" },
    { "trips.txt", 0, ";", "0:1 1:2 2:4 3:10 4:5 5:6 6:1 7:2 8:5 9:6", "dd.MM.yy", "hh:mm", "", 6, "yyyy-MM-dd" },
    { "statement.txt", 1, ";", "0:13 1:3 2:4 3:6 4:10 5:5 8:3 9:5 13:14", "", "hh:mm", "yyyy.MM.dd hh:mm", 8, "" },
    { "executions.txt", 4, "[;,]", "0:1 1:2 2:10 3:4 4:5 5:6", "dd.MM.yyyy", "hh:mm:ss", "", -1, "" },
    { "otkritie.txt", 7, ";", "0:1 1:2 2:10 3:4 4:5 5:6", "dd.MM.yyyy", "hh:mm:ss", "", -1, "" },
    { "cusip.csv", 19, ",", "1:1 3:2 4:13 5:10 7:4 8:6 9:5", "yyyy MM dd", "hh:mm:ss", "", -1, "" },
    { "12-31-2013.csv", 22, "[,;]", "0:1 1:2 2:10 3:4 4:5 5:6", "dd.MM.yyyy", "hh:mm:ss", "", -1, "MM-dd-yyyy" },
    { "trades.CSV", 23, ",", "0:3 1:4 3:10 4:6 5:5", "", "", "dd.MM.yyyy hh:mm:ss", -1, "" },
    { "positions.csv", 25, ";", "0:3 1:4 2:10 3:6 4:5", "", "", "dd.MM.yyyy hh:mm:ss", -1, "" },
    { "sides.txt", 0, "\\s+", "0:1 1:2 2:8 3:9 4:5 5:12", "d/M/yy", "h:m", "", -1, "" },
    { "nodelimiter.txt", 0, "", "0:1 1:4 2:6 3:5", "yyMMdd", "", "", 1, "" },
};
const int setupCount = int(sizeof setups / sizeof setups[0]);

QString workFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    return dir.path();
}

void fail(const char* what, const Parser::Trade& t)
{
    fprintf(stderr, "bad trade (%s): date %s volume %g price %g ticker '%s'\n", what,
        qPrintable(t.date.toString(Qt::ISODate)), t.volume, t.price, qPrintable(t.ticker.left(40)));
    abort();
}

void check(const Parser::Trade& t)
{
    if (!t.date.isValid() || t.date == QDate(1317, 12, 31))
        fail("date", t);
    if (!(t.volume >= 1e-8) || !std::isfinite(t.volume))
        fail("volume", t);
    if (t.ticker.trimmed().isEmpty())
        fail("ticker", t);
    if (!std::isfinite(t.price) || !std::isfinite(t.pointValue))
        fail("number", t);
}

void configure(Parser* parser, const Setup& s, bool dateFromName)
{
    QMap<int, Parameters> roles;
    for (const QString& pair : QString::fromLatin1(s.roles).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        roles.insert(parts.at(0).toInt(), static_cast<Parameters>(parts.at(1).toInt()));
    }
    parser->setParamTypeAtIndex(roles);
    parser->setUserFormat(DateFormat, QStringList(QString::fromLatin1(s.dateFormat)));
    parser->setUserFormat(TimeFormat, QStringList(QString::fromLatin1(s.timeFormat)));
    parser->setUserFormat(DateTimeFormat, QStringList(QString::fromLatin1(s.dateTimeFormat)));
    parser->setUserFormat(SideWords, QStringList({ QStringLiteral("Покупка"), QStringLiteral("Продажа") }));
    parser->setDealDelimiterIndex(s.dealDelimiter);
    parser->setDateFromFilename(dateFromName, QString::fromLatin1(s.fileNameDateFormat));
    parser->setUserArgs(Account, QStringLiteral("FUZZ"));
    parser->checkNecessaryParams();
    parser->setUserFormat(Delimiter, QRegExp(QString::fromLatin1(s.delimiter)));
    parser->setUserFormat(SkipLines, QStringList({ QStringLiteral("Итого"), QString() }));
    parser->setLinesInFile(7);
    parser->setFormat(static_cast<statementFormats>(s.kind));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ImportClock::setFixed(QDateTime(QDate(2014, 3, 1), QTime(12, 0)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Setup& setup = setups[data[0] % setupCount];
    const bool dateFromName = (data[0] / setupCount) % 2 == 1;
    const QString path = workFolder() + QLatin1Char('/') + QString::fromLatin1(setup.fileName);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }

    // The bare line source: never more lines than line feeds + 1.
    {
        FileReader reader(path);
        if (!reader.opened())
            abort();
        size_t lines = 0;
        while (!reader.atEnd()) {
            const QString line = reader.readLine();
            if (line.size() > FileReader::MaxLineBytes)
                abort();
            ++lines;
        }
        reader.close();
        if (lines > size)
            abort();
    }

    Parser parser(path);
    configure(&parser, setup, dateFromName);
    quint64 emitted = 0;
    QObject::connect(&parser, &Parser::sgnlData, [&emitted](Parser::Trade t) {
        check(t);
        ++emitted;
    });
    parser.start();
    if (parser.getTradesRead() != emitted)
        abort();

    // The single-field conversions on raw text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(qMin<size_t>(size - 1, 4096)));
    Parser::Trade trade;
    for (int role = 0; role <= 15; ++role) {
        parser.initTradeStructure(&trade);
        parser.parseArg(text, static_cast<Parameters>(role), &trade);
    }
    parser.isSide(text);
    parser.getHashForDealNum(text);

    // The direct date and time reading and the field splitting give what Qt gives.
    static const char* formats[] = { "dd.MM.yyyy", "dd.MM.yy", "hh:mm:ss", "yyyy.MM.dd hh:mm", "HH:mm:ss.zzz" };
    const QString sample = text.left(32).trimmed();
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        const DateTimeText reader(format);
        if (reader.toDate(sample) != QDate::fromString(sample, format))
            abort();
        if (reader.toTime(sample) != QTime::fromString(sample, format))
            abort();
    }
    for (const char* pattern : { ";", "\\t", "[,;]" }) {
        const QRegExp rx(QString::fromLatin1(pattern));
        FieldSplitter splitter(rx);
        if (splitter.split(text, true) != text.split(rx, Qt::KeepEmptyParts)
            || splitter.split(text, false) != text.split(rx, Qt::SkipEmptyParts))
            abort();
    }
    return 0;
}
