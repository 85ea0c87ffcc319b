// The main window's filter routing over a calculated journal: what the
// panel shows as pages change with the lock on and off, the jumps to a page
// with a prepared filter, the lists a reload brings, and the strategy names
// the pages' menus get.
#include <QAbstractItemView>
#include <QAction>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

#include "dealswidget.h"
#include "diarywidget.h"
#include "journalfixture.h"
#include "journalpage.h"
#include "mainwindow.h"
#include "pagejournal.h"
#include "pagewindow.h"
#include "positionswidget.h"
#include "strategymenu.h"
#include "summarywidget.h"
#include "toolbarwidget.h"
#include "tradeswidget.h"

typedef FiltersWidget::FilterData FilterData;
typedef QVector<DatabaseGateway::FilterEntry> Entries;
typedef QMap<QString, qint64> Ids;

namespace {

enum Jump { SummaryToTrades, DiaryToTrades, DiaryToSummary };

DatabaseGateway::FilterEntry entry(qint64 id, const char* name, bool active, bool checked = false)
{
    DatabaseGateway::FilterEntry e;
    e.id = id;
    e.name = QString::fromLatin1(name);
    e.active = active;
    e.checked = checked;
    return e;
}

QStringList checkedNames(const QMap<QString, FiltersWidget::FilterItem>& items)
{
    QStringList names;
    for (const FiltersWidget::FilterItem& item : items) {
        if (item.isChecked)
            names << item.name;
    }
    return names;
}

QDateTime at(int day, const QTime& time)
{
    return QDateTime(PageJournal::day(day), time);
}

// The texts of a strategy menu's submenu, separators left out.
QStringList submenuTexts(const StrategyMenu* menu)
{
    QStringList texts;
    if (!menu || !menu->submenu())
        return texts;
    for (QAction* action : menu->submenu()->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

} // namespace

class MainWindowFiltersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PageJournal> journal;
    std::unique_ptr<PageWindow> run;
    QMap<QString, QString> states;

    MainWindow& window() { return run->window(); }
    FiltersWidget* panel() { return run->panel(); }

    // A copy of what page `number` stores; a default record for a page
    // without one.
    FilterData stored(int number)
    {
        QWidget* page = run->page(number);
        switch (number) {
        case 2:
            return static_cast<SummaryWidget*>(page)->filterData();
        case 3:
            return static_cast<TradesWidget*>(page)->filterData();
        case 4:
            return static_cast<DiaryWidget*>(page)->filterData();
        case 6:
            return static_cast<DealsWidget*>(page)->filterData();
        default:
            qWarning("page %d keeps no filter the test can read", number);
            return FilterData();
        }
    }

    // Puts a state of its own for `name` into the panel and remembers it.
    void edit(const QString& name)
    {
        const int k = QStringLiteral("abdsx").indexOf(name) + 1;
        QVERIFY2(k > 0, qPrintable(name));
        FilterData f = panel()->filterData();
        f.from = at(1, QTime(k, 15)).addDays(-k);
        f.to = at(3, QTime(20, k)).addDays(k);
        f.flags.fromOn = true;
        f.flags.toOn = k % 2 == 1;
        f.flags.dayRangeOn = k % 2 == 0;
        f.dayFrom = QTime(9, k);
        f.dayTo = QTime(18, k);
        f.direction = k % 2 ? -1 : 1;
        f.minVolume = QString::number(k, 'f', 6);
        int bit = 0;
        for (auto* items : { &f.accounts, &f.traders, &f.symbols }) {
            for (FiltersWidget::FilterItem& item : *items)
                item.isChecked = (k + bit++) % 3 != 0;
        }
        panel()->setDataFromWidget(f);
        states.insert(name, PageWindow::describe(panel()->filterData()));
    }

    // The record a page without a stored filter hands back: today, every
    // item checked.
    QString fresh()
    {
        FilterData f;
        const FilterData lists = panel()->filterData();
        f.accounts = lists.accounts;
        f.traders = lists.traders;
        f.symbols = lists.symbols;
        for (auto* items : { &f.accounts, &f.traders, &f.symbols }) {
            for (FiltersWidget::FilterItem& item : *items)
                item.isChecked = true;
        }
        return PageWindow::describe(f);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        QVERIFY(PageWindow::prepare(journal));
    }

    void cleanupTestCase() { PageWindow::release(journal); }

    void init()
    {
        states.clear();
        run = std::make_unique<PageWindow>(*journal);
    }

    void cleanup() { run.reset(); }

    // Steps: "go:N" clicks page button N; "lock", "unlock"; "edit:x" puts
    // state x into the panel; "panel:x" (or "panel:fresh") checks the panel;
    // "stored:N=x" checks what page N stores; "times:on|off" checks the
    // panel's times of the period; "quiet" checks that the step before
    // moved no filter.
    void theLockDecidesWhatThePanelShows_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addRow("locked, every page keeps the panel; the Diary turns its times off")
            << QStringList { "edit:a", "go:2", "panel:a", "times:on", "go:4", "panel:a", "times:off",
                             "go:5", "panel:a", "go:6", "panel:a", "times:on", "go:1", "panel:a" };
        QTest::addRow("unlocking right after the start changes nothing")
            << QStringList { "edit:a", "unlock", "quiet", "panel:a", "go:2", "panel:fresh" };
        QTest::addRow("unlocked, A to B and back restores A")
            << QStringList { "unlock", "go:2", "edit:a", "go:6", "edit:b", "go:2", "panel:a",
                             "go:6", "panel:b", "stored:2=a", "go:4", "stored:6=b" };
        QTest::addRow("unlocked, the Positions page hands back a fresh record")
            << QStringList { "unlock", "go:5", "edit:a", "go:2", "edit:b", "go:5", "panel:fresh", "go:2", "panel:b" };
        QTest::addRow("locked on A, moved to B, unlocked: A gets the panel, the panel shows B's")
            << QStringList { "unlock", "go:2", "edit:s", "go:6", "edit:d", "go:2", "lock", "edit:x",
                             "go:6", "panel:x", "unlock", "stored:2=x", "panel:d", "edit:b", "go:4",
                             "stored:6=b", "stored:2=x" };
        QTest::addRow("locking again keeps the panel")
            << QStringList { "unlock", "go:3", "edit:a", "lock", "quiet", "go:4", "panel:a", "go:3", "panel:a" };
    }

