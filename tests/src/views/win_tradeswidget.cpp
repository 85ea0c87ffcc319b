// The Trades page as a person sees it: a real window under its own X
// server, filled from a calculated journal, with its totals strip, the
// trades and both charts.
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <json/json.h>

#include <memory>

#include "appfonts.h"
#include "nposnegbarchart.h"
#include "pagejournal.h"
#include "tablemodel.h"
#include "tradesfixture.h"
#include "tradeswidget.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

// 'g' for a clearly green pixel, 'r' for a clearly red one (the bars are
// shaded, so by hue rather than by one colour).
char hueOf(const QColor& c)
{
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
        return 'g';
    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
        return 'r';
    return 0;
}

// The colours of the bars of a painted chart from the left: one letter for
// each run of columns that holds more than a line of bar pixels.
QString barColoursFromTheLeft(const QImage& image)
{
    QString runs;
    char current = 0;
    for (int x = 0; x < image.width(); ++x) {
        int green = 0;
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            const char hue = hueOf(image.pixelColor(x, y));
            green += hue == 'g';
            red += hue == 'r';
        }
        const char here = green > 3 ? 'g' : red > 3 ? 'r' : 0;
        if (here && here != current)
            runs += QLatin1Char(here);
        current = here;
    }
    return runs;
}

// The header texts of `view` that do not fit their visible sections.
QStringList clippedHeaders(QTableView* view)
{
    QStringList clipped;
    QHeaderView* header = view->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        if (header->fontMetrics().horizontalAdvance(text) + margins > header->sectionSize(c))
            clipped << QStringLiteral("%1 \"%2\" in %3").arg(view->objectName(), text).arg(header->sectionSize(c));
    }
    return clipped;
}

} // namespace

class TradesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void theTradesShowWithTheirTotalsAndCharts()
    {
        PageJournal journal(TradesFixture::deals());
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        Json::Value config;
        TradesWidget page(&config);
        TableModel* trades = nullptr;
        TableModel* totals = nullptr;
        QVERIFY(journal.fill2(DatabaseGateway::Trades, &trades, &totals));
        page.updateTrades(trades, totals);
        page.resize(1180, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* totalsView = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblTotal")));
        auto* tradesView = qobject_cast<QTableView*>(widgetNamed(&page, QStringLiteral("tblMain")));
        auto* pips = qobject_cast<NPosnegBarChart*>(widgetNamed(&page, QStringLiteral("pipsChart")));
        auto* hours = qobject_cast<NPosnegBarChart*>(widgetNamed(&page, QStringLiteral("hourChart")));
        QWidget* button = widgetNamed(&page, QStringLiteral("btnCharts"));
        QVERIFY(totalsView && tradesView && pips && hours && button);
        QVERIFY(totalsView->isVisible() && tradesView->isVisible() && pips->isVisible() && hours->isVisible());
        QVERIFY(!widgetNamed(&page, QStringLiteral("tabWidget"))->isVisible());
        QCOMPARE(totalsView->model()->rowCount(), 1);
        QCOMPARE(tradesView->model()->rowCount(), 3);

        // The totals row shows whole under its header.
        QVERIFY2(totalsView->rowViewportPosition(0) + totalsView->rowHeight(0) <= totalsView->viewport()->height(),
                 qPrintable(QString::number(totalsView->viewport()->height())));
        // All three trades show, and the charts take their minimum height.
        QVERIFY(tradesView->rowViewportPosition(2) + tradesView->rowHeight(2) <= tradesView->viewport()->height());
        QVERIFY(pips->height() >= 260 && hours->height() >= 260);
        // The charts share the width three to two.
        QVERIFY(pips->width() > hours->width());

        const QStringList clipped = clippedHeaders(totalsView) + clippedHeaders(tradesView);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));

        // -12 in red, then +3 and +40 in green; by hour +3 at 10, -12 at 14, +40 at 23.
        QCOMPARE(barColoursFromTheLeft(pips->grab().toImage()), QStringLiteral("rgg"));
        QCOMPARE(barColoursFromTheLeft(hours->grab().toImage()), QStringLiteral("grg"));

        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("trades")));
    }
};

QTEST_MAIN(TradesWindowTest)
#include "win_tradeswidget.moc"
