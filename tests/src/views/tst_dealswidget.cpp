#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <json/json.h>

#include <memory>

#include "dealswidget.h"
#include "modaldriver.h"
#include "mytableview.h"
#include "numberitemdelegate.h"
#include "pagejournal.h"
#include "strategymenu.h"
#include "tablemodel.h"
#include "tablepainting.h"
#include "traderdialog.h"

typedef QVector<quint64> Ids;

namespace {

enum { Id, Account, Strategy, Ticker, DateTime, Dir, Price, Vol, Marker, Valid, DealNum, OrderNum };

const QDateTime kAt(QDate(2026, 3, 2), QTime(10, 0));

// One row as the gateway fills the deals view.
QVariantList dealRow(qint64 id, const QString& dir, double volume, const QVariant& at = kAt,
                     const QString& ticker = QStringLiteral("RIM6"))
{
    return {id, QStringLiteral("A1"), QStringLiteral("alpha"), ticker, at, dir, 100.5, volume,
            QStringLiteral("m"), QString(), qint64(9000 + id), qint64(8000 + id)};
}

TableModel* dealsModel(const QList<QVariantList>& rows)
{
    auto* model = new TableModel;
    model->setContents({"ID", "Account", "Strategy", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Marker", "Valid",
                        "DealNum", "OrderNum"},
                       rows);
    return model;
}

QTableView* tableOf(DealsWidget& page)
{
    return page.findChild<QTableView*>(QStringLiteral("tblMain"));
}

// The row the table shows for a deal id; -1 when none.
int rowOfId(QTableView* table, quint64 id)
{
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, Id).data().toULongLong() == id)
            return r;
    }
    return -1;
}

// Selects the shown rows of these ids, one after another.
void selectIds(QTableView* table, const Ids& ids)
{
    for (quint64 id : ids)
        table->selectionModel()->select(table->model()->index(rowOfId(table, id), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The entries of a menu, "-" for a separator, "name>" for a submenu.
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() + QLatin1Char('>') : a->text());
    return texts;
}

QAction* entry(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// A page on the fixture's journal or on a model of its own, with the
// strategy lists that the main window would hand over.
struct Page
{
    explicit Page(QAbstractTableModel* model = nullptr)
        : page(&config)
    {
        QObject::connect(&page, &DealsWidget::updateTradersList, [this](QVector<QString>* a, QVector<QString>* i) {
            *a = active;
            *i = inactive;
        });
        if (model)
            page.updateTables(model);
    }

    QTableView* table() { return tableOf(page); }

    Json::Value config;
    DealsWidget page;
    QVector<QString> active {"Beta", "alpha", ""};
    QVector<QString> inactive {"zeta", "Gamma"};
};

} // namespace

class TestDealsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hiddenColumns();
    void traderColumnBothWays();
    void columnWidths_data();
    void columnWidths();
    void modelReplacement();
    void refreshCarriesTheHeldModel();

    void rowsTintedByDirection();
    void textInNumericColumnsPaintsAsText();
    void russianDecimalSeparator();

    void stateEntriesSendAscendingIds_data();
    void stateEntriesSendAscendingIds();
    void menuNeedsModelAndSelection();
    void strategySubmenu();
    void strategyEntries_data();
    void strategyEntries();
    void newStrategy_data();
    void newStrategy();

    void editDealFromSortedTable();
    void editDealDirection_data();
    void editDealDirection();
    void altClick_data();
    void altClick();
    void altClickReadsSelectionBeforeTheClick();
    void commentAndDataGoToTheSelectedDeal();

    void exportWritesTheModel();
    void exportNeedsVisiblePage();

private:
    std::unique_ptr<PageJournal> journal;
};

void TestDealsWidget::initTestCase()
{
    qRegisterMetaType<DealData>();
    qRegisterMetaType<QAbstractTableModel*>();
    qRegisterMetaType<DealsWidget*>();
    qRegisterMetaType<FiltersWidget::FilterData>();
    journal.reset(new PageJournal);
    QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
}

