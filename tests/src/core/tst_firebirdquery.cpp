// The client-library reader against the QIBASE driver on the same file: the
// same values of the same types, parameters, names, errors and transactions.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "firebirdattachment.h"
#include "firebirdquery.h"
#include "journalfixture.h"

namespace {

QString describe(const QVariant& v)
{
    return QStringLiteral("%1:%2:%3")
        .arg(QLatin1String(v.typeName() ? v.typeName() : "invalid"))
        .arg(v.isNull() ? QStringLiteral("null") : QStringLiteral("set"))
        .arg(v.userType() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
             : v.userType() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
             : v.userType() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                     + QString::number(int(v.toDateTime().timeSpec()))
             : v.userType() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                                : v.toString());
}

} // namespace

class FirebirdQueryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;

private slots:
    void init()
    {
        journal.reset(new JournalFixture);
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
    }

    void cleanup() { journal.reset(); }

    void valuesAsTheDriverGivesThem_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("smallint") << "cast(-12 as smallint)";
        QTest::newRow("integer") << "cast(2147483647 as integer)";
        QTest::newRow("bigint") << "cast(9007199254740993 as bigint)";
        QTest::newRow("numeric on smallint") << "cast(-1.5 as numeric(4, 1))";
        QTest::newRow("numeric on integer") << "cast(1234567.89 as numeric(9, 2))";
        QTest::newRow("numeric on bigint") << "cast(12345678901.2345 as numeric(18, 4))";
        QTest::newRow("float") << "cast(1.25 as float)";
        QTest::newRow("double") << "cast(0.1 as double precision)";
        QTest::newRow("timestamp") << "timestamp '2015-01-12 10:05:07.250'";
        QTest::newRow("timestamp before 1900") << "timestamp '1858-11-17 00:00:00'";
        QTest::newRow("date") << "date '2015-03-16'";
        QTest::newRow("time") << "time '23:59:59.999'";
        QTest::newRow("varchar, Cyrillic") << "cast(_UTF8 'Счёт Иванова' as varchar(40))";
        QTest::newRow("varchar of WIN1251") << "cast(_UTF8 'ЛКОХ' as varchar(10) character set win1251)";
        QTest::newRow("empty varchar") << "cast('' as varchar(5))";
        QTest::newRow("binary blob") << "cast(x'00ff10' as blob sub_type binary)";
        QTest::newRow("null integer") << "cast(null as integer)";
        QTest::newRow("null bigint") << "cast(null as bigint)";
        QTest::newRow("null numeric") << "cast(null as numeric(9, 2))";
        QTest::newRow("null double") << "cast(null as double precision)";
        QTest::newRow("null varchar") << "cast(null as varchar(5))";
        QTest::newRow("null timestamp") << "cast(null as timestamp)";
        QTest::newRow("null date") << "cast(null as date)";
        QTest::newRow("null time") << "cast(null as time)";
        QTest::newRow("null text blob") << "cast(null as blob sub_type text)";
        QTest::newRow("char of octets") << "cast('abc' as char(3) character set octets)";
    }

    void valuesAsTheDriverGivesThem()
    {
        QFETCH(QString, expression);
        const QString sql = QStringLiteral("select %1 from rdb$database").arg(expression);
        QString expected;
        {
            QSqlDatabase db = journal->open(QStringLiteral("driver"));
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QVERIFY2(q.exec(sql) && q.next(), qPrintable(q.lastError().text()));
            expected = describe(q.value(0));
        }
        FirebirdAttachment attachment;
        QVERIFY2(attachment.attach(journal->path(), QString(), QString()), qPrintable(attachment.lastError()));
        FirebirdQuery q(attachment);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError()));
        QVERIFY(q.next());
        QCOMPARE(describe(q.value(0)), expected);
        QVERIFY(!q.next());
    }

    // What the driver gives otherwise: it cannot read BOOLEAN, gives text
    // blobs as bytes, and pads CHAR(n) to the byte length of its own UNICODE_FSS.
    void valuesTheDriverGivesOtherwise_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("true") << "true" << QVariant(true);
        QTest::newRow("false") << "1 = 2" << QVariant(false);
        QTest::newRow("null boolean") << "cast(null as boolean)" << QVariant();
        QTest::newRow("text blob") << "cast(_UTF8 'Хороший день' as blob sub_type text)" << QVariant(QStringLiteral("Хороший день"));
        QTest::newRow("text blob of WIN1251") << "cast(_UTF8 'ЛКОХ' as blob sub_type text character set win1251)"
                                              << QVariant(QStringLiteral("ЛКОХ"));
        QTest::newRow("text blob of many segments")
            << "(select list(x, '') from (select lpad('', 8000, _UTF8 'ж') as x from rdb$types rows 3))"
            << QVariant(QString(24000, QChar(0x0436)));
        QTest::newRow("char(5) is five characters") << "cast(_UTF8 'ёж' as char(5))" << QVariant(QStringLiteral("ёж   "));
        QTest::newRow("full char(4)") << "cast(_UTF8 'ёжик' as char(4))" << QVariant(QStringLiteral("ёжик"));
    }

    void valuesTheDriverGivesOtherwise()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        FirebirdAttachment attachment;
        QVERIFY2(attachment.attach(journal->path(), QString(), QString()), qPrintable(attachment.lastError()));
        FirebirdQuery q(attachment);
        QVERIFY2(q.exec(QStringLiteral("select %1 from rdb$database").arg(expression)), qPrintable(q.lastError()));
        QVERIFY2(q.next(), qPrintable(q.lastError()));
        QCOMPARE(describe(q.value(0)), describe(expected));
    }

    void parametersAreBoundAsText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("value");
        QTest::newRow("Cyrillic text") << "select cast(? as varchar(40)) from rdb$database" << QStringLiteral("Журнал 'ордеров'");
        QTest::newRow("into an integer") << "select 1 + cast(? as integer) from rdb$database" << QStringLiteral("41");
        QTest::newRow("into a timestamp") << "select cast(? as timestamp) from rdb$database" << QStringLiteral("2015-01-12 10:00:00");
        QTest::newRow("null") << "select cast(? as varchar(5)) from rdb$database" << QString();
        QTest::newRow("empty is not null") << "select cast(? as varchar(5)) from rdb$database" << QStringLiteral("");
        QTest::newRow("compared with a column") << "select count(*) from rdb$relations where rdb$relation_name = ?"
                                                << QStringLiteral("PROPERTIES");
    }

    void parametersAreBoundAsText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, value);
        QString expected;
        {
            QSqlDatabase db = journal->open(QStringLiteral("driver"));
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QVERIFY(q.prepare(sql));
            q.addBindValue(value);
            QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
            expected = describe(q.value(0));
        }
        FirebirdAttachment attachment;
        QVERIFY2(attachment.attach(journal->path(), QString(), QString()), qPrintable(attachment.lastError()));
        FirebirdQuery q(attachment);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError()));
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError()));
        QVERIFY(q.next());
        QCOMPARE(describe(q.value(0)), expected);
    }

    void rowsAndColumnNames()
    {
        FirebirdAttachment attachment;
        QVERIFY(attachment.attach(journal->path(), QString(), QString()));
        FirebirdQuery q(attachment);
        QVERIFY2(q.exec(QStringLiteral("select rdb$relation_name as name, rdb$relation_id from rdb$relations"
                                       " where rdb$system_flag = 0 order by rdb$relation_name")),
                 qPrintable(q.lastError()));
        QCOMPARE(q.columnCount(), 2);
        QCOMPARE(q.indexOf(QStringLiteral("NAME")), 0);
        QCOMPARE(q.indexOf(QStringLiteral("rdb$relation_id")), 1);
        QCOMPARE(q.indexOf(QStringLiteral("missing")), -1);
        QStringList names;
        while (q.next())
            names << q.value(0).toString().trimmed();
        QStringList expected;
        {
            QSqlDatabase db = journal->open(QStringLiteral("driver"));
            QSqlQuery d(db);
            QVERIFY(d.exec(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0"
                                          " order by rdb$relation_name")));
            while (d.next())
                expected << d.value(0).toString().trimmed();
        }
        QVERIFY(expected.contains(QStringLiteral("DEALS")));
        QCOMPARE(names, expected);
        // The statement runs again with the same result.
        QVERIFY(q.exec());
        int again = 0;
        while (q.next())
            ++again;
        QCOMPARE(again, expected.size());
    }

    void errorsAreText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("parameters");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing table") << "select * from no_such_table" << 0 << "Table unknown";
        QTest::newRow("syntax") << "selec 1 from rdb$database" << 0 << "Token unknown";
        QTest::newRow("procedures are not run") << "execute procedure initialize (null)" << 0 << "Procedures are not run";
        QTest::newRow("blocks are not run") << "execute block as begin end" << 0 << "Procedures are not run";
        QTest::newRow("parameter missing") << "select cast(? as integer) from rdb$database" << -1 << "1 parameters, 0 were bound";
        QTest::newRow("bad conversion") << "select cast(? as integer) from rdb$database" << 1 << "conversion error";
    }

    void errorsAreText()
    {
        QFETCH(QString, sql);
        QFETCH(int, parameters);
        QFETCH(QString, text);
        FirebirdAttachment attachment;
        QVERIFY(attachment.attach(journal->path(), QString(), QString()));
        FirebirdQuery q(attachment);
        bool ok = q.prepare(sql);
        if (ok && parameters >= 0) {
            for (int i = 0; i < parameters; ++i)
                q.addBindValue(QStringLiteral("not a number"));
            ok = q.exec() && q.next();
        } else if (ok) {
            ok = q.exec();
        }
        QVERIFY(!ok);
        QVERIFY2(q.lastError().contains(text, Qt::CaseInsensitive), qPrintable(q.lastError()));
    }

    void attachErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing file") << "@dir/missing.fdb" << "No such file or directory";
        QTest::newRow("a server's file is not asked for") << "127.0.0.1:@dir/missing.fdb" << "unavailable database";
    }

    void attachErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QTemporaryDir dir;
        name.replace(QLatin1String("@dir"), dir.path());
        FirebirdAttachment attachment;
        QVERIFY(!attachment.attach(name, QString(), QString()));
        QVERIFY(!attachment.isAttached());
        QVERIFY2(attachment.lastError().contains(text, Qt::CaseInsensitive), qPrintable(attachment.lastError()));
        QVERIFY(attachment.lastSqlCode() < 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.fdb"))));
    }

    // Reads see committed writes; a write lasts only when its commit is taken.
    void writeTransactions()
    {
        FirebirdAttachment attachment;
        QVERIFY(attachment.attach(journal->path(), QString(), QString()));
        auto stored = [&attachment](const QString& name) {
            FirebirdQuery q(attachment);
            if (!q.prepare(QStringLiteral("select count(*) from properties where name = ?")))
                return qint64(-1);
            q.addBindValue(name);
            return q.exec() && q.next() ? q.value(0).toLongLong() : qint64(-1);
        };
        auto write = [&attachment](const QString& name) {
            FirebirdQuery q(attachment);
            if (!q.prepare(QStringLiteral("insert into properties (name, value_str) values (?, 'x')")))
                return false;
            q.addBindValue(name);
            return q.exec();
        };
        // Outside a write transaction the statement is refused by the read-only one.
        QVERIFY(!write(QStringLiteral("read only")));
        QCOMPARE(stored(QStringLiteral("read only")), qint64(0));

        QVERIFY(attachment.beginWrite());
        QVERIFY(write(QStringLiteral("rolled back")));
        attachment.rollback();
        QCOMPARE(stored(QStringLiteral("rolled back")), qint64(0));

        QVERIFY(attachment.beginWrite());
        QVERIFY(write(QStringLiteral("committed")));
        QVERIFY(attachment.commit());
        QCOMPARE(stored(QStringLiteral("committed")), qint64(1));
        QVERIFY(!attachment.commit());

        // What another connection sees.
        attachment.detach();
        QSqlDatabase db = journal->open(QStringLiteral("driver"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select name from properties where name in ('committed', 'rolled back', 'read only')")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("committed"));
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(FirebirdQueryTest)
#include "tst_firebirdquery.moc"
