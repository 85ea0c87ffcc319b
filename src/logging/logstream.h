#ifndef LOGSTREAM_H
#define LOGSTREAM_H

#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "loggermanager.h"

// Builds one log message item by item, separating items with one blank
// unless the text already ends with white space. The last copy to go out of
// scope hands the message to the manager. Belongs to one thread.
class LogStream
{
public:
    LogStream(int level, const QStringList& categories)
        : d(new Record(level, categories))
    {
    }
    LogStream(const LogStream& other)
        : d(other.d)
    {
        ++d->ref;
    }
    LogStream& operator=(const LogStream& other)
    {
        if (d != other.d) {
            LogStream old(*this);
            --d->ref;
            d = other.d;
            ++d->ref;
        }
        return *this;
    }
    ~LogStream()
    {
        if (--d->ref == 0)
            complete();
    }

    LogStream& operator<<(const char* text)
    {
        if (text)
            d->stream << text;
        return maybeSpace();
    }
    LogStream& operator<<(QLatin1String text) { d->stream << text; return maybeSpace(); }
    LogStream& operator<<(const QString& text) { d->stream << text; return maybeSpace(); }
    LogStream& operator<<(QChar c) { d->stream << c; return maybeSpace(); }
    LogStream& operator<<(char c) { d->stream << QLatin1Char(c); return maybeSpace(); }
    LogStream& operator<<(int value) { d->stream << value; return maybeSpace(); }
    LogStream& operator<<(unsigned int value) { d->stream << value; return maybeSpace(); }
    LogStream& operator<<(long value) { d->stream << qint64(value); return maybeSpace(); }
    LogStream& operator<<(unsigned long value) { d->stream << quint64(value); return maybeSpace(); }
    LogStream& operator<<(qint64 value) { d->stream << value; return maybeSpace(); }
    LogStream& operator<<(quint64 value) { d->stream << value; return maybeSpace(); }
    LogStream& operator<<(double value) { d->stream << value; return maybeSpace(); }

    // Turns automatic spacing off for the rest of the message.
    LogStream& nospace()
    {
        d->space = false;
        return *this;
    }
    LogStream& maybeSpace()
    {
        if (d->space && !d->buffer.isEmpty()) {
            const QChar last = d->buffer.at(d->buffer.size() - 1);
            if (last != QLatin1Char(' ') && last != QLatin1Char('\t')
                && last != QLatin1Char('\n') && last != QLatin1Char('\r'))
                d->stream << QLatin1Char(' ');
        }
        return *this;
    }

    // The text built so far.
    const QString& buffer() const { return d->buffer; }

private:
    struct Record
    {
        Record(int l, const QStringList& c)
            : level(l), categories(c), stream(&buffer, QIODevice::ReadWrite)
        {
        }
        int ref = 1;
        bool space = true;
        int level;
        QStringList categories;
        QString buffer;
        QTextStream stream;
    };

    void complete()
    {
        if (d->space && d->buffer.endsWith(QLatin1Char(' ')))
            d->buffer.chop(1);
        LoggerManager::log(d->level, d->categories, d->buffer);
        delete d;
        d = nullptr;
    }

    Record* d;
};

#endif // LOGSTREAM_H
