#ifndef LOGGERDEBUGGERWRITER_H
#define LOGGERDEBUGGERWRITER_H

#include "loggerconsolewriter.h"

// Writes records at or above debuggerLevel to the debugger output (standard
// error, one write per line); the others go to the console like its base.
class LoggerDebuggerWriter : public LoggerConsoleWriter
{
    Q_OBJECT
public:
    LoggerDebuggerWriter();
    explicit LoggerDebuggerWriter(int debuggerLevel);
    LoggerDebuggerWriter(int debuggerLevel, int stderrLevel, QTextCodec* codec);

    int debuggerLevel() const { return m_debuggerLevel; }

    // "`hh:mm:ss.zzz` [0xTHREAD; LEVEL; categories]: text" and a line feed.
    QString format(const LogRecord& record) const override;
    void output(const LogRecord& record, const QString& formatted) override;

private:
    int m_debuggerLevel = 1;
};

#endif // LOGGERDEBUGGERWRITER_H
