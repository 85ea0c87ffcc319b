#ifndef TRADESFIXTURE_H
#define TRADESFIXTURE_H

#include <QVector>

#include "pagejournal.h"

// The round trips the Trades page is checked with: +3 (long 100 -> 103),
// -12 (short 100 -> 112) and +40 (long 100 -> 140) points of one lot of
// RIM6 on A1/alpha, closed at 10:15, 14:30 and 23:59:59 on the Monday and
// Wednesday of one week and the Monday of the next (days 1, 3 and 8 of
// PageJournal::day). The deals are numbered 1 to 6 in this order.
namespace TradesFixture {
QVector<PageJournal::Deal> deals();
} // namespace TradesFixture

#endif // TRADESFIXTURE_H
