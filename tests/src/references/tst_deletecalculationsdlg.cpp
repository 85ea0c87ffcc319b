// The calculation deletion dialog on a real journal: what it sends to the
// journal (read back from the gateway's log line), the marks across
// refills, and the calculations it leaves alone.
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "deletecalculationsdlg.h"
#include "gatewaytestcase.h"
#include "journalcomparison.h"
#include "journaltesting.h"
#include "pagejournal.h"

using namespace JournalTesting;

namespace {

template <typename T>
T* child(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

QTableWidget* table(QWidget& dialog, const char* name)
{
    return child<QTableWidget>(dialog, name);
}

// The rows as "name value ticked|-".
QStringList rowsOf(QTableWidget* t)
{
    QStringList rows;
    for (int row = 0; row < t->rowCount(); ++row)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(t->item(row, 0)->text(), t->item(row, 1)->text(),
                         t->item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("ticked") : QStringLiteral("-"));
    return rows;
}

void tick(QTableWidget* t, const QString& name, bool on)
{
    for (int row = 0; row < t->rowCount(); ++row) {
        if (t->item(row, 0)->text() == name)
            t->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void click(QWidget& dialog, const char* name)
{
    child<QAbstractButton>(dialog, name)->click();
}

} // namespace

class DeleteCalculationsDlgTest : public GatewayTestCase
{
    Q_OBJECT

    std::unique_ptr<PageJournal> journal;
    QMap<QString, qint64> accountIds;

    // "~id~id~" of the names, in the given order.
    QString idText(const QStringList& names, bool symbols = false) const
    {
        if (names.isEmpty())
            return QString();
        QString text = QStringLiteral("~");
        for (const QString& name : names)
            text += QString::number(symbols ? journal->symbolId(name) : accountIds.value(name, -1)) + QLatin1Char('~');
        return text;
    }

    QString expected(const QStringList& accounts, const QStringList& symbols, const QDateTime& from) const
    {
        // The log stream's spacing: one blank between items unless the text
        // so far ends in one, and one trailing blank dropped.
        QString line = QStringLiteral("DELETE TRADES: ") + idText(accounts) + QStringLiteral(", , ") + idText(symbols, true);
        if (!line.endsWith(QLatin1Char(' ')))
            line += QLatin1Char(' ');
        line += from.toString();
        if (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        return line;
    }

    // The deletions logged from line `from` on.
    QStringList deletions(int from)
    {
        mark();
        QStringList found;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i) {
            if (lines.at(i).text.startsWith(QLatin1String("DELETE TRADES:")))
                found << lines.at(i).text;
        }
        return found;
    }

    static QDateTime todayAtMidnight() { return QDateTime(QDate::currentDate(), QTime(0, 0, 0)); }

private slots:
    void initTestCase() { QVERIFY(captureLog()); }

    // A fresh journal per case: A1 and A2 from the fixture, A3 active and
    // A4 hidden, added in this order.
    void init()
    {
        journal.reset(new PageJournal);
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
        QSqlDatabase& db = journal->side();
        QVERIFY(run(db, QStringLiteral("insert into accounts (name, is_active) values ('A3', 1)")));
        QVERIFY(run(db, QStringLiteral("insert into accounts (name, is_active) values ('A4', 0)")));
        // The fixture's names were read before; the new ones by name now.
        QVector<DatabaseGateway::FilterEntry> accounts;
        QVERIFY(journal->gateway()->fillFilterEntries(DatabaseGateway::Accounts, &accounts, false));
        QCOMPARE(accounts.size(), 4);
        accountIds.clear();
        for (const DatabaseGateway::FilterEntry& e : qAsConst(accounts))
            accountIds.insert(e.name, e.id);
    }

    void cleanup() { journal.reset(); }

    void cleanupTestCase() { releaseLog(); }

    void theFormAsGiven()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("DeleteCalculationsDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Очистка расчётов"));
        QCOMPARE(dialog.size(), QSize(638, 276));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(child<QFrame>(dialog, "frmTraders")->isHidden());
        QVERIFY(!child<QFrame>(dialog, "frame_4")->isHidden());
        QVERIFY(!child<QFrame>(dialog, "frame_10")->isHidden());
        const std::pair<const char*, const char*> texts[] = { { "chkAccountsUse", "Accounts" },
            { "chkSymbolsUse", "Symbols" }, { "chkTradersUse", "Traders" }, { "chkAccountsHidden", "Hidden" },
            { "chkSymbolsHidden", "Hidden" }, { "chkTradersHidden", "Hidden" }, { "chkFrom", "From:" },
            { "btnDelete", "Delete" }, { "btnClose", "Close" } };
        for (const auto& t : texts)
            QCOMPARE(child<QAbstractButton>(dialog, t.first)->text(), QLatin1String(t.second));
        for (const char* box : { "chkAccountsUse", "chkSymbolsUse", "chkTradersUse", "chkAccountsHidden",
                                 "chkSymbolsHidden", "chkTradersHidden" })
            QVERIFY2(!child<QCheckBox>(dialog, box)->isChecked(), box);
        QVERIFY(child<QCheckBox>(dialog, "chkFrom")->isChecked());
        QCOMPARE(child<QDateEdit>(dialog, "dBegin")->date(), QDate::currentDate());
        QVERIFY(child<QDateEdit>(dialog, "dBegin")->calendarPopup());
        QCOMPARE(child<QTimeEdit>(dialog, "tBegin")->time(), QTime(0, 0, 0));
        for (const char* button : { "btnDelete", "btnClose" }) {
            auto* b = child<QPushButton>(dialog, button);
            QVERIFY(b->minimumWidth() >= 80 && b->minimumHeight() >= 25);
            QVERIFY(!b->isDefault() && !b->autoDefault());
        }
        for (const char* name : { "tblAccounts", "tblSymbols", "tblTraders" }) {
            QTableWidget* t = table(dialog, name);
            QCOMPARE(t->columnCount(), 2);
            QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
            QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Visibility"));
            QVERIFY(t->horizontalHeader()->isHidden() && t->verticalHeader()->isHidden());
            QCOMPARE(t->frameShape(), QFrame::NoFrame);
            QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
            QVERIFY(t->horizontalHeader()->stretchLastSection());
            QCOMPARE(t->verticalHeader()->defaultSectionSize(), 20);
            QCOMPARE(t->alternatingRowColors(), QByteArray(name) == "tblAccounts");
            // Disabled until its list is put to use.
            QVERIFY(!t->isEnabled());
        }
        // Every active name starts ticked; the hidden ones are not shown.
        QCOMPARE(rowsOf(table(dialog, "tblAccounts")), (QStringList { "A1 On ticked", "A2 On ticked", "A3 On ticked" }));
        QCOMPARE(rowsOf(table(dialog, "tblSymbols")), (QStringList { "RIM6 On ticked", "SBER On ticked" }));
        QCOMPARE(rowsOf(table(dialog, "tblTraders")), (QStringList { "alpha On ticked", "Beta On ticked" }));
        // The use box puts its list to use.
        click(dialog, "chkAccountsUse");
        QVERIFY(table(dialog, "tblAccounts")->isEnabled());
        QVERIFY(child<QCheckBox>(dialog, "chkAccountsHidden")->isEnabled());
        QVERIFY(!table(dialog, "tblSymbols")->isEnabled());
    }

    void deleteRightAfterOpeningSendsTodayAndNoLists()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        const int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({}, {}, todayAtMidnight()) });
    }

    void theTickedNamesGoInListOrder_data()
    {
        QTest::addColumn<bool>("useAccounts");
        QTest::addColumn<QStringList>("untickAccounts");
        QTest::addColumn<bool>("useSymbols");
        QTest::addColumn<QStringList>("untickSymbols");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("symbols");
        QTest::addRow("two of three accounts") << true << QStringList { "A2" } << false << QStringList {}
                                               << QStringList { "A1", "A3" } << QStringList {};
        QTest::addRow("the other two") << true << QStringList { "A1" } << false << QStringList {}
                                       << QStringList { "A2", "A3" } << QStringList {};
        QTest::addRow("no account ticked") << true << QStringList { "A1", "A2", "A3" } << false << QStringList {}
                                           << QStringList {} << QStringList {};
        QTest::addRow("unticked but not in use") << false << QStringList { "A2" } << false << QStringList {}
                                                 << QStringList {} << QStringList {};
        QTest::addRow("one symbol") << false << QStringList {} << true << QStringList { "RIM6" } << QStringList {}
                                    << QStringList { "SBER" };
        QTest::addRow("accounts and symbols") << true << QStringList { "A3" } << true << QStringList {}
                                              << QStringList { "A1", "A2" } << QStringList { "RIM6", "SBER" };
    }

    void theTickedNamesGoInListOrder()
    {
        QFETCH(bool, useAccounts);
        QFETCH(QStringList, untickAccounts);
        QFETCH(bool, useSymbols);
        QFETCH(QStringList, untickSymbols);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, symbols);
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        if (useAccounts)
            click(dialog, "chkAccountsUse");
        if (useSymbols)
            click(dialog, "chkSymbolsUse");
        for (const QString& name : untickAccounts)
            tick(table(dialog, "tblAccounts"), name, false);
        for (const QString& name : untickSymbols)
            tick(table(dialog, "tblSymbols"), name, false);
        const int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected(accounts, symbols, todayAtMidnight()) });
        // The dialog stays open for another try, its choice kept.
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from).size(), 2);
    }

    void marksSurviveHiddenOnOffOn()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        QTableWidget* accounts = table(dialog, "tblAccounts");
        click(dialog, "chkAccountsUse");
        tick(accounts, QStringLiteral("A1"), false);
        click(dialog, "chkAccountsHidden");
        QCOMPARE(rowsOf(accounts), (QStringList { "A1 On -", "A2 On ticked", "A3 On ticked", "A4 Off ticked" }));
        tick(accounts, QStringLiteral("A4"), false);
        tick(accounts, QStringLiteral("A2"), false);
        click(dialog, "chkAccountsHidden");
        QCOMPARE(rowsOf(accounts), (QStringList { "A1 On -", "A2 On -", "A3 On ticked" }));
        tick(accounts, QStringLiteral("A2"), true);
        click(dialog, "chkAccountsHidden");
        QCOMPARE(rowsOf(accounts), (QStringList { "A1 On -", "A2 On ticked", "A3 On ticked", "A4 Off -" }));
        const int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({ "A2", "A3" }, {}, todayAtMidnight()) });

        // A list out of use keeps its marks for later.
        click(dialog, "chkAccountsUse");
        QVERIFY(!accounts->isEnabled());
        QCOMPARE(rowsOf(accounts), (QStringList { "A1 On -", "A2 On ticked", "A3 On ticked", "A4 Off -" }));
    }

    void aHiddenAccountWithoutARowIsNeverSent()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        click(dialog, "chkAccountsUse");
        int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({ "A1", "A2", "A3" }, {}, todayAtMidnight()) });
        // Shown, its mark counts.
        click(dialog, "chkAccountsHidden");
        from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({ "A1", "A2", "A3", "A4" }, {}, todayAtMidnight()) });
    }

    void withoutFromEverythingFromTheStartGoes()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        auto* date = child<QDateEdit>(dialog, "dBegin");
        auto* time = child<QTimeEdit>(dialog, "tBegin");
        date->setDate(PageJournal::day(2));
        time->setTime(QTime(10, 15));
        click(dialog, "chkFrom");
        QVERIFY(!date->isEnabled() && !time->isEnabled());
        const int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({}, {}, QDateTime()) });
        QCOMPARE(scalar(journal->side(), QStringLiteral("select count(*) from trades")), qint64(0));
        click(dialog, "chkFrom");
        QVERIFY(date->isEnabled() && time->isEnabled());
        QCOMPARE(date->date(), PageJournal::day(2));
        QCOMPARE(time->time(), QTime(10, 15));
    }

    void enterInAnEditorDeletesNothing()
    {
        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int from = mark();
        for (const char* editor : { "dBegin", "tBegin" }) {
            QWidget* w = child<QWidget>(dialog, editor);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter);
        }
        QVERIFY(deletions(from).isEmpty());
        QVERIFY(dialog.isVisible());
    }

    // After the worker's pass, the accounts not sent keep their trades as
    // they were, ids included; the one sent gets new ones, equal in content.
    void tradesOfAccountsNotSentKeepTheirIds()
    {
        QSqlDatabase& db = journal->side();
        journal->gateway()->setEdit(false);
        QVERIFY(JournalComparison::waitCalculated(db));
        const QStringList before = JournalComparison::tradesText(db);
        const QList<qint64> a1 = JournalComparison::tradeIds(db, QStringLiteral("A1"), QStringLiteral("*"), QStringLiteral("*"));
        const QList<qint64> a2 = JournalComparison::tradeIds(db, QStringLiteral("A2"), QStringLiteral("*"), QStringLiteral("*"));
        QVERIFY(!a1.isEmpty() && !a2.isEmpty());

        DeleteCalculationsDlg dialog(journal->gateway(), nullptr);
        click(dialog, "chkAccountsUse");
        tick(table(dialog, "tblAccounts"), QStringLiteral("A2"), false);
        tick(table(dialog, "tblAccounts"), QStringLiteral("A3"), false);
        click(dialog, "chkFrom");
        const int from = mark();
        click(dialog, "btnDelete");
        QCOMPARE(deletions(from), QStringList { expected({ "A1" }, {}, QDateTime()) });
        QVERIFY(JournalComparison::waitCalculated(db));

        QCOMPARE(JournalComparison::tradeIds(db, QStringLiteral("A2"), QStringLiteral("*"), QStringLiteral("*")), a2);
        const QList<qint64> rebuilt
            = JournalComparison::tradeIds(db, QStringLiteral("A1"), QStringLiteral("*"), QStringLiteral("*"));
        QCOMPARE(rebuilt.size(), a1.size());
        for (qint64 id : rebuilt)
            QVERIFY2(!a1.contains(id), "a trade of the account sent was not calculated again");
        QCOMPARE(JournalComparison::tradesText(db), before);
    }
};

QTEST_MAIN(DeleteCalculationsDlgTest)
#include "tst_deletecalculationsdlg.moc"