void TestDealsWidget::hiddenColumns()
{
    Page p(journal->fill(6));
    QTableView* t = p.table();
    QCOMPARE(t->model()->columnCount(), 12);
    QStringList hidden;
    for (int c = 0; c < 12; ++c) {
        if (t->isColumnHidden(c))
            hidden << t->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(hidden, QStringList({"ID", "Strategy", "DealNum", "OrderNum"}));
}

void TestDealsWidget::traderColumnBothWays()
{
    Page p;
    TableModel* model = journal->fill(6);
    p.page.updateTables(model);
    QTableView* t = p.table();
    QVERIFY(t->isColumnHidden(Strategy));
    p.page.setTraderFieldVisible(true);
    QVERIFY(!t->isColumnHidden(Strategy));
    // A refill of the same model keeps the choice.
    QVERIFY(journal->gateway()->fillModel(6, PageJournal::everything(), model));
    p.page.updateTables(model);
    QVERIFY(!t->isColumnHidden(Strategy));
    QVERIFY(t->isColumnHidden(Id));
    p.page.setTraderFieldVisible(false);
    QVERIFY(t->isColumnHidden(Strategy));
    QVERIFY(journal->gateway()->fillModel(6, PageJournal::everything(), model));
    p.page.updateTables(model);
    QVERIFY(t->isColumnHidden(Strategy));
}

void TestDealsWidget::columnWidths_data()
{
    QTest::addColumn<QString>("stored"); // "column=width,..." under "deals"
    QTest::addColumn<QVector<int>>("widths");

    const QVector<int> defaults {80, 80, 80, 45, 110, 40, 50, 45, 90, 45, 70, 70};
    QTest::addRow("defaults") << "" << defaults;
    QVector<int> changed = defaults;
    changed[4] = 150;
    changed[10] = 33;
    QTest::addRow("stored") << "4=150,10=33" << changed;
    // One pixel or less is not a width; the default stays.
    QTest::addRow("too small") << "4=1,6=0" << defaults;
}

void TestDealsWidget::columnWidths()
{
    QFETCH(QString, stored);
    QFETCH(QVector<int>, widths);

    Page p;
    for (const QString& pair : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        p.config["deals"][kv.at(0).toStdString()] = kv.at(1).toInt();
    }
    p.page.updateTables(journal->fill(6));
    QTableView* t = p.table();
    for (int c = 0; c < 12; ++c) {
        // Hidden columns keep their width for when they are shown.
        const bool hidden = t->isColumnHidden(c);
        t->setColumnHidden(c, false);
        QCOMPARE(t->columnWidth(c), widths.at(c));
        t->setColumnHidden(c, hidden);
    }
    // A width the user sets is stored at once.
    t->setColumnWidth(Price, 77);
    QCOMPARE(p.config["deals"]["6"].asInt(), 77);
}

void TestDealsWidget::modelReplacement()
{
    Page p;
    TableModel* first = journal->fill(6);
    QSignalSpy firstGone(first, &QObject::destroyed);
    p.page.updateTables(first);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(p.table()->model());
    QVERIFY(proxy);
    QCOMPARE(proxy->sourceModel(), first);

    p.page.updateTables(first);
    p.page.updateTables(nullptr);
    QCOMPARE(firstGone.count(), 0);
    QCOMPARE(proxy->sourceModel(), first);
    QCOMPARE(p.table()->model(), proxy);

    TableModel* second = journal->fill(6);
    QPointer<TableModel> watch(second);
    p.page.updateTables(second);
    QCOMPARE(firstGone.count(), 1);
    QCOMPARE(proxy->sourceModel(), second);
    QCOMPARE(p.table()->model()->rowCount(), 9);
    p.page.updateTables(second);
    QVERIFY(watch);
}

void TestDealsWidget::refreshCarriesTheHeldModel()
{
    Page p;
    QSignalSpy refreshed(&p.page, &DealsWidget::refreshed);
    FiltersWidget::FilterData d;
    d.direction = 1;
    p.page.refreshClicked(&p.page, d);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(2).value<QAbstractTableModel*>(), nullptr);
    TableModel* model = journal->fill(6);
    p.page.updateTables(model);
    p.page.refreshClicked(&p.page, d);
    p.page.refreshClicked(nullptr, d);
    QCOMPARE(refreshed.count(), 2);
    QCOMPARE(refreshed.at(1).at(0).value<DealsWidget*>(), &p.page);
    QCOMPARE(refreshed.at(1).at(1).value<FiltersWidget::FilterData>().direction, 1);
    QCOMPARE(refreshed.at(1).at(2).value<QAbstractTableModel*>(), model);
}

