#ifndef CONTESTROWS_H
#define CONTESTROWS_H

#include <QString>
#include <QVariantList>

// Contest statistics as the journal's fill hands them to the contest page.
namespace ContestRows {

// The 17 column titles.
QVariantList statisticsHeaders();
// One participant's row: position 2, 5 deals, registered 2012-09-01;
// `downloaded` is the stored-deals marker of column 15.
QVariantList statisticsRow(const QString& trader, double profitPercent, int downloaded = 0,
                           double deposit = 100000);

} // namespace ContestRows

#endif // CONTESTROWS_H
