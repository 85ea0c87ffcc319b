// The main window's preferences and reference dialogs on a real journal and
// a settings store of the test's own: the options dialog with its saving and
// the trade-log reader it replaces, the deal editor for new and corrected
// deals, the commission table's write-back, the references editor's fills
// and the web pages.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimeEdit>
#include <QUrl>

#include <ctime>
#include <memory>

#include "appsettings.h"
#include "capturingwriter.h"
#include "commissiondialog.h"
#include "databasegatewayprivate.h"
#include "dealeditdialog.h"
#include "dealswidget.h"
#include "displayprecision.h"
#include "gatewaytestcase.h"
#include "importjson.h"
#include "journaltesting.h"
#include "leakrerun.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "modalanswer.h"
#include "optionsdialog.h"
#include "pagejournal.h"
#include "pagewindow.h"
#include "referenceswidget.h"
#include "secretstore.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "windowtesting.h"

// The gateway lets the class of this name reach its connection.
class DatabaseGatewayTest {
public:
    static bool setConnectionOpen(DatabaseGateway* gateway, bool open)
    {
        gateway->lockInterrupting();
        bool ok = true;
        if (!open)
            gateway->d->db.close();
        else if (!gateway->d->db.isOpen())
            ok = gateway->d->db.open();
        gateway->unlockDatabase();
        return ok;
    }
};

using namespace JournalTesting;
using ModalAnswer::answered;

