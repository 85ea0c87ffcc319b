#include "parser.h"

#include "fieldsplitter.h"
#include "filereader.h"
#include "fortstrade.h"
#include "importclock.h"
#include "numbertext.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

const double MinVolume = 1e-8;

bool hasRole(const QMap<int, Parameters>& roles, Parameters role)
{
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it) {
        if (it.value() == role)
            return true;
    }
    return false;
}

int countRole(const QMap<int, Parameters>& roles, Parameters role)
{
    int n = 0;
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it) {
        if (it.value() == role)
            ++n;
    }
    return n;
}

// Places a year read from a two-digit form into the century around today:
// at most 50 years back, never in the future.
bool correctCentury(const QDate& date, QDate* out)
{
    const qint64 now = ImportClock::today().year();
    int y, m, d;
    date.getDate(&y, &m, &d);
    qint64 year = y;
    if (now - year <= 50 && year <= now) {
        *out = date;
        return true;
    }
    if (now - year > 50)
        year += ((now - year - 50 + 99) / 100) * 100;
    if (year > now)
        year -= ((year - now + 99) / 100) * 100;
    if (year < INT_MIN || year > INT_MAX)
        return false;
    const QDate corrected(static_cast<int>(year), m, d);
    if (!corrected.isValid())
        return false;
    *out = corrected;
    return true;
}

void appendPadded(QString* out, int value, int width)
{
    QChar digits[10];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = QLatin1Char(static_cast<char>('0' + value % 10));
        value /= 10;
    }
    out->append(digits, width);
}

QString keyDate(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (!date.isValid() || y < 0 || y > 9999)
        return date.toString(QStringLiteral("yyyyMMdd"));
    QString s;
    s.reserve(8);
    appendPadded(&s, y, 4);
    appendPadded(&s, m, 2);
    appendPadded(&s, d, 2);
    return s;
}

QString keyTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    QString s;
    s.reserve(6);
    appendPadded(&s, time.hour(), 2);
    appendPadded(&s, time.minute(), 2);
    appendPadded(&s, time.second(), 2);
    return s;
}

} // namespace

// One of the two deals of a row, with the role of each of its fields.
struct Parser::Deal {
    QStringList fields;
    RoleList roles;
};

struct Parser::Run {
    bool taking = true;
    bool rolesSaved = false;
    QMap<int, Parameters> savedRoles;
    Deal rowDeals[2];
    Parser::Trade record;
    quint64 emitted = 0;
    QMap<QString, Velmora::Forts::Trade> roundTrips;
    FieldSplitter delimiter;
    FieldSplitter blank = FieldSplitter(QRegExp(QStringLiteral("[\\s]")));
    QString fileDate;
};

