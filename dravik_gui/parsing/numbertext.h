#ifndef NUMBERTEXT_H
#define NUMBERTEXT_H

#include "dravik_global.h"

#include <QtCore/QString>

// Reads a number as reports write it: digit groups separated by blanks,
// no-break spaces, "," or "."; one decimal separator ("," or "."); an
// optional sign; an optional unit word after the number ("шт.", "руб").
class DRAVIK_EXPORT NumberText {
public:
    // False, with *value untouched, for anything that is not such a number
    // or does not fit a finite double.
    static bool read(const QString& text, double* value);
};

#endif // NUMBERTEXT_H
