#ifndef CHANNELLOG_H
#define CHANNELLOG_H

#include <QString>
#include <QStringList>

class CapturingWriter;
class LoggerManager;

// The process's log manager with one writer that keeps the records of one
// category, for tests that check what a class logs. One at a time.
class ChannelLog
{
public:
    explicit ChannelLog(const QString& category);
    ~ChannelLog();
    ChannelLog(const ChannelLog&) = delete;
    ChannelLog& operator=(const ChannelLog&) = delete;

    // The index of the next record, once everything logged so far has arrived.
    int mark();
    // The texts of the records from `from` on, of `level` when not 0, once
    // everything logged so far has arrived.
    QStringList texts(int from = 0, int level = 0);

private:
    QString m_category;
    LoggerManager* m_manager = nullptr;
    CapturingWriter* m_writer = nullptr;
    int m_marks = 0;
};

#endif // CHANNELLOG_H
