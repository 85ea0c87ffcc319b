#ifndef DATETIMETEXT_H
#define DATETIMETEXT_H

#include "dravik_global.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVector>

// Reads dates and times with a Qt format string. Formats made only of the
// fixed-width fields dd, MM, yy, yyyy, hh, HH, mm, ss, zzz and separators
// are read directly when the text has exactly their shape; everything else
// goes to QDate/QTime/QDateTime::fromString. Both ways give the same result;
// the direct way avoids Qt's local-time lookups on every call. Qt reads those
// fields as numbers and the characters between them as written, none of them
// a letter, so a text holding a letter is turned down without asking Qt
// (except where Qt takes the fields for literal text: the time fields when it
// reads a date, the date fields when it reads a time).
class DRAVIK_EXPORT DateTimeText {
public:
    DateTimeText() = default;
    explicit DateTimeText(const QString& format);

    void setFormat(const QString& format);
    QString format() const { return m_format; }

    // Invalid results when the text does not read; an empty format never reads.
    QDate toDate(const QString& text) const;
    QTime toTime(const QString& text) const;
    // Date and time of day as written, without any time zone.
    bool toDateAndTime(const QString& text, QDate* date, QTime* time) const;

    // True when the format is read directly for text of its shape.
    bool isDirect() const { return m_direct; }

    // A twelve-hour "MM/dd/yyyy hh:mm:ss" moment with its AM or PM mark
    // taken away, written as "dd.MM.yyyy hh:mm:ss"; empty when it does not read.
    static QString fromTwelveHour(const QString& moment, bool pm);

private:
    struct Field {
        char kind; // 'd', 'M', 'y', 'h', 'm', 's', 'z', or 0 for a literal character
        int width;
        QChar literal;
    };
    struct Values {
        int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    };

    bool match(const QString& text, Values* v) const;

    QString m_format;
    QVector<Field> m_fields;
    int m_length = 0;
    bool m_compiled = false;
    bool m_direct = false;
    bool m_numeric = false; // only the fields above and characters that are not letters
    bool m_anyDateField = false;
    bool m_anyTimeField = false;
    bool m_hasDate = false; // d, M and y present
    bool m_hasTime = false; // h and m present
    bool m_onlyDate = false; // no time fields
    bool m_onlyTime = false; // no date fields
};

#endif // DATETIMETEXT_H
