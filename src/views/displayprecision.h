#ifndef DISPLAYPRECISION_H
#define DISPLAYPRECISION_H

#include <QString>

class QLocale;

// The program-wide display precision of the journal's amounts (GUI thread):
// 1..6 at most that many decimals, 0 none, -1..-6 exactly that many.
int displayPrecision();
// Stores the value as given; the delegates clamp it when they use it.
void setDisplayPrecision(int precision);
// Clamps the stored precision into -6..6, stores it back and returns it.
int clampDisplayPrecision();

// `value` in fixed notation with `decimals` decimals, the decimal separator
// of `locale` and no group separators.
QString fixedText(double value, int decimals, const QLocale& locale);
// `value` written by `precision` as above; p > 0 and p < 0 use the decimal
// separator of `locale`, 0 writes no separator at all.
QString precisionText(double value, int precision, const QLocale& locale);
// Puts one space between groups of three digits left of `separator` (or of
// the end when there is none); never in front of the first digit or after
// the minus sign of a `value` below -0.001.
QString groupDigits(QString text, double value, QChar separator);
// A length in days as "H:MM:SS": whole milliseconds first, then seconds
// rounded up. False in `ok` for a value that is not finite or too large.
QString durationText(double days, bool* ok = nullptr);

#endif // DISPLAYPRECISION_H
