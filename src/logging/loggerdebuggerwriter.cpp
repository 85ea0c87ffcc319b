#include "loggerdebuggerwriter.h"

#include <QLocale>

#include <cerrno>
#include <unistd.h>

namespace {
int levelOr(int level, int fallback)
{
    return level >= 1 && level <= 6 ? level : fallback;
}

// The debugger output: the whole line in one write to standard error.
void debuggerOutput(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}
} // namespace

LoggerDebuggerWriter::LoggerDebuggerWriter()
    : LoggerConsoleWriter(1, nullptr), m_debuggerLevel(1)
{
}

LoggerDebuggerWriter::LoggerDebuggerWriter(int debuggerLevel)
    : LoggerConsoleWriter(1, nullptr), m_debuggerLevel(levelOr(debuggerLevel, 2))
{
}

LoggerDebuggerWriter::LoggerDebuggerWriter(int debuggerLevel, int stderrLevel, QTextCodec* codec)
    : LoggerConsoleWriter(stderrLevel, codec), m_debuggerLevel(levelOr(debuggerLevel, 2))
{
}

QString LoggerDebuggerWriter::format(const LogRecord& record) const
{
    const QString time = QLocale::c().toString(record.time, QStringLiteral("hh:mm:ss.zzz"));
    const QString threadId = QString::number(record.threadId, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    const QString head = prefix(time, threadId, record);
    return head + indentLines(record.text, head.size()) + QLatin1Char('\n');
}

void LoggerDebuggerWriter::output(const LogRecord& record, const QString& formatted)
{
    QByteArray bytes = encode(formatted);
    if (record.level < m_debuggerLevel) {
        // The console adds its own line feed.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        print(record.level, bytes);
        return;
    }
    debuggerOutput(bytes);
}
