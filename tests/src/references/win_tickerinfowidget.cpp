// The instrument browser as a person sees it: a real window under its own X
// server, its lists shown tab by tab, and "Insert" chosen from the menu of
// a real right click.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "appfonts.h"
#include "instrumententry.h"
#include "programhome.h"
#include "tickerinfowidget.h"
#include "windowtesting.h"

using namespace WindowTesting;
using Entry = RtsLoaderReply::Instruments::Entry;

class TickerInfoWidgetWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppFonts::install();
        // As the program shows it.
        qApp->setStyleSheet(ProgramHome::styleSheet());
    }

    void theListsShowAndARealRightClickInserts()
    {
        TickerInfoWidget browser(nullptr);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        const QDate dec(2014, 12, 15);
        browser.updateInstruments(121,
            {instrumentEntry("SiZ4", "Si-12.14", "Фьючерсный контракт на курс доллара", dec),
                instrumentEntry("RIZ4", "RTS-12.14", "Фьючерсный контракт на индекс РТС", dec),
                instrumentEntry("GDZ4", "GOLD-12.14", "Фьючерсный контракт на золото", dec)});
        browser.updateInstruments(122,
            {instrumentEntry("RIx", "RTS-12.14M181214CA", "Опцион call", dec, {"100000", "95000", "105000"},
                "RTS-12.14", 7001)});

        auto* tabs = browser.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        auto* download = qobject_cast<QPushButton*>(widgetNamed(&browser, QStringLiteral("btnDownload")));
        QVERIFY(tabs && download);
        // The button sits in the room the shifted tab bar leaves, over no tab.
        QTabBar* bar = tabs->findChild<QTabBar*>();
        QVERIFY(bar->geometry().left() > download->geometry().right());
        QVERIFY(download->isVisible());
        QVERIFY(screenshot(QStringLiteral("rts-futures")));

        tabs->setCurrentIndex(1);
        auto* tree = browser.findChild<QTreeWidget*>(QStringLiteral("treeRtsOptions"));
        tree->expandAll();
        tree->sortByColumn(0, Qt::DescendingOrder);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("rts-options")));
        tabs->setCurrentIndex(7);
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("symbols-txt")));

        tabs->setCurrentIndex(0);
        auto* table = browser.findChild<QTableWidget*>(QStringLiteral("tblRtsFutures"));
        table->selectRow(1);
        QTest::qWait(200);
        QList<QList<Entry>> handed;
        connect(&browser, &TickerInfoWidget::addTickers, this,
            [&](int platform, QList<Entry> entries) {
                if (platform == 121)
                    handed << entries;
            });
        QStringList entries;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            answer.stop();
            for (QAction* a : menu->actions())
                entries << a->text();
            screenshot(QStringLiteral("insert-menu"));
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().value(0)).center());
        });
        answer.start(50);
        const QRect row = table->visualRect(table->model()->index(1, 0));
        QVERIFY(click(table->viewport()->mapToGlobal(row.center()), 3));
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(entries, QStringList {"Insert"});
        QCOMPARE(handed.at(0).size(), 1);
        QCOMPARE(handed.at(0).at(0).name, QStringLiteral("RIZ4"));
        QCOMPARE(handed.at(0).at(0).expiration, dec);
    }
};

QTEST_MAIN(TickerInfoWidgetWindowTest)
#include "win_tickerinfowidget.moc"
