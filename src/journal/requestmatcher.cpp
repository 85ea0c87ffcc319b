#include "requestmatcher.h"

#include "timestamptext.h"
#include "tradescache.h"

#include <algorithm>
#include <cmath>

namespace {

const double kVolumeTolerance = 0.000001;

qint64 momentOf(const QDateTime& dt)
{
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    return pack_moment(local.date(), local.time());
}

QVector<qint64> sortedCopy(const QVector<qint64>& ids)
{
    QVector<qint64> copy = ids;
    if (!std::is_sorted(copy.cbegin(), copy.cend()))
        std::sort(copy.begin(), copy.end());
    return copy;
}

} // namespace

RequestMatcher::RequestMatcher(const DatabaseGateway::RequestFilters& request)
    : m_direction(request.direction < 0 ? -1 : (request.direction > 0 ? 1 : 0))
    , m_hasBegin(request.begin.isValid())
    , m_hasEnd(request.end.isValid())
    , m_timeFrom(request.timeFrom.isValid() ? request.timeFrom.msecsSinceStartOfDay() : -1)
    , m_timeTo(request.timeTo.isValid() ? request.timeTo.msecsSinceStartOfDay() : -1)
    , m_useAccounts(request.useAccounts)
    , m_useTraders(request.useTraders)
    , m_useSymbols(request.useSymbols)
    , m_hasLow(!request.lowBound.isEmpty())
    , m_hasHigh(!request.highBound.isEmpty())
{
    if (m_hasBegin)
        m_begin = momentOf(request.begin);
    if (m_hasEnd)
        m_end = momentOf(request.end);
    // The lists should come sorted; a copy is sorted when they do not.
    if (m_useAccounts)
        m_accountIds = sortedCopy(request.accountIds);
    if (m_useTraders)
        m_traderIds = sortedCopy(request.traderIds);
    if (m_useSymbols)
        m_symbolIds = sortedCopy(request.symbolIds);
    if (m_hasLow)
        m_low = boundValue(request.lowBound);
    if (m_hasHigh)
        m_high = boundValue(request.highBound);
}

double RequestMatcher::boundValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool RequestMatcher::listed(const QVector<qint64>& ids, qint64 id)
{
    return std::binary_search(ids.cbegin(), ids.cend(), id);
}

bool RequestMatcher::passes(int direction, qint64 moment, int msecsOfDay, qint64 accountId, qint64 traderId,
    qint64 symbolId, double volume) const
{
    if (m_direction < 0 && direction > 0)
        return false;
    if (m_direction > 0 && direction < 0)
        return false;
    if (m_hasBegin && moment < m_begin)
        return false;
    if (m_hasEnd && moment > m_end)
        return false;
    if (m_timeFrom >= 0 && msecsOfDay < m_timeFrom)
        return false;
    if (m_timeTo >= 0 && msecsOfDay > m_timeTo)
        return false;
    if (m_useAccounts && !listed(m_accountIds, accountId))
        return false;
    if (m_useTraders && !listed(m_traderIds, traderId))
        return false;
    if (m_useSymbols && !listed(m_symbolIds, symbolId))
        return false;
    if (m_hasLow && m_low > volume + kVolumeTolerance)
        return false;
    if (m_hasHigh && m_high < volume - kVolumeTolerance)
        return false;
    return true;
}

bool RequestMatcher::passes(const DatabaseGateway::TradeKey& key, const DatabaseGateway::TradeRow& row) const
{
    return passes(row.direction, key.closeMoment, row.closeTime.isValid() ? row.closeTime.msecsSinceStartOfDay() : 0,
        row.accountId, row.traderId, row.symbolId, row.volume);
}

bool RequestMatcher::passes(const DatabaseGateway::TradeRow& row) const
{
    return passes(trade_key(row), row);
}