namespace {

const char* const kLeakRun = "EQUITY_PREFERENCES_LEAK_RUN";

template <typename T>
T* child(QWidget* parent, const char* name)
{
    return qobject_cast<T*>(WindowTesting::widgetNamed(parent, QLatin1String(name)));
}

void click(QWidget* parent, const char* button)
{
    if (auto* b = child<QPushButton>(parent, button))
        b->click();
}

QByteArray settingsFile()
{
    QFile f(AppSettings().fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A trade line of the QScalp trade log; each serial number has its own price.
QByteArray tradeLine(qint64 serial)
{
    return QTextCodec::codecForName("Windows-1251")
        ->fromUnicode(QStringLiteral("%1;%2;LOG1;;RIH3;B;;01.02.2013;10:00:%3.250;2;%4\r\n")
                          .arg(serial)
                          .arg(4700 + serial)
                          .arg(serial % 60, 2, 10, QLatin1Char('0'))
                          .arg(150000 + 10 * serial));
}

bool appendTo(const QString& folder, const QByteArray& bytes)
{
    QFile f(folder + QStringLiteral("/TradeLog.csv"));
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size();
}

const QByteArray kLogHeader("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n");

// The references editor's table `name`, through its proxy when it has one.
QAbstractItemModel* referenceModel(ReferencesWidget* refs, const char* name)
{
    auto* view = refs->findChild<QTableView*>(QLatin1String(name));
    if (!view)
        return nullptr;
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    return proxy ? proxy->sourceModel() : view->model();
}

// Takes the web addresses the window opens.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class MainWindowPreferencesTest : public GatewayTestCase {
    Q_OBJECT

    std::unique_ptr<PageJournal> journal;
    Json::Value config;

    DatabaseGateway* gateway() { return journal->gateway(); }

    std::unique_ptr<MainWindow> newWindow(int driveTemplate = 0, const QString& drivePath = QString())
    {
        MainWindowSettings settings;
        settings.gateway = gateway();
        settings.driveTemplate = driveTemplate;
        settings.drivePath = drivePath;
        return std::make_unique<MainWindow>(settings, &config);
    }

    static void closeWindow(std::unique_ptr<MainWindow>& window)
    {
        window->close();
        window.reset();
    }

    qint64 count(const QString& sql, const QVariantList& values = QVariantList())
    {
        QVariant first;
        return run(journal->side(), sql, values, &first) ? first.toLongLong() : -1;
    }

    // "Connection with QScalp successful" boxes over the window, closed as they are counted.
    static int takeConnectedBoxes(MainWindow* window)
    {
        int n = 0;
        for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
            if (box->isVisible() && box->text() == QLatin1String("Connection with QScalp successful")) {
                ++n;
                box->close();
            }
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        qRegisterMetaType<DealDriveData>("DealDriveData");
        QVERIFY(PageWindow::prepare(journal));
    }

    void cleanupTestCase()
    {
        PageWindow::release(journal);
        releaseLog();
    }

    void init()
    {
        QFile::remove(AppSettings().fileName());
        QFile::remove(ImportJson().path());
        setDisplayPrecision(1);
    }

    void aFailedListFillOpensNoOptions()
    {
        auto window = newWindow();
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), false));
        const bool opened
            = answered<OptionsDialog>([&] { window->actPreferences(); }, [](OptionsDialog* d) { d->reject(); });
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), true));
        QVERIFY(!opened);
        // With the journal back the same action opens the dialog.
        QVERIFY(answered<OptionsDialog>([&] { window->actPreferences(); }, [](OptionsDialog* d) { d->reject(); }));
        closeWindow(window);
    }

    void theOptionsShowAndStoreTheSettings_data()
    {
        QTest::addColumn<QString>("storedQuik");
        QTest::addColumn<QString>("shownQuik");
        QTest::addColumn<QString>("typedQuik"); // empty: left as shown
        QTest::addColumn<QString>("storedBack");
        QTest::addRow("kept") << "C:\\QUIK\\"
                              << "C:/QUIK/"
                              << ""
                              << "C:\\QUIK\\";
        QTest::addRow("typed") << "C:\\QUIK\\"
                               << "C:/QUIK/"
                               << "D:/Term/QUIK/"
                               << "D:\\Term\\QUIK\\";
        QTest::addRow("none stored") << ""
                                     << ""
                                     << ""
                                     << "";
    }

    void theOptionsShowAndStoreTheSettings()
    {
        QFETCH(QString, storedQuik);
        QFETCH(QString, shownQuik);
        QFETCH(QString, typedQuik);
        QFETCH(QString, storedBack);
        {
            AppSettings store;
            if (!storedQuik.isEmpty())
                store.setValue(QStringLiteral("QuikPath"), storedQuik);
            store.setValue(QStringLiteral("TransaqLogin"), QStringLiteral("trader7"));
            store.setValue(QStringLiteral("TransaqIp"), QStringLiteral("10.1.2.3"));
            store.setValue(QStringLiteral("TransaqPort"), QStringLiteral("3901"));
            store.setValue(QStringLiteral("DriveTemplate"), 1);
            QVERIFY(SecretStore::writeSecret(store, QStringLiteral("TransaqPassword"), QStringLiteral("old-секрет")));
        }
        auto window = newWindow();
        const QString typedPassword = QStringLiteral("s3cret-Жук");
        QString shown;
        QString shownPassword;
        QStringList kinds;
        int kind = -1;
        QVERIFY(answered<OptionsDialog>([&] { window->actPreferences(); },
            [&](OptionsDialog* d) {
                auto* quik = child<QLineEdit>(d, "txtTerminalQuikPath");
                auto* password = child<QLineEdit>(d, "txtTerminalTransaqPassword");
                auto* combo = child<QComboBox>(d, "comboBox_Drive");
                shown = quik->text();
                shownPassword = password->text();
                for (int i = 0; i < combo->count(); ++i)
                    kinds << combo->itemText(i);
                kind = combo->currentIndex();
                if (!typedQuik.isEmpty())
                    quik->setText(typedQuik);
                password->setText(typedPassword);
                click(d, "btnSave");
            }));
        QCOMPARE(shown, shownQuik);
        QCOMPARE(shownPassword, QStringLiteral("old-секрет"));
        QCOMPARE(kinds, (QStringList { "None", "QScalp trade log", "Alfa-Direct local database" }));
        QCOMPARE(kind, 1);

        AppSettings store;
        QCOMPARE(store.value(QStringLiteral("QuikPath")).toString(), storedBack);
        QCOMPARE(store.value(QStringLiteral("DriveTemplate")).toInt(), 1);
        QCOMPARE(store.value(QStringLiteral("TransaqLogin")).toString(), QStringLiteral("trader7"));
        QCOMPARE(store.value(QStringLiteral("TransaqIp")).toString(), QStringLiteral("10.1.2.3"));
        QCOMPARE(store.value(QStringLiteral("TransaqPort")).toString(), QStringLiteral("3901"));
        QCOMPARE(store.value(QStringLiteral("Precision")).toInt(), 1);
        // The password only in its protected form.
        const QByteArray file = settingsFile();
        QVERIFY(!file.contains("s3cret"));
        QVERIFY(!QString::fromUtf8(file).contains(typedPassword));
        QVERIFY(store.value(QStringLiteral("TransaqPassword")).toString().startsWith(QLatin1String("v1:")));
        QCOMPARE(SecretStore::readSecret(store, QStringLiteral("TransaqPassword")), typedPassword);
        closeWindow(window);
    }

    void theOptionsOpenWithTheLargerPrecision_data()
    {
        QTest::addColumn<int>("stored"); // -100: none stored
        QTest::addColumn<int>("programWide");
        QTest::addColumn<int>("shown");
        QTest::addRow("stored 2, program-wide 4") << 2 << 4 << 4;
        QTest::addRow("stored 5, program-wide 1") << 5 << 1 << 5;
        QTest::addRow("none stored, program-wide 0") << -100 << 0 << 1;
    }

    void theOptionsOpenWithTheLargerPrecision()
    {
        QFETCH(int, stored);
        QFETCH(int, programWide);
        QFETCH(int, shown);
        if (stored != -100)
            AppSettings().setValue(QStringLiteral("Precision"), stored);
        auto window = newWindow();
        setDisplayPrecision(programWide);
        int opened = -1;
        QVERIFY(answered<OptionsDialog>([&] { window->actPreferences(); },
            [&](OptionsDialog* d) {
                opened = child<QSpinBox>(d, "spinProgrammPrecision")->value();
                click(d, "btnClose");
            }));
        QCOMPARE(opened, shown);
        // Closed without saving: the store is as it was.
        QCOMPARE(AppSettings().contains(QStringLiteral("Precision")), stored != -100);
        QCOMPARE(displayPrecision(), programWide);
        closeWindow(window);
    }

    // The trade-log reader runs on from the same folder and kind and is
    // replaced at the next drive tick by a new one.
    void aNewTradeLogFolderOrKindReplacesTheReader_data()
    {
        QTest::addColumn<bool>("newFolder");
        QTest::addColumn<int>("newKind");
        QTest::addColumn<int>("connectedBoxes");
        QTest::addColumn<bool>("lineArrives");
        QTest::addRow("same folder and kind") << false << 1 << 0 << true;
        QTest::addRow("new folder") << true << 1 << 1 << true;
        QTest::addRow("kind none") << false << 0 << 0 << false;
    }

    void aNewTradeLogFolderOrKindReplacesTheReader()
    {
        QFETCH(bool, newFolder);
        QFETCH(int, newKind);
        QFETCH(int, connectedBoxes);
        QFETCH(bool, lineArrives);
        static qint64 serial = 0;
        const qint64 base = 100 * (++serial);
        QTemporaryDir a;
        QTemporaryDir b;
        QVERIFY(appendTo(a.path(), kLogHeader + tradeLine(base + 1)));
        QVERIFY(appendTo(b.path(), kLogHeader));
        {
            AppSettings store;
            store.setValue(QStringLiteral("DrivePath"), a.path());
            store.setValue(QStringLiteral("DriveTemplate"), 1);
        }
        const QString priceSql = QStringLiteral("select count(*) from deals where price = ?");
        auto window = newWindow(1, a.path());
        QVERIFY(waitUntil([&] { return count(priceSql, { 150000 + 10 * (base + 1) }) == 1; }, 20000));
        QVERIFY(waitUntil([&] { return takeConnectedBoxes(window.get()) == 1; }, 5000));

        const QString folder = newFolder ? b.path() : a.path();
        QVERIFY(answered<OptionsDialog>([&] { window->actPreferences(); },
            [&](OptionsDialog* d) {
                // A change of precision alone saves the settings too.
                child<QSpinBox>(d, "spinProgrammPrecision")->setValue(3);
                child<QLineEdit>(d, "txtDrivePath")->setText(folder);
                child<QComboBox>(d, "comboBox_Drive")->setCurrentIndex(newKind);
                click(d, "btnSave");
            }));
        QCOMPARE(AppSettings().value(QStringLiteral("DrivePath")).toString(), folder);
        QCOMPARE(AppSettings().value(QStringLiteral("DriveTemplate")).toInt(), newKind);
        QCOMPARE(AppSettings().value(QStringLiteral("Precision")).toInt(), 3);

        // Some ticks for the drive timer; then a new line in the folder now set.
        QTest::qWait(2500);
        QVERIFY(appendTo(folder, tradeLine(base + 2)));
        const bool arrived
            = waitUntil([&] { return count(priceSql, { 150000 + 10 * (base + 2) }) == 1; }, lineArrives ? 20000 : 3000);
        QCOMPARE(arrived, lineArrives);
        QCOMPARE(takeConnectedBoxes(window.get()), connectedBoxes);
        closeWindow(window);
    }

    void aNewDealGoesIntoTheJournalAndImportJson()
    {
        PageWindow run(*journal);
        QVERIFY(run.show());
        const QDateTime at(QDate(2013, 3, 5), QTime(9, 7, 5));
        QAbstractButton* addDeal = run.toolBar()->findChild<QAbstractButton*>(QStringLiteral("btnAddDeal"));
        QVERIFY(addDeal);
        QVERIFY(answered<DealEditDialog>([&] { addDeal->click(); },
            [&](DealEditDialog* d) {
                child<QLineEdit>(d, "price_edit")->setText(QStringLiteral("12.5"));
                child<QLineEdit>(d, "volume_edit")->setText(QStringLiteral("3"));
                auto* direction = child<QComboBox>(d, "dirComboBox");
                direction->setCurrentIndex(direction->findText(QStringLiteral("Sell")));
                child<QLineEdit>(d, "tickerLineEdit")->setText(QStringLiteral("SBER"));
                child<QLineEdit>(d, "accountLineEdit")->setText(QStringLiteral("ACC1"));
                child<QDateEdit>(d, "dateEdit")->setDate(at.date());
                child<QTimeEdit>(d, "timeEdit")->setTime(at.time());
                click(d, "btnOK");
            }));
        const QString sql = QStringLiteral(
            "select count(*) from deals d join accounts a on a.id = d.account_id join symbols s on s.id = d.symbol_id "
            "where a.name = 'ACC1' and s.name = 'SBER' and d.dt = ? and d.price = 12.5 and d.volume = 3");
        QVERIFY(waitUntil([&] { return count(sql, { at }) == 1; }, 20000));
        QSqlQuery q(journal->side());
        QVERIFY(q.prepare(QStringLiteral("select d.direction, d.deal_num, d.order_num from deals d "
                                         "join accounts a on a.id = d.account_id where a.name = 'ACC1'")));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        const qint64 number = q.value(1).toLongLong();
        QCOMPARE(number % 100, 0);
        QVERIFY(number >= 1303050907050000LL && number <= 1303050907050000LL + 999900);
        QCOMPARE(q.value(2).toLongLong(), number);

        const Json::Value deal = ImportJson().load()["journal"]["last_saved_deal"];
        QCOMPARE(ImportJson::doubleAt(deal, "price", 0), 12.5);
        QCOMPARE(ImportJson::doubleAt(deal, "volume", 0), 3.0);
        QCOMPARE(ImportJson::intAt(deal, "is_sell", -1), 1);
        QCOMPARE(ImportJson::stringAt(deal, "symbol"), QStringLiteral("SBER"));
        QCOMPARE(ImportJson::stringAt(deal, "account"), QStringLiteral("ACC1"));
        QCOMPARE(ImportJson::intAt(deal["date_time"]["date"], "year", 0), 2013);
        QCOMPARE(ImportJson::intAt(deal["date_time"]["time"], "second", -1), 5);
    }

    // Terminals and users send a deal again: two saves of one deal within a
    // second give one deal.
    void aDealSavedTwiceWithinASecondIsStoredOnce()
    {
        auto window = newWindow();
        const QDateTime at(QDate(2013, 3, 6), QTime(11, 0, 0));
        QString account;
        for (int attempt = 0; attempt < 5 && account.isEmpty(); ++attempt) {
            const QString name = QStringLiteral("TWICE%1").arg(attempt);
            const std::time_t before = std::time(nullptr);
            for (int save = 0; save < 2; ++save) {
                QVERIFY(answered<DealEditDialog>([&] { window->actAddDeal(); },
                    [&](DealEditDialog* d) {
                        d->setPrice(250);
                        d->setVolume(1);
                        d->setAccount(name);
                        d->setTicker(QStringLiteral("SBER"));
                        d->setDate(at.date());
                        d->setTime(at.time());
                        click(d, "btnOK");
                    }));
            }
            // Both saves in one second of the clock, or the try is repeated.
            if (std::time(nullptr) == before)
                account = name;
            window->timerTimeout();
        }
        QVERIFY2(!account.isEmpty(), "no two saves within one second");
        const QString sql
            = QStringLiteral("select count(*) from deals d join accounts a on a.id = d.account_id where a.name = ?");
        QVERIFY(gateway()->waitForWrites(20000));
        QVERIFY(waitUntil([&] { return count(sql, { account }) >= 1; }, 20000));
        QCOMPARE(count(sql, { account }), qint64(1));
        closeWindow(window);
    }

    void anEditedDealKeepsItsIdAndStrategy()
    {
        PageWindow run(*journal);
        QVERIFY(run.show());
        auto* deals = qobject_cast<DealsWidget*>(run.page(6));
        QVERIFY(deals);
        const qint64 id = journal->dealId(6);
        const qint64 before = count(QStringLiteral("select count(*) from deals"));
        // Deal 6 as the page hands it over on a double click.
        DealData deal;
        deal.account = QStringLiteral("A2");
        deal.clientCode = QStringLiteral("Beta");
        deal.secCode = QStringLiteral("RIM6");
        deal.dateTime = QDateTime(PageJournal::day(3), QTime(10, 0));
        deal.isSell = false;
        deal.price = 100100;
        deal.qty = 1;
        deal.tradeNum = 1006;
        deal.orderNum = 506;
        QString shownPrice;
        QString shownAccount;
        QVERIFY(answered<DealEditDialog>([&] { emit deals->editDeal(deal, qulonglong(id)); },
            [&](DealEditDialog* d) {
                auto* price = child<QLineEdit>(d, "price_edit");
                shownPrice = price->text();
                shownAccount = child<QLineEdit>(d, "accountLineEdit")->text();
                price->setText(QStringLiteral("100150.5"));
                click(d, "btnOK");
            }));
        QCOMPARE(shownPrice, QStringLiteral("100100"));
        QCOMPARE(shownAccount, QStringLiteral("A2"));
        QCOMPARE(count(QStringLiteral("select count(*) from deals")), before);
        QSqlQuery q(journal->side());
        QVERIFY(q.prepare(QStringLiteral("select d.price, t.name, d.volume, d.deal_num from deals d "
                                         "join traders t on t.id = d.trader_id where d.id = ?")));
        q.addBindValue(id);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toDouble(), 100150.5);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Beta"));
        QCOMPARE(q.value(2).toDouble(), 1.0);
        QCOMPARE(q.value(3).toLongLong(), qint64(1006));
    }

    void theCommissionRowsAndWhatGoesBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("tickPercent"); // the "%" box as the user leaves it
        QTest::addColumn<bool>("tickUsd");
        QTest::addColumn<bool>("shownPercent");
        QTest::addColumn<bool>("shownUsd");
        QTest::addColumn<int>("writtenType");
        QTest::addColumn<QString>("writtenCurrency");
        QTest::addRow("type 3 kept") << 3 << "RUR" << true << false << true << false << 3 << "RUR";
        QTest::addRow("type 3 unticked") << 3 << "RUR" << false << false << true << false << 1 << "RUR";
        QTest::addRow("type 1 ticked") << 1 << "RUR" << true << false << false << false << 2 << "RUR";
        QTest::addRow("type 2 kept") << 2 << "USD" << true << true << true << true << 2 << "USD";
        QTest::addRow("usd in lower case") << 1 << "usd" << false << true << false << true << 1 << "USD";
        QTest::addRow("USD unticked") << 1 << "USD" << false << false << false << true << 1 << "RUR";
    }

    void theCommissionRowsAndWhatGoesBack()
    {
        QFETCH(int, type);
        QFETCH(QString, currency);
        QFETCH(bool, tickPercent);
        QFETCH(bool, tickUsd);
        QFETCH(bool, shownPercent);
        QFETCH(bool, shownUsd);
        QFETCH(int, writtenType);
        QFETCH(QString, writtenCurrency);
        DatabaseGateway::SymbolInfo s;
        s.id = 41;
        s.name = QStringLiteral("Si-6.13");
        s.fullName = QStringLiteral("Si full");
        s.description = QStringLiteral("desc");
        s.currency = currency;
        s.commissionType = type;
        s.commission = 2.5;
        s.brokerCommission = 0.3;
        s.useLot = 1;
        s.lotVolume = 1000;
        s.step = 0.01;
        s.risk = 0.5;
        s.stepModifier = 1;
        CommissionEntry e = MainWindow::commissionEntry(s);
        QCOMPARE(e.name, s.name);
        QCOMPARE(e.id, s.id);
        QCOMPARE(e.percent, shownPercent);
        QCOMPARE(e.usd, shownUsd);
        QVERIFY(e.useLot);
        QCOMPARE(e.exchange, 2.5);
        QCOMPARE(e.broker, 0.3);
        QCOMPARE(e.lot, 1000.0);
        QCOMPARE(e.step, 0.01);
        QCOMPARE(e.risk, 0.5);
        e.percent = tickPercent;
        e.usd = tickUsd;
        e.lot = 10;
        const DatabaseGateway::SymbolInfo back = MainWindow::commissionSymbol(e);
        QCOMPARE(back.id, s.id);
        QCOMPARE(back.commissionType, writtenType);
        QCOMPARE(back.currency, writtenCurrency);
        QCOMPARE(back.lotVolume, 10.0);
        QCOMPARE(back.useLot, 1);
        QCOMPARE(back.commission, 2.5);
        // Names, description and the rest unknown, so the journal keeps them.
        QVERIFY(back.name.isEmpty());
        QVERIFY(back.fullName.isNull());
        QVERIFY(back.description.isNull());
        QCOMPARE(back.marketPlatform, -1);
        QCOMPARE(back.isActive, -1);
        QCOMPARE(back.stepModifier, -1.0);
    }

    void theCommissionTableWritesBackOnlyOnOk_data()
    {
        QTest::addColumn<QString>("answer"); // "cancel", "ok" or "edit"
        QTest::addColumn<int>("versionSteps");
        QTest::addRow("Cancel writes nothing") << "cancel" << 0;
        QTest::addRow("OK without a change: an empty write") << "ok" << 1;
        QTest::addRow("an edited lot") << "edit" << 1;
    }

    void theCommissionTableWritesBackOnlyOnOk()
    {
        QFETCH(QString, answer);
        QFETCH(int, versionSteps);
        const qint64 sber = journal->symbolId(QStringLiteral("SBER"));
        QVERIFY(run(journal->side(),
            QStringLiteral("update symbols set commission_type = 3, lot_volume = 1, steptype_id = 2, "
                           "full_name = 'Sberbank', description = 'ordinary' where id = ?"),
            { sber }));
        auto window = newWindow();
        int rows = -1;
        int sberRow = -1;
        const int version = gateway()->dealsVersion();
        QVERIFY(answered<CommissionDialog>([&] { emit window->findChild<ToolBarWidget*>()->menuTickers(); },
            [&](CommissionDialog* d) {
                auto* table = child<QTableWidget>(d, "tblComis");
                rows = table->rowCount();
                for (int r = 0; r < rows; ++r) {
                    if (table->item(r, 0)->text() == QLatin1String("SBER"))
                        sberRow = r;
                }
                if (answer == QLatin1String("cancel")) {
                    click(d, "btnCancel");
                    return;
                }
                if (answer == QLatin1String("edit") && sberRow >= 0)
                    table->item(sberRow, 4)->setText(QStringLiteral("10"));
                click(d, "btnOK");
            }));
        QCOMPARE(rows, int(count(QStringLiteral("select count(*) from symbols where is_active > 0"))));
        QVERIFY(sberRow >= 0);
        QCOMPARE(gateway()->dealsVersion() - version, versionSteps);
        QSqlQuery q(journal->side());
        QVERIFY(q.prepare(QStringLiteral("select commission_type, lot_volume, steptype_id, name, full_name, "
                                         "description from symbols where id = ?")));
        q.addBindValue(sber);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toDouble(), answer == QLatin1String("edit") ? 10.0 : 1.0);
        QCOMPARE(q.value(2).toInt(), 2);
        QCOMPARE(q.value(3).toString(), QStringLiteral("SBER"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Sberbank"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("ordinary"));
        closeWindow(window);
    }

    void theReferencesEditorIsFilledByTheWindow()
    {
        auto window = newWindow();
        struct Page {
            const char* table;
            int tableId;
            int rows = -1;
            QAbstractItemModel* first = nullptr;
            QAbstractItemModel* again = nullptr;
        };
        Page pages[] = { { "tblAccounts", DatabaseGateway::Accounts }, { "tblTraders", DatabaseGateway::Traders },
            { "tblSymbols", DatabaseGateway::Symbols }, { "tblUSD", DatabaseGateway::UsdRates } };
        QVERIFY(answered<ReferencesWidget>([&] { emit window->findChild<ToolBarWidget*>()->menuReferences(); },
            [&](ReferencesWidget* refs) {
                QCOMPARE(refs->parentWidget(), window.get());
                for (Page& p : pages) {
                    p.first = referenceModel(refs, p.table);
                    p.rows = p.first ? p.first->rowCount() : -1;
                }
                // The next show asks with the models held.
                refs->hide();
                refs->show();
                for (Page& p : pages)
                    p.again = referenceModel(refs, p.table);
                refs->reject();
            }));
        for (const Page& p : pages) {
            std::unique_ptr<TableModel> expected(journal->fill(p.tableId));
            QVERIFY(expected);
            QVERIFY2(p.first, p.table);
            QCOMPARE(p.rows, expected->rowCount());
            QCOMPARE(p.again, p.first);
        }
        QVERIFY(pages[0].rows >= 2);
        QVERIFY(pages[2].rows >= 2);
        closeWindow(window);
    }

    void aFailedReferenceFillHandsNothingOver()
    {
        auto window = newWindow();
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), false));
        QList<QAbstractItemModel*> models;
        const bool opened = answered<ReferencesWidget>([&] { window->actRefs(); },
            [&](ReferencesWidget* refs) {
                for (const char* table : { "tblAccounts", "tblTraders", "tblSymbols", "tblUSD" })
                    models << referenceModel(refs, table);
                refs->reject();
            });
        QVERIFY(DatabaseGatewayTest::setConnectionOpen(gateway(), true));
        QVERIFY(opened);
        QCOMPARE(models, (QList<QAbstractItemModel*> { nullptr, nullptr, nullptr, nullptr }));
        closeWindow(window);
    }

    void failedReferenceFillsLeakNothing()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (LeakRerun::isRerun(kLeakRun))
            QSKIP("this is the run being checked");
        QString failure;
        QVERIFY2(LeakRerun::passesClean(kLeakRun, { QStringLiteral("aFailedReferenceFillHandsNothingOver") },
                     QStringLiteral("MainWindow::"), &failure),
            qPrintable(failure));
