#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include <json/json.h>

#include <memory>

#include "modaldriver.h"
#include "numberitemdelegate.h"
#include "pagejournal.h"
#include "positionswidget.h"
#include "strategymenu.h"
#include "tablemodel.h"
#include "tablepainting.h"
#include "traderdialog.h"

typedef QVector<quint64> Ids;
typedef FiltersWidget::FilterData FilterData;

namespace {

enum { Id, Account, Strategy, Symbol, OpenDt, Dir, OpenSum, CloseSum, ClosedSum, Position, OpenPrice, Closed,
       Realized, Missed };

QTableView* table(PositionsWidget& page, const char* name = "tblMain")
{
    return page.findChild<QTableView*>(QLatin1String(name));
}

QString hiddenHeaders(QTableView* t)
{
    QStringList hidden;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            hidden << t->model()->headerData(c, Qt::Horizontal).toString();
    }
    return hidden.join(QLatin1Char(','));
}

// One row as the gateway fills the positions view.
QVariantList positionRow(qint64 id, const QString& dir, const QVariant& realized)
{
    return {id, "A1", "alpha", "RIM6", "2026-03-02 10:00:00", dir, 1000.0, 0.0, 0.0, 2.0, 100.5, 0.0, realized, 0.0};
}

TableModel* positionsModel(const QList<QVariantList>& rows)
{
    auto* model = new TableModel;
    model->setContents({"ID", "Account", "Strategy", "Symbol", "Open DT", "Dir", "Open Sum", "Close Sum",
                        "Closed Sum", "Position", "Open Price", "Closed", "Realized", "Missed"},
                       rows);
    return model;
}

TableModel* totalsModel()
{
    auto* model = new TableModel;
    model->setContents({"Realized", "Missed"}, {{1.0, 2.0}});
    return model;
}

struct Page
{
    Page()
        : page(&config)
    {
        QObject::connect(&page, &PositionsWidget::updateTradersList, [](QVector<QString>* a, QVector<QString>* i) {
            *a = {"Beta", "alpha", ""};
            *i = {"zeta", "Gamma"};
        });
    }

    Json::Value config;
    PositionsWidget page;
};

} // namespace

class TestPositionsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void columns_data();
    void columns();
    void traderColumnBothWays();
    void columnWidths_data();
    void columnWidths();
    void totalsTableStaysHidden();
    void modelReplacement();

    void freshFilterOnEveryRequest();
    void rowsTintedByDirection();
    void textInNumericColumnsPaintsAsText();

    void menuActsOnTheRowsShown();
    void newStrategyAccepted();
    void sortedByRealizedAfterRefresh();

private:
    std::unique_ptr<PageJournal> journal;
};

