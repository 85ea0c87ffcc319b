#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ddeserver.h"
#include "ddeserverevents.h"
#include "ddesockettransport.h"
#include "inprocessddetransport.h"
#include "xltableblock.h"

using Velmora::DdeServer;
using Velmora::DdeSocketTransport;

namespace {

const QString kService = QStringLiteral("QSVC");

QByteArray connectFrame(const QByteArray& topic)
{
    return DdeSocketTransport::frame(DdeSocketTransport::ConnectFrame, topic);
}

QByteArray pokeFrame(const QByteArray& block)
{
    return DdeSocketTransport::frame(DdeSocketTransport::PokeFrame,
                                     DdeSocketTransport::pokeBody(block, "R1C1:R2C2", 0xC09E));
}

QByteArray disconnectFrame()
{
    return DdeSocketTransport::frame(DdeSocketTransport::DisconnectFrame);
}

QByteArray lengthOnly(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(length, bytes.data());
    return bytes + '\x02';
}

const QByteArray kBlock = XlTableBlock(2, 2).texts({ "SECCODE", "PRICE", "RIM3" }).numbers({ 146250 });
const QString kBlockEvent = QStringLiteral("table %1 2x2 tSECCODE|tPRICE|tRIM3|n146250");

// The terminal's side, on a thread of its own so that this thread's server
// keeps answering: sends each write (in pieces of pieceSize bytes when
// given), then reads one answer; "closed" ends the record when the server
// hangs up. The socket is closed at the end.
QString converse(const QString& path, const QList<QByteArray>& writes, int pieceSize = 0)
{
    QString record;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000)) {
            record = QStringLiteral("no connection");
            return;
        }
        QStringList answers;
        for (const QByteArray& bytes : writes) {
            const int step = pieceSize > 0 ? pieceSize : bytes.size();
            for (int at = 0; at < bytes.size() && socket.state() == QLocalSocket::ConnectedState; at += step) {
                socket.write(bytes.mid(at, step));
                while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
                }
            }
            while (socket.bytesAvailable() < 2 && socket.waitForReadyRead(5000)) {
            }
            if (socket.bytesAvailable() < 2) {
                answers << QStringLiteral("closed");
                record = answers.join(QLatin1Char(' '));
                return;
            }
            answers << QString::number(qFromLittleEndian<quint16>(socket.read(2).constData()), 16);
        }
        if (!socket.waitForReadyRead(300) && socket.state() == QLocalSocket::UnconnectedState)
            answers << QStringLiteral("closed");
        record = answers.join(QLatin1Char(' '));
    }));
    thread->start();
    QElapsedTimer timer;
    timer.start();
    while (!thread->isFinished() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread->wait();
    return record;
}

QString socketPathOf(const DdeServer& server)
{
    return static_cast<DdeSocketTransport*>(server.transport())->path();
}

} // namespace

class TestDdeSocketTransport : public QObject
{
    Q_OBJECT

private slots:
    void framesAreAnswered_data();
    void framesAreAnswered();
    void aPokeGivesTheInProcessCells();
    void conversationsAreNumberedFromOne();
    void theSocketIsTheOwnersOnly();
    void aStaleSocketIsReplaced();
    void aLiveNameIsRefused();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void withoutRuntimeFolderAPrivateFolder_data();
    void withoutRuntimeFolderAPrivateFolder();
    void ddePokeSendsEachFile_data();
    void ddePokeSendsEachFile();
    void ddePokeWithoutServerFails();
};

