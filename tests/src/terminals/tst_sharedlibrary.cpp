// The run-time library loader: absolute paths only, symbols by name.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "faketrans2quik.h"
#include "sharedlibrary.h"
#include "trans2quikapi.h"

namespace {

bool mapped(const QString& path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

} // namespace

class SharedLibraryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString fakeCopy() const { return dir.filePath(QStringLiteral("libtrans2quik.so")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(FakeTrans2Quik::copyInto(dir.path()));
        QFile junk(dir.filePath(QStringLiteral("junk.so")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("\x7f" "ELF but nothing more");
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");

        QTest::addRow("empty") << QString() << QStringLiteral("not an absolute library path");
        // A bare name would go through the library search path.
        QTest::addRow("bare name of a system library") << QStringLiteral("libm.so.6")
                                                       << QStringLiteral("not an absolute library path");
        QTest::addRow("relative path") << QStringLiteral("./libtrans2quik.so")
                                       << QStringLiteral("not an absolute library path");
        QTest::addRow("missing file") << dir.filePath(QStringLiteral("nothing.so")) << QStringLiteral("no library at");
        QTest::addRow("a folder") << dir.path() << QStringLiteral("no library at");
        QTest::addRow("not a shared object") << dir.filePath(QStringLiteral("junk.so")) << QStringLiteral("junk.so");
    }

    void refusedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);

        // The same file in the working directory must not be taken either.
        QVERIFY(FakeTrans2Quik::copyInto(QDir::currentPath()));
        SharedLibrary library;
        QVERIFY(!library.load(path));
        QVERIFY(!library.isLoaded());
        QVERIFY2(library.errorString().contains(reason), qPrintable(library.errorString()));
        QVERIFY(library.symbol("TRANS2QUIK_CONNECT") == nullptr);
        QVERIFY(!library.unload());
    }

    void symbolsOfALoadedLibrary()
    {
        SharedLibrary library;
        QVERIFY2(library.load(fakeCopy()), qPrintable(library.errorString()));
        QVERIFY(library.isLoaded());
        QCOMPARE(library.fileName(), fakeCopy());
        QVERIFY(!library.load(fakeCopy()));

        Trans2QuikConnect connect = nullptr;
        QVERIFY(library.resolve("TRANS2QUIK_CONNECT", connect));
        QVERIFY(connect != nullptr);
        QVERIFY(library.symbol("NO_SUCH_FUNCTION") == nullptr);
        QVERIFY(library.errorString().contains(QStringLiteral("NO_SUCH_FUNCTION")));

        Trans2QuikApi api;
        QVERIFY(api.resolve(library));
        QVERIFY(api.tradeAccount != nullptr);
        QVERIFY(library.unload());
        QVERIFY(!library.isLoaded());
        QVERIFY(!mapped(fakeCopy()));
    }

    void cleanedPath()
    {
        SharedLibrary library;
        QVERIFY(library.load(dir.path() + QStringLiteral("/./sub/../libtrans2quik.so")));
        QCOMPARE(library.fileName(), fakeCopy());
    }

    void keptLibraryStaysOpen()
    {
        {
            SharedLibrary library;
            QVERIFY(library.load(fakeCopy()));
            library.keep();
            QVERIFY(!library.unload());
        }
        QVERIFY(mapped(fakeCopy()));
    }
};

QTEST_GUILESS_MAIN(SharedLibraryTest)
#include "tst_sharedlibrary.moc"
