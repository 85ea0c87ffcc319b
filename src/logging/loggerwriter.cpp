#include "loggerwriter.h"

#include <QLocale>

namespace {
bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
} // namespace

LoggerWriter::LoggerWriter() = default;

LoggerWriter::~LoggerWriter() = default;

void LoggerWriter::write(const LogRecord& record)
{
    if (accept(record))
        output(record, format(record));
}

bool LoggerWriter::accept(const LogRecord&) const
{
    return true;
}

QString LoggerWriter::format(const LogRecord& record) const
{
    const QString time = QLocale::c().toString(record.time, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    const QString threadId = QString::number(record.threadId, 16).toUpper().left(6)
                                 .rightJustified(6, QLatin1Char('0'));
    const QString head = prefix(time, threadId, record);
    if (record.level == 1)
        return head + joinLines(record.text);
    return head + indentLines(record.text, head.size());
}

void LoggerWriter::output(const LogRecord&, const QString&)
{
}

QString LoggerWriter::levelName(int level)
{
    switch (level) {
    case 1: return QStringLiteral("TRACE");
    case 2: return QStringLiteral("DEBUG");
    case 3: return QStringLiteral("INFO");
    case 4: return QStringLiteral("WARNING");
    case 5: return QStringLiteral("ERROR");
    case 6: return QStringLiteral("FATAL");
    default: return QStringLiteral("UNKNOWN");
    }
}

QString LoggerWriter::prefix(const QString& time, const QString& threadId, const LogRecord& record)
{
    return QStringLiteral("`%1` [0x%2; %3; %4]: ")
        .arg(time, threadId, levelName(record.level), record.categories.join(QLatin1Char(',')));
}

QString LoggerWriter::indentLines(const QString& text, int indent)
{
    QString result;
    result.reserve(text.size());
    const QString blanks(indent, QLatin1Char(' '));
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            result.append(c);
            continue;
        }
        while (i + 1 < size && isBreak(text.at(i + 1)))
            ++i;
        result.append(QLatin1Char('\n'));
        result.append(blanks);
    }
    return result;
}

QString LoggerWriter::joinLines(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (isBreak(c))
            c = QLatin1Char(' ');
    }
    return result;
}
