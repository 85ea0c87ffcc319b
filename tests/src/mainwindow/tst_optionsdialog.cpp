// The options dialog without a journal: what Save hands out, the delayed
// filters, the exchange replies and the commission editors of the rows in view.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "appfonts.h"
#include "displayprecision.h"
#include "modaldriver.h"
#include "optionsdialog.h"
#include "optionsfixture.h"

using namespace OptionsFixture;
typedef DatabaseGateway::SymbolInfo SymbolInfo;
typedef QVector<SymbolInfo> Symbols;

namespace {

template <typename T>
T* child(QWidget* dialog, const QString& name)
{
    T* widget = dialog->findChild<T*>(name);
    if (!widget)
        qWarning("no %s", qPrintable(name));
    return widget;
}

struct Dialog
{
    explicit Dialog(Symbols symbols = tickers(), OptionsDialog::Settings options = settings())
        : dialog(symbols, accounts(), traders(), options)
        , tickersSpy(&dialog, &OptionsDialog::tickersChanged)
        , accountsSpy(&dialog, &OptionsDialog::accountsChanged)
        , tradersSpy(&dialog, &OptionsDialog::tradersChanged)
        , settingsSpy(&dialog, &OptionsDialog::settingsChanged)
    {
        dialog.show();
    }

    QTableView* tickersTable() { return child<QTableView>(&dialog, QStringLiteral("tblTickers")); }
    QTableWidget* list(const QString& name) { return child<QTableWidget>(&dialog, name); }

