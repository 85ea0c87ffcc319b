// The real program in a window of its own under its own X server, as a new
// user starts it: its frame, then a burst of trades from its trade log.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#include "journaltesting.h"
#include "windowtesting.h"

using namespace JournalTesting;
using namespace WindowTesting;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the status bar's message area of the last shot holds any text:
// the frame sits at the screen's top left, 952x641, without a window manager.
bool statusShowsText(const QString& shot)
{
    const QImage image(qEnvironmentVariable("EQUITY_SCREENSHOTS") + QLatin1Char('/') + shot + QStringLiteral(".png"));
    if (image.isNull())
        return false;
    // Text stands out from its row's own colour; shading does not.
    int strong = 0;
    for (int y = 622; y < 638; ++y) {
        QHash<QRgb, int> counts;
        for (int x = 2; x < 860; ++x)
            ++counts[image.pixel(x, y)];
        QRgb row = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                row = it.key();
            }
        }
        for (int x = 2; x < 860; ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAbs(qRed(c) - qRed(row)) + qAbs(qGreen(c) - qGreen(row)) + qAbs(qBlue(c) - qBlue(row)) > 120)
                ++strong;
        }
    }
    return strong > 30;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class EquityWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void aFreshStartShowsTheFrameAndABurstPassesThroughTheStatusBar()
    {
        QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/config/Orvane/VelmoraTrade");
        const QString drive = home.path() + QStringLiteral("/drive");
        const QString work = home.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(drive) && QDir().mkpath(work));
        {
            QFile ini(data + QStringLiteral("/settings.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[General]\nDriveTemplate=1\nDrivePath=%1\nPrecision=3\n").arg(drive).toUtf8());
            QFile log(drive + QStringLiteral("/TradeLog.csv"));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n");
        }

        QProcess equity;
        QVERIFY(startProgram(equity, home.path(), work));
        QVERIFY2(waitUntil([&] { return readAll(data + QStringLiteral("/log.txt")).contains("MainWindow was showed."); }),
                 "the window did not come up");
        QTest::qWait(1500);

        const QString tree = run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
        const QRegularExpression frame(QStringLiteral("\"Журнал Сделок VelmoraTrade\".*\\s952x641\\+"));
        QVERIFY2(frame.match(tree).hasMatch(), qPrintable(tree));
        QVERIFY(screenshot(QStringLiteral("fresh-start")));

        // 20,000 trades at once; the status bar is shot every half second
        // until the journal holds them all.
        QByteArray lines;
        for (int serial = 1; serial <= 20000; ++serial)
            lines += QStringLiteral("%1;%2;SPBFUT00K7Q;;RIH3_SPBFUT;B;;01.02.2013;%3:%4:%5.250;%6;%7\r\n")
                         .arg(serial)
                         .arg(9000 + serial)
                         .arg(10 + serial / 3600, 2, 10, QLatin1Char('0'))
                         .arg(serial / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(serial % 60, 2, 10, QLatin1Char('0'))
                         .arg(serial % 2 ? 1 : -1)
                         .arg(150000 + serial % 50)
                         .toLatin1();
        {
            QFile log(drive + QStringLiteral("/TradeLog.csv"));
            QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Append));
            log.write(lines);
        }
        QElapsedTimer timer;
        timer.start();
        int shot = 0;
        int busyShots = 0;
        bool clear = false;
        const auto shoot = [&] {
            const QString name = QStringLiteral("burst-%1").arg(++shot, 3, 10, QLatin1Char('0'));
            if (!screenshot(name))
                return false;
            const bool busy = statusShowsText(name);
            busyShots += busy;
            clear = !busy;
            return true;
        };
        while (iniNumber(data + QStringLiteral("/settings.ini"), QStringLiteral("QScalp_LastSN")) != 20000) {
            QVERIFY2(timer.elapsed() < 180000, "the trades did not reach the journal");
            QVERIFY(shoot());
            QTest::qWait(500);
        }
        // The calculation follows; then the bar clears.
        for (int i = 0; i < 60 && !(clear && i >= 4); ++i) {
            QVERIFY(shoot());
            QTest::qWait(500);
        }
        QVERIFY2(busyShots > 0, "no shot showed the journal at work");
        QVERIFY2(clear, "the status bar did not clear");

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(60000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        const QString ini = QString::fromUtf8(readAll(data + QStringLiteral("/settings.ini")));
        QVERIFY2(ini.contains(QStringLiteral("Precision=3")), qPrintable(ini));
    }
};

QTEST_MAIN(EquityWindowTest)
#include "win_equity.moc"