void TestDealsWidget::rowsTintedByDirection()
{
    Page p(journal->fill(6));
    p.page.resize(900, 400);
    p.page.show();
    QTableView* t = p.table();
    const auto cells = TablePainting::paintedCells(*t);
    int tinted = 0;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
        const QString dir = t->model()->index(r, Dir).data().toString();
        const QColor expected = dir == QLatin1String("buy") ? NumberItemDelegate::lightGreen : NumberItemDelegate::lightRed;
        for (int c : {Account, Ticker, DateTime, Dir, Price, Vol, Marker, Valid}) {
            QVERIFY2(cells.contains(qMakePair(r, c)), qPrintable(QStringLiteral("cell %1,%2 not painted").arg(r).arg(c)));
            QCOMPARE(cells.value(qMakePair(r, c)).background, expected);
            ++tinted;
        }
    }
    QCOMPARE(tinted, 9 * 8);
    // Hidden columns are not drawn at all.
    QVERIFY(!cells.contains(qMakePair(0, Id)));
    QVERIFY(!cells.contains(qMakePair(0, DealNum)));
}

void TestDealsWidget::textInNumericColumnsPaintsAsText()
{
    QVariantList row = dealRow(1, QStringLiteral("buy"), 1);
    row[Price] = QStringLiteral("n/a");
    row[Vol] = QStringLiteral("lots");
    row[DealNum] = QStringLiteral("none");
    Page p(dealsModel({row, dealRow(2, QStringLiteral("sell"), 2)}));
    p.page.setTraderFieldVisible(true);
    QTableView* t = p.table();
    t->setColumnHidden(DealNum, false);
    p.page.resize(1000, 300);
    p.page.show();
    const auto cells = TablePainting::paintedCells(*t);
    QCOMPARE(cells.value(qMakePair(0, Price)).text, QStringLiteral("n/a"));
    QCOMPARE(cells.value(qMakePair(0, Vol)).text, QStringLiteral("lots"));
    QCOMPARE(cells.value(qMakePair(0, DealNum)).text, QStringLiteral("none"));
    // As the plain delegate paints it: no tint of its own.
    QVERIFY(!cells.value(qMakePair(0, Price)).background.isValid());
    // The numbers of the next row are still written by their kind.
    QCOMPARE(cells.value(qMakePair(1, Price)).text, QStringLiteral("100.5"));
    QCOMPARE(cells.value(qMakePair(1, DealNum)).text, QStringLiteral("9002"));
}

void TestDealsWidget::russianDecimalSeparator()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    {
        Page p(journal->fill(6));
        p.page.resize(900, 400);
        p.page.show();
        QTableView* t = p.table();
        const int row = rowOfId(t, quint64(journal->dealId(3)));
        const auto cells = TablePainting::paintedCells(*t);
        QCOMPARE(cells.value(qMakePair(row, Vol)).text, QStringLiteral("2,5"));
        // Prices are written with "." whatever the locale.
        QCOMPARE(cells.value(qMakePair(row, Price)).text, QStringLiteral("300.5"));
        QCOMPARE(cells.value(qMakePair(row, DateTime)).text, QStringLiteral("02.03.2026 12:00:00"));
    }
    QLocale::setDefault(before);
}

void TestDealsWidget::stateEntriesSendAscendingIds_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("signal"); // "state" or "delete"
    QTest::addColumn<bool>("valid");

    QTest::addRow("Don't use") << "Don't use" << "state" << false;
    QTest::addRow("Restore") << "Restore" << "state" << true;
    QTest::addRow("Delete") << "Delete" << "delete" << false;
}

