#include "qscalplogparser.h"

#include <QDebug>
#include <QStringList>
#include <QTextCodec>

#include <cmath>

#include "appsettings.h"

namespace {

const char* const kLastSerialKey = "QScalp_LastSN";
const char* const kTitles[] = { "Account", "Ticker", "Date", "Time", "Quantity", "Price", "SN" };
const int kDefaultColumns[] = { 2, 4, 7, 8, 9, 10, 0 };
const int kRoleCount = 7;
// A longer line is not a trade line; only its start is kept.
const qint64 kMaxLineLength = 64 * 1024;
const qint64 kBackwardBlock = 512;
// One poll reads at most this many lines; the rest waits for the next poll,
// so that a long log does not hold up the window.
const int kLinesPerPoll = 20000;

QByteArray withoutLineEnd(QByteArray bytes)
{
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

bool readNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

QScalpLogParser::QScalpLogParser(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_delimiter(QLatin1Char(';'))
    , m_file(path)
    , m_codec(QTextCodec::codecForName("Windows-1251"))
{
    if (!m_codec) {
        qWarning("[QScalpLogParser] No Windows-1251 codec, the log is read as Latin-1");
        m_codec = QTextCodec::codecForName("ISO-8859-1");
    }
    resetColumns();
    AppSettings settings;
    m_lastSerialNumber = settings.value(QLatin1String(kLastSerialKey), qint64(-1)).toLongLong();
}

QScalpLogParser::~QScalpLogParser()
{
    emit iWonnaDie();
    m_file.close();
}

void QScalpLogParser::parseDeals()
{
    // A receiver may run an event loop inside one of our signals.
    if (m_polling)
        return;
    m_polling = true;

    // Opened at every poll, so that a log that appears later or is replaced
    // by the terminal is followed.
    const bool opened = m_file.open(QIODevice::ReadOnly);
    if (opened ? m_announced != Announced::Loaded : m_announced == Announced::Nothing) {
        m_announced = opened ? Announced::Loaded : Announced::UnLoaded;
        if (opened)
            emit fileLoaded();
        else
            emit fileUnLoaded();
    }
    if (opened) {
        readNewLines();
        m_file.close();
    }
    m_polling = false;
}

void QScalpLogParser::readNewLines()
{
    qint64 position = -1;
    if (anchorHolds()) {
        position = m_anchorNext;
    } else {
        // A new reader, or the log was rewritten: find the place by serial number.
        m_anchorOffset = -1;
        m_anchorNext = -1;
        m_anchorBytes.clear();
        resetColumns();
        const QString first = m_codec->toUnicode(withoutLineEnd(readLineAt(0).bytes));
        if (isHeader(first))
            readHeader(first);
        position = m_lastSerialNumber < 0 ? 0 : findStartOffset(m_lastSerialNumber);
        if (position < 0)
            position = skipTakenLines();
    }

    const qint64 size = m_file.size();
    for (int lines = 0; position < size && lines < kLinesPerPoll; ++lines) {
        const RawLine line = readLineAt(position);
        // A line without its line end is still being written: it waits,
        // however long, since a cut line would be a cut trade.
        if (line.bytes.isEmpty() || !line.terminated)
            break;
        m_anchorOffset = position;
        m_anchorNext = line.next;
        m_anchorBytes = line.bytes;
        takeLine(m_codec->toUnicode(withoutLineEnd(line.bytes)));
        position = line.next;
    }
}

// Nothing in the log is above the last serial number: the lines that end
// are passed over and the last complete one becomes the anchor. Returns
// the offset of the line that has no line end yet, or the end of the log.
qint64 QScalpLogParser::skipTakenLines()
{
    const qint64 tail = seekLineStart(m_file.size());
    if (tail > 0) {
        const qint64 start = seekLineStart(tail - 1);
        const RawLine line = readLineAt(start);
        m_anchorOffset = start;
        m_anchorNext = line.next;
        m_anchorBytes = line.bytes;
    }
    return tail;
}

void QScalpLogParser::resetColumns()
{
    for (int role = 0; role < kRoleCount; ++role)
        m_columns[role] = kDefaultColumns[role];
}

bool QScalpLogParser::anchorHolds()
{
    if (m_anchorOffset < 0 || m_file.size() < m_anchorNext)
        return false;
    if (!m_file.seek(m_anchorOffset))
        return false;
    return m_file.read(m_anchorBytes.size()) == m_anchorBytes;
}

qint64 QScalpLogParser::seekLineStart(qint64 position)
{
    while (position > 0) {
        const qint64 from = qMax<qint64>(0, position - kBackwardBlock);
        if (!m_file.seek(from))
            return 0;
        const QByteArray block = m_file.read(position - from);
        const int lineEnd = block.lastIndexOf('\n');
        if (lineEnd >= 0)
            return from + lineEnd + 1;
        position = from;
    }
    return 0;
}

QScalpLogParser::RawLine QScalpLogParser::readLineAt(qint64 position)
{
    RawLine line;
    line.next = position;
    if (!m_file.seek(position))
        return line;
    line.bytes = m_file.readLine(kMaxLineLength);
    line.terminated = line.bytes.endsWith('\n');
    line.next = position + line.bytes.size();
    if (!line.terminated && line.bytes.size() >= kMaxLineLength - 1) {
        for (;;) {
            const QByteArray more = m_file.readLine(kMaxLineLength);
            if (more.isEmpty())
                break;
            line.next += more.size();
            if (more.endsWith('\n')) {
                line.terminated = true;
                break;
            }
        }
    }
    return line;
}

bool QScalpLogParser::serialOf(const RawLine& line, qint64* serial) const
{
    const QByteArray bytes = withoutLineEnd(line.bytes);
    const char delimiter = m_delimiter.toLatin1();
    int from = 0;
    for (int i = m_columns.value(SN); i > 0; --i) {
        from = bytes.indexOf(delimiter, from);
        if (from < 0)
            return false;
        ++from;
    }
    int to = bytes.indexOf(delimiter, from);
    if (to < 0)
        to = bytes.size();
    bool ok = false;
    *serial = bytes.mid(from, to - from).trimmed().toLongLong(&ok, 10);
    return ok;
}

// The offset of the first line whose serial number is above the given one,
// or -1. Lines without a serial number are passed over.
qint64 QScalpLogParser::findStartOffset(qint64 lastSerialNumber)
{
    // Serial numbers below `low` are not above the given one; the result,
    // when found, lies at `high` or after it.
    qint64 low = 0;
    qint64 high = m_file.size();
    qint64 result = -1;
    while (low < high) {
        const qint64 middle = seekLineStart(low + (high - low) / 2);
        qint64 probe = middle;
        qint64 serial = 0;
        qint64 next = -1;
        while (probe < high) {
            const RawLine line = readLineAt(probe);
            if (line.next <= probe)
                break;
            if (serialOf(line, &serial)) {
                next = line.next;
                break;
            }
            probe = line.next;
        }
        if (next < 0) {
            high = middle;
        } else if (serial > lastSerialNumber) {
            result = probe;
            high = middle;
        } else {
            low = next;
        }
    }
    return result;
}

void QScalpLogParser::takeLine(const QString& line)
{
    if (line.trimmed().isEmpty())
        return;
    if (isHeader(line)) {
        readHeader(line);
        return;
    }
    DealDriveData deal;
    QString problem;
    if (parseLine(line, &deal, &problem)) {
        emit newDeal(deal);
        emit updateSerialNumber(deal.serialNumber);
    } else if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("[QScalpLogParser] Line skipped (%1): %2").arg(problem, line);
}

bool QScalpLogParser::isHeader(const QString& line)
{
    for (const char* title : kTitles) {
        if (!line.contains(QLatin1String(title), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void QScalpLogParser::readHeader(const QString& line)
{
    const QStringList fields = line.split(m_delimiter, Qt::KeepEmptyParts);
    for (int column = 0; column < fields.size(); ++column) {
        for (int role = 0; role < kRoleCount; ++role) {
            if (fields.at(column) == QLatin1String(kTitles[role]))
                m_columns[role] = column;
        }
    }
}

bool QScalpLogParser::parseLine(const QString& line, DealDriveData* deal, QString* problem)
{
    const QStringList fields = line.split(m_delimiter, Qt::KeepEmptyParts);
    const auto field = [&](int role) { return fields.value(m_columns.value(role)); };

    if (m_columns.value(SN) >= fields.size()) {
        *problem = QStringLiteral("no serial number");
        return false;
    }
    bool ok = false;
    const qint64 serial = field(SN).trimmed().toLongLong(&ok, 10);
    if (!ok) {
        *problem = QStringLiteral("serial number is not a number");
        return false;
    }
    if (serial <= m_lastSerialNumber)
        return false; // taken before
    // A line that is no trade leaves the serial number where it is.
    if (serial < 0) {
        *problem = QStringLiteral("negative serial number");
        return false;
    }
    deal->serialNumber = serial;
    deal->orderNum = -1;

    for (int role = 0; role < kRoleCount; ++role) {
        if (m_columns.value(role) >= fields.size()) {
            *problem = QStringLiteral("%1 fields, no %2 column").arg(fields.size()).arg(QLatin1String(kTitles[role]));
            return false;
        }
    }

    deal->account = field(Account).trimmed();
    const QString ticker = field(Ticker);
    const QStringList tickerParts = ticker.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    deal->secCode = (tickerParts.isEmpty() ? ticker : tickerParts.first()).trimmed();
    if (deal->account.isEmpty() || deal->secCode.isEmpty()) {
        *problem = QStringLiteral("no account or ticker");
        return false;
    }

    const QString when = field(Date).trimmed() + QLatin1Char(' ') + field(Time).trimmed();
    deal->dateTime = QDateTime::fromString(when, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    if (!deal->dateTime.isValid())
        deal->dateTime = QDateTime::fromString(when, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!deal->dateTime.isValid()) {
        *problem = QStringLiteral("no valid date and time");
        return false;
    }

    double quantity = 0.0;
    if (!readNumber(field(Quantity), &quantity) || std::fabs(quantity) <= 1e-8) {
        *problem = QStringLiteral("no quantity");
        return false;
    }
    deal->isSell = quantity < 0;
    deal->qty = std::fabs(quantity);

    if (!readNumber(field(Price), &deal->price) || std::fabs(deal->price) <= 1e-8) {
        *problem = QStringLiteral("no price");
        return false;
    }
    m_lastSerialNumber = serial;
    return true;
}