Parser::Parser(QString path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_linesInFile(0)
    , m_tradesRead(0)
    , m_crc(0)
    , m_contentSet(false)
    , m_bytesSet(false)
    , m_skipChecks(false)
    , m_dateFromFileName(false)
    , m_firstDealAnnounced(false)
    , m_dealDelimiterIndex(-1)
    , m_paramCount(0)
    , m_noDate(1317, 12, 31)
    , m_format(GenericText)
    , m_running(false)
    , m_runFinished(false)
    , m_fileKeyCached(false)
{
    syncReaders();
}

Parser::Parser(QString path, QByteArray content, QObject* parent)
    : Parser(path, parent)
{
    m_bytes = content;
    m_bytesSet = true;
}

Parser::~Parser() = default;

// ---- set-up ---------------------------------------------------------------

void Parser::setUserFormat(formatType type, QStringList values)
{
    switch (type) {
    case DateFormat:
    case TimeFormat:
    case DateTimeFormat: {
        if (values.isEmpty())
            return;
        QString& target = type == DateFormat ? m_dateFormat : type == TimeFormat ? m_timeFormat : m_dateTimeFormat;
        if (!target.isEmpty())
            return;
        target = values.first().trimmed();
        if (type == DateFormat)
            m_dateReader.setFormat(m_dateFormat);
        else if (type == TimeFormat)
            syncTimeReaders();
        else
            m_dateTimeReader.setFormat(m_dateTimeFormat);
        return;
    }
    case Delimiter:
        if (!values.isEmpty())
            m_delimiter = QRegExp(values.first(), Qt::CaseSensitive, QRegExp::RegExp);
        return;
    case SideWords:
        if (values.size() < 2)
            return;
        if (m_buyWord.isEmpty()) {
            m_buyWord = values.at(0);
            m_sellWord = values.at(1);
            m_sideCache.clear();
        }
        return;
    case SkipLines:
        m_skipLines = values;
        return;
    default:
        return;
    }
}

void Parser::setUserFormat(formatType type, QRegExp delimiter)
{
    if (type == Delimiter)
        m_delimiter = delimiter;
}

QVariant Parser::getUserFormat(formatType type)
{
    switch (type) {
    case DateFormat:
        return QStringList(m_dateFormat);
    case TimeFormat:
        return QStringList(m_timeFormat);
    case DateTimeFormat:
        return QStringList(m_dateTimeFormat);
    case SideWords:
        return QStringList() << m_buyWord << m_sellWord;
    case Delimiter:
        return QVariant(m_delimiter);
    default:
        return QStringList();
    }
}

void Parser::setParamTypeAtIndex(QMap<int, Parameters> roles)
{
    m_columnRoles = roles;
}

void Parser::setParamTypeAtIndex(int column, int role)
{
    m_columnRoles[column] = static_cast<Parameters>(role);
}

void Parser::getIndexToParam(QMap<int, Parameters>* out)
{
    if (out)
        *out = m_columnRoles;
}

void Parser::setUserArgs(Parameters role, QString value)
{
    if (value.isEmpty())
        return;
    m_userValues[role] = value;
}

void Parser::setUserArgs(QString name, QString value)
{
    Parameters role = Unnecessary;
    if (name == tr("date"))
        role = Date;
    else if (name == tr("ticker"))
        role = Ticker;
    else if (name == tr("volume"))
        role = Volume;
    setUserArgs(role, value);
}

void Parser::setDontCheckErrors(bool on)
{
    m_skipChecks = on;
}

void Parser::setDealDelimiterIndex(int index)
{
    m_dealDelimiterIndex = index;
}

void Parser::setDateFromFilename(bool on, QString format)
{
    m_dateFromFileName = on;
    m_fileNameDateFormat = format;
    syncFileNameReaders();
}

void Parser::setLinesInFile(quint64 lines)
{
    m_linesInFile = lines;
}

void Parser::setFormat(statementFormats kind)
{
    m_format = kind;
}

void Parser::setParamCount(int count)
{
    m_paramCount = count;
}

void Parser::setContent(QStringList lines)
{
    if (lines.isEmpty())
        return;
    m_content = lines;
    m_contentSet = true;
}

void Parser::setCRC(quint64 crc)
{
    m_crc = crc;
}

quint64 Parser::getCRC()
{
    return m_crc;
}

quint64 Parser::getTradesRead()
{
    return m_tradesRead;
}

// ---- checks ---------------------------------------------------------------

int Parser::checkMandatoryParams()
{
    if (m_skipChecks)
        return 0;
    const Parameters required[] = { Time, Operation, Price, Volume };
    const bool quantityWithSide = hasRole(m_columnRoles, SignedVolume) || hasRole(m_columnRoles, BuyVolume)
        || hasRole(m_columnRoles, SellVolume);
    for (Parameters role : required) {
        bool present = hasRole(m_columnRoles, role);
        if (!present && role == Time)
            present = hasRole(m_columnRoles, DateTime);
        if (!present && (role == Operation || role == Volume))
            present = quantityWithSide;
        if (!present)
            return role;
    }
    return 0;
}

int Parser::checkDuplicateParams()
{
    if (m_skipChecks)
        return 0;
    const Parameters unique[] = { Date, Time, DateTime };
    for (Parameters role : unique) {
        if (countRole(m_columnRoles, role) > 1)
            return role;
    }
    return 0;
}

int Parser::checkNecessaryParams()
{
    if (!hasRole(m_columnRoles, Ticker) && !m_userValues.contains(Ticker))
        return Ticker;
    if (!hasRole(m_columnRoles, Account) && !m_userValues.contains(Account))
        return Account;
    if (m_dateFromFileName) {
        const QString base = QFileInfo(m_path).completeBaseName();
        if (DateTimeText(m_fileNameDateFormat).toDate(base).isValid()) {
            m_userValues[Date] = base;
            return 0;
        }
    }
    if (hasRole(m_columnRoles, DateTime) || hasRole(m_columnRoles, Date) || m_userValues.contains(DateTime)
        || m_userValues.contains(Date))
        return 0;
    return Date;
}

// ---- value conversion -----------------------------------------------------

void Parser::initTradeStructure(Parser::Trade* trade)
{
    *trade = Trade();
    trade->time = ImportClock::timeOfDay();
    trade->date = m_noDate;
}

bool Parser::parseArgs(QStringList fields, Parser::Trade* trade)
{
    return parseArgsWith(fields, rolesOf(fields.size()).constData(), trade);
}

Parser::RoleList Parser::rolesOf(int fieldCount) const
{
    RoleList roles(fieldCount);
    std::fill(roles.begin(), roles.end(), Unnecessary);
    for (auto it = m_columnRoles.lowerBound(0); it != m_columnRoles.constEnd() && it.key() < fieldCount; ++it)
        roles[it.key()] = it.value();
    return roles;
}

bool Parser::parseArgsWith(const QStringList& fields, const Parameters* roles, Parser::Trade* trade)
{
    if (fields.isEmpty())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        if (roles[i] == Unnecessary)
            continue;
        if (!convertField(fields.at(i), roles[i], nullptr, trade))
            return false;
    }
    appendUserArgs(trade);
    return true;
}