void TestDealsWidget::stateEntriesSendAscendingIds()
{
    QFETCH(QString, chosen);
    QFETCH(QString, signal);
    QFETCH(bool, valid);

    Page p(dealsModel({dealRow(9, "buy", 1), dealRow(17, "sell", 1), dealRow(4, "buy", 1), dealRow(5, "sell", 2)}));
    QSignalSpy states(&p.page, &DealsWidget::setDealState);
    QSignalSpy deletions(&p.page, &DealsWidget::deleteDisabledDeals);
    QSignalSpy traders(&p.page, &DealsWidget::changeTrader);
    selectIds(p.table(), {17, 5, 9});
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    QVERIFY(menu);
    QCOMPARE(entries(menu->menu()), QStringList({"Change strategy>", "-", "Don't use", "Restore", "-", "Delete"}));
    p.page.dispatchContextMenu(*menu, entry(menu->menu(), chosen));
    QCOMPARE(traders.count(), 0);
    if (signal == QLatin1String("state")) {
        QCOMPARE(deletions.count(), 0);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).value<Ids>(), Ids({5, 9, 17}));
        QCOMPARE(states.at(0).at(1).toBool(), valid);
    } else {
        QCOMPARE(states.count(), 0);
        QCOMPARE(deletions.count(), 1);
        QCOMPARE(deletions.at(0).at(0).value<Ids>(), Ids({5, 9, 17}));
    }
    // Closing the menu without a choice sends nothing.
    p.page.dispatchContextMenu(*menu, nullptr);
    QCOMPARE(states.count() + deletions.count(), 1);
}

void TestDealsWidget::menuNeedsModelAndSelection()
{
    Page empty;
    QVERIFY(!empty.page.contextMenu());
    Page p(dealsModel({dealRow(1, "buy", 1)}));
    QVERIFY(!p.page.contextMenu());
    p.table()->selectRow(0);
    QVERIFY(p.page.contextMenu());
}

void TestDealsWidget::strategySubmenu()
{
    Page p(dealsModel({dealRow(1, "buy", 1)}));
    p.table()->selectRow(0);
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->submenu()->title(), QStringLiteral("Change strategy"));
    QCOMPARE(entries(menu->submenu()),
             QStringList({"<empty strategy>", "New strategy...", "-", "alpha", "Beta", "-", "Gamma", "zeta"}));
}

void TestDealsWidget::strategyEntries_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("trader");

    QTest::addRow("active") << "Beta" << "Beta";
    QTest::addRow("inactive") << "zeta" << "zeta";
    QTest::addRow("empty strategy") << "<empty strategy>" << "";
}

void TestDealsWidget::strategyEntries()
{
    QFETCH(QString, chosen);
    QFETCH(QString, trader);

    Page p(dealsModel({dealRow(3, "buy", 1), dealRow(2, "sell", 1)}));
    QSignalSpy traders(&p.page, &DealsWidget::changeTrader);
    QSignalSpy states(&p.page, &DealsWidget::setDealState);
    selectIds(p.table(), {3, 2});
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    p.page.dispatchContextMenu(*menu, entry(menu->submenu(), chosen));
    QCOMPARE(states.count(), 0);
    QCOMPARE(traders.count(), 1);
    QCOMPARE(traders.at(0).at(0).value<Ids>(), Ids({2, 3}));
    QCOMPARE(traders.at(0).at(1).toString(), trader);
    QCOMPARE(traders.at(0).at(1).toString().isNull(), trader.isEmpty());
}

// "New strategy..." runs the real dialog; the test answers it from inside
// its event loop.
void TestDealsWidget::newStrategy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("emitted");

    QTest::addRow("accepted") << "Delta" << true << 1;
    QTest::addRow("accepted empty") << "" << true << 1;
    QTest::addRow("cancelled") << "Delta" << false << 0;
}

