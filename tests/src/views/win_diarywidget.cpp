// The Diary page and the comment dialog as a person sees them: real windows
// under their own X server, clicked through the X server.
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>

#include <json/json.h>

#include <memory>

#include "appfonts.h"
#include "commentdialog.h"
#include "diarywidget.h"
#include "mytableview.h"
#include "pagejournal.h"
#include "tablemodel.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

// Long round trips of SBER from 100 over three weeks: a few days with one
// trade, some with several, winners and losers.
QVector<PageJournal::Deal> diaryDeals()
{
    const struct
    {
        int day;
        double lots;
        double close;
    } trips[] = {{1, 1, 110}, {1, 2, 97}, {2, 1, 104}, {3, 1, 107}, {4, 3, 95}, {5, 1, 121}, {8, 1, 96}, {9, 2, 108},
        {9, 1, 103}, {10, 1, 90}, {11, 2, 111}, {12, 1, 102}, {15, 1, 99}, {16, 2, 112.5}, {16, 2, 92}, {17, 1, 118},
        {18, 1, 100}, {19, 2, 105}};
    QVector<PageJournal::Deal> deals;
    int hour = 10;
    int lastDay = 0;
    for (const auto& t : trips) {
        hour = t.day == lastDay ? hour + 1 : 10;
        lastDay = t.day;
        const QDate day = PageJournal::day(t.day);
        deals += PageJournal::roundTrip(QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("SBER"), -1,
            t.lots, 100, QDateTime(day, QTime(hour, 0)), t.close, QDateTime(day, QTime(hour, 30)));
    }
    return deals;
}

// A text fits its button when the button is wider than the text.
bool textFits(const QPushButton* button)
{
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 12;
    if (button->width() >= needed)
        return true;
    qWarning("%s is %d wide for %d", qPrintable(button->objectName()), button->width(), needed);
    return false;
}

} // namespace

class DiaryWidgetWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PageJournal> journal;
    Json::Value config = Json::Value(Json::objectValue);
    std::unique_ptr<DiaryWidget> page;

    void refresh()
    {
        FiltersWidget::FilterData d;
        d.from = QDateTime(PageJournal::day(1), QTime(0, 0));
        d.to = QDateTime(PageJournal::day(21), QTime(23, 59, 59));
        page->refreshClicked(page.get(), d);
    }

private slots:
    void initTestCase()
    {
        AppFonts::install();
        journal.reset(new PageJournal(diaryDeals()));
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
        QVERIFY(
            journal->gateway()->updateDiaryComment(PageJournal::day(3), QStringLiteral("Calm day, followed the plan")));
        QVERIFY(journal->gateway()->updateDiaryComment(PageJournal::day(10), QStringLiteral("Moved the stop: do not")));

        page.reset(new DiaryWidget(&config));
        connect(page.get(), &DiaryWidget::refreshed,
            [this](DiaryWidget* wdt, FiltersWidget::FilterData d, QAbstractTableModel* held) {
                DatabaseGateway::RequestFilters r;
                r.begin = d.from;
                r.end = d.to;
                r.mode = d.mode;
                QAbstractTableModel* model = held ? held : new TableModel;
                if (journal->gateway()->fillModel(DatabaseGateway::Diary, r, model))
                    wdt->updateTables(model);
                else if (!held)
                    delete model;
            });
        page->setWindowTitle(QStringLiteral("Diary"));
        page->setGeometry(20, 20, 1200, 740);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        refresh();
        QCOMPARE(page->findChild<MyTableView*>(QStringLiteral("tblMain"))->model()->rowCount(), 15);
    }

    void bothViewsShowTheirCharts()
    {
        auto* profit = qobject_cast<QPushButton*>(widgetNamed(page.get(), QStringLiteral("btnDailyProfit")));
        auto* efficiency = qobject_cast<QPushButton*>(widgetNamed(page.get(), QStringLiteral("btnEfficiency")));
        QWidget* bars = widgetNamed(page.get(), QStringLiteral("wdtBarCharts"));
        QWidget* lines = widgetNamed(page.get(), QStringLiteral("wdtLineCharts"));
        QVERIFY(profit && efficiency && bars && lines);
        QVERIFY(textFits(profit) && textFits(efficiency));
        QTest::qWait(200);
        QVERIFY(bars->isVisible());
        QVERIFY(bars->height() >= 260);
        for (const char* name : {"chartDates", "chartWeekdays"}) {
            QWidget* chart = widgetNamed(page.get(), QLatin1String(name));
            QVERIFY(chart && chart->width() >= 300 && chart->height() >= 260);
        }
        QVERIFY(screenshot(QStringLiteral("diary-daily-profit")));

        QVERIFY(click(centreOf(efficiency)));
        QTRY_VERIFY(lines->isVisible());
        QVERIFY(!bars->isVisible());
        QVERIFY(lines->height() >= 260);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("diary-efficiency")));

        QVERIFY(click(centreOf(profit)));
        QTRY_VERIFY(bars->isVisible());
    }

    void collapsedTheTableTakesThePage()
    {
        auto* table = page->findChild<MyTableView*>(QStringLiteral("tblMain"));
        QWidget* button = widgetNamed(page.get(), QStringLiteral("btnCharts"));
        QVERIFY(button);
        const int tableHeight = table->height();
        QVERIFY(click(centreOf(button)));
        QTRY_VERIFY(!page->chartsShown());
        QTRY_VERIFY(table->height() > tableHeight + 200);
        QVERIFY(button->isVisible());
        QVERIFY(!widgetNamed(page.get(), QStringLiteral("btnDailyProfit"))->isVisible());
        QCOMPARE(config["diary"]["show_charts"].asInt(), 0);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("diary-collapsed")));

        QVERIFY(click(centreOf(button)));
        QTRY_VERIFY(page->chartsShown());
        QTRY_COMPARE(table->height(), tableHeight);
        QCOMPARE(config["diary"]["show_charts"].asInt(), 1);
    }

    void aDoubleClickOnTheCommentOpensTheDialog()
    {
        auto* table = page->findChild<MyTableView*>(QStringLiteral("tblMain"));
        const QModelIndex comment = table->model()->index(2, 12);
        QCOMPARE(comment.data().toString(), QStringLiteral("Calm day, followed the plan"));
        const QPoint at = table->viewport()->mapToGlobal(table->visualRect(comment).center());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
            QStringLiteral("60"), QStringLiteral("1")}));
        QTRY_VERIFY(page->findChild<CommentDialog*>() && page->findChild<CommentDialog*>()->isVisible());
        QPointer<CommentDialog> dialog = page->findChild<CommentDialog*>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Comment"));
        auto* editor = qobject_cast<QTextEdit*>(widgetNamed(dialog, QStringLiteral("textEdit")));
        auto* ok = qobject_cast<QPushButton*>(widgetNamed(dialog, QStringLiteral("btnOK")));
        auto* cancel = qobject_cast<QPushButton*>(widgetNamed(dialog, QStringLiteral("btnCancel")));
        QVERIFY(editor && ok && cancel);
        QCOMPARE(editor->toPlainText(), QStringLiteral("Calm day, followed the plan"));
        QVERIFY(textFits(ok) && textFits(cancel));
        QVERIFY(editor->height() >= 40);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("comment-dialog")));
        QVERIFY(click(centreOf(cancel)));
        QTRY_VERIFY(dialog.isNull());
    }

    void cleanupTestCase()
    {
        page.reset();
        journal.reset();
    }
};

QTEST_MAIN(DiaryWidgetWindowTest)
#include "win_diarywidget.moc"