    // The view row that shows the instrument or entry called `name`.
    int rowOf(QAbstractItemView* view, const QString& name)
    {
        const QAbstractItemModel* shown = view->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, 1).data().toString() == name)
                return row;
        }
        return -1;
    }
    // Left out of the view or hidden in it.
    bool hidden(QTableView* view, const QString& name)
    {
        const int row = rowOf(view, name);
        return row < 0 || view->isRowHidden(row);
    }

    // A left click in the middle of a cell, as the user ticks a box.
    void clickCell(QTableView* view, const QString& name, int column)
    {
        const QRect cell = view->visualRect(view->model()->index(rowOf(view, name), column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    void save() { QTest::mouseClick(child<QPushButton>(&dialog, QStringLiteral("btnSave")), Qt::LeftButton); }

    Symbols saved() const { return tickersSpy.isEmpty() ? Symbols() : tickersSpy.last().at(0).value<Symbols>(); }

    OptionsDialog dialog;
    QSignalSpy tickersSpy;
    QSignalSpy accountsSpy;
    QSignalSpy tradersSpy;
    QSignalSpy settingsSpy;
};

const SymbolInfo* named(const Symbols& list, const QString& name)
{
    for (const SymbolInfo& s : list) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The fonts the program runs with, so the form keeps its size.
    void initTestCase() { AppFonts::install(); }
    void cleanup() { setDisplayPrecision(1); }

    void theFormOpensOnTheInstruments();
    void saveWithoutEdits_data();
    void saveWithoutEdits();
    void editedOptionsAreHandedOut();
    void closeDiscardsEveryEdit();
    void aFilterRunsOnceAfterTheLastKey_data();
    void aFilterRunsOnceAfterTheLastKey();
    void untickedRows_data();
    void untickedRows();
    void showDisabledIsOneStateForAllTabs();
    void updateTicker_data();
    void updateTicker();
    void commissionEditorsOnlyForRowsInView();
    void commissionKindIsStoredWhenChosen();
    void refreshAsksForTheShownSelection_data();
    void refreshAsksForTheShownSelection();
    void folderChoice_data();
    void folderChoice();
};

void TestOptionsDialog::theFormOpensOnTheInstruments()
{
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(d.dialog.size(), QSize(661, 380));
    QVERIFY(!(d.dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(child<QTabWidget>(&d.dialog, QStringLiteral("tabWidget"))->currentIndex(), 0);
    QTableView* table = d.tickersTable();
    // Sorted by name, disabled instruments hidden.
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            shown << table->model()->index(row, 1).data().toString();
    }
    QCOMPARE(shown, QStringList({ "LKOH", "SBER", "Si-6.13", "sbrf" }));
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 1);
    // The given widths, wider where a header text needs it.
    const QList<int> widths { 28, 71, 63, 43, 55, 65, 38, 30, 68, 86 };
    QFont bold = table->horizontalHeader()->font();
    bold.setBold(true);
    for (int column = 0; column < widths.size(); ++column) {
        const int text = QFontMetrics(bold).horizontalAdvance(table->model()->headerData(column, Qt::Horizontal).toString());
        QVERIFY(table->columnWidth(column) >= qMax(widths.at(column), text));
        QVERIFY(table->columnWidth(column) <= qMax(widths.at(column), text + 20));
    }
    QCOMPARE(table->columnWidth(1), 71);
    QCOMPARE(table->columnWidth(9), 86);
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 21);
    QVERIFY(!table->verticalHeader()->isVisible());
    QCOMPARE(table->focusPolicy(), Qt::NoFocus);
    QVERIFY(!table->wordWrap());
    QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);

    QTableWidget* accountsTable = d.list(QStringLiteral("tblAccounts"));
    QCOMPARE(accountsTable->columnCount(), 2);
    QCOMPARE(accountsTable->horizontalHeaderItem(0)->text(), QStringLiteral("Enable"));
    QCOMPARE(accountsTable->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
    QCOMPARE(accountsTable->verticalHeader()->defaultSectionSize(), 18);
    QCOMPARE(accountsTable->focusPolicy(), Qt::NoFocus);
    QVERIFY(accountsTable->isRowHidden(d.rowOf(accountsTable, QStringLiteral("OLD"))));
    QVERIFY(!accountsTable->isRowHidden(d.rowOf(accountsTable, QStringLiteral("acc2"))));

    auto* kinds = child<QComboBox>(&d.dialog, QStringLiteral("comboBox_Drive"));
    QCOMPARE(kinds->count(), 3);
    QCOMPARE(kinds->itemText(0), QStringLiteral("None"));
    QCOMPARE(kinds->itemText(2), QStringLiteral("Alfa-Direct local database"));
    QCOMPARE(kinds->currentIndex(), 1);
    auto* password = child<QLineEdit>(&d.dialog, QStringLiteral("txtTerminalTransaqPassword"));
    QCOMPARE(password->text(), QStringLiteral("s3cret"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&d.dialog, QStringLiteral("txtTerminalQuikPath"))->text(), QStringLiteral("C:/QUIK/"));
    QCOMPARE(child<QSpinBox>(&d.dialog, QStringLiteral("spinProgrammPrecision"))->value(), 3);
}

// Stored options that the form can show come back unchanged and nothing but
// the instrument list is sent; others are sent as the form shows them.
void TestOptionsDialog::saveWithoutEdits_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withKinds");
    QTest::addColumn<int>("savedPrecision");
    QTest::addColumn<int>("savedKind");
    QTest::addColumn<bool>("optionsSent");

    QTest::addRow("QScalp log, precision 3") << 3 << 1 << true << 3 << 1 << false;
    QTest::addRow("kind 2 stays 2") << 0 << 2 << true << 0 << 2 << false;
    QTest::addRow("no kind") << 6 << 0 << true << 6 << 0 << false;
    QTest::addRow("kind 3 saves 0") << 4 << 3 << true << 4 << 0 << true;
    QTest::addRow("negative kind saves 0") << 4 << -1 << true << 4 << 0 << true;
    QTest::addRow("precision -2 saves 0") << -2 << 1 << true << 0 << 1 << true;
    QTest::addRow("precision 9 saves 6") << 9 << 1 << true << 6 << 1 << true;
    QTest::addRow("no kinds listed: kind 1 saves 0") << 3 << 1 << false << 3 << 0 << true;
}

