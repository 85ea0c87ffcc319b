#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "displayprecision.h"
#include "mytableview.h"
#include "numberitemdelegate.h"
#include "pagejournal.h"
#include "summarywidget.h"
#include "tableexport.h"
#include "tablemodel.h"
#include "tablepainting.h"

typedef FiltersWidget::FilterData FilterData;
typedef QPair<int, int> Cell;
typedef QHash<Cell, TablePainting::Cell> PaintedCells;

namespace {

const int kMainColumns = 20;
const int kAlwaysHiddenMain[] = {5, 10, 11, 12, 13};
const int kAlwaysHiddenTotal[] = {5, 6, 7, 8};

const QVector<QPair<int, int>> kMainDefaults = {
    {0, 80},  {1, 80},  {2, 60},  {3, 55},  {4, 55},  {5, 70},  {6, 70},  {7, 45},  {8, 50},  {9, 50},
    {10, 50}, {12, 50}, {13, 45}, {14, 40}, {15, 40}, {16, 45}, {17, 45}, {18, 50}, {19, 65},
};
const QVector<QPair<int, int>> kTotalDefaults = {
    {0, 55}, {1, 50}, {2, 55},  {3, 50},  {4, 50},  {5, 50},  {6, 55},  {7, 55},
    {8, 60}, {9, 40}, {10, 40}, {11, 50}, {12, 50}, {13, 50}, {14, 65},
};

QTableView* mainTable(SummaryWidget& page)
{
    return page.findChild<MyTableView*>(QStringLiteral("tblMain"));
}

QTableView* totalTable(SummaryWidget& page)
{
    return page.findChild<QTableView*>(QStringLiteral("tblTotal"));
}

DatabaseGateway::RequestFilters requestOf(const FilterData& d)
{
    DatabaseGateway::RequestFilters r = PageJournal::everything();
    r.joinAccounts = d.joinAccounts;
    r.joinTraders = d.joinTraders;
    r.joinSymbols = d.joinSymbols;
    return r;
}

FilterData joined(bool accounts, bool traders, bool symbols)
{
    FilterData d;
    d.joinAccounts = accounts;
    d.joinTraders = traders;
    d.joinSymbols = symbols;
    return d;
}

// Every row of a model as display texts.
QList<QStringList> rowsOf(const QAbstractItemModel& m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

TableModel* textModel(int columns, const QVariantList& row)
{
    QVariantList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("H%1").arg(c);
    auto* m = new TableModel;
    m->setContents(headers, {row});
    return m;
}

} // namespace

class TestSummaryWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void columnsFollowJoinsAndStrategies_data();
    void columnsFollowJoinsAndStrategies();
    void strategiesShownAtOnceWithoutTouchingTickers();
    void defaultWidths();
    void storedWidths();

    void sameModelsAgainDeleteNothing();
    void newModelsDeleteTheOldOnesOnce();

    void doubleClickOpensTheSortedRow_data();
    void doubleClickOpensTheSortedRow();
    void joinedKindsSendNullTexts_data();
    void joinedKindsSendNullTexts();

    void exportWritesTheModelUnsorted();
    void exportNeedsAVisibleFilledPage();

    void textInANumberColumnIsPaintedAsText();
    void russianLocaleWritesDecimalCommas();
    void storedFilterKeepsTheForcedFlags();

private:
    // Refreshes the page as the main window does: its refresh, the fill of
    // the models it sent (new ones when it sent none), its update.
    bool refresh(SummaryWidget& page, const FilterData& d);

    std::unique_ptr<PageJournal> journal;
    QLocale defaultLocale;
};

