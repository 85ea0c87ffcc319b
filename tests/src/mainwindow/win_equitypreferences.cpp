// The preferences as a user reaches them under the test's own X server: the
// real program's Tools -> "Options" edited and saved with real clicks and
// keys, and the references editor, the commission table and the settings
// dialog opened from the main window and shown.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <csignal>
#include <memory>

#include "appfonts.h"
#include "commissiondialog.h"
#include "dealeditdialog.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindowrun.h"
#include "modalanswer.h"
#include "optionsdialog.h"
#include "optionsfixture.h"
#include "programhome.h"
#include "referenceswidget.h"
#include "settingsdialog.h"
#include "toolbarwidget.h"
#include "windowtesting.h"

using namespace JournalTesting;
using namespace WindowTesting;
using ModalAnswer::answered;
using namespace ProgramHome;

namespace {

// Symbols X and Y; the deal on X is of strategy "S1".
const QStringList kSeed {
    "execute procedure insert_deal (1001, 501, 'ACC1', 'S1', 'X', 121, '2013-03-04 10:00:00', -1, 100, 1, 'm1', null)",
    "execute procedure insert_deal (1002, 502, 'ACC1', 'S2', 'Y', 121, '2013-03-04 11:00:00', 1, 50, 2, 'm2', null)",
};

// Where the top-level window of that title and size lies on the screen.
bool windowOrigin(const QString& title, const QSize& size, QPoint* origin)
{
    const QString tree = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
    const QRegularExpression window(QStringLiteral("\"%1\".*\\s%2x%3\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")
                                        .arg(QRegularExpression::escape(title))
                                        .arg(size.width())
                                        .arg(size.height()));
    const QRegularExpressionMatch m = window.match(tree);
    if (!m.hasMatch()) {
        qWarning().noquote() << "no window" << title << "in" << tree;
        return false;
    }
    *origin = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    return true;
}

bool keys(const QStringList& names)
{
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80") } + names);
}

bool type(const QString& text)
{
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

bool seed(QSqlDatabase& db)
{
    for (const QString& statement : kSeed) {
        if (!run(db, statement))
            return false;
    }
    return true;
}

// Points of the program's windows that the user clicks, relative to their
// window, found in windows of the same make shown here first.
struct Layout {
    QPoint tools;
    QPoint xEnabled;
    QPoint terminalTab;
    QPoint precision;
    QPoint login;
    QPoint password;
    QPoint server;
    QPoint port;
    QPoint save;
    QString optionsTitle;
    // The main window's buttons and the Deals page's row of the "S1" deal.
    QPoint addDeal;
    QPoint dealsButton;
    QPoint s1Deal;
    // The deal editor: its title and size, its boxes and "Save".
    QString editorTitle;
    QSize editorSize;
    QMap<QString, QPoint> editor;
};

// The journal of the deal checks once the new deal is in.
const QString kAddedDeal
    = QStringLiteral("execute procedure insert_deal (1303050907050000, 1303050907050000, 'ACC1', NULL, 'SBER', -1, "
                     "'2013-03-05 09:07:05', 1, 12.5, 3, '', null)");

QPoint inWindow(QWidget* w)
{
    return w->mapTo(w->window(), w->rect().center());
}

// The "S1" deal's row on the Deals page over the same deals.
bool measureDeals(Layout* layout)
{
    JournalFixture journal;
    if (!journal.isValid())
        return false;
    {
        QSqlDatabase db = journal.open(QStringLiteral("seed"));
        if (!seed(db) || !run(db, kAddedDeal))
            return false;
    }
    auto program = MainWindowRun::start(journal.folder());
    MainWindow* window = program->window.get();
    window->resize(952, 641);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->findChild<ToolBarWidget*>()->switchMain(6);
    auto* table
        = qobject_cast<QTableView*>(widgetNamed(window->pageStack()->currentWidget(), QStringLiteral("tblMain")));
    if (!table || !waitUntil([&] { return table->model() && table->model()->rowCount() == 3; }, 30000))
        return false;
    QTest::qWait(300);
    bool found = false;
    for (int row = 0; row < table->model()->rowCount() && !found; ++row) {
        for (int column = 0; column < table->model()->columnCount() && !found; ++column) {
            const QModelIndex index = table->model()->index(row, column);
            if (index.data().toString() == QLatin1String("S1") && !table->isColumnHidden(column)) {
                layout->s1Deal = table->viewport()->mapTo(window, table->visualRect(index).center());
                found = true;
            }
        }
    }
    MainWindowRun::stop(program);
    return found;
}

bool measureEditor(Layout* layout)
{
    DealEditDialog editor;
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return false;
    layout->editorTitle = editor.windowTitle();
    layout->editorSize = editor.size();
    for (const char* name : { "price_edit", "volume_edit", "dirComboBox", "tickerLineEdit", "accountLineEdit",
             "dateEdit", "timeEdit", "btnOK" }) {
        QWidget* w = widgetNamed(&editor, QLatin1String(name));
        if (!w)
            return false;
        // Left of a spin box's arrows, in its first section.
        layout->editor.insert(QLatin1String(name), w->mapTo(&editor, QPoint(w->width() / 4, w->height() / 2)));
    }
    editor.reject();
    return true;
}

bool measure(Layout* layout)
{
    QTemporaryDir noJournal;
    auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
    run->window->resize(952, 641);
    run->window->show();
    if (!QTest::qWaitForWindowExposed(run->window.get()))
        return false;
    QWidget* tools = widgetNamed(run->window.get(), QStringLiteral("btnMenu"));
    if (!tools)
        return false;
    layout->tools = inWindow(tools);
    QWidget* addDeal = widgetNamed(run->window.get(), QStringLiteral("btnAddDeal"));
    QWidget* deals = widgetNamed(run->window.get(), QStringLiteral("btnDeals"));
    if (!addDeal || !deals)
        return false;
    layout->addDeal = inWindow(addDeal);
    layout->dealsButton = inWindow(deals);
    MainWindowRun::stop(run);
    if (!measureDeals(layout) || !measureEditor(layout))
        return false;

    // The program's lists: X and Y by name, one account, two strategies.
    const QVector<DatabaseGateway::SymbolInfo> symbols { OptionsFixture::symbol(1, QStringLiteral("X")),
        OptionsFixture::symbol(2, QStringLiteral("Y")) };
    DatabaseGateway::AccountInfo account { 1, QStringLiteral("ACC1"), true };
    QVector<OptionsDialog::TraderEntry> traders { { 1, QStringLiteral("S1"), true },
        { 2, QStringLiteral("S2"), true } };
    OptionsDialog::Settings settings;
    settings.driveTemplate = 1;
    settings.driveTemplates[1] = QCoreApplication::translate("MainWindow", "QScalp trade log");
    settings.driveTemplates[2] = QCoreApplication::translate("MainWindow", "Alfa-Direct local database");
    OptionsDialog dialog(symbols, { account }, traders, settings);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog) || dialog.size() != QSize(661, 380))
        return false;
    layout->optionsTitle = dialog.windowTitle();
    QTest::qWait(200);
    auto* table = qobject_cast<QTableView*>(widgetNamed(&dialog, QStringLiteral("tblTickers")));
    auto* tabs = qobject_cast<QTabWidget*>(widgetNamed(&dialog, QStringLiteral("tabWidget")));
    if (!table || !tabs)
        return false;
    int row = -1;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, 1).data().toString() == QLatin1String("X"))
            row = r;
    }
    if (row < 0)
        return false;
    layout->xEnabled = table->viewport()->mapTo(&dialog, table->visualRect(table->model()->index(row, 0)).center());
    layout->terminalTab = tabs->tabBar()->mapTo(&dialog, tabs->tabBar()->tabRect(3).center());
    tabs->setCurrentIndex(3);
    QTest::qWait(200);
    QWidget* precision = widgetNamed(&dialog, QStringLiteral("spinProgrammPrecision"));
    QWidget* login = widgetNamed(&dialog, QStringLiteral("txtTerminalTransaqLogin"));
    QWidget* password = widgetNamed(&dialog, QStringLiteral("txtTerminalTransaqPassword"));
    QWidget* server = widgetNamed(&dialog, QStringLiteral("txtTerminalTransaqIP"));
    QWidget* port = widgetNamed(&dialog, QStringLiteral("txtTerminalTransaqPort"));
    QWidget* save = widgetNamed(&dialog, QStringLiteral("btnSave"));
    if (!precision || !login || !password || !server || !port || !save)
        return false;
    // Left of the spin box's arrows.
    layout->precision = precision->mapTo(&dialog, QPoint(precision->width() / 4, precision->height() / 2));
    layout->login = inWindow(login);
    layout->password = inWindow(password);
    layout->server = inWindow(server);
    layout->port = inWindow(port);
    layout->save = inWindow(save);
    dialog.reject();
    return true;
}