bool Parser::parseArg(QString text, Parameters role, Parser::Trade* trade)
{
    return convertField(text, role, nullptr, trade);
}

void Parser::syncReaders()
{
    m_dateReader.setFormat(m_dateFormat);
    syncTimeReaders();
    m_altTimeReader.setFormat(m_altTimeFormat);
    m_dateTimeReader.setFormat(m_dateTimeFormat);
    m_altDateTimeReader.setFormat(m_altDateTimeFormat);
    syncFileNameReaders();
}

void Parser::syncTimeReaders()
{
    m_timeReader.setFormat(m_timeFormat);
    m_timeSecondsReader.setFormat(m_timeFormat.isEmpty() ? QString() : m_timeFormat + QLatin1String(":ss"));
}

void Parser::syncFileNameReaders()
{
    m_fileNameDateReader.setFormat(m_fileNameDateFormat);
    m_userDateReader.setFormat(m_fileNameDateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : m_fileNameDateFormat);
}

bool Parser::convertTo(QString text, Parameters role, QVariant* value, Parser::Trade* trade)
{
    return convertField(text, role, value, trade);
}

// Converts one field and stores it as assignResultToTrade would; the value
// is built only for a caller that asks for it.
bool Parser::convertField(const QString& text, Parameters role, QVariant* value, Parser::Trade* trade)
{
    const QString s = text.trimmed();
    switch (role) {
    case Date: {
        // An empty format never reads: Qt would take an empty text for 1 January 1900.
        QDate date = m_dateReader.toDate(s);
        if (date.isValid()) {
            if (date == m_noDate)
                return false;
        } else {
            date = m_fileNameDateReader.toDate(s);
            if (!date.isValid())
                return false;
        }
        if (!correctCentury(date, &date))
            return false;
        trade->date = date;
        if (value)
            *value = date;
        return true;
    }
    case Time: {
        QTime time = m_timeReader.toTime(s);
        if (!time.isValid())
            time = m_altTimeReader.toTime(s);
        if (!time.isValid() && m_format == MetaQuotesStatement)
            time = m_timeSecondsReader.toTime(s);
        if (!time.isValid())
            return false;
        trade->time = time;
        if (value)
            *value = time;
        return true;
    }
    case DateTime: {
        QDate date;
        QTime time;
        if (!m_dateTimeReader.toDateAndTime(s, &date, &time) && !m_altDateTimeReader.toDateAndTime(s, &date, &time))
            return false;
        if (!correctCentury(date, &date))
            return false;
        trade->date = date;
        trade->time = time;
        // No time zone: the report's wall-clock time is kept as written.
        if (value)
            *value = QDateTime(date, time, Qt::UTC);
        return true;
    }
    case Operation: {
        const int side = isSide(s);
        if (side == 0)
            return false;
        trade->isSell = side == 2;
        if (value)
            *value = side;
        return true;
    }
    case Price:
    case PointValue: {
        double number = 0.0;
        if (!NumberText::read(s, &number))
            return false;
        (role == Price ? trade->price : trade->pointValue) = number;
        if (value)
            *value = number;
        return true;
    }
    case Volume: {
        double number = 0.0;
        if (!NumberText::read(s, &number))
            return false;
        number = std::fabs(number);
        if (number < MinVolume)
            return false;
        trade->volume = number;
        if (value)
            *value = number;
        return true;
    }
    case SignedVolume: {
        double number = 0.0;
        if (!NumberText::read(s, &number))
            return false;
        trade->volume = std::fabs(number);
        if (number > 0)
            trade->isSell = false;
        else if (number < 0)
            trade->isSell = true;
        if (value)
            *value = number;
        return true;
    }
    case BuyVolume:
    case SellVolume: {
        double number = 0.0;
        if (!NumberText::read(s, &number))
            return false;
        // A zero on one side says nothing about the deal.
        if (std::fabs(number) >= MinVolume) {
            trade->volume = std::fabs(number);
            trade->isSell = role == SellVolume;
        }
        if (value)
            *value = number;
        return true;
    }
    case Ticker:
    case Account:
        (role == Ticker ? trade->ticker : trade->account) = s;
        if (value)
            *value = s;
        return true;
    case OrderNum:
    case TradeNum: {
        bool ok = false;
        const qulonglong number = s.toULongLong(&ok, 10);
        if (!ok)
            return false;
        (role == OrderNum ? trade->orderNum : trade->tradeNum) = number;
        if (value)
            *value = QVariant(number);
        return true;
    }
    default:
        return false;
    }
}