void TestPositionsWidget::initTestCase()
{
    qRegisterMetaType<FilterData>();
    qRegisterMetaType<QAbstractTableModel*>();
    qRegisterMetaType<PositionsWidget*>();
    journal.reset(new PageJournal);
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

void TestPositionsWidget::columns_data()
{
    QTest::addColumn<bool>("pricesFirst"); // prices before the first refresh
    QTest::addRow("prices after the refresh") << false;
    QTest::addRow("prices before the refresh") << true;
}

void TestPositionsWidget::columns()
{
    QFETCH(bool, pricesFirst);

    Page p;
    TableModel *main = nullptr, *totals = nullptr;
    QVERIFY(journal->fill2(10, &main, &totals));
    if (pricesFirst)
        p.page.setDataParamsReceived(true);
    p.page.updateTables(main, totals);
    QTableView* t = table(p.page);
    QCOMPARE(t->model()->columnCount(), 14);
    if (!pricesFirst) {
        QCOMPARE(hiddenHeaders(t), QStringLiteral("ID,Strategy,Closed Sum"));
        p.page.setDataParamsReceived(true);
    }
    const QString withPrices = QStringLiteral("ID,Strategy,Closed Sum,Closed,Realized,Missed");
    QCOMPARE(hiddenHeaders(t), withPrices);
    // They stay hidden through every refresh.
    QVERIFY(journal->gateway()->fillModel2(10, PageJournal::everything(), main, totals));
    p.page.updateTables(main, totals);
    QCOMPARE(hiddenHeaders(t), withPrices);
    QVERIFY(p.page.dataParamsReceived());
}

void TestPositionsWidget::traderColumnBothWays()
{
    Page p;
    TableModel *main = nullptr, *totals = nullptr;
    QVERIFY(journal->fill2(10, &main, &totals));
    p.page.updateTables(main, totals);
    QTableView* t = table(p.page);
    p.page.setTraderFieldVisible(true);
    QVERIFY(!t->isColumnHidden(Strategy));
    p.page.updateTables(main, totals);
    QCOMPARE(hiddenHeaders(t), QStringLiteral("ID,Closed Sum"));
    p.page.setTraderFieldVisible(false);
    QVERIFY(t->isColumnHidden(Strategy));
    p.page.updateTables(main, totals);
    QVERIFY(t->isColumnHidden(Strategy));
}

void TestPositionsWidget::columnWidths_data()
{
    QTest::addColumn<QString>("stored"); // "key:column=width,..."
    QTest::addColumn<QVector<int>>("main");   // columns 1 to 13
    QTest::addColumn<QVector<int>>("totals"); // columns 0 and 1

    const QVector<int> defaults {80, 90, 60, 110, 60, 0, 0, 0, 70, 70, 70, 70, 70};
    QTest::addRow("defaults") << "" << defaults << QVector<int>({75, 75});
    QVector<int> sums = defaults;
    sums[5] = 90;
    sums[6] = 85;
    QTest::addRow("sums stored") << "positions:6=90,positions:7=85,positions_total:1=40" << sums
                                 << QVector<int>({75, 40});
}

void TestPositionsWidget::columnWidths()
{
    QFETCH(QString, stored);
    QFETCH(QVector<int>, main);
    QFETCH(QVector<int>, totals);

    Page p;
    for (const QString& item : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList keyed = item.split(QLatin1Char(':'));
        const QStringList kv = keyed.at(1).split(QLatin1Char('='));
        p.config[keyed.at(0).toStdString()][kv.at(0).toStdString()] = kv.at(1).toInt();
    }
    TableModel *m = nullptr, *t = nullptr;
    QVERIFY(journal->fill2(10, &m, &t));
    p.page.updateTables(m, t);
    QTableView* view = table(p.page);
    for (int c = 1; c <= 13; ++c) {
        const bool hidden = view->isColumnHidden(c);
        view->setColumnHidden(c, false);
        QCOMPARE(view->columnWidth(c), main.at(c - 1));
        view->setColumnHidden(c, hidden);
    }
    QTableView* totalsView = table(p.page, "tblTotal");
    QCOMPARE(totalsView->columnWidth(0), totals.at(0));
    QCOMPARE(totalsView->columnWidth(1), totals.at(1));
    // The hidden totals table still stores what it was given.
    QCOMPARE(p.config["positions_total"]["0"].asInt(), totals.at(0));
    QCOMPARE(p.config["positions_total"]["1"].asInt(), totals.at(1));
    // Collapsed sums are not stored.
    QCOMPARE(p.config["positions"].isMember("6"), stored.contains(QLatin1String("positions:6")));
}

void TestPositionsWidget::totalsTableStaysHidden()
{
    Page p;
    p.page.resize(600, 400);
    p.page.show();
    TableModel *m = nullptr, *t = nullptr;
    QVERIFY(journal->fill2(10, &m, &t));
    p.page.updateTables(m, t);
    QTableView* totals = table(p.page, "tblTotal");
    QVERIFY(!totals->isVisible());
    QCOMPARE(totals->model(), t);
    QVERIFY(table(p.page)->isVisible());
}

void TestPositionsWidget::modelReplacement()
{
    Page p;
    TableModel* main = positionsModel({positionRow(1, "long", 1.0)});
    TableModel* totals = totalsModel();
    QSignalSpy mainGone(main, &QObject::destroyed);
    QSignalSpy totalsGone(totals, &QObject::destroyed);
    p.page.updateTables(main, totals);
    p.page.updateTables(main, totals);
    p.page.updateTables(nullptr, nullptr);
    QCOMPARE(mainGone.count() + totalsGone.count(), 0);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(table(p.page)->model());
    QCOMPARE(proxy->sourceModel(), main);
    QCOMPARE(table(p.page, "tblTotal")->model(), totals);

    TableModel* main2 = positionsModel({positionRow(2, "short", 1.0)});
    TableModel* totals2 = totalsModel();
    p.page.updateTables(main2, totals2);
    QCOMPARE(mainGone.count(), 1);
    QCOMPARE(totalsGone.count(), 1);
    QCOMPARE(proxy->sourceModel(), main2);
    QCOMPARE(table(p.page, "tblTotal")->model(), totals2);

    QSignalSpy refreshed(&p.page, &PositionsWidget::refreshed);
    p.page.refreshClicked(&p.page, FilterData());
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(2).value<QAbstractTableModel*>(), main2);
    QCOMPARE(refreshed.at(0).at(3).value<QAbstractTableModel*>(), totals2);
}