    void theLockDecidesWhatThePanelShows()
    {
        QFETCH(QStringList, steps);
        QVERIFY(run->show());
        QSignalSpy saves(&window(), &MainWindow::saveFiltersDataToTab);
        QSignalSpy asks(&window(), &MainWindow::needFiltersDataFromTab);
        for (const QString& step : qAsConst(steps)) {
            const QString what = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            const QByteArray where = step.toUtf8();
            if (what == QLatin1String("quiet")) {
                QVERIFY2(saves.isEmpty() && asks.isEmpty(), where);
                continue;
            }
            saves.clear();
            asks.clear();
            if (what == QLatin1String("go")) {
                run->switchTo(arg.toInt());
                QVERIFY2(window().pageStack()->currentWidget() == run->page(arg.toInt()), where);
            } else if (what == QLatin1String("lock") || what == QLatin1String("unlock")) {
                run->toolBar()->toggleLock(what == QLatin1String("lock"));
                QVERIFY2(run->toolBar()->isLocked() == (what == QLatin1String("lock")), where);
            } else if (what == QLatin1String("edit")) {
                edit(arg);
            } else if (what == QLatin1String("panel")) {
                const QString expected = arg == QLatin1String("fresh") ? fresh() : states.value(arg);
                QVERIFY2(!expected.isEmpty(), where);
                QCOMPARE(PageWindow::describe(panel()->filterData()), expected);
            } else if (what == QLatin1String("stored")) {
                const int number = arg.section(QLatin1Char('='), 0, 0).toInt();
                QCOMPARE(PageWindow::describe(stored(number)), states.value(arg.section(QLatin1Char('='), 1)));
            } else if (what == QLatin1String("times")) {
                const FilterData d = panel()->filterData();
                const bool on = arg == QLatin1String("on");
                QVERIFY2(d.flags.timesEnabled == on, where);
                auto* beginTime = panel()->findChild<QDateTimeEdit*>(QStringLiteral("tBeginDT"));
                QVERIFY2(beginTime && beginTime->isEnabled() == (on && d.flags.fromOn), where);
            } else {
                QFAIL(where.constData());
            }
        }
    }

