// The Trans2QUIK binding in a process where the library is not loaded (yet):
// every folder that must load nothing, then the one that loads it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "capturingwriter.h"
#include "faketrans2quik.h"
#include "loggermanager.h"
#include "trans2quik.h"

namespace {

// Whether a Trans2QUIK library is mapped into the process.
bool libraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(Trans2Quik::libraryFileName().toLatin1());
}

} // namespace

class Trans2QuikMissingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoggerManager> manager;
    CapturingWriter* writer = nullptr;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        manager = std::make_unique<LoggerManager>();
        writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        QVERIFY(dir.isValid());
        // The working directory holds a terminal folder with the library,
        // which a relative folder must not reach.
        QVERIFY(QDir::current().mkpath(QStringLiteral("term")));
        QVERIFY(FakeTrans2Quik::copyInto(QDir::current().filePath(QStringLiteral("term"))));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("broken")));
        QFile broken(dir.filePath(QStringLiteral("broken/")) + Trans2Quik::libraryFileName());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a shared object");
        QVERIFY(!libraryMapped());
    }

    void everyCallAnswersNotConnected_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("logged");

        QTest::addRow("empty folder") << QString() << QString();
        QTest::addRow("relative folder holding the library") << QStringLiteral("term") << QString();
        QTest::addRow("relative folder with a dot") << QStringLiteral("./term") << QString();
        QTest::addRow("relative folder with backslashes") << QStringLiteral(".\\term\\") << QString();
        QTest::addRow("absolute folder without the library") << dir.filePath(QStringLiteral("empty")) << QString();
        QTest::addRow("a file that is no library") << dir.filePath(QStringLiteral("broken"))
                                                   << QStringLiteral("Trans2QUIK library not loaded");
    }

    void everyCallAnswersNotConnected()
    {
        QFETCH(QString, folder);
        QFETCH(QString, logged);

        const int from = writer->count();
        Trans2Quik link;
        QVERIFY(!link.connect(folder));
        QVERIFY(!link.isDllConnected());
        QVERIFY(!link.isQuikConnected());
        QVERIFY(!link.startTrades());
        QVERIFY(!link.tradesStarted());
        QVERIFY(!link.startOrders());
        QVERIFY(!link.ordersStarted());
        QVERIFY(link.stopTrades());
        QVERIFY(link.stopOrders());
        QVERIFY(link.disconnect());
        QVERIFY(!libraryMapped());
        if (!logged.isEmpty())
            QVERIFY(writer->waitFor(logged, from));
    }

    // Runs last: the library loads once per process.
    void absoluteFolderLoads()
    {
        Trans2Quik link;
        QVERIFY(link.connect(QDir::current().filePath(QStringLiteral("term"))));
        QVERIFY(libraryMapped());
        QVERIFY(link.isDllConnected());
        QVERIFY(link.startTrades());
    }
};

QTEST_GUILESS_MAIN(Trans2QuikMissingTest)
#include "tst_trans2quikmissing.moc"