void TestSummaryWidget::initTestCase()
{
    qRegisterMetaType<FiltersWidget::FilterData>();
    journal.reset(new PageJournal);
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

void TestSummaryWidget::cleanup()
{
    QLocale::setDefault(defaultLocale);
    setDisplayPrecision(1);
}

bool TestSummaryWidget::refresh(SummaryWidget& page, const FilterData& d)
{
    QAbstractTableModel* sentMain = nullptr;
    QAbstractTableModel* sentTotal = nullptr;
    int emitted = 0;
    QMetaObject::Connection c = connect(&page, &SummaryWidget::refreshed, this,
        [&](SummaryWidget* p, FilterData, QAbstractTableModel* m, QAbstractTableModel* t) {
            emitted += p == &page;
            sentMain = m;
            sentTotal = t;
        });
    page.refreshClicked(&page, d);
    disconnect(c);
    if (emitted != 1)
        return false;
    if (sentMain && sentTotal) {
        if (!journal->gateway()->fillModel2(DatabaseGateway::Summary, requestOf(d), sentMain, sentTotal))
            return false;
        page.updateTables(sentMain, sentTotal);
        return true;
    }
    TableModel* m = nullptr;
    TableModel* t = nullptr;
    if (!journal->fill2(DatabaseGateway::Summary, &m, &t, requestOf(d)))
        return false;
    page.updateTables(m, t);
    return true;
}

void TestSummaryWidget::columnsFollowJoinsAndStrategies_data()
{
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("traders");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<bool>("strategiesVisible");

    QTest::addRow("nothing joined") << false << false << false << false;
    QTest::addRow("accounts joined, symbols not") << true << false << false << false;
    QTest::addRow("accounts joined, strategies visible") << true << false << false << true;
    QTest::addRow("symbols joined") << false << false << true << true;
    QTest::addRow("strategies joined and visible") << false << true << false << true;
    QTest::addRow("all joined") << true << true << true << false;
}

void TestSummaryWidget::columnsFollowJoinsAndStrategies()
{
    QFETCH(bool, accounts);
    QFETCH(bool, traders);
    QFETCH(bool, symbols);
    QFETCH(bool, strategiesVisible);

    Json::Value config;
    SummaryWidget page(&config);
    page.setTraderFieldVisible(strategiesVisible);
    QVERIFY(refresh(page, joined(accounts, traders, symbols)));
    QTableView* main = mainTable(page);
    QCOMPARE(main->model()->columnCount(), kMainColumns);
    QCOMPARE(main->isColumnHidden(0), accounts);
    QCOMPARE(main->isColumnHidden(1), !strategiesVisible);
    QCOMPARE(main->isColumnHidden(2), symbols);
    for (int c = 3; c < kMainColumns; ++c) {
        const bool hidden = std::find(std::begin(kAlwaysHiddenMain), std::end(kAlwaysHiddenMain), c)
            != std::end(kAlwaysHiddenMain);
        QCOMPARE(main->isColumnHidden(c), hidden);
    }
    QTableView* totals = totalTable(page);
    QCOMPARE(totals->model()->columnCount(), 15);
    for (int c = 0; c < 15; ++c) {
        const bool hidden = std::find(std::begin(kAlwaysHiddenTotal), std::end(kAlwaysHiddenTotal), c)
            != std::end(kAlwaysHiddenTotal);
        QCOMPARE(totals->isColumnHidden(c), hidden);
    }
    // A second refresh with the opposite joins follows them.
    QVERIFY(refresh(page, joined(!accounts, traders, !symbols)));
    QCOMPARE(main->isColumnHidden(0), !accounts);
    QCOMPARE(main->isColumnHidden(2), !symbols);
}

void TestSummaryWidget::strategiesShownAtOnceWithoutTouchingTickers()
{
    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, joined(true, false, true)));
    QTableView* main = mainTable(page);
    QVERIFY(main->isColumnHidden(1));
    QVERIFY(main->isColumnHidden(2));
    page.setTraderFieldVisible(true);
    QVERIFY(!main->isColumnHidden(1));
    QVERIFY(main->isColumnHidden(2));
    QVERIFY(main->isColumnHidden(0));
    page.setTraderFieldVisible(false);
    QVERIFY(main->isColumnHidden(1));
    QVERIFY(refresh(page, joined(true, false, true)));
    QVERIFY(main->isColumnHidden(1));
}

void TestSummaryWidget::defaultWidths()
{
    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, FilterData()));
    // The widths are what the columns show once they are shown.
    QTableView* main = mainTable(page);
    for (const auto& w : kMainDefaults) {
        main->setColumnHidden(w.first, false);
        QCOMPARE(main->columnWidth(w.first), w.second);
    }
    QTableView* totals = totalTable(page);
    for (const auto& w : kTotalDefaults) {
        totals->setColumnHidden(w.first, false);
        QCOMPARE(totals->columnWidth(w.first), w.second);
    }
    // Restored widths of shown columns are stored at once; "TrCoef" has none.
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_main", 0, -1), 80);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_main", 19, -1), 65);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_total", 14, -1), 65);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_main", 11, -1), -1);
}