void Parser::appendUserArgs(Parser::Trade* trade)
{
    for (auto it = m_userValues.constBegin(); it != m_userValues.constEnd(); ++it) {
        if (it.key() == Date) {
            trade->date = m_userDateReader.toDate(it.value());
        } else {
            assignResultToTrade(it.key(), QVariant(it.value()), trade);
        }
    }
}

void Parser::assignResultToTrade(Parameters role, QVariant value, Parser::Trade* trade)
{
    switch (role) {
    case Date:
        trade->date = value.toDate();
        break;
    case Time:
        trade->time = value.toTime();
        break;
    case DateTime: {
        const QDateTime moment = value.toDateTime();
        trade->date = moment.date();
        trade->time = moment.time();
        break;
    }
    case Operation: {
        const int side = value.toInt();
        if (side == 1)
            trade->isSell = false;
        else if (side == 2)
            trade->isSell = true;
        break;
    }
    case Price:
        trade->price = value.toDouble();
        break;
    case Volume:
        trade->volume = value.toDouble();
        break;
    case Ticker:
        trade->ticker = value.toString();
        break;
    case Account:
        trade->account = value.toString();
        break;
    case OrderNum:
        trade->orderNum = value.toULongLong();
        break;
    case TradeNum:
        trade->tradeNum = value.toULongLong();
        break;
    case PointValue:
        trade->pointValue = value.toDouble();
        break;
    default:
        break;
    }
}

int Parser::isSide(QString text)
{
    // Reports repeat a handful of side words on every line.
    const auto cached = m_sideCache.constFind(text);
    if (cached != m_sideCache.constEnd())
        return cached.value();
    const int side = recogniseSide(text);
    if (m_sideCache.size() >= 256)
        m_sideCache.clear();
    m_sideCache.insert(text, side);
    return side;
}

