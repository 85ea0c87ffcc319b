#ifndef LOGRECORD_H
#define LOGRECORD_H

#include <QDateTime>
#include <QString>
#include <QStringList>

// One queued log message.
struct LogRecord
{
    QDateTime time;        // local date-time when the message was handed over
    quint32 threadId = 0;  // kernel id of the thread that handed it over
    int level = 0;
    QStringList categories; // as the sender gave them
    QString text;          // trailing white space removed
};

#endif // LOGRECORD_H
