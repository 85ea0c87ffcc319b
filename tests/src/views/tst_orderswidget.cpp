#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <json/json.h>

#include <memory>

#include "delegatepainting.h"
#include "orderswidget.h"
#include "pagejournal.h"
#include "tablemodel.h"

typedef FiltersWidget::FilterData FilterData;

namespace {

// Orders table columns.
const int kPriceColumn = 6;
const int kVolColumn = 7;
const int kOrderNumColumn = 10;
// Deals table columns.
const int kValidColumn = 10;

// A view configuration whose "orders" member is `orders`: a map of column
// to width (numbers or texts), a list, or nothing at all.
Json::Value ordersConfig(const QVariant& orders)
{
    Json::Value config(Json::objectValue);
    if (orders.type() == QVariant::Map) {
        Json::Value& widths = config["orders"] = Json::Value(Json::objectValue);
        const QVariantMap map = orders.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            widths[it.key().toStdString()] = it.value().type() == QVariant::String
                ? Json::Value(it.value().toString().toStdString())
                : Json::Value(it.value().toInt());
        }
    } else if (orders.type() == QVariant::List) {
        for (const QVariant& v : orders.toList())
            config["orders"].append(v.toInt());
    }
    return config;
}

// The integer members of "orders" and the names of the other keys.
QVariantMap storedWidths(const Json::Value& config)
{
    QVariantMap stored;
    for (const std::string& key : config.getMemberNames()) {
        if (key != "orders") {
            stored.insert(QString::fromStdString(key), QStringLiteral("other"));
            continue;
        }
        for (const std::string& column : config[key].getMemberNames())
            stored.insert(QString::fromStdString(column), config[key][column].asInt());
    }
    return stored;
}

QTableView* table(OrdersWidget& page, const char* name)
{
    auto* view = page.findChild<QTableView*>(QLatin1String(name));
    if (!view)
        qFatal("no table %s", name);
    return view;
}

QTabWidget* pane(OrdersWidget& page)
{
    return page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
}

bool paneOpen(OrdersWidget& page)
{
    return pane(page)->isVisibleTo(&page);
}

QString visibleColumns(QTableView* view)
{
    QStringList shown;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            shown << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    return shown.join(QLatin1Char(','));
}

DatabaseGateway::RequestFilters dealsOf(qlonglong order)
{
    DatabaseGateway::RequestFilters r;
    r.orderIds = {order};
    return r;
}

// The main window's side of the page: refreshes fill table 8 into the
// model the page sends, the deals of an order fill table 7 for that order
// number into the deals model the page sends.
class Window : public QObject
{
    Q_OBJECT
public:
    Window(OrdersWidget& page, PageJournal& journal)
        : page(page)
        , journal(journal)
    {
        connect(&page, &OrdersWidget::refreshed, this, &Window::refreshOrders);
        connect(&page, &OrdersWidget::needDeals, this, &Window::dealsByOrder);
    }

    void refresh() { page.refreshClicked(&page, FilterData()); }

    OrdersWidget& page;
    PageJournal& journal;
    QList<qlonglong> asked;
    QList<QAbstractTableModel*> sentModels;

private:
    void refreshOrders(OrdersWidget* wdt, FilterData, QAbstractTableModel* model)
    {
        TableModel* fresh = model ? nullptr : new TableModel;
        if (journal.gateway()->fillModel(8, PageJournal::everything(), model ? model : fresh))
            wdt->updateOrders(model ? model : fresh);
        else
            delete fresh;
    }

    void dealsByOrder(OrdersWidget* wdt, qlonglong order, QAbstractTableModel* model)
    {
        asked << order;
        sentModels << model;
        if (order <= 0)
            return;
        TableModel* fresh = model ? nullptr : new TableModel;
        if (journal.gateway()->fillModel(7, dealsOf(order), model ? model : fresh))
            wdt->updateDeals(model ? model : fresh);
        else
            delete fresh;
    }
};

