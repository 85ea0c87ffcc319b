#include "pagejournal.h"

#include <QDebug>
#include <QVariant>

#include "journalfixture.h"
#include "journaltesting.h"
#include "tablemodel.h"

namespace {

struct FixtureDeal
{
    const char* account;
    const char* trader;
    const char* symbol;
    int day;
    int hour;
    int minute;
    int direction; // +1 sale, -1 purchase
    double volume;
    double price;
    qint64 order;
};

const FixtureDeal kDeals[] = {
    { "A1", "alpha", "RIM6", 1, 10, 0, -1, 2, 100000, 501 },
    { "A1", "alpha", "RIM6", 1, 11, 0, +1, 2, 100250, 502 },
    { "A1", "Beta", "SBER", 1, 12, 0, +1, 2.5, 300.5, 503 },
    { "A1", "Beta", "SBER", 2, 10, 30, -1, 2.5, 298, 504 },
    { "A2", "alpha", "SBER", 2, 11, 0, -1, 3, 301, 505 },
    { "A2", "Beta", "RIM6", 3, 10, 0, -1, 1, 100100, 506 },
    { "A2", "Beta", "RIM6", 3, 10, 5, +1, 1, 99900, 507 },
    { "A2", "Beta", "RIM6", 3, 10, 5, +1, 1, 99900, 507 },
    { "A2", "Beta", "RIM6", 3, 10, 6, -1, 1, 99950, 508 },
};

QVector<PageJournal::Deal> fixtureDeals()
{
    QVector<PageJournal::Deal> deals;
    for (const FixtureDeal& d : kDeals)
        deals.append({ QString::fromLatin1(d.account), QString::fromLatin1(d.trader), QString::fromLatin1(d.symbol),
                       QDateTime(PageJournal::day(d.day), QTime(d.hour, d.minute)), d.direction, d.volume, d.price,
                       d.order });
    return deals;
}

} // namespace

PageJournal::PageJournal()
    : m_journal(new JournalFixture)
{
    build(fixtureDeals());
}

QVector<PageJournal::Deal> PageJournal::standardDeals()
{
    return fixtureDeals();
}

PageJournal::PageJournal(const QVector<Deal>& deals)
    : m_journal(new JournalFixture)
{
    build(deals);
}

QVector<PageJournal::Deal> PageJournal::roundTrip(const QString& account, const QString& trader,
                                                  const QString& symbol, int direction, double volume,
                                                  double openPrice, const QDateTime& opened, double closePrice,
                                                  const QDateTime& closed)
{
    return { { account, trader, symbol, opened, direction, volume, openPrice, 0 },
             { account, trader, symbol, closed, -direction, volume, closePrice, 0 } };
}

void PageJournal::build(const QVector<Deal>& deals)
{
    if (!JournalFixture::driverAvailable()) {
        fail(QStringLiteral("the QIBASE driver is missing"));
        return;
    }
    if (!m_journal->isValid()) {
        fail(m_journal->errorString());
        return;
    }
    m_side = m_journal->open(QStringLiteral("pages-side"));
    if (!m_side.isOpen()) {
        fail(QStringLiteral("the side connection did not open: ") + m_journal->errorString());
        return;
    }
    if (!store(deals) || !JournalTesting::calculateAll(m_side)) {
        fail(QStringLiteral("the deals were not stored and calculated"));
        return;
    }
    m_gateway.reset(new DatabaseGateway(JournalTesting::connectionTo(m_journal->folder())));
    // The worker opens the journal; the fills work once it has.
    QVector<DatabaseGateway::FilterEntry> probe;
    if (!JournalTesting::waitUntil([&] { return m_gateway->fillFilterEntries(DatabaseGateway::Accounts, &probe, false); },
                                   30000)) {
        fail(QStringLiteral("the gateway did not open the journal"));
        return;
    }
    m_ok = readIds();
}

PageJournal::~PageJournal()
{
    m_gateway.reset();
    m_side = QSqlDatabase();
}

bool PageJournal::fail(const QString& what)
{
    m_error = what;
    qWarning().noquote() << "page journal:" << what;
    return false;
}

QString PageJournal::folder() const
{
    return m_journal->folder();
}

QDate PageJournal::day(int n)
{
    // A Monday, so the three days are one week.
    return QDate(2026, 3, 2).addDays(n - 1);
}

DatabaseGateway::RequestFilters PageJournal::everything()
{
    return DatabaseGateway::RequestFilters();
}

bool PageJournal::store(const QVector<Deal>& deals)
{
    for (const Deal& d : deals) {
        const int n = m_dealIds.size() + 1;
        const QVariantList deal { qint64(1000 + n), d.order, d.account, d.trader, d.symbol, 121, d.at, d.direction,
            d.price, d.volume, QStringLiteral("m%1").arg(n), QVariant(QVariant::Double) };
        QVariant result;
        if (!JournalTesting::run(m_side, QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 deal, &result)
            || result.toInt() < 0)
            return fail(QStringLiteral("insert_deal refused deal %1").arg(n));
        m_dealIds << JournalTesting::scalar(m_side, QStringLiteral("select max(id) from deals"));
    }
    qint64 lastOrder = 0;
    for (const Deal& d : deals) {
        if (d.order == 0 || d.order == lastOrder)
            continue;
        lastOrder = d.order;
        const QVariantList order { d.order, d.account, d.trader, d.symbol, 121, d.at, d.direction, d.price,
            int(d.volume + 0.5), 0, QStringLiteral("o%1").arg(d.order) };
        if (!JournalTesting::run(m_side,
                                 QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), order))
            return fail(QStringLiteral("insert_order refused order %1").arg(d.order));
    }
    return true;
}

bool PageJournal::readIds()
{
    QVector<DatabaseGateway::FilterEntry> entries;
    const std::pair<int, QMap<QString, qint64>*> lists[] = { { DatabaseGateway::Accounts, &m_accounts },
        { DatabaseGateway::Traders, &m_traders }, { DatabaseGateway::Symbols, &m_symbols } };
    for (const auto& list : lists) {
        if (!m_gateway->fillFilterEntries(list.first, &entries, false))
            return fail(QStringLiteral("the filter lists were not read"));
        for (const DatabaseGateway::FilterEntry& e : qAsConst(entries))
            list.second->insert(e.name, e.id);
    }
    return true;
}

TableModel* PageJournal::fill(int tableId, const DatabaseGateway::RequestFilters& r)
{
    auto* model = new TableModel;
    if (!m_gateway->fillModel(tableId, r, model)) {
        qWarning("page journal: fill of table %d failed", tableId);
        delete model;
        return nullptr;
    }
    return model;
}

bool PageJournal::fill2(int tableId, TableModel** main, TableModel** totals, const DatabaseGateway::RequestFilters& r)
{
    auto* m = new TableModel;
    auto* t = new TableModel;
    if (!m_gateway->fillModel2(tableId, r, m, t)) {
        qWarning("page journal: fill of tables %d failed", tableId);
        delete m;
        delete t;
        return false;
    }
    *main = m;
    *totals = t;
    return true;
}