void TestSummaryWidget::storedWidths()
{
    Json::Value config;
    config["sum_main"]["4"] = 123;
    config["sum_main"]["1"] = 33;
    config["sum_main"]["11"] = 99;
    config["sum_total"]["1"] = 77;
    SummaryWidget page(&config);
    page.setTraderFieldVisible(true);
    QVERIFY(refresh(page, FilterData()));
    QTableView* main = mainTable(page);
    QCOMPARE(main->columnWidth(4), 123);
    QCOMPARE(main->columnWidth(1), 33);
    QCOMPARE(main->columnWidth(3), 55);
    QCOMPARE(totalTable(page)->columnWidth(1), 77);
    QCOMPARE(totalTable(page)->columnWidth(0), 55);
    // "TrCoef" takes no width from the configuration.
    main->setColumnHidden(11, false);
    QVERIFY(main->columnWidth(11) != 99);
    // A drag of the user is stored; one to a single pixel is not.
    main->setColumnWidth(3, 58);
    totalTable(page)->setColumnWidth(2, 1);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_main", 3, -1), 58);
    QCOMPARE(JournalPage::storedColumnWidth(&config, "sum_total", 2, -1), 55);
}

void TestSummaryWidget::sameModelsAgainDeleteNothing()
{
    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, FilterData()));
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(mainTable(page)->model());
    QVERIFY(proxy);
    QPointer<QAbstractItemModel> main = proxy->sourceModel();
    QPointer<QAbstractItemModel> totals = totalTable(page)->model();
    QVERIFY(main && totals);
    // The second refresh refills the models the page sent.
    QVERIFY(refresh(page, FilterData()));
    QVERIFY(main && totals);
    QCOMPARE(proxy->sourceModel(), main.data());
    QCOMPARE(mainTable(page)->model(), proxy);
    QCOMPARE(totalTable(page)->model(), totals.data());
    QVERIFY(main->rowCount() > 0);
}

void TestSummaryWidget::newModelsDeleteTheOldOnesOnce()
{
    Json::Value config;
    SummaryWidget page(&config);
    TableModel* m1 = nullptr;
    TableModel* t1 = nullptr;
    TableModel* m2 = nullptr;
    TableModel* t2 = nullptr;
    QVERIFY(journal->fill2(DatabaseGateway::Summary, &m1, &t1));
    QVERIFY(journal->fill2(DatabaseGateway::Summary, &m2, &t2));
    int deleted = 0;
    for (QObject* m : {static_cast<QObject*>(m1), static_cast<QObject*>(t1)})
        connect(m, &QObject::destroyed, this, [&] { ++deleted; });
    QPointer<TableModel> first = m1;
    QPointer<TableModel> firstTotals = t1;
    page.updateTables(m1, t1);
    page.updateTables(nullptr, nullptr);
    QCOMPARE(deleted, 0);
    page.updateTables(m2, t2);
    QCOMPARE(deleted, 2);
    QVERIFY(!first && !firstTotals);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(mainTable(page)->model());
    QCOMPARE(proxy->sourceModel(), m2);
    QCOMPARE(totalTable(page)->model(), t2);

}

void TestSummaryWidget::doubleClickOpensTheSortedRow_data()
{
    QTest::addColumn<int>("clickedColumn");

    QTest::addRow("account cell") << 0;
    QTest::addRow("profit cell") << 4;
    QTest::addRow("deals cell") << 9;
}

