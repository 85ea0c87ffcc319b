// The real program completing a futures contract new to the journal from its
// contract page, as a new user meets it: a fresh data folder, one trade in
// the QScalp trade log, the contract page served by python3's http.server,
// the other exchange sites on an unused port; the program ends by SIGTERM
// and isql-fb reads the symbol it stored.
#include <QDate>
#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "exchangepages.h"
#include "journaltesting.h"
#include "programhome.h"
#include "sitesettings.h"
#include "staticsite.h"
#include "windowtesting.h"

using JournalTesting::waitUntil;

namespace {

const char kInfoLogged[] = "InstrumentInfo Success : ticker= SiZ4";

// The nearest quarterly contract of "Si" on `day`: March, June, September
// or December, the next year's March in December.
QString nearestSiContract(const QDate& day)
{
    static const char letters[] = "HHMMMUUUZZZH";
    const int year = day.month() == 12 ? day.year() + 1 : day.year();
    return QStringLiteral("Si") + QLatin1Char(letters[day.month() - 1]) + QString::number(year % 10);
}

// "full name|lot|step|step modifier|commission" of the symbol, as
// isql-fb lists them; empty when it lists no such symbol.
QString symbolOf(const QString& journal, const QString& name)
{
    const QString out = ProgramHome::runTool(QStringLiteral("isql-fb"),
        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), journal},
        QStringLiteral("set list on;\nselect coalesce(full_name, '<null>') as full_name, lot_volume,"
                       " step, step_modifier, commission from symbols where name = '%1';\n")
            .arg(name)
            .toUtf8());
    QStringList fields;
    for (const char* column : {"FULL_NAME", "LOT_VOLUME", "STEP", "STEP_MODIFIER", "COMMISSION"}) {
        const QRegularExpression line(QStringLiteral("^%1(?: +(.*))?$").arg(QLatin1String(column)),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(out);
        if (!m.hasMatch()) {
            qWarning().noquote() << "isql-fb said:" << out;
            return QString();
        }
        const QString value = m.captured(1).trimmed();
        bool number = false;
        const double n = value.toDouble(&number);
        fields << (fields.isEmpty() || !number ? value : QString::number(n));
    }
    return fields.join(QLatin1Char('|'));
}

} // namespace

class EquityContractWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // What the contract page says: the contract's details, or that nothing
    // was found, which leaves the symbol as the trade made it.
    void aNewFuturesTickerGetsItsContractDetails_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("symbol");
        QTest::addRow("contract page")
            << ExchangePages::contractPage({{QStringLiteral("Полный код контракта"), QStringLiteral("Si-12.14")},
                   {QStringLiteral("Котировка"), QStringLiteral("в рублях")},
                   {QStringLiteral("Лот"), QStringLiteral("1&nbsp;000")}, {QStringLiteral("Шаг цены"), QStringLiteral("1")},
                   {QStringLiteral("Стоимость шага цены"), QStringLiteral("1")},
                   {QStringLiteral("Сбор за скальперскую сделку"), QStringLiteral("0,5")}})
            << QStringLiteral("Si-12.14|1000|1|1|0.5");
        QTest::addRow("nothing found")
            << QStringLiteral("<html><body>Извините, по Вашим критериям ничего не найдено</body></html>\n")
            << QStringLiteral("|1|1|1|0");
    }

    void aNewFuturesTickerGetsItsContractDetails()
    {
        QFETCH(QString, page);
        QFETCH(QString, symbol);
        QTemporaryDir home;
        QString journal;
        QString error;
        QVERIFY2(ProgramHome::makeJournal(home.path(), QStringList(), &journal, &error), qPrintable(error));
        const QString data = ProgramHome::dataFolder(home.path());

        const QString replies = home.path() + QStringLiteral("/replies");
        QVERIFY(ProgramHome::writeFile(replies + QStringLiteral("/ru/contract.aspx"), page.toUtf8()));
        StaticSite site;
        QVERIFY2(site.start(replies), "http.server did not come up");

        // The contract pages of every platform but the Ukrainian ones come
        // from the Moscow Exchange's site.
        const QString drive = home.path() + QStringLiteral("/drive");
        QVERIFY(ProgramHome::writeFile(data + QStringLiteral("/settings.ini"),
            (QStringLiteral("[General]\nDriveTemplate=1\nDrivePath=%1\n").arg(drive)
                + SiteSettings::iniLines(ExchangeSites::Moex, site.address(), StaticSite::unusedAddress()))
                .toUtf8()));
        QVERIFY(ProgramHome::writeFile(drive + QStringLiteral("/TradeLog.csv"),
            "SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n"
            "1;4701;SPBFUT00K7Q;;SiZ4_SPBFUT;B;;01.12.2014;10:11:12.345;1;45000\r\n"));

        const QDate startDay = QDate::currentDate();
        QProcess equity;
        QVERIFY(WindowTesting::startProgram(equity, home.path(), home.path() + QStringLiteral("/work")));
        const QString log = data + QStringLiteral("/log.txt");
        QVERIFY2(waitUntil([&] { return ProgramHome::readAll(log).contains(kInfoLogged); }, 40000),
            qPrintable(QStringLiteral("no \"%1\" in log.txt:\n").arg(QLatin1String(kInfoLogged))
                       + QString::fromUtf8(ProgramHome::readAll(log))));
        // Time for a second request, should one follow.
        QTest::qWait(2000);
        QVERIFY(WindowTesting::screenshot(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(60000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        const QStringList targets = site.stop();
        QCOMPARE(symbolOf(journal, QStringLiteral("SiZ4")), symbol);
        // The month code is the one of the day the program asked on.
        QStringList expected;
        for (const QDate& day : {startDay, QDate::currentDate()})
            expected << QStringLiteral("/ru/contract.aspx?code=") + nearestSiContract(day);
        QVERIFY2(targets.size() == 1 && expected.contains(targets.value(0)),
            qPrintable(QStringLiteral("asked for: ") + targets.join(QStringLiteral(", ")) + QStringLiteral("; expected one of: ")
                       + expected.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(EquityContractWindowTest)
#include "win_equitycontract.moc"
