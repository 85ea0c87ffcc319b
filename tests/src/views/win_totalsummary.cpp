// The Total and Summary pages as a person sees them: real windows under
// their own X server, filled from a calculated journal.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <json/json.h>

#include <memory>

#include "appfonts.h"
#include "mytableview.h"
#include "pagejournal.h"
#include "summarywidget.h"
#include "tablemodel.h"
#include "totalwidget.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

const QColor kBlue(0, 0, 170);
const QColor kDarkRed(170, 0, 0);
// Room a table cell takes beside its text; a header label may run into its
// section's margins, but not past the section's border.
const int kCellMargin = 8;
const int kHeaderBorder = 2;

// Whether every shown cell of the table holds its text whole.
QString clippedCell(const QTableWidget& table)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.isRowHidden(r))
            continue;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            const QFontMetrics metrics(item->font());
            const int needed = metrics.horizontalAdvance(item->text()) + kCellMargin;
            if (needed > table.columnWidth(c) || metrics.height() > table.rowHeight(r))
                return QStringLiteral("%1 at %2,%3").arg(item->text()).arg(r).arg(c);
        }
    }
    return QString();
}

int foregroundCount(const QTableWidget& table, const QColor& colour)
{
    int n = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 1; c < 4; ++c) {
            const QVariant brush = table.item(r, c)->data(Qt::ForegroundRole);
            n += brush.isValid() && brush.value<QBrush>().color() == colour;
        }
    }
    return n;
}

// Whether the header texts of the shown columns fit their sections.
QString clippedHeader(const QTableView& view)
{
    const QHeaderView* header = view.horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString text = view.model()->headerData(c, Qt::Horizontal).toString();
        if (metrics.horizontalAdvance(text) + kHeaderBorder > header->sectionSize(c))
            return QStringLiteral("%1 (%2 for %3)").arg(text).arg(header->sectionSize(c))
                .arg(metrics.horizontalAdvance(text));
    }
    return QString();
}

} // namespace

class TotalSummaryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppFonts::install();
        qRegisterMetaType<FiltersWidget::FilterData>();
        journal.reset(new PageJournal);
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
    }

    // Gains in blue, losses in dark red, grey heading rows, every text whole.
    void theTotalPageShowsItsFigures()
    {
        DatabaseGateway::TotalData data;
        QVERIFY(journal->gateway()->reqTotalSql(PageJournal::everything(), &data));
        QVERIFY2(data.all.loss < 0 && data.all.income > 0, "the journal holds no loss and gain");

        Json::Value config;
        TotalWidget page(&config);
        page.updateTotal(data);
        page.resize(760, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* table = qobject_cast<QTableWidget*>(widgetNamed(&page, QStringLiteral("tblMain")));
        QVERIFY(table);
        QVERIFY(foregroundCount(*table, kBlue) > 0);
        QVERIFY(foregroundCount(*table, kDarkRed) > 0);
        // The window as tall as the shown rows.
        page.resize(page.width(), table->horizontalHeader()->height() + table->verticalHeader()->length());
        QTRY_COMPARE(table->viewport()->height(), table->verticalHeader()->length());
        const QString clipped = clippedCell(*table);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        // Every row is on the screen; no empty band below the last one.
        const int lastRow = table->rowCount() - 1;
        QVERIFY(table->rowViewportPosition(lastRow) + table->rowHeight(lastRow) <= table->viewport()->height());
        QVERIFY(screenshot(QStringLiteral("total-page")));
    }

    // The totals strip above the table, both read whole.
    void theSummaryPageShowsItsStripAboveItsTable()
    {
        TableModel* main = nullptr;
        TableModel* totals = nullptr;
        QVERIFY(journal->fill2(DatabaseGateway::Summary, &main, &totals));

        Json::Value config;
        SummaryWidget page(&config);
        page.setTraderFieldVisible(true);
        page.updateTables(main, totals);
        page.resize(1000, 360);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* strip = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblTotal")));
        auto* table = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblMain")));
        QVERIFY(strip && table);
        // As wide as the table's columns, a few rows of room below them.
        page.resize(table->horizontalHeader()->length(), 240);
        QTRY_COMPARE(table->width(), table->horizontalHeader()->length());
        QVERIFY(strip->geometry().bottom() < table->geometry().top());
        // The strip's header and its one row fit in it.
        QVERIFY2(strip->horizontalHeader()->height() + strip->rowHeight(0) <= strip->height(),
                 qPrintable(QStringLiteral("%1 + %2 in %3").arg(strip->horizontalHeader()->height())
                                .arg(strip->rowHeight(0)).arg(strip->height())));
        for (const QTableView* view : {static_cast<const QTableView*>(strip), static_cast<const QTableView*>(table)}) {
            const QString clipped = clippedHeader(*view);
            QVERIFY2(clipped.isEmpty(), qPrintable(view->objectName() + QStringLiteral(": ") + clipped));
        }
        QVERIFY(screenshot(QStringLiteral("summary-page")));
    }

private:
    std::unique_ptr<PageJournal> journal;
};

QTEST_MAIN(TotalSummaryWindowTest)
#include "win_totalsummary.moc"