int Parser::recogniseSide(const QString& text) const
{
    // The tests in the reverse of their order of precedence: the last that
    // holds decides. A text holding "buy" or "long" holds "b" or "l", one
    // holding "sell" or "short" holds "s".
    const auto same = [&text](const QString& word) { return text.compare(word, Qt::CaseInsensitive) == 0; };
    const auto holds = [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); };
    const auto holdsChar = [&text](char c) { return text.contains(QLatin1Char(c), Qt::CaseInsensitive); };
    static const QString kup = QStringLiteral("куп");
    static const QString prod = QStringLiteral("прод");
    static const QString c = QStringLiteral("c");
    static const QString t = QStringLiteral("t");
    static const QString h = QStringLiteral("h");
    if (same(c))
        return 1;
    if (same(t) || same(h))
        return 2;
    if (holds(prod))
        return 2;
    if (holds(kup))
        return 1;
    if ((!m_sellWord.isEmpty() && holds(m_sellWord)) || holdsChar('s'))
        return 2;
    if ((!m_buyWord.isEmpty() && holds(m_buyWord)) || holdsChar('b') || holdsChar('l'))
        return 1;
    if (same(m_buyWord))
        return 1;
    if (same(m_sellWord))
        return 2;
    return 0;
}

QString Parser::swapSide(QString text)
{
    switch (isSide(text)) {
    case 1:
        return QStringLiteral("sell");
    case 2:
        return QStringLiteral("buy");
    default:
        return QString();
    }
}

// ---- the import run -------------------------------------------------------

void Parser::start()
{
    if (m_running)
        return;
    if (m_runFinished) {
        // The deals of this report were handed out already.
        emit sgnlStop();
        return;
    }
    std::unique_ptr<FileReader> reader;
    if (!m_contentSet) {
        reader.reset(m_bytesSet ? new FileReader(m_path, m_bytes) : new FileReader(m_path));
        if (!reader->opened())
            return;
    }

    m_running = true;
    m_tradesRead = 0;
    m_fileKeyCached = false;

    Run run;
    run.taking = m_format != OtkritieReport;
    run.delimiter = FieldSplitter(m_delimiter);
    if (m_format == ClosedPositionList) {
        const QString base = QFileInfo(m_path).completeBaseName();
        const QString format = m_fileNameDateFormat.isEmpty() ? m_dateFormat : m_fileNameDateFormat;
        run.fileDate = DateTimeText(format).toDate(base).toString(QStringLiteral("dd.MM.yyyy;"));
    }

    if (reader) {
        while (!reader->atEnd())
            handleLine(reader->readLine().trimmed(), run);
        reader->close();
    } else {
        for (const QString& line : qAsConst(m_content))
            handleLine(line.trimmed(), run);
    }
    m_running = false;
    m_runFinished = true;
    emit sgnlStop();
}

void Parser::handleLine(QString line, Run& run)
{
    if (m_format == ExecutionReport)
        line = line.remove(QStringLiteral("Execution -"), Qt::CaseSensitive).trimmed();

    if (m_format == OtkritieReport) {
        if (line.contains(QStringLiteral("Операции в торговой системе"), Qt::CaseInsensitive)) {
            run.taking = true;
            return;
        }
        static const QString headings[] = { QStringLiteral("Время"), QStringLiteral("Цена"), QStringLiteral("Фьючерсы"),
            QStringLiteral("Оборот"), QStringLiteral("Изменение"), QStringLiteral("Итого") };
        for (const QString& heading : headings) {
            if (line.contains(heading, Qt::CaseInsensitive))
                return;
        }
        if (line.isEmpty()) {
            run.taking = false;
            return;
        }
    }

    if (!run.taking)
        return;

    for (const QString& skip : qAsConst(m_skipLines)) {
        if (!skip.isEmpty() && line.contains(skip, Qt::CaseInsensitive)) {
            line.clear();
            break;
        }
    }
    if (line.isEmpty())
        return;

    switch (m_format) {
    case ClosedPositionList:
        for (const QString& row : rewriteClosedPosition(line, run))
            handleRow(row, run);
        break;
    case PositionList:
        for (const QString& row : rewritePosition(line))
            handleRow(row, run);
        break;
    case EnglishCsvTradeList:
        handleRow(rewriteTwelveHourRow(line, run), run);
        break;
    default:
        handleRow(line, run);
        break;
    }
}