// A page with the window's side, shown and filled once.
struct ShownPage
{
    explicit ShownPage(PageJournal& journal, const Json::Value& initial = Json::Value())
        : config(initial)
        , page(&config)
        , window(page, journal)
    {
        page.resize(900, 600);
        page.show();
        window.refresh();
    }

    Json::Value config;
    OrdersWidget page;
    Window window;
};

// The row of the orders table (as shown) that holds `order`, or -1.
int rowOfOrder(QTableView* view, qlonglong order)
{
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, kOrderNumColumn).data().toLongLong() == order)
            return r;
    }
    return -1;
}

void doubleClickRow(QTableView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 1);
    const QPoint at = view->visualRect(index).center();
    // A widget's double click in QTest is the second click only.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Opens the deals of `order` by a double click on its row.
void openDeals(OrdersWidget& page, qlonglong order)
{
    QTableView* orders = table(page, "tblMain");
    const int row = rowOfOrder(orders, order);
    if (row < 0)
        qFatal("no order %lld shown", order);
    doubleClickRow(orders, row);
}

} // namespace

class TestOrdersWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tablesAreSetUpAsThePageGivesThem();
    void filterFlagsOfTheOrdersPage();
    void firstRefreshSendsNoModel();
    void columnsShown_data();
    void columnsShown();
    void traderColumnFollowsThePanelInBothTables();

    void widthsDefaultAndStored_data();
    void widthsDefaultAndStored();
    void widthChangesStored_data();
    void widthChangesStored();
    void orderNumKeepsTheWidthItHas();

    void sameModelKeptNewModelDeletedOnce_data();
    void sameModelKeptNewModelDeletedOnce();
    void destructionDeletesBothModels();

    void dealsPaneOpensReusesAndCloses();
    void orderWithoutNumberOpensNoPane();
    void orderNumReadFromTheSortedTable_data();
    void orderNumReadFromTheSortedTable();
    void doubleClickWithoutSelectionDoesNothing();

    void callQrxCarriesTheDealWithItsSign_data();
    void callQrxCarriesTheDealWithItsSign();
    void callQrxNeedsDateAndTicker_data();
    void callQrxNeedsDateAndTicker();

    void textInANumericColumnIsPaintedPlain_data();
    void textInANumericColumnIsPaintedPlain();
    void thePageHasNoExport();

private:
    // A model with the gateway's headers for `tableId` and rows of our own.
    TableModel* withRows(int tableId, const QList<QVariantList>& rows);

    std::unique_ptr<PageJournal> journal;
};

void TestOrdersWidget::initTestCase()
{
    qRegisterMetaType<FiltersWidget::FilterData>();
    journal.reset(new PageJournal);
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

TableModel* TestOrdersWidget::withRows(int tableId, const QList<QVariantList>& rows)
{
    const std::unique_ptr<TableModel> filled(journal->fill(tableId, dealsOf(507)));
    if (!filled)
        qFatal("no fill of table %d", tableId);
    QVariantList headers;
    for (int c = 0; c < filled->columnCount(); ++c)
        headers << filled->headerData(c, Qt::Horizontal);
    auto* m = new TableModel;
    m->setContents(headers, rows);
    return m;
}

void TestOrdersWidget::tablesAreSetUpAsThePageGivesThem()
{
    Json::Value config;
    OrdersWidget page(&config);
    QCOMPARE(page.objectName(), QStringLiteral("OrdersWidget"));
    QTableView* orders = table(page, "tblMain");
    QTableView* deals = table(page, "tblDeals");
    QVERIFY(pane(page));
    QCOMPARE(pane(page)->count(), 1);
    QCOMPARE(pane(page)->tabText(0), QStringLiteral("Deals"));
    QVERIFY(pane(page)->tabsClosable());
    QCOMPARE(pane(page)->minimumHeight(), 150);
    auto* splitter = page.findChild<QSplitter*>();
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->handleWidth(), 1);
    QVERIFY(!splitter->childrenCollapsible());

    for (QTableView* view : {orders, deals}) {
        const QString name = view->objectName();
        QVERIFY2(view->focusPolicy() == Qt::NoFocus, qPrintable(name));
        QVERIFY2(view->editTriggers() == QAbstractItemView::NoEditTriggers, qPrintable(name));
        QVERIFY2(view->alternatingRowColors(), qPrintable(name));
        QVERIFY2(view->selectionBehavior() == QAbstractItemView::SelectRows, qPrintable(name));
        QVERIFY2(view->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel, qPrintable(name));
        QVERIFY2(view->showGrid() && view->isSortingEnabled(), qPrintable(name));
        QCOMPARE(view->frameShape(), QFrame::NoFrame);
        QCOMPARE(view->horizontalHeader()->minimumSectionSize(), 1);
        QCOMPARE(view->horizontalHeader()->defaultSectionSize(), 1);
        QVERIFY(!view->horizontalHeader()->highlightSections());
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), 22);
        QCOMPARE(view->verticalHeader()->minimumSectionSize(), 22);
    }
    QVERIFY(orders->horizontalHeader()->sectionsMovable());
    QVERIFY(orders->verticalHeader()->sectionsMovable());
    QVERIFY(orders->verticalHeader()->isVisibleTo(&page));
    QVERIFY(!deals->horizontalHeader()->sectionsMovable());
    QVERIFY(!deals->verticalHeader()->sectionsMovable());
    QVERIFY(!deals->verticalHeader()->isVisibleTo(&page));
    // Closed at construction.
    QVERIFY(!paneOpen(page));
}

