// The order deletion dialog: its form, its one signal, and the orders it
// deletes through the main window of a real journal.
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <json/value.h>

#include <algorithm>
#include <memory>

#include "dateintervalorders.h"
#include "deleteordersdlg.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "pagejournal.h"

using namespace JournalTesting;

namespace {

QDateTimeEdit* editorOf(QWidget& dialog)
{
    return dialog.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEditTo"));
}

QPushButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class DeleteOrdersDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<DateIntervalOrders>("DateIntervalOrders"); }

    void theRecordDefaultsToTodayAtSeven()
    {
        const DateIntervalOrders byDefault;
        QCOMPARE(byDefault.dateTime, QDateTime(QDate::currentDate(), QTime(19, 0, 0)));
        QCOMPARE(byDefault.dateTime.timeSpec(), Qt::LocalTime);
        const QDateTime moment(QDate(2013, 3, 5), QTime(9, 7, 5));
        const DateIntervalOrders given(moment);
        const DateIntervalOrders copy(given);
        QCOMPARE(copy.dateTime, moment);
    }

    void theFormAsGiven()
    {
        DeleteOrdersDlg dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Delete Orders Dialog"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto* group = dialog.findChild<QGroupBox*>();
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Select the last date until you want delete orders"));
        QDateTimeEdit* editor = editorOf(dialog);
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), static_cast<QWidget*>(group));
        QVERIFY(!editor->calendarPopup());
        QCOMPARE(editor->dateTime(), QDateTime(QDate::currentDate(), QTime(19, 0, 0)));
        QCOMPARE(button(dialog, "btnClose")->text(), QStringLiteral("Close"));
        QCOMPARE(button(dialog, "btnDelete")->text(), QStringLiteral("Delete"));
        // Seconds count: the moment is written to the second.
        QVERIFY(editor->displayFormat().contains(QLatin1String("ss")));
    }

    void deleteSendsOnceAndHides()
    {
        DeleteOrdersDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy sent(&dialog, &DeleteOrdersDlg::deleteOrdersFromDateInterval);
        const QDateTime moment(QDate(2013, 3, 5), QTime(9, 7, 5));
        editorOf(dialog)->setDateTime(moment);
        QTest::mouseClick(button(dialog, "btnDelete"), Qt::LeftButton);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().value<DateIntervalOrders>().dateTime, moment);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void closeSendsNothing()
    {
        DeleteOrdersDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy sent(&dialog, &DeleteOrdersDlg::deleteOrdersFromDateInterval);
        QTest::mouseClick(button(dialog, "btnClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(sent.count(), 0);
    }

    // Enter in the editor is not a deletion.
    void enterInTheEditorDeletesNothing()
    {
        DeleteOrdersDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy sent(&dialog, &DeleteOrdersDlg::deleteOrdersFromDateInterval);
        editorOf(dialog)->setFocus();
        QTest::keyClick(editorOf(dialog), Qt::Key_Return);
        QTest::keyClick(editorOf(dialog), Qt::Key_Enter);
        QCOMPARE(sent.count(), 0);
    }

    // Through the main window: each use opens a dialog of its own, and the
    // moment sent deletes the stored orders up to it, that one included.
    void theChosenMomentDeletesTheOrdersUpToIt_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QList<qint64>>("left");
        QTest::addRow("2013-03-05 09:07:05")
            << QDateTime(QDate(2013, 3, 5), QTime(9, 7, 5)) << QList<qint64> { 501, 502, 503, 504, 505, 506, 507, 508, 901 };
        QTest::addRow("the second day at 10:30")
            << QDateTime(PageJournal::day(2), QTime(10, 30)) << QList<qint64> { 505, 506, 507, 508 };
        QTest::addRow("before everything") << QDateTime(QDate(2013, 3, 5), QTime(9, 7, 4))
                                           << QList<qint64> { 501, 502, 503, 504, 505, 506, 507, 508, 900, 901 };
    }

    void theChosenMomentDeletesTheOrdersUpToIt()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QList<qint64>, left);
        PageJournal journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QSqlDatabase& db = journal.side();
        // Two orders a second apart around the moment of the first row.
        for (int i = 0; i < 2; ++i) {
            const QVariantList order { qint64(900 + i), QStringLiteral("A1"), QStringLiteral("alpha"),
                QStringLiteral("RIM6"), 121, QDateTime(QDate(2013, 3, 5), QTime(9, 7, 5 + i)), -1, 100000.0, 1, 0,
                QStringLiteral("o") };
            QVERIFY(run(db, QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), order));
        }

        Json::Value config;
        MainWindowSettings settings;
        settings.gateway = journal.gateway();
        MainWindow window(settings, &config);
        window.actDeleteOrders();
        window.actDeleteOrders();
        const QList<DeleteOrdersDlg*> dialogs = window.findChildren<DeleteOrdersDlg*>();
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(dialogs.at(0) != dialogs.at(1));
        for (DeleteOrdersDlg* d : dialogs) {
            QVERIFY(d->isVisible());
            QVERIFY(!d->isModal());
            QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&window));
        }
        // The first one closes untouched; the second deletes.
        QTest::mouseClick(button(*dialogs.at(0), "btnClose"), Qt::LeftButton);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(10));
        editorOf(*dialogs.at(1))->setDateTime(moment);
        QTest::mouseClick(button(*dialogs.at(1), "btnDelete"), Qt::LeftButton);
        QVERIFY(!dialogs.at(1)->isVisible());

        QList<qint64> stored;
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select order_num from orders order by order_num")));
        while (q.next())
            stored << q.value(0).toLongLong();
        std::sort(left.begin(), left.end());
        QCOMPARE(stored, left);
    }
};

QTEST_MAIN(DeleteOrdersDlgTest)
#include "tst_deleteordersdlg.moc"
