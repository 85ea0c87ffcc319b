#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

#include "charttesting.h"
#include "commentdialog.h"
#include "delegatepainting.h"
#include "diarywidget.h"
#include "displayprecision.h"
#include "linechart.h"
#include "mytableview.h"
#include "nposnegbarchart.h"
#include "numberitemdelegate.h"
#include "pagejournal.h"
#include "tablemodel.h"

typedef FiltersWidget::FilterData FilterData;
typedef FilterData::Flags Flags;

namespace {

const char kDownArrow[] = ":/text/rc/downarrow_white_small.png";
const char kUpArrow[] = ":/text/rc/uparrow_white_small.png";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(PageJournal::day(day), QTime(hour, minute));
}

// A long round trip of SBER (step 1, no commission), from 100 to `close`,
// so its profit is (close - 100) x lots.
QVector<PageJournal::Deal> longTrip(int day, int hour, double lots, double close)
{
    return PageJournal::roundTrip(QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("SBER"), -1, lots, 100,
        at(day, hour), close, at(day, hour, 30));
}

// Day 1 is a Monday:
//   week 1: Monday (day 1) +10, Wednesday (day 3) +7
//   week 2: Monday (day 8) -4
//   week 3: Tuesday (day 16) three wins of 12.5 a lot and two losses of 8
//           a lot, two lots each (60/40); Thursday (day 18) one trade that
//           breaks even (0/0)
QVector<PageJournal::Deal> diaryDeals()
{
    QVector<PageJournal::Deal> deals;
    deals += longTrip(1, 10, 1, 110);
    deals += longTrip(3, 10, 1, 107);
    deals += longTrip(8, 10, 1, 96);
    for (int hour = 10; hour < 13; ++hour)
        deals += longTrip(16, hour, 2, 112.5);
    for (int hour = 13; hour < 15; ++hour)
        deals += longTrip(16, hour, 2, 92);
    deals += longTrip(18, 10, 1, 100);
    return deals;
}

const QStringList kWeekdays = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
    QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};

// What a chart last drew: its labels and, for bars, one value per bar; for
// lines, one series per line layer.
struct Drawn
{
    bool painted = false;
    ChartScene scene;
    QStringList labels;
    QVector<double> bars;
    QVector<QVector<double>> lines;
};

Drawn drawn(QWidget* chart)
{
    Drawn d;
    const ChartTesting::Painting p = ChartTesting::paint(chart);
    d.painted = p.charts > 0;
    d.scene = p.scene;
    for (const auto& label : p.scene.xAxis.labels)
        d.labels << label.second;
    for (const ChartScene::Layer& layer : p.scene.layers) {
        if (layer.type == ChartScene::Layer::Bar && layer.dataSets.size() == 2) {
            // Mode 0: the kit's missing value where the other set holds the bar.
            const QVector<double>& plus = layer.dataSets.at(0).values;
            const QVector<double>& minus = layer.dataSets.at(1).values;
            for (int i = 0; i < plus.size(); ++i)
                d.bars << (plus.at(i) < 1e300 ? plus.at(i) : minus.value(i));
        } else if (layer.type == ChartScene::Layer::Line && !layer.dataSets.isEmpty()) {
            d.lines << layer.dataSets.at(0).values;
        }
    }
    return d;
}

QVariantList diaryHeaders()
{
    return {QStringLiteral("Date"), QStringLiteral("Margin"), QStringLiteral("Profit"), QStringLiteral("LotProfitPP"),
        QStringLiteral("Commis"), QStringLiteral("%"), QStringLiteral("Avg+"), QStringLiteral("Avg-"),
        QStringLiteral("Trades"), QStringLiteral("Deals"), QStringLiteral("High"), QStringLiteral("Low"),
        QStringLiteral("Comment"), QStringLiteral("ProfVolRatioPlus"), QStringLiteral("ProfVolRatioMinus")};
}

// A diary row of the gateway's shape with the given date, profit,
// percentage text and ratios.
QVariantList diaryRow(const QVariant& date, const QVariant& profit, const QVariant& percent = QStringLiteral("0/0"),
    const QVariant& plus = 0.0, const QVariant& minus = 0.0)
{
    return {date, 0.0, profit, 0.0, 0.0, percent, 0.0, 0.0, 1, 2, 0.0, 0.0, QString(), plus, minus};
}