void TestOrdersWidget::filterFlagsOfTheOrdersPage()
{
    Json::Value config;
    OrdersWidget page(&config);
    QCOMPARE(page.kind(), JournalPage::Kind::Orders);
    FilterData sent;
    connect(&page, &JournalPage::sendFiltersData, this, [&](FilterData d) { sent = d; });
    FilterData d;
    d.flags.enabled = false;
    d.flags.joinVisible = true;
    d.flags.longShortWords = true;
    d.flags.timesEnabled = false;
    d.flags.dayRangeEnabled = false;
    d.direction = 1;
    page.saveFiltersData(&page, d);
    page.requestFiltersData(&page);
    QVERIFY(sent.flags.enabled && sent.flags.timesEnabled && sent.flags.dayRangeEnabled);
    QVERIFY(!sent.flags.joinVisible && !sent.flags.longShortWords);
    QCOMPARE(sent.direction, 1);
}

void TestOrdersWidget::firstRefreshSendsNoModel()
{
    Json::Value config;
    OrdersWidget page(&config);
    QList<QAbstractTableModel*> sent;
    connect(&page, &OrdersWidget::refreshed, this,
            [&](OrdersWidget* wdt, FilterData, QAbstractTableModel* m) {
                QCOMPARE(wdt, &page);
                sent << m;
            });
    page.refreshClicked(&page, FilterData());
    TableModel* filled = journal->fill(8);
    QVERIFY(filled);
    page.updateOrders(filled);
    page.refreshClicked(&page, FilterData());
    QCOMPARE(sent, (QList<QAbstractTableModel*>{nullptr, filled}));
}

void TestOrdersWidget::columnsShown_data()
{
    QTest::addColumn<bool>("traders");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("deals");

    QTest::newRow("strategies hidden") << false << "Account,Ticker,Date/Time,Dir,Price,Vol,Rest,OrderNum"
                                       << "Account,Ticker,Date/Time,Dir,Price,Vol,Marker,Valid,DealNum,OrderNum";
    QTest::newRow("strategies shown") << true << "Account,Strategy,Ticker,Date/Time,Dir,Price,Vol,Rest,OrderNum"
                                      << "Account,Strategy,Ticker,Date/Time,Dir,Price,Vol,Marker,Valid,DealNum,OrderNum";
}

