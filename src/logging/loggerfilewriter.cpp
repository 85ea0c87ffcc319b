#include "loggerfilewriter.h"

LoggerFileWriter::LoggerFileWriter(const QString& path)
    : m_file(path)
{
}

void LoggerFileWriter::output(const LogRecord&, const QString& formatted)
{
    if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    m_file.write(formatted.toUtf8() + '\n');
    m_file.flush();
}