void TestOptionsDialog::saveWithoutEdits()
{
    QFETCH(int, precision);
    QFETCH(int, kind);
    QFETCH(bool, withKinds);
    QFETCH(int, savedPrecision);
    QFETCH(int, savedKind);
    QFETCH(bool, optionsSent);

    OptionsDialog::Settings options = settings();
    options.precision = precision;
    options.driveTemplate = kind;
    if (!withKinds)
        options.driveTemplates.clear();
    setDisplayPrecision(1);
    Dialog d(tickers(), options);
    d.save();

    QCOMPARE(d.tickersSpy.size(), 1);
    QVERIFY(sameSymbols(d.saved(), tickers()));
    QCOMPARE(d.accountsSpy.size(), 0);
    QCOMPARE(d.tradersSpy.size(), 0);
    QCOMPARE(displayPrecision(), savedPrecision);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.settingsSpy.size(), optionsSent ? 1 : 0);
    if (optionsSent) {
        const auto sent = d.settingsSpy.at(0).at(0).value<OptionsDialog::Settings>();
        QCOMPARE(sent.precision, savedPrecision);
        QCOMPARE(sent.driveTemplate, savedKind);
        QCOMPARE(sent.transaqPassword, QStringLiteral("s3cret"));
        QCOMPARE(sent.quikPath, QStringLiteral("C:/QUIK/"));
        QVERIFY(sent.driveTemplates.isEmpty());
    }
}

void TestOptionsDialog::editedOptionsAreHandedOut()
{
    Dialog d;
    child<QSpinBox>(&d.dialog, QStringLiteral("spinProgrammPrecision"))->setValue(5);
    child<QLineEdit>(&d.dialog, QStringLiteral("txtTerminalTransaqPassword"))->setText(QStringLiteral("n3w"));
    child<QLineEdit>(&d.dialog, QStringLiteral("txtDrivePath"))->setText(QStringLiteral("/tmp/log"));
    child<QComboBox>(&d.dialog, QStringLiteral("comboBox_Drive"))->setCurrentIndex(2);
    d.save();
    QCOMPARE(d.settingsSpy.size(), 1);
    const auto sent = d.settingsSpy.at(0).at(0).value<OptionsDialog::Settings>();
    QCOMPARE(sent.precision, 5);
    QCOMPARE(sent.transaqPassword, QStringLiteral("n3w"));
    QCOMPARE(sent.transaqLogin, QStringLiteral("trader"));
    QCOMPARE(sent.transaqIp, QStringLiteral("10.0.0.1"));
    QCOMPARE(sent.transaqPort, QStringLiteral("3900"));
    QCOMPARE(sent.drivePath, QStringLiteral("/tmp/log"));
    QCOMPARE(sent.driveTemplate, 2);
    QCOMPARE(displayPrecision(), 5);
}

void TestOptionsDialog::closeDiscardsEveryEdit()
{
    Dialog d;
    d.clickCell(d.tickersTable(), QStringLiteral("SBER"), 0);
    child<QSpinBox>(&d.dialog, QStringLiteral("spinProgrammPrecision"))->setValue(5);
    QTest::mouseClick(child<QPushButton>(&d.dialog, QStringLiteral("btnClose")), Qt::LeftButton);
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(d.tickersSpy.size() + d.accountsSpy.size() + d.tradersSpy.size() + d.settingsSpy.size(), 0);
    QCOMPARE(displayPrecision(), 1);
}

// Two keys 200 ms apart: the filter runs once, more than 350 and at most
// 460 ms after the second; the text matches in any case.
void TestOptionsDialog::aFilterRunsOnceAfterTheLastKey_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("dropped");

    QTest::addRow("tickers") << "txtTickersFilter" << "tblTickers" << "sB" << "SBER" << "LKOH";
    QTest::addRow("accounts") << "txtAccountsFilter" << "tblAccounts" << "c1" << "ACC1" << "acc2";
    QTest::addRow("strategies") << "txtTradersFilter" << "tblTraders" << "sC" << "scalp" << "S1";
}

