#ifndef LOGGERWRITER_H
#define LOGGERWRITER_H

#include <QObject>
#include <QString>

#include "logrecord.h"

// Base of the log outputs. Called by the logger thread only, one record at
// a time.
class LoggerWriter : public QObject
{
    Q_OBJECT
public:
    LoggerWriter();
    ~LoggerWriter() override;

    virtual void write(const LogRecord& record);
    virtual bool accept(const LogRecord& record) const;
    // The file line: "`time` [0xTHREAD; LEVEL; categories]: text".
    virtual QString format(const LogRecord& record) const;
    virtual void output(const LogRecord& record, const QString& formatted);

    // "TRACE" ... "FATAL" for 1 to 6, "UNKNOWN" otherwise.
    static QString levelName(int level);

protected:
    static QString prefix(const QString& time, const QString& threadId, const LogRecord& record);
    // Every run of line feeds and carriage returns becomes one line feed
    // followed by indent blanks.
    static QString indentLines(const QString& text, int indent);
    // Every line feed and carriage return becomes one blank.
    static QString joinLines(const QString& text);
};

#endif // LOGGERWRITER_H
