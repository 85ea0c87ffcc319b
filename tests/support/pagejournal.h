#ifndef PAGEJOURNAL_H
#define PAGEJOURNAL_H

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>

#include "databasegateway.h"

class JournalFixture;
class TableModel;

// The journal the page tests read: three days of deals on two accounts,
// the strategies "alpha" and "Beta" and the symbols "RIM6" and "SBER",
// buys and sells, a 2.5-lot short, an order filled by two deals, an open
// position, all calculated, with a running gateway on it.
//
//   #  account strategy symbol  day time   side  volume price    order
//   1  A1      alpha    RIM6    1   10:00  buy   2      100000   501
//   2  A1      alpha    RIM6    1   11:00  sell  2      100250   502
//   3  A1      Beta     SBER    1   12:00  sell  2.5    300.5    503
//   4  A1      Beta     SBER    2   10:30  buy   2.5    298      504
//   5  A2      alpha    SBER    2   11:00  buy   3      301      505   (stays open)
//   6  A2      Beta     RIM6    3   10:00  buy   1      100100   506
//   7  A2      Beta     RIM6    3   10:05  sell  1      99900    507
//   8  A2      Beta     RIM6    3   10:05  sell  1      99900    507   (7 and 8: one order)
//   9  A2      Beta     RIM6    3   10:06  buy   1      99950    508
//
// Deal numbers are 1000 + #; orders are stored for 501 to 508.
class PageJournal
{
public:
    struct Deal
    {
        QString account;
        QString trader;
        QString symbol;
        QDateTime at;
        int direction = 0; // +1 sale, -1 purchase
        double volume = 0;
        double price = 0;
        qint64 order = 0;  // 0: no order stored
    };

    // The journal above.
    PageJournal();
    // Its deals, in the order above.
    static QVector<Deal> standardDeals();
    // A journal of `deals` instead, numbered 1000 + # as above.
    explicit PageJournal(const QVector<Deal>& deals);
    ~PageJournal();

    // The two deals of a round trip of `volume` lots: in at `open`, out at
    // `close`; `direction` -1 for a long (bought first), +1 for a short.
    static QVector<Deal> roundTrip(const QString& account, const QString& trader, const QString& symbol,
                                   int direction, double volume, double openPrice, const QDateTime& opened,
                                   double closePrice, const QDateTime& closed);

    bool isValid() const { return m_ok; }
    QString errorString() const { return m_error; }

    DatabaseGateway* gateway() const { return m_gateway.get(); }
    // The test's own connection on the journal.
    QSqlDatabase& side() { return m_side; }
    QString folder() const;

    static QDate day(int n);
    // Everything the journal holds: no bounds, no lists.
    static DatabaseGateway::RequestFilters everything();

    // A new model filled by the gateway for `tableId`; null (with a
    // warning) when the fill fails. The caller owns it.
    TableModel* fill(int tableId, const DatabaseGateway::RequestFilters& r = everything());
    // The same for the tables with a totals model.
    bool fill2(int tableId, TableModel** main, TableModel** totals,
               const DatabaseGateway::RequestFilters& r = everything());

    // Journal ids of the names, of deal #n (1-based, as above).
    qint64 accountId(const QString& name) const { return m_accounts.value(name, -1); }
    qint64 traderId(const QString& name) const { return m_traders.value(name, -1); }
    qint64 symbolId(const QString& name) const { return m_symbols.value(name, -1); }
    qint64 dealId(int n) const { return m_dealIds.value(n - 1, -1); }

private:
    void build(const QVector<Deal>& deals);
    bool fail(const QString& what);
    bool store(const QVector<Deal>& deals);
    bool readIds();

    std::unique_ptr<JournalFixture> m_journal;
    QSqlDatabase m_side;
    std::unique_ptr<DatabaseGateway> m_gateway;
    QMap<QString, qint64> m_accounts;
    QMap<QString, qint64> m_traders;
    QMap<QString, qint64> m_symbols;
    QVector<qint64> m_dealIds;
    bool m_ok = false;
    QString m_error;
};

#endif // PAGEJOURNAL_H
