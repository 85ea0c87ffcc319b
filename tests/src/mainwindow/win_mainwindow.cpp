// The main window as a person sees it: a real window under its own X
// server, clicked through the X server.
#include <QApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "journaltesting.h"
#include "mainwindowrun.h"
#include "popuplogwidget.h"
#include "windowtesting.h"

using namespace WindowTesting;

class MainWindowWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void aRightClickOnTheStatusBarShowsTheKeptLines()
    {
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        MainWindow& window = *run->window;
        for (int i = 1; i <= 30; ++i)
            window.addLogMessage(QStringLiteral("kept line %1").arg(i));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Журнал Сделок VelmoraTrade"));
        QVERIFY(screenshot(QStringLiteral("main-window")));

        QStatusBar* status = window.statusBar();
        QVERIFY(click(status->mapToGlobal(QPoint(60, status->height() / 2)), 3));
        QTRY_COMPARE(window.findChildren<PopupLogWidget*>().size(), 1);
        PopupLogWidget* popup = window.findChild<PopupLogWidget*>();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->size(), QSize(500, 300));
        // Just above the clicked point.
        QCOMPARE(popup->geometry().bottom(), window.height() - status->height() + status->height() / 2 - 1);
        QCOMPARE(popup->item(popup->count() - 1)->text(), QStringLiteral("kept line 30"));
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("status-popup")));

        // A click elsewhere in the window takes the focus, and the list goes.
        QVERIFY(click(window.mapToGlobal(QPoint(window.width() - 80, 120))));
        QTRY_COMPARE(window.findChildren<PopupLogWidget*>().size(), 0);
        MainWindowRun::stop(run);
    }
};

QTEST_MAIN(MainWindowWindowTest)
#include "win_mainwindow.moc"
