#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "contextmenudriver.h"
#include "databasegateway.h"
#include "journaltesting.h"
#include "pagejournal.h"
#include "referencesowner.h"
#include "referenceswidget.h"
#include "tablemodel.h"

namespace {

enum Page { Accounts, Traders, Symbols, Usd };

const char* const kTables[] = {"tblAccounts", "tblTraders", "tblSymbols", "tblUSD"};

QTableView* tableOf(ReferencesWidget& w, int page)
{
    auto* table = w.findChild<QTableView*>(QLatin1String(kTables[page]));
    if (!table)
        qWarning("no %s", kTables[page]);
    return table;
}

TableModel* model(const QVariantList& headers, const QList<QVariantList>& rows)
{
    auto* m = new TableModel;
    m->setContents(headers, rows);
    return m;
}

// Accounts or strategies with these ids, in this order.
TableModel* names(const QList<qlonglong>& ids)
{
    QList<QVariantList> rows;
    for (qlonglong id : ids)
        rows << QVariantList {id, QStringLiteral("N%1").arg(id), QString()};
    return model({"ID", "Name", "Visible"}, rows);
}

struct Ticker
{
    qlonglong id;
    QVariant platform; // invalid: an empty cell
    QString name;
};

TableModel* tickers(const QList<Ticker>& list)
{
    QList<QVariantList> rows;
    for (const Ticker& t : list)
        rows << QVariantList {t.id, t.platform, "MICEX", t.name, t.name, "RUR", 0.5, 0.1, 1.0, 0.01, "", 1, ""};
    return model({"ID", "market_platform", "Market", "Name", "FullName", "Currency", "Commission", "BrokerCommission",
                  "Lot", "Step", "Description", "is_active", "Visible"},
                 rows);
}

TableModel* rates(const QList<QDate>& dates)
{
    QList<QVariantList> rows;
    for (const QDate& d : dates)
        rows << QVariantList {d, 60.5, 0};
    return model({"Date", "USD Rate", "RTS Upd"}, rows);
}

QVariantList headersOf(const QAbstractItemModel& m)
{
    QVariantList headers;
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal);
    return headers;
}

// A model of one row for the page.
TableModel* onePageModel(int page)
{
    if (page == Symbols)
        return tickers({{1, 1, QStringLiteral("SBER")}});
    if (page == Usd)
        return rates({QDate(2013, 3, 5)});
    return names({1});
}

void installOn(ReferencesWidget& w, int page, QAbstractTableModel* m)
{
    switch (page) {
    case Accounts: w.updateAccounts(m); break;
    case Traders: w.updateTraders(m); break;
    case Symbols: w.updateSymbols(m); break;
    default: w.updateUSD(m); break;
    }
}

QList<int> hiddenColumns(QTableView* table)
{
    QList<int> hidden;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            hidden << c;
    }
    return hidden;
}

void selectViewRows(QTableView* table, const QList<int>& rows)
{
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 2),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

using MenuDriver = ContextMenuDriver;

// Every request and change the window sends, as text.
class Log : public QObject
{
public:
    explicit Log(ReferencesWidget* w)
    {
        const auto request = [this](const char* name) {
            return [this, name](ReferencesWidget* wdt, QAbstractTableModel* m) {
                lines << QStringLiteral("%1 %2").arg(QLatin1String(name), m ? QStringLiteral("held") : "null");
                windows << wdt;
                models << m;
            };
        };
        connect(w, &ReferencesWidget::needAccounts, this, request("accounts"));
        connect(w, &ReferencesWidget::needTraders, this, request("traders"));
        connect(w, &ReferencesWidget::needSymbols, this, request("symbols"));
        connect(w, &ReferencesWidget::needUSD, this, request("usd"));
        const auto state = [this](const char* name) {
            return [this, name](qlonglong id, bool active) {
                lines << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(id).arg(active);
            };
        };
        connect(w, &ReferencesWidget::setAccountsState, this, state("account"));
        connect(w, &ReferencesWidget::setTradersState, this, state("trader"));
        connect(w, &ReferencesWidget::setSymbolsState, this, state("symbol"));
        connect(w, qOverload<int, QString>(&ReferencesWidget::needUpdateTicker), this,
                [this](int platform, const QString& t) { lines << QStringLiteral("ticker %1 %2").arg(platform).arg(t); });
        connect(w, qOverload<QString>(&ReferencesWidget::needUpdateTicker), this,
                [this](const QString& t) { lines << QStringLiteral("ticker %1").arg(t); });
        connect(w, &ReferencesWidget::needUpdateUSD, this, [this](const QDate& from, const QDate& to) {
            lines << QStringLiteral("usd %1 %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        });
    }

    QStringList lines;
    QList<ReferencesWidget*> windows;
    QList<QAbstractTableModel*> models;
};

} // namespace

class ReferencesWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<FiltersWidget::FilterData>();
        qRegisterMetaType<QAbstractTableModel*>();
        qRegisterMetaType<ReferencesWidget*>();
    }

