#ifndef LOGGERROTATINGFILEWRITER_H
#define LOGGERROTATINGFILEWRITER_H

#include <QString>

#include "loggerwriter.h"

class QFile;

// Appends file lines to a file that, at the writer's first record, is cut
// back to its last keepSizeMb when it has grown beyond maxSizeMb.
class LoggerRotatingFileWriter : public LoggerWriter
{
    Q_OBJECT
public:
    struct Settings
    {
        QString path;
        double maxSizeMb = 10.0;
        double keepSizeMb = 5.0;
    };

    // maxSizeMb is clamped to 0.4 ... 1000; keepSizeMb below 0.1 turns
    // cutting off, above 500 becomes 500.
    LoggerRotatingFileWriter(const QString& path, double maxSizeMb, double keepSizeMb);
    explicit LoggerRotatingFileWriter(const Settings& settings);
    ~LoggerRotatingFileWriter() override;

    const QString& path() const { return m_path; }
    double maxSizeMb() const { return m_maxSizeMb; }
    double keepSizeMb() const { return m_keepSizeMb; } // -1: never cut

    void output(const LogRecord& record, const QString& formatted) override;

private:
    Q_DISABLE_COPY(LoggerRotatingFileWriter)
    // False when the file could not be read for the cut.
    bool cutIfTooLarge();

    QString m_path;
    double m_maxSizeMb;
    double m_keepSizeMb;
    QFile* m_file = nullptr;
};

#endif // LOGGERROTATINGFILEWRITER_H
