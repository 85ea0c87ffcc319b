#ifndef LOGGERCONSOLEWRITER_H
#define LOGGERCONSOLEWRITER_H

#include <QByteArray>

#include "loggerwriter.h"

class QTextCodec;

// Prints the bare text: records below stderrLevel on standard output, the
// others on standard error.
class LoggerConsoleWriter : public LoggerWriter
{
    Q_OBJECT
public:
    LoggerConsoleWriter();
    explicit LoggerConsoleWriter(int stderrLevel);
    LoggerConsoleWriter(int stderrLevel, QTextCodec* codec);

    int stderrLevel() const { return m_stderrLevel; }
    QTextCodec* codec() const { return m_codec; }

    QString format(const LogRecord& record) const override;
    void output(const LogRecord& record, const QString& formatted) override;

protected:
    // With the codec, or in the local 8-bit encoding without one.
    QByteArray encode(const QString& text) const;
    // The bytes and a line feed, on the stream chosen by the level.
    void print(int level, const QByteArray& bytes) const;

private:
    int m_stderrLevel = 4;
    QTextCodec* m_codec = nullptr; // not owned
};

#endif // LOGGERCONSOLEWRITER_H
