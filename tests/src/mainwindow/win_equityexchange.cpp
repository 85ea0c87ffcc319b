// The real program completing the journal's provisional USD/RUB days, as a
// new user meets it: a fresh data folder, the rates export served by
// python3's http.server, the other exchange sites on an unused port; the
// program ends by SIGTERM and isql-fb reads what it stored.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "journaltesting.h"
#include "programhome.h"
#include "sitesettings.h"
#include "staticsite.h"
#include "windowtesting.h"

using JournalTesting::waitUntil;

namespace {

const char* const kProvisional[] = {
    "insert into steps (steptype_id, d, rate, rts_updated) values (2, '2013-05-06', 30, 0)",
    "insert into steps (steptype_id, d, rate, rts_updated) values (2, '2013-05-07', 30, 0)",
    "insert into steps (steptype_id, d, rate, rts_updated) values (2, '2013-05-08', 30, 0)",
};

// "date rate rts_updated" of the three days, as isql-fb reads them.
QString stepsOf(const QString& journal)
{
    QStringList lines;
    for (const char* day : {"2013-05-06", "2013-05-07", "2013-05-08"}) {
        const QString where = QStringLiteral(" from steps where steptype_id = 2 and d = '%1'").arg(QLatin1String(day));
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(day))
                     .arg(ProgramHome::isqlNumber(journal, QStringLiteral("select cast(rate * 10 as integer)") + where))
                     .arg(ProgramHome::isqlNumber(journal, QStringLiteral("select rts_updated") + where));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class EquityExchangeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // What the rates site answers: `reply` for every rates export, or no
    // server at all when it is empty.
    void provisionalDaysAreCompletedFromTheExchange_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("steps");
        const QString unchanged = QStringLiteral("2013-05-06 300 0\n2013-05-07 300 0\n2013-05-08 300 0");
        QTest::addRow("late rates") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rtsdata><rates>\n"
                                                  "<rate moment=\"2013-05-06 10:00:00\" value=\"30.1\"/>\n"
                                                  "<rate moment=\"2013-05-06 18:30:00\" value=\"30.5\"/>\n"
                                                  "<rate moment=\"2013-05-07 10:00:00\" value=\"30.9\"/>\n"
                                                  "<rate moment=\"2013-05-08 10:00:00\" value=\"31.2\"/>\n"
                                                  "<rate moment=\"2013-05-08 16:00:00\" value=\"31.4\"/>\n"
                                                  "</rates></rtsdata>\n")
                                    << QStringLiteral("2013-05-06 305 1\n2013-05-07 300 0\n2013-05-08 314 1");
        QTest::addRow("a 15:10 moment") << QByteArray("<rtsdata><rates>\n"
                                                      "<rate moment=\"2013-05-06 10:00:00\" value=\"30.1\"/>\n"
                                                      "<rate moment=\"2013-05-06 18:30:00\" value=\"30.5\"/>\n"
                                                      "<rate moment=\"2013-05-07 15:10:00\" value=\"30.9\"/>\n"
                                                      "</rates></rtsdata>\n")
                                        << unchanged;
        QTest::addRow("no server") << QByteArray() << unchanged;
    }

    void provisionalDaysAreCompletedFromTheExchange()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, steps);
        QTemporaryDir home;
        QString journal;
        QString error;
        QStringList statements;
        for (const char* s : kProvisional)
            statements << QLatin1String(s);
        QVERIFY2(ProgramHome::makeJournal(home.path(), statements, &journal, &error), qPrintable(error));
        const QString data = ProgramHome::dataFolder(home.path());

        StaticSite site;
        QString rates = StaticSite::unusedAddress();
        if (!reply.isEmpty()) {
            const QString replies = home.path() + QStringLiteral("/replies");
            QVERIFY(ProgramHome::writeFile(replies + QStringLiteral("/export/derivatives/currency-rate.aspx"), reply));
            QVERIFY2(site.start(replies), "http.server did not come up");
            rates = site.address();
        }
        QVERIFY(ProgramHome::writeFile(data + QStringLiteral("/settings.ini"),
            (QStringLiteral("[General]\n") + SiteSettings::iniLines(ExchangeSites::Moex, rates, StaticSite::unusedAddress()))
                .toUtf8()));

        QProcess equity;
        QVERIFY(WindowTesting::startProgram(equity, home.path(), home.path() + QStringLiteral("/work")));
        const QString log = data + QStringLiteral("/log.txt");
        QVERIFY2(waitUntil([&] { return ProgramHome::readAll(log).contains("MainWindow was showed."); }, 30000),
            "the window did not come up");
        QTest::qWait(25000);
        QVERIFY(WindowTesting::screenshot(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(60000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        QCOMPARE(stepsOf(journal), steps);

        if (!reply.isEmpty()) {
            QCOMPARE(site.stop(),
                QStringList {QStringLiteral("/export/derivatives/currency-rate.aspx?language=ru&currency=USD/RUB"
                                            "&moment_start=2013-05-06&moment_end=2013-05-08")});
        }
    }
};

QTEST_MAIN(EquityExchangeWindowTest)
#include "win_equityexchange.moc"