void TestOrdersWidget::columnsShown()
{
    QFETCH(bool, traders);
    QFETCH(QString, orders);
    QFETCH(QString, deals);

    Json::Value config;
    OrdersWidget page(&config);
    page.setTraderFieldVisible(traders);
    Window window(page, *journal);
    page.show();
    window.refresh();
    QCOMPARE(visibleColumns(table(page, "tblMain")), orders);
    openDeals(page, 507);
    QVERIFY(paneOpen(page));
    QCOMPARE(visibleColumns(table(page, "tblDeals")), deals);
    // Later fills of the same models apply the same again.
    window.refresh();
    openDeals(page, 507);
    QCOMPARE(visibleColumns(table(page, "tblMain")), orders);
    QCOMPARE(visibleColumns(table(page, "tblDeals")), deals);
}

void TestOrdersWidget::traderColumnFollowsThePanelInBothTables()
{
    ShownPage shown(*journal);
    OrdersWidget& page = shown.page;
    openDeals(page, 507);
    QTableView* orders = table(page, "tblMain");
    QTableView* deals = table(page, "tblDeals");
    QVERIFY(orders->isColumnHidden(2) && deals->isColumnHidden(2));

    page.setTraderFieldVisible(true);
    QVERIFY(!orders->isColumnHidden(2) && !deals->isColumnHidden(2));
    page.setTraderFieldVisible(false);
    QVERIFY(orders->isColumnHidden(2) && deals->isColumnHidden(2));
    // The other columns are untouched by the switch.
    QVERIFY(!orders->isColumnHidden(1) && !deals->isColumnHidden(3));
    QVERIFY(orders->isColumnHidden(9) && deals->isColumnHidden(8));
}

void TestOrdersWidget::widthsDefaultAndStored_data()
{
    QTest::addColumn<QVariant>("orders");
    // Columns 0 to 8.
    QTest::addColumn<QList<int>>("widths");

    const QList<int> defaults = {60, 60, 80, 45, 60, 40, 55, 50, 60};
    QTest::newRow("no key") << QVariant() << defaults;
    QTest::newRow("empty key") << QVariant(QVariantMap()) << defaults;
    QTest::newRow("some stored") << QVariant(QVariantMap{{"0", 20}, {"4", 130}, {"8", 2}})
                                 << QList<int>{20, 60, 80, 45, 130, 40, 55, 50, 2};
    QTest::newRow("bad entries") << QVariant(QVariantMap{{"3", "wide"}, {"5", 1}, {"6", -4}}) << defaults;
    QTest::newRow("key not an object") << QVariant(QVariantList{100, 100}) << defaults;
}

void TestOrdersWidget::widthsDefaultAndStored()
{
    QFETCH(QVariant, orders);
    QFETCH(QList<int>, widths);

    Json::Value config = ordersConfig(orders);
    OrdersWidget page(&config);
    page.setTraderFieldVisible(true);
    page.updateOrders(journal->fill(8));
    QTableView* view = table(page, "tblMain");
    // Hidden columns keep their width for when they are shown.
    view->setColumnHidden(0, false);
    QList<int> got;
    for (int c = 0; c <= 8; ++c)
        got << view->columnWidth(c);
    QCOMPARE(got, widths);
    QCOMPARE(view->columnWidth(kOrderNumColumn), 1);
}

void TestOrdersWidget::widthChangesStored_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QVariantMap>("stored");

    // The first fill stored the defaults of the shown columns 1 to 8 (0 is hidden).
    const QVariantMap defaults = {{"1", 60}, {"2", 80}, {"3", 45}, {"4", 60},
                                  {"5", 40}, {"6", 55}, {"7", 50}, {"8", 60}};
    const auto with = [&](const char* column, int width) {
        QVariantMap m = defaults;
        m.insert(QLatin1String(column), width);
        return m;
    };
    QTest::newRow("1 pixel stores nothing") << 3 << 1 << defaults;
    QTest::newRow("2 pixels stored") << 3 << 2 << with("3", 2);
    QTest::newRow("wider stored") << 6 << 140 << with("6", 140);
    QTest::newRow("OrderNum stored") << kOrderNumColumn << 120 << with("10", 120);
}