QStringList Parser::rewriteClosedPosition(const QString& line, Run& run) const
{
    const QStringList f = run.delimiter.split(line, false);
    if (f.size() < 6)
        return QStringList();
    const QString f0 = f.at(0).trimmed();
    const QString f1 = f.at(1).trimmed();
    const QString f3 = f.at(3).trimmed();
    const QString f4 = f.at(4).trimmed();
    const QString f5 = f.at(5).trimmed();
    const bool isLong = line.contains(QLatin1String("Long"), Qt::CaseInsensitive);
    const QString head = run.fileDate + f0 + QLatin1Char(';') + f1;
    const QString opening = head + (isLong ? QLatin1String(";BUY;") : QLatin1String(";SELL;")) + f3 + QLatin1Char(';')
        + f5 + QLatin1Char(';');
    const QString closing = head + (isLong ? QLatin1String(";SELL;") : QLatin1String(";BUY;")) + f4 + QLatin1Char(';')
        + f5 + QLatin1Char(';');
    return QStringList() << opening << closing;
}

QStringList Parser::rewritePosition(const QString& line) const
{
    const QStringList g = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (g.size() < 17)
        return QStringList();
    QString g3 = g.at(3);
    g3.remove(QLatin1Char('/'));
    const bool isLong = line.contains(QLatin1String("LONG"), Qt::CaseInsensitive);
    const QString tail = g3 + QLatin1Char(';') + g.at(4) + QLatin1Char(';');
    const QString opening
        = g.at(15) + (isLong ? QLatin1String(";BUY;") : QLatin1String(";SELL;")) + tail + g.at(5) + QLatin1Char(';');
    const QString closing
        = g.at(16) + (isLong ? QLatin1String(";SELL;") : QLatin1String(";BUY;")) + tail + g.at(6) + QLatin1Char(';');
    return QStringList() << opening << closing;
}

QString Parser::rewriteTwelveHourRow(const QString& line, Run& run) const
{
    const QStringList g = run.delimiter.split(line, true);
    QStringList pieces = run.blank.split(g.at(0), true);
    const QString last = pieces.takeLast();
    const bool pm = last.contains(QLatin1String("PM"), Qt::CaseInsensitive);
    const bool am = !pm && last.contains(QLatin1String("AM"), Qt::CaseInsensitive);
    QString moment = pieces.join(QLatin1Char(' '));
    if (am || pm)
        moment = DateTimeText::fromTwelveHour(moment, pm);
    if (g.size() < 9)
        return line;
    QString row = moment;
    for (int i = 2; i <= 8; ++i)
        row += QLatin1Char(',') + g.at(i);
    return row;
}

void Parser::fixCusipFields(QStringList* fields) const
{
    for (QString& field : *fields) {
        field.replace(QLatin1Char('-'), QLatin1Char(' '));
        field = field.trimmed();
        if (field.startsWith(QLatin1Char('.'))) {
            bool numeric = true;
            for (const QChar c : qAsConst(field)) {
                if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(','))) {
                    numeric = false;
                    break;
                }
            }
            if (numeric)
                field.replace(QLatin1String("."), QLatin1String("0."));
            else
                field.remove(QLatin1Char('.'));
        }
        if (field.isEmpty())
            field = QStringLiteral("0");
    }
}

void Parser::handleRow(const QString& row, Run& run)
{
    const QString trimmed = row.trimmed();
    if (trimmed.isEmpty())
        return;

    QStringList fields;
    if (m_format == CusipTradeExport) {
        fields = run.delimiter.split(trimmed, true);
        fixCusipFields(&fields);
    } else {
        fields = run.delimiter.split(trimmed, false);
    }

    if (m_dealDelimiterIndex >= 0) {
        if (!run.rolesSaved) {
            run.savedRoles = m_columnRoles;
            run.rolesSaved = true;
        } else {
            m_columnRoles = run.savedRoles;
        }
        // A row too short to hold both deals is not a deal row.
        if (m_dealDelimiterIndex > fields.size())
            return;
        splitDeals(fields, rolesOf(fields.size()).constData(), run.rowDeals);
        for (int i = 0; i < 2; ++i)
            convertDeal(run.rowDeals[i].fields, run.rowDeals[i].roles.constData(), i, fields, run);
        return;
    }
    convertDeal(fields, rolesOf(fields.size()).constData(), 0, fields, run);
}

bool Parser::isEmittable(const Parser::Trade& trade) const
{
    return trade.date.isValid() && trade.date != m_noDate && std::isfinite(trade.volume) && trade.volume >= MinVolume
        && std::isfinite(trade.price) && !trade.ticker.trimmed().isEmpty();
}