// The real program in a home of its own over the seeded journal, with its
// main window found on the screen.
struct Program {
    QTemporaryDir home;
    QString journal;
    QString data;
    QProcess process;
    QPoint main;

    // The journal and, unless `settings` is empty, the settings file's text.
    bool prepare(const QByteArray& settings, QString* error)
    {
        if (!makeJournal(home.path(), kSeed, &journal, error))
            return false;
        data = dataFolder(home.path());
        if (settings.isEmpty())
            return true;
        QFile f(data + QStringLiteral("/settings.ini"));
        return f.open(QIODevice::WriteOnly) && f.write(settings) == settings.size();
    }

    bool launch(QString* error)
    {
        *error = QStringLiteral("the program did not show its window");
        if (!startProgram(process, home.path(), home.path() + QStringLiteral("/work")) || !waitUntil([&] {
                return readAll(data + QStringLiteral("/log.txt")).contains("MainWindow was showed.");
            }))
            return false;
        QTest::qWait(2000);
        return windowOrigin(QStringLiteral("Журнал Сделок VelmoraTrade"), QSize(952, 641), &main);
    }

    // Ended as the system ends it; true when it exits cleanly.
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
};

} // namespace

class EquityPreferencesWindowTest : public QObject {
    Q_OBJECT

    Layout layout;
    // The program shows its Russian texts; so do the windows made here.
    QTranslator russian;

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        AppFonts::install();
        QVERIFY(russian.load(QStringLiteral("ru"), qEnvironmentVariable("EQUITY_BIN_DIR")));
        QCoreApplication::installTranslator(&russian);
        const QString sheet = styleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        QVERIFY(measure(&layout));
        qApp->setStyleSheet(QString());
        // The title of "Settings".
        QCOMPARE(layout.optionsTitle, QCoreApplication::translate("OptionsDialog", "Settings"));
    }

    void cleanupTestCase() { QCoreApplication::removeTranslator(&russian); }

    // Tools -> "Options": precision 3, the TRANSAQ login, password, server
    // and port, X unticked, Save.
    void theOptionsOfTheRealProgram()
    {
        Program program;
        QString error;
        QVERIFY2(program.prepare("[General]\nDriveTemplate=1\n", &error), qPrintable(error));
        QVERIFY2(program.launch(&error), qPrintable(error));
        const QString& journal = program.journal;
        const QPoint main = program.main;
        QVERIFY(click(main + layout.tools));
        QTest::qWait(700);
        QVERIFY(screenshot(QStringLiteral("01-tools-menu")));
        QVERIFY(keys({ "Down", "Down", "Down", "Down", "Down", "Down", "Return" }));
        QPoint options;
        QVERIFY(waitUntil([&] { return windowOrigin(layout.optionsTitle, QSize(661, 380), &options); }, 10000));
        // A loaded machine maps the dialog well before it takes clicks.
        QTest::qWait(2000);
        QVERIFY(screenshot(QStringLiteral("02-options")));

        QVERIFY(click(options + layout.xEnabled));
        QTest::qWait(400);
        QVERIFY(screenshot(QStringLiteral("03-x-unticked")));
        QVERIFY(click(options + layout.terminalTab));
        QTest::qWait(400);
        QVERIFY(click(options + layout.precision));
        QVERIFY(keys({ "ctrl+a" }) && type(QStringLiteral("3")));
        const QList<QPair<QPoint, QString>> transaq { { layout.login, QStringLiteral("L1") },
                                                      { layout.password, QStringLiteral("p<&w") },
                                                      { layout.server, QStringLiteral("127.0.0.1") },
                                                      { layout.port, QStringLiteral("3900") } };
        for (const auto& field : transaq) {
            QVERIFY(click(options + field.first));
            QVERIFY(keys({ "ctrl+a" }) && type(field.second));
        }
        QTest::qWait(300);
        QVERIFY(screenshot(QStringLiteral("04-terminal")));
        QVERIFY(click(options + layout.save));
        QVERIFY(waitUntil([&] { return !windowOrigin(layout.optionsTitle, QSize(661, 380), &options); }, 10000));
        QTest::qWait(1000);
        QVERIFY(screenshot(QStringLiteral("05-saved")));

        QVERIFY(program.stop());

        const QString text = QString::fromUtf8(readAll(program.data + QStringLiteral("/settings.ini")));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)Precision=3\\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)DriveTemplate=1\\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)TransaqPassword=\\S+"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)TransaqLogin=L1\\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)TransaqIp=127.0.0.1\\n"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)TransaqPort=3900\\n"))), qPrintable(text));
        // Neither the password nor an escaped or URL-encoded form of it.
        for (const char* clear : { "p<&w", "p&lt;&amp;w", "p%3C%26w" })
            QVERIFY2(!text.contains(QLatin1String(clear)), qPrintable(text));
        QCOMPARE(isqlNumber(journal, QStringLiteral("select is_active from symbols where name = 'X'")), qint64(0));
        QCOMPARE(isqlNumber(journal, QStringLiteral("select is_active from symbols where name = 'Y'")), qint64(1));
    }

    // The add-deal button: a new deal of 12.5 x 3, sold; then a double
    // click on the "S1" deal corrects its price in place.
    void aDealAddedAndCorrectedInTheRealProgram()
    {
        Program program;
        QString error;
        QVERIFY2(program.prepare(QByteArray(), &error), qPrintable(error));
        const QString& journal = program.journal;
        const QString& data = program.data;
        const qint64 s1Id = isqlNumber(journal,
            QStringLiteral("select d.id from deals d join traders t on "
                           "t.id = d.trader_id where t.name = 'S1'"));
        QVERIFY(s1Id > 0);
        QVERIFY2(program.launch(&error), qPrintable(error));
        const QPoint main = program.main;

        const auto fill = [&](const QPoint& editor, const char* box, const QString& text) {
            return click(editor + layout.editor.value(QLatin1String(box))) && keys({ "ctrl+a" }) && type(text);
        };
        QVERIFY(click(main + layout.addDeal));
        QPoint editor;
        QVERIFY(waitUntil([&] { return windowOrigin(layout.editorTitle, layout.editorSize, &editor); }, 10000));
        QTest::qWait(500);
        QVERIFY(screenshot(QStringLiteral("20-new-deal")));
        QVERIFY(fill(editor, "price_edit", QStringLiteral("12.5")));
        QVERIFY(fill(editor, "volume_edit", QStringLiteral("3")));
        QVERIFY(fill(editor, "tickerLineEdit", QStringLiteral("SBER")));
        // The date and time boxes reached with Tab, which selects their
        // first part; a part typed whole moves on to the next.
        QVERIFY(fill(editor, "accountLineEdit", QStringLiteral("ACC1")));
        QVERIFY(keys({ "Tab" }) && type(QStringLiteral("05032013")));
        QVERIFY(keys({ "Tab" }) && type(QStringLiteral("090705")));
        // The direction from its list: the entry below "Buy".
        QVERIFY(click(editor + layout.editor.value(QStringLiteral("dirComboBox"))));
        QTest::qWait(500);
        QVERIFY(keys({ "Down", "Return" }));
        QTest::qWait(300);
        QVERIFY(screenshot(QStringLiteral("21-new-deal-typed")));
        QVERIFY(click(editor + layout.editor.value(QStringLiteral("btnOK"))));
        QVERIFY(waitUntil([&] { return !windowOrigin(layout.editorTitle, layout.editorSize, &editor); }, 10000));

        // Remembered as the last saved deal (until the next save).
        const QString importJson = QString::fromUtf8(readAll(data + QStringLiteral("/import.json")));
        QVERIFY2(importJson.contains(QLatin1String("\"symbol\" : \"SBER\"")), qPrintable(importJson));
        QVERIFY2(importJson.contains(QLatin1String("\"price\" : 12.5")), qPrintable(importJson));
        QVERIFY2(importJson.contains(QLatin1String("\"is_sell\" : 1")), qPrintable(importJson));
        // The Deals page, once the new deal is there.
        QTest::qWait(3000);
        QVERIFY(click(main + layout.dealsButton));
        QTest::qWait(1500);
        QVERIFY(screenshot(QStringLiteral("22-deals")));
        QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number((main + layout.s1Deal).x()),
            QString::number((main + layout.s1Deal).y()), QStringLiteral("click"), QStringLiteral("--repeat"),
            QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1") }));
        QVERIFY(waitUntil([&] { return windowOrigin(layout.editorTitle, layout.editorSize, &editor); }, 10000));
        QTest::qWait(500);
        QVERIFY(screenshot(QStringLiteral("23-edit-deal")));
        QVERIFY(fill(editor, "price_edit", QStringLiteral("13")));
        QVERIFY(click(editor + layout.editor.value(QStringLiteral("btnOK"))));
        QVERIFY(waitUntil([&] { return !windowOrigin(layout.editorTitle, layout.editorSize, &editor); }, 10000));
        QTest::qWait(2000);
        QVERIFY(screenshot(QStringLiteral("24-deal-edited")));

        QVERIFY(program.stop());

        QCOMPARE(isqlNumber(journal, QStringLiteral("select count(*) from deals")), qint64(3));
        QCOMPARE(isqlNumber(journal,
                     QStringLiteral("select d.direction from deals d join symbols s on "
                                    "s.id = d.symbol_id where s.name = 'SBER' and d.price = 12.5 and "
                                    "d.volume = 3 and d.dt = '2013-03-05 09:07:05'")),
            qint64(1));
        const qint64 number = isqlNumber(journal,
            QStringLiteral("select d.deal_num from deals d join symbols s on "
                           "s.id = d.symbol_id where s.name = 'SBER'"));
        QCOMPARE(number % 100, qint64(0));
        QCOMPARE(isqlNumber(journal,
                     QStringLiteral("select d.order_num from deals d join symbols s on "
                                    "s.id = d.symbol_id where s.name = 'SBER'")),
            number);
        // The S1 deal: the same id, the new price, the same strategy.
        QCOMPARE(isqlNumber(journal,
                     QStringLiteral("select count(*) from deals d join traders t on "
                                    "t.id = d.trader_id where t.name = 'S1' and d.price = 13 "
                                    "and d.id = %1")
                         .arg(s1Id)),
            qint64(1));
    }

    // The dialogs that no menu entry opens, opened from the main window.
    void theReferenceDialogsFromTheMainWindow()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        {
            QSqlDatabase db = journal.open(QStringLiteral("seed"));
            QVERIFY(seed(db));
        }
        qApp->setStyleSheet(styleSheet());
        auto run = MainWindowRun::start(journal.folder());
        run->window->resize(952, 641);
        run->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run->window.get()));
        QTest::qWait(500);
        ToolBarWidget* toolBar = run->window->findChild<ToolBarWidget*>();
        QVERIFY(toolBar);

        QStringList accounts;
        QVERIFY(answered<ReferencesWidget>([&] { emit toolBar->menuReferences(); },
            [&](ReferencesWidget* refs) {
                QTest::qWait(300);
                auto* list = qobject_cast<QListWidget*>(widgetNamed(refs, QStringLiteral("listWidget")));
                auto* table = qobject_cast<QTableView*>(widgetNamed(refs, QStringLiteral("tblAccounts")));
                if (list && table) {
                    for (int r = 0; r < table->model()->rowCount(); ++r)
                        accounts << table->model()->index(r, 1).data().toString();
                    screenshot(QStringLiteral("10-references-accounts"));
                    list->setCurrentRow(2);
                    QTest::qWait(300);
                    screenshot(QStringLiteral("11-references-tickers"));
                }
                refs->reject();
            }));
        QCOMPARE(accounts, QStringList { "ACC1" });

        int rows = -1;
        QVERIFY(answered<CommissionDialog>([&] { emit toolBar->menuTickers(); },
            [&](CommissionDialog* d) {
                QTest::qWait(300);
                if (auto* table = qobject_cast<QTableWidget*>(widgetNamed(d, QStringLiteral("tblComis"))))
                    rows = table->rowCount();
                screenshot(QStringLiteral("12-commission"));
                d->reject();
            }));
        QCOMPARE(rows, 2);

        SettingsDialog settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QTest::qWait(300);
        QVERIFY(screenshot(QStringLiteral("13-settings")));
        settings.reject();

        MainWindowRun::stop(run);
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(EquityPreferencesWindowTest)
#include "win_equitypreferences.moc"