    void theFormIsTheReferencesForm()
    {
        ReferencesWidget w;
        QCOMPARE(w.objectName(), QStringLiteral("ReferencesWidget"));
        QCOMPARE(w.windowTitle(), QStringLiteral("References"));
        QVERIFY(w.isModal());
        auto* list = w.findChild<QListWidget*>(QStringLiteral("listWidget"));
        auto* stack = w.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QVERIFY(list && stack);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        QCOMPARE(items, QStringList({"Accounts", "Traders", "Tickers", "USD"}));
        QVERIFY(!list->isSortingEnabled());
        QVERIFY(list->alternatingRowColors());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->currentRow(), 0);
        const QStringList pages {"pgAccounts", "pgTraders", "pgSymbols", "pgUSD"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(stack->widget(i)->objectName(), pages.at(i));
            QTableView* table = tableOf(w, i);
            QVERIFY(table);
            QVERIFY(stack->widget(i)->isAncestorOf(table));
            QCOMPARE(table->focusPolicy(), Qt::NoFocus);
            QCOMPARE(table->frameShape(), QFrame::NoFrame);
            QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
            QVERIFY(table->alternatingRowColors());
            QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(table->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
            QVERIFY(table->showGrid());
            QVERIFY(!table->horizontalHeader()->highlightSections());
            QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(table->isSortingEnabled(), i != Usd);
            QCOMPARE(table->verticalHeader()->isHidden(), i == Usd);
            QCOMPARE(qobject_cast<QSortFilterProxyModel*>(table->model()) != nullptr, i != Usd);
        }
        auto* from = w.findChild<QDateEdit*>(QStringLiteral("dUSDFrom"));
        auto* to = w.findChild<QDateEdit*>(QStringLiteral("dUSDTo"));
        auto* download = w.findChild<QPushButton*>(QStringLiteral("btnUSDDownload"));
        QVERIFY(from && to && download);
        QVERIFY(from->calendarPopup() && to->calendarPopup());
        QCOMPARE(from->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(to->date(), QDate::currentDate());
        QCOMPARE(download->text(), QStringLiteral("Download"));
        // The list moves the pages.
        list->setCurrentRow(2);
        QCOMPARE(stack->currentIndex(), 2);
        list->setCurrentRow(3);
        QCOMPARE(stack->currentIndex(), 3);
    }

    // Every show asks for all four pages, in order, with the models held.
    void showingAsksForEveryPage()
    {
        ReferencesWidget w;
        Log log(&w);
        QList<QAbstractTableModel*> given;
        // The main window's part: a new model the first time, then the same one refilled.
        const auto answer = [&](int page) {
            return [&, page](ReferencesWidget* wdt, QAbstractTableModel* held) {
                QAbstractTableModel* m = held ? held : (page == Usd ? rates({QDate(2013, 3, 5)}) : names({1}));
                given << m;
                installOn(*wdt, page, m);
            };
        };
        connect(&w, &ReferencesWidget::needAccounts, this, answer(Accounts));
        connect(&w, &ReferencesWidget::needTraders, this, answer(Traders));
        connect(&w, &ReferencesWidget::needSymbols, this, answer(Symbols));
        connect(&w, &ReferencesWidget::needUSD, this, answer(Usd));
        w.show();
        QCOMPARE(log.lines, QStringList({"accounts null", "traders null", "symbols null", "usd null"}));
        QCOMPARE(log.windows, QList<ReferencesWidget*>({&w, &w, &w, &w}));
        QCOMPARE(given.size(), 4);
        for (int page = 0; page < 4; ++page) {
            QTableView* table = tableOf(w, page);
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(table->model());
            QCOMPARE(proxy ? proxy->sourceModel() : table->model(), given.at(page));
        }
        w.hide();
        log.lines.clear();
        log.models.clear();
        w.show();
        QCOMPARE(log.lines, QStringList({"accounts held", "traders held", "symbols held", "usd held"}));
        QCOMPARE(log.models, given.mid(0, 4));
        QCOMPARE(given.mid(4), given.mid(0, 4));
    }

    // A new model replaces and deletes the held one; the same one, or
    // none, keeps it. The id columns are hidden after each update.
    void installingAModel_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addRow("accounts") << int(Accounts) << QList<int>({0});
        QTest::addRow("strategies") << int(Traders) << QList<int>({0});
        QTest::addRow("tickers") << int(Symbols) << QList<int>({0, 1, 11});
        QTest::addRow("USD: nothing hidden") << int(Usd) << QList<int>();
    }

