#ifndef CAPTURINGWRITER_H
#define CAPTURINGWRITER_H

#include <QMutex>
#include <QStringList>

#include "loggerwriter.h"

// Keeps every record it is given, for tests that read what was logged.
class CapturingWriter : public LoggerWriter
{
public:
    struct Line
    {
        int level;
        QStringList categories;
        QString text;
    };

    QList<Line> lines() const;
    int count() const;
    // Waits (processing events) until a record from index `from` on contains `part`.
    bool waitFor(const QString& part, int from = 0, int timeoutMs = 20000, const QString& category = QString()) const;
    bool contains(const QString& part, const QString& category = QString(), int level = 0, int from = 0) const;

protected:
    void output(const LogRecord& record, const QString& formatted) override;

private:
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};

#endif // CAPTURINGWRITER_H
