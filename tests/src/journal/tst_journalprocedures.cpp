// The journal's stored procedures on a fresh copy of the shipped journal:
// the calculation of trades and positions, storing deals and orders, and the
// edit and deletion procedures.
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <map>
#include <memory>

#include "journalfixture.h"

namespace {

const QString kAccount = QStringLiteral("ACC1");
const QString kSymbol = QStringLiteral("RIH5");
const QDateTime kBase(QDate(2024, 3, 11), QTime(10, 0));

QVariant nullText() { return QVariant(QVariant::String); }
QVariant nullDouble() { return QVariant(QVariant::Double); }
QVariant nullDateTime() { return QVariant(QVariant::DateTime); }

QString num(double v)
{
    if (qAbs(v) < 1e-9)
        v = 0;
    return QString::number(v, 'g', 12);
}

// One deal as the scripts write it: [strategy:]{B|S}<volume>@<price> [t<minute>] [#<deal number>]
struct ScriptDeal
{
    QString account = kAccount;
    QString strategy = QStringLiteral("alpha");
    QString symbol = kSymbol;
    int direction = -1;
    double volume = 0;
    double price = 0;
    int minute = -1;
    qint64 dealNum = -1;
};

bool parseDeal(const QString& text, ScriptDeal* d)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    QString head = parts.first();
    const int colon = head.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        d->strategy = head.left(colon);
        head = head.mid(colon + 1);
    }
    if (head.isEmpty() || (head[0] != QLatin1Char('B') && head[0] != QLatin1Char('S')))
        return false;
    d->direction = head[0] == QLatin1Char('S') ? 1 : -1;
    const int at = head.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    bool ok1 = false, ok2 = false;
    d->volume = head.mid(1, at - 1).toDouble(&ok1);
    d->price = head.mid(at + 1).toDouble(&ok2);
    for (int i = 1; i < parts.size(); ++i) {
        if (parts[i].startsWith(QLatin1Char('t')))
            d->minute = parts[i].mid(1).toInt();
        else if (parts[i].startsWith(QLatin1Char('#')))
            d->dealNum = parts[i].mid(1).toLongLong();
        else
            return false;
    }
    return ok1 && ok2;
}

} // namespace

class JournalProceduresTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalFixture> fixture;
    QSqlDatabase db;
    QString failure;
    QVector<qint64> dealIds;    // by script position, 1-based in the scripts
    int nextMinute = 0;
    qint64 nextNumber = 1000;

    bool fail(const QString& what, const QSqlQuery& q)
    {
        failure = what + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    bool fail(const QString& what)
    {
        failure = what;
        return false;
    }

    // A fresh copy of the shipped journal for each test.
    bool openJournal(const QString& name)
    {
        if (!JournalFixture::driverAvailable())
            return fail(QStringLiteral("the QIBASE driver is missing"));
        fixture.reset(new JournalFixture);
        if (!fixture->isValid())
            return fail(fixture->errorString());
        db = fixture->open(name);
        if (!db.isOpen())
            return fail(fixture->errorString());
        dealIds.clear();
        nextMinute = 0;
        nextNumber = 1000;
        return true;
    }

    // Runs one statement with its values in its own transaction; `row` gets
    // the first result row when one is given.
    bool run(const QString& sql, const QVariantList& values, QVariantList* row = nullptr)
    {
        if (!db.transaction())
            return fail(QStringLiteral("begin: ") + db.lastError().text());
        bool ok = true;
        {
            QSqlQuery q(db);
            ok = q.prepare(sql);
            for (int i = 0; ok && i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = ok && q.exec();
            if (!ok) {
                fail(sql, q);
            } else if (row) {
                row->clear();
                if (q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        *row << q.value(i);
            }
        }
        if (!ok) {
            db.rollback();
            return false;
        }
        if (!db.commit())
            return fail(QStringLiteral("commit: ") + db.lastError().text());
        return true;
    }

    bool select(const QString& sql, const QVariantList& values, QVector<QVariantList>* rows)
    {
        rows->clear();
        if (!db.transaction())
            return fail(QStringLiteral("begin: ") + db.lastError().text());
        bool ok = true;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            ok = q.prepare(sql);
            for (int i = 0; ok && i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = ok && q.exec();
            if (!ok)
                fail(sql, q);
            while (ok && q.next()) {
                QVariantList r;
                for (int i = 0; i < q.record().count(); ++i)
                    r << q.value(i);
                *rows << r;
            }
        }
        db.commit();
        return ok;
    }

    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        QVector<QVariantList> rows;
        if (!select(sql, values, &rows) || rows.isEmpty())
            return -1;
        return rows.first().value(0).toLongLong();
    }

    bool insertDeal(const ScriptDeal& d, const QDateTime& dt, QVariantList* row)
    {
        return run(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {d.dealNum, qint64(77), d.account, d.strategy, d.symbol, 121, dt, d.direction,
                    d.price, d.volume, QStringLiteral("m"), nullDouble()},
                   row);
    }

    QDateTime timeOf(ScriptDeal* d)
    {
        if (d->minute < 0)
            d->minute = ++nextMinute;
        return kBase.addSecs(60 * d->minute);
    }

    // As the worker does it: the ids first, then one transaction of calls.
    bool calculate(bool reverse)
    {
        QVector<QVariantList> rows;
        if (!select(QStringLiteral(" select id from get_notcalc_deals (?) "), {10000}, &rows))
            return false;
        QVector<qint64> ids;
        for (const QVariantList& r : rows)
            ids << r.value(0).toLongLong();
        if (reverse)
            std::reverse(ids.begin(), ids.end());
        if (!db.transaction())
            return fail(QStringLiteral("begin: ") + db.lastError().text());
        {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?) "))) {
                fail(QStringLiteral("prepare"), q);
                db.rollback();
                return false;
            }
            for (qint64 id : qAsConst(ids)) {
                q.bindValue(0, id);
                if (!q.exec()) {
                    fail(QStringLiteral("CALCULATE_deal"), q);
                    db.rollback();
                    return false;
                }
            }
        }
        if (!db.commit())
            return fail(QStringLiteral("commit: ") + db.lastError().text());
        return true;
    }

    // The gateway's validity change: the flags in one transaction, then one
    // reset per group from its earliest moment.
    bool setValid(qint64 id, bool valid)
    {
        QVariantList info;
        if (!run(QStringLiteral(" execute procedure update_deal_with_get_info (?,?) "), {id, valid ? 1 : 0}, &info))
            return false;
        if (info.size() != 7 || info[0].isNull())
            return fail(QStringLiteral("update_deal_with_get_info answered no deal"));
        const QDateTime moment(info[0].toDate(), info[1].toTime());
        return run(QStringLiteral("execute procedure delete_calculation_by_group(?, ?, ?, ?)"),
                   {info[3].toLongLong(), info[4].toLongLong(), info[5].toLongLong(),
                    moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    }

    bool step(const QString& op)
    {
        const QStringList w = op.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            return true;
        const QString verb = w.first();
        auto dealAt = [&](int k) -> qint64 { return k >= 1 && k <= dealIds.size() ? dealIds[k - 1] : -1; };
        if (verb == QLatin1String("calc"))
            return calculate(false);
        if (verb == QLatin1String("calcrev"))
            return calculate(true);
        if (verb == QLatin1String("off") || verb == QLatin1String("on"))
            return setValid(dealAt(w.value(1).toInt()), verb == QLatin1String("on"));
        if (verb == QLatin1String("del")) {
            if (!run(QStringLiteral(" execute procedure prepare_delete_deal "), {}))
                return false;
            return run(QStringLiteral(" execute procedure delete_deal (?) "), {dealAt(w.value(1).toInt())});
        }
        if (verb == QLatin1String("reset"))
            return run(QStringLiteral(" execute procedure delete_calculation (?, ?, ?, ?) "),
                       {nullText(), nullText(), nullText(), nullDateTime()});
        if (verb == QLatin1String("edit")) {
            const int k = w.value(1).toInt();
            ScriptDeal d;
            if (!parseDeal(QStringList(w.mid(2)).join(QLatin1Char(' ')), &d))
                return fail(QStringLiteral("bad edit: ") + op);
            const QDateTime dt = timeOf(&d);
            return run(QStringLiteral(" execute procedure update_deal_data (?, ?, ?, ?, ?, ?, ?, ?, ?) "),
                       {dealAt(k), d.account, d.strategy, d.symbol, dt, d.direction, d.price, d.volume,
                        QStringLiteral("edited")});
        }
        ScriptDeal d;
        if (!parseDeal(op, &d))
            return fail(QStringLiteral("bad step: ") + op);
        if (d.dealNum < 0)
            d.dealNum = ++nextNumber;
        const QDateTime dt = timeOf(&d);
        QVariantList row;
        if (!insertDeal(d, dt, &row))
            return false;
        if (row.size() != 2 || row[0].toInt() < 0)
            return fail(QStringLiteral("INSERT_DEAL refused ") + op);
        dealIds << row[1].toLongLong();
        return true;
    }

    bool runScript(const QString& script)
    {
        for (const QString& op : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!step(op.trimmed()))
                return false;
        return true;
    }

    // Every trade in a canonical text, ordered by strategy and opening; links
    // name the deals by their script position.
    bool tradesText(QStringList* out)
    {
        out->clear();
        std::map<qint64, int> position;
        for (int i = 0; i < dealIds.size(); ++i)
            if (!position.count(dealIds[i]))
                position[dealIds[i]] = i + 1;
        QVector<QVariantList> trades;
        if (!select(QStringLiteral(
                        "select t.id, tr.name, t.direction, t.open_price, t.close_price, t.volume,"
                        " t.point_margin, t.deals, t.open_volume, t.close_volume, t.open_sum, t.close_sum,"
                        " t.close_dt"
                        " from trades t join traders tr on tr.id = t.trader_id"
                        " order by tr.name, t.open_dt, t.id"),
                    {}, &trades))
            return false;
        for (const QVariantList& t : qAsConst(trades)) {
            QVector<QVariantList> links;
            if (!select(QStringLiteral("select deal_id, role, part_volume from trade_deal_links where trade_id = ?"),
                        {t[0].toLongLong()}, &links))
                return false;
            QStringList ls;
            for (const QVariantList& l : qAsConst(links))
                ls << QStringLiteral("%1%2%3")
                          .arg(position.count(l[0].toLongLong()) ? position[l[0].toLongLong()] : 0)
                          .arg(l[1].toInt() > 0 ? QLatin1Char('+') : QLatin1Char('-'))
                          .arg(num(l[2].toDouble()));
            std::sort(ls.begin(), ls.end(), [](const QString& a, const QString& b) {
                const int na = a.section(QRegExp(QStringLiteral("[+-]")), 0, 0).toInt();
                const int nb = b.section(QRegExp(QStringLiteral("[+-]")), 0, 0).toInt();
                return na != nb ? na < nb : a < b;
            });
            const QString side = t[2].toInt() > 0 ? QStringLiteral("S") : QStringLiteral("L");
            if (t[12].isNull())
                *out << QStringLiteral("%1 %2 %3 open %4 %5 %6 %7 [%8]")
                            .arg(t[1].toString(), side, num(t[3].toDouble()), num(t[8].toDouble()),
                                 num(t[9].toDouble()), num(t[10].toDouble()), num(t[11].toDouble()),
                                 ls.join(QLatin1Char(' ')));
            else
                *out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 [%8]")
                            .arg(t[1].toString(), side, num(t[3].toDouble()), num(t[4].toDouble()),
                                 num(t[5].toDouble()), num(t[6].toDouble()), QString::number(t[7].toInt()),
                                 ls.join(QLatin1Char(' ')));
        }
        return true;
    }

    // What must hold after any complete calculation.
    void checkInvariants()
    {
        QCOMPARE(count(QStringLiteral("select count(*) from get_notcalc_deals (null)")), qint64(0));
        QCOMPARE(count(QStringLiteral("select count(*) from positions")),
                 count(QStringLiteral("select count(*) from trades where close_dt is null")));
        QCOMPARE(count(QStringLiteral("select count(*) from positions p left join trades t on t.id = p.trade_id"
                                      " where t.id is null or t.close_dt is not null")),
                 qint64(0));
        // every valid deal is linked with its whole volume, a disabled one not at all
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from deals d where abs(iif(d.is_valid > 0, d.volume, 0)"
                     " - coalesce((select sum(l.part_volume) from trade_deal_links l where l.deal_id = d.id), 0))"
                     " > 0.000001")),
                 qint64(0));
        // an open trade per group at most
        QCOMPARE(count(QStringLiteral("select count(*) from (select account_id, trader_id, symbol_id from trades"
                                      " where close_dt is null group by 1, 2, 3 having count(*) > 1)")),
                 qint64(0));
    }

