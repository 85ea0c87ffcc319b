// sources_probe as a user runs it: the fake library in a terminal folder,
// table blocks poked into its DDE service, one line per signal.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

#include "appsettings.h"
#include "ddesocketexport.h"
#include "ddesockettransport.h"
#include "faketrans2quik.h"
#include "journaltesting.h"
#include "xltableblock.h"

using JournalTesting::waitUntil;

namespace {

// The probe as a child process, its standard output split into lines.
class Probe
{
public:
    explicit Probe(const QStringList& arguments)
    {
        process.setProgram(QStringLiteral(SOURCES_PROBE));
        process.setArguments(arguments);
        process.start();
    }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Waits until `count` lines were printed; the lines so far.
    QStringList lines(int count, int timeoutMs = 20000)
    {
        waitUntil([&] {
            read();
            return printed.size() >= count || process.state() == QProcess::NotRunning;
        }, timeoutMs);
        read();
        return printed;
    }
    // The lines after a quiet while, to show that nothing more comes.
    QStringList settled(int quietMs = 400)
    {
        QTest::qWait(quietMs);
        read();
        return printed;
    }
    // Ends the run as a terminal's Ctrl+C does; its exit code.
    int stop()
    {
        process.terminate();
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        read();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    int finish()
    {
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        return process.exitCode();
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }

private:
    void read()
    {
        buffer += process.readAllStandardOutput();
        int end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            printed << QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
        }
    }

    QProcess process;
    QByteArray buffer;
    QStringList printed;
};

const QVariantList kDealTitles{"TRADEDATE", "TRADETIME", "PRICE",    "QTY",    "ACCOUNT",  "BUYSELL",
                               "BROKERREF", "TRADENUM",  "ORDERNUM", "SECCODE", "CLASSCODE"};

QVariantList dealRow(double number, const QString& side, const QString& ref)
{
    return {"23.05.2013", "11:00:00", 146100.0, 1.0, "SPBFUT00123", side, ref, number, 3001.0, "RIM3", "SPBFUT"};
}

QString tsv(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

const QString kSpbfutLine = QStringLiteral("SPBFUT\t20130523\t100501\tRIM3\t123456789012\t987654\t146250\t2\tsell"
                                           "\tSPBFUT00123\tABC/xyz");
const QString kFutevnLine = QStringLiteral("FUTEVN\t20130523\t190501\tRIM3\t5\t6\t146300\t1\tbuy\tSPBFUT00123\tABC/e");
const QString kSpbfutDeal = tsv({"onDeal", "SPBFUT", "SPBFUT00123", "", "RIM3", "123456789012", "987654",
                                 "2013-05-23 10:05:01.000", "1", "146250", "2", "xyz"});

} // namespace

class SourcesProbeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir terminal;

private slots:
    void initTestCase()
    {
        QVERIFY(terminal.isValid());
        QVERIFY(FakeTrans2Quik::copyInto(terminal.path()));
        QFile trades(terminal.filePath(QStringLiteral("trades.tsv")));
        QVERIFY(trades.open(QIODevice::WriteOnly));
        trades.write((kSpbfutLine + QLatin1Char('\n') + kFutevnLine + QLatin1Char('\n')).toUtf8());
    }

