#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "firebirdengine.h"

class FirebirdEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void embeddedOnlyAboveTheSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("exactly the limit") << qint64(1500000) << false;
        QTest::newRow("one byte more") << qint64(1500001) << true;
        QTest::newRow("real engine size") << qint64(7643952) << true;
    }

    void embeddedOnlyAboveTheSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, embedded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libEngine12.so"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
        f.close();
        QCOMPARE(FirebirdEngine::isEmbedded(path), embedded);
    }

    void missingOrFolderIsNotEmbedded()
    {
        QTemporaryDir dir;
        QVERIFY(!FirebirdEngine::isEmbedded(dir.filePath(QStringLiteral("nothing.so"))));
        QVERIFY(!FirebirdEngine::isEmbedded(dir.path()));
    }

    void firebirdRootVariableMovesThePlugin()
    {
        QTemporaryDir dir;
        qputenv("FIREBIRD", dir.path().toLocal8Bit());
        QCOMPARE(FirebirdEngine::enginePath(), dir.path() + QStringLiteral("/plugins/libEngine12.so"));
        QVERIFY(!FirebirdEngine::isEmbedded());
        QCOMPARE(FirebirdEngine::hostName(), QStringLiteral("localhost"));
        qunsetenv("FIREBIRD");
    }

    void thisMachineRunsTheEmbeddedEngine()
    {
        // The installed engine is what the program and the tests use.
        QVERIFY2(FirebirdEngine::isEmbedded(), qPrintable(FirebirdEngine::enginePath()));
        QCOMPARE(FirebirdEngine::hostName(), QString());
    }
};

QTEST_GUILESS_MAIN(FirebirdEngineTest)
#include "tst_firebirdengine.moc"
