#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "exporter.h"
#include "journalfixture.h"

class ExporterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
    }

    void versionOfTheShippedJournal()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(journal.path()), QStringLiteral("1.1.17"));
        QCOMPARE(errors.count(), 0);
        // The query leaves no connection behind: a second call works the same.
        QCOMPARE(exporter.getDbVersion(journal.path()), QStringLiteral("1.1.17"));
    }

    void journalWithoutVersionRow()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        {
            QSqlDatabase db = journal.open(QStringLiteral("editor"));
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("delete from properties where name = 'version'")));
        }
        QSqlDatabase::database(QStringLiteral("editor"), false).close();

        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(journal.path()), QString());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Request error"));
    }

    void fileThatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a database\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void fileThatIsNoDatabase()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("equity.fdb"));
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        Exporter exporter(nullptr);
        QSignalSpy errors(&exporter, &Exporter::error);
        QCOMPARE(exporter.getDbVersion(path), QString());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Can't open database"));
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), contents);
        } else {
            QVERIFY(!QFile::exists(path));
        }
    }
};

QTEST_GUILESS_MAIN(ExporterTest)
#include "tst_exporter.moc"