void TestOrdersWidget::widthChangesStored()
{
    QFETCH(int, column);
    QFETCH(int, newSize);
    QFETCH(QVariantMap, stored);

    Json::Value config(Json::objectValue);
    config["diary"]["show_charts"] = 1;
    OrdersWidget page(&config);
    page.setTraderFieldVisible(true);
    page.updateOrders(journal->fill(8));
    QHeaderView* header = table(page, "tblMain")->horizontalHeader();
    header->resizeSection(column, newSize);
    QCOMPARE(header->sectionSize(column), newSize);
    stored.insert(QStringLiteral("diary"), QStringLiteral("other"));
    QCOMPARE(storedWidths(config), stored);
    QCOMPARE(config["diary"]["show_charts"].asInt(), 1);
}

void TestOrdersWidget::orderNumKeepsTheWidthItHas()
{
    // A stored "OrderNum" width is never restored.
    ShownPage shown(*journal, ordersConfig(QVariantMap{{"10", 120}}));
    QTableView* orders = table(shown.page, "tblMain");
    QCOMPARE(orders->columnWidth(kOrderNumColumn), 1);
    QCOMPARE(shown.config["orders"]["10"].asInt(), 120);

    // A dragged width stays through later fills, of the same model and of a new one.
    orders->horizontalHeader()->resizeSection(kOrderNumColumn, 90);
    shown.window.refresh();
    QCOMPARE(orders->columnWidth(kOrderNumColumn), 90);
    shown.page.updateOrders(journal->fill(8));
    QCOMPARE(orders->columnWidth(kOrderNumColumn), 90);
    QCOMPARE(shown.config["orders"]["10"].asInt(), 90);
}

void TestOrdersWidget::sameModelKeptNewModelDeletedOnce_data()
{
    QTest::addColumn<bool>("deals");
    QTest::newRow("orders") << false;
    QTest::newRow("deals of an order") << true;
}

void TestOrdersWidget::sameModelKeptNewModelDeletedOnce()
{
    QFETCH(bool, deals);

    Json::Value config;
    OrdersWidget page(&config);
    QTableView* view = table(page, deals ? "tblDeals" : "tblMain");
    const int tableId = deals ? 7 : 8;
    const auto update = [&](QAbstractTableModel* m) {
        if (deals)
            page.updateDeals(m);
        else
            page.updateOrders(m);
    };
    // What the table shows: the model itself, or the proxy over it.
    const auto shown = [&]() -> const QAbstractItemModel* {
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
        return proxy ? proxy->sourceModel() : view->model();
    };

    QPointer<TableModel> a = journal->fill(tableId, dealsOf(507));
    QVERIFY(a);
    int aDeleted = 0;
    connect(a.data(), &QObject::destroyed, this, [&] { ++aDeleted; });
    update(a);
    QCOMPARE(shown(), a.data());
    const int rows = view->model()->rowCount();
    QVERIFY(rows > 0);

    // Refilled in place, or no model at all: nothing is deleted or replaced.
    QVERIFY(journal->gateway()->fillModel(tableId, dealsOf(507), a));
    update(a);
    update(nullptr);
    QVERIFY(a);
    QCOMPARE(shown(), a.data());
    QCOMPARE(view->model()->rowCount(), rows);

    QPointer<TableModel> b = journal->fill(tableId, dealsOf(507));
    update(b);
    QVERIFY(!a);
    QCOMPARE(aDeleted, 1);
    QVERIFY(b);
    QCOMPARE(shown(), b.data());
    QCOMPARE(view->model()->rowCount(), rows);
}

void TestOrdersWidget::destructionDeletesBothModels()
{
    Json::Value config;
    auto* page = new OrdersWidget(&config);
    QPointer<TableModel> orders = journal->fill(8);
    QPointer<TableModel> deals = journal->fill(7, dealsOf(507));
    page->updateOrders(orders);
    page->updateDeals(deals);
    delete page;
    QVERIFY(!orders && !deals);
}

