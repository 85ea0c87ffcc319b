#include "loggerconsolewriter.h"

#include <QTextCodec>

#include <cstdio>

namespace {
int levelOr(int level, int fallback)
{
    return level >= 1 && level <= 6 ? level : fallback;
}
} // namespace

LoggerConsoleWriter::LoggerConsoleWriter() = default;

LoggerConsoleWriter::LoggerConsoleWriter(int stderrLevel)
    : m_stderrLevel(levelOr(stderrLevel, 4))
{
}

LoggerConsoleWriter::LoggerConsoleWriter(int stderrLevel, QTextCodec* codec)
    : m_stderrLevel(levelOr(stderrLevel, 4)), m_codec(codec)
{
}

QString LoggerConsoleWriter::format(const LogRecord& record) const
{
    return record.text;
}

void LoggerConsoleWriter::output(const LogRecord& record, const QString& formatted)
{
    print(record.level, encode(formatted));
}

QByteArray LoggerConsoleWriter::encode(const QString& text) const
{
    return m_codec ? m_codec->fromUnicode(text) : text.toLocal8Bit();
}

void LoggerConsoleWriter::print(int level, const QByteArray& bytes) const
{
    FILE* stream = level < m_stderrLevel ? stdout : stderr;
    const QByteArray line = bytes + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fflush(stream);
}
