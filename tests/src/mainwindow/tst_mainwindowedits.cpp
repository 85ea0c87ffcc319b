// The journal edits and maintenance actions of the main window on a real
// journal: the pauses and refreshes of each edit, strategy moves, the
// calculations cleared and rebuilt, the journal copy, the table export and
// the chart's grouping.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <json/value.h>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "dealswidget.h"
#include "diarywidget.h"
#include "graphicswidget.h"
#include "guipause.h"
#include "journalcomparison.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "modaldriver.h"
#include "nequitychart.h"
#include "orderswidget.h"
#include "pagejournal.h"
#include "pagejournalrun.h"
#include "positionswidget.h"
#include "refreshrecorder.h"
#include "toolbarwidget.h"
#include "tradeswidget.h"

using namespace JournalTesting;

namespace {

using Run = PageJournalRun;

template <typename Page>
Page* page(MainWindow& window)
{
    return window.pageStack()->findChild<Page*>();
}

QVector<quint64> ids(std::initializer_list<qint64> list)
{
    QVector<quint64> out;
    for (qint64 id : list)
        out << quint64(id);
    return out;
}

QVector<quint64> dealIds(QSqlDatabase& db, std::initializer_list<qint64> numbers)
{
    QVector<quint64> out;
    for (qint64 number : numbers)
        out << quint64(JournalComparison::dealId(db, number));
    return out;
}

// A bought deal as the deal editor hands it over.
DealData purchase(const char* account, const char* strategy, const char* symbol, const QDateTime& at, double price,
                  double qty)
{
    DealData data;
    data.account = QLatin1String(account);
    data.clientCode = QLatin1String(strategy);
    data.secCode = QLatin1String(symbol);
    data.dateTime = at;
    data.isSell = false;
    data.price = price;
    data.qty = qty;
    return data;
}

QString strategyOf(QSqlDatabase& db, qint64 dealNum)
{
    return text(db, QStringLiteral("select t.name from deals d join traders t on t.id = d.trader_id where d.deal_num = ?"),
                { dealNum });
}

int validityOf(QSqlDatabase& db, qint64 dealNum)
{
    return text(db, QStringLiteral("select is_valid from deals where deal_num = ?"), { dealNum }).toInt();
}

// A folder nobody may create files in, not even root; undone on destruction.
class LockedFolder
{
public:
    explicit LockedFolder(const QString& path)
        : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        if (writable())
            setImmutable(true);
        m_locked = !writable();
    }
    ~LockedFolder()
    {
        setImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isLocked() const { return m_locked; }

private:
    bool writable() const
    {
        const QString probe = m_path + QStringLiteral("/probe");
        QFile f(probe);
        const bool created = f.open(QIODevice::WriteOnly);
        f.close();
        QFile::remove(probe);
        return created;
    }
    void setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QString m_path;
    bool m_locked = false;
};

// The accounts the gateway reads; -1 when it cannot read the journal.
int accountsRead(DatabaseGateway* gateway)
{
    QVector<DatabaseGateway::FilterEntry> accounts;
    return gateway->fillFilterEntries(DatabaseGateway::Accounts, &accounts, false) ? accounts.size() : -1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What gfix's full validation of a journal file says; empty when it is sound.
QString validate(const QString& path, bool* ran)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gfix"), { QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                      QStringLiteral("SYSDBA"), path });
    *ran = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (*ran && p.exitCode() != 0 && out.isEmpty())
        return QStringLiteral("exit code %1").arg(p.exitCode());
    return out;
}

// A connection of the test's own on a journal copy; removed by the destructor.
class CopyConnection
{
public:
    explicit CopyConnection(const QString& path)
        : m_name(QStringLiteral("copy-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open())
            qWarning() << "the copy did not open:" << db.lastError().text();
    }
    ~CopyConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static int s_count;
    QString m_name;
};
int CopyConnection::s_count = 0;

// The save dialog's answer and what it was asked.
struct Chooser
{
    QString answer;
    int calls = 0;
    QString caption;
    QString proposed;
    QString filter;