TableModel* modelOf(const QList<QVariantList>& rows, const QVariantList& headers = diaryHeaders())
{
    auto* model = new TableModel;
    model->setContents(headers, rows);
    return model;
}

// The page with the main window's side of its refresh round trip: the
// page's request is filled through the gateway and handed back.
struct DiaryPage
{
    explicit DiaryPage(PageJournal* journal, const Json::Value& stored = Json::Value(Json::objectValue))
        : config(stored)
        , page(&config)
    {
        QObject::connect(
            &page, &DiaryWidget::refreshed, [journal, this](DiaryWidget* wdt, FilterData d, QAbstractTableModel* held) {
                DatabaseGateway::RequestFilters r;
                r.begin = d.from;
                r.end = d.to;
                r.mode = d.mode;
                QAbstractTableModel* model = held ? held : new TableModel;
                if (!journal->gateway()->fillModel(DatabaseGateway::Diary, r, model)) {
                    if (!held)
                        delete model;
                    return;
                }
                ++fills;
                wdt->updateTables(model);
            });
        page.resize(1100, 800);
    }

    void refresh(int fromDay, int toDay, int mode = 0)
    {
        FilterData d;
        d.from = QDateTime(PageJournal::day(fromDay), QTime(0, 0));
        d.to = QDateTime(PageJournal::day(toDay), QTime(23, 59, 59));
        d.mode = mode;
        page.refreshClicked(&page, d);
    }

    template <class T> T* child(const char* name) { return page.findChild<T*>(QLatin1String(name)); }
    MyTableView* table() { return child<MyTableView>("tblMain"); }
    QModelIndex cell(int row, int column) { return table()->model()->index(row, column); }
    void doubleClick(int row, int column)
    {
        QTableView* view = table();
        const QModelIndex index = cell(row, column);
        view->scrollTo(index);
        const QPoint centre = view->visualRect(index).center();
        // As a person clicks: the view opens only the index it was pressed on.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // The page shown and filled with days 1 to 14, and the comment dialog
    // of a row opened by a double click; null when none opened.
    CommentDialog* openComment(int row)
    {
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return nullptr;
        refresh(1, 14);
        doubleClick(row, 12);
        return page.findChild<CommentDialog*>();
    }
    static QTextEdit* editorOf(CommentDialog* dialog) { return dialog->findChild<QTextEdit*>("textEdit"); }
    static QPushButton* buttonOf(CommentDialog* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }

    Json::Value config;
    DiaryWidget page;
    int fills = 0;
};

bool sameImage(const QIcon& icon, const char* path)
{
    const QImage wanted = QImage(QLatin1String(path)).convertToFormat(QImage::Format_ARGB32);
    return !wanted.isNull() && icon.pixmap(wanted.size()).toImage().convertToFormat(QImage::Format_ARGB32) == wanted;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class DiaryWidgetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PageJournal> journal;

private slots:
    void initTestCase()
    {
        journal.reset(new PageJournal(diaryDeals()));
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
        QVERIFY(journal->gateway()->updateDiaryComment(PageJournal::day(3), QStringLiteral("calm day")));
        setDisplayPrecision(1);
    }

    void theProfitIsDrawnByDateAndByDayOfWeek()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14);
        QCOMPARE(p.fills, 1);
        QCOMPARE(p.table()->model()->rowCount(), 3);

        const Drawn dates = drawn(p.child<NPosnegBarChart>("chartDates"));
        QVERIFY(dates.painted);
        QCOMPARE(dates.labels, QStringList({"02/03", "04/03", "09/03"}));
        QCOMPARE(dates.bars, QVector<double>({10, 7, -4}));
        QCOMPARE(dates.scene.xAxis.title.text, QStringLiteral("Date"));
        QCOMPARE(dates.scene.yAxis.title.text, QStringLiteral("Profit"));