void TestSummaryWidget::doubleClickOpensTheSortedRow()
{
    QFETCH(int, clickedColumn);

    Json::Value config;
    SummaryWidget page(&config);
    page.setTraderFieldVisible(true);
    QVERIFY(refresh(page, FilterData()));
    page.resize(1200, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView* main = mainTable(page);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(main->model());
    const QAbstractItemModel& model = *proxy->sourceModel();
    QSignalSpy needTrades(&page, &SummaryWidget::needTrades);

    bool movedRow = false;
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        // The row of the extreme profit, found in the model itself.
        int extreme = 0;
        for (int r = 1; r < model.rowCount(); ++r) {
            const double p = model.index(r, 4).data().toDouble();
            const double e = model.index(extreme, 4).data().toDouble();
            if (order == Qt::AscendingOrder ? p < e : p > e)
                extreme = r;
        }
        movedRow = movedRow || extreme != 0;
        QStringList expected;
        for (int c = 0; c < 3; ++c)
            expected << model.index(extreme, c).data().toString();

        main->sortByColumn(4, order);
        const QRect cell = main->visualRect(proxy->index(0, clickedColumn));
        QVERIFY(cell.isValid());
        needTrades.clear();
        // A widget's double click comes after the press of its first click.
        QTest::mouseClick(main->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(main->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(needTrades.count(), 1);
        const QList<QVariant> args = needTrades.at(0);
        QCOMPARE(QStringList({args.at(0).toString(), args.at(1).toString(), args.at(2).toString()}), expected);
        for (const QVariant& arg : args)
            QVERIFY(!arg.toString().isNull());
    }
    QVERIFY2(movedRow, "no sort order moved another row to the top");

    // The totals strip does not answer double clicks.
    needTrades.clear();
    QTableView* totals = totalTable(page);
    const QPoint totalCell = totals->visualRect(totals->model()->index(0, 0)).center();
    QTest::mouseClick(totals->viewport(), Qt::LeftButton, Qt::NoModifier, totalCell);
    QTest::mouseDClick(totals->viewport(), Qt::LeftButton, Qt::NoModifier, totalCell);
    QCOMPARE(needTrades.count(), 0);
}

void TestSummaryWidget::joinedKindsSendNullTexts_data()
{
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("traders");
    QTest::addColumn<bool>("symbols");

    QTest::addRow("accounts") << true << false << false;
    QTest::addRow("strategies") << false << true << false;
    QTest::addRow("symbols") << false << false << true;
    QTest::addRow("accounts and symbols") << true << false << true;
    QTest::addRow("all three") << true << true << true;
}

void TestSummaryWidget::joinedKindsSendNullTexts()
{
    QFETCH(bool, accounts);
    QFETCH(bool, traders);
    QFETCH(bool, symbols);

    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, joined(accounts, traders, symbols)));
    QTableView* main = mainTable(page);
    QVERIFY(main->model()->rowCount() > 0);
    QSignalSpy needTrades(&page, &SummaryWidget::needTrades);
    page.dblClick(main->model()->index(0, 3));
    QCOMPARE(needTrades.count(), 1);
    const bool join[] = {accounts, traders, symbols};
    for (int c = 0; c < 3; ++c) {
        const QString sent = needTrades.at(0).at(c).toString();
        if (join[c]) {
            QVERIFY2(sent.isNull(), qPrintable(QStringLiteral("column %1 sent '%2'").arg(c).arg(sent)));
        } else {
            QVERIFY(!sent.isNull());
            QCOMPARE(sent, main->model()->index(0, c).data().toString());
        }
    }
}

void TestSummaryWidget::exportWritesTheModelUnsorted()
{
    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, FilterData()));
    page.show();
    // The journal's rows come by falling profit; the other way round differs.
    mainTable(page)->sortByColumn(4, Qt::AscendingOrder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.txt"));
    const QString direct = dir.filePath(QStringLiteral("model.txt"));
    page.exportData(nullptr, path);

    auto* proxy = qobject_cast<QSortFilterProxyModel*>(mainTable(page)->model());
    const QAbstractItemModel& model = *proxy->sourceModel();
    QVERIFY(TableExport::writeModel(model, direct));
    QFile written(path);
    QFile expected(direct);
    QVERIFY(written.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, expected.readAll());

    // Every column, the hidden ones too; the rows as the model holds them,
    // not as the table shows them.
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), model.rowCount() + 2);
    const QList<QByteArray> header = lines.at(0).trimmed().split('\t');
    QCOMPARE(header.size(), kMainColumns);
    for (const char* name : {"LotProfit", "Orders", "TrCoef", "TrCost", "Quality"})
        QVERIFY2(header.contains(name), name);
    QList<QStringList> modelRows = rowsOf(model);
    QList<QStringList> shownRows = rowsOf(*proxy);
    QVERIFY2(modelRows != shownRows, "the sort left the rows in model order");
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(QString::fromLocal8Bit(lines.at(r + 1).split('\t').at(0)), modelRows.at(r).at(0));
}

