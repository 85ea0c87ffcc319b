// The real program's maintenance entries of the Tools menu, as a user
// reaches them under its own X server: "Export databse" writes a copy that
// isql-fb opens while the program runs, "Delete Calculated" clears the
// calculations and the worker builds them again.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

#include "appfonts.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindowrun.h"
#include "programhome.h"
#include "windowtesting.h"

using namespace JournalTesting;
using namespace WindowTesting;

namespace {

// Two accounts, three strategies, three round trips, one disabled deal
// and a diary day.
const char* const kSeed[] = {
    "execute procedure insert_deal (1001, 501, 'A1', 'alpha', 'RIM6', 121, '2026-03-02 10:00:00', -1, 100000, 2, 'm1', null)",
    "execute procedure insert_deal (1002, 502, 'A1', 'alpha', 'RIM6', 121, '2026-03-02 11:00:00', 1, 100250, 2, 'm2', null)",
    "execute procedure insert_deal (1003, 503, 'A1', 'Beta', 'SBER', 121, '2026-03-02 12:00:00', 1, 300.5, 2.5, 'm3', null)",
    "execute procedure insert_deal (1004, 504, 'A1', 'Beta', 'SBER', 121, '2026-03-03 10:30:00', -1, 298, 2.5, 'm4', null)",
    "execute procedure insert_deal (1005, 505, 'A2', 'gamma', 'RIM6', 121, '2026-03-04 10:00:00', -1, 100100, 1, 'm5', null)",
    "execute procedure insert_deal (1006, 506, 'A2', 'gamma', 'RIM6', 121, '2026-03-04 10:05:00', 1, 99900, 1, 'm6', null)",
    "execute procedure insert_deal (1007, 507, 'A2', 'gamma', 'RIM6', 121, '2026-03-04 11:00:00', -1, 99950, 1, 'm7', null)",
    "update deals set is_valid = 0 where deal_num = 1007",
    "insert into diary (d, dicomment) values ('2026-03-02', 'the first day')",
};
const int kSeededDeals = 7;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file put in place of another has a new inode.
ino_t inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

using ProgramHome::runTool;

bool keys(const QStringList& names)
{
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80") } + names);
}

} // namespace

class EquityMaintenanceWindowTest : public QObject
{
    Q_OBJECT

    QPoint toolsButton;
    QPoint windowOrigin;
    QString shotPrefix;
    int shots = 0;

    // The Tools menu opened by a real click; then the entry `index` (from
    // 1) chosen with the keyboard.
    bool chooseTool(int index, const QString& shot)
    {
        if (!click(windowOrigin + toolsButton))
            return false;
        QTest::qWait(700);
        if (!screenshot(QStringLiteral("%1-%2").arg(++shots, 2, 10, QLatin1Char('0')).arg(shot)))
            return false;
        QStringList down;
        for (int i = 0; i < index; ++i)
            down << QStringLiteral("Down");
        return keys(down << QStringLiteral("Return"));
    }

    // The save dialog answered with `path`; `replace` confirms overwriting.
    bool answerSaveDialog(const QString& path, bool replace)
    {
        QTest::qWait(1500);
        if (!screenshot(QStringLiteral("%1-save-dialog").arg(++shots, 2, 10, QLatin1Char('0'))))
            return false;
        if (!keys({ QStringLiteral("ctrl+a") })
            || !xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path })
            || !keys({ QStringLiteral("Return") }))
            return false;
        if (!replace)
            return true;
        QTest::qWait(1000);
        if (!screenshot(QStringLiteral("%1-replace").arg(++shots, 2, 10, QLatin1Char('0'))))
            return false;
        return keys({ QStringLiteral("y") });
    }

