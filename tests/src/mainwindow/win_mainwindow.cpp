// The main window as a person sees it: a real window under its own X
// server, clicked through the X server.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

#include "appfonts.h"
#include "journaltesting.h"
#include "mainwindowrun.h"
#include "infodialog.h"
#include "popuplogwidget.h"
#include "windowtesting.h"

using namespace WindowTesting;

class MainWindowWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    // In Russian, as the program starts, no text of the filter panel is cut.
    void theFilterPanelShowsItsTextsWhole()
    {
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral("ru"), qEnvironmentVariable("EQUITY_BIN_DIR")));
        QCoreApplication::installTranslator(&russian);
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        run->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run->window.get()));
        QWidget* panel = widgetNamed(run->window.get(), QStringLiteral("FiltersWidget"));
        QVERIFY(panel);
        int checked = 0;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            int needed = -1;
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                // A push button's hint has a floor of its own; its text is what counts.
                needed = button->text().isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(button->text()) + 12;
            } else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QDateTimeEdit*>(w)
                       || qobject_cast<QComboBox*>(w)) {
                needed = w->sizeHint().width();
            }
            if (needed < 0)
                continue;
            ++checked;
            QVERIFY2(w->width() >= needed,
                     qPrintable(QStringLiteral("%1 is %2 wide for %3").arg(w->objectName()).arg(w->width()).arg(needed)));
        }
        QVERIFY(checked > 10);
        QVERIFY(screenshot(QStringLiteral("filter-panel-ru")));
        MainWindowRun::stop(run);
        QCoreApplication::removeTranslator(&russian);
    }

    // The filter button hides and shows the panel; Help, then "About", opens
    // the About dialog, which its button removes.
    void theToolBarAnswersRealClicks()
    {
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        MainWindow& window = *run->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* panels = widgetNamed(&window, QStringLiteral("stackedFiltersWidget"));
        QWidget* filters = widgetNamed(&window, QStringLiteral("btnFilters"));
        QVERIFY(panels && filters);
        QVERIFY(screenshot(QStringLiteral("tool-bar")));
        QVERIFY(click(centreOf(filters)));
        QTRY_VERIFY(!panels->isVisible());
        QVERIFY(screenshot(QStringLiteral("panel-hidden")));
        QVERIFY(click(centreOf(filters)));
        QTRY_VERIFY(panels->isVisible());

        QWidget* help = widgetNamed(&window, QStringLiteral("btnQuestion"));
        QVERIFY(help);
        // The menu runs an event loop of its own: its entry is clicked from
        // inside that loop.
        bool aboutFound = false;
        bool shot = false;
        QTimer menuWatch;
        menuWatch.setInterval(100);
        connect(&menuWatch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            menuWatch.stop();
            for (QAction* action : menu->actions()) {
                if (action->text() != QLatin1String("About"))
                    continue;
                aboutFound = true;
                shot = screenshot(QStringLiteral("help-menu"));
                click(menu->mapToGlobal(menu->actionGeometry(action).center()));
                return;
            }
            menu->close();
        });
        menuWatch.start();
        QVERIFY(click(centreOf(help)));
        QTRY_VERIFY(!menuWatch.isActive());
        QVERIFY2(aboutFound, "no About entry in the Help menu");
        QVERIFY(shot);
        QTRY_VERIFY(window.findChild<InfoDialog*>() && window.findChild<InfoDialog*>()->isVisible());
        QPointer<InfoDialog> dialog = window.findChild<InfoDialog*>();
        QCOMPARE(dialog->size(), QSize(450, 400));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("About"));
        auto* label = qobject_cast<QLabel*>(widgetNamed(dialog, QStringLiteral("label")));
        auto* version = qobject_cast<QLabel*>(widgetNamed(dialog, QStringLiteral("label_2")));
        QVERIFY(label && version);
        QCOMPARE(label->text() + version->text(), QStringLiteral("Версия: 1.1.17"));
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("about")));
        QWidget* ok = widgetNamed(dialog, QStringLiteral("pushButton"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
        MainWindowRun::stop(run);
    }

    void aRightClickOnTheStatusBarShowsTheKeptLines()
    {
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        MainWindow& window = *run->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 1; i <= 30; ++i)
            window.addLogMessage(QStringLiteral("kept line %1").arg(i));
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