void TestOrdersWidget::dealsPaneOpensReusesAndCloses()
{
    ShownPage shown(*journal);
    OrdersWidget& page = shown.page;
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!paneOpen(page));
    QTableView* orders = table(page, "tblMain");
    QTableView* deals = table(page, "tblDeals");
    QTRY_COMPARE(orders->height(), page.height());

    // The first double click asks with no model; the window makes one.
    openDeals(page, 507);
    QCOMPARE(shown.window.asked, (QList<qlonglong>{507}));
    QCOMPARE(shown.window.sentModels, (QList<QAbstractTableModel*>{nullptr}));
    QVERIFY(paneOpen(page));
    QPointer<QAbstractItemModel> dealsModel = deals->model();
    QVERIFY(dealsModel);
    QCOMPARE(dealsModel->rowCount(), 2);
    QCOMPARE(dealsModel->index(0, 11).data().toLongLong(), 1007);
    QCOMPARE(dealsModel->index(1, 11).data().toLongLong(), 1008);
    // The pane opens at its smallest height; the orders keep the rest.
    QTRY_COMPARE(pane(page)->height(), 150);
    QCOMPARE(pane(page)->geometry().bottom(), page.height() - 1);
    QVERIFY(orders->geometry().bottom() < pane(page)->geometry().top());
    QVERIFY(orders->height() >= page.height() - 151);
    // Direction, volume and part are narrow; the rest fit their contents.
    QCOMPARE(deals->columnWidth(5), 40);
    QCOMPARE(deals->columnWidth(7), 40);
    QVERIFY(deals->columnWidth(3) >= deals->horizontalHeader()->sectionSizeHint(3));

    // A second order reuses the model: its rows are replaced.
    openDeals(page, 501);
    QCOMPARE(shown.window.asked, (QList<qlonglong>{507, 501}));
    QCOMPARE(shown.window.sentModels.last(), dealsModel.data());
    QVERIFY(dealsModel);
    QCOMPARE(deals->model(), dealsModel.data());
    QCOMPARE(dealsModel->rowCount(), 1);
    QCOMPARE(dealsModel->index(0, 11).data().toLongLong(), 1001);

    // The tab's close button closes the pane.
    QTabBar* tabs = pane(page)->findChild<QTabBar*>();
    QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
    if (!close)
        close = tabs->tabButton(0, QTabBar::LeftSide);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!paneOpen(page));
    QTRY_COMPARE(orders->height(), page.height());

    // Opened again by the next double click, closed by an orders refresh.
    openDeals(page, 507);
    QVERIFY(paneOpen(page));
    QCOMPARE(dealsModel->rowCount(), 2);
    shown.window.refresh();
    QVERIFY(!paneOpen(page));
    QTRY_COMPARE(orders->height(), page.height());
    QVERIFY(dealsModel);
}

void TestOrdersWidget::orderWithoutNumberOpensNoPane()
{
    Json::Value config;
    OrdersWidget page(&config);
    Window window(page, *journal);
    page.show();
    page.updateOrders(withRows(8, {{1, "A1", "alpha", "RIM6", QDateTime(PageJournal::day(1), QTime(10, 0)), "buy",
                                    100.0, 1, 0, "", 0}}));
    table(page, "tblMain")->selectRow(0);
    page.dblClicked();
    QCOMPARE(window.asked, (QList<qlonglong>{0}));
    QVERIFY(!paneOpen(page));
}

void TestOrdersWidget::orderNumReadFromTheSortedTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order"); // Qt::SortOrder
    QTest::addColumn<qlonglong>("top");

    // Prices: 501 100000, 502 100250, 503 300.5, 504 298, 505 301,
    // 506 100100, 507 99900, 508 99950.
    QTest::newRow("price descending") << kPriceColumn << int(Qt::DescendingOrder) << 502LL;
    QTest::newRow("price ascending") << kPriceColumn << int(Qt::AscendingOrder) << 504LL;
    QTest::newRow("order number descending") << kOrderNumColumn << int(Qt::DescendingOrder) << 508LL;
    QTest::newRow("unsorted") << -1 << int(Qt::AscendingOrder) << 501LL;
}