    void install()
    {
        MainWindow::setSaveNameChooser([this](QWidget*, const QString& c, const QString& p, const QString& f) {
            ++calls;
            caption = c;
            proposed = p;
            filter = f;
            return answer;
        });
    }
};

// The debug lines of the process with their category and function.
struct DebugLine
{
    QString category;
    QString function;
    QString text;
};
QList<DebugLine> debugLines;
void collectDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg)
        debugLines.append({ QString::fromLatin1(context.category), QString::fromLatin1(context.function), text });
}

enum class Edit {
    DealsComment,
    TradesComment,
    DiaryComment,
    DisableFromDeals,
    EnableFromTrades,
    DeleteDisabled,
    DeleteDeals,
    DealData,
    DealsStrategy,
    TradesDealsStrategy,
    TradesStrategy,
    PositionsStrategy,
    AccountState,
    TraderState,
    SymbolState,
    DeleteOrders,
    DeleteCalculations,
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class MainWindowEditsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Run> shared;

    // Emits what the page would for `edit`, or runs the slot that the
    // references editor and the dialogs reach.
    void perform(Run& run, Edit edit)
    {
        MainWindow& w = *run.window;
        PageJournal& j = *run.journal;
        QSqlDatabase& db = j.side();
        switch (edit) {
        case Edit::DealsComment:
            emit page<DealsWidget>(w)->setDealComment(j.dealId(1), QStringLiteral("from the Deals page"));
            break;
        case Edit::TradesComment:
            emit page<TradesWidget>(w)->setDealComment(j.dealId(2), QStringLiteral("from the Trades page"));
            break;
        case Edit::DiaryComment:
            emit page<DiaryWidget>(w)->setDiaryComment(PageJournal::day(1), QStringLiteral("a quiet day"));
            break;
        case Edit::DisableFromDeals:
            emit page<DealsWidget>(w)->setDealState(ids({ j.dealId(6) }), false);
            break;
        case Edit::EnableFromTrades:
            emit page<TradesWidget>(w)->setDealState(ids({ j.dealId(6) }), true);
            break;
        case Edit::DeleteDisabled:
            emit page<DealsWidget>(w)->deleteDisabledDeals(ids({ j.dealId(7) }));
            break;
        case Edit::DeleteDeals:
            emit page<DealsWidget>(w)->deleteDeals(ids({ j.dealId(8) }));
            break;
        case Edit::DealData:
            emit page<DealsWidget>(w)->updateDealData(
                qlonglong(j.dealId(9)), purchase("A2", "Beta", "RIM6", QDateTime(PageJournal::day(3), QTime(10, 6)), 99960, 1));
            break;
        case Edit::DealsStrategy:
            emit page<DealsWidget>(w)->changeTrader(ids({ j.dealId(1) }), QStringLiteral("S2"));
            break;
        case Edit::TradesDealsStrategy:
            emit page<TradesWidget>(w)->changeTraderForDeals(ids({ j.dealId(2) }), QStringLiteral("S3"));
            break;
        case Edit::TradesStrategy: {
            QVector<quint64> trades;
            for (qint64 id : JournalComparison::tradeIds(db, QStringLiteral("A1"), QStringLiteral("Beta"),
                                                         QStringLiteral("SBER")))
                trades << quint64(id);
            QVERIFY(!trades.isEmpty());
            emit page<TradesWidget>(w)->changeTraderForTrades(trades, QStringLiteral("S4"));
            break;
        }
        case Edit::PositionsStrategy:
            emit page<PositionsWidget>(w)->changeTrader(ids({ scalar(db, QStringLiteral("select min(id) from positions")) }),
                                                        QStringLiteral("S5"));
            break;
        case Edit::AccountState:
            w.updateAccountsState(j.accountId(QStringLiteral("A2")), false);
            break;
        case Edit::TraderState:
            w.updateTradersState(j.traderId(QStringLiteral("alpha")), false);
            break;
        case Edit::SymbolState:
            w.updateSymbolsState(j.symbolId(QStringLiteral("SBER")), false);
            break;
        case Edit::DeleteOrders:
            w.deleteOrdersFromDateInterval(DateIntervalOrders(QDateTime(PageJournal::day(1), QTime(23, 59, 59))));
            break;
        case Edit::DeleteCalculations:
            w.actDeleteCalculations();
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        qRegisterMetaType<DateIntervalOrders>("DateIntervalOrders");
        qRegisterMetaType<DatabaseGateway::TotalData>("DatabaseGateway::TotalData");
    }

    void cleanup()
    {
        GuiPause::setHook(GuiPause::Hook());
        MainWindow::setSaveNameChooser(MainWindow::SaveNameChooser());
    }

    void cleanupTestCase() { shared.reset(); }

    // One journal and window for the whole table, so the rows follow each
    // other as a day's edits would; each row checks what it stored.
    void eachEditPausesAndRefreshesAsGiven_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("stored");
        const QStringList none;
        QTest::addRow("deal comment from the Deals page")
            << Edit::DealsComment << QStringList { "200", "refresh" }
            << "select marker from deals where deal_num = 1001" << "from the Deals page";
        QTest::addRow("deal comment from the Trades page")
            << Edit::TradesComment << QStringList { "200", "refresh" }
            << "select marker from deals where deal_num = 1002" << "from the Trades page";
        QTest::addRow("diary comment") << Edit::DiaryComment << QStringList { "200", "refresh" }
                                       << "select dicomment from diary where d = '2026-03-02'" << "a quiet day";
        QTest::addRow("validity from the Deals page") << Edit::DisableFromDeals << QStringList { "300", "refresh" }
                                                      << "select is_valid from deals where deal_num = 1006" << "0";
        QTest::addRow("validity from the Trades page") << Edit::EnableFromTrades << QStringList { "300", "refresh" }
                                                       << "select is_valid from deals where deal_num = 1006" << "1";
        QTest::addRow("disabled deals deleted") << Edit::DeleteDisabled << QStringList { "300", "200", "refresh" }
                                                << "select count(*) from deals where deal_num = 1007" << "0";
        QTest::addRow("deals deleted") << Edit::DeleteDeals << QStringList { "200", "refresh" }
                                       << "select count(*) from deals where deal_num = 1008" << "0";
        QTest::addRow("deal data") << Edit::DealData << QStringList { "300", "200", "300", "300", "refresh" }
                                   << "select price from deals where deal_num = 1009" << "99960";
        QTest::addRow("strategy from the Deals page")
            << Edit::DealsStrategy << QStringList { "300", "200", "300", "300", "filters", "refresh" }
            << "select t.name from deals d join traders t on t.id = d.trader_id where d.deal_num = 1001" << "S2";
        QTest::addRow("strategy of deals from the Trades page")
            << Edit::TradesDealsStrategy << QStringList { "200", "300", "200", "300", "filters", "refresh" }
            << "select t.name from deals d join traders t on t.id = d.trader_id where d.deal_num = 1002" << "S3";
        QTest::addRow("strategy of trades from the Trades page")
            << Edit::TradesStrategy << QStringList { "200", "200", "300", "200", "300", "filters", "refresh" }
            << "select count(*) from deals d join traders t on t.id = d.trader_id where t.name = 'S4'" << "2";
        QTest::addRow("strategy from the Positions page")
            << Edit::PositionsStrategy << QStringList { "200", "300", "200", "300", "filters", "refresh" }
            << "select t.name from deals d join traders t on t.id = d.trader_id where d.deal_num = 1005" << "S5";
        QTest::addRow("account hidden") << Edit::AccountState << none
                                        << "select is_active from accounts where name = 'A2'" << "0";
        QTest::addRow("strategy hidden") << Edit::TraderState << none
                                         << "select is_active from traders where name = 'alpha'" << "0";
        QTest::addRow("symbol hidden") << Edit::SymbolState << none
                                       << "select is_active from symbols where name = 'SBER'" << "0";
        QTest::addRow("orders of the first day deleted") << Edit::DeleteOrders << none
                                                         << "select count(*) from orders" << "5";
        QTest::addRow("calculations deleted") << Edit::DeleteCalculations << none << "select count(*) from trades"
                                              << "0";
    }