    void quikModeOverBothChannels()
    {
        Probe probe({QStringLiteral("quik"), QStringLiteral("PROBE1"), terminal.path()});
        QCOMPARE(probe.lines(2), (QStringList{tsv({"connectToQuik", "true"}), kSpbfutDeal}));
        QCOMPARE(probe.settled().size(), 2); // the evening-session trade is dropped

        // The service's socket is its owner's alone.
        struct stat info;
        const QByteArray socket = QFile::encodeName(Velmora::DdeSocketTransport::socketPath("PROBE1"));
        QCOMPARE(::stat(socket.constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));

        DdeSocketExport export_("PROBE1");
        const QByteArray deals =
            XlTableBlock::table({kDealTitles, dealRow(2001, "BUY", "DEF/m1"), dealRow(2002, "SELL", "plain")});
        QCOMPARE(export_.send("[Deals]Sheet1", {deals}), (QList<quint16>{0x8000, 0x8000}));
        QCOMPARE(probe.lines(4).mid(2),
                 (QStringList{tsv({"onDeal", "SPBFUT", "SPBFUT00123", "", "RIM3", "2001", "3001",
                                   "2013-05-23 11:00:00.000", "0", "146100", "1", "m1"}),
                              tsv({"onDeal", "SPBFUT", "SPBFUT00123", "", "RIM3", "2002", "3001",
                                   "2013-05-23 11:00:00.000", "1", "146100", "1", "NULL"})}));

        // A topic in the wrong case gets no client.
        QCOMPARE(export_.send("[deals]Sheet1", {deals}), (QList<quint16>{0x8000, 0x8000}));
        QCOMPARE(probe.settled().size(), 4);

        // A deals table without TRADENUM is refused at every poke.
        QList<QVariantList> rows{kDealTitles, dealRow(1, "BUY", "a/b")};
        for (QVariantList& row : rows)
            row.removeAt(kDealTitles.indexOf("TRADENUM"));
        const QByteArray cut = XlTableBlock::table(rows);
        QCOMPARE(export_.send("[Deals]Sheet2", {cut, cut}), (QList<quint16>{0x8000, 0x8000, 0x8000}));
        const QString refused = tsv({"onDDEParseError", "Error", "Wrong deals table format"});
        QCOMPARE(probe.lines(6).mid(4), (QStringList{refused, refused}));

        QCOMPARE(export_.send("Params", {XlTableBlock::table({{"SHORTNAME", "offer", "bid"}, {"RIM3", 146230.5, 146200.0}})}),
                 (QList<quint16>{0x8000, 0x8000}));
        const QStringList params = probe.lines(7).value(6).split(QLatin1Char('\t'));
        QCOMPARE(params.size(), 5);
        QCOMPARE(params.first(), QStringLiteral("onParams"));
        QVERIFY(QDateTime::fromString(params.at(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).isValid());
        QCOMPARE(params.mid(2), (QStringList{"RIM3", "146230.5", "146200"}));

        QCOMPARE(probe.stop(), 0);
        QCOMPARE(probe.settled(0).size(), 7);
    }

    void quikFolderFromTheSettings_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("connected");

        QTest::addRow("stored with backslashes") << true << "true";
        QTest::addRow("not stored") << false << "false";
    }

    void quikFolderFromTheSettings()
    {
        QFETCH(bool, stored);
        QFETCH(QString, connected);

        {
            AppSettings settings;
            if (stored)
                settings.setValue(QStringLiteral("QuikPath"), QString(terminal.path()).replace('/', '\\'));
            else
                settings.remove(QStringLiteral("QuikPath"));
        }
        Probe probe({QStringLiteral("quik"), QStringLiteral("PROBE2")});
        QCOMPARE(probe.lines(1).value(0), tsv({"connectToQuik", connected}));
        QCOMPARE(probe.stop(), 0);
    }

    void ddeRawMode()
    {
        Probe probe({QStringLiteral("dde-raw"), QStringLiteral("RAW1")});
        QVERIFY(waitUntil([] { return QFile::exists(Velmora::DdeSocketTransport::socketPath("RAW1")); }, 20000));
        DdeSocketExport export_("RAW1");
        // Two rows of two: two texts and a number, the last cell not supplied.
        const QByteArray block = XlTableBlock(2, 2).texts({"A", "BB"}).numbers({1.5});
        QCOMPARE(export_.send("[Deals]Sheet1", {block}), (QList<quint16>{0x8000, 0x8000}));
        QCOMPARE(probe.lines(3), (QStringList{tsv({"connected", "1", "Deals", "Sheet1"}),
                                             tsv({"table", "1", "2", "2", "A|BB|1.5|"}), tsv({"disconnected", "1"})}));
        QCOMPARE(probe.stop(), 0);
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");

        QTest::addRow("none") << QStringList();
        QTest::addRow("unknown mode") << QStringList{"transfer", "x"};
        QTest::addRow("quik without a service") << QStringList{"quik"};
        QTest::addRow("quik with too much") << QStringList{"quik", "a", "b", "c"};
        QTest::addRow("dde-raw without a service") << QStringList{"dde-raw"};
    }

    void wrongArguments()
    {
        QFETCH(QStringList, arguments);

        Probe probe(arguments);
        QCOMPARE(probe.finish(), 1);
        QVERIFY(!probe.errors().isEmpty());
        QCOMPARE(probe.lines(0), QStringList());
    }
};

QTEST_GUILESS_MAIN(SourcesProbeTest)
#include "tst_sourcesprobe.moc"