void TestPositionsWidget::freshFilterOnEveryRequest()
{
    Page p;
    QSignalSpy sent(&p.page, &PositionsWidget::sendFiltersData);
    FilterData changed;
    changed.from = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    changed.direction = 1;
    changed.minVolume = QStringLiteral("1.000000");
    changed.accounts.insert(QStringLiteral("A1"), FiltersWidget::FilterItem());
    p.page.saveFiltersData(&p.page, changed);
    p.page.requestFiltersData(&p.page);
    p.page.requestFiltersData(nullptr);
    p.page.saveFiltersData(&p.page, changed);
    p.page.requestFiltersData(&p.page);
    QCOMPARE(sent.count(), 2);
    for (const QList<QVariant>& args : sent) {
        FilterData d = args.at(0).value<FilterData>();
        QCOMPARE(d.from, QDateTime(QDate::currentDate(), QTime(0, 0)));
        QCOMPARE(d.to, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        QCOMPARE(d.direction, 0);
        QVERIFY(d.minVolume.isEmpty());
        QVERIFY(d.accounts.isEmpty());
        QVERIFY(d.flags.enabled);
        QVERIFY(d.flags.longShortWords);
        QVERIFY(!d.flags.joinVisible);
        QVERIFY(!d.flags.datesEnabled);
        QVERIFY(!d.flags.timesEnabled);
        QVERIFY(!d.flags.dayRangeEnabled);
        d.flags = FilterData().flags;
        QVERIFY(d == FilterData());
    }
}

void TestPositionsWidget::rowsTintedByDirection()
{
    Page p;
    TableModel *m = nullptr, *t = nullptr;
    QVERIFY(journal->fill2(10, &m, &t));
    QVERIFY(m->rowCount() > 0);
    p.page.updateTables(m, t);
    p.page.resize(900, 400);
    p.page.show();
    QTableView* view = table(p.page);
    const auto cells = TablePainting::paintedCells(*view);
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QString dir = view->model()->index(r, Dir).data().toString();
        const QColor expected = dir == QLatin1String("long") ? NumberItemDelegate::lightGreen : NumberItemDelegate::lightRed;
        for (int c : {Account, Symbol, Dir, Position, OpenPrice, Realized}) {
            QVERIFY2(cells.contains(qMakePair(r, c)), qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
            QCOMPARE(cells.value(qMakePair(r, c)).background, expected);
        }
        // Amounts to the right.
        QCOMPARE(cells.value(qMakePair(r, OpenPrice)).alignment, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TestPositionsWidget::textInNumericColumnsPaintsAsText()
{
    Page p;
    QVariantList row = positionRow(1, "long", QStringLiteral("later"));
    row[Position] = QStringLiteral("?");
    p.page.updateTables(positionsModel({row, positionRow(2, "short", 1234.5)}), totalsModel());
    p.page.resize(1000, 300);
    p.page.show();
    const auto cells = TablePainting::paintedCells(*table(p.page));
    QCOMPARE(cells.value(qMakePair(0, Realized)).text, QStringLiteral("later"));
    QCOMPARE(cells.value(qMakePair(0, Position)).text, QStringLiteral("?"));
    QCOMPARE(cells.value(qMakePair(1, Realized)).text, QStringLiteral("1 234.5"));
}

// After a sort, the menu takes the ids of the rows highlighted, not of the
// rows at the same places in the model.
void TestPositionsWidget::menuActsOnTheRowsShown()
{
    Page p;
    p.page.updateTables(positionsModel({positionRow(30, "long", 5.0), positionRow(10, "short", -2.0),
                                        positionRow(20, "long", 9.0), positionRow(40, "short", 1.0)}),
                        totalsModel());
    QTableView* t = table(p.page);
    QVERIFY(!p.page.contextMenu());
    t->sortByColumn(Realized, Qt::DescendingOrder);
    // Shown: 20 (9), 30 (5), 40 (1), 10 (-2).
    t->selectionModel()->select(t->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    t->selectionModel()->select(t->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy traders(&p.page, &PositionsWidget::changeTrader);
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->menu()->actions().size(), 1);
    QCOMPARE(menu->menu()->actions().at(0)->menu(), menu->submenu());
    QStringList texts;
    for (QAction* a : menu->submenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, QStringList({"<empty strategy>", "New strategy...", "-", "alpha", "Beta", "-", "Gamma", "zeta"}));
    p.page.dispatchContextMenu(*menu, menu->submenu()->actions().at(3));
    p.page.dispatchContextMenu(*menu, nullptr);
    QCOMPARE(traders.count(), 1);
    QCOMPARE(traders.at(0).at(0).value<Ids>(), Ids({20, 40}));
    QCOMPARE(traders.at(0).at(1).toString(), QStringLiteral("alpha"));
}

void TestPositionsWidget::newStrategyAccepted()
{
    Page p;
    p.page.updateTables(positionsModel({positionRow(7, "long", 1.0)}), totalsModel());
    table(p.page)->selectRow(0);
    QSignalSpy traders(&p.page, &PositionsWidget::changeTrader);
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    ModalDriver::whenShown<TraderDialog>([](TraderDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        QTest::keyClicks(field, QStringLiteral("Omega"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    p.page.dispatchContextMenu(*menu, menu->submenu()->actions().at(1));
    QCOMPARE(traders.count(), 1);
    QCOMPARE(traders.at(0).at(0).value<Ids>(), Ids({7}));
    QCOMPARE(traders.at(0).at(1).toString(), QStringLiteral("Omega"));
}

// The gateway refills a model it is given (a reset with the results at 0)
// and then writes the computed results into its cells without telling the
// views; the update that follows shows them in order all the same.
void TestPositionsWidget::sortedByRealizedAfterRefresh()
{
    Page p;
    TableModel* model = positionsModel({positionRow(1, "long", 1.0), positionRow(2, "short", 2.0),
                                        positionRow(3, "long", 3.0), positionRow(4, "short", 4.0)});
    TableModel* totals = totalsModel();
    p.page.updateTables(model, totals);
    QTableView* t = table(p.page);
    t->sortByColumn(Realized, Qt::AscendingOrder);
    auto shownIds = [t] {
        QList<int> ids;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            ids << t->model()->index(r, Id).data().toInt();
        return ids;
    };
    QCOMPARE(shownIds(), QList<int>({1, 2, 3, 4}));

    QList<QVariantList> rows;
    for (int id = 1; id <= 4; ++id)
        rows << positionRow(id, id % 2 ? "long" : "short", 0.0);
    QVariantList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal);
    model->setContents(headers, rows);
    const double realized[] = {40.0, -5.0, 10.0, 0.0};
    for (int r = 0; r < 4; ++r)
        model->setData(model->index(r, Realized), realized[r]);
    p.page.updateTables(model, totals);
    QCOMPARE(shownIds(), QList<int>({2, 4, 3, 1}));
    QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), int(Realized));
}

QTEST_MAIN(TestPositionsWidget)
#include "tst_positionswidget.moc"