void TestDdeSocketTransport::framesAreAnswered_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("events");

    const QString connected = QStringLiteral("connected 1 [Deals] [Sheet1]");
    const QString disconnected = QStringLiteral("disconnected 1");
    const QString table = kBlockEvent.arg(1);
    const QByteArray deals = connectFrame("[Deals]Sheet1");

    QTest::addRow("a whole conversation") << QList<QByteArray> { deals, pokeFrame(kBlock), disconnectFrame() } << 0
                                          << "8000 8000 8000 closed"
                                          << QStringList { connected, table, disconnected };
    QTest::addRow("byte by byte") << QList<QByteArray> { deals, pokeFrame(kBlock), disconnectFrame() } << 1
                                  << "8000 8000 8000 closed" << QStringList { connected, table, disconnected };
    QTest::addRow("closing counts as disconnect") << QList<QByteArray> { deals, pokeFrame(kBlock) } << 0
                                                  << "8000 8000" << QStringList { connected, table, disconnected };
    QTest::addRow("a poke before connect") << QList<QByteArray> { pokeFrame(kBlock), deals, pokeFrame(kBlock) } << 0
                                           << "0 8000 8000" << QStringList { connected, table, disconnected };
    QTest::addRow("a second connect") << QList<QByteArray> { deals, connectFrame("Params"), pokeFrame(kBlock) } << 0
                                      << "8000 0 8000" << QStringList { connected, table, disconnected };
    QTest::addRow("an unknown kind") << QList<QByteArray> { deals, DdeSocketTransport::frame(9, "x"),
                                                             pokeFrame(kBlock) }
                                     << 0 << "8000 0 8000" << QStringList { connected, table, disconnected };
    QTest::addRow("a poke shorter than its item")
        << QList<QByteArray> { deals, DdeSocketTransport::frame(DdeSocketTransport::PokeFrame, QByteArray("\x0a\x00" "abc", 5)),
                               pokeFrame(kBlock) }
        << 0 << "8000 0 8000" << QStringList { connected, table, disconnected };
    QTest::addRow("a poke without its format")
        << QList<QByteArray> { deals, DdeSocketTransport::frame(DdeSocketTransport::PokeFrame, QByteArray("\x01\x00" "a\x01", 4)) }
        << 0 << "8000 0" << QStringList { connected, disconnected };
    QTest::addRow("a poke of one byte")
        << QList<QByteArray> { deals, DdeSocketTransport::frame(DdeSocketTransport::PokeFrame, "\x01") } << 0
        << "8000 0" << QStringList { connected, disconnected };
    QTest::addRow("a poke with an empty block") << QList<QByteArray> { deals, pokeFrame(QByteArray()) } << 0
                                                << "8000 8000"
                                                << QStringList { connected, "table 1 0x0 ", disconnected };
    QTest::addRow("disconnect before connect") << QList<QByteArray> { disconnectFrame() } << 0 << "0 closed"
                                               << QStringList();
    QTest::addRow("length 0 closes") << QList<QByteArray> { deals, lengthOnly(0) } << 0 << "8000 closed"
                                     << QStringList { connected, disconnected };
    QTest::addRow("length over 16 MiB closes")
        << QList<QByteArray> { deals, lengthOnly(DdeSocketTransport::MaxFrameLength + 1) } << 0 << "8000 closed"
        << QStringList { connected, disconnected };
    QTest::addRow("length 4 GiB closes") << QList<QByteArray> { deals, lengthOnly(0xFFFFFFFF) } << 0
                                         << "8000 closed" << QStringList { connected, disconnected };
    // Length, kind, item length, format: a block of 16 MiB less 5 bytes fills the largest frame.
    const QByteArray cellA = XlTableBlock(1, 1).texts({ "A" });
    const QByteArray sixteenMiB = DdeSocketTransport::frame(
        DdeSocketTransport::PokeFrame,
        DdeSocketTransport::pokeBody(cellA + QByteArray(int(DdeSocketTransport::MaxFrameLength) - 5 - cellA.size(), '\0')));
    QTest::addRow("a frame of 16 MiB is read") << QList<QByteArray> { deals, sixteenMiB } << 0
                                               << "8000 8000"
                                               << QStringList { connected, "table 1 1x1 tA", disconnected };
    QTest::addRow("a topic cut to 255 bytes")
        << QList<QByteArray> { connectFrame("[Deals]" + QByteArray(300, 'r')) } << 0 << "8000"
        << QStringList { QStringLiteral("connected 1 [Deals] [%1]").arg(QString(248, QLatin1Char('r'))),
                         disconnected };
}

void TestDdeSocketTransport::framesAreAnswered()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(int, pieceSize);
    QFETCH(QStringList, events);
    DdeServer server;
    server.setServiceName(kService);
    QVERIFY(server.start());
    DdeServerEvents receiver(&server);

    QTEST(converse(socketPathOf(server), writes, pieceSize), "answers");

    QTRY_COMPARE(receiver.events, events);
}

