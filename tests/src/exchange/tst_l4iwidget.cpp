// The contest page against a stand-in for the main window: the signals it
// sends, the answers it takes, its status display and its table.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

#include "contestrows.h"
#include "importclock.h"
#include "l4i_statisticsdelegate.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "tablemodel.h"
#include "tablepainting.h"

Q_DECLARE_METATYPE(QList<L4IWidget::DealsRequest>*)

namespace {

const QString kDay = QStringLiteral("yyyy-MM-dd");

QDate day(const QString& text)
{
    return QDate::fromString(text, kDay);
}

QList<QDate> days(const QString& texts)
{
    QList<QDate> list;
    for (const QString& text : texts.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list << day(text);
    return list;
}

QVariantList statRow(const QString& trader, double profitPercent, int downloaded = 0)
{
    return ContestRows::statisticsRow(trader, profitPercent, downloaded);
}

QString requestText(const QString& what, const L4IWidget::DealsRequest& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(what).arg(r.market).arg(r.date.toString(kDay), r.trader);
}

// The page beside its panel, answered as the main window answers it: the
// stored statistics of a day fill the page's model during the request and
// the stored downloads fill the caller's list. Every request is written
// down as one line of `events`.
struct Rig
{
    L4IFiltersWidget panel { nullptr };
    std::unique_ptr<L4IWidget> page;
    QMap<QDate, QList<QVariantList>> stored;
    QList<L4IWidget::DealsRequest> storedDownloads;
    QStringList events;

    // The page is built at `now`, with the panel's market chooser at `marketIndex`.
    explicit Rig(const QDateTime& now, int marketIndex = 0)
    {
        ImportClock::setFixed(now);
        panel.getMarketCombo()->setCurrentIndex(marketIndex);
        page.reset(new L4IWidget(&panel));
        L4IWidget* p = page.get();
        QObject::connect(p, &L4IWidget::needDays, [this](int market, int year) {
            events << QStringLiteral("days %1 %2").arg(market).arg(year);
        });
        QObject::connect(p, &L4IWidget::needStatistics, [this](L4IWidget* wdt, int market, QDate d, TableModel* model) {
            events << QStringLiteral("stat %1 %2").arg(market).arg(d.toString(kDay));
            model->setContents(ContestRows::statisticsHeaders(), stored.value(d));
            page->updateStatistics(wdt, model);
        });
        QObject::connect(p, &L4IWidget::needDownloadStatistics, [this](L4IWidget*, int market, QDate d) {
            events << QStringLiteral("download %1 %2").arg(market).arg(d.toString(kDay));
        });
        QObject::connect(p, QOverload<L4IWidget*, L4IWidget::DealsRequest>::of(&L4IWidget::needDownloadDeals),
                         [this](L4IWidget*, L4IWidget::DealsRequest r) { events << requestText("deals", r); });
        QObject::connect(p, QOverload<L4IWidget*, QList<L4IWidget::DealsRequest>>::of(&L4IWidget::needDownloadDeals),
                         [this](L4IWidget*, QList<L4IWidget::DealsRequest>) { events << QStringLiteral("deal list"); });
        QObject::connect(p, &L4IWidget::openTrades, [this](int market, QDate d, QString trader) {
            events << QStringLiteral("open %1 %2 %3").arg(market).arg(d.toString(kDay), trader);
        });
        QObject::connect(p, &L4IWidget::fillDealDownloads,
                         [this](int market, QDate from, QDate to, QList<L4IWidget::DealsRequest>* list) {
                             events << QStringLiteral("fill %1 %2 %3").arg(market).arg(from.toString(kDay),
                                                                                     to.toString(kDay));
                             *list = storedDownloads;
                         });
    }

    // Shown once, with the days of the current year answered.
    void showWithDays(const QString& texts)
    {
        page->show();
        page->updateDays(market(), panel.getYearCombo()->currentData().toInt(), days(texts));
    }

    int market() const { return panel.getMarketCombo()->currentIndex() == 0 ? 1 : 2; }
    QTableView* table() const { return page->findChild<QTableView*>(QStringLiteral("tblMain")); }
    void tick() { QVERIFY(QMetaObject::invokeMethod(page.get(), "slTimer")); }
    void advance(qint64 ms) { ImportClock::setFixed(ImportClock::now().addMSecs(ms)); }
    QString status() const { return panel.getStatusLabel()->text(); }
    bool indicatorShown() const { return !panel.getLoadingLabel()->isHidden(); }
    QString info() const { return panel.getInfoLabel()->text(); }
    QStringList texts(const QComboBox* combo) const
    {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }
    QStringList years() const { return texts(panel.getYearCombo()); }
    QStringList endDays() const { return texts(panel.getEndDateCombo()); }
    QStringList shownTraders() const
    {
        QStringList names;
        const QAbstractItemModel* shown = table()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            names << shown->index(r, 5).data().toString();
        return names;
    }
    // The row of the table showing `trader`.
    int rowOf(const QString& trader) const { return shownTraders().indexOf(trader); }
    // How many answers it takes until the page shows nothing pending.
    int pendingCount()
    {
        int answers = 0;
        for (;;) {
            tick();
            if (!indicatorShown())
                return answers;
            page->dealsDownloaded(market(), QDate(), QString(), 0);
            ++answers;
        }
    }
};

QStringList yearRange(int newest, int oldest)
{
    QStringList list;
    for (int year = newest; year >= oldest; --year)
        list << QString::number(year);
    return list;
}

QDateTime at(const QString& when)
{
    return QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

class L4IWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<L4IWidget*>("L4IWidget*");
        qRegisterMetaType<TableModel*>("TableModel*");
        qRegisterMetaType<L4IWidget::DealsRequest>("L4IWidget::DealsRequest");
        qRegisterMetaType<QList<L4IWidget::DealsRequest>>("QList<L4IWidget::DealsRequest>");
        qRegisterMetaType<FiltersWidget::FilterData>("FiltersWidget::FilterData");
    }

    void cleanup() { ImportClock::reset(); }

    void nothingIsAskedBeforeTheFirstShow()
    {
        Rig rig(at("2014-03-01 12:00:00"));
        QVERIFY(rig.years().isEmpty());
        rig.tick();
        QVERIFY(!rig.indicatorShown());
        QVERIFY(rig.status().isEmpty());
        QCOMPARE(rig.table()->model()->columnCount(), 13);
        QCOMPARE(rig.table()->model()->rowCount(), 0);
        QVERIFY(rig.events.isEmpty());
        rig.page->show();
        rig.page->hide();
        rig.page->show();
        QCOMPARE(rig.events, QStringList { "days 1 2013" });
    }

    void yearsByClockAndMarket_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("marketIndex");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QStringList>("asked");

        QTest::addRow("2014 RTS") << "2014-03-01 12:00:00" << 0 << yearRange(2013, 2006)
                                  << QStringList { "days 1 2013" };
        QTest::addRow("2014 UX") << "2014-03-01 12:00:00" << 1 << yearRange(2013, 2010)
                                 << QStringList { "days 2 2013" };
        QTest::addRow("2012 RTS") << "2012-12-31 23:59:59" << 0 << yearRange(2012, 2006)
                                  << QStringList { "days 1 2012" };
        QTest::addRow("2012 UX") << "2012-01-01 00:00:00" << 1 << yearRange(2012, 2010)
                                 << QStringList { "days 2 2012" };
        QTest::addRow("2006 RTS") << "2006-06-01 12:00:00" << 0 << yearRange(2006, 2006)
                                  << QStringList { "days 1 2006" };
        QTest::addRow("2005 RTS none") << "2005-06-01 12:00:00" << 0 << QStringList() << QStringList();
        QTest::addRow("2009 UX none") << "2009-06-01 12:00:00" << 1 << QStringList() << QStringList();
    }