    void aJumpOpensItsPageWithAPreparedFilter_data()
    {
        QTest::addColumn<int>("jump");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("trader");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("lockedAfter");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("traders");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("toOn");
        QTest::addColumn<bool>("dayRangeOn");
        QTest::addColumn<QTime>("dayFrom");
        QTest::addColumn<int>("rows");

        // The panel before each jump: day 1 to day 3 with the end off, the
        // time-of-day window 09:00 to 18:00 on, "alpha" unchecked.
        const QStringList accounts { "A1", "A2" };
        const QStringList symbols { "RIM6", "SBER" };
        const QDateTime first = at(1, QTime(0, 0));
        const QDateTime last = at(3, QTime(23, 59, 59));
        const QTime nine(9, 0);
        QTest::addRow("a Summary row")
            << int(SummaryToTrades) << "A1" << "alpha" << "RIM6" << 0 << true << false << QStringList { "A1" }
            << QStringList { "alpha" } << QStringList { "RIM6" } << first << last << false << true << nine << 1;
        QTest::addRow("a Summary row of joined accounts and symbols")
            << int(SummaryToTrades) << QString() << "Beta" << QString() << 0 << true << false << accounts
            << QStringList { "Beta" } << symbols << first << last << false << true << nine << 3;
        QTest::addRow("a Summary row of a strategy the lists do not hold")
            << int(SummaryToTrades) << "A2" << "nobody" << "RIM6" << 0 << true << false << QStringList { "A2" }
            << QStringList() << QStringList { "RIM6" } << first << last << false << true << nine << 0;
        QTest::addRow("a Summary row, unlocked")
            << int(SummaryToTrades) << "A2" << "Beta" << "RIM6" << 0 << false << false << QStringList { "A2" }
            << QStringList { "Beta" } << QStringList { "RIM6" } << first << last << false << true << nine << 2;
        QTest::addRow("a Diary day to its trades, locked")
            << int(DiaryToTrades) << QString() << QString() << QString() << 3 << true << true << accounts
            << QStringList { "Beta" } << symbols << at(3, QTime(0, 0)) << last << true << true << nine << 2;
        QTest::addRow("a Diary day to its trades, unlocked")
            << int(DiaryToTrades) << QString() << QString() << QString() << 2 << false << false << accounts
            << QStringList { "Beta" } << symbols << at(2, QTime(0, 0)) << at(2, QTime(23, 59, 59)) << true << true
            << nine << 1;
        QTest::addRow("a Diary day to its summary")
            << int(DiaryToSummary) << QString() << QString() << QString() << 2 << true << false << accounts
            << QStringList { "Beta" } << symbols << at(2, QTime(0, 0)) << at(2, QTime(23, 59, 59)) << true << false
            << QTime(0, 0) << 1;
    }