void TestDdeSocketTransport::aPokeGivesTheInProcessCells()
{
    const QByteArray block = XlTableBlock::table({
        { "TRADENUM", "PRICE", "BROKERREF" },
        { 123456789012.0, 146250.5, "ABC/xyz" },
        { 2.0, QVariant(), QStringLiteral("Сбер") },
    });
    const QByteArray truncated = block.left(block.size() - 3);
    auto* inProcess = new InProcessDdeTransport;
    DdeServer local(inProcess);
    local.setServiceName(kService + QStringLiteral("local"));
    QVERIFY(local.start());
    DdeServerEvents localEvents(&local);
    const int id = inProcess->connect("Deals");
    inProcess->poke(id, block);
    inProcess->poke(id, truncated);
    inProcess->disconnect(id);
    DdeServer remote;
    remote.setServiceName(kService);
    QVERIFY(remote.start());
    DdeServerEvents remoteEvents(&remote);

    QCOMPARE(converse(socketPathOf(remote), { connectFrame("Deals"), pokeFrame(block), pokeFrame(truncated),
                                              disconnectFrame() }),
             QStringLiteral("8000 8000 8000 8000 closed"));

    QTRY_COMPARE(remoteEvents.events.size(), 4);
    QCOMPARE(remoteEvents.events, localEvents.events);
    QVERIFY(localEvents.events.at(1).contains(QStringLiteral("n123456789012")));
}

void TestDdeSocketTransport::conversationsAreNumberedFromOne()
{
    for (int run = 0; run < 2; ++run) {
        DdeServer server;
        server.setServiceName(kService);
        QVERIFY(server.start());
        DdeServerEvents receiver(&server);
        converse(socketPathOf(server), { connectFrame("Orders") });
        converse(socketPathOf(server), { connectFrame("Params") });
        QTRY_COMPARE(receiver.events, QStringList({ "connected 1 [Orders] []", "disconnected 1",
                                                    "connected 2 [Params] []", "disconnected 2" }));
    }
}

void TestDdeSocketTransport::theSocketIsTheOwnersOnly()
{
    DdeServer server;
    server.setServiceName(kService);
    QVERIFY(server.start());

    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(socketPathOf(server)).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(info.st_uid, ::getuid());
}

void TestDdeSocketTransport::aStaleSocketIsReplaced()
{
    const QString path = DdeSocketTransport::socketPath(kService.toLatin1());
    // A socket file whose server is gone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    DdeServer server;
    server.setServiceName(kService);
    QVERIFY(server.start());
    DdeServerEvents receiver(&server);

    QCOMPARE(converse(path, { connectFrame("Deals"), disconnectFrame() }), QStringLiteral("8000 8000 closed"));
    QCOMPARE(receiver.events, QStringList({ "connected 1 [Deals] []", "disconnected 1" }));
}

void TestDdeSocketTransport::aLiveNameIsRefused()
{
    DdeServer first;
    first.setServiceName(kService);
    QVERIFY(first.start());
    DdeServerEvents receiver(&first);

    DdeServer second;
    second.setServiceName(kService);
    QVERIFY(!second.start());
    QVERIFY(!second.isStarted());
    second.stop();

    // The first one is untouched and still answers.
    QCOMPARE(converse(socketPathOf(first), { connectFrame("Deals"), pokeFrame(kBlock), disconnectFrame() }),
             QStringLiteral("8000 8000 8000 closed"));
    QTRY_COMPARE(receiver.events.size(), 3);
    // A name given up is free again.
    first.stop();
    QVERIFY(second.start());
}

void TestDdeSocketTransport::badNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");

    QTest::addRow("empty") << QString();
    QTest::addRow("a slash") << QStringLiteral("a/b");
    QTest::addRow("a dot-dot path") << QStringLiteral("../QSVC");
    QTest::addRow("a zero character") << QStringLiteral("Q") + QChar(0) + QStringLiteral("SVC");
    QTest::addRow("too long for a socket") << QString(200, QLatin1Char('Q'));
}

void TestDdeSocketTransport::badNamesAreRefused()
{
    QFETCH(QString, name);
    DdeServer server;
    server.setServiceName(name);

    QVERIFY(!server.start());
    QVERIFY(DdeSocketTransport::socketPath(name.toLatin1()).isEmpty());
    QCOMPARE(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList());
}

