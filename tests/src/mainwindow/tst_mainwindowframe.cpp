// The main window's frame: tool bar, filter panel, first show, close and
// the About dialogs it opens.
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "appsettings.h"
#include "displayprecision.h"
#include "guipause.h"
#include "infodialog.h"
#include "mainwindowrun.h"
#include "mainwindowsettings.h"
#include "toolbarwidget.h"

class MainWindowFrameTest : public QObject
{
    Q_OBJECT

    QTemporaryDir noJournal;
    std::unique_ptr<MainWindowRun> run;
    QList<int> pauses;

    MainWindow& window() { return *run->window; }

private slots:
    void init()
    {
        pauses.clear();
        GuiPause::setHook([this](int ms) { pauses.append(ms); });
        run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
    }

    void cleanup()
    {
        if (run)
            MainWindowRun::stop(run);
        GuiPause::setHook(GuiPause::Hook());
    }

    void theFrameHoldsTheToolBarAboveThePanels()
    {
        QCOMPARE(window().windowTitle(), QStringLiteral("Журнал Сделок VelmoraTrade"));
        QCOMPARE(window().size(), QSize(952, 641));
        auto* layout = window().centralWidget()->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
        QVERIFY(layout);
        QVERIFY(qobject_cast<ToolBarWidget*>(layout->itemAt(0)->widget()));
        QVERIFY(window().menuBar()->isHidden());
        QCOMPARE(window().findChildren<ToolBarWidget*>().size(), 1);
    }

    void theFilterButtonHidesAndShowsThePanel()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        auto* panels = window().findChild<QStackedWidget*>(QStringLiteral("stackedFiltersWidget"));
        ToolBarWidget* toolBar = window().findChild<ToolBarWidget*>();
        QVERIFY(panels->isVisible());
        emit toolBar->filtersToggled(false);
        QVERIFY(!panels->isVisible());
        emit toolBar->filtersToggled(true);
        QVERIFY(panels->isVisible());
    }

    void onlyTheFirstShowPauses()
    {
        QVERIFY(pauses.isEmpty());
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QCOMPARE(pauses, QList<int>{ 200 });
        window().hide();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QCOMPARE(pauses, QList<int>{ 200 });
        QCOMPARE(window().findChildren<ToolBarWidget*>().size(), 1);
    }

    void everyCloseWritesThePrecision_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("changed"); // 99: unchanged
        QTest::newRow("2 stays 2") << 2 << 99;
        QTest::newRow("set to 4") << 2 << 4;
        QTest::newRow("set to -3") << 1 << -3;
    }

    void everyCloseWritesThePrecision()
    {
        QFETCH(int, start);
        QFETCH(int, changed);
        MainWindowRun::stop(run);
        AppSettings().remove(QStringLiteral("Precision"));
        run = std::make_unique<MainWindowRun>();
        run->gateway = std::make_unique<DatabaseGateway>(DatabaseGateway::ConnectionInfo{
            QString(), noJournal.path() + QLatin1Char('/'), QStringLiteral("SYSDBA"), QString() });
        MainWindowSettings settings;
        settings.gateway = run->gateway.get();
        settings.precision = start;
        run->window = std::make_unique<MainWindow>(settings, &run->config);
        QCOMPARE(displayPrecision(), start);
        if (changed != 99)
            setDisplayPrecision(changed);
        window().close();
        QCOMPARE(AppSettings().value(QStringLiteral("Precision")).toInt(), changed == 99 ? start : changed);
    }

    void aboutDialogsCloseThemselvesInEitherOrder_data()
    {
        QTest::addColumn<bool>("firstFirst");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("first, by button") << true << true;
        QTest::newRow("second, by button") << false << true;
        QTest::newRow("first, by the title bar") << true << false;
        QTest::newRow("second, by the title bar") << false << false;
    }

    void aboutDialogsCloseThemselvesInEitherOrder()
    {
        QFETCH(bool, firstFirst);
        QFETCH(bool, byButton);
        window().show();
        ToolBarWidget* toolBar = window().findChild<ToolBarWidget*>();
        emit toolBar->menuAbout();
        QPointer<InfoDialog> first = window().findChild<InfoDialog*>();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModal());
        emit toolBar->menuAbout();
        QList<InfoDialog*> both = window().findChildren<InfoDialog*>();
        QCOMPARE(both.size(), 2);
        QPointer<InfoDialog> second = both.at(0) == first ? both.at(1) : both.at(0);

        const auto closeOne = [&](InfoDialog* dialog) {
            if (byButton)
                dialog->onOkClicked();
            else
                dialog->close();
        };
        QPointer<InfoDialog> early = firstFirst ? first : second;
        QPointer<InfoDialog> late = firstFirst ? second : first;
        closeOne(early);
        QTRY_VERIFY(early.isNull());
        QVERIFY(!late.isNull());
        QVERIFY(late->isVisible());
        closeOne(late);
        QTRY_VERIFY(late.isNull());
        QCOMPARE(window().findChildren<InfoDialog*>().size(), 0);
    }
};

QTEST_MAIN(MainWindowFrameTest)
#include "tst_mainwindowframe.moc"