void TestOptionsDialog::aFilterRunsOnceAfterTheLastKey()
{
    QFETCH(QString, filter);
    QFETCH(QString, table);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, dropped);

    Dialog d;
    auto* text = child<QLineEdit>(&d.dialog, filter);
    auto* view = child<QTableView>(&d.dialog, table);
    QVERIFY(text && view);
    QTest::keyClick(text, typed.at(0).toLatin1());
    QTest::qWait(200);
    QVERIFY(!d.hidden(view, dropped));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QTest::keyClick(text, typed.at(1).toLatin1());
    while (!d.hidden(view, dropped) && sinceLastKey.elapsed() < 2000)
        QTest::qWait(1);
    const qint64 ran = sinceLastKey.elapsed();
    QVERIFY2(ran > 350 && ran <= 460, qPrintable(QStringLiteral("the filter ran after %1 ms").arg(ran)));
    QVERIFY(!d.hidden(view, kept));

    // A second run would hide an instrument unticked now, or a row shown
    // again by hand.
    if (table == QLatin1String("tblTickers")) {
        QVERIFY(view->model()->setData(view->model()->index(d.rowOf(view, kept), 0), Qt::Unchecked, Qt::CheckStateRole));
        QTest::qWait(600);
        QVERIFY(!d.hidden(view, kept));
    } else {
        view->setRowHidden(d.rowOf(view, dropped), false);
        QTest::qWait(600);
        QVERIFY(!d.hidden(view, dropped));
    }
}

// Unticking "Enable": an account or strategy keeps its row until the next
// opening, an instrument loses it at the next filter run; Save hands out
// the change, a tick taken back sends nothing.
void TestOptionsDialog::untickedRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("hiddenAtNextRun");
    QTest::addColumn<int>("accountChanges");
    QTest::addColumn<int>("strategyChanges");

    QTest::addRow("account") << "tblAccounts" << "acc2" << 1 << false << 1 << 0;
    QTest::addRow("account ticked again") << "tblAccounts" << "acc2" << 2 << false << 0 << 0;
    QTest::addRow("strategy") << "tblTraders" << "S1" << 1 << false << 0 << 1;
    QTest::addRow("instrument") << "tblTickers" << "SBER" << 1 << true << 0 << 0;
    QTest::addRow("instrument ticked again") << "tblTickers" << "SBER" << 2 << false << 0 << 0;
}

void TestOptionsDialog::untickedRows()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(int, clicks);
    QFETCH(bool, hiddenAtNextRun);
    QFETCH(int, accountChanges);
    QFETCH(int, strategyChanges);

    Dialog d;
    auto* view = child<QTableView>(&d.dialog, table);
    auto* tabs = child<QTabWidget>(&d.dialog, QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(view->parentWidget());
    for (int i = 0; i < clicks; ++i)
        d.clickCell(view, name, 0);
    QCOMPARE(view->model()->index(d.rowOf(view, name), 0).data(Qt::CheckStateRole).toInt(),
             clicks % 2 ? int(Qt::Unchecked) : int(Qt::Checked));
    QTest::qWait(500);
    QVERIFY(!d.hidden(view, name));

    // Any filter text runs its filter: the row is matched by it.
    const QString filterName = table == QLatin1String("tblTickers") ? QStringLiteral("txtTickersFilter")
        : table == QLatin1String("tblAccounts")                    ? QStringLiteral("txtAccountsFilter")
                                                                   : QStringLiteral("txtTradersFilter");
    QTest::keyClicks(child<QLineEdit>(&d.dialog, filterName), name.left(1));
    QTest::qWait(600);
    QCOMPARE(d.hidden(view, name), hiddenAtNextRun);

    d.save();
    QCOMPARE(d.accountsSpy.size(), accountChanges ? 1 : 0);
    QCOMPARE(d.tradersSpy.size(), strategyChanges ? 1 : 0);
    if (accountChanges) {
        const auto sent = d.accountsSpy.at(0).at(0).value<QVector<DatabaseGateway::AccountInfo>>();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).id, qint64(11));
        QCOMPARE(sent.at(0).name, QStringLiteral("acc2"));
        QVERIFY(!sent.at(0).active);
    }
    if (strategyChanges) {
        const auto sent = d.tradersSpy.at(0).at(0).value<QVector<DatabaseGateway::TraderInfo>>();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).id, qint64(20));
        QVERIFY(!sent.at(0).active);
    }
    const SymbolInfo* sber = named(d.saved(), QStringLiteral("SBER"));
    QVERIFY(sber);
    QCOMPARE(sber->isActive, table == QLatin1String("tblTickers") && clicks == 1 ? 0 : 1);
}

