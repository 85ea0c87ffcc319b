// The order deletion and calculation deletion dialogs as real windows,
// opened as the program would open them, clicked through the X server.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <json/value.h>

#include <memory>

#include "appfonts.h"
#include "capturingwriter.h"
#include "deletecalculationsdlg.h"
#include "deleteordersdlg.h"
#include "gatewaytestcase.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "pagejournal.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

// The visible texts of `root` that do not fit the room they are given.
QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        int room = w->width();
        int wanted = -1;
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            wanted = box->fontMetrics().horizontalAdvance(box->title()) + 16;
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            wanted = push->fontMetrics().horizontalAdvance(push->text()) + 12;
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
                   || qobject_cast<QDateTimeEdit*>(w)) {
            wanted = w->sizeHint().width();
        }
        if (wanted >= 0 && room < wanted)
            cut << QStringLiteral("%1: %2 of %3").arg(w->objectName()).arg(room).arg(wanted);
    }
    return cut;
}

// The centre of a table row's check box, on the screen.
QPoint checkBoxOf(QTableWidget* table, int row)
{
    const QRect cell = table->visualItemRect(table->item(row, 0));
    return table->viewport()->mapToGlobal(QPoint(cell.left() + 10, cell.center().y()));
}

// Each window in English and in Russian.
void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::addRow("en") << "en";
    QTest::addRow("ru") << "ru";
}

} // namespace

class MaintenanceDialogsWindowTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<QTranslator> russian;

    void useLanguage(const QString& language)
    {
        if (russian) {
            QCoreApplication::removeTranslator(russian.get());
            russian.reset();
        }
        if (language != QLatin1String("ru"))
            return;
        russian = std::make_unique<QTranslator>();
        QVERIFY(russian->load(QStringLiteral("ru"), qEnvironmentVariable("EQUITY_BIN_DIR")));
        QCoreApplication::installTranslator(russian.get());
    }

private slots:
    void initTestCase()
    {
        AppFonts::install();
        QVERIFY(captureLog());
        qRegisterMetaType<DateIntervalOrders>("DateIntervalOrders");
    }

    void cleanup() { useLanguage(QString()); }

    void cleanupTestCase() { releaseLog(); }

    void theOrderDeletionDialog_data() { addLanguages(); }

    // Opened by the main window, shot, then its Delete clicked for real.
    void theOrderDeletionDialog()
    {
        QFETCH(QString, language);
        useLanguage(language);
        PageJournal journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        Json::Value config;
        MainWindowSettings settings;
        settings.gateway = journal.gateway();
        MainWindow window(settings, &config);
        window.actDeleteOrders();
        auto* dialog = window.findChild<DeleteOrdersDlg*>();
        QVERIFY(dialog);
        dialog->move(40, 40);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(200);
        const QStringList cut = cutTexts(dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QVERIFY(screenshot(QStringLiteral("delete-orders-") + language));

        auto* editor = qobject_cast<QDateTimeEdit*>(widgetNamed(dialog, QStringLiteral("dateTimeEditTo")));
        QVERIFY(editor);
        editor->setDateTime(QDateTime(PageJournal::day(1), QTime(23, 59, 59)));
        QSignalSpy sent(dialog, &DeleteOrdersDlg::deleteOrdersFromDateInterval);
        QVERIFY(click(centreOf(widgetNamed(dialog, QStringLiteral("btnDelete")))));
        QTRY_COMPARE(sent.count(), 1);
        QTRY_VERIFY(!dialog->isVisible());
        QSqlQuery q(journal.side());
        QVERIFY(q.exec(QStringLiteral("select count(*) from orders")) && q.next());
        QCOMPARE(q.value(0).toInt(), 5);
    }

    void theCalculationDeletionDialog_data() { addLanguages(); }

    // Its lists in use, a name unticked and the hidden names shown, all by
    // real clicks; Delete sends the names ticked.
    void theCalculationDeletionDialog()
    {
        QFETCH(QString, language);
        useLanguage(language);
        PageJournal journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QSqlQuery add(journal.side());
        QVERIFY(add.exec(QStringLiteral("insert into accounts (name, is_active) values ('Hidden one', 0)")));
        QVERIFY(add.exec(QStringLiteral("select id from accounts where name = 'Hidden one'")) && add.next());
        const qint64 hiddenId = add.value(0).toLongLong();
        DeleteCalculationsDlg dialog(journal.gateway(), nullptr);
        dialog.move(40, 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        QVERIFY(screenshot(QStringLiteral("delete-calculations-") + language));

        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("chkAccountsUse")))));
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("chkSymbolsUse")))));
        auto* accounts = qobject_cast<QTableWidget*>(widgetNamed(&dialog, QStringLiteral("tblAccounts")));
        QVERIFY(accounts);
        QTRY_VERIFY(accounts->isEnabled());
        QCOMPARE(accounts->item(1, 0)->text(), QStringLiteral("A2"));
        QVERIFY(click(checkBoxOf(accounts, 1)));
        QTRY_COMPARE(accounts->item(1, 0)->checkState(), Qt::Unchecked);
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("chkAccountsHidden")))));
        QTRY_COMPARE(accounts->rowCount(), 3);
        QCOMPARE(accounts->item(2, 1)->text(), QCoreApplication::translate("DeleteCalculationsDlg", "Off"));
        QTest::qWait(200);
        const QStringList cut = cutTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QVERIFY(screenshot(QStringLiteral("delete-calculations-in-use-") + language));

        const int from = mark();
        QVERIFY(click(centreOf(widgetNamed(&dialog, QStringLiteral("btnDelete")))));
        const QString sent = QStringLiteral("DELETE TRADES: ~%1~%2~, , ~%3~%4~")
                                 .arg(journal.accountId(QStringLiteral("A1")))
                                 .arg(hiddenId)
                                 .arg(journal.symbolId(QStringLiteral("RIM6")))
                                 .arg(journal.symbolId(QStringLiteral("SBER")));
        QVERIFY2(waitLogged(sent, from, 2), qPrintable(sent));
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(MaintenanceDialogsWindowTest)
#include "win_maintenancedialogs.moc"
