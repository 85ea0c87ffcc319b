#include "importclock.h"

#include <limits>

namespace {

QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}

// Local time as milliseconds since the epoch. The offset from UTC is looked
// up at most once a second: every local-time conversion reads the zone
// files, and trade records ask for the time of day one by one.
qint64 localMsecs()
{
    static bool checked = false;
    static qint64 checkedAt = 0;
    static qint64 offset = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (!checked || utc < checkedAt || utc - checkedAt >= 1000) {
        checked = true;
        offset = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
        checkedAt = utc;
    }
    return utc + offset;
}

const qint64 msecsPerDay = 24 * 3600 * 1000;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

QDateTime ImportClock::now()
{
    const QDateTime& fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate ImportClock::today()
{
    const QDateTime& fixed = fixedMoment();
    if (fixed.isValid())
        return fixed.date();
    static qint64 cachedDay = std::numeric_limits<qint64>::min();
    static QDate cachedDate;
    const qint64 day = floorDiv(localMsecs(), msecsPerDay);
    if (day != cachedDay) {
        cachedDay = day;
        cachedDate = QDate(1970, 1, 1).addDays(day);
    }
    return cachedDate;
}

QTime ImportClock::timeOfDay()
{
    const QDateTime& fixed = fixedMoment();
    if (fixed.isValid())
        return fixed.time();
    const qint64 local = localMsecs();
    const qint64 msecs = local - floorDiv(local, msecsPerDay) * msecsPerDay;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

void ImportClock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void ImportClock::reset()
{
    fixedMoment() = QDateTime();
}

bool ImportClock::isFixed()
{
    return fixedMoment().isValid();
}
