// The status bar: the worker's batches as a message with the loading
// indicator, and the kept log lines in a popup above the click.
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "importclock.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindowrun.h"
#include "popuplogwidget.h"

using namespace JournalTesting;

namespace {

const QString kWait = QStringLiteral(" Please, wait (don't switch a windows in this program)");

} // namespace

class MainWindowStatusTest : public QObject
{
    Q_OBJECT

    QTemporaryDir noJournal;
    std::unique_ptr<MainWindowRun> run;

    MainWindow& window() { return *run->window; }
    QString message() { return window().statusBar()->currentMessage(); }
    bool indicatorShown() { return !window().findChild<QWidget*>(QStringLiteral("loadingHolder"))->isHidden(); }

private slots:
    void init()
    {
        ImportClock::setFixed(QDateTime(QDate(2013, 5, 6), QTime(12, 0)));
        run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
    }

    void cleanup()
    {
        MainWindowRun::stop(run);
        ImportClock::reset();
    }

    // Each step calls one slot (s start of a batch, e end of a batch,
    // c start of a calculation, d its end) with two counts, or moves the
    // clock by the first number (t); then one tick shows `shown`.
    void worker_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown"); // "", "save" or "calc"

        QTest::newRow("3000 pending show nothing") << "s 100 3000" << "";
        QTest::newRow("3001 pending show saving") << "s 100 3001" << "save";
        QTest::newRow("1000 left keep saving") << "s 2000 5000;e 2000 3000" << "save";
        QTest::newRow("999 left end saving") << "s 2000 5000;e 2001 3000" << "";
        QTest::newRow("2000 deals show nothing") << "c 2000 10000" << "";
        QTest::newRow("2001 deals show calculating") << "c 2001 10000" << "calc";
        QTest::newRow("calculation end while saving ends it") << "s 10 4000;d 10 10000" << "";
        QTest::newRow("batch end while calculating leaves it") << "c 5000 10000;e 10 20" << "calc";
        QTest::newRow("999 ms after a shown calculation") << "c 5000 10000;d 5000 10000;t 999" << "calc";
        QTest::newRow("1000 ms after a shown calculation") << "c 5000 10000;d 5000 10000;t 1000" << "";
        QTest::newRow("a calculation end ahead of the clock") << "c 5000 10000;d 5000 10000;t -5000" << "calc";
        QTest::newRow("a hidden calculation leaves no end") << "c 10 10000;d 10 10000" << "";
    }

    void worker()
    {
        QFETCH(QString, steps);
        QFETCH(QString, shown);
        for (const QString& step : steps.split(QLatin1Char(';'))) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const int a = parts.at(1).toInt();
            const int b = parts.value(2).toInt();
            switch (parts.at(0).at(0).toLatin1()) {
            case 's': window().dbStartInsert(a, b); break;
            case 'e': window().dbEndInsert(a, b); break;
            case 'c': window().dbStartCalc(a, b); break;
            case 'd': window().dbEndCalc(a, b); break;
            case 't': ImportClock::setFixed(ImportClock::now().addMSecs(a)); break;
            }
        }
        window().timerTimeout();
        const QString expected = shown == QLatin1String("save")   ? tr("Saving data...") + kWait
                                 : shown == QLatin1String("calc") ? tr("Calculating data...") + kWait
                                                                  : QString();
        QCOMPARE(message(), expected);
        QCOMPARE(indicatorShown(), !shown.isEmpty());
    }

    void anIdleTickClearsOtherMessages()
    {
        window().statusBar()->showMessage(QStringLiteral("something else"));
        window().timerTimeout();
        QVERIFY(message().isEmpty());
        window().dbStartInsert(1, 3500);
        window().timerTimeout();
        window().statusBar()->showMessage(QStringLiteral("something else"));
        window().timerTimeout();
        QCOMPARE(message(), tr("Saving data...") + kWait);
    }

    void theIndicatorRunsUntilTheFirstStep()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(indicatorShown());
        window().timerTimeout();
        QVERIFY(!indicatorShown());
    }

    void thePopupListsTheLast200Lines()
    {
        window().resize(800, 600);
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        // The first show keeps a line of its own; these push it out.
        for (int i = 1; i <= 250; ++i)
            window().addLogMessage(QStringLiteral("line %1").arg(i));
        window().statusClicked(QPoint(10, 5));
        auto* popup = window().findChild<PopupLogWidget*>();
        QVERIFY(popup);
        QCOMPARE(popup->count(), 200);
        QCOMPARE(popup->item(0)->text(), QStringLiteral("line 51"));
        QCOMPARE(popup->item(199)->text(), QStringLiteral("line 250"));
        const int clickY = window().height() - window().statusBar()->height() + 5;
        QCOMPARE(popup->geometry(), QRect(30, clickY - 300, 500, 300));
        QCOMPARE(popup->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The newest line is in view.
        QVERIFY(popup->visualItemRect(popup->item(199)).bottom() <= popup->viewport()->height());
    }

    void twoRightClicksLeaveOnePopup()
    {
        window().show();
        QApplication::setActiveWindow(&window());
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().statusClicked(QPoint(10, 5));
        QPointer<PopupLogWidget> first = window().findChild<PopupLogWidget*>();
        QVERIFY(first);
        QTRY_VERIFY(first->hasFocus());
        window().statusClicked(QPoint(40, 8));
        QTRY_VERIFY(first.isNull());
        QCOMPARE(window().findChildren<PopupLogWidget*>().size(), 1);
        // A click elsewhere takes the focus, and the popup goes.
        window().setFocus();
        QTRY_COMPARE(window().findChildren<PopupLogWidget*>().size(), 0);
    }
};

// A real gateway on a fresh journal: a large hand-over passes the window
// through saving and calculating back to idle.
class MainWindowStatusJournalTest : public QObject
{
    Q_OBJECT

private slots:
    void aLargeHandOverIsSavedThenCalculated()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        auto run = MainWindowRun::start(journal.folder());
        QList<int> states;
        const auto record = [&] {
            if (states.isEmpty() || states.last() != run->window->status())
                states.append(run->window->status());
        };
        // Connected after the window's own slots, so they see its new state.
        DatabaseGateway* gateway = run->gateway.get();
        connect(gateway, &DatabaseGateway::onStartInsert, this, record, Qt::QueuedConnection);
        connect(gateway, &DatabaseGateway::onEndInsert, this, record, Qt::QueuedConnection);
        connect(gateway, &DatabaseGateway::onStartCalc, this, record, Qt::QueuedConnection);
        connect(gateway, &DatabaseGateway::onEndCalc, this, record, Qt::QueuedConnection);
        DealData deal;
        deal.account = QStringLiteral("ACC");
        deal.secCode = QStringLiteral("RIM3");
        for (int i = 0; i < 3500; ++i) {
            deal.tradeNum = i + 1;
            deal.isSell = i % 2;
            deal.price = 150000 + i;
            deal.qty = 1;
            deal.dateTime = QDateTime(QDate(2013, 5, 6), QTime(10, 0)).addSecs(i);
            run->window->insertDeal(deal);
        }
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from trades")) >= 1750; }));
        QVERIFY(waitUntil([&] { return !states.isEmpty() && states.last() == 0 && states.contains(2); }));
        QCOMPARE(states, (QList<int>{ 1, 0, 2, 0 }));
        MainWindowRun::stop(run);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        MainWindowStatusTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        MainWindowStatusJournalTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_mainwindowstatus.moc"
