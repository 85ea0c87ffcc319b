// The shipped empty journal against what the program calls: every procedure
// with its kind, parameters and result columns, the tables and columns the
// program's own statements use, and the schema version.
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

#include <memory>

#include "journalfixture.h"

class JournalSchemaTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalFixture> fixture;
    QSqlDatabase db;

    bool openJournal(const QString& name, QString* why)
    {
        if (!JournalFixture::driverAvailable()) {
            *why = QStringLiteral("the QIBASE driver is missing");
            return false;
        }
        fixture.reset(new JournalFixture);
        if (!fixture->isValid()) {
            *why = fixture->errorString();
            return false;
        }
        db = fixture->open(name);
        *why = fixture->errorString();
        return db.isOpen();
    }

    // Rows of a select in a transaction of its own.
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QVector<QVariantList> out;
        if (!db.transaction())
            return out;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.prepare(sql)) {
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values[i]);
                if (q.exec())
                    while (q.next()) {
                        QVariantList r;
                        for (int i = 0; i < q.record().count(); ++i)
                            r << q.value(i);
                        out << r;
                    }
                else
                    qWarning() << sql << q.lastError().text();
            }
        }
        db.commit();
        return out;
    }

    QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

private slots:
    void cleanup()
    {
        db = QSqlDatabase();
        fixture.reset();
    }

    void procedureContract_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<int>("inputs");
        // selectable: the columns callers read, in order; executable: the count of output values
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<int>("outputCount");
        // the deal editor's procedure refuses data that cannot be a deal by raising
        QTest::addColumn<bool>("nullsAccepted");

        const QStringList list{"ID", "NAME", "IS_ACTIVE"};
        const QStringList symbols{"ID", "MARKET_PLATFORM", "NAME", "FULL_NAME", "CURRENCY", "COMMISSION_TYPE",
                                  "COMMISSION", "BROKER_COMMISSION", "USE_LOT", "LOT_VOLUME", "STEP",
                                  "STEP_MODIFIER", "DESCRIPTION", "EXPIRATION", "RISK", "IS_ACTIVE"};
        auto exec = [](const char* name, int inputs, int outputs) {
            QTest::newRow(name) << QString::fromLatin1(name) << false << inputs << QStringList() << outputs
                                << (qstrcmp(name, "update_deal_data") != 0);
        };
        auto sel = [](const char* name, int inputs, const QStringList& columns) {
            QTest::newRow(name) << QString::fromLatin1(name) << true << inputs << columns << columns.size() << true;
        };
        exec("initialize", 1, 1);
        sel("get_accounts", 1, list);
        sel("get_traders", 1, list);
        sel("get_symbols", 1, symbols);
        exec("insert_symbol", 3, 1);
        exec("update_symbol", 17, 0);
        exec("import_symbol", 15, 0);
        exec("INSERT_DEAL", 12, 2);
        exec("update_deal", 4, 0);
        exec("INSERT_ORDER", 11, 0);
        sel("get_notcalc_deals", 1, {"ID"});
        exec("CALCULATE_deal", 1, 0);
        sel("get_steps", 0, {"STEPTYPE_ID", "D", "DAY_STEP", "EVE_STEP"});
        exec("update_deal_with_get_info", 2, 7);
        exec("delete_calculation_by_group", 4, 0);
        exec("delete_calculation", 4, 1);
        exec("update_deal_comment", 2, 0);
        exec("update_deal_data", 9, 0);
        exec("prepare_delete_deal", 0, 0);
        exec("delete_deal", 1, 0);
        exec("delete_disabled_deal", 1, 0);
        exec("delete_order", 1, 0);
        exec("p_get_ids", 4, 3);
    }

    void procedureContract()
    {
        QFETCH(QString, name);
        QFETCH(bool, selectable);
        QFETCH(int, inputs);
        QFETCH(QStringList, outputs);
        QFETCH(int, outputCount);
        QFETCH(bool, nullsAccepted);
        QString why;
        QVERIFY2(openJournal(QStringLiteral("contract"), &why), qPrintable(why));
        // unquoted names: the catalogue holds them in upper case
        const QString stored = name.toUpper();
        const QVector<QVariantList> proc = rows(
            QStringLiteral("select rdb$procedure_type from rdb$procedures where rdb$procedure_name = ?"), {stored});
        QVERIFY2(proc.size() == 1, qPrintable(name + QStringLiteral(" is missing")));
        QCOMPARE(proc[0][0].toInt(), selectable ? 1 : 2);
        const QVector<QVariantList> params = rows(
            QStringLiteral("select rdb$parameter_type, rdb$parameter_name from rdb$procedure_parameters"
                           " where rdb$procedure_name = ? order by rdb$parameter_type, rdb$parameter_number"),
            {stored});
        int in = 0;
        QStringList out;
        for (const QVariantList& p : params) {
            if (p[0].toInt() == 0)
                ++in;
            else
                out << trimmed(p[1]);
        }
        QCOMPARE(in, inputs);
        QCOMPARE(out.size(), outputCount);
        if (selectable)
            QCOMPARE(out, outputs);

        // the calling form works with NULL for every parameter
        QStringList marks;
        for (int i = 0; i < inputs; ++i)
            marks << QStringLiteral("?");
        const QString args = inputs ? QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')')
                                    : QString();
        QVERIFY(db.transaction());
        {
            QSqlQuery q(db);
            const QString sql = selectable ? QStringLiteral("select * from ") + name + args
                                           : QStringLiteral("EXECUTE PROCEDURE ") + name + args;
            QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
            for (int i = 0; i < inputs; ++i)
                q.bindValue(i, QVariant());
            if (!nullsAccepted) {
                QVERIFY(!q.exec());
                QVERIFY2(q.lastError().text().contains(QStringLiteral("BAD_DEAL_DATA")),
                         qPrintable(q.lastError().text()));
            } else {
                QVERIFY2(q.exec(), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
            }
            if (nullsAccepted && !selectable && outputCount > 0) {
                // one row, as every executable procedure gives
                QVERIFY(q.next());
                QCOMPARE(q.record().count(), outputCount);
            }
        }
        QVERIFY(db.rollback());
    }

    void noStatementIsBuiltFromData()
    {
        QString why;
        QVERIFY2(openJournal(QStringLiteral("dynamic"), &why), qPrintable(why));
        const QVector<QVariantList> sources = rows(QStringLiteral(
            "select rdb$procedure_name, rdb$procedure_source from rdb$procedures where rdb$system_flag = 0"
            " union all select rdb$trigger_name, rdb$trigger_source from rdb$triggers where rdb$system_flag = 0"));
        QVERIFY(sources.size() > 20);
        for (const QVariantList& s : sources) {
            const QString body = s[1].toString().toUpper().simplified();
            QVERIFY2(!body.contains(QStringLiteral("EXECUTE STATEMENT")), qPrintable(trimmed(s[0])));
        }
    }

    void tablesHoldTheColumnsTheProgramUses_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("properties") << "properties" << QStringList{"name", "value_str"};
        QTest::newRow("accounts") << "accounts" << QStringList{"id", "name", "is_active"};
        QTest::newRow("traders") << "traders" << QStringList{"id", "name", "is_active"};
        QTest::newRow("symbols") << "symbols"
            << QStringList{"id", "market_platform", "steptype_id", "name", "full_name", "description", "currency",
                           "commission_type", "commission", "broker_commission", "use_lot", "lot_volume", "step",
                           "step_modifier", "expiration", "risk", "is_active", "fix_rate"};
        QTest::newRow("deals") << "deals"
            << QStringList{"id", "account_id", "trader_id", "symbol_id", "deal_num", "order_num", "dt", "t",
                           "direction", "price", "volume", "marker", "is_valid"};
        QTest::newRow("orders") << "orders" << QStringList{"id", "account_id", "trader_id", "symbol_id", "dt"};
        QTest::newRow("trades") << "trades"
            << QStringList{"id", "account_id", "trader_id", "symbol_id", "open_dt", "open_t", "close_dt", "close_t",
                           "direction", "open_price", "close_price", "volume", "point_margin", "deals"};
        QTest::newRow("trade_deal_links") << "trade_deal_links" << QStringList{"trade_id", "deal_id"};
        QTest::newRow("positions") << "positions" << QStringList{"id", "trade_id"};
        QTest::newRow("steps") << "steps" << QStringList{"steptype_id", "d", "rate", "rts_updated"};
        QTest::newRow("steps_tmp") << "steps_tmp" << QStringList{"steptype_id", "d", "day_step", "eve_step"};
        QTest::newRow("diary") << "diary" << QStringList{"d", "dicomment"};
        QTest::newRow("market_type") << "market_type" << QStringList{"id", "name"};
        QTest::newRow("l4i_dates") << "l4i_dates" << QStringList{"id", "market", "d"};
        QTest::newRow("l4i_participants") << "l4i_participants" << QStringList{"id", "name"};
        QTest::newRow("l4i_deal_downloads") << "l4i_deal_downloads"
            << QStringList{"participant_id", "date_id", "is_valid"};
    }

    void tablesHoldTheColumnsTheProgramUses()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QString why;
        QVERIFY2(openJournal(QStringLiteral("tables"), &why), qPrintable(why));
        QStringList present;
        for (const QVariantList& r : rows(QStringLiteral("select rdb$field_name from rdb$relation_fields"
                                                          " where rdb$relation_name = ?"),
                                          {table.toUpper()}))
            present << trimmed(r[0]).toLower();
        for (const QString& c : qAsConst(columns))
            QVERIFY2(present.contains(c), qPrintable(table + QLatin1Char('.') + c));
    }

    void scratchTablesLiveWithTheConnection()
    {
        QString why;
        QVERIFY2(openJournal(QStringLiteral("gtt"), &why), qPrintable(why));
        // 4: global temporary, rows kept across commits
        const QVector<QVariantList> r = rows(QStringLiteral(
            "select rdb$relation_type from rdb$relations where rdb$relation_name = 'STEPS_TMP'"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toInt(), 4);
    }

    void versionIs1_1_17()
    {
        QString why;
        QVERIFY2(openJournal(QStringLiteral("version"), &why), qPrintable(why));
        const QVector<QVariantList> r = rows(QStringLiteral(" select value_str from properties where name = 'version' "));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("1.1.17"));
        QCOMPARE(rows(QStringLiteral("select count(*) from deals")).value(0).value(0).toInt(), 0);
        QCOMPARE(rows(QStringLiteral("select name from market_type where id = 2")).value(0).value(0).toString(),
                 QString::fromUtf8("срочный"));
    }

    void aSymbolCreatedByADealHasUnitSteps()
    {
        QString why;
        QVERIFY2(openJournal(QStringLiteral("symbol"), &why), qPrintable(why));
        QVERIFY(db.transaction());
        {
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ")));
            const QVariantList v{qint64(5), qint64(6), QStringLiteral("A"), QString(), QStringLiteral("SiM5"), 121,
                                 QDateTime(QDate(2025, 1, 15), QTime(11, 0)), 1, 95000.0, 3.0, QString(),
                                 QVariant(QVariant::Double)};
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QVERIFY(q.value(1).toLongLong() > 0);
        }
        QVERIFY(db.commit());
        const QVector<QVariantList> s = rows(QStringLiteral(
            " select ID, MARKET_PLATFORM, NAME, FULL_NAME, CURRENCY, COMMISSION_TYPE,         COMMISSION,"
            " BROKER_COMMISSION,         USE_LOT, LOT_VOLUME, STEP, STEP_MODIFIER, DESCRIPTION, EXPIRATION, RISK,"
            " IS_ACTIVE   from get_symbols (NULL) where name = ? "),
            {QStringLiteral("SiM5")});
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0][1].toInt(), 121);
        QCOMPARE(s[0][4].toString(), QStringLiteral("RUR"));
        QCOMPARE(s[0][9].toDouble(), 1.0);
        QCOMPARE(s[0][10].toDouble(), 1.0);
        QCOMPARE(s[0][11].toDouble(), 1.0);
        QCOMPARE(s[0][15].toInt(), 1);
        QCOMPARE(rows(QStringLiteral("select steptype_id from symbols where name = 'SiM5'")).value(0).value(0).toInt(), 1);
    }

    void statementsOfTheProgramRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        const QDateTime dt(QDate(2025, 1, 15), QTime(11, 0));
        QTest::newRow("symbol names") << " select name from symbols " << QVariantList{};
        QTest::newRow("active step types") << "select steptype_id, name from symbols where is_active = 1"
                                           << QVariantList{};
        QTest::newRow("strategy upsert")
            << " update or insert into traders (name, is_active) values (?, ?) matching (name) returning id "
            << QVariantList{QStringLiteral("swing"), 1};
        QTest::newRow("diary upsert") << " update or insert into diary (d, dicomment)         VALUES (?, ?) MATCHING (d) "
                                      << QVariantList{QDate(2025, 1, 15), QStringLiteral("calm day")};
        QTest::newRow("diary select") << " select d, dicomment from diary " << QVariantList{};
        QTest::newRow("usd rate upsert")
            << " update or insert into steps (steptype_id, d, rate, rts_updated)                   values (2, ?, ?, 1)"
               "                   matching (steptype_id, d) "
            << QVariantList{QDate(2025, 1, 15), 101.5};
        QTest::newRow("provisional rates")
            << " select d from steps where steptype_id = 2  and (rts_updated is null or rts_updated <> 1) order by d"
            << QVariantList{};
        QTest::newRow("steps refill")
            << " insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps " << QVariantList{};
        QTest::newRow("contest insert")
            << "insert into deals (account_id, trader_id, symbol_id, deal_num, order_num, dt, t,                    "
               "direction, price, volume, marker, is_valid)            values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 1) "
            << QVariantList{qint64(1), qint64(1), qint64(1), qint64(77), qint64(77), dt, dt.time(), 1, 10.0, 1.0};
        QTest::newRow("contest check") << " select count(*) from deals where deal_num = ? " << QVariantList{qint64(77)};
        QTest::newRow("contest latest") << " select MAX(dt) from deals where trader_id = ? " << QVariantList{qint64(1)};
        QTest::newRow("symbol activation") << "update symbols set is_active = 1 where id = ? " << QVariantList{qint64(1)};
        QTest::newRow("strategy move") << "update deals set trader_id = ? where id = ?"
                                       << QVariantList{qint64(1), qint64(1)};
        QTest::newRow("position deals")
            << " select d.id, d.dt, d.direction, d.price, d.volume, d.symbol_id, CAST(d.dt as char(32))  from positions p"
               "  join trades t on p.trade_id = t.id  join trade_deal_links td on td.trade_id = t.id  join deals d on"
               " d.id = td.deal_id  where p.id = ? and d.is_valid > 0  order by d.id "
            << QVariantList{qint64(1)};
        QTest::newRow("trade deals") << " select deal_id from trade_deal_links where trade_id = ? "
                                     << QVariantList{qint64(1)};
        QTest::newRow("trades cache")
            << "select t.ID, t.ACCOUNT_ID, a.name, t.TRADER_ID, tr.name, SYMBOL_ID, s.name,"
               " CAST(t.OPEN_DT AS VARCHAR(32)), CAST(t.OPEN_T AS VARCHAR(32)), CAST(t.CLOSE_DT AS VARCHAR(32)),"
               " CAST(t.CLOSE_T AS VARCHAR(32)), t.CLOSE_DT - t.OPEN_DT AS INTERVAL, t.DIRECTION, t.OPEN_PRICE,"
               " t.CLOSE_PRICE, t.VOLUME, t.direction * (t.open_price - t.close_price),"
               " t.point_margin * st.day_step * s.step_modifier / s.step, s.RISK, t.deals AS deal_count,"
               " s.market_platform, s.step, s.step_modifier, s.fix_rate"
               " from trades t join accounts a on a.id = t.account_id join traders tr on tr.id = t.trader_id"
               " join symbols s on s.id = t.symbol_id"
               " join steps_tmp st on st.steptype_id = s.steptype_id and CAST(t.close_dt AS DATE) = st.d"
            << QVariantList{};
    }

    void statementsOfTheProgramRun()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QString why;
        QVERIFY2(openJournal(QStringLiteral("statements"), &why), qPrintable(why));
        QVERIFY(db.transaction());
        {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(db.rollback());
    }
};

QTEST_GUILESS_MAIN(JournalSchemaTest)
#include "tst_journalschema.moc"