void TestDealsWidget::newStrategy()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(int, emitted);

    Page p(dealsModel({dealRow(8, "buy", 1)}));
    QSignalSpy traders(&p.page, &DealsWidget::changeTrader);
    p.table()->selectRow(0);
    std::unique_ptr<StrategyMenu> menu = p.page.contextMenu();
    bool modal = false;
    ModalDriver::whenShown<TraderDialog>([&](TraderDialog* dialog) {
        modal = dialog->isModal() && !dialog->parent();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    p.page.dispatchContextMenu(*menu, entry(menu->submenu(), QStringLiteral("New strategy...")));
    QVERIFY(modal);
    QCOMPARE(traders.count(), emitted);
    if (emitted) {
        QCOMPARE(traders.at(0).at(0).value<Ids>(), Ids({8}));
        QCOMPARE(traders.at(0).at(1).toString(), typed);
    }
}

void TestDealsWidget::editDealFromSortedTable()
{
    Page p(journal->fill(6));
    QTableView* t = p.table();
    t->sortByColumn(Price, Qt::DescendingOrder);
    const quint64 id = quint64(journal->dealId(3));
    const int row = rowOfId(t, id);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(t->model());
    // The sort put the deal at another row than the model's.
    QVERIFY(proxy->mapToSource(proxy->index(row, 0)).row() != row);
    t->selectRow(row);
    QSignalSpy edits(&p.page, &DealsWidget::editDeal);
    p.page.dealsDblClick();
    QCOMPARE(edits.count(), 1);
    const DealData deal = edits.at(0).at(0).value<DealData>();
    QCOMPARE(edits.at(0).at(1).toULongLong(), id);
    QCOMPARE(deal.account, QStringLiteral("A1"));
    QCOMPARE(deal.clientCode, QStringLiteral("Beta"));
    QCOMPARE(deal.secCode, QStringLiteral("SBER"));
    QCOMPARE(deal.dateTime, QDateTime(PageJournal::day(1), QTime(12, 0)));
    QVERIFY(deal.isSell);
    QCOMPARE(deal.price, 300.5);
    QCOMPARE(deal.qty, 2.5);
    QCOMPARE(deal.comment, QStringLiteral("m3"));
    QCOMPARE(deal.tradeNum, qint64(1003));
    QCOMPARE(deal.orderNum, qint64(503));
    QVERIFY(deal.classCode.isEmpty());

    // A double click on a row edits that row.
    const int other = rowOfId(t, quint64(journal->dealId(5)));
    t->clearSelection();
    p.page.resize(900, 400);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    const QPoint at = t->visualRect(t->model()->index(other, Account)).center();
    // A person's double click: a press and release, then the second press.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edits.at(1).at(1).toULongLong(), quint64(journal->dealId(5)));
    QCOMPARE(edits.at(1).at(0).value<DealData>().qty, 3.0);
}

void TestDealsWidget::editDealDirection_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("sell");

    QTest::addRow("sell") << "sell" << true;
    QTest::addRow("Sell") << "Sell" << false;
    QTest::addRow("sell with a blank") << "sell " << false;
    QTest::addRow("buy") << "buy" << false;
}

void TestDealsWidget::editDealDirection()
{
    QFETCH(QString, dir);
    QFETCH(bool, sell);

    Page p(dealsModel({dealRow(1, dir, 2.5)}));
    p.table()->selectRow(0);
    QSignalSpy edits(&p.page, &DealsWidget::editDeal);
    p.page.dealsDblClick();
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).value<DealData>().isSell, sell);
    QCOMPARE(edits.at(0).at(0).value<DealData>().qty, 2.5);
}

void TestDealsWidget::altClick_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QVariant>("at");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("amount");

    QTest::addRow("sale of 3") << "sell" << 3.0 << QVariant(kAt) << "RIM6" << true << -3;
    QTest::addRow("purchase of 2.5") << "buy" << 2.5 << QVariant(kAt) << "RIM6" << true << 3;
    QTest::addRow("Sell is a purchase") << "Sell" << 3.0 << QVariant(kAt) << "RIM6" << true << 3;
    QTest::addRow("sale of 2.5") << "sell" << 2.5 << QVariant(kAt) << "RIM6" << true << -3;
    QTest::addRow("no date") << "sell" << 3.0 << QVariant(QDateTime()) << "RIM6" << false << 0;
    QTest::addRow("date text") << "sell" << 3.0 << QVariant(QStringLiteral("soon")) << "RIM6" << false << 0;
    QTest::addRow("no ticker") << "sell" << 3.0 << QVariant(kAt) << "" << false << 0;
}