    void installingAModel()
    {
        QFETCH(int, page);
        QFETCH(QList<int>, hidden);
        const auto make = [page]() { return onePageModel(page); };
        auto w = std::make_unique<ReferencesWidget>();
        QTableView* table = tableOf(*w, page);
        QPointer<TableModel> first = make();
        installOn(*w, page, first);
        QCOMPARE(hiddenColumns(table), hidden);
        QVERIFY(first);
        QCOMPARE(first->parent(), static_cast<QObject*>(w.get()));

        // Shown columns come back hidden when the same model is given again,
        // after a refill too; a null model changes nothing.
        for (int c = 0; c < table->model()->columnCount(); ++c)
            table->setColumnHidden(c, false);
        first->setContents(headersOf(*first), {});
        installOn(*w, page, first);
        QVERIFY(first);
        QCOMPARE(hiddenColumns(table), page == Usd ? QList<int>() : hidden);
        installOn(*w, page, nullptr);
        QVERIFY(first);

        QPointer<TableModel> second = make();
        installOn(*w, page, second);
        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(hiddenColumns(table), hidden);
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(table->model());
        QCOMPARE(proxy ? proxy->sourceModel() : table->model(), second.data());
        w.reset();
        QVERIFY(!second);
    }

    // "Disable" and "Activate" send the selected ids, read through the
    // sorted view, in ascending order; the table is left as it is.
    void stateEntriesSendAscendingIds_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("menu");
        const QStringList plain {"Disable", "Activate"};
        const QStringList withUpdate {"Update", "-", "Disable", "Activate"};
        QTest::addRow("accounts, Disable") << int(Accounts) << "Disable" << QStringList({"account 20 0", "account 30 0"})
                                           << plain;
        QTest::addRow("accounts, Activate") << int(Accounts) << "Activate"
                                            << QStringList({"account 20 1", "account 30 1"}) << plain;
        QTest::addRow("strategies, Disable") << int(Traders) << "Disable"
                                             << QStringList({"trader 20 0", "trader 30 0"}) << plain;
        QTest::addRow("tickers, Disable") << int(Symbols) << "Disable" << QStringList({"symbol 20 0", "symbol 30 0"})
                                          << withUpdate;
        QTest::addRow("tickers, Activate") << int(Symbols) << "Activate"
                                           << QStringList({"symbol 20 1", "symbol 30 1"}) << withUpdate;
        QTest::addRow("accounts, no choice") << int(Accounts) << "" << QStringList() << plain;
    }

    void stateEntriesSendAscendingIds()
    {
        QFETCH(int, page);
        QFETCH(QString, choice);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, menu);

        ReferencesWidget w;
        Log log(&w);
        installOn(w, page, page == Symbols ? tickers({{30, 1, "C"}, {10, 1, "A"}, {20, 1, "B"}}) : names({30, 10, 20}));
        QTableView* table = tableOf(w, page);
        w.resize(900, 500);
        w.show();
        log.lines.clear();
        log.models.clear();
        table->sortByColumn(0, Qt::DescendingOrder);
        // Shown: 30, 20, 10; the first two are chosen.
        QCOMPARE(table->model()->index(0, 0).data().toLongLong(), 30);
        selectViewRows(table, {1, 0});
        MenuDriver driver(choice);
        const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
        if (page == Accounts)
            w.contextAccounts(at);
        else if (page == Traders)
            w.contextTraders(at);
        else
            w.contextSymbols(at);
        QCOMPARE(driver.entries, menu);
        QCOMPARE(log.lines, sent);
        // Nothing is asked again: the "Visible" column waits for the next fill.
        QVERIFY(log.models.isEmpty());
    }

    // The three selected ids 30, 10 and 20 go out as 10, 20, 30.
    void threeSelectedAccountsGoOutAscending()
    {
        ReferencesWidget w;
        Log log(&w);
        w.updateAccounts(names({30, 10, 20}));
        QTableView* table = tableOf(w, Accounts);
        table->selectAll();
        MenuDriver driver(QStringLiteral("Disable"));
        w.contextAccounts(QPoint(5, 5));
        QCOMPARE(log.lines, QStringList({"account 10 0", "account 20 0", "account 30 0"}));
    }

    // No menu opens without a model or without a selected row.
    void menusNeedAModelAndASelection_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("withModel");
        for (int page = 0; page < 4; ++page) {
            QTest::addRow("%s without a model", kTables[page]) << page << false;
            QTest::addRow("%s without a selection", kTables[page]) << page << true;
        }
    }

    void menusNeedAModelAndASelection()
    {
        QFETCH(int, page);
        QFETCH(bool, withModel);
        ReferencesWidget w;
        Log log(&w);
        if (withModel)
            installOn(w, page, onePageModel(page));
        else
            tableOf(w, page)->selectAll();
        MenuDriver driver(QStringLiteral("Disable"));
        switch (page) {
        case Accounts: w.contextAccounts(QPoint(5, 5)); break;
        case Traders: w.contextTraders(QPoint(5, 5)); break;
        case Symbols: w.contextSymbols(QPoint(5, 5)); break;
        default: w.contextUSD(QPoint(5, 5)); break;
        }
        QCoreApplication::processEvents();
        QVERIFY(!driver.shown());
        QVERIFY(log.lines.isEmpty());
    }

    // "Update" asks once per ticker, in the order of the names, with the
    // platform of the row read last; platform 0 or none goes without it.
    void updateAsksOncePerTicker()
    {
        ReferencesWidget w;
        Log log(&w);
        w.updateSymbols(tickers({{1, 101, "SBER"}, {2, 0, "LKOH"}, {3, 121, "SBER"}, {4, QVariant(), "GAZP"},
                                 {5, 122, "RIM6"}}));
        QTableView* table = tableOf(w, Symbols);
        table->selectAll();
        MenuDriver driver(QStringLiteral("Update"));
        w.contextSymbols(QPoint(5, 5));
        QCOMPARE(log.lines, QStringList({"ticker GAZP", "ticker LKOH", "ticker 122 RIM6", "ticker 121 SBER"}));
    }

    void usdUpdateAsksOneDayAtATime()
    {
        ReferencesWidget w;
        Log log(&w);
        w.updateUSD(rates({QDate(2013, 3, 7), QDate(2013, 3, 5), QDate(2013, 3, 6), QDate(2013, 3, 1)}));
        QTableView* table = tableOf(w, Usd);
        selectViewRows(table, {2, 0, 1});
        MenuDriver driver(QStringLiteral("Update"));
        w.contextUSD(QPoint(5, 5));
        QCOMPARE(driver.entries, QStringList({"Update"}));
        QCOMPARE(log.lines, QStringList({"usd 2013-03-05 2013-03-05", "usd 2013-03-06 2013-03-06",
                                         "usd 2013-03-07 2013-03-07"}));
    }

    void downloadSendsThePeriodAsItStands()
    {
        ReferencesWidget w;
        Log log(&w);
        w.findChild<QDateEdit*>(QStringLiteral("dUSDFrom"))->setDate(QDate(2013, 3, 9));
        w.findChild<QDateEdit*>(QStringLiteral("dUSDTo"))->setDate(QDate(2013, 3, 2));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnUSDDownload")), Qt::LeftButton);
        QCOMPARE(log.lines, QStringList({"usd 2013-03-09 2013-03-02"}));
    }

    // A double click on the page list asks again for the current page only.
    void refreshAsksForTheCurrentPage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("asked");
        QTest::addRow("accounts") << 0 << "accounts held";
        QTest::addRow("strategies") << 1 << "traders null";
        QTest::addRow("tickers") << 2 << "symbols null";
        QTest::addRow("USD") << 3 << "usd null";
    }

    void refreshAsksForTheCurrentPage()
    {
        QFETCH(int, row);
        QFETCH(QString, asked);
        ReferencesWidget w;
        Log log(&w);
        w.updateAccounts(names({1}));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("listWidget"));
        list->setCurrentRow(row);
        w.refreshClicked(list);
        QVERIFY(log.lines.isEmpty());
        emit list->itemDoubleClicked(list->item(row));
        QCOMPARE(log.lines, QStringList({asked}));
        w.refreshClicked(&w);
        QCOMPARE(log.lines.size(), 2);
    }

    void theFilterAnswerIsTheWholeDay()
    {
        ReferencesWidget w;
        QSignalSpy sent(&w, &ReferencesWidget::sendFiltersData);
        QWidget other;
        w.requestFiltersData(&other);
        w.requestFiltersData(nullptr);
        QCOMPARE(sent.count(), 0);
        w.requestFiltersData(&w);
        QCOMPARE(sent.count(), 1);
        const auto d = sent.at(0).at(0).value<FiltersWidget::FilterData>();
        QList<bool> flags;
        for (int i = 0; i < FiltersWidget::FilterData::Flags::Count; ++i)
            flags << d.flags[i];
        QCOMPARE(flags, QList<bool>({false, false, true, true, true, true, true, true, false}));
        // Everything else as a fresh record has it, over the whole of today.
        FiltersWidget::FilterData expected;
        expected.flags = d.flags;
        expected.from = QDateTime(QDate::currentDate(), QTime(0, 0, 0));
        expected.to = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        QVERIFY(d == expected);
        QCOMPARE(d.dayFrom, QTime(0, 0, 0));
        QCOMPARE(d.dayTo, QTime(23, 59, 59));
        QCOMPARE(d.mode, 0);
    }

    // With the journal behind it: the pages show the journal's lists, and
    // "Disable" hides the account in the journal without refilling the page.
    void overTheJournal()
    {
        PageJournal journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        DatabaseGateway* gateway = journal.gateway();
        ReferencesWidget w;
        Log log(&w);
        ReferencesOwner::serve(&w, gateway, this);
        connect(&w, &ReferencesWidget::setAccountsState, this, [gateway](qlonglong id, bool active) {
            QVERIFY(gateway->changeActiveState(DatabaseGateway::Accounts, id, active));
        });
        w.resize(900, 500);
        w.show();
        QCOMPARE(log.lines.size(), 4);

        QTableView* accounts = tableOf(w, Accounts);
        QTableView* symbols = tableOf(w, Symbols);
        QCOMPARE(accounts->model()->rowCount(), 2);
        QStringList hiddenHeaders;
        for (int c : hiddenColumns(symbols))
            hiddenHeaders << symbols->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(hiddenHeaders, QStringList({"ID", "market_platform", "is_active"}));
        QCOMPARE(hiddenColumns(tableOf(w, Traders)), QList<int>({0}));
        QCOMPARE(hiddenColumns(tableOf(w, Usd)), QList<int>());

        const qlonglong a1 = journal.accountId(QStringLiteral("A1"));
        int row = -1;
        for (int r = 0; r < accounts->model()->rowCount(); ++r) {
            if (accounts->model()->index(r, 0).data().toLongLong() == a1)
                row = r;
        }
        QVERIFY(row >= 0);
        QCOMPARE(accounts->model()->index(row, 2).data().toString(), QString());
        selectViewRows(accounts, {row});
        log.lines.clear();
        MenuDriver driver(QStringLiteral("Disable"));
        w.contextAccounts(accounts->visualRect(accounts->model()->index(row, 1)).center());
        QCOMPARE(log.lines, QStringList({QStringLiteral("account %1 0").arg(a1)}));
        QVariant active;
        QVERIFY(JournalTesting::run(journal.side(), QStringLiteral("select is_active from accounts where id = ?"),
                                    {a1}, &active));
        QCOMPARE(active.toInt(), 0);
        // The page is not refilled until it is asked for again.
        QCOMPARE(accounts->model()->index(row, 2).data().toString(), QString());
        w.needRefresh();
        QCOMPARE(accounts->model()->index(row, 2).data().toString(), QStringLiteral("Hidden"));
    }
};

QTEST_MAIN(ReferencesWidgetTest)
#include "tst_referenceswidget.moc"