void Parser::convertDeal(const QStringList& fields, const Parameters* roles, int indexInRow,
    const QStringList& rowFields, Run& run)
{
    Trade& trade = run.record;
    initTradeStructure(&trade);
    const bool ok = parseArgsWith(fields, roles, &trade);
    if (!ok || !isEmittable(trade))
        return;

    ++run.emitted;
    ++m_tradesRead;

    if (trade.orderNum == 0 && trade.tradeNum == 0) {
        const quint64 number = generateDealNum(&trade);
        trade.orderNum = number;
        trade.tradeNum = number;
        if (number == 0) {
            trade.orderNum = generateDealNum(&trade);
            trade.tradeNum = generateDealNum(&trade);
        }
    } else if (trade.orderNum == 0) {
        trade.orderNum = generateDealNum(&trade);
    } else if (trade.tradeNum == 0) {
        trade.tradeNum = generateDealNum(&trade);
    }

    if (m_format == MetaQuotesStatement)
        assignPointValue(&trade, indexInRow, rowFields, run);
    if (!std::isfinite(trade.pointValue))
        trade.pointValue = -1.0;

    int progress = 0;
    if (m_linesInFile > 0) {
        const double p = static_cast<double>(run.emitted) / static_cast<double>(m_linesInFile) * 100.0;
        progress = p >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(p);
    }

    if (run.emitted == 1 || !m_firstDealAnnounced) {
        m_firstDealAnnounced = true;
        emit readOneLine();
    }
    emit sgnlProgress(progress);
    emit sgnlData(trade);
}

void Parser::assignPointValue(Parser::Trade* trade, int indexInRow, const QStringList& rowFields, Run& run)
{
    const bool firstOfRow = indexInRow == 0;
    int column = -1;
    for (auto it = m_columnRoles.constBegin(); it != m_columnRoles.constEnd(); ++it) {
        if (it.value() == PointValue) {
            column = it.key();
            break;
        }
    }
    if (column >= 1 && column < rowFields.size() && !firstOfRow) {
        double money = 0.0;
        if (!NumberText::read(rowFields.at(column), &money))
            money = 0.0;
        trade->pointValue = money;
    }

    Velmora::Forts::Trade& roundTrip = run.roundTrips[trade->ticker];
    roundTrip.add(trade->price, trade->isSell ? -trade->volume : trade->volume);

    // Only a round trip that closed with a gain tells the point value.
    double derived = -1.0;
    if (roundTrip.position() == 0.0 && !firstOfRow && roundTrip.lastMargin() > 0.0) {
        const double x = trade->pointValue / roundTrip.lastMargin();
        if (x > 0.0 && std::isfinite(x)) {
            double exponent = std::log10(x);
            const double nearest = std::round(exponent);
            if (std::fabs(exponent - nearest) < 1e-9)
                exponent = nearest;
            derived = std::pow(10.0, std::trunc(exponent));
        }
    }
    trade->pointValue = derived;
}

bool Parser::splitStringToDeals(QStringList fields, QList<QStringList>* deals, QList<QMap<int, Parameters>>* roles)
{
    const int k = m_dealDelimiterIndex;
    const int n = fields.size();
    if (k < 0 || k > n)
        return false;
    deals->clear();
    roles->clear();
    Deal pair[2];
    splitDeals(fields, rolesOf(n).constData(), pair);
    for (const Deal& deal : pair) {
        deals->append(deal.fields);
        QMap<int, Parameters> map;
        for (int i = 0; i < deal.roles.size(); ++i)
            map.insert(map.constEnd(), i, deal.roles.at(i));
        roles->append(map);
    }
    return true;
}