void TestDdeSocketTransport::withoutRuntimeFolderAPrivateFolder_data()
{
    QTest::addColumn<QString>("existing"); // "", "folder" or "file"
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("started");

    QTest::addRow("made when missing") << "" << 0 << true;
    QTest::addRow("an owner-only folder") << "folder" << 0700 << true;
    QTest::addRow("others may enter") << "folder" << 0711 << false;
    QTest::addRow("the group may read") << "folder" << 0740 << false;
    QTest::addRow("a file in its place") << "file" << 0600 << false;
}

void TestDdeSocketTransport::withoutRuntimeFolderAPrivateFolder()
{
    QFETCH(QString, existing);
    QFETCH(int, mode);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString folder = temp.path() + QStringLiteral("/velmora-") + QString::number(::getuid());
    if (existing == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(folder));
    if (existing == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!existing.isEmpty())
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);

    DdeServer server;
    server.setServiceName(kService);
    const bool started = server.start();
    const QString path = started ? socketPathOf(server) : QString();
    const QString record = started ? converse(path, { connectFrame("Deals") }) : QString();
    server.stop();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmpdir);

    QTEST(started, "started");
    if (started) {
        QCOMPARE(path, folder + QStringLiteral("/velmora-dde-QSVC"));
        QCOMPARE(record, QStringLiteral("8000"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
}

void TestDdeSocketTransport::ddePokeSendsEachFile_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("events");

    QTest::addRow("titles and rows")
        << "[Deals]Sheet1"
        << QStringList { "TRADENUM\tPRICE\tSECCODE\tNOTE\n123456789012\t146250\tRIM3\t\n7\t-1.5\t\tx y\n" }
        << "8000\n8000\n8000\n"
        << QStringList { "connected 1 [Deals] [Sheet1]",
                         "table 1 3x4 tTRADENUM|tPRICE|tSECCODE|tNOTE|n123456789012|n146250|tRIM3|n0|n7|n-1.5|n0|tx y",
                         "disconnected 1" };
    QTest::addRow("one poke per file")
        << "Params" << QStringList { "SHORTNAME\toffer\tbid\r\n", "RIM3\t146260\t146250\r\nSi\t1e3\n" }
        << "8000\n8000\n8000\n8000\n"
        << QStringList { "connected 1 [Params] []", "table 1 1x3 tSHORTNAME|toffer|tbid",
                         "table 1 2x3 tRIM3|n146260|n146250|tSi|n1000|n0", "disconnected 1" };
    QTest::addRow("short rows filled with skips") << "Orders" << QStringList { "A\tB\tC\nD\n\nE\tF\n" }
                                                  << "8000\n8000\n8000\n"
                                                  << QStringList { "connected 1 [Orders] []",
                                                                   "table 1 3x3 tA|tB|tC|tD|n0|n0|tE|tF|n0",
                                                                   "disconnected 1" };
}

void TestDdeSocketTransport::ddePokeSendsEachFile()
{
    QFETCH(QString, topic);
    QFETCH(QStringList, files);
    QTemporaryDir folder;
    QStringList arguments { kService, topic };
    for (int i = 0; i < files.size(); ++i) {
        QFile file(folder.filePath(QStringLiteral("table%1.tsv").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files.at(i).toUtf8());
        arguments << file.fileName();
    }
    DdeServer server;
    server.setServiceName(kService);
    QVERIFY(server.start());
    DdeServerEvents receiver(&server);

    QProcess poke;
    poke.start(QStringLiteral(DDE_POKE), arguments);
    QVERIFY(poke.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(poke.state() == QProcess::NotRunning, 30000);

    QCOMPARE(poke.exitCode(), 0);
    QTEST(QString::fromUtf8(poke.readAllStandardOutput()), "output");
    QFETCH(QStringList, events);
    QTRY_COMPARE(receiver.events, events);
}

void TestDdeSocketTransport::ddePokeWithoutServerFails()
{
    QProcess poke;
    poke.start(QStringLiteral(DDE_POKE), { kService, QStringLiteral("Deals") });
    QVERIFY(poke.waitForFinished(30000));

    QCOMPARE(poke.exitCode(), 2);
    QCOMPARE(poke.readAllStandardOutput(), QByteArray());
    QVERIFY(poke.readAllStandardError().contains("velmora-dde-QSVC"));
}

QTEST_GUILESS_MAIN(TestDdeSocketTransport)

#include "tst_ddesockettransport.moc"
