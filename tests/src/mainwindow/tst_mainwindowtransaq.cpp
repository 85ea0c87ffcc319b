// A TRANSAQ connector over the fake connector wired to a real main window
// and journal as the window's slots are meant for it: the credentials from
// the settings store, a trade pushed from the connector's thread stored as
// a deal, the status lines in log.txt, and the password in neither file.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include "appsettings.h"
#include "capturingwriter.h"
#include "faketxmlconnector.h"
#include "guipause.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "loggerrotatingfilewriter.h"
#include "mainwindow.h"
#include "mainwindowrun.h"
#include "secretstore.h"
#include "transaq/transaq.h"
#include "transaq/transaqcredentials.h"

using namespace JournalTesting;

namespace {

FakeTxmlConnector& fake()
{
    return FakeTxmlConnector::whole();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The connector's signals to the window's slots; they come from the
// connector's thread, so every one is queued.
void wire(Transaq& transaq, MainWindow& window)
{
    QObject::connect(&transaq, &Transaq::onDealRecieved, &window, &MainWindow::insertDeal, Qt::QueuedConnection);
    QObject::connect(&transaq, &Transaq::onConnected, &window, &MainWindow::transaqConnected, Qt::QueuedConnection);
    QObject::connect(&transaq, &Transaq::onDisconnected, &window, &MainWindow::transaqDisconnected,
                     Qt::QueuedConnection);
    QObject::connect(&transaq, &Transaq::onError, &window, &MainWindow::transaqError, Qt::QueuedConnection);
}

} // namespace

class MainWindowTransaqTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(fake().isValid(), qPrintable(fake().errorString()));
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        qRegisterMetaType<DealData>("DealData");
        GuiPause::setHook([](int) {});
    }

    void cleanupTestCase() { GuiPause::setHook(GuiPause::Hook()); }

    void init() { fake().reset(); }

    void tradeIntoTheJournal_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addRow("the options dialog's") << "p<&w";
        QTest::addRow("markup characters") << "a<b&c'\"";
    }

    void tradeIntoTheJournal()
    {
        QFETCH(QString, password);

        AppSettings store;
        store.setValue(QStringLiteral("TransaqLogin"), QStringLiteral("L1"));
        QVERIFY(SecretStore::writeSecret(store, QStringLiteral("TransaqPassword"), password));
        store.setValue(QStringLiteral("TransaqIp"), QStringLiteral("127.0.0.1"));
        store.setValue(QStringLiteral("TransaqPort"), QStringLiteral("3900"));
        store.sync();
        const QString logPath = store.dataFolder() + QStringLiteral("/log.txt");
        QFile::remove(logPath);

        auto manager = std::make_unique<LoggerManager>();
        auto* writer = new CapturingWriter;
        manager->registerWriter(2, QStringLiteral("all"), writer);
        manager->registerWriter(2, QStringLiteral("all"), new LoggerRotatingFileWriter(logPath, 10.0, 5.0));

        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        const TransaqCredentials credentials = TransaqCredentials::read(store);
        QCOMPARE(credentials.password, password);
        MainWindowSettings settings;
        settings.transaqLogin = credentials.login;
        settings.transaqPassword = credentials.password;
        settings.transaqIp = credentials.host;
        settings.transaqPort = credentials.port;
        auto run = MainWindowRun::start(journal.folder(), settings);
        run->window->show();

        fake().addPush("<server_status connected='true'/>");
        fake().addPush("<securities><security secid='4116'><seccode>SBER</seccode></security></securities>");
        fake().addPush("<trades><trade><secid>4116</secid><tradeno>11</tradeno><orderno>22</orderno>"
                       "<client>C1</client><buysell>S</buysell><time>01.02.2013 10:00:00</time>"
                       "<quantity>3</quantity><price>100.5</price></trade></trades>");
        Transaq::setLibraryFolder(fake().folder());
        auto transaq = std::make_unique<Transaq>();
        QVERIFY(transaq->isLoaded());
        credentials.applyTo(*transaq);
        wire(*transaq, *run->window);

        transaq->connect();
        transaq->subscribe();
        QVERIFY(writer->waitFor(QStringLiteral("Transaq Connected"), 0, 10000, QStringLiteral("ui")));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from deals")) == 1; }, 30000));

        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "select d.deal_num, d.order_num, a.name, t.name, s.name, d.dt, d.direction, d.price, d.volume "
            "from deals d join accounts a on a.id = d.account_id join traders t on t.id = d.trader_id "
            "join symbols s on s.id = d.symbol_id")));
        QVERIFY(q.next());
        QStringList cells;
        for (int i = 0; i < 9; ++i)
            cells << (i == 5 ? q.value(i).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             : q.value(i).toString());
        q.finish();
        QCOMPARE(cells.join(QLatin1Char('|')), QStringLiteral("11|22|C1||SBER|2013-02-01 10:00:00|1|100.5|3"));

        // A server error reaches the window's log as it was sent.
        fake().send("<server_status connected='error'>Login refused</server_status>");
        QVERIFY(writer->waitFor(QStringLiteral("Transaq: Login refused"), 0, 10000, QStringLiteral("ui")));
        transaq->disconnect();
        QVERIFY(writer->waitFor(QStringLiteral("Transaq Disconnected"), 0, 10000, QStringLiteral("ui")));

        transaq.reset();
        MainWindowRun::stop(run);
        QCOMPARE(fake().freed(), fake().handedOut());
        const QByteArray connectCommand = fake().commands().value(2);
        QVERIFY(connectCommand.contains("<login>L1</login>"));
        QVERIFY(connectCommand.contains("<password>" + password.toHtmlEscaped().toUtf8() + "</password>"));
        manager.reset();

        const QByteArray log = readFile(logPath);
        const int connected = log.indexOf("Transaq Connected");
        QVERIFY2(connected >= 0, log.constData());
        QVERIFY(log.indexOf("Transaq Disconnected") > connected);
        QVERIFY(!log.contains(password.toUtf8()));
        QVERIFY(!log.contains(password.toHtmlEscaped().toUtf8()));
        const QByteArray ini = readFile(store.fileName());
        QVERIFY(ini.contains("TransaqPassword="));
        QVERIFY(!ini.contains(password.toUtf8()));
        QVERIFY(!ini.contains(password.toHtmlEscaped().toUtf8()));
        Transaq::setLibraryFolder(QString());
    }
};

QTEST_MAIN(MainWindowTransaqTest)
#include "tst_mainwindowtransaq.moc"
