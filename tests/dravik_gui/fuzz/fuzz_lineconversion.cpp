// libFuzzer target over the line conversion: the first input byte picks a
// parser set-up, the rest is the report's bytes, imported from memory. Any
// emitted trade without a valid date, a positive volume and a ticker aborts
// the run. Input past MaxInput bytes is ignored.
#include "datetimetext.h"
#include "fieldsplitter.h"
#include "filereader.h"
#include "importclock.h"
#include "parser.h"

#include <QtCore/QFile>
#include <QtCore/QVector>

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

const size_t MaxInput = 512;
// The single-value checks below take the input's first line, as a report
// line holds fields, cut to this many characters.
const int ValueSample = 128;

// A set-up's values as the parser takes them, made once.
struct Prepared {
    QString fileName;
    statementFormats kind;
    QMap<int, Parameters> roles;
    QStringList dateFormat;
    QStringList timeFormat;
    QStringList dateTimeFormat;
    QString fileNameDateFormat;
    QRegExp delimiter;
    int dealDelimiter;
};

QVector<Prepared> prepared;
QStringList sideWords;
QStringList skipLines;

Prepared prepare(const Setup& s)
{
    Prepared p;
    p.fileName = QString::fromLatin1(s.fileName);
    p.kind = static_cast<statementFormats>(s.kind);
    for (const QString& pair : QString::fromLatin1(s.roles).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        p.roles.insert(parts.at(0).toInt(), static_cast<Parameters>(parts.at(1).toInt()));
    }
    p.dateFormat = QStringList(QString::fromLatin1(s.dateFormat));
    p.timeFormat = QStringList(QString::fromLatin1(s.timeFormat));
    p.dateTimeFormat = QStringList(QString::fromLatin1(s.dateTimeFormat));
    p.fileNameDateFormat = QString::fromLatin1(s.fileNameDateFormat);
    p.delimiter = QRegExp(QString::fromLatin1(s.delimiter));
    p.dealDelimiter = s.dealDelimiter;
    return p;
}

// The direct date and time reading, each with its format.
struct DateTimeCheck {
    QString format;
    DateTimeText reader;
};
QVector<DateTimeCheck> dateTimeChecks;

// The field splitting, each with its pattern.
struct SplitCheck {
    QRegExp pattern;
    FieldSplitter splitter;
};
QVector<SplitCheck> splitChecks;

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

void configure(Parser* parser, const Prepared& s, bool dateFromName)
{
    parser->setParamTypeAtIndex(s.roles);
    parser->setUserFormat(DateFormat, s.dateFormat);
    parser->setUserFormat(TimeFormat, s.timeFormat);
    parser->setUserFormat(DateTimeFormat, s.dateTimeFormat);
    parser->setUserFormat(SideWords, sideWords);
    parser->setDealDelimiterIndex(s.dealDelimiter);
    parser->setDateFromFilename(dateFromName, s.fileNameDateFormat);
    parser->setUserArgs(Account, QStringLiteral("FUZZ"));
    parser->checkNecessaryParams();
    parser->setUserFormat(Delimiter, s.delimiter);
    parser->setUserFormat(SkipLines, skipLines);
    parser->setLinesInFile(7);
    parser->setFormat(s.kind);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As the program does at its start: one zone file read, not one a conversion.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    ImportClock::setFixed(QDateTime(QDate(2014, 3, 1), QTime(12, 0)));
    for (const Setup& s : setups)
        prepared.append(prepare(s));
    sideWords = QStringList({ QStringLiteral("Покупка"), QStringLiteral("Продажа") });
    skipLines = QStringList({ QStringLiteral("Итого"), QString() });
    for (const char* f : { "dd.MM.yyyy", "dd.MM.yy", "hh:mm:ss", "yyyy.MM.dd hh:mm", "HH:mm:ss.zzz" })
        dateTimeChecks.append({ QString::fromLatin1(f), DateTimeText(QString::fromLatin1(f)) });
    for (const char* pattern : { ";", "\\t", "[,;]", "[\\t\\;\\s]" }) {
        const QRegExp rx(QString::fromLatin1(pattern));
        splitChecks.append({ rx, FieldSplitter(rx) });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size = qMin(size, MaxInput);
    const Prepared& setup = prepared.at(data[0] % setupCount);
    const bool dateFromName = (data[0] / setupCount) % 2 == 1;
    const QByteArray report = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));

    // The bare line source: never more lines than line feeds + 1.
    {
        FileReader reader(setup.fileName, report);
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

    Parser parser(setup.fileName, report);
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
    const QString decoded = QString::fromUtf8(report);
    const int feed = decoded.indexOf(QLatin1Char('\n'));
    const QString text = decoded.left(feed < 0 ? ValueSample : qMin(feed, ValueSample));
    Parser::Trade trade;
    for (int role = 0; role <= 15; ++role) {
        parser.initTradeStructure(&trade);
        parser.parseArg(text, static_cast<Parameters>(role), &trade);
    }
    parser.isSide(text);
    parser.getHashForDealNum(text);

    // The direct date and time reading and the field splitting give what Qt
    // gives. Qt's own reading is slow: each format is compared on text of its
    // length, which it may read directly, and one, picked by the input's size,
    // on any text.
    const QString sample = text.left(32).trimmed();
    const int anyLength = int(size % size_t(dateTimeChecks.size()));
    for (int i = 0; i < dateTimeChecks.size(); ++i) {
        const DateTimeCheck& c = dateTimeChecks.at(i);
        if (i != anyLength && sample.size() != c.format.size())
            continue;
        if (c.reader.toDate(sample) != QDate::fromString(sample, c.format))
            abort();
        if (c.reader.toTime(sample) != QTime::fromString(sample, c.format))
            abort();
    }
    for (SplitCheck& c : splitChecks) {
        QStringList pieces = text.split(c.pattern, Qt::KeepEmptyParts);
        if (c.splitter.split(text, true) != pieces)
            abort();
        // Qt's SkipEmptyParts: the same pieces without the empty ones.
        pieces.removeAll(QString());
        if (c.splitter.split(text, false) != pieces)
            abort();
    }
    return 0;
}