    void aJumpOpensItsPageWithAPreparedFilter()
    {
        QFETCH(int, jump);
        QFETCH(QString, account);
        QFETCH(QString, trader);
        QFETCH(QString, symbol);
        QFETCH(int, day);
        QFETCH(bool, locked);
        QFETCH(bool, lockedAfter);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, traders);
        QFETCH(QStringList, symbols);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, toOn);
        QFETCH(bool, dayRangeOn);
        QFETCH(QTime, dayFrom);
        QFETCH(int, rows);

        QVERIFY(run->show());
        run->toolBar()->toggleLock(locked);
        run->switchTo(jump == SummaryToTrades ? 2 : 4);
        FilterData before = panel()->filterData();
        before.from = at(1, QTime(0, 0));
        before.to = at(3, QTime(23, 59, 59));
        before.flags.fromOn = true;
        before.flags.toOn = false;
        before.flags.dayRangeOn = true;
        before.dayFrom = QTime(9, 0);
        before.dayTo = QTime(18, 0);
        before.traders[QStringLiteral("alpha")].isChecked = false;
        panel()->setDataFromWidget(before);
        const QString panelBefore = PageWindow::describe(panel()->filterData());
        const QString diaryBefore = PageWindow::describe(stored(4));

        QSignalSpy refreshed(&window(), &MainWindow::refreshed);
        const int target = jump == DiaryToSummary ? 2 : 3;
        // As the pages ask for it (the Diary page never asks for its summary).
        if (jump == SummaryToTrades)
            emit static_cast<SummaryWidget*>(run->page(2))->needTrades(account, trader, symbol);
        else if (jump == DiaryToTrades)
            emit static_cast<DiaryWidget*>(run->page(4))->needTrades(PageJournal::day(day));
        else
            emit static_cast<DiaryWidget*>(run->page(4))->needSummary(PageJournal::day(day));

        QCOMPARE(window().pageStack()->currentWidget(), run->page(target));
        QCOMPARE(run->toolBar()->isLocked(), lockedAfter);
        const char* button = target == 3 ? "btnTrades" : "btnSummary";
        QVERIFY(run->toolBar()->findChild<QPushButton*>(QString::fromLatin1(button))->isChecked());

        const FilterData record = stored(target);
        QCOMPARE(checkedNames(record.accounts), accounts);
        QCOMPARE(checkedNames(record.traders), traders);
        QCOMPARE(checkedNames(record.symbols), symbols);
        QCOMPARE(record.from, from);
        QCOMPARE(record.to, to);
        QVERIFY(record.flags.fromOn);
        QCOMPARE(record.flags.toOn, toOn);
        QCOMPARE(record.flags.dayRangeOn, dayRangeOn);
        QCOMPARE(record.dayFrom, dayFrom);
        QVERIFY(!record.joinAccounts && !record.joinTraders && !record.joinSymbols);
        QVERIFY(record.flags.longShortWords && record.flags.timesEnabled && record.flags.dayRangeEnabled);
        QCOMPARE(record.flags.joinVisible, target == 2);

        // One refresh with the stored record, which the panel shows too; the
        // button's switch finds nothing changed.
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(qvariant_cast<QWidget*>(refreshed.at(0).at(0)), run->page(target));
        QVERIFY(refreshed.at(0).at(1).value<FilterData>() == record);
        QCOMPARE(PageWindow::describe(panel()->filterData()), PageWindow::describe(record));
        QAbstractItemModel* shown = PageWindow::shownModel(run->page(target));
        QVERIFY(shown);
        QCOMPARE(shown->rowCount(), rows);

        // Only the jump from a Summary row stores the panel in its source
        // page; from the Diary, an unlocked page change does.
        if (jump == SummaryToTrades || !locked)
            QCOMPARE(PageWindow::describe(stored(jump == SummaryToTrades ? 2 : 4)), panelBefore);
        else
            QCOMPARE(PageWindow::describe(stored(4)), diaryBefore);
    }

    void theListsMakeAFreshRecord_data()
    {
        QTest::addColumn<Entries>("accounts");
        QTest::addColumn<Entries>("traders");
        QTest::addColumn<Ids>("accountIds");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("hidden");
        QTest::addRow("two accounts of one name")
            << Entries { entry(4, "A", true), entry(9, "A", true, true), entry(2, "B", false) }
            << Entries { entry(1, "alpha", true) } << Ids { { "A", 9 }, { "B", 2 } }
            << QStringList { "alpha" } << QStringList();
        QTest::addRow("active and hidden strategies")
            << Entries { entry(4, "A", true, true) }
            << Entries { entry(1, "alpha", true), entry(2, "Beta", false), entry(3, "gamma", true, true) }
            << Ids { { "A", 4 } } << QStringList { "alpha", "gamma" } << QStringList { "Beta" };
        QTest::addRow("nothing") << Entries() << Entries() << Ids() << QStringList()
                                 << QStringList();
    }

    void theListsMakeAFreshRecord()
    {
        QFETCH(Entries, accounts);
        QFETCH(Entries, traders);
        QFETCH(Ids, accountIds);
        QFETCH(QStringList, active);
        QFETCH(QStringList, hidden);
        QVERIFY(window().activeStrategies().isEmpty() && window().hiddenStrategies().isEmpty());
        QSignalSpy updated(&window(), &MainWindow::filtersUpdated);
        window().reqRecvFilters(accounts, traders, Entries { entry(5, "RIM6", true) });
        QCOMPARE(updated.count(), 1);
        const FilterData record = updated.at(0).at(0).value<FilterData>();

        Ids ids;
        for (const FiltersWidget::FilterItem& item : record.accounts) {
            ids.insert(item.name, item.id);
            QVERIFY(item.isChecked);
        }
        QCOMPARE(ids, accountIds);
        for (const DatabaseGateway::FilterEntry& e : qAsConst(traders)) {
            QVERIFY(record.traders.contains(e.name));
            QCOMPARE(record.traders.value(e.name).isActive, e.active);
            QVERIFY(record.traders.value(e.name).isChecked);
        }
        QCOMPARE(record.symbols.keys(), QStringList { "RIM6" });
        QCOMPARE(window().activeStrategies(), active);
        QCOMPARE(window().hiddenStrategies(), hidden);

        const FilterData::Flags flags = record.flags;
        QVERIFY(flags.enabled && !flags.joinVisible && !flags.longShortWords);
        QVERIFY(flags.datesEnabled && flags.timesEnabled && flags.dayRangeEnabled);
        QVERIFY(flags.fromOn && flags.toOn && !flags.dayRangeOn);
        QCOMPARE(record.from, QDateTime(QDate::currentDate(), QTime(0, 0)));
        QCOMPARE(record.to, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        QCOMPARE(record.dayFrom, QTime(0, 0));
        QCOMPARE(record.dayTo, QTime(23, 59, 59));
        QCOMPARE(record.direction, 0);
        QVERIFY(record.minVolume.isEmpty() && record.maxVolume.isEmpty());
        QVERIFY(!record.joinAccounts && !record.joinTraders && !record.joinSymbols && !record.showHidden);
        QCOMPARE(record.mode, 0);
    }

    // A reload made on a later day than the panel's period: the record has
    // today, the panel takes only the lists and keeps its marks.
    void aReloadChangesOnlyTheLists()
    {
        QVERIFY(run->show());
        QStringList names = window().activeStrategies();
        names.sort();
        QCOMPARE(names, (QStringList { "Beta", "alpha" }));
        FilterData f = panel()->filterData();
        f.from = at(1, QTime(8, 0));
        f.to = at(2, QTime(19, 0));
        f.accounts[QStringLiteral("A2")].isChecked = false;
        panel()->setDataFromWidget(f);
        const FilterData before = panel()->filterData();

        Entries accounts;
        QVERIFY(journal->gateway()->fillFilterEntries(DatabaseGateway::Accounts, &accounts, true));
        Entries traders;
        QVERIFY(journal->gateway()->fillFilterEntries(DatabaseGateway::Traders, &traders, true));
        Entries symbols;
        QVERIFY(journal->gateway()->fillFilterEntries(DatabaseGateway::Symbols, &symbols, true));
        accounts << entry(99, "A3", true);
        QSignalSpy updated(&window(), &MainWindow::filtersUpdated);
        window().reqRecvFilters(accounts, traders, symbols);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).value<FilterData>().from.date(), QDate::currentDate());

        const FilterData after = panel()->filterData();
        QCOMPARE(after.from, before.from);
        QCOMPARE(after.to, before.to);
        QCOMPARE(checkedNames(after.accounts), (QStringList { "A1", "A3" }));
        QCOMPARE(after.traders, before.traders);
        QCOMPARE(after.symbols, before.symbols);

        // The real reload: the new name goes, the marks stay.
        window().actUpdateFilters();
        const FilterData reloaded = panel()->filterData();
        QCOMPARE(reloaded.from, before.from);
        QCOMPARE(reloaded.to, before.to);
        QCOMPARE(checkedNames(reloaded.accounts), QStringList { "A1" });
        QCOMPARE(reloaded.accounts.keys(), (QStringList { "A1", "A2" }));
    }

    void thePagesHaveTheStrategyNamesWhenTheirEmitReturns_data()
    {
        QTest::addColumn<int>("number");
        QTest::addRow("Trades") << 3;
        QTest::addRow("Positions") << 5;
        QTest::addRow("Deals") << 6;
    }

    void thePagesHaveTheStrategyNamesWhenTheirEmitReturns()
    {
        QFETCH(int, number);
        QVERIFY(run->show());
        Entries lists[3];
        for (int i = 0; i < 3; ++i)
            QVERIFY(journal->gateway()->fillFilterEntries(DatabaseGateway::Accounts + i, &lists[i], true));
        lists[1] << entry(999, "gamma", false);
        window().reqRecvFilters(lists[0], lists[1], lists[2]);
        QStringList names = window().activeStrategies();
        names.sort();
        QCOMPARE(names, (QStringList { "Beta", "alpha" }));
        QCOMPARE(window().hiddenStrategies(), QStringList { "gamma" });
        run->switchTo(number);
        JournalPage* page = run->page(number);

        QVector<QString> active { QStringLiteral("stale") };
        QVector<QString> hidden;
        if (number == 3)
            emit static_cast<TradesWidget*>(page)->updateTradersList(&active, &hidden);
        else if (number == 5)
            emit static_cast<PositionsWidget*>(page)->updateTradersList(&active, &hidden);
        else
            emit static_cast<DealsWidget*>(page)->updateTradersList(&active, &hidden);
        QCOMPARE(active, window().activeStrategies().toVector());
        QCOMPARE(hidden, QVector<QString> { "gamma" });

        auto* table = page->findChild<QAbstractItemView*>(QStringLiteral("tblMain"));
        QVERIFY(table && table->model() && table->model()->rowCount() > 0);
        table->selectionModel()->select(table->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        std::unique_ptr<StrategyMenu> menu;
        if (number == 3)
            menu = static_cast<TradesWidget*>(page)->contextMenu(TradesWidget::MenuTable::Trades);
        else if (number == 5)
            menu = static_cast<PositionsWidget*>(page)->contextMenu();
        else
            menu = static_cast<DealsWidget*>(page)->contextMenu();
        QVERIFY(menu);
        const QStringList texts = submenuTexts(menu.get());
        QCOMPARE(texts.mid(texts.size() - 3), (QStringList { "alpha", "Beta", "gamma" }));
    }
};

QTEST_MAIN(MainWindowFiltersTest)
#include "tst_mainwindowfilters.moc"