void TestOrdersWidget::orderNumReadFromTheSortedTable()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(qlonglong, top);

    ShownPage shown(*journal);
    QTableView* orders = table(shown.page, "tblMain");
    if (column >= 0)
        orders->sortByColumn(column, Qt::SortOrder(order));
    doubleClickRow(orders, 0);
    QCOMPARE(shown.window.asked, (QList<qlonglong>{top}));
    QVERIFY(paneOpen(shown.page));
    QCOMPARE(table(shown.page, "tblDeals")->model()->index(0, 12).data().toLongLong(), top);
}

void TestOrdersWidget::doubleClickWithoutSelectionDoesNothing()
{
    Json::Value config;
    OrdersWidget page(&config);
    Window window(page, *journal);
    QSignalSpy qrx(&page, &OrdersWidget::callQrx);
    // Before any model, and with models but nothing selected.
    page.dblClicked();
    page.dealsDblClick();
    window.refresh();
    page.updateDeals(journal->fill(7, dealsOf(507)));
    page.dblClicked();
    page.dealsDblClick();
    QVERIFY(window.asked.isEmpty());
    QCOMPARE(qrx.count(), 0);
}

void TestOrdersWidget::callQrxCarriesTheDealWithItsSign_data()
{
    QTest::addColumn<qlonglong>("order");
    QTest::addColumn<int>("row");
    QTest::addColumn<qulonglong>("deal");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<int>("amount");

    QTest::newRow("buy 2") << 501LL << 0 << 1001ULL << QDateTime(PageJournal::day(1), QTime(10, 0)) << "RIM6" << 2;
    QTest::newRow("sell 2") << 502LL << 0 << 1002ULL << QDateTime(PageJournal::day(1), QTime(11, 0)) << "RIM6" << -2;
    QTest::newRow("buy 3") << 505LL << 0 << 1005ULL << QDateTime(PageJournal::day(2), QTime(11, 0)) << "SBER" << 3;
    QTest::newRow("first of two sells") << 507LL << 0 << 1007ULL << QDateTime(PageJournal::day(3), QTime(10, 5))
                                        << "RIM6" << -1;
    QTest::newRow("second of two sells") << 507LL << 1 << 1008ULL << QDateTime(PageJournal::day(3), QTime(10, 5))
                                         << "RIM6" << -1;
}

void TestOrdersWidget::callQrxCarriesTheDealWithItsSign()
{
    QFETCH(qlonglong, order);
    QFETCH(int, row);
    QFETCH(qulonglong, deal);
    QFETCH(QDateTime, at);
    QFETCH(QString, ticker);
    QFETCH(int, amount);

    ShownPage shown(*journal);
    openDeals(shown.page, order);
    QVERIFY(paneOpen(shown.page));
    QSignalSpy qrx(&shown.page, &OrdersWidget::callQrx);
    doubleClickRow(table(shown.page, "tblDeals"), row);
    QCOMPARE(qrx.count(), 1);
    const QList<QVariant> args = qrx.takeFirst();
    QCOMPARE(args.at(0).toDateTime(), at);
    QCOMPARE(args.at(1).toString(), ticker);
    QCOMPARE(args.at(2).toULongLong(), deal);
    QCOMPARE(args.at(3).toULongLong(), qulonglong(order));
    QCOMPARE(args.at(4).toInt(), amount);
}

void TestOrdersWidget::callQrxNeedsDateAndTicker_data()
{
    QTest::addColumn<QVariant>("at");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("amount");

    const QVariant at = QDateTime(QDate(2014, 3, 5), QTime(12, 30));
    QTest::newRow("sell") << at << "SBER" << "sell" << true << -4;
    QTest::newRow("buy") << at << "SBER" << "buy" << true << 4;
    QTest::newRow("capital Sell is no sale") << at << "SBER" << "Sell" << true << 4;
    QTest::newRow("sell with blank is no sale") << at << "SBER" << "sell " << true << 4;
    QTest::newRow("date as text") << QVariant("2014-03-05 12:30:00.0000") << "SBER" << "sell" << true << -4;
    QTest::newRow("no date") << QVariant() << "SBER" << "sell" << false << 0;
    QTest::newRow("date that does not convert") << QVariant("5 March") << "SBER" << "sell" << false << 0;
    QTest::newRow("no ticker") << at << "" << "buy" << false << 0;
}