void TestOptionsDialog::showDisabledIsOneStateForAllTabs()
{
    Dialog d;
    const QStringList boxes { "chkTickersShowDisabled", "chkAccountsShowDisabled", "chkTradersShowDisabled" };
    for (const QString& box : boxes) {
        child<QCheckBox>(&d.dialog, box)->setChecked(true);
        for (const QString& other : boxes)
            QVERIFY(child<QCheckBox>(&d.dialog, other)->isChecked());
        QVERIFY(!d.hidden(d.tickersTable(), QStringLiteral("GAZP")));
        QVERIFY(!d.hidden(d.list(QStringLiteral("tblAccounts")), QStringLiteral("OLD")));
        QVERIFY(!d.hidden(d.list(QStringLiteral("tblTraders")), QStringLiteral("Idle")));
        child<QCheckBox>(&d.dialog, box)->setChecked(false);
        for (const QString& other : boxes)
            QVERIFY(!child<QCheckBox>(&d.dialog, other)->isChecked());
        QVERIFY(d.hidden(d.tickersTable(), QStringLiteral("GAZP")));
        QVERIFY(d.hidden(d.list(QStringLiteral("tblTraders")), QStringLiteral("Idle")));
    }
}

// A reply from the exchange written into the rows of its name, as edits.
void TestOptionsDialog::updateTicker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("commission");
    QTest::addColumn<int>("useLot");
    QTest::addColumn<double>("lot");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("stepModifier");
    // SBER afterwards: commission, use lot, lot, currency, step, step modifier.
    QTest::addColumn<QVariantList>("expected");

    const auto row = [](double c, int u, double l, const char* cur, double s, double m) {
        return QVariantList { c, u, l, QString::fromLatin1(cur), s, m };
    };
    const QVariantList untouched = row(1.5, 1, 10, "RUR", 0.01, 1);
    QTest::addRow("every field") << "SBER" << 2.5 << 0 << 100.0 << "USD" << 0.5 << 6.25 << row(2.5, 0, 100, "USD", 0.5, 6.25);
    QTest::addRow("unknown name") << "XXXX" << 2.5 << 0 << 100.0 << "USD" << 0.5 << 6.25 << untouched;
    QTest::addRow("name in another case") << "sber" << 2.5 << 0 << 100.0 << "USD" << 0.5 << 6.25 << untouched;
    QTest::addRow("negative commission") << "SBER" << -1.0 << 1 << 10.0 << "RUR" << 0.01 << 1.0 << untouched;
    QTest::addRow("commission 0") << "SBER" << 0.0 << 1 << 10.0 << "RUR" << 0.01 << 1.0 << row(0, 1, 10, "RUR", 0.01, 1);
    QTest::addRow("usd in lower case") << "SBER" << 1.5 << 1 << 10.0 << "usd" << 0.01 << 1.0 << row(1.5, 1, 10, "USD", 0.01, 1);
    QTest::addRow("Usd") << "SBER" << 1.5 << 1 << 10.0 << "Usd" << 0.01 << 1.0 << row(1.5, 1, 10, "USD", 0.01, 1);
    QTest::addRow("lot 0.00001") << "SBER" << 1.5 << 1 << 0.00001 << "RUR" << 0.01 << 1.0 << untouched;
    QTest::addRow("lot 0.00002") << "SBER" << 1.5 << 1 << 0.00002 << "RUR" << 0.01 << 1.0 << row(1.5, 1, 0.00002, "RUR", 0.01, 1);
    QTest::addRow("step 0.000001") << "SBER" << 1.5 << 1 << 10.0 << "RUR" << 0.000001 << 0.000001 << untouched;
    QTest::addRow("step 0.000002") << "SBER" << 1.5 << 1 << 10.0 << "RUR" << 0.000002 << 0.000002
                                   << row(1.5, 1, 10, "RUR", 0.000002, 0.000002);
    QTest::addRow("a step written with 7 decimals") << "SBER" << 1.5 << 1 << 10.0 << "RUR" << 0.1234567 << 1.0
                                                    << row(1.5, 1, 10, "RUR", 0.123457, 1);
}