void TestDealsWidget::altClick()
{
    QFETCH(QString, dir);
    QFETCH(double, volume);
    QFETCH(QVariant, at);
    QFETCH(QString, ticker);
    QFETCH(bool, emitted);
    QFETCH(int, amount);

    Page p(dealsModel({dealRow(4, dir, volume, at, ticker)}));
    QSignalSpy calls(&p.page, &DealsWidget::callQrx);
    p.page.dealsAltClick();
    QCOMPARE(calls.count(), 0); // nothing selected
    p.table()->selectRow(0);
    p.page.dealsAltClick();
    QCOMPARE(calls.count(), emitted ? 1 : 0);
    if (!emitted)
        return;
    const QList<QVariant> call = calls.at(0);
    QCOMPARE(call.at(0).toDateTime(), kAt);
    QCOMPARE(call.at(1).toString(), ticker);
    QCOMPARE(call.at(2).toULongLong(), 9004ull);
    QCOMPARE(call.at(3).toULongLong(), 8004ull);
    QCOMPARE(call.at(4).toInt(), amount);
}

// The view reports the click before it selects the row clicked.
void TestDealsWidget::altClickReadsSelectionBeforeTheClick()
{
    Page p(dealsModel({dealRow(1, "buy", 1), dealRow(2, "sell", 2)}));
    QTableView* t = p.table();
    p.page.resize(800, 300);
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QSignalSpy calls(&p.page, &DealsWidget::callQrx);
    const QPoint second = t->visualRect(t->model()->index(1, Account)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::AltModifier, second);
    QCOMPARE(calls.count(), 0);
    QCOMPARE(t->selectionModel()->selectedRows().value(0).row(), 1);
    const QPoint first = t->visualRect(t->model()->index(0, Account)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::AltModifier, first);
    QCOMPARE(calls.count(), 1);
    QCOMPARE(calls.at(0).at(4).toInt(), -2);
}

void TestDealsWidget::commentAndDataGoToTheSelectedDeal()
{
    Page p(dealsModel({dealRow(21, "buy", 1), dealRow(22, "sell", 2)}));
    QSignalSpy comments(&p.page, &DealsWidget::setDealComment);
    QSignalSpy data(&p.page, qOverload<qlonglong, DealData>(&DealsWidget::updateDealData));
    DealData edited;
    edited.qty = 7;
    p.page.updateComment(QStringLiteral("note"));
    p.page.updateDealData(edited);
    QCOMPARE(comments.count() + data.count(), 0);
    p.table()->selectRow(1);
    p.page.updateComment(QStringLiteral("note"));
    p.page.updateDealData(edited);
    QCOMPARE(comments.count(), 1);
    QCOMPARE(comments.at(0).at(0).toLongLong(), 22);
    QCOMPARE(comments.at(0).at(1).toString(), QStringLiteral("note"));
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toLongLong(), 22);
    QCOMPARE(data.at(0).at(1).value<DealData>().qty, 7.0);
}

void TestDealsWidget::exportWritesTheModel()
{
    TableModel* model = journal->fill(6);
    Page p(model);
    p.page.show();
    QTableView* t = p.table();
    t->sortByColumn(Price, Qt::AscendingOrder);
    QVERIFY(t->model()->index(0, Id).data() != model->index(0, Id).data());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deals.txt"));
    p.page.exportData(nullptr, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + 9 + 1);
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines.at(0), QByteArray("ID\tAccount\tStrategy\tTicker\tDate/Time\tDir\tPrice\tVol\tMarker\tValid\tDealNum\tOrderNum\r"));
    // The model's order, not the table's.
    for (int r = 0; r < 9; ++r)
        QCOMPARE(lines.at(1 + r).split('\t').value(0), model->index(r, Id).data().toString().toLatin1());
    int row = 0;
    while (row < 9 && model->index(row, Id).data().toLongLong() != journal->dealId(3))
        ++row;
    QCOMPARE(lines.value(1 + row), QStringLiteral("%1\tA1\tBeta\tSBER\t2026-03-02T12:00:00\tsell\t301\t3\tm3\t\t1003\t503\r")
                              .arg(journal->dealId(3))
                              .toLatin1());
}

void TestDealsWidget::exportNeedsVisiblePage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deals.txt"));
    Page hidden(journal->fill(6));
    hidden.page.exportData(nullptr, path);
    QVERIFY(!QFile::exists(path));
    Page never;
    never.page.show();
    never.page.exportData(nullptr, path);
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestDealsWidget)
#include "tst_dealswidget.moc"
