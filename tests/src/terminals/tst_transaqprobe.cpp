// sources_probe's TRANSAQ and push-server modes as a user runs them: the
// fake connector copied beside a push script, the credentials of the
// settings store, and a client of the push server on loopback.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "appsettings.h"
#include "faketxmlconnector.h"
#include "secretstore.h"
#include "transaq/transaq.h"

namespace {

const char kPassword[] = "p<&w";

QByteArray tradeMessage()
{
    return "<trades><trade><secid>4116</secid><tradeno>11</tradeno><orderno>22</orderno><client>C1</client>"
           "<buysell>S</buysell><time>01.02.2013 10:00:00</time><quantity>3</quantity><price>100.5</price>"
           "</trade></trades>";
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a socket listens on 127.0.0.1 (or every address) at `port`, as
// the kernel lists it.
QStringList listeners(quint16 port)
{
    QStringList found;
    const QList<QByteArray> rows = readFile(QStringLiteral("/proc/net/tcp")).split('\n');
    const QByteArray suffix = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& row : rows) {
        const QList<QByteArray> cells = row.simplified().split(' ');
        if (cells.size() > 3 && cells.at(3) == "0A" && cells.at(1).endsWith(suffix))
            found << QString::fromLatin1(cells.at(1));
    }
    return found;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TransaqProbeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        AppSettings store;
        store.setValue(QStringLiteral("TransaqLogin"), QStringLiteral("L1"));
        QVERIFY(SecretStore::writeSecret(store, QStringLiteral("TransaqPassword"), QString::fromLatin1(kPassword)));
        store.setValue(QStringLiteral("TransaqIp"), QStringLiteral("127.0.0.1"));
        store.setValue(QStringLiteral("TransaqPort"), QStringLiteral("3900"));
        store.sync();
        QVERIFY(!readFile(store.fileName()).contains(kPassword));
    }

    void transaqRun_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("withLibrary");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("printed");

        const QStringList three{"onConnected",
                                "onDealRecieved\t\tC1\t\tSBER\t11\t22\t2013-02-01 10:00:00.000\t1\t100.5\t3\t",
                                "onDisconnected"};
        QTest::addRow("the library") << "libtxmlconnector.so" << true << 0 << three;
        QTest::addRow("its folder") << "" << true << 0 << three;
        QTest::addRow("a folder without it") << "" << false << 0 << QStringList();
        QTest::addRow("another file") << "libother.so" << true << 1 << QStringList();
    }

    void transaqRun()
    {
        QFETCH(QString, argument);
        QFETCH(bool, withLibrary);
        QFETCH(int, exitCode);
        QFETCH(QStringList, printed);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString library = folder.filePath(Transaq::libraryFileName());
        if (withLibrary)
            QVERIFY(QFile::copy(FakeTxmlConnector::whole().library(), library));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("fake_txmlconnector.script")),
                          "push <server_status connected='true'/>\n"
                          "push <securities><security secid='4116'><seccode>SBER</seccode></security></securities>\n"
                          "push " + tradeMessage() + "\n"));

        QProcess probe;
        probe.start(QStringLiteral(SOURCES_PROBE),
                    {QStringLiteral("transaq"), argument.isEmpty() ? folder.path() : folder.filePath(argument)});
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), exitCode);
        const QByteArray out = probe.readAllStandardOutput();
        const QByteArray err = probe.readAllStandardError();
        QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines, printed);
        QVERIFY(!out.contains(kPassword));
        QVERIFY(!err.contains(kPassword));

        const QList<QByteArray> log = readFile(folder.filePath(QStringLiteral("fake_txmlconnector.log"))).split('\n');
        QList<QByteArray> calls;
        for (const QByteArray& call : log) {
            if (!call.isEmpty() && !call.startsWith("FreeMemory"))
                calls << call;
        }
        if (printed.isEmpty()) {
            QCOMPARE(calls, QList<QByteArray>());
            return;
        }
        QCOMPARE(calls, (QList<QByteArray>{
                            "SetCallback",
                            "Initialize .\\LOGS 1",
                            "SendCommand <command id='connect'><login>L1</login><password>p&lt;&amp;w</password>"
                            "<host>127.0.0.1</host><port>3900</port><logsdir>.\\LOGS\\</logsdir>"
                            "<loglevel>0</loglevel></command>",
                            "SendCommand <command id='subscribe'><alltrades><secid>4116</secid></alltrades></command>",
                            "SendCommand <command id='disconnect'/>",
                            "UnInitialize",
                            "texts 6 freed 6 strays 0",
                        }));
        QVERIFY(!log.join('\n').contains(kPassword));
        QVERIFY(err.contains("Connecting to Transaq server 127.0.0.1:3900with login L1"));
    }

    void qrixRun()
    {
        const quint16 port = freePort();
        QVERIFY(port != 0);
        QProcess probe;
        probe.start(QStringLiteral(SOURCES_PROBE), {QStringLiteral("qrix"), QString::number(port)});
        QVERIFY(QTest::qWaitFor([&] { return probe.canReadLine(); }, 20000));
        QCOMPARE(probe.readLine(), QStringLiteral("listening\t127.0.0.1\t%1\n").arg(port).toUtf8());
        QCOMPARE(listeners(port), QStringList{QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper()});

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(client.waitForConnected(5000));
        QByteArray err;
        QVERIFY(QTest::qWaitFor([&] {
            err += probe.readAllStandardError();
            return err.contains("NEW QRIX CONNECTED 127.0.0.1");
        }, 10000));

        probe.write("not a trade\n2013-05-23T10:05:01.250;SBER;1234567890123;42;-3\n");
        QByteArray got;
        QVERIFY(QTest::qWaitFor([&] {
            got += client.readAll();
            return got.size() >= 38;
        }, 10000));
        QTest::qWait(100);
        got += client.readAll();
        QCOMPARE(got.toHex(' '), QByteArray("00 00 00 26 01 33 2a db 05 fd 87 02 00 04 53 42 45 52 00 00 01 1f 71 fb "
                                            "04 cb 00 00 00 00 00 00 00 2a ff ff ff fd"));
        err += probe.readAllStandardError();
        QVERIFY(err.contains("qrix: not a trade line (ISO date-time;ticker;deal;order;amount): not a trade"));

        // It serves on after the input ends, until it is told to stop.
        probe.closeWriteChannel();
        QTest::qWait(200);
        QCOMPARE(probe.state(), QProcess::Running);
        probe.terminate();
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState
                                             || client.waitForDisconnected(100); }, 5000));
    }

    void qrixArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("no port") << QStringList{"qrix"};
        QTest::addRow("not a number") << QStringList{"qrix", "x"};
        QTest::addRow("out of range") << QStringList{"qrix", "70000"};
        QTest::addRow("two ports") << QStringList{"qrix", "1", "2"};
        QTest::addRow("transaq without LIB") << QStringList{"transaq"};
    }

    void qrixArguments()
    {
        QFETCH(QStringList, arguments);
        QProcess probe;
        probe.start(QStringLiteral(SOURCES_PROBE), arguments);
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitCode(), 1);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray());
        QVERIFY(!probe.readAllStandardError().isEmpty());
    }
};

QTEST_MAIN(TransaqProbeTest)
#include "tst_transaqprobe.moc"
