// The options and settings dialogs as a person sees them: real windows
// under their own X server, with the program's style sheet and fonts,
// clicked through the X server.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "appfonts.h"
#include "appsettings.h"
#include "optionsdialog.h"
#include "optionsfixture.h"
#include "secretstore.h"
#include "settingsdialog.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

// The visible texts of `root` that their widgets cut, as "name: width < needed".
QStringList clippedTexts(QWidget* root)
{
    QStringList clipped;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        int needed = -1;
        if (auto* button = qobject_cast<QPushButton*>(w))
            needed = button->fontMetrics().horizontalAdvance(button->text()) + 8;
        else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
            needed = w->sizeHint().width();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            needed = group->fontMetrics().horizontalAdvance(group->title()) + 16;
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            needed = combo->fontMetrics().horizontalAdvance(combo->currentText()) + 24;
        if (needed > w->width())
            clipped << QStringLiteral("%1: %2 < %3").arg(w->objectName()).arg(w->width()).arg(needed);
    }
    return clipped;
}

// Instruments of several kinds and platforms, some of them disabled.
QVector<DatabaseGateway::SymbolInfo> instruments()
{
    QVector<DatabaseGateway::SymbolInfo> list = OptionsFixture::tickers();
    const QStringList more { "RIM3", "GDM3", "EDM3", "VTBR", "GMKN", "ROSN", "MGNT", "SiM3" };
    for (int i = 0; i < more.size(); ++i) {
        list.append(OptionsFixture::symbol(100 + i, more.at(i), i != 3));
        list.last().commission = 0.5 * (i + 1);
        list.last().commissionType = i % 3 == 0 ? 2 : 1;
        list.last().lotVolume = i % 2 ? 1 : 100;
        list.last().step = i % 2 ? 10 : 0.001;
    }
    return list;
}

} // namespace

class OptionsDialogsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(equity);
        AppFonts::install();
        // As the program starts: its style sheet for every window.
        QFile sheet(QStringLiteral(":/text/stylesheets.txt"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        QByteArray bytes = sheet.readAll();
        if (bytes.indexOf('\0') >= 0)
            bytes.truncate(bytes.indexOf('\0'));
        qApp->setStyleSheet(QString::fromLatin1(bytes));
    }

    // Every tab whole, a box ticked, a commission kind chosen from its
    // list and an exchange refresh asked for, all by real clicks.
    void theOptionsDialog()
    {
        OptionsDialog dialog(instruments(), OptionsFixture::accounts(), OptionsFixture::traders(),
                             OptionsFixture::settings());
        QSignalSpy asked(&dialog, &OptionsDialog::needUpdateTicker);
        QSignalSpy saved(&dialog, &OptionsDialog::tickersChanged);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(661, 380));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));

        auto* tabs = qobject_cast<QTabWidget*>(widgetNamed(&dialog, QStringLiteral("tabWidget")));
        QVERIFY(tabs);
        const QStringList names { "tickers", "accounts", "strategies", "terminal" };
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTest::qWait(100);
            const QStringList clipped = clippedTexts(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
            QVERIFY(screenshot(QStringLiteral("options-") + names.at(tab)));
        }
        tabs->setCurrentIndex(0);
        QTest::qWait(100);

        auto* table = qobject_cast<QTableView*>(widgetNamed(&dialog, QStringLiteral("tblTickers")));
        QVERIFY(table);
        const auto rowOf = [table](const QString& name) {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                if (table->model()->index(row, 1).data().toString() == name)
                    return row;
            }
            return -1;
        };
        const auto cellCentre = [table](int row, int column) {
            return table->viewport()->mapToGlobal(table->visualRect(table->model()->index(row, column)).center());
        };

        // The "Enable" box of LKOH.
        const int lkoh = rowOf(QStringLiteral("LKOH"));
        QVERIFY(click(cellCentre(lkoh, 0)));
        QTRY_COMPARE(table->model()->index(lkoh, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // "%" from the commission list of SBER.
        const int sber = rowOf(QStringLiteral("SBER"));
        bool listed = false;
        QTimer popupWatch;
        popupWatch.setInterval(50);
        connect(&popupWatch, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            QListView* items = popup ? popup->findChild<QListView*>() : nullptr;
            if (!items || !items->isVisible())
                return;
            popupWatch.stop();
            listed = items->model()->rowCount() == 2 && items->model()->index(1, 0).data().toString() == "%";
            screenshot(QStringLiteral("options-commission-list"));
            // A release right after the list opened would be taken for the
            // opening click; the item's row, in the middle of the list.
            QPoint item = items->viewport()->mapToGlobal(items->visualRect(items->model()->index(1, 0)).center());
            item.setX(items->window()->geometry().center().x());
            QTimer::singleShot(QApplication::doubleClickInterval() + 100, [item] { click(item); });
        });
        popupWatch.start();
        QVERIFY(click(cellCentre(sber, 2)));
        QTRY_VERIFY(!popupWatch.isActive());
        QVERIFY(listed);
        QTRY_COMPARE(table->model()->index(sber, 2).data().toInt(), 1);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Every header text whole.
        QHeaderView* header = table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const QString text = table->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) > header->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
        QVERIFY(screenshot(QStringLiteral("options-edited")));

        // "Refresh" from the context menu of the selected row.
        table->selectRow(sber);
        bool refreshed = false;
        QTimer menuWatch;
        menuWatch.setInterval(50);
        connect(&menuWatch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            menuWatch.stop();
            screenshot(QStringLiteral("options-refresh-menu"));
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Refresh")) {
                    refreshed = true;
                    click(menu->mapToGlobal(menu->actionGeometry(action).center()));
                    return;
                }
            }
            menu->close();
        });
        menuWatch.start();
        QVERIFY(click(cellCentre(sber, 1), 3));
        QTRY_VERIFY(!menuWatch.isActive());
        QVERIFY2(refreshed, "no Refresh entry");
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("SBER"));

        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("btnSave")))));
        QTRY_COMPARE(saved.size(), 1);
        const auto list = saved.at(0).at(0).value<QVector<DatabaseGateway::SymbolInfo>>();
        for (const DatabaseGateway::SymbolInfo& s : list) {
            if (s.name == QLatin1String("SBER"))
                QCOMPARE(s.commissionType, 2);
            if (s.name == QLatin1String("LKOH"))
                QCOMPARE(s.isActive, 0);
        }
        QTRY_VERIFY(!dialog.isVisible());
    }

    void theSettingsDialog()
    {
        {
            AppSettings store;
            store.setValue(QStringLiteral("QuikPath"), QStringLiteral("C:\\QUIK\\"));
            QVERIFY(SecretStore::writeSecret(store, QStringLiteral("TransaqPassword"), QStringLiteral("s3cret")));
        }
        SettingsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(376, 358));
        QTest::qWait(100);
        const QStringList clipped = clippedTexts(&dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
        QVERIFY(screenshot(QStringLiteral("settings")));
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("btnSave")))));
        QTRY_VERIFY(!dialog.isVisible());
        AppSettings store;
        QCOMPARE(store.value(QStringLiteral("QuikPath")).toString(), QStringLiteral("C:\\QUIK\\"));
        QCOMPARE(SecretStore::readSecret(store, QStringLiteral("TransaqPassword")), QStringLiteral("s3cret"));
        QCOMPARE(store.value(QStringLiteral("TransaqPort")).toString(), QStringLiteral("3900"));
    }
};

QTEST_MAIN(OptionsDialogsWindowTest)
#include "win_optionsdialogs.moc"