void TestOptionsDialog::updateTicker()
{
    QFETCH(QString, name);
    QFETCH(double, commission);
    QFETCH(int, useLot);
    QFETCH(double, lot);
    QFETCH(QString, currency);
    QFETCH(double, step);
    QFETCH(double, stepModifier);
    QFETCH(QVariantList, expected);

    // The same name on a second platform: both rows take the reply.
    Symbols list = tickers();
    list.append(symbol(9, QStringLiteral("SBER")));
    list.last().marketPlatform = 301;
    Dialog d(list);
    SymbolInfo reply = symbol(77, name);
    reply.commission = commission;
    reply.useLot = useLot;
    reply.lotVolume = lot;
    reply.currency = currency;
    reply.step = step;
    reply.stepModifier = stepModifier;
    reply.brokerCommission = 9;
    reply.risk = 9;
    reply.commissionType = 2;
    reply.isActive = 0;
    d.dialog.updateTicker(reply);
    d.save();

    const Symbols saved = d.saved();
    QCOMPARE(saved.size(), list.size());
    for (int i = 0; i < saved.size(); ++i) {
        SymbolInfo want = list.at(i);
        if (want.name == QLatin1String("SBER")) {
            want.commission = expected.at(0).toDouble();
            want.useLot = expected.at(1).toInt();
            want.lotVolume = expected.at(2).toDouble();
            want.currency = expected.at(3).toString();
            want.step = expected.at(4).toDouble();
            want.stepModifier = expected.at(5).toDouble();
        }
        QVERIFY2(sameSymbol(saved.at(i), want), qPrintable(QStringLiteral("instrument %1").arg(i)));
    }
}

void TestOptionsDialog::commissionEditorsOnlyForRowsInView()
{
    Symbols many;
    for (int i = 0; i < 500; ++i) {
        many.append(symbol(i + 1, QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), i % 5 != 4));
        many.last().commissionType = i % 2 ? 2 : 1;
    }
    Dialog d(many);
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    QTableView* table = d.tickersTable();

    const auto check = [&](const char* where) {
        const int first = table->rowAt(0);
        const int last = table->rowAt(table->viewport()->height() - 1);
        QVERIFY2(first >= 0 && last > first, where);
        int open = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex cell = table->model()->index(row, 2);
            const bool inView = row >= first && row <= last && !table->isRowHidden(row);
            auto* combo = qobject_cast<QComboBox*>(table->indexWidget(cell));
            QVERIFY2(bool(combo) == inView, qPrintable(QStringLiteral("%1: row %2").arg(where).arg(row)));
            if (combo) {
                ++open;
                QCOMPARE(combo->currentIndex(), cell.data().toInt());
            }
        }
        QVERIFY2(open > 5 && open < 40, where);
    };
    check("opened");
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    check("scrolled to the end");
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    check("scrolled to the middle");
    table->sortByColumn(1, Qt::DescendingOrder);
    check("sorted");
    child<QCheckBox>(&d.dialog, QStringLiteral("chkTickersShowDisabled"))->setChecked(true);
    check("disabled shown");
    d.dialog.resize(661, 600);
    QTest::qWait(50);
    check("taller");

    // The wheel over an editor scrolls the table and leaves the kind alone.
    table->verticalScrollBar()->setValue(0);
    const QModelIndex cell = table->model()->index(table->rowAt(0), 2);
    auto* combo = qobject_cast<QComboBox*>(table->indexWidget(cell));
    QVERIFY(combo);
    const int kind = combo->currentIndex();
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QVERIFY(table->verticalScrollBar()->value() > 0);
    QCOMPARE(cell.data().toInt(), kind);
}