private slots:
    // Where the Tools button sits in the program's window: the same window
    // with the same fonts and style sheet, in this process.
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        AppFonts::install();
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        const QString sheet = ProgramHome::styleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        run->window->resize(952, 641);
        run->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run->window.get()));
        QWidget* tools = widgetNamed(run->window.get(), QStringLiteral("btnMenu"));
        QVERIFY(tools);
        toolsButton = tools->mapTo(run->window.get(), tools->rect().center());
        MainWindowRun::stop(run);
        qApp->setStyleSheet(QString());
    }

    void exportAndDeleteCalculatedFromTheToolsMenu()
    {
        // What a calculation of the seeded journal gives.
        qint64 expectedTrades = -1;
        {
            JournalFixture reference;
            QVERIFY2(reference.isValid(), qPrintable(reference.errorString()));
            QSqlDatabase db = reference.open(QStringLiteral("reference"));
            for (const char* statement : kSeed)
                QVERIFY2(run(db, QLatin1String(statement)), statement);
            QVERIFY(calculateAll(db));
            expectedTrades = scalar(db, QStringLiteral("select count(*) from trades"));
        }
        QVERIFY(expectedTrades > 0);

        QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/config/Orvane/VelmoraTrade");
        const QString work = home.path() + QStringLiteral("/work");
        const QString copies = home.path() + QStringLiteral("/copies");
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(work) && QDir().mkpath(copies));
        const QString journal = data + QStringLiteral("/equity.fdb");
        QVERIFY(QFile::copy(QStringLiteral(EQUITY_CLEAN_BASE), journal));
        QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner));
        {
            QString script = QStringLiteral("connect '%1' user 'SYSDBA';\n").arg(journal);
            for (const char* statement : kSeed)
                script += QLatin1String(statement) + QStringLiteral(";\n");
            script += QStringLiteral("commit;\n");
            const QString out = runTool(QStringLiteral("isql-fb"), { QStringLiteral("-q"), QStringLiteral("-b") },
                                        script.toUtf8());
            QVERIFY2(!out.contains(QLatin1String("Statement failed")), qPrintable(out));
        }
        QCOMPARE(ProgramHome::isqlNumber(journal, QStringLiteral("select count(*) from deals")), qint64(kSeededDeals));

        QProcess equity;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
        equity.setProcessEnvironment(env);
        equity.setWorkingDirectory(work);
        equity.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        equity.setStandardOutputFile(QProcess::nullDevice());
        equity.start(QStringLiteral(EQUITY_BINARY), QStringList());
        QVERIFY(equity.waitForStarted(10000));
        const QString log = data + QStringLiteral("/log.txt");
        QVERIFY2(waitUntil([&] { return readAll(log).contains("MainWindow was showed."); }), "no window");
        QTest::qWait(2000);
        const QString tree = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
        const QRegularExpressionMatch frame
            = QRegularExpression(QStringLiteral("\"Журнал Сделок VelmoraTrade\".*\\s952x641\\+(-?\\d+)\\+(-?\\d+)"))
                  .match(tree);
        QVERIFY2(frame.hasMatch(), qPrintable(tree));
        windowOrigin = QPoint(frame.captured(1).toInt(), frame.captured(2).toInt());
        // The worker has had its first pass over the seven deals.
        QTest::qWait(3000);

        // Tools -> "Export databse" while the program runs.
        const QString copy = copies + QStringLiteral("/journal-copy.fdb");
        QVERIFY(chooseTool(3, QStringLiteral("tools-menu")));
        QVERIFY(answerSaveDialog(copy, false));
        QVERIFY2(waitUntil([&] { return QFile::exists(copy); }, 20000), "no copy was written");
        QTest::qWait(500);
        QCOMPARE(ProgramHome::isqlNumber(copy, QStringLiteral("select count(*) from deals")), qint64(kSeededDeals));
        QCOMPARE(ProgramHome::isqlNumber(copy, QStringLiteral("select count(*) from deals where is_valid = 0")), qint64(1));
        QCOMPARE(ProgramHome::isqlNumber(copy, QStringLiteral("select count(*) from trades")), expectedTrades);

        // Tools -> "Delete Calculated"; the worker builds them again.
        const int logged = readAll(log).size();
        QVERIFY(chooseTool(4, QStringLiteral("delete-calculated")));
        QVERIFY2(waitUntil([&] { return readAll(log).mid(logged).contains("DELETE TRADES:"); }, 20000),
                 "no deletion in log.txt");
        QTest::qWait(3000);

        // The same name again: the copy is replaced and holds the rebuilt trades.
        const ino_t first = inodeOf(copy);
        QVERIFY(chooseTool(3, QStringLiteral("tools-menu-again")));
        QVERIFY(answerSaveDialog(copy, true));
        QVERIFY2(waitUntil([&] { return inodeOf(copy) != first; }, 20000), "the copy was not replaced");
        QTest::qWait(500);
        QCOMPARE(ProgramHome::isqlNumber(copy, QStringLiteral("select count(*) from trades")), expectedTrades);
        QVERIFY(screenshot(QStringLiteral("%1-after").arg(++shots, 2, 10, QLatin1Char('0'))));
        QCOMPARE(QDir(copies).entryList(QDir::Files | QDir::Hidden), QStringList { "journal-copy.fdb" });

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(60000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        QCOMPARE(ProgramHome::isqlNumber(journal, QStringLiteral("select count(*) from trades")), expectedTrades);
        QCOMPARE(ProgramHome::isqlNumber(journal, QStringLiteral("select count(*) from deals")), qint64(kSeededDeals));
    }
};

QTEST_MAIN(EquityMaintenanceWindowTest)
#include "win_equitymaintenance.moc"