// The row's first m_dealDelimiterIndex fields make the first deal, the rest
// the second; each deal then takes the other's fields of the roles it lacks.
void Parser::splitDeals(const QStringList& fields, const Parameters* roles, Deal* deals)
{
    const int k = m_dealDelimiterIndex;
    const int n = fields.size();
    const Parameters* first = roles;
    const Parameters* second = roles + k;
    const auto holds = [](const Parameters* begin, const Parameters* end, Parameters role) {
        return std::find(begin, end, role) != end;
    };

    Deal& one = deals[0];
    one.fields = fields.mid(0, k);
    one.roles.clear();
    one.roles.append(first, k);
    for (int i = 0; i < n - k; ++i) {
        if (second[i] != Unnecessary && !holds(first, second, second[i])) {
            one.roles.append(second[i]);
            one.fields.append(fields.at(k + i));
        }
    }

    Deal& two = deals[1];
    two.fields = fields.mid(k);
    two.roles.clear();
    two.roles.append(second, n - k);
    for (int i = 0; i < k; ++i) {
        if (first[i] != Unnecessary && !holds(second, roles + n, first[i])) {
            two.roles.append(first[i]);
            two.fields.append(first[i] == Operation ? swapSide(fields.at(i)) : fields.at(i));
        }
    }
}

void Parser::cacheFileKey()
{
    const QFileInfo info(m_path);
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    m_fileKeyTail = info.absolutePath() + QLatin1Char(';')
        + info.lastModified().date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(';')
        + created.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(';');
    m_fileKeyHashes.clear();
    m_fileKeyCached = true;
}

namespace {

const quint64 hashModulus = 99999999999973ULL;

// Sum of digit value times position weight over the text, each term reduced
// by the modulus; the weight starts at *weight and is left past the text.
quint64 partialHash(const QString& text, quint64* weight)
{
    quint64 h = 0;
    quint64 p = *weight;
    for (const QChar c : text) {
        quint64 d;
        if (c.unicode() < 128)
            d = c.unicode() >= '0' && c.unicode() <= '9' ? quint64(c.unicode() - '0') : ~quint64(0);
        else
            d = c.isDigit() ? static_cast<quint64>(c.digitValue()) : ~quint64(0);
        h = (((d * p) % hashModulus) + h) % hashModulus;
        p *= 2011;
    }
    *weight = p;
    return h;
}

} // namespace

quint64 Parser::generateDealNum(Parser::Trade* trade)
{
    if (!m_fileKeyCached)
        cacheFileKey();
    // The key is the deal's part followed by the file's part; the terms of
    // the hash add up, so the file's part is hashed once per starting place.
    const QString head = keyDate(trade->date) + QLatin1Char(';') + keyTime(trade->time) + QLatin1Char(';')
        + trade->ticker + QLatin1Char(';');
    quint64 weight = 1;
    const quint64 headHash = partialHash(head, &weight);
    auto tail = m_fileKeyHashes.constFind(head.size());
    if (tail == m_fileKeyHashes.constEnd())
        tail = m_fileKeyHashes.insert(head.size(), partialHash(m_fileKeyTail, &weight));
    const quint64 base = ((headHash + tail.value()) % hashModulus) * 10000;

    auto it = m_dealNumCounters.find(static_cast<qint64>(base));
    if (it == m_dealNumCounters.end()) {
        m_dealNumCounters.insert(static_cast<qint64>(base), 1);
        return base;
    }
    const quint64 result = base + static_cast<quint64>(it.value());
    ++it.value();
    return result;
}

quint64 Parser::getHashForDealNum(QString key)
{
    quint64 weight = 1;
    return partialHash(key, &weight);
}

void Parser::printDeal(QStringList fields, QMap<int, Parameters> roles)
{
    QString text = QStringLiteral("New args:\n");
    for (int i = 0; i < fields.size(); ++i) {
        text += QLatin1String("Arg: ") + fields.at(i) + QLatin1String(" param: ")
            + QString::number(static_cast<int>(roles.value(i, Unnecessary))) + QLatin1Char('\n');
    }
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("%s", text.toUtf8().constData());
}

QStringList Parser::sortByIndexToParam(QStringList fields, QMap<int, Parameters> roles)
{
    QStringList out;
    const int count = m_columnRoles.size();
    for (int i = 0; i < count; ++i) {
        const Parameters role = m_columnRoles.value(i, Unnecessary);
        if (role == Unnecessary)
            continue;
        for (auto it = roles.constBegin(); it != roles.constEnd(); ++it) {
            if (it.value() == role) {
                if (it.key() >= 0 && it.key() < fields.size())
                    out.append(fields.at(it.key()));
                break;
            }
        }
    }
    return out;
}