// A commission of type 3 shows "%" and keeps its type unless a kind is
// chosen; a choice is stored even when its row leaves the view at once.
void TestOptionsDialog::commissionKindIsStoredWhenChosen()
{
    Dialog d;
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    QTableView* table = d.tickersTable();
    const auto editor = [&](const QString& name) {
        return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(d.rowOf(table, name), 2)));
    };
    QComboBox* si = editor(QStringLiteral("Si-6.13"));
    QComboBox* sber = editor(QStringLiteral("SBER"));
    QVERIFY(si && sber);
    QCOMPARE(si->currentText(), QStringLiteral("%"));
    QCOMPARE(sber->currentText(), QStringLiteral("Rub"));
    QTest::keyClick(sber, Qt::Key_Down);
    // Its row leaves the view before anything else happens.
    d.clickCell(table, QStringLiteral("LKOH"), 0);
    d.clickCell(table, QStringLiteral("LKOH"), 0);
    d.save();
    QCOMPARE(named(d.saved(), QStringLiteral("SBER"))->commissionType, 2);
    QCOMPARE(named(d.saved(), QStringLiteral("Si-6.13"))->commissionType, 3);
    QCOMPARE(named(d.saved(), QStringLiteral("LKOH"))->commissionType, 1);
}

// "Refresh" asks for each selected row that is shown, with its market and
// name; a selection of hidden rows opens no menu.
void TestOptionsDialog::refreshAsksForTheShownSelection_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("menuShown");
    QTest::addColumn<QStringList>("asked");

    QTest::addRow("two rows") << QStringList { "SBER", "Si-6.13" } << "" << true << QStringList { "121 SBER", "101 Si-6.13" };
    QTest::addRow("one of them hidden") << QStringList { "SBER", "LKOH" } << "sb" << true << QStringList { "121 SBER" };
    QTest::addRow("all hidden") << QStringList { "SBER", "sbrf" } << "LK" << false << QStringList();
    QTest::addRow("nothing selected") << QStringList() << "" << false << QStringList();
}

void TestOptionsDialog::refreshAsksForTheShownSelection()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, filter);
    QFETCH(bool, menuShown);
    QFETCH(QStringList, asked);

    Dialog d;
    QTableView* table = d.tickersTable();
    for (const QString& name : selected)
        table->selectionModel()->select(table->model()->index(d.rowOf(table, name), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClicks(child<QLineEdit>(&d.dialog, QStringLiteral("txtTickersFilter")), filter);
    QTest::qWait(filter.isEmpty() ? 0 : 600);
    QSignalSpy asks(&d.dialog, &OptionsDialog::needUpdateTicker);

    QStringList entries;
    QTimer menuWatch;
    menuWatch.setInterval(10);
    connect(&menuWatch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuWatch.stop();
        for (QAction* action : menu->actions())
            entries << action->text();
        if (menu->actions().isEmpty()) {
            menu->close();
            return;
        }
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    menuWatch.start();
    d.dialog.contexTickers(QPoint(5, 5));
    QTest::qWait(50);
    QCOMPARE(entries, menuShown ? QStringList { "Refresh" } : QStringList());
    QStringList got;
    for (const QList<QVariant>& ask : asks)
        got << QStringLiteral("%1 %2").arg(ask.at(0).toInt()).arg(ask.at(1).toString());
    QCOMPARE(got, asked);
}

void TestOptionsDialog::folderChoice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("choose");

    QTest::addRow("QUIK folder chosen") << "btnTerminalQuikBrowse" << "txtTerminalQuikPath" << "Quik Directory" << true;
    QTest::addRow("QUIK folder cancelled") << "btnTerminalQuikBrowse" << "txtTerminalQuikPath" << "Quik Directory" << false;
    QTest::addRow("log folder chosen") << "btnDriveBrowse" << "txtDrivePath" << "Drive Directory" << true;
    QTest::addRow("log folder cancelled") << "btnDriveBrowse" << "txtDrivePath" << "Drive Directory" << false;
}

void TestOptionsDialog::folderChoice()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(bool, choose);

    QTemporaryDir folder;
    Dialog d;
    auto* edit = child<QLineEdit>(&d.dialog, path);
    const QString before = edit->text();
    QString seenCaption;
    ModalDriver::answerFolderDialog(choose ? folder.path() : QString(), &seenCaption);
    QTest::mouseClick(child<QPushButton>(&d.dialog, button), Qt::LeftButton);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(edit->text(), choose ? folder.path() : before);
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
