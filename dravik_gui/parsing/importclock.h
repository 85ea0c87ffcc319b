#ifndef IMPORTCLOCK_H
#define IMPORTCLOCK_H

#include "dravik_global.h"

#include <QtCore/QDateTime>

// The one source of "now" for the import code: two-digit years are placed
// relative to it and fresh trade records take its time of day. Tests fix it.
class DRAVIK_EXPORT ImportClock {
public:
    static QDateTime now();
    static QDate today();
    static QTime timeOfDay();

    // An invalid value returns the clock to the system time.
    static void setFixed(const QDateTime& moment);
    static void reset();
    static bool isFixed();
};

#endif // IMPORTCLOCK_H