    void eachEditPausesAndRefreshesAsGiven()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, events);
        QFETCH(QString, check);
        QFETCH(QString, stored);
        if (!shared) {
            shared = Run::start(true);
            QVERIFY(shared);
            // The Deals page is the current one: the refresh names it.
            shared->window->actSwitch(6);
        }
        QSqlDatabase& db = shared->journal->side();
        QVERIFY(JournalComparison::waitCalculated(db));
        // The cleared calculations are read before the worker builds them again.
        shared->journal->gateway()->setEdit(edit == Edit::DeleteCalculations);
        {
            RefreshRecorder recorder(*shared->window);
            perform(*shared, edit);
            QCOMPARE(recorder.events, events);
        }
        QCOMPARE(text(db, check), stored);
        shared->journal->gateway()->setEdit(false);
    }

    // The deals moved, disabled ones staying disabled; the worker's pass then
    // gives what a fresh calculation of the valid deals gives.
    void aStrategyMoveKeepsDisabledDealsDisabled_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<qint64>>("moved");
        QTest::addRow("Deals page") << 0 << QList<qint64> { 1001, 1002, 1003 };
        QTest::addRow("Trades page, trade level") << 1 << QList<qint64> { 1001, 1002 };
        QTest::addRow("Positions page") << 2 << QList<qint64> { 1005 };
    }

    void aStrategyMoveKeepsDisabledDealsDisabled()
    {
        QFETCH(int, from);
        QFETCH(QList<qint64>, moved);
        GuiPause::setHook([](int) {});
        auto run = Run::start(true);
        QVERIFY(run);
        QSqlDatabase& db = run->journal->side();
        MainWindow& w = *run->window;
        // Deal 3 is disabled beforehand; from the Deals page it moves with
        // the others, elsewhere it is left where it is.
        emit page<DealsWidget>(w)->setDealState(dealIds(db, { 1003 }), false);
        QVERIFY(JournalComparison::waitCalculated(db));
        QCOMPARE(validityOf(db, 1003), 0);

        if (from == 0) {
            emit page<DealsWidget>(w)->changeTrader(dealIds(db, { 1001, 1002, 1003 }), QStringLiteral("S2"));
        } else if (from == 1) {
            QVector<quint64> trades;
            for (qint64 id : JournalComparison::tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"),
                                                         QStringLiteral("RIM6")))
                trades << quint64(id);
            QCOMPARE(trades.size(), 1);
            emit page<TradesWidget>(w)->changeTraderForTrades(trades, QStringLiteral("S2"));
        } else {
            const qint64 position = scalar(db, QStringLiteral("select min(id) from positions"));
            QVERIFY(position > 0);
            emit page<PositionsWidget>(w)->changeTrader(ids({ position }), QStringLiteral("S2"));
        }

        for (qint64 number : moved) {
            QCOMPARE(strategyOf(db, number), QStringLiteral("S2"));
            QCOMPARE(validityOf(db, number), number == 1003 ? 0 : 1);
        }
        if (!moved.contains(1003)) {
            QCOMPARE(strategyOf(db, 1003), QStringLiteral("Beta"));
            QCOMPARE(validityOf(db, 1003), 0);
        }
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals d join traders t on t.id = d.trader_id"
                                           " where t.name = 'S2'")),
                 qint64(moved.size()));
        // The new name is in the lists the pages' menus read.
        QVERIFY(w.activeStrategies().contains(QStringLiteral("S2")));

        QVERIFY(JournalComparison::waitCalculated(db));
        QString error;
        const QStringList fresh = JournalComparison::freshTradesText(db, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(JournalComparison::tradesText(db), fresh);
    }

    void editingADisabledDealLeavesItValid()
    {
        GuiPause::setHook([](int) {});
        auto run = Run::start(true);
        QVERIFY(run);
        QSqlDatabase& db = run->journal->side();
        MainWindow& w = *run->window;
        const qint64 id = run->journal->dealId(4);
        w.updateDealState(ids({ id }), false);
        QCOMPARE(validityOf(db, 1004), 0);

        const DealData data = purchase("A1", "Beta", "SBER", QDateTime(PageJournal::day(2), QTime(10, 45)), 297.5, 2.5);
        emit page<DealsWidget>(w)->updateDealData(qlonglong(id), data);

        QCOMPARE(validityOf(db, 1004), 1);
        QCOMPARE(text(db, QStringLiteral("select price from deals where deal_num = 1004")).toDouble(), 297.5);
        QVariant at;
        QVERIFY(JournalTesting::run(db, QStringLiteral("select dt from deals where deal_num = 1004"), {}, &at));
        QCOMPARE(at.toDateTime(), data.dateTime);
        QVERIFY(JournalComparison::waitCalculated(db));
        QString error;
        QCOMPARE(JournalComparison::tradesText(db), JournalComparison::freshTradesText(db, &error));
    }

    // "Delete Calculated" clears every calculation; the worker then builds
    // the same trades again.
    void deleteCalculatedClearsAndTheWorkerRebuilds()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        QSqlDatabase& db = run->journal->side();
        QVERIFY(JournalComparison::waitCalculated(db));
        const QStringList before = JournalComparison::tradesText(db);
        QVERIFY(!before.isEmpty());
        const qint64 trades = scalar(db, QStringLiteral("select count(*) from trades"));

        run->journal->gateway()->setEdit(true);
        emit run->window->findChild<ToolBarWidget*>()->menuDeleteCalculated();
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from trades")), qint64(0));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from positions")), qint64(0));

        run->journal->gateway()->setEdit(false);
        QVERIFY(JournalComparison::waitCalculated(db));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from trades")), trades);
        QCOMPARE(JournalComparison::tradesText(db), before);
    }

    // The copy is taken while the worker writes a large batch: it is sound
    // and holds the journal as of one commit, the fixture's deals and a
    // leading part of the batch.
    void aJournalCopyTakenMidBatchIsSound()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        QSqlDatabase& db = run->journal->side();
        QVERIFY(JournalComparison::waitCalculated(db));
        const qint64 fixtureDeals = scalar(db, QStringLiteral("select count(*) from deals"));

        QList<DatabaseGateway::DealRow> batch;
        const QDateTime base(QDate(2026, 4, 1), QTime(10, 0));
        for (int i = 0; i < 7000; ++i)
            batch << JournalComparison::dealRow(500001 + i, QStringLiteral("B1"), QStringLiteral("bulk"),
                                                QStringLiteral("RIM6"), base.addSecs(i), i % 2 ? 1 : -1,
                                                100000 + i % 50, 1);
        std::atomic<bool> writing { false };
        connect(run->journal->gateway(), &DatabaseGateway::onStartInsert, run->journal->gateway(),
                [&writing](int, int) { writing = true; }, Qt::DirectConnection);

        QTemporaryDir target;
        Chooser chooser;
        chooser.answer = target.filePath(QStringLiteral("copy.fdb"));
        chooser.install();
        run->journal->gateway()->insertDeals(batch);
        QVERIFY(waitUntil([&] { return writing.load(); }, 30000));
        run->window->actExportDatabase();
        QCOMPARE(chooser.calls, 1);
        QCOMPARE(chooser.caption, QStringLiteral("Export database name"));
        QCOMPARE(chooser.proposed, QStringLiteral("equity.fdb"));
        QCOMPARE(chooser.filter, QStringLiteral("*.fdb"));
        QVERIFY(QFile::exists(chooser.answer));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList { "copy.fdb" });

        bool ran = false;
        const QString report = validate(chooser.answer, &ran);
        QVERIFY2(ran, "gfix did not run");
        QVERIFY2(report.isEmpty(), qPrintable(report));

        {
            CopyConnection copy(chooser.answer);
            QSqlDatabase c = copy.db();
            QVERIFY(c.isOpen());
            const qint64 taken = scalar(c, QStringLiteral("select count(*) from deals where deal_num > 500000"));
            QVERIFY2(taken >= 0 && taken <= 7000, qPrintable(QString::number(taken)));
            QCOMPARE(scalar(c, QStringLiteral("select count(*) from deals")), fixtureDeals + taken);
            if (taken > 0) {
                QCOMPARE(scalar(c, QStringLiteral("select min(deal_num) from deals where deal_num > 500000")),
                         qint64(500001));
                QCOMPARE(scalar(c, QStringLiteral("select max(deal_num) from deals where deal_num > 500000")),
                         qint64(500000 + taken));
            }
            qInfo("the copy holds %lld of the 7000 rows", taken);
        }
        // The journal itself goes on: the whole batch arrives.
        QVERIFY(JournalComparison::waitStored(db, fixtureDeals + 7000, 120000));
        QCOMPARE(accountsRead(run->journal->gateway()), 3);
    }

    void aCopyReplacesAFileTheUserAgreedToOverwrite()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        QSqlDatabase& db = run->journal->side();
        QVERIFY(JournalComparison::waitCalculated(db));
        QTemporaryDir target;
        Chooser chooser;
        chooser.answer = target.filePath(QStringLiteral("old.fdb"));
        QVERIFY(writeFile(chooser.answer, "not a journal"));
        chooser.install();
        emit run->window->findChild<ToolBarWidget*>()->menuExportDatabase();
        QCOMPARE(chooser.calls, 1);
        QCOMPARE(QFileInfo(chooser.answer).size(), QFileInfo(run->journal->folder() + "equity.fdb").size());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList { "old.fdb" });
        CopyConnection copy(chooser.answer);
        QSqlDatabase c = copy.db();
        QVERIFY(c.isOpen());
        QCOMPARE(scalar(c, QStringLiteral("select count(*) from deals")),
                 scalar(db, QStringLiteral("select count(*) from deals")));
    }

    void aCopyIntoALockedFolderIsReported()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        QTemporaryDir target;
        Chooser chooser;
        chooser.answer = target.filePath(QStringLiteral("equity.fdb"));
        const QByteArray before("the user's own file");
        QVERIFY(writeFile(chooser.answer, before));
        LockedFolder locked(target.path());
        QVERIFY2(locked.isLocked(), "the folder could not be made unwritable");
        chooser.install();

        QString shown;
        ModalDriver::whenShown<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            box->close();
        });
        run->window->actExportDatabase();
        QVERIFY2(shown.contains(QStringLiteral("The journal was not copied to")), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(chooser.answer)), qPrintable(shown));
        QCOMPARE(readAll(chooser.answer), before);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList { "equity.fdb" });
        // The journal is attached again.
        QCOMPARE(accountsRead(run->journal->gateway()), 2);
    }

    void cancellingTheCopyCopiesNothing()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        QTemporaryDir target;
        Chooser chooser;
        chooser.install();
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(target.path()));
        run->window->actExportDatabase();
        QDir::setCurrent(working);
        QCOMPARE(chooser.calls, 1);
        QVERIFY(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // "Export table" asks for a name, says it, and hands it to the current
    // page; the Orders page writes nothing, the Deals page writes its table.
    void exportGoesToTheCurrentPage_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::addRow("Orders") << 7 << "orders.txt" << false;
        QTest::addRow("Deals") << 6 << "deals.txt" << true;
        QTest::addRow("Deals, cancelled") << 6 << "" << false;
    }

    void exportGoesToTheCurrentPage()
    {
        QFETCH(int, button);
        QFETCH(QString, name);
        QFETCH(bool, written);
        auto run = Run::start(true);
        QVERIFY(run);
        MainWindow& w = *run->window;
        w.findChild<ToolBarWidget*>()->switchMain(button);
        QWidget* current = w.pageStack()->currentWidget();
        QCOMPARE(current, button == 7 ? static_cast<QWidget*>(page<OrdersWidget>(w))
                                      : static_cast<QWidget*>(page<DealsWidget>(w)));
        // Every deal, whatever today is.
        auto* panel = w.findChild<FiltersWidget*>();
        FiltersWidget::FilterData all = panel->filterData();
        all.flags.fromOn = false;
        all.flags.toOn = false;
        panel->setDataFromWidget(all);
        w.actRefresh();
        QTemporaryDir target;
        Chooser chooser;
        chooser.answer = name.isEmpty() ? QString() : target.filePath(name);
        chooser.install();
        QSignalSpy exports(&w, &MainWindow::needExport);

        debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
        emit w.findChild<ToolBarWidget*>()->menuExportTable();
        qInstallMessageHandler(previous);

        QCOMPARE(chooser.caption, QStringLiteral("Export file name"));
        QCOMPARE(chooser.proposed, QString());
        QCOMPARE(chooser.filter, QStringLiteral("*.txt"));
        QCOMPARE(debugLines.size(), 1);
        QCOMPARE(debugLines.first().category, QStringLiteral("default"));
        QCOMPARE(debugLines.first().function, QStringLiteral("void MainWindow::actExportData()"));
        QCOMPARE(debugLines.first().text, QLatin1Char('"') + chooser.answer + QLatin1Char('"'));
        if (name.isEmpty()) {
            QCOMPARE(exports.count(), 0);
        } else {
            QCOMPARE(exports.count(), 1);
            QCOMPARE(exports.first().at(0).value<QWidget*>(), current);
            QCOMPARE(exports.first().at(1).toString(), chooser.answer);
        }
        QCOMPARE(QFile::exists(chooser.answer), written);
        if (written) {
            const QList<QByteArray> lines = readAll(chooser.answer).split('\n');
            // A header, one line per deal, each ending in CR LF.
            QCOMPARE(lines.size(), 1 + 9 + 1);
            QVERIFY(lines.last().isEmpty());
            for (int i = 0; i + 1 < lines.size(); ++i)
                QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
        }
    }

    // A window never shown has no pages: grouping, export and the tool
    // bar's entries do nothing.
    void withoutPagesTheChartAndExportActionsDoNothing()
    {
        QTemporaryDir noJournal;
        Json::Value config;
        MainWindowSettings settings;
        MainWindow window(settings, &config);
        QCOMPARE(window.pageStack()->count(), 0);
        Chooser chooser;
        chooser.answer = noJournal.filePath(QStringLiteral("x.txt"));
        chooser.install();
        QSignalSpy exports(&window, &MainWindow::needExport);
        window.actChartGroupByTrades();
        window.actChartGroupByDate();
        window.actExportData();
        QCOMPARE(chooser.calls, 0);
        QCOMPARE(exports.count(), 0);
        QVERIFY(window.findChildren<GraphicsWidget*>().isEmpty());
    }

    // "Group by date" first selects the Chart page, then switches its chart.
    void chartModeFromTheToolBar()
    {
        auto run = Run::start(true);
        QVERIFY(run);
        MainWindow& w = *run->window;
        auto* chart = page<GraphicsWidget>(w)->findChild<NEquityChart*>();
        QVERIFY(chart);
        const int byTrades = chart->mode();
        emit w.findChild<ToolBarWidget*>()->menuChartGroupByDate();
        QCOMPARE(w.pageStack()->currentWidget(), static_cast<QWidget*>(page<GraphicsWidget>(w)));
        const int byDate = chart->mode();
        QVERIFY(byDate != byTrades);
        w.actChartGroupByTrades();
        QCOMPARE(chart->mode(), byTrades);
        w.actChartGroupByDate();
        QCOMPARE(chart->mode(), byDate);
    }
};

QTEST_MAIN(MainWindowEditsTest)
#include "tst_mainwindowedits.moc"