private slots:
    void cleanup()
    {
        db = QSqlDatabase();
        fixture.reset();
    }

    void calculation_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("trades");
        QTest::addColumn<int>("storedDeals");

        // closed: strategy side open close volume point_margin deals [links]
        // open:   strategy side open_price open open_volume close_volume open_sum close_sum [links]
        QTest::newRow("round trip long") << "B2@100; S2@110; calc"
            << QStringList{"alpha L 100 110 2 20 2 [1+2 2-2]"} << 2;
        QTest::newRow("round trip short") << "S1@50; B1@40; calc"
            << QStringList{"alpha S 50 40 1 10 2 [1+1 2-1]"} << 2;
        QTest::newRow("losing short") << "S1@50; B1@55; calc"
            << QStringList{"alpha S 50 55 1 -5 2 [1+1 2-1]"} << 2;
        QTest::newRow("scaling in") << "B1@100; B1@110; S2@120; calc"
            << QStringList{"alpha L 105 120 2 30 3 [1+1 2+1 3-2]"} << 3;
        QTest::newRow("partial close") << "B3@100; S1@110; calc"
            << QStringList{"alpha L 100 open 3 1 300 110 [1+3 2-1]"} << 2;
        QTest::newRow("partial closes to flat") << "B3@100; S1@110; S2@120; calc"
            << QStringList{"alpha L 100 116.666666667 3 50 3 [1+3 2-1 3-2]"} << 3;
        QTest::newRow("reversal") << "B1@100; S3@110; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha S 110 open 2 0 220 0 [2+2]"} << 2;
        QTest::newRow("reversal then flat") << "B1@100; S3@110; B2@105; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha S 110 105 2 10 2 [2+2 3-2]"} << 3;
        QTest::newRow("flat then new trade") << "B1@100; S1@110; B1@105; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha L 105 open 1 0 105 0 [3+1]"} << 3;
        QTest::newRow("fractions") << "B0.5@10; S0.5@12; calc"
            << QStringList{"alpha L 10 12 0.5 1 2 [1+0.5 2-0.5]"} << 2;
        QTest::newRow("fractions that sum inexactly") << "B0.1@10; B0.2@10; S0.3@11; calc"
            << QStringList{"alpha L 10 11 0.3 0.3 3 [1+0.1 2+0.2 3-0.3]"} << 3;
        QTest::newRow("calculated in steps") << "B2@100; calc; B1@103; calc; S3@110; calc"
            << QStringList{"alpha L 101 110 3 27 3 [1+2 2+1 3-3]"} << 3;
        QTest::newRow("ids calculated in reverse order") << "B2@100; B1@103; S3@110; S1@120; calcrev"
            << QStringList{"alpha L 101 110 3 27 3 [1+2 2+1 3-3]", "alpha S 120 open 1 0 120 0 [4+1]"} << 4;
        QTest::newRow("stored out of time order") << "S2@110 t20; B2@100 t10; calc"
            << QStringList{"alpha L 100 110 2 20 2 [1-2 2+2]"} << 2;
        QTest::newRow("deal dated before calculated deals") << "B2@100 t10; S2@110 t20; calc; B1@90 t5; calc"
            << QStringList{"alpha L 96.6666666667 open 3 2 290 220 [1+2 2-2 3+1]"} << 3;
        QTest::newRow("deal dated inside a closed trade") << "B2@100 t10; S2@110 t20; B1@120 t30; S1@125 t40; calc;"
                                                              " S2@90 t15; calc"
            << QStringList{"alpha L 100 90 2 -20 2 [1+2 5-2]", "alpha S 115 open 3 1 345 120 [2+2 3-1 4+1]"} << 5;
        QTest::newRow("deal dated before a reversal") << "B1@100 t10; S3@110 t20; B2@100 t30; calc; B1@95 t15; calc"
            << QStringList{"alpha L 97.5 110 2 25 3 [1+1 2-2 4+1]", "alpha S 110 100 1 10 2 [2+1 3-1]",
                           "alpha L 100 open 1 0 100 0 [3+1]"} << 4;
        QTest::newRow("deal dated inside the trade a reversal opened")
            << "B1@100 t1; S3@110 t2; B1@105 t5; calc; S1@120 t4; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha S 113.333333333 open 3 1 340 105 [2+2 3-1 4+1]"}
            << 4;
        QTest::newRow("disabling a deal after a reversal") << "B1@100 t1; S3@110 t2; S1@120 t4; B1@105 t5; calc; off 3; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha S 110 open 2 1 220 105 [2+2 4-1]"} << 4;
        QTest::newRow("disabling a deal") << "B2@100; S2@110; calc; off 2; calc"
            << QStringList{"alpha L 100 open 2 0 200 0 [1+2]"} << 2;
        QTest::newRow("disabling the opening deal") << "B2@100; S2@110; B1@120; calc; off 1; calc"
            << QStringList{"alpha S 110 open 2 1 220 120 [2+2 3-1]"} << 3;
        QTest::newRow("disabling and enabling again") << "B2@100; S2@110; calc; off 2; calc; on 2; calc"
            << QStringList{"alpha L 100 110 2 20 2 [1+2 2-2]"} << 2;
        QTest::newRow("disabled before any calculation") << "B2@100; S2@110; B1@105; off 2; calc"
            << QStringList{"alpha L 101.666666667 open 3 0 305 0 [1+2 3+1]"} << 3;
        QTest::newRow("editing price and volume") << "B2@100 t1; S2@110 t2; calc; edit 2 S3@120 t2; calc"
            << QStringList{"alpha L 100 120 2 40 2 [1+2 2-2]", "alpha S 120 open 1 0 120 0 [2+1]"} << 2;
        QTest::newRow("editing the time before the opening") << "B2@100 t5; S2@110 t6; calc; edit 2 S2@110 t1; calc"
            << QStringList{"alpha S 110 100 2 20 2 [1-2 2+2]"} << 2;
        QTest::newRow("editing the strategy") << "B2@100; S2@110; calc; edit 2 beta:S2@110 t2; calc"
            << QStringList{"alpha L 100 open 2 0 200 0 [1+2]", "beta S 110 open 2 0 220 0 [2+2]"} << 2;
        QTest::newRow("deleting a deal") << "B2@100; S1@110; S1@120; calc; del 3; calc"
            << QStringList{"alpha L 100 open 2 1 200 110 [1+2 2-1]"} << 2;
        QTest::newRow("deleting every deal") << "B2@100; S2@110; calc; del 1; del 2; calc"
            << QStringList{} << 0;
        QTest::newRow("two strategies interleaved") << "a:B1@100; b:S1@200; a:S1@110; b:B1@190; calc"
            << QStringList{"a L 100 110 1 10 2 [1+1 3-1]", "b S 200 190 1 10 2 [2+1 4-1]"} << 4;
        QTest::newRow("the same deal stored twice") << "B1@100 #7; B1@100 #7; S1@101; calc"
            << QStringList{"alpha L 100 101 1 1 2 [1+1 3-1]"} << 2;
        QTest::newRow("a resent deal in another strategy") << "B1@100 #7; beta:B1@100 #7; calc"
            << QStringList{"alpha L 100 open 1 0 100 0 [1+1]"} << 1;
        QTest::newRow("deals with deal number 0") << "B1@100 #0; B1@100 #0; S2@101 #0; calc"
            << QStringList{"alpha L 100 101 2 2 3 [1+1 2+1 3-2]"} << 3;
        QTest::newRow("equal times keep the storing order") << "B1@100 t3; S1@110 t3; B1@120 t3; calc"
            << QStringList{"alpha L 100 110 1 10 2 [1+1 2-1]", "alpha L 120 open 1 0 120 0 [3+1]"} << 3;
        QTest::newRow("full reset") << "B2@100; S2@110; calc; reset; calc"
            << QStringList{"alpha L 100 110 2 20 2 [1+2 2-2]"} << 2;
    }

    void calculation()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, trades);
        QFETCH(int, storedDeals);
        QVERIFY2(openJournal(QStringLiteral("calc")), qPrintable(failure));
        QVERIFY2(runScript(script), qPrintable(failure));
        QStringList got;
        QVERIFY2(tradesText(&got), qPrintable(failure));
        QCOMPARE(got, trades);
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(storedDeals));
        checkInvariants();
        if (QTest::currentTestFailed())
            return;
        // a rebuild from nothing gives the same trades
        QVERIFY2(step(QStringLiteral("reset")) && calculate(false), qPrintable(failure));
        QVERIFY2(tradesText(&got), qPrintable(failure));
        QCOMPARE(got, trades);
        checkInvariants();
    }

    void calculationOfManyDealsInOneGroup()
    {
        // More deals than one call applies at once, with a late deal at the end.
        QVERIFY2(openJournal(QStringLiteral("many")), qPrintable(failure));
        QStringList script;
        for (int i = 0; i < 700; ++i)
            script << QStringLiteral("%1%2@%3 t%4").arg(i % 2 ? 'S' : 'B').arg(1 + i % 3).arg(100 + i % 7).arg(i + 10);
        QVERIFY2(runScript(script.join(QLatin1Char(';'))), qPrintable(failure));
        QVERIFY2(calculate(false), qPrintable(failure));
        checkInvariants();
        QVERIFY2(runScript(QStringLiteral("B1@99 t5; calc")), qPrintable(failure));
        checkInvariants();
        QStringList incremental;
        QVERIFY2(tradesText(&incremental), qPrintable(failure));
        QVERIFY(incremental.size() > 100);
        QVERIFY2(step(QStringLiteral("reset")) && calculate(true), qPrintable(failure));
        QStringList rebuilt;
        QVERIFY2(tradesText(&rebuilt), qPrintable(failure));
        QCOMPARE(rebuilt, incremental);
    }

    void directlyInsertedDealsAreCalculated()
    {
        // The contest path stores deals with a plain insert of ids.
        QVERIFY2(openJournal(QStringLiteral("direct")), qPrintable(failure));
        QVariantList ids;
        QVERIFY2(run(QStringLiteral(" execute procedure p_get_ids(?, ?, ?, NULL) "),
                     {QStringLiteral("L4I"), QStringLiteral("player"), QStringLiteral("SiH5")}, &ids),
                 qPrintable(failure));
        const QString insert = QStringLiteral(
            "insert into deals (account_id, trader_id, symbol_id, deal_num, order_num, dt, t,                    "
            "direction, price, volume, marker, is_valid)            values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 1) ");
        auto deal = [&](qint64 num, int minute, int direction, double price) {
            const QDateTime dt = kBase.addSecs(60 * minute);
            return run(insert, {ids[0], ids[1], ids[2], num, num, dt, dt.time(), direction, price, 1.0});
        };
        QVERIFY2(deal(1, 10, -1, 100) && deal(2, 20, 1, 104), qPrintable(failure));
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades where close_dt is not null and point_margin = 4")),
                 qint64(1));
        // the same number again fails, as the contest path expects
        QVERIFY(!deal(2, 20, 1, 104));
        // a deal dated before the calculated ones rebuilds the group
        QVERIFY2(deal(3, 5, -1, 90), qPrintable(failure));
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from trades where close_dt is null and open_volume = 2"
                                      " and close_volume = 1")),
                 qint64(1));
        checkInvariants();
    }

    void insertDealRefusesBadRowsByValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("result");

        const QString name128(128, QLatin1Char('n'));
        const QString name129(129, QLatin1Char('n'));
        QTest::newRow("no date") << "dt" << nullDateTime() << -1;
        QTest::newRow("zero volume") << "volume" << QVariant(0.0) << -1;
        QTest::newRow("tiny volume") << "volume" << QVariant(1e-8) << -1;
        QTest::newRow("negative volume") << "volume" << QVariant(-2.0) << -1;
        QTest::newRow("no volume") << "volume" << nullDouble() << -1;
        QTest::newRow("no price") << "price" << nullDouble() << -1;
        QTest::newRow("no direction") << "direction" << QVariant(0) << -1;
        QTest::newRow("account too long") << "account" << QVariant(name129) << -1;
        QTest::newRow("strategy too long") << "strategy" << QVariant(name129) << -1;
        QTest::newRow("symbol too long") << "symbol" << QVariant(name129) << -1;
        QTest::newRow("symbol of 128 letters") << "symbol" << QVariant(name128) << 1;
        QTest::newRow("symbol of 900 letters") << "symbol" << QVariant(QString(900, QLatin1Char('s'))) << -1;
        QTest::newRow("long cyrillic account") << "account" << QVariant(QString(129, QChar(0x0416))) << -1;
        QTest::newRow("no strategy") << "strategy" << QVariant(nullText()) << 1;
        QTest::newRow("long marker") << "marker" << QVariant(QString(600, QLatin1Char('x'))) << 1;
        QTest::newRow("direction 5") << "direction" << QVariant(5) << 1;
    }

    void insertDealRefusesBadRowsByValue()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, result);
        QVERIFY2(openJournal(QStringLiteral("bad")), qPrintable(failure));
        const QStringList names{"deal", "order", "account", "strategy", "symbol", "platform", "dt",
                                "direction", "price", "volume", "marker", "point"};
        QVariantList good{qint64(1), qint64(2), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("X"), 121,
                          kBase, -1, 100.0, 1.0, QStringLiteral("m"), nullDouble()};
        QVariantList bad = good;
        bad[0] = qint64(3);
        bad[2] = QStringLiteral("A2");
        bad[4] = QStringLiteral("X2");
        QVERIFY(names.contains(field));
        bad[names.indexOf(field)] = value;

        // one batch: a good row, the row under test, another good row
        QVERIFY(db.transaction());
        QVariantList answers;
        {
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ")));
            QVariantList second = good;
            second[0] = qint64(5);
            for (const QVariantList& row : {good, bad, second}) {
                for (int i = 0; i < row.size(); ++i)
                    q.bindValue(i, row[i]);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                QVERIFY(q.next());
                answers << q.value(0) << q.value(1);
            }
        }
        QVERIFY(db.commit());
        QCOMPARE(answers[0].toInt(), 1);
        QCOMPARE(answers[4].toInt(), 1);
        QCOMPARE(answers[2].toInt(), result);
        if (result < 0) {
            QVERIFY(answers[3].isNull());
            QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(2));
            // nothing was created for the refused row
            QCOMPARE(count(QStringLiteral("select count(*) from accounts where name = 'A2'")), qint64(0));
            QCOMPARE(count(QStringLiteral("select count(*) from symbols where name = 'X2'")), qint64(0));
            return;
        }
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(3));
        QVector<QVariantList> rows;
        QVERIFY(select(QStringLiteral("select d.direction, char_length(d.marker), tr.name, s.name from deals d"
                                      " join traders tr on tr.id = d.trader_id join symbols s on s.id = d.symbol_id"
                                      " where d.id = ?"),
                       {answers[3]}, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toInt(), bad[7].toInt() > 0 ? 1 : -1);
        QCOMPARE(rows[0][1].toInt(), qMin(255, bad[10].toString().size()));
        QCOMPARE(rows[0][2].toString(), bad[3].toString());
        QCOMPARE(rows[0][3].toString(), bad[4].toString());
    }

    void insertDealDuplicatesChangeNothing()
    {
        QVERIFY2(openJournal(QStringLiteral("dup")), qPrintable(failure));
        QVariantList first, again, otherAccount;
        ScriptDeal d;
        d.dealNum = 42;
        d.volume = 2;
        d.price = 100;
        QVERIFY2(insertDeal(d, kBase, &first), qPrintable(failure));
        QCOMPARE(first.value(0).toInt(), 1);
        // resent later with other values: the stored deal stays as it is
        ScriptDeal changed = d;
        changed.price = 999;
        changed.strategy = QStringLiteral("other");
        QVERIFY2(insertDeal(changed, kBase.addSecs(5), &again), qPrintable(failure));
        QCOMPARE(again.value(0).toInt(), 0);
        QCOMPARE(again.value(1).toLongLong(), first.value(1).toLongLong());
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from deals where price = 100")), qint64(1));
        // the same number on another account is another deal
        ScriptDeal elsewhere = d;
        elsewhere.account = QStringLiteral("ACC2");
        QVERIFY2(insertDeal(elsewhere, kBase, &otherAccount), qPrintable(failure));
        QCOMPARE(otherAccount.value(0).toInt(), 1);
        QVERIFY(otherAccount.value(1).toLongLong() != first.value(1).toLongLong());
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(2));
    }

    // INSERT_DEAL rows in one transaction, as a worker batch; results in order.
    bool insertBatch(const QVector<QVariantList>& rows, QVector<int>* results)
    {
        results->clear();
        if (!db.transaction())
            return fail(QStringLiteral("begin: ") + db.lastError().text());
        bool ok = true;
        {
            QSqlQuery q(db);
            ok = q.prepare(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
            for (int r = 0; ok && r < rows.size(); ++r) {
                for (int i = 0; i < rows[r].size(); ++i)
                    q.bindValue(i, rows[r][i]);
                ok = q.exec() && q.next();
                if (ok)
                    *results << q.value(0).toInt();
            }
            if (!ok)
                fail(QStringLiteral("INSERT_DEAL"), q);
        }
        if (!ok) {
            db.rollback();
            return false;
        }
        if (!db.commit())
            return fail(QStringLiteral("commit: ") + db.lastError().text());
        return true;
    }

    void insertDealKeepsSymbolParameters()
    {
        QVERIFY2(openJournal(QStringLiteral("sym")), qPrintable(failure));
        auto deal = [&](const QString& symbol, int platform, const QVariant& pointValue, qint64 number) {
            return QVariantList{number, number, kAccount, QString(), symbol, platform, kBase, 1, 10.0, 1.0,
                                QString(), pointValue};
        };
        auto symbolRow = [&](const QString& name) {
            QVector<QVariantList> rows;
            select(QStringLiteral("select market_platform, step, step_modifier, currency from get_symbols (NULL)"
                                  " where name = ?"),
                   {name}, &rows);
            return rows.value(0);
        };
        QVector<int> results;
        // within one batch: an unknown platform is filled in by a later deal
        // that knows it, and a third platform changes nothing
        QVERIFY2(insertBatch({deal(QStringLiteral("SBER"), -1, nullDouble(), 1),
                              deal(QStringLiteral("SBER"), -1, nullDouble(), 2),
                              deal(QStringLiteral("SBER"), 1, nullDouble(), 3),
                              deal(QStringLiteral("SBER"), 121, nullDouble(), 4),
                              deal(QStringLiteral("SBER"), -1, nullDouble(), 5),
                              // a point value that is no value changes nothing
                              deal(QStringLiteral("SBER"), 1, QVariant(-1.0), 10),
                              deal(QStringLiteral("SBER"), 1, QVariant(0.0), 11)},
                             &results),
                 qPrintable(failure));
        QCOMPARE(results, QVector<int>({1, 1, 1, 1, 1, 1, 1}));
        QVariantList s = symbolRow(QStringLiteral("SBER"));
        QCOMPARE(s.value(0).toInt(), 1);
        QCOMPARE(s.value(1).toDouble(), 1.0);
        QCOMPARE(s.value(2).toDouble(), 1.0);
        QCOMPARE(count(QStringLiteral("select count(*) from symbols")), qint64(1));

        // a point value gives the money per point while nobody set the symbol
        QVERIFY2(insertBatch({deal(QStringLiteral("EURUSD"), -1, 10.0, 6)}, &results), qPrintable(failure));
        s = symbolRow(QStringLiteral("EURUSD"));
        QCOMPARE(s.value(1).toDouble(), 1.0);
        QCOMPARE(s.value(2).toDouble(), 10.0);
        QVERIFY2(insertBatch({deal(QStringLiteral("EURUSD"), -1, nullDouble(), 7),
                              deal(QStringLiteral("EURUSD"), -1, 100.0, 8)},
                             &results),
                 qPrintable(failure));
        QCOMPARE(symbolRow(QStringLiteral("EURUSD")).value(2).toDouble(), 100.0);
        QVector<QVariantList> ids;
        QVERIFY(select(QStringLiteral("select id from symbols where name = 'EURUSD'"), {}, &ids));
        QVERIFY2(run(QStringLiteral(" execute procedure update_symbol (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "),
                     {ids.value(0).value(0), nullDouble(), 2, nullText(), nullText(), nullText(), nullDouble(),
                      nullDouble(), nullDouble(), nullDouble(), nullDouble(), 0.0001, 7.0,
                      QVariant(QVariant::Date), nullDouble(), nullDouble(), nullText()}),
                 qPrintable(failure));
        QVERIFY2(insertBatch({deal(QStringLiteral("EURUSD"), -1, 1000.0, 9)}, &results), qPrintable(failure));
        s = symbolRow(QStringLiteral("EURUSD"));
        QCOMPARE(s.value(1).toDouble(), 0.0001);
        QCOMPARE(s.value(2).toDouble(), 7.0);
        QCOMPARE(s.value(3).toString(), QStringLiteral("USD"));
    }

    void namesCreatedInARolledBackBatchAreNotReused()
    {
        // A batch that creates names and is rolled back; the next batch must
        // create them again instead of reusing ids that no longer exist.
        QVERIFY2(openJournal(QStringLiteral("rollback")), qPrintable(failure));
        const QVariantList row{qint64(1), qint64(1), QStringLiteral("NEWACC"), QStringLiteral("NEWSTRAT"),
                               QStringLiteral("NEWSYM"), 121, kBase, 1, 10.0, 1.0, QString(), nullDouble()};
        QVERIFY(db.transaction());
        {
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ")));
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row[i]);
            QVERIFY(q.exec());
        }
        QVERIFY(db.rollback());
        QVector<int> results;
        QVariantList second = row;
        second[0] = qint64(2);
        QVERIFY2(insertBatch({row, second}, &results), qPrintable(failure));
        QCOMPARE(results, QVector<int>({1, 1}));
        QCOMPARE(count(QStringLiteral("select count(*) from deals d join accounts a on a.id = d.account_id"
                                      " join traders t on t.id = d.trader_id join symbols s on s.id = d.symbol_id")),
                 qint64(2));
    }

    void deleteCalculationListForms_data()
    {
        QTest::addColumn<QVariant>("accounts");
        QTest::addColumn<QVariant>("strategies");
        QTest::addColumn<QVariant>("symbols");
        QTest::addColumn<QVariant>("from");
        // trades left of the four groups A1/s1, A1/s2, A2/s1, A2/s2 (each: one
        // closed trade at minute 2 and one at minute 12)
        QTest::addColumn<QString>("left");

        const QVariant none = nullText();
        const QVariant all = nullDateTime();
        QTest::newRow("everything") << none << none << none << all << "0 0 0 0";
        QTest::newRow("empty texts") << QVariant("") << QVariant("") << QVariant("") << all << "0 0 0 0";
        QTest::newRow("one account, tilde form") << QVariant("~{A1}~") << none << none << all << "0 0 2 2";
        QTest::newRow("one account, bare id") << QVariant("{A2}") << none << none << all << "2 2 0 0";
        QTest::newRow("two accounts, commas") << QVariant("{A1},{A2}") << none << none << all << "0 0 0 0";
        QTest::newRow("two accounts, tildes") << QVariant("~{A1}~{A2}~") << none << none << all << "0 0 0 0";
        QTest::newRow("one strategy") << none << QVariant("~{s2}~") << none << all << "2 0 2 0";
        QTest::newRow("account and strategy") << QVariant("~{A2}~") << QVariant("{s2}") << none << all << "2 2 2 0";
        QTest::newRow("unknown symbol") << none << none << QVariant("~999999~") << all << "2 2 2 2";
        QTest::newRow("no id in the text") << QVariant("x") << none << none << all << "2 2 2 2";
        QTest::newRow("from a moment") << none << none << none
                                       << QVariant(kBase.addSecs(60 * 10)) << "1 1 1 1";
    }

    void deleteCalculationListForms()
    {
        QFETCH(QVariant, accounts);
        QFETCH(QVariant, strategies);
        QFETCH(QVariant, symbols);
        QFETCH(QVariant, from);
        QFETCH(QString, left);
        QVERIFY2(openJournal(QStringLiteral("lists")), qPrintable(failure));
        const QStringList groups{"A1/s1", "A1/s2", "A2/s1", "A2/s2"};
        for (const QString& g : groups) {
            for (int k = 0; k < 2; ++k) {
                ScriptDeal open, close;
                open.account = close.account = g.section('/', 0, 0);
                open.strategy = close.strategy = g.section('/', 1, 1);
                open.volume = close.volume = 1;
                open.price = 100;
                close.price = 105;
                close.direction = 1;
                open.dealNum = ++nextNumber;
                close.dealNum = ++nextNumber;
                QVariantList row;
                QVERIFY2(insertDeal(open, kBase.addSecs(60 * (1 + 10 * k)), &row), qPrintable(failure));
                QVERIFY2(insertDeal(close, kBase.addSecs(60 * (2 + 10 * k)), &row), qPrintable(failure));
            }
        }
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades")), qint64(8));

        auto idOf = [&](const QString& table, const QString& name) {
            return QString::number(count(QStringLiteral("select id from %1 where name = ?").arg(table), {name}));
        };
        auto expand = [&](QVariant v) {
            if (v.isNull())
                return v;
            QString s = v.toString();
            s.replace(QStringLiteral("{A1}"), idOf(QStringLiteral("accounts"), QStringLiteral("A1")));
            s.replace(QStringLiteral("{A2}"), idOf(QStringLiteral("accounts"), QStringLiteral("A2")));
            s.replace(QStringLiteral("{s1}"), idOf(QStringLiteral("traders"), QStringLiteral("s1")));
            s.replace(QStringLiteral("{s2}"), idOf(QStringLiteral("traders"), QStringLiteral("s2")));
            return QVariant(s);
        };
        QVariantList row;
        QVERIFY2(run(QStringLiteral(" execute procedure delete_calculation (?, ?, ?, ?) "),
                     {expand(accounts), expand(strategies), expand(symbols), from}, &row),
                 qPrintable(failure));
        QCOMPARE(row.value(0).toInt(), 1);
        QStringList counts;
        for (const QString& g : groups)
            counts << QString::number(count(QStringLiteral("select count(*) from trades t"
                                                           " join accounts a on a.id = t.account_id"
                                                           " join traders tr on tr.id = t.trader_id"
                                                           " where a.name = ? and tr.name = ?"),
                                            {g.section('/', 0, 0), g.section('/', 1, 1)}));
        QCOMPARE(counts.join(QLatin1Char(' ')), left);
        // what was deleted is calculated again
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades")), qint64(8));
        checkInvariants();
    }

    void validityAndDeletionProcedures()
    {
        QVERIFY2(openJournal(QStringLiteral("valid")), qPrintable(failure));
        QVERIFY2(runScript(QStringLiteral("B2@100; S2@110; calc")), qPrintable(failure));
        const qint64 sell = dealIds[1];

        // the transfer's form marks a deal not valid and its group is rebuilt
        QVERIFY2(run(QStringLiteral(" execute procedure update_deal (?, NULL, NULL, 0) "), {sell}), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select is_valid from deals where id = ?"), {sell}), qint64(0));
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades where close_dt is null")), qint64(1));
        checkInvariants();

        // the info row tells the old flag; an unknown id answers NULLs only
        QVariantList info;
        QVERIFY2(run(QStringLiteral(" execute procedure update_deal_with_get_info (?,?) "), {sell, 1}, &info),
                 qPrintable(failure));
        QCOMPARE(info.size(), 7);
        QCOMPARE(info[6].toInt(), 0);
        QCOMPARE(QDateTime(info[0].toDate(), info[1].toTime()), kBase.addSecs(120));
        QCOMPARE(info[2].toLongLong(), qint64(1002));
        QVERIFY2(run(QStringLiteral(" execute procedure update_deal_with_get_info (?,?) "), {qint64(987654), 1}, &info),
                 qPrintable(failure));
        QCOMPARE(info.size(), 7);
        for (const QVariant& v : qAsConst(info))
            QVERIFY(v.isNull());

        // a reset with an unreadable moment starts from the beginning; zero ids do nothing
        QVERIFY2(calculate(false), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades where close_dt is not null")), qint64(1));
        QVERIFY2(run(QStringLiteral("execute procedure delete_calculation_by_group(?, ?, ?, ?)"),
                     {qint64(0), qint64(0), qint64(0), QStringLiteral("")}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades")), qint64(1));
        QVector<QVariantList> g;
        QVERIFY(select(QStringLiteral("select account_id, trader_id, symbol_id from deals where id = ?"), {sell}, &g));
        QVERIFY2(run(QStringLiteral("execute procedure delete_calculation_by_group(?, ?, ?, ?)"),
                     {g[0][0], g[0][1], g[0][2], QStringLiteral("not a time")}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades")), qint64(0));
        QCOMPARE(count(QStringLiteral("select count(*) from get_notcalc_deals (10000)")), qint64(2));

        // comments are cut to size and change no calculation
        QVERIFY2(calculate(false), qPrintable(failure));
        QVERIFY2(run(QStringLiteral(" execute procedure update_deal_comment (?, ?) "), {sell, QString(300, 'c')}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select char_length(marker) from deals where id = ?"), {sell}), qint64(255));
        QCOMPARE(count(QStringLiteral("select count(*) from get_notcalc_deals (10000)")), qint64(0));

        // only a disabled deal goes with delete_disabled_deal
        QVERIFY2(run(QStringLiteral(" execute procedure delete_disabled_deal(?)"), {sell}), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(2));
        QVERIFY2(setValid(sell, false), qPrintable(failure));
        QVERIFY2(run(QStringLiteral(" execute procedure delete_disabled_deal(?)"), {sell}), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), qint64(1));
        QVERIFY2(calculate(false), qPrintable(failure));
        checkInvariants();

        // bad edits raise and change nothing
        QVERIFY(!run(QStringLiteral(" execute procedure update_deal_data (?, ?, ?, ?, ?, ?, ?, ?, ?) "),
                     {dealIds[0], kAccount, QStringLiteral("alpha"), kSymbol, kBase, -1, 100.0, 0.0, QString()}));
        QCOMPARE(count(QStringLiteral("select count(*) from deals where volume = 2")), qint64(1));
    }

    void ordersAreStoredByNumber()
    {
        QVERIFY2(openJournal(QStringLiteral("orders")), qPrintable(failure));
        const QString sql = QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        auto order = [&](qint64 num, const QString& symbol, const QVariant& dt, int volume, int rest) {
            return run(sql, {num, kAccount, QStringLiteral("alpha"), symbol, 121, dt, 1, 100.5, volume, rest,
                             QStringLiteral("o")});
        };
        QVERIFY2(order(9, kSymbol, kBase, 5, 5), qPrintable(failure));
        QVERIFY2(order(9, kSymbol, kBase.addSecs(10), 5, 2), qPrintable(failure));
        QVERIFY2(order(9, QStringLiteral("SIH5"), kBase, 3, 3), qPrintable(failure));
        QVERIFY2(order(0, kSymbol, kBase.addSecs(20), 1, 1), qPrintable(failure));
        QVERIFY2(order(0, kSymbol, kBase.addSecs(30), 1, 0), qPrintable(failure));
        // refused by value
        QVERIFY2(order(11, kSymbol, nullDateTime(), 1, 1), qPrintable(failure));
        QVERIFY2(order(12, kSymbol, kBase, 0, 0), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from orders")), qint64(4));
        QCOMPARE(count(QStringLiteral("select rest from orders o join symbols s on s.id = o.symbol_id"
                                      " where o.order_num = 9 and s.name = ?"),
                       {kSymbol}),
                 qint64(2));
        // up to and including the moment; an unreadable moment deletes nothing
        QVERIFY2(run(QStringLiteral(" execute procedure delete_order (?) "), {QStringLiteral("not a time")}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from orders")), qint64(4));
        QVERIFY2(run(QStringLiteral(" execute procedure delete_order (?) "),
                     {kBase.addSecs(20).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from orders")), qint64(1));
    }

    void referenceProcedures()
    {
        QVERIFY2(openJournal(QStringLiteral("ref")), qPrintable(failure));
        QVariantList row;
        QVERIFY2(run(QStringLiteral(" execute procedure initialize (?) "), {nullText()}, &row), qPrintable(failure));
        QCOMPARE(row.value(0).toInt(), 1);
        QVERIFY2(run(QStringLiteral(" execute procedure initialize (?) "), {QStringLiteral("/tmp/o.fdb")}, &row),
                 qPrintable(failure));
        QCOMPARE(row.value(0).toInt(), 1);
        QVector<QVariantList> rows;
        QVERIFY(select(QStringLiteral("select value_str from properties where name = 'orders_db_path'"), {}, &rows));
        QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("/tmp/o.fdb"));

        // p_get_ids creates what is missing; a NULL name answers 0
        QVERIFY2(run(QStringLiteral(" execute procedure p_get_ids(?, ?, ?, NULL) "),
                     {QStringLiteral("L4I"), QStringLiteral("player"), QStringLiteral("GAZP")}, &row),
                 qPrintable(failure));
        QCOMPARE(row.size(), 3);
        for (const QVariant& v : qAsConst(row))
            QVERIFY(v.toLongLong() > 0);
        QVariantList again;
        QVERIFY2(run(QStringLiteral(" execute procedure p_get_ids(?, ?, ?, NULL) "),
                     {nullText(), nullText(), QStringLiteral("GAZP")}, &again),
                 qPrintable(failure));
        QCOMPARE(again.value(0).toLongLong(), qint64(0));
        QCOMPARE(again.value(1).toLongLong(), qint64(0));
        QCOMPARE(again.value(2).toLongLong(), row.value(2).toLongLong());

        // insert_symbol: an existing name answers its id, no name answers NULL
        QVERIFY2(run(QStringLiteral(" execute procedure insert_symbol (?, ?, ?) "),
                     {121, QStringLiteral("GAZP"), QStringLiteral("Gazprom")}, &again),
                 qPrintable(failure));
        QCOMPARE(again.value(0).toLongLong(), row.value(2).toLongLong());
        QVERIFY(select(QStringLiteral("select full_name, market_platform from get_symbols (0) where name = 'GAZP'"),
                       {}, &rows));
        QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("Gazprom"));
        QCOMPARE(rows.value(0).value(1).toInt(), 121);
        QVERIFY2(run(QStringLiteral(" execute procedure insert_symbol (?, ?, ?) "),
                     {121, QString(), QStringLiteral("x")}, &again),
                 qPrintable(failure));
        QVERIFY(again.value(0).isNull());

        // update_symbol keeps what is NULL and never stores a zero step
        const qint64 id = row.value(2).toLongLong();
        QVERIFY2(run(QStringLiteral(" execute procedure update_symbol (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "),
                     {id, nullDouble(), 2, nullText(), nullText(), QStringLiteral("d"), 3, 0.5, 0.25, 1, 10.0,
                      0.0, nullDouble(), QDate(2025, 6, 19), 2.5, 0, nullText()}),
                 qPrintable(failure));
        QVERIFY(select(QStringLiteral("select market_platform, name, full_name, currency, commission_type, commission,"
                                      " broker_commission, use_lot, lot_volume, step, step_modifier, description,"
                                      " expiration, risk, is_active from get_symbols (?)"),
                       {id}, &rows));
        QCOMPARE(rows.size(), 1);
        const QVariantList s = rows[0];
        QCOMPARE(s[0].toInt(), 121);
        QCOMPARE(s[1].toString(), QStringLiteral("GAZP"));
        QCOMPARE(s[2].toString(), QStringLiteral("Gazprom"));
        QCOMPARE(s[3].toString(), QStringLiteral("USD"));
        QCOMPARE(s[4].toInt(), 3);
        QCOMPARE(s[5].toDouble(), 0.5);
        QCOMPARE(s[6].toDouble(), 0.25);
        QCOMPARE(s[7].toInt(), 1);
        QCOMPARE(s[8].toDouble(), 10.0);
        QCOMPARE(s[9].toDouble(), 1.0);
        QCOMPARE(s[10].toDouble(), 1.0);
        QCOMPARE(s[11].toString(), QStringLiteral("d"));
        QCOMPARE(s[12].toDate(), QDate(2025, 6, 19));
        QCOMPARE(s[13].toDouble(), 2.5);
        QCOMPARE(s[14].toInt(), 0);

        // import_symbol stores every field by name, and updates by name
        const QString imp = QStringLiteral(" EXECUTE PROCEDURE import_symbol ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?;");
        QVERIFY2(run(imp, {122, 1, QStringLiteral("RI150000BC5"), QStringLiteral("RTS option"), QString(), 2, 1.5,
                           0.5, 1, 1, 10.0, 0.02, 100.0, QDate(2025, 3, 20), 1}),
                 qPrintable(failure));
        QVERIFY2(run(imp, {122, 2, QStringLiteral("RI150000BC5"), QStringLiteral("RTS option"), QString(), 2, 1.5,
                           0.5, 1, 1, 10.0, 0.02, 100.0, QDate(2025, 3, 20), 0}),
                 qPrintable(failure));
        QVERIFY(select(QStringLiteral("select market_platform, currency, step, step_modifier, risk, is_active,"
                                      " expiration from get_symbols (NULL) where name = 'RI150000BC5'"),
                       {}, &rows));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toInt(), 122);
        QCOMPARE(rows[0][1].toString(), QStringLiteral("USD"));
        QCOMPARE(rows[0][2].toDouble(), 10.0);
        QCOMPARE(rows[0][3].toDouble(), 0.02);
        QCOMPARE(rows[0][4].toDouble(), 100.0);
        QCOMPARE(rows[0][5].toInt(), 0);
        QCOMPARE(rows[0][6].toDate(), QDate(2025, 3, 20));

        // the lists include hidden rows; a selector picks one row
        QVERIFY2(run(QStringLiteral("update traders set is_active = 0 where name = 'player'"), {}), qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from get_traders (NULL) where is_active = 0")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from get_accounts (0)")),
                 count(QStringLiteral("select count(*) from accounts")));
        QCOMPARE(count(QStringLiteral("select count(*) from get_symbols (?)"), {id}), qint64(1));
    }

    void stepsCoverEveryClosingDay()
    {
        QVERIFY2(openJournal(QStringLiteral("steps")), qPrintable(failure));
        // trades closing on the 11th (no rate stored), the 13th and the 15th
        auto trade = [&](int day, int firstNumber) {
            ScriptDeal b, s;
            b.volume = s.volume = 1;
            b.price = 100;
            s.price = 101;
            s.direction = 1;
            b.dealNum = firstNumber;
            s.dealNum = firstNumber + 1;
            QVariantList row;
            const QDateTime dt(QDate(2024, 3, day), QTime(12, 0));
            return insertDeal(b, dt, &row) && insertDeal(s, dt.addSecs(60), &row);
        };
        QVERIFY2(trade(11, 1) && trade(13, 3) && trade(15, 5) && calculate(false), qPrintable(failure));
        const QString rate = QStringLiteral("update or insert into steps (steptype_id, d, rate, rts_updated)"
                                            " values (2, ?, ?, 1) matching (steptype_id, d)");
        QVERIFY2(run(rate, {QDate(2024, 3, 12), 90.0}) && run(rate, {QDate(2024, 3, 13), 91.0})
                     && run(rate, {QDate(2024, 3, 14), 92.0}),
                 qPrintable(failure));
        QVector<QVariantList> rows;
        QVERIFY(select(QStringLiteral("select * from get_steps"), {}, &rows));
        QStringList got;
        for (const QVariantList& r : rows)
            got << QStringLiteral("%1 %2 %3 %4").arg(r[0].toInt()).arg(r[1].toDate().toString(Qt::ISODate),
                                                                      num(r[2].toDouble()), num(r[3].toDouble()));
        got.sort();
        const QStringList expected{
            "1 2024-03-11 1 1", "1 2024-03-13 1 1", "1 2024-03-15 1 1",
            // before any rate: the first later one; evening: the next stored rate
            "2 2024-03-11 90 90", "2 2024-03-12 90 91", "2 2024-03-13 91 92",
            "2 2024-03-14 92 92", "2 2024-03-15 92 92"};
        QCOMPARE(got, expected);
        // what the trades cache does with it
        QVERIFY2(run(QStringLiteral("delete from steps_tmp"), {}), qPrintable(failure));
        QVERIFY2(run(QStringLiteral(" insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps "),
                     {}),
                 qPrintable(failure));
        QCOMPARE(count(QStringLiteral("select count(*) from trades t join symbols s on s.id = t.symbol_id"
                                      " join steps_tmp st on st.steptype_id = s.steptype_id"
                                      " and cast(t.close_dt as date) = st.d")),
                 qint64(3));
    }
};

QTEST_GUILESS_MAIN(JournalProceduresTest)
#include "tst_journalprocedures.moc"
