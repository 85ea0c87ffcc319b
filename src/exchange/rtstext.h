#ifndef RTSTEXT_H
#define RTSTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text helpers of the exchange page parsers.
namespace RtsText {

// A page body as the parsers read it: the bytes before the first NUL, as UTF-8.
QString pageText(const QByteArray& body);

// The bytes up to the terminating NUL, decoded as Windows-1251.
QString fromWindows1251(const char* text);

// The text as Windows-1251 bytes, each byte but ASCII letters, digits and
// "-._~" written as "%" and two upper-case hex digits.
QString percentWindows1251(const QString& text);

// Drop tags ("<" to ">") and entities ("&" to ";") in place.
QString& stripHtml(QString& text);
// The same, and blanks and no-break spaces outside them too.
QString& stripHtmlAndSpaces(QString& text);

// The page shown and the last page of a paged table; a page without a
// navigation bar is page 1 of 1.
bool parsePageCount(const QString& text, int* page, int* lastPage);

// A number with either decimal separator; 0 and *ok false when none fits.
double parseNumber(const QString& text, bool* ok = nullptr);

// The text of the table cell that follows the label (a Windows-1251
// pattern in which "\s" is one white-space character); null when none.
QString nextCellText(const QString& text, const char* label);

// Appends the inner text of every element named `tag`.
void tagText(const QString& text, const QString& tag, QStringList* out);

} // namespace RtsText

#endif // RTSTEXT_H