void TestSummaryWidget::exportNeedsAVisibleFilledPage()
{
    Json::Value config;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.txt"));
    {
        SummaryWidget page(&config);
        page.show();
        page.exportData(&page, path);
        QVERIFY(!QFile::exists(path));
    }
    SummaryWidget page(&config);
    QVERIFY(refresh(page, FilterData()));
    page.exportData(&page, path);
    QVERIFY(!QFile::exists(path));
}

void TestSummaryWidget::textInANumberColumnIsPaintedAsText()
{
    QVariantList row;
    for (int c = 0; c < kMainColumns; ++c)
        row << (c < 3 ? QVariant(QStringLiteral("x%1").arg(c)) : QVariant(1.5));
    row[4] = QStringLiteral("n/a");     // "Profit": digits grouped and coloured
    row[8] = QStringLiteral("many");    // "Trades": a whole number
    QVariantList total;
    for (int c = 0; c < 15; ++c)
        total << 2.5;
    total[0] = QStringLiteral("none");
    Json::Value config;
    SummaryWidget page(&config);
    page.updateTables(textModel(kMainColumns, row), textModel(15, total));
    page.resize(1400, 300);
    const PaintedCells main = TablePainting::paintedCells(*mainTable(page));
    const PaintedCells totals = TablePainting::paintedCells(*totalTable(page));

    const QList<QPair<const PaintedCells*, Cell>> probes = {
        {&main, Cell(0, 4)}, {&main, Cell(0, 8)}, {&totals, Cell(0, 0)}};
    for (const auto& probe : probes) {
        QVERIFY(probe.first->contains(probe.second));
        const TablePainting::Cell cell = probe.first->value(probe.second);
        QVERIFY(cell.text == "n/a" || cell.text == "many" || cell.text == "none");
        QVERIFY(!(cell.alignment & Qt::AlignRight));
        QVERIFY(!cell.background.isValid());
    }
    // A number beside them is still written by its column.
    QVERIFY(main.contains(Cell(0, 3)));
    QVERIFY(main.value(Cell(0, 3)).alignment & Qt::AlignRight);
    QCOMPARE(main.value(Cell(0, 3)).background, NumberItemDelegate::green);
}

void TestSummaryWidget::russianLocaleWritesDecimalCommas()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayPrecision(2);
    Json::Value config;
    SummaryWidget page(&config);
    QVERIFY(refresh(page, FilterData()));
    page.resize(1400, 400);
    QTableView* main = mainTable(page);
    QTableView* totals = totalTable(page);

    // Profit (4) and average volume (15) in the table, profit (2) in the strip.
    int fractional = 0;
    const QList<QPair<QTableView*, int>> probes = {{main, 4}, {main, 15}, {totals, 2}};
    for (const auto& probe : probes) {
        const PaintedCells cells = TablePainting::paintedCells(*probe.first);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            if (it.key().second != probe.second)
                continue;
            const double v = probe.first->model()->index(it.key().first, it.key().second).data().toDouble();
            if (std::fabs(v - std::round(v)) < 0.005)
                continue;
            ++fractional;
            const QString text = it.value().text;
            QVERIFY2(text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.')), qPrintable(text));
        }
    }
    QVERIFY2(fractional > 0, "no fractional figure was painted");
}

void TestSummaryWidget::storedFilterKeepsTheForcedFlags()
{
    Json::Value config;
    SummaryWidget page(&config);
    FilterData d;
    for (int i = 0; i < FilterData::Flags::Count; ++i)
        d.flags[i] = false;
    d.direction = -1;
    page.saveFiltersData(&page, d);
    const FilterData stored = page.filterData();
    QVERIFY(stored.flags.enabled && stored.flags.joinVisible && stored.flags.longShortWords
            && stored.flags.timesEnabled && stored.flags.dayRangeEnabled);
    QVERIFY(!stored.flags.datesEnabled && !stored.flags.fromOn);
    QCOMPARE(stored.direction, -1);
}

QTEST_MAIN(TestSummaryWidget)
#include "tst_summarywidget.moc"
