#ifndef LOGGERFILEWRITER_H
#define LOGGERFILEWRITER_H

#include <QFile>

#include "loggerwriter.h"

// Appends file lines to one file, opened at the first record.
class LoggerFileWriter : public LoggerWriter
{
    Q_OBJECT
public:
    explicit LoggerFileWriter(const QString& path);

    void output(const LogRecord& record, const QString& formatted) override;

private:
    QFile m_file;
};

#endif // LOGGERFILEWRITER_H