    void yearsByClockAndMarket()
    {
        QFETCH(QString, now);
        QFETCH(int, marketIndex);
        QFETCH(QStringList, years);
        QFETCH(QStringList, asked);
        Rig rig(at(now), marketIndex);
        rig.page->show();
        QCOMPARE(rig.years(), years);
        QCOMPARE(rig.panel.getYearCombo()->currentIndex(), years.isEmpty() ? -1 : 0);
        for (int i = 0; i < years.size(); ++i)
            QCOMPARE(rig.panel.getYearCombo()->itemData(i).toInt(), years.at(i).toInt());
        QCOMPARE(rig.events, asked);
    }

    // Under RTS `chosen` is made current, then the market goes to UX and back.
    void theChosenYearIsKept_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("underUx");
        QTest::addColumn<QString>("backUnderRts");

        QTest::addRow("2008 lacking under UX") << "2008" << "2010" << "2010";
        QTest::addRow("2012 under both") << "2012" << "2012" << "2012";
        QTest::addRow("2010 under both") << "2010" << "2010" << "2010";
        QTest::addRow("2006 lacking under UX") << "2006" << "2010" << "2010";
    }

    void theChosenYearIsKept()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, underUx);
        QFETCH(QString, backUnderRts);
        Rig rig(at("2014-03-01 12:00:00"));
        rig.page->show();
        QComboBox* year = rig.panel.getYearCombo();
        year->setCurrentText(chosen);
        rig.events.clear();
        rig.panel.getMarketCombo()->setCurrentIndex(1);
        QCOMPARE(rig.years(), yearRange(2013, 2010));
        QCOMPARE(year->currentText(), underUx);
        QCOMPARE(rig.events, QStringList { "days 2 " + underUx });
        rig.events.clear();
        rig.panel.getMarketCombo()->setCurrentIndex(0);
        QCOMPARE(rig.years(), yearRange(2013, 2006));
        QCOMPARE(year->currentText(), backUnderRts);
        QCOMPARE(rig.events, QStringList { "days 1 " + backUnderRts });
    }

    // The days of 2012 arrive at `now`; the choosers list `shown`, newest first.
    void theLastDayIsCut_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QStringList>("shown");

        QTest::addRow("today before 19:10") << "2012-10-05 19:09:59" << "2012-10-03 2012-10-04 2012-10-05"
                                            << QStringList { "2012-10-04", "2012-10-03" };
        QTest::addRow("today at 19:10") << "2012-10-05 19:10:00" << "2012-10-03 2012-10-04 2012-10-05"
                                        << QStringList { "2012-10-05", "2012-10-04", "2012-10-03" };
        QTest::addRow("a past last day at night") << "2012-10-06 00:00:00" << "2012-10-04 2012-10-05"
                                                  << QStringList { "2012-10-05", "2012-10-04" };
        QTest::addRow("a future last day dropped") << "2012-10-04 20:00:00" << "2012-10-03 2012-10-05"
                                                   << QStringList { "2012-10-03" };
        QTest::addRow("only the last day examined")
            << "2012-10-04 20:00:00" << "2012-10-03 2012-10-05 2012-10-06"
            << QStringList { "2012-10-05", "2012-10-03" };
        QTest::addRow("a lone today before 19:10") << "2012-10-05 08:00:00" << "2012-10-05" << QStringList();
    }

    void theLastDayIsCut()
    {
        QFETCH(QString, now);
        QFETCH(QString, dates);
        QFETCH(QStringList, shown);
        Rig rig(at(now));
        rig.page->show();
        rig.events.clear();
        for (const QString& text : shown)
            rig.stored[day(text)] = { statRow("abc", 1) };
        rig.page->updateDays(1, 2012, days(dates));
        QCOMPARE(rig.endDays(), shown);
        QCOMPARE(rig.texts(rig.panel.getBeginDateCombo()), shown);
        QCOMPARE(rig.panel.getEndDateCombo()->currentIndex(), shown.isEmpty() ? -1 : 0);
        QCOMPARE(rig.panel.getBeginDateCombo()->currentIndex(), shown.isEmpty() ? -1 : 0);
        if (!shown.isEmpty())
            QCOMPARE(rig.panel.getEndDateCombo()->currentData().toDate(), day(shown.first()));
        QCOMPARE(rig.events, shown.isEmpty() ? QStringList() : QStringList { "stat 1 " + shown.first() });
    }

    // The page shows 2012 of RTS with two days; an answer that does not
    // fit changes nothing and asks nothing.
    void answersThatDoNotFitChangeNothing_data()
    {
        QTest::addColumn<int>("market");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("dates");

        QTest::addRow("another year") << 1 << 2011 << "2011-03-01 2011-03-02 2011-03-03";
        QTest::addRow("another market") << 2 << 2012 << "2012-03-01 2012-03-02 2012-03-03";
        QTest::addRow("the same count") << 1 << 2012 << "2012-03-01 2012-03-02";
        QTest::addRow("the same count after the cut") << 1 << 2012 << "2012-03-01 2012-03-02 2012-12-31";
        QTest::addRow("a failure") << -1 << 2012 << "2012-03-01 2012-03-02 2012-03-03";
    }

    void answersThatDoNotFitChangeNothing()
    {
        QFETCH(int, market);
        QFETCH(int, year);
        QFETCH(QString, dates);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("abc", 1) };
        rig.showWithDays("2012-10-04 2012-10-05");
        rig.events.clear();
        rig.page->updateDays(market, year, days(dates));
        QCOMPARE(rig.endDays(), QStringList({ "2012-10-05", "2012-10-04" }));
        QCOMPARE(rig.events, QStringList());
    }

    void anUnstoredDayIsDownloaded()
    {
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("abc", 1) };
        rig.showWithDays("2012-10-04 2012-10-05");
        QCOMPARE(rig.events, QStringList({ "days 1 2012", "stat 1 2012-10-05" }));
        QCOMPARE(rig.pendingCount(), 0);
        rig.events.clear();
        rig.panel.getEndDateCombo()->setCurrentIndex(1);
        QCOMPARE(rig.events, QStringList({ "stat 1 2012-10-04", "download 1 2012-10-04" }));
        QCOMPARE(rig.pendingCount(), 1);
        // A year change empties the choosers and asks for its days.
        rig.events.clear();
        rig.panel.getYearCombo()->setCurrentText("2011");
        QVERIFY(rig.endDays().isEmpty());
        QVERIFY(rig.texts(rig.panel.getBeginDateCombo()).isEmpty());
        QCOMPARE(rig.events, QStringList { "days 1 2011" });
    }

    // The page shows 2012-10-05 of RTS; a download ends with these values.
    void aFinishedStatisticsDownload_data()
    {
        QTest::addColumn<int>("market");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("status");

        QTest::addRow("the current day") << 1 << "2012-10-05" << QStringList { "stat 1 2012-10-05" } << "";
        QTest::addRow("another day") << 1 << "2012-10-04" << QStringList() << "";
        QTest::addRow("another market") << 2 << "2012-10-05" << QStringList() << "";
        QTest::addRow("a failure") << -1 << "2012-10-05" << QStringList() << "Responce error";
    }

    void aFinishedStatisticsDownload()
    {
        QFETCH(int, market);
        QFETCH(QString, date);
        QFETCH(QStringList, asked);
        QFETCH(QString, status);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.showWithDays("2012-10-04 2012-10-05");
        QCOMPARE(rig.events.last(), QStringLiteral("download 1 2012-10-05"));
        rig.events.clear();
        rig.stored[day("2012-10-05")] = { statRow("abc", 1), statRow("def", 2) };
        rig.page->statisticsDownloaded(market, day(date));
        QCOMPARE(rig.events, asked);
        QCOMPARE(rig.shownTraders().size(), asked.isEmpty() ? 0 : 2);
        rig.tick();
        QCOMPARE(rig.status(), status);
        QVERIFY(!rig.indicatorShown()); // the one pending download is answered
    }

    // The page shows a stored day. Steps: g asks for the statistics download
    // (the hidden "Get stat" button), t moves the clock by n ms, k ticks,
    // s/d/y/i answer a statistics, deals or days download or report stored
    // deals with market n. The last step is always one more tick.
    void theStatusFollowsRequestsAndFailures_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("indicator");

        const QString downloading = QStringLiteral("Downloading...");
        const QString failed = QStringLiteral("Responce error");
        QTest::addRow("idle") << "" << "" << false;
        QTest::addRow("a request shows on the next tick") << "g" << downloading << true;
        QTest::addRow("its answer ends it") << "g;s 1" << "" << false;
        QTest::addRow("a deals answer ends it too") << "g;d 1" << "" << false;
        QTest::addRow("30 s are not yet too old") << "g;t 30000;k" << downloading << true;
        QTest::addRow("the draining tick still shows it") << "g;t 30001" << downloading << true;
        QTest::addRow("one tick after the drain") << "g;t 30001;k" << "" << false;
        QTest::addRow("two requests drain one a tick") << "g;g;t 30001;k" << downloading << true;
        QTest::addRow("two requests two ticks later") << "g;g;t 30001;k;k" << "" << false;
        QTest::addRow("a new request restarts the 30 s") << "g;t 30001;g;k" << downloading << true;
        QTest::addRow("answers never go below zero") << "s 1;d 1;i 1;g" << downloading << true;
        QTest::addRow("a failed statistics download") << "s -1" << failed << false;
        QTest::addRow("a failed deals download") << "d -1" << failed << false;
        QTest::addRow("a failed days download") << "y -1" << failed << false;
        QTest::addRow("a failure just under 10 s") << "s -1;t 9999" << failed << false;
        QTest::addRow("a failure at 10 s is over") << "s -1;t 10000" << "" << false;
        QTest::addRow("a failure over, a request left") << "g;g;s -1;t 10000" << downloading << true;
        QTest::addRow("a failure before a pending request") << "g;g;s -1" << failed << true;
        QTest::addRow("a failure ahead of the clock") << "s -1;t -60000" << failed << false;
    }

    void theStatusFollowsRequestsAndFailures()
    {
        QFETCH(QString, steps);
        QFETCH(QString, status);
        QFETCH(bool, indicator);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("abc", 1) };
        rig.showWithDays("2012-10-05");
        auto* getStats = rig.page->findChild<QPushButton*>(QStringLiteral("btnGetStats"));
        QVERIFY(getStats);
        for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const int n = parts.value(1).toInt();
            switch (parts.at(0).at(0).toLatin1()) {
            case 'g': getStats->click(); break;
            case 't': rig.advance(n); break;
            case 'k': rig.tick(); break;
            case 's': rig.page->statisticsDownloaded(n, day("2012-10-05")); break;
            case 'd': rig.page->dealsDownloaded(n, day("2012-10-05"), "abc", 3); break;
            case 'y': rig.page->updateDays(n, 2012, {}); break;
            case 'i': rig.page->dealsInserted(n, day("2012-10-05"), "abc", 3); break;
            default: QFAIL(qPrintable(step));
            }
        }
        rig.tick();
        QCOMPARE(rig.status(), status);
        QCOMPARE(rig.indicatorShown(), indicator);
    }

    void theColumnsFollowTheYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("extraShown");
        QTest::addRow("2013") << "2013" << true;
        QTest::addRow("2012") << "2012" << false;
        QTest::addRow("2006") << "2006" << false;
    }

    void theColumnsFollowTheYear()
    {
        QFETCH(QString, year);
        QFETCH(bool, extraShown);
        Rig rig(at("2014-03-01 12:00:00"));
        rig.page->show();
        rig.panel.getYearCombo()->setCurrentText(year);
        const QDate d(year.toInt(), 5, 6);
        rig.stored[d] = { statRow("abc", 1) };
        rig.page->updateDays(1, year.toInt(), { d });
        QCOMPARE(rig.shownTraders(), QStringList { "abc" });
        QTableView* table = rig.table();
        for (int column : { 0, 2, 4, 15, 16 })
            QVERIFY2(table->isColumnHidden(column), qPrintable(QString::number(column)));
        for (int column : { 5, 7, 8, 10, 11, 12, 13, 14 })
            QVERIFY2(!table->isColumnHidden(column), qPrintable(QString::number(column)));
        for (int column : { 1, 3, 6, 9 })
            QCOMPARE(table->isColumnHidden(column), !extraShown);
        for (int column = 0; column < 17; ++column) {
            const bool hasDelegate = column == 1 || column == 3 || (column >= 5 && column <= 14);
            QCOMPARE(qobject_cast<L4I_StatisticsDelegate*>(table->itemDelegateForColumn(column)) != nullptr,
                     hasDelegate);
        }
    }

    void theTableShowsTheContestNumbers()
    {
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("low", 1.5), statRow("high", 12.25, 2), statRow("mid", 5) };
        rig.page->resize(1600, 400);
        rig.showWithDays("2012-10-05");
        QCOMPARE(rig.shownTraders(), QStringList({ "high", "mid", "low" }));
        const auto cells = TablePainting::paintedCells(*rig.table());
        const int high = rig.rowOf("high");
        const int low = rig.rowOf("low");
        QCOMPARE(cells.value({ low, 8 }).text, QStringLiteral("100 000")); // position 2: decimals kept
        QCOMPARE(cells.value({ low, 10 }).text, QStringLiteral("5"));
        QCOMPARE(cells.value({ low, 5 }).text, QStringLiteral("low"));
        QVERIFY(cells.value({ low, 8 }).alignment & Qt::AlignRight);
        QVERIFY(!cells.value({ low, 5 }).background.isValid());
        QCOMPARE(cells.value({ high, 5 }).background, QColor(204, 255, 204));
        QCOMPARE(cells.value({ high, 11 }).background, QColor(204, 255, 204));
        QVERIFY(!cells.contains({ high, 15 }));
        QCOMPARE(rig.table()->horizontalHeader()->sortIndicatorSection(), 11);
        QCOMPARE(rig.table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // The user's order survives the next fill.
        rig.table()->sortByColumn(5, Qt::AscendingOrder);
        rig.page->statisticsDownloaded(1, day("2012-10-05"));
        QCOMPARE(rig.shownTraders(), QStringList({ "high", "low", "mid" }));
    }

    // Stored deals are reported for `reports` ("trader day market", day of
    // October 2012); the page shows 2012-10-05 of RTS.
    void theLoadedLines_data()
    {
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("statisticsAsked");

        QTest::addRow("one") << QStringList { "abc 05 1" } << QStringList { "abc(2012-10-05) loaded" } << 1;
        QTest::addRow("a repeat is one line") << QStringList { "abc 05 1", "abc 05 1" }
                                              << QStringList { "abc(2012-10-05) loaded" } << 2;
        QTest::addRow("a repeat after another line")
            << QStringList { "abc 05 1", "def 05 1", "abc 05 1" }
            << QStringList { "abc(2012-10-05) loaded", "def(2012-10-05) loaded", "abc(2012-10-05) loaded" } << 3;
        QTest::addRow("another day asks nothing") << QStringList { "abc 04 1" }
                                                  << QStringList { "abc(2012-10-04) loaded" } << 0;
        QTest::addRow("another market asks nothing") << QStringList { "abc 05 2" }
                                                     << QStringList { "abc(2012-10-05) loaded" } << 0;
        QTest::addRow("a short package still a line") << QStringList { "abc 05 -1" }
                                                      << QStringList { "abc(2012-10-05) loaded" } << 0;
        QStringList eleven;
        QStringList lastTen;
        for (int i = 1; i <= 11; ++i) {
            eleven << QStringLiteral("t%1 05 2").arg(i);
            if (i > 1)
                lastTen << QStringLiteral("t%1(2012-10-05) loaded").arg(i);
        }
        QTest::addRow("the eleventh pushes out the first") << eleven << lastTen << 0;
    }

    void theLoadedLines()
    {
        QFETCH(QStringList, reports);
        QFETCH(QStringList, lines);
        QFETCH(int, statisticsAsked);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("abc", 1) };
        rig.showWithDays("2012-10-04 2012-10-05");
        rig.events.clear();
        for (const QString& report : reports) {
            const QStringList parts = report.split(QLatin1Char(' '));
            rig.page->dealsInserted(parts.at(2).toInt(), QDate(2012, 10, parts.at(1).toInt()), parts.at(0), 4);
        }
        QCOMPARE(rig.info(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(rig.events.count(QStringLiteral("stat 1 2012-10-05")), statisticsAsked);
        QCOMPARE(rig.events.size(), statisticsAsked);
    }

    void noLineBeforeTheDaysArrive()
    {
        Rig rig(at("2012-10-10 12:00:00"));
        rig.page->show();
        rig.page->dealsInserted(1, day("2012-10-05"), "abc", 4);
        QVERIFY(rig.info().isEmpty());
    }

    void aDoubleClickOpensOrDownloads_data()
    {
        QTest::addColumn<int>("marker");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("pending");
        QTest::addRow("deals not stored") << 0 << "deals 1 2012-10-05 abc" << 1;
        QTest::addRow("deals stored") << 3 << "open 1 2012-10-05 abc" << 0;
    }

    void aDoubleClickOpensOrDownloads()
    {
        QFETCH(int, marker);
        QFETCH(QString, asked);
        QFETCH(int, pending);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("zed", 9), statRow("abc", 1, marker) };
        rig.page->resize(1200, 400);
        rig.showWithDays("2012-10-05");
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        rig.page->dealsInserted(1, day("2012-10-04"), "old", 1);
        QVERIFY(!rig.info().isEmpty());
        rig.events.clear();
        QTableView* table = rig.table();
        const QRect cell = table->visualRect(table->model()->index(rig.rowOf("abc"), 5));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(rig.events, QStringList { asked });
        QVERIFY(rig.info().isEmpty());
        QCOMPARE(rig.pendingCount(), pending);
    }

    // Rows of `selected` are chosen from abc, def and ghi on the days
    // 2012-10-01 to 2012-10-05, `begin` to `end`; `stored` names the
    // downloads already in the journal ("trader day").
    void importDeals_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("asked");

        QTest::addRow("two rows three days one stored")
            << QStringList { "abc", "def" } << "2012-10-02" << "2012-10-04" << QStringList { "def 2012-10-03" }
            << QStringList { "fill 1 2012-10-02 2012-10-04", "deals 1 2012-10-02 abc", "deals 1 2012-10-02 def",
                             "deals 1 2012-10-03 abc", "deals 1 2012-10-04 abc", "deals 1 2012-10-04 def" };
        QTest::addRow("stored elsewhere is asked again")
            << QStringList { "ghi" } << "2012-10-05" << "2012-10-05"
            << QStringList { "ghi 2012-10-04", "abc 2012-10-05" }
            << QStringList { "fill 1 2012-10-05 2012-10-05", "deals 1 2012-10-05 ghi" };
        QTest::addRow("all stored") << QStringList { "ghi" } << "2012-10-01" << "2012-10-02"
                                    << QStringList { "ghi 2012-10-01", "ghi 2012-10-02" }
                                    << QStringList { "fill 1 2012-10-01 2012-10-02" };
        QTest::addRow("nothing selected") << QStringList() << "2012-10-01" << "2012-10-05" << QStringList()
                                          << QStringList();
    }

    void importDeals()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, asked);
        Rig rig(at("2012-10-10 12:00:00"));
        const QString shown = QStringLiteral("2012-10-01 2012-10-02 2012-10-03 2012-10-04 2012-10-05");
        for (const QDate& d : days(shown))
            rig.stored[d] = { statRow("abc", 3), statRow("def", 2), statRow("ghi", 1) };
        rig.showWithDays(shown);
        rig.panel.getEndDateCombo()->setCurrentText(end);
        rig.panel.getBeginDateCombo()->setCurrentText(begin);
        QCOMPARE(rig.panel.getBeginDateCombo()->currentText(), begin);
        QCOMPARE(rig.pendingCount(), 0);
        for (const QString& entry : stored) {
            L4IWidget::DealsRequest r;
            r.market = 2; // a download counts whatever market the list gives it
            r.trader = entry.section(QLatin1Char(' '), 0, 0);
            r.date = day(entry.section(QLatin1Char(' '), 1, 1));
            rig.storedDownloads << r;
        }
        QTableView* table = rig.table();
        for (const QString& trader : selected)
            table->selectionModel()->select(table->model()->index(rig.rowOf(trader), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        rig.page->dealsInserted(1, day("2012-09-28"), "old", 1);
        QVERIFY(!rig.info().isEmpty());
        rig.events.clear();
        rig.panel.getImportButton()->click();
        QCOMPARE(rig.events, asked);
        QVERIFY(rig.info().isEmpty());
        QCOMPARE(rig.pendingCount(), int(asked.size()) - (asked.isEmpty() ? 0 : 1));
    }

    void theTraderFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("any case") << "iv" << QStringList { "IVAN", "olivia" };
        QTest::addRow("question mark one character") << "a?c" << QStringList { "abc" };
        QTest::addRow("asterisk any run") << "a*c" << QStringList { "abc", "ac", "abbbc" };
        QTest::addRow("no match") << "zz" << QStringList();
        QTest::addRow("emptied") << "" << QStringList { "IVAN", "abc", "ac", "abbbc", "olivia", "Petr" };
    }

    void theTraderFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        Rig rig(at("2012-10-10 12:00:00"));
        rig.stored[day("2012-10-05")] = { statRow("IVAN", 6), statRow("abc", 5), statRow("ac", 4),
                                          statRow("abbbc", 3), statRow("olivia", 2), statRow("Petr", 1) };
        rig.showWithDays("2012-10-05");
        QLineEdit* edit = rig.panel.getTraderEdit();
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(rig.shownTraders(), shown);
    }

    void theFilterRecord()
    {
        Rig rig(at("2012-10-10 12:00:00"));
        QSignalSpy sent(rig.page.get(), &L4IWidget::sendFiltersData);
        QWidget other;
        rig.page->requestFiltersData(&other);
        QCOMPARE(sent.size(), 0);

        rig.page->requestFiltersData(rig.page.get());
        QCOMPARE(sent.size(), 1);
        FiltersWidget::FilterData defaults = sent.at(0).at(0).value<FiltersWidget::FilterData>();
        QCOMPARE(defaults.from, at("2012-10-10 00:00:00"));
        QCOMPARE(defaults.to, at("2012-10-10 23:59:59"));
        QString flags;
        for (int i = 0; i < FiltersWidget::FilterData::Flags::Count; ++i)
            flags += defaults.flags[i] ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(flags, QStringLiteral("000111110"));

        FiltersWidget::FilterData saved;
        saved.flags.enabled = true;
        saved.direction = -1;
        saved.minVolume = QStringLiteral("2.000000");
        saved.from = at("2012-01-01 00:00:00");
        rig.page->saveFiltersData(rig.page.get(), saved);
        FiltersWidget::FilterData ignored = saved;
        ignored.direction = 1;
        rig.page->saveFiltersData(&other, ignored);
        rig.page->refreshClicked(rig.page.get());
        rig.page->requestFiltersData(rig.page.get());
        rig.page->requestFiltersData(rig.page.get());
        QCOMPARE(sent.size(), 3);
        FiltersWidget::FilterData expected = saved;
        expected.flags.enabled = false;
        QVERIFY(sent.at(1).at(0).value<FiltersWidget::FilterData>() == expected);
        QVERIFY(sent.at(2).at(0).value<FiltersWidget::FilterData>() == expected);
        QVERIFY(rig.events.isEmpty());
    }

    void theSameDownloadComparesDayAndTrader_data()
    {
        QTest::addColumn<int>("market");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("trader");
        QTest::addColumn<bool>("same");
        QTest::addRow("all equal") << 1 << "2012-10-05" << "abc" << true;
        QTest::addRow("another market") << 2 << "2012-10-05" << "abc" << true;
        QTest::addRow("another day") << 1 << "2012-10-04" << "abc" << false;
        QTest::addRow("another trader") << 1 << "2012-10-05" << "ABC" << false;
    }

    void theSameDownloadComparesDayAndTrader()
    {
        QFETCH(int, market);
        QFETCH(QString, date);
        QFETCH(QString, trader);
        QFETCH(bool, same);
        L4IWidget::DealsRequest a;
        a.market = 1;
        a.date = day("2012-10-05");
        a.trader = QStringLiteral("abc");
        L4IWidget::DealsRequest b;
        b.market = market;
        b.date = day(date);
        b.trader = trader;
        QCOMPARE(a == b, same);
        QCOMPARE(a != b, !same);
    }

    void theFormTableAndHiddenBar()
    {
        Rig rig(at("2012-10-10 12:00:00"));
        QCOMPARE(rig.page->objectName(), QStringLiteral("L4IWidget"));
        QVERIFY(rig.page->findChild<QWidget*>(QStringLiteral("wdtW"))->isHidden());
        QTableView* table = rig.table();
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(table->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QVERIFY(table->isSortingEnabled());
        QVERIFY(!table->alternatingRowColors());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 19);
        QCOMPARE(table->horizontalHeader()->defaultSectionSize(), 150);
        QCOMPARE(table->horizontalHeader()->minimumSectionSize(), 23);
        QVERIFY(!table->horizontalHeader()->highlightSections());
        QCOMPARE(rig.panel.getLoadingLabel()->movie() != nullptr, true);
    }
};

QTEST_MAIN(L4IWidgetTest)
#include "tst_l4iwidget.moc"