void TestOrdersWidget::callQrxNeedsDateAndTicker()
{
    QFETCH(QVariant, at);
    QFETCH(QString, ticker);
    QFETCH(QString, direction);
    QFETCH(bool, emitted);
    QFETCH(int, amount);

    Json::Value config;
    OrdersWidget page(&config);
    page.updateDeals(withRows(7, {{7, "A1", "alpha", ticker, at, direction, 150.25, 4, 4, "m", "", 9001, 77}}));
    table(page, "tblDeals")->selectRow(0);
    QSignalSpy qrx(&page, &OrdersWidget::callQrx);
    page.dealsDblClick();
    QCOMPARE(qrx.count(), emitted ? 1 : 0);
    if (emitted) {
        QCOMPARE(qrx.at(0).at(0).toDateTime(), QDateTime(QDate(2014, 3, 5), QTime(12, 30)));
        QCOMPARE(qrx.at(0).at(2).toULongLong(), 9001ULL);
        QCOMPARE(qrx.at(0).at(3).toULongLong(), 77ULL);
        QCOMPARE(qrx.at(0).at(4).toInt(), amount);
    }
}

void TestOrdersWidget::textInANumericColumnIsPaintedPlain_data()
{
    QTest::addColumn<bool>("deals");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("plain");

    QTest::newRow("deals: Valid holds DEL") << true << kValidColumn << QVariant("DEL") << true;
    QTest::newRow("deals: Valid empty") << true << kValidColumn << QVariant("") << true;
    QTest::newRow("deals: a number is not plain") << true << kValidColumn << QVariant(5) << false;
    QTest::newRow("orders: text in Vol") << false << kVolColumn << QVariant("n/a") << true;
    QTest::newRow("orders: text in Price") << false << kPriceColumn << QVariant("none") << true;
    QTest::newRow("orders: a price is not plain") << false << kPriceColumn << QVariant(12.5) << false;
}

void TestOrdersWidget::textInANumericColumnIsPaintedPlain()
{
    QFETCH(bool, deals);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, plain);

    Json::Value config;
    OrdersWidget page(&config);
    page.resize(900, 600);
    QVariantList row;
    if (deals) {
        row = {7, "A1", "alpha", "SBER", "2014-03-05 12:30:00.0000", "sell", 150.25, 4, 4, "m", "", 9001, 77};
        row[column] = value;
        page.updateDeals(withRows(7, {row}));
    } else {
        row = {7, "A1", "alpha", "SBER", QDateTime(QDate(2014, 3, 5), QTime(12, 30)), "sell", 150.25, 4, 0, "m", 77};
        row[column] = value;
        page.updateOrders(withRows(8, {row}));
    }
    QTableView* view = table(page, deals ? "tblDeals" : "tblMain");
    const QModelIndex index = view->model()->index(0, column);
    QAbstractItemDelegate* delegate = view->itemDelegateForColumn(column);
    QVERIFY(delegate);

    const QStyleOptionViewItem option = DelegatePainting::cellOption(view->locale(), QSize(80, 22), view);
    QStyledItemDelegate standard;
    const QImage painted = DelegatePainting::paintCell(*delegate, option, index);
    const QImage asStandard = DelegatePainting::paintCell(standard, option, index);
    QCOMPARE(painted == asStandard, plain);
    // The whole page paints, every cell through its delegate.
    page.show();
    QVERIFY(!page.grab().isNull());
}

void TestOrdersWidget::thePageHasNoExport()
{
    // The main window hands its export to pages with this slot only.
    Json::Value config;
    OrdersWidget page(&config);
    const QMetaObject* meta = page.metaObject();
    QCOMPARE(meta->indexOfSlot("exportData(QWidget*,QString)"), -1);
    QCOMPARE(meta->indexOfMethod("exportData(QWidget*,QString)"), -1);
    QVERIFY(meta->indexOfSlot("updateOrders(QAbstractTableModel*)") >= 0);
}

QTEST_MAIN(TestOrdersWidget)
#include "tst_orderswidget.moc"