        const Drawn weekdays = drawn(p.child<NPosnegBarChart>("chartWeekdays"));
        QVERIFY(weekdays.painted);
        QCOMPARE(weekdays.labels, kWeekdays);
        QCOMPARE(weekdays.bars, QVector<double>({6, 0, 7, 0, 0, 0, 0}));
        QCOMPARE(weekdays.scene.xAxis.title.text, QStringLiteral("Day of week"));
        QCOMPARE(weekdays.scene.yAxis.title.text, QStringLiteral("Profit"));
    }

    // Sorting alone redraws nothing; the next update takes the table's order.
    void theDateBarsFollowTheTableOrderOfTheUpdate()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14);
        p.table()->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(drawn(p.child<NPosnegBarChart>("chartDates")).labels, QStringList({"02/03", "04/03", "09/03"}));
        p.refresh(1, 14);
        QCOMPARE(p.fills, 2);
        const Drawn dates = drawn(p.child<NPosnegBarChart>("chartDates"));
        QCOMPARE(dates.labels, QStringList({"09/03", "04/03", "02/03"}));
        QCOMPARE(dates.bars, QVector<double>({-4, 7, 10}));
        QCOMPARE(drawn(p.child<NPosnegBarChart>("chartWeekdays")).bars, QVector<double>({6, 0, 7, 0, 0, 0, 0}));
    }

    void theEfficiencyChartsShowRatiosAndWinners()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(15, 21);
        QAbstractItemModel* rows = p.table()->model();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0, 5).data().toString(), QStringLiteral("60/40"));
        QCOMPARE(rows->index(1, 5).data().toString(), QStringLiteral("0/0"));

        const QStringList labels = {"17/03/2026", "19/03/2026"};
        const Drawn average = drawn(p.child<LineChart>("chartAverage"));
        QVERIFY(average.painted);
        QCOMPARE(average.labels, labels);
        QCOMPARE(average.lines, QVector<QVector<double>>({{12.5, 0}, {8, 0}}));
        QCOMPARE(average.scene.xAxis.title.text, QStringLiteral("Date"));
        QCOMPARE(average.scene.yAxis.title.text, QStringLiteral("Average +/-"));

        const Drawn percent = drawn(p.child<LineChart>("chartPercent"));
        QVERIFY(percent.painted);
        QCOMPARE(percent.labels, labels);
        QCOMPARE(percent.lines, QVector<QVector<double>>({{60, 0}}));
        QCOMPARE(percent.scene.xAxis.title.text, QStringLiteral("Day of week"));
        QCOMPARE(percent.scene.yAxis.title.text, QStringLiteral("Percent +/-"));
    }

    void thePercentChartTakesTheWinningShare_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<double>>("points");
        QTest::addRow("60/40") << "60/40" << QVector<double>({60});
        QTest::addRow("0/0") << "0/0" << QVector<double>({0});
        QTest::addRow("100/0") << "100/0" << QVector<double>({100});
        QTest::addRow("no winning part") << "/40" << QVector<double>({0});
        QTest::addRow("three parts") << "33/67/1" << QVector<double>({33});
        QTest::addRow("no separator") << "60" << QVector<double>();
        QTest::addRow("empty") << "" << QVector<double>();
    }

    void thePercentChartTakesTheWinningShare()
    {
        QFETCH(QString, text);
        QFETCH(QVector<double>, points);
        Json::Value config(Json::objectValue);
        DiaryWidget page(&config);
        page.resize(1100, 800);
        page.show();
        page.updateTables(modelOf({diaryRow(PageJournal::day(1), 5.0, text)}));
        const Drawn percent = drawn(page.findChild<LineChart*>(QStringLiteral("chartPercent")));
        QCOMPARE(percent.lines.value(0), points);
        QCOMPARE(percent.labels.size(), points.size());
    }

    void groupingByWeeksOrMonthsHidesTheWeekdayCharts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("weekdayCharts");
        QTest::addColumn<QStringList>("dateLabels");
        QTest::addColumn<QVector<double>>("dateBars");
        QTest::addRow("days") << 0 << true << QStringList({"02/03", "04/03", "09/03"}) << QVector<double>({10, 7, -4});
        QTest::addRow("weeks") << 1 << false << QStringList({"02/03", "09/03"}) << QVector<double>({17, -4});
        QTest::addRow("months") << 2 << false << QStringList({"01/03"}) << QVector<double>({13});
    }

    void groupingByWeeksOrMonthsHidesTheWeekdayCharts()
    {
        QFETCH(int, mode);
        QFETCH(bool, weekdayCharts);
        QFETCH(QStringList, dateLabels);
        QFETCH(QVector<double>, dateBars);
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14, mode);
        QCOMPARE(p.child<NPosnegBarChart>("chartWeekdays")->isHidden(), !weekdayCharts);
        QCOMPARE(p.child<LineChart>("chartPercent")->isHidden(), !weekdayCharts);
        QVERIFY(!p.child<NPosnegBarChart>("chartDates")->isHidden());
        QVERIFY(!p.child<LineChart>("chartAverage")->isHidden());
        const Drawn dates = drawn(p.child<NPosnegBarChart>("chartDates"));
        QCOMPARE(dates.labels, dateLabels);
        QCOMPARE(dates.bars, dateBars);

        // Back to days, both come back.
        p.refresh(1, 14, 0);
        QVERIFY(!p.child<NPosnegBarChart>("chartWeekdays")->isHidden());
        QVERIFY(!p.child<LineChart>("chartPercent")->isHidden());
    }

    void theViewButtonsChooseThePane()
    {
        DiaryPage p(journal.get());
        p.page.show();
        auto* profit = p.child<QPushButton>("btnDailyProfit");
        auto* efficiency = p.child<QPushButton>("btnEfficiency");
        auto* bars = p.child<QSplitter>("wdtBarCharts");
        auto* lines = p.child<QSplitter>("wdtLineCharts");
        QVERIFY(profit && efficiency && bars && lines);
        QCOMPARE(profit->text(), QStringLiteral("Daily Profit"));
        QCOMPARE(efficiency->text(), QStringLiteral("Efficiency"));
        QVERIFY(profit->isChecked() && !efficiency->isChecked());
        QVERIFY(bars->isVisible() && !lines->isVisible());
        QCOMPARE(bars->indexOf(p.child<QWidget>("chartDates")), 0);
        QCOMPARE(lines->indexOf(p.child<QWidget>("chartPercent")), 1);

        QTest::mouseClick(efficiency, Qt::LeftButton);
        QVERIFY(efficiency->isChecked() && !profit->isChecked());
        QVERIFY(!bars->isVisible() && lines->isVisible());
        // The view survives a refresh.
        p.refresh(1, 14);
        QVERIFY(!bars->isVisible() && lines->isVisible());

        QTest::mouseClick(profit, Qt::LeftButton);
        QVERIFY(profit->isChecked() && !efficiency->isChecked());
        QVERIFY(bars->isVisible() && !lines->isVisible());
    }

    void aDoubleClickOpensTheCommentOrAsksForTheTrades_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QDate>("trades"); // null: the comment dialog opens
        QTest::addColumn<QString>("comment");
        QTest::addRow("date cell") << 0 << 1 << 0 << PageJournal::day(3) << QString();
        QTest::addRow("profit cell") << 0 << 2 << 2 << PageJournal::day(8) << QString();
        QTest::addRow("cell left of the comment") << 0 << 0 << 11 << PageJournal::day(1) << QString();
        QTest::addRow("a weekly row asks for its date") << 1 << 0 << 2 << PageJournal::day(1) << QString();
        QTest::addRow("comment of a day") << 0 << 1 << 12 << QDate() << QStringLiteral("calm day");
        QTest::addRow("empty comment") << 0 << 0 << 12 << QDate() << QString();
    }

    void aDoubleClickOpensTheCommentOrAsksForTheTrades()
    {
        QFETCH(int, mode);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QDate, trades);
        QFETCH(QString, comment);
        DiaryPage p(journal.get());
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.refresh(1, 14, mode);
        QSignalSpy needTrades(&p.page, &DiaryWidget::needTrades);
        QSignalSpy needSummary(&p.page, &DiaryWidget::needSummary);
        p.doubleClick(row, column);
        auto* dialog = p.page.findChild<CommentDialog*>();
        if (trades.isValid()) {
            QCOMPARE(needTrades.count(), 1);
            QCOMPARE(needTrades.at(0).at(0).toDate(), trades);
            QVERIFY(!dialog);
        } else {
            QCOMPARE(needTrades.count(), 0);
            QVERIFY(dialog);
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->isModal());
            QCOMPARE(p.editorOf(dialog)->toPlainText(), comment);
            dialog->reject();
        }
        QCOMPARE(needSummary.count(), 0);
    }

    void aDoubleClickWithoutASelectionDoesNothing()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14);
        p.table()->clearSelection();
        QSignalSpy needTrades(&p.page, &DiaryWidget::needTrades);
        p.page.dblClick(p.cell(0, 2));
        p.page.dblClick(p.cell(0, 12));
        QCOMPARE(needTrades.count(), 0);
        QVERIFY(!p.page.findChild<CommentDialog*>());
    }

    void theCommentGoesToTheRowItWasOpenedOn_data()
    {
        QTest::addColumn<int>("meanwhile"); // 0 another row selected, 1 a refresh, 2 re-sorted and refreshed
        QTest::addRow("another row selected") << 0;
        QTest::addRow("a refresh") << 1;
        QTest::addRow("re-sorted and refreshed") << 2;
    }

    void theCommentGoesToTheRowItWasOpenedOn()
    {
        QFETCH(int, meanwhile);
        DiaryPage p(journal.get());
        QSignalSpy comments(&p.page, &DiaryWidget::setDiaryComment);
        QPointer<CommentDialog> dialog = p.openComment(1);
        QVERIFY(dialog);
        p.editorOf(dialog)->setPlainText(QStringLiteral("held my stops"));
        switch (meanwhile) {
        case 0:
            p.table()->selectRow(2);
            break;
        case 1:
            p.refresh(1, 14);
            break;
        case 2:
            p.table()->sortByColumn(2, Qt::DescendingOrder);
            p.refresh(1, 14);
            break;
        }
        QTest::mouseClick(p.buttonOf(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(comments.count(), 1);
        QCOMPARE(comments.at(0).at(0).toDate(), PageJournal::day(3));
        QCOMPARE(comments.at(0).at(1).toString(), QStringLiteral("held my stops"));
        QTRY_VERIFY(dialog.isNull());
    }

    void aCancelledCommentSendsNothing()
    {
        DiaryPage p(journal.get());
        QSignalSpy comments(&p.page, &DiaryWidget::setDiaryComment);
        QPointer<CommentDialog> dialog = p.openComment(0);
        QVERIFY(dialog);
        QTest::keyClicks(p.editorOf(dialog), QStringLiteral("never mind"));
        QTest::mouseClick(p.buttonOf(dialog, "btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
        // With no dialog open, a stray text belongs to no day.
        p.page.updateComment(QStringLiteral("stray"));
        QCOMPARE(comments.count(), 0);
    }

    void theChartPaneStartsAsStoredAndTogglesOnAClick_data()
    {
        QTest::addColumn<QString>("stored"); // JSON of "diary"; empty: no member
        QTest::addColumn<bool>("shownAtStart");
        QTest::addRow("no setting") << QString() << true;
        QTest::addRow("1") << "{\"show_charts\": 1}" << true;
        QTest::addRow("0") << "{\"show_charts\": 0}" << false;
        QTest::addRow("another number") << "{\"show_charts\": 7}" << true;
        QTest::addRow("a width beside 0") << "{\"3\": 80, \"show_charts\": 0}" << false;
    }

    void theChartPaneStartsAsStoredAndTogglesOnAClick()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shownAtStart);
        Json::Value config(Json::objectValue);
        if (!stored.isEmpty()) {
            Json::CharReaderBuilder builder;
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            const QByteArray text = stored.toUtf8();
            QVERIFY(reader->parse(text.constData(), text.constData() + text.size(), &config["diary"], nullptr));
        }
        DiaryPage p(journal.get(), config);
        p.page.show();
        auto* button = p.child<QPushButton>("btnCharts");
        QVERIFY(button);
        const QList<QWidget*> charts = {p.child<QWidget>("chartDates"), p.child<QWidget>("chartWeekdays"),
            p.child<QWidget>("chartAverage"), p.child<QWidget>("chartPercent")};
        for (bool shown : {shownAtStart, !shownAtStart}) {
            QCOMPARE(p.page.chartsShown(), shown);
            QCOMPARE(p.config["diary"]["show_charts"].asInt(), shown ? 1 : 0);
            QCOMPARE(p.child<QPushButton>("btnDailyProfit")->isVisible(), shown);
            QCOMPARE(p.child<QPushButton>("btnEfficiency")->isVisible(), shown);
            QVERIFY(button->isVisible());
            QVERIFY2(sameImage(button->icon(), shown ? kDownArrow : kUpArrow), "the arrow points the wrong way");
            for (QWidget* chart : charts) {
                QCOMPARE(chart->minimumSize(), shown ? QSize(300, 260) : QSize(0, 0));
                QCOMPARE(static_cast<LabelledChart*>(chart)->isShown(), shown);
            }
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (stored.contains(QLatin1String("\"3\"")))
            QCOMPARE(p.config["diary"]["3"].asInt(), 80);
    }

    void theExportHoldsAllColumnsInModelOrder()
    {
        DiaryPage p(journal.get());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("diary.txt"));
        p.page.exportData(nullptr, path);
        QVERIFY2(!QFile::exists(path), "a page never refreshed writes nothing");
        p.page.show();
        p.refresh(1, 14);
        p.table()->sortByColumn(2, Qt::AscendingOrder);
        p.page.exportData(nullptr, path);
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 4);
        QStringList headers;
        for (const QVariant& h : diaryHeaders())
            headers << h.toString();
        QCOMPARE(lines.at(0), headers.join(QLatin1Char('\t')));
        QStringList firstDates;
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), 15);
            firstDates << cells.at(0);
        }
        QCOMPARE(firstDates, QStringList({"2026-03-02", "2026-03-04", "2026-03-09"}));
        QCOMPARE(lines.at(2).split(QLatin1Char('\t')).at(12), QStringLiteral("calm day"));
        QCOMPARE(lines.at(3).split(QLatin1Char('\t')).at(2), QStringLiteral("-4"));

        p.page.hide();
        QFile::remove(path);
        p.page.exportData(nullptr, path);
        QVERIFY2(!QFile::exists(path), "a page that is not shown writes nothing");
    }

    void eachColumnIsWrittenByItsKind_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QColor>("background");
        const QColor none;
        QTest::addRow("date") << 0 << QVariant(QDate(2026, 3, 2)) << "02.03.2026" << false << none;
        QTest::addRow("margin grouped") << 1 << QVariant(1234.5) << "1 234.5" << true << none;
        QTest::addRow("profit won") << 2 << QVariant(10.0) << "10" << true << NumberItemDelegate::green;
        QTest::addRow("profit lost") << 2 << QVariant(-1234.5) << "-1 234.5" << true << NumberItemDelegate::red;
        QTest::addRow("profit as a text") << 2 << QVariant(QStringLiteral("n/a")) << "n/a" << false << none;
        QTest::addRow("points ungrouped") << 3 << QVariant(1234.5) << "1234.5" << true << none;
        QTest::addRow("commission") << 4 << QVariant(-2.25) << "-2.3" << true << none;
        QTest::addRow("percent text") << 5 << QVariant(QStringLiteral("60/40")) << "60/40" << false << none;
        QTest::addRow("average won") << 6 << QVariant(12.0) << "12" << true << none;
        QTest::addRow("trades") << 8 << QVariant(12) << "12" << true << none;
        QTest::addRow("deals as a text") << 9 << QVariant(QStringLiteral("many")) << "many" << false << none;
        QTest::addRow("low") << 11 << QVariant(-3.0) << "-3" << true << none;
        QTest::addRow("comment") << 12 << QVariant(QStringLiteral("calm")) << "calm" << false << none;
        QTest::addRow("ratio") << 13 << QVariant(12.5) << "12.5" << false << none;
    }

    void eachColumnIsWrittenByItsKind()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, right);
        QFETCH(QColor, background);
        Json::Value config(Json::objectValue);
        DiaryWidget page(&config);
        QVariantList row = diaryRow(QDate(2026, 3, 2), 0.0);
        row[column] = value;
        page.updateTables(modelOf({row}));
        auto* table = page.findChild<MyTableView*>(QStringLiteral("tblMain"));
        QAbstractItemDelegate* delegate = table->itemDelegateForColumn(column);
        QVERIFY(qobject_cast<NumberItemDelegate*>(delegate));

        DelegatePainting::RecordingView view;
        const QStyleOptionViewItem option = DelegatePainting::cellOption(QLocale::c(), QSize(200, 22), &view.widget);
        DelegatePainting::paintCell(*delegate, option, table->model()->index(0, column));
        QCOMPARE(view.style->items, 1);
        const QStyleOptionViewItem& drawnItem = view.style->lastItem;
        QCOMPARE(drawnItem.text, text);
        QCOMPARE(bool(drawnItem.displayAlignment & Qt::AlignRight), right);
        if (background.isValid())
            QCOMPARE(drawnItem.backgroundBrush.color(), background);
        else
            QCOMPARE(drawnItem.backgroundBrush.style(), Qt::NoBrush);
    }

    // The defaults, widened where the fonts at hand need more for a title or
    // a date; a stored width is taken as it is.
    void theColumnsTakeStoredOrDefaultWidths()
    {
        Json::Value config(Json::objectValue);
        config["diary"]["2"] = 120;
        config["diary"]["3"] = 30;
        DiaryWidget page(&config);
        page.resize(1100, 600);
        page.show();
        page.updateTables(modelOf({diaryRow(QDate(2026, 3, 2), 1.0)}));
        auto* table = page.findChild<MyTableView*>(QStringLiteral("tblMain"));
        const QFontMetrics header = table->horizontalHeader()->fontMetrics();
        const int defaults[] = {65, 60, 120, 30, 55, 40, 50, 50, 50, 50, 60, 60, 600};
        for (int c = 0; c < 13; ++c) {
            const int width = table->columnWidth(c);
            int title = header.horizontalAdvance(diaryHeaders().at(c).toString());
            if (c == 0)
                title = qMax(title, table->fontMetrics().horizontalAdvance(QStringLiteral("02.03.2026")));
            QVERIFY(!table->isColumnHidden(c));
            if (c == 2 || c == 3) {
                QCOMPARE(width, defaults[c]);
                continue;
            }
            QVERIFY2(width > title, qPrintable(QStringLiteral("column %1 cuts its text").arg(c)));
            if (width != defaults[c])
                QVERIFY2(width > defaults[c] && title + 4 > defaults[c],
                    qPrintable(QStringLiteral("column %1 left its default without need").arg(c)));
        }
        QCOMPARE(table->columnWidth(12), 600);
        QVERIFY(table->isColumnHidden(13) && table->isColumnHidden(14));
        QVERIFY(table->isSortingEnabled());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        table->horizontalHeader()->resizeSection(5, 77);
        QCOMPARE(config["diary"]["5"].asInt(), 77);
        table->horizontalHeader()->resizeSection(5, 1);
        QCOMPARE(config["diary"]["5"].asInt(), 77);
    }

    void oddResultsCrashNothing_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("dateLabels");
        QTest::addColumn<QVector<double>>("weekdays");
        QTest::addRow("no rows") << QList<QVariantList>() << 15 << QStringList() << QVector<double>();
        QTest::addRow("one day") << QList<QVariantList>({diaryRow(PageJournal::day(2), 4.5, "100/0", 4.5, 0.0)}) << 15
                                 << QStringList({"03/03"}) << QVector<double>({0, 4.5, 0, 0, 0, 0, 0});
        QTest::addRow("no date goes to Sunday")
            << QList<QVariantList>({diaryRow(QVariant(), 3.0), diaryRow(QStringLiteral("someday"), 2.0)}) << 15
            << QStringList({"", ""}) << QVector<double>({0, 0, 0, 0, 0, 0, 5});
        QTest::addRow("texts in numeric columns")
            << QList<QVariantList>(
                   {diaryRow(PageJournal::day(1), QStringLiteral("lots"), 7, QStringLiteral("x"), QStringLiteral("y"))})
            << 15 << QStringList({"02/03"}) << QVector<double>({0, 0, 0, 0, 0, 0, 0});
        QTest::addRow("three columns only") << QList<QVariantList>({{PageJournal::day(1), 1.0, 2.0}}) << 3
                                            << QStringList({"02/03"}) << QVector<double>({2, 0, 0, 0, 0, 0, 0});
        QList<QVariantList> notFinite = {diaryRow(PageJournal::day(1), kNaN, "50/50", kNaN, kNaN),
            diaryRow(PageJournal::day(4), kInf, "1e400/0", kInf, -kInf)};
        QTest::addRow("values that are not finite")
            << notFinite << 15 << QStringList({"02/03", "05/03"}) << QVector<double>();
    }

    void oddResultsCrashNothing()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, dateLabels);
        QFETCH(QVector<double>, weekdays);
        Json::Value config(Json::objectValue);
        DiaryWidget page(&config);
        page.resize(1100, 800);
        page.show();
        // A full result first: what it drew must go.
        page.updateTables(modelOf({diaryRow(PageJournal::day(5), 9.0), diaryRow(PageJournal::day(6), -9.0)}));
        page.updateTables(modelOf(rows, diaryHeaders().mid(0, columns)));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const Drawn dates = drawn(page.findChild<NPosnegBarChart*>(QStringLiteral("chartDates")));
        QVERIFY(dates.painted);
        QCOMPARE(dates.labels, dateLabels);
        QCOMPARE(dates.bars.size(), dateLabels.size());
        const Drawn weekdayBars = drawn(page.findChild<NPosnegBarChart*>(QStringLiteral("chartWeekdays")));
        QVERIFY(weekdayBars.painted);
        QCOMPARE(weekdayBars.labels.size(), rows.isEmpty() ? 0 : 7);
        if (!weekdays.isEmpty())
            QCOMPARE(weekdayBars.bars, weekdays);
        QVERIFY(drawn(page.findChild<LineChart*>(QStringLiteral("chartAverage"))).painted);
        QVERIFY(drawn(page.findChild<LineChart*>(QStringLiteral("chartPercent"))).painted);
        QVERIFY(!page.findChild<MyTableView*>(QStringLiteral("tblMain"))->grab().isNull());
    }

    void anEmptyResultAfterAFullOneEmptiesTheCharts()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14);
        QCOMPARE(drawn(p.child<NPosnegBarChart>("chartDates")).bars.size(), 3);
        p.refresh(22, 28);
        QCOMPARE(p.table()->model()->rowCount(), 0);
        for (const char* name : {"chartDates", "chartWeekdays"}) {
            const Drawn chart = drawn(p.child<NPosnegBarChart>(name));
            QVERIFY(chart.bars.isEmpty());
            QVERIFY(chart.labels.isEmpty());
        }
        for (const char* name : {"chartAverage", "chartPercent"}) {
            const Drawn chart = drawn(p.child<LineChart>(name));
            for (const QVector<double>& line : chart.lines)
                QVERIFY(line.isEmpty());
            QVERIFY(chart.labels.isEmpty());
        }
    }

    void theFilterRecordKeepsTheDiaryFlags()
    {
        Json::Value config(Json::objectValue);
        DiaryWidget page(&config);
        FilterData sent;
        for (int i = 0; i < Flags::Count; ++i)
            sent.flags[i] = !(i == Flags::Enabled || i == Flags::LongShortWords || i == Flags::DayRangeEnabled);
        sent.mode = 2;
        sent.direction = -1;
        page.saveFiltersData(&page, sent);
        QSignalSpy answers(&page, &DiaryWidget::sendFiltersData);
        page.requestFiltersData(nullptr);
        QCOMPARE(answers.count(), 0);
        page.requestFiltersData(&page);
        QCOMPARE(answers.count(), 1);
        const FilterData d = answers.at(0).at(0).value<FilterData>();
        QVERIFY(d.flags.enabled && d.flags.longShortWords && d.flags.dayRangeEnabled);
        QVERIFY(!d.flags.joinVisible && !d.flags.timesEnabled);
        QVERIFY(d.flags.datesEnabled && d.flags.fromOn && d.flags.toOn && d.flags.dayRangeOn);
        QCOMPARE(d.mode, 2);
        QCOMPARE(d.direction, -1);
        QCOMPARE(page.filterData(), d);
    }

    void keysMoveThroughTheTable()
    {
        DiaryPage p(journal.get());
        p.page.show();
        p.refresh(1, 14);
        p.table()->setCurrentIndex(p.cell(0, 0));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        p.page.keyPressEvent(&down);
        QCOMPARE(p.table()->currentIndex().row(), 1);
    }
};

QTEST_MAIN(DiaryWidgetTest)
#include "tst_diarywidget.moc"
