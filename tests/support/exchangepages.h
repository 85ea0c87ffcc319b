#ifndef EXCHANGEPAGES_H
#define EXCHANGEPAGES_H

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Pages as the exchanges' sites serve them, built from the parts a test
// cares about.
namespace ExchangePages {

// A navigation bar: each item is a page link ("fChPageF(n)") or, for the
// page shown, a span; `call` names the page-change function.
struct NavItem
{
    int page;
    bool shown;
};
QString navBar(const QList<NavItem>& items, const QString& call = QStringLiteral("fChPageF"));
// Links to every page of 1..last but `shown`, which is a span.
QString navBar(int shown, int last, const QString& call = QStringLiteral("fChPageF"));

// A list table: one "<tr class=tr>" row of "<td>" cells per row.
QString tableRows(const QList<QStringList>& rows);
// A list page: the navigation bar (may be empty) above the table.
QString listPage(const QString& nav, const QList<QStringList>& rows);

// One futures row of the Moscow Exchange list (six cells; seven with `ux`).
QStringList futuresRow(const QString& name, const QString& fullName, const QString& expiration, bool ux = false);
// One option row (eight cells) whose first cell calls fSelContr(id, ...).
QStringList optionRow(int contractId, const QString& name, const QString& fullName, const QString& expiration,
                      const QString& base);

// A contract page: the parameter table with one label and value per row.
QString contractPage(const QList<QPair<QString, QString>>& rows, const QString& after = QString());

// An option strike page: a select named "strike" with these options.
QString strikePage(const QStringList& strikes);

// The contest's day select: one option per day, its value "yyyyMMdd".
QString daySelect(const QList<QDate>& days);
// A contest statistics page: the day select (none when `days` is empty),
// the navigation bar (may be empty), then one "<tr valign=top>" row of
// "<td>" cells per row inside the participants' table, which is nested in
// an outer one.
QString statisticsPage(const QString& nav, const QList<QStringList>& rows, const QList<QDate>& days = {});
// A twelve-cell statistics row with the participant's name in bold; the
// numbers are texts as the page shows them.
QStringList statisticsRow(const QString& nick, const QString& startDate, const QString& deposit,
                          const QString& dayDeals = QStringLiteral("0"));
// A participant's deals page: the day select, then the deals table, a
// header row closed by "</TH></TR>" and one "<tr>" row per deal.
QString dealsPage(const QList<QStringList>& rows, const QList<QDate>& days = {});
// A deals page that only the participant may see.
QString closedDealsPage();

} // namespace ExchangePages

#endif // EXCHANGEPAGES_H
