#ifndef TIMESTAMPTEXT_H
#define TIMESTAMPTEXT_H

#include <QDate>
#include <QString>
#include <QTime>

// Timestamps that the journal hands over as text ("2013-05-06 10:00:00.0000",
// blank-padded when cast to CHAR) and the packed wall-clock moment used to
// order and compare them without time-zone arithmetic.

// Reads "yyyy-MM-dd hh:mm:ss[.fraction]" (a "T" may separate the parts, the
// fraction is cut to milliseconds); false when the text is no such moment.
bool parse_timestamp_text(const QString& text, QDate* date, QTime* time);
// Reads "hh:mm:ss[.fraction]".
bool parse_time_text(const QString& text, QTime* time);
// (yyyy * 10000 + MM * 100 + dd) * 2^32 + ((hh * 100 + mm) * 100 + ss) * 1000 + zzz;
// ascending moments give ascending values.
qint64 pack_moment(const QDate& date, const QTime& time);

#endif // TIMESTAMPTEXT_H
