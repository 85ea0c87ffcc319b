// The Orders page as a person sees it: a real window under its own X
// server, filled from a calculated journal, with the deals of one order open.
#include <QHeaderView>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <json/json.h>

#include <memory>

#include "appfonts.h"
#include "orderswidget.h"
#include "pagejournal.h"
#include "tablemodel.h"
#include "windowtesting.h"

using namespace WindowTesting;

class OrdersWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    // Double-clicking the order filled by two deals opens them below the orders.
    void theDealsOfAnOrderOpenBelowTheOrders()
    {
        PageJournal journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        Json::Value config;
        OrdersWidget page(&config);
        page.setTraderFieldVisible(true);
        // The main window's part: the orders, then the deals of the asked order.
        connect(&page, &OrdersWidget::needDeals, this,
                [&](OrdersWidget* wdt, qlonglong order, QAbstractTableModel* model) {
                    if (order <= 0)
                        return;
                    DatabaseGateway::RequestFilters r;
                    r.orderIds = {order};
                    TableModel* filled = journal.fill(7, r);
                    QVERIFY(filled);
                    QVERIFY(!model);
                    wdt->updateDeals(filled);
                });
        page.updateOrders(journal.fill(8));
        page.resize(900, 480);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* orders = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblMain")));
        auto* deals = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblDeals")));
        QWidget* pane = widgetNamed(&page, QStringLiteral("tabWidget"));
        QVERIFY(orders && deals && pane);
        QVERIFY(!pane->isVisible());

        int row = -1;
        for (int r = 0; r < orders->model()->rowCount(); ++r) {
            if (orders->model()->index(r, 10).data().toLongLong() == 507)
                row = r;
        }
        QVERIFY(row >= 0);
        const QPoint at = orders->visualRect(orders->model()->index(row, 3)).center();
        // QTest's double click on a widget is the second click only.
        QTest::mouseClick(orders->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(orders->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(pane->isVisible());
        QCOMPARE(deals->model()->rowCount(), 2);
        QTRY_COMPARE(pane->height(), 150);
        // No header text is cut; "OrderNum" of the orders is a 1-pixel column.
        for (QTableView* view : {orders, deals}) {
            QHeaderView* header = view->horizontalHeader();
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c) || (view == orders && c == 10))
                    continue;
                const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(header->fontMetrics().horizontalAdvance(text) + margins <= header->sectionSize(c),
                         qPrintable(QStringLiteral("%1: \"%2\" in %3 pixels")
                                        .arg(view->objectName(), text)
                                        .arg(header->sectionSize(c))));
            }
        }
        QCOMPARE(orders->columnWidth(10), 1);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("orders-with-deals")));
    }
};

QTEST_MAIN(OrdersWindowTest)
#include "win_orders.moc"