#else
        QSKIP("leaks are looked for in the AddressSanitizer build");
#endif
    }

    void theWebPagesAreSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address"); // empty: none stored
        QTest::addColumn<bool>("viaToolBar");
        QTest::addRow("manual from Help") << "ManualUrl"
                                          << "https://example.org/manual/" << true;
        QTest::addRow("discussion") << "DiscussionUrl"
                                    << "https://example.org/forum" << false;
        QTest::addRow("manual, none set") << "ManualUrl"
                                          << "" << true;
        QTest::addRow("discussion, none set") << "DiscussionUrl"
                                              << "" << false;
    }

    void theWebPagesAreSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(bool, viaToolBar);
        if (!address.isEmpty())
            AppSettings().setValue(key, address);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        auto window = newWindow();
        const int from = writer->count();
        if (viaToolBar)
            emit window->findChild<ToolBarWidget*>()->menuInstruction();
        else
            window->actDiscuss();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        if (address.isEmpty()) {
            QVERIFY(catcher.urls.isEmpty());
            QVERIFY(waitUntil(
                [&] {
                    return writer->contains(
                        QStringLiteral("No address is set in ") + key, QStringLiteral("ui"), 3, from);
                },
                5000));
        } else {
            QCOMPARE(catcher.urls, QList<QUrl> { QUrl(address) });
        }
        closeWindow(window);
    }
};

QTEST_MAIN(MainWindowPreferencesTest)
#include "tst_mainwindowpreferences.moc"
