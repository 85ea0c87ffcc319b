// Report import as a new user meets it under the test's own X server: the
// real program's Tools -> "Import" opens the wizard in Russian, one window at
// a time, and reports taken through it with real clicks and keys reach the
// journal that isql-fb reads once the program has ended. Where the user
// clicks is found in the same wizard shown here first, over the same files.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTranslator>

#include <csignal>
#include <memory>

#include "appfonts.h"
#include "dravikwidget.h"
#include "importjson.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindowrun.h"
#include "parsertypes.h"
#include "programhome.h"
#include "windowtesting.h"

using namespace JournalTesting;
using namespace ProgramHome;
using namespace WindowTesting;

namespace {

const QString kMainTitle = QStringLiteral("Журнал Сделок VelmoraTrade");
const QSize kMainSize(952, 641);

// The broker's report: Russian numbers, side words and headings in
// Windows-1251, no account column. trades.xlsx beside this file holds the
// same trades (make_reports.py wrote it).
const char kFirstReport[] = "Отчёт брокера по сделкам\r\n"
                            "Цена;Кол-во;Дата;Время;Бумага;Операция\r\n"
                            "1 234,5;10;06.05.2013;10:15:30;SBER;Купля\r\n"
                            "145,20;3;06.05.2013;10:16:00;GAZP;Продажа\r\n"
                            "1950;1000;06.05.2013;10:17:00;LKOH;Покупка\r\n";
// The next day's report of the same broker.
const char kSecondReport[] = "Отчёт брокера по сделкам\r\n"
                             "Цена;Кол-во;Дата;Время;Бумага;Операция\r\n"
                             "150,5;20;07.05.2013;11:00:00;GAZP;Покупка\r\n"
                             "1 960;500;07.05.2013;12:30:00;LKOH;Продажа\r\n";

// A MetaQuotes statement whose style sheet and images lie on a loopback
// port (%1): two round trips closed with a gain, one with a loss.
const char kStatement[]
    = "<html><head><meta charset=\"utf-8\"><title>Statement: 77001</title>"
      "<link rel=\"stylesheet\" href=\"http://127.0.0.1:%1/style.css\"></head><body>"
      "<img src=\"http://127.0.0.1:%1/logo.gif\"><table>"
      "<tr><td colspan=\"14\">Account: 77001 Name: Ivan Petrov</td></tr>"
      "<tr><td>Ticket</td><td>Open Time</td><td>Type</td><td>Size</td><td>Item</td><td>Price</td><td>S / L</td>"
      "<td>T / P</td><td>Close Time</td><td>Price</td><td>Commission</td><td>Taxes</td><td>Swap</td><td>Profit</td></tr>"
      "<tr><td colspan=\"14\">Closed Transactions:</td></tr>"
      "<tr><td>1001</td><td>2013.05.06 10:00</td><td>buy</td><td>1.00</td><td>eurusd</td><td>1.30000</td><td>0</td>"
      "<td>0</td><td>2013.05.06 12:00</td><td>1.30500</td><td>0</td><td>0</td><td>0</td><td>500.00</td></tr>"
      "<tr><td>1002</td><td>2013.05.06 13:00</td><td>sell</td><td>2.00</td><td>xauusd</td><td>1400.00</td><td>0</td>"
      "<td>0</td><td>2013.05.06 15:00</td><td>1390.00</td><td>0</td><td>0</td><td>0</td><td>2000.00</td></tr>"
      "<tr><td>1003</td><td>2013.05.07 09:00</td><td>buy</td><td>1.00</td><td>gbpusd</td><td>1.55000</td><td>0</td>"
      "<td>0</td><td>2013.05.07 10:00</td><td>1.54000</td><td>0</td><td>0</td><td>0</td><td>-1000.00</td></tr>"
      "<tr><td colspan=\"13\"><img src=\"http://127.0.0.1:%1/total.png\"></td><td>1500.00</td></tr>"
      "</table></body></html>";

QString fixtureFolder()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/importreports");
}

bool keys(const QStringList& names)
{
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40") } + names);
}

bool type(const QString& text)
{
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"), text });
}

// A top-level window as xwininfo lists the root's children.
struct XWindow {
    QString id;
    QString title;
    QSize size;
    QPoint origin;
};

QList<XWindow> topLevelWindows()
{
    const QString list = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-children") });
    const QRegularExpression line(QStringLiteral(
        "^\\s*(0x[0-9a-f]+) \"(.*)\": .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"));
    QList<XWindow> windows;
    for (const QString& text : list.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            windows.append({ m.captured(1), m.captured(2), QSize(m.captured(3).toInt(), m.captured(4).toInt()),
                QPoint(m.captured(5).toInt(), m.captured(6).toInt()) });
    }
    return windows;
}

// Where in the root's list the windows of that title and size stand.
QList<int> placesOf(const QList<XWindow>& windows, const QString& title, const QSize& size)
{
    QList<int> places;
    for (int i = 0; i < windows.size(); ++i) {
        if (windows.at(i).title == title && windows.at(i).size == size)
            places << i;
    }
    return places;
}

// The one window of that title and size on the screen.
bool originOf(const QString& title, const QSize& size, QPoint* origin)
{
    const QList<XWindow> windows = topLevelWindows();
    const QList<int> places = placesOf(windows, title, size);
    if (places.size() != 1)
        return false;
    *origin = windows.at(places.first()).origin;
    return true;
}

// One thing the user does in the wizard: a click on a control, a text typed
// into a field (ended with Return), or an entry chosen from a list. The
// place, the moves through the list and the time the wizard took are found
// in the wizard shown here.
struct Action {
    enum Kind { Click, Type, Choose };
    Kind kind = Click;
    QString control;
    // Typed; or the chosen entry's data (a template's name).
    QString text;
    // The chosen entry when it is not found by its data.
    int entry = -1;
    // What the screen is saved as afterwards, if anything.
    QString shot;

    QPoint at;
    int moves = 0;
    qint64 took = 0;
};

Action action(Action::Kind kind, const QString& control, const QString& text, int entry, const char* shot)
{
    Action a;
    a.kind = kind;
    a.control = control;
    a.text = text;
    a.entry = entry;
    a.shot = QLatin1String(shot);
    return a;
}

Action clickOn(const char* control, const char* shot = "")
{
    return action(Action::Click, QLatin1String(control), QString(), -1, shot);
}

Action typeInto(const char* control, const QString& text, const char* shot = "")
{
    return action(Action::Type, QLatin1String(control), text, -1, shot);
}

Action chooseRole(int column, Parameters role, const char* shot = "")
{
    return action(Action::Choose, QStringLiteral("roleSelector%1").arg(column), QString(), int(role), shot);
}

// "" chooses "No template".
Action chooseTemplate(const QString& name)
{
    return action(Action::Choose, QStringLiteral("templateCombo"), name, name.isEmpty() ? 0 : -1, "");
}

// One pass through the wizard, from Tools -> "Import" until it closes.
struct Import {
    QString name;
    QList<Action> actions;
};

// Does the action in the wizard shown here and notes where it was done.
bool act(DravikWidget* wizard, Action* action)
{
    QWidget* control = widgetNamed(wizard, action->control);
    if (!control)
        return false;
    // A check box is ticked on its box.
    QRect target = control->rect();
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        target = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    }
    action->at = control->mapTo(wizard, target.center());
    QWidget* hit = wizard->childAt(action->at);
    if (!control->isVisible() || !control->isEnabled() || (hit != control && !control->isAncestorOf(hit))) {
        qWarning() << action->control << "cannot be reached: visible" << control->isVisible() << "enabled"
                   << control->isEnabled() << "under the point" << hit;
        for (const char* label : { "pageTitle", "fileMessage", "delimiterMessage", "checkMessage", "runStatus" })
            qWarning() << label << wizard->findChild<QLabel*>(QLatin1String(label))->text();
        return false;
    }
    switch (action->kind) {
    case Action::Click:
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, target.center());
        return true;
    case Action::Type: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (!edit)
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, action->text);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    case Action::Choose: {
        auto* combo = qobject_cast<QComboBox*>(control);
        const int entry = !combo ? -1 : action->entry >= 0 ? action->entry : combo->findData(action->text);
        if (entry < 0 || entry >= combo->count()) {
            qWarning() << action->control << "has no entry" << action->text << action->entry;
            return false;
        }
        action->moves = entry - combo->currentIndex();
        combo->setCurrentIndex(entry);
        return true;
    }
    }
    return false;
}

// The pass in a wizard of this process; false when a control is missing or
// out of reach, or the wizard stays open at the end.
bool rehearse(Import* import, QSize* size, QString* title)
{
    QPointer<DravikWidget> wizard(new DravikWidget(nullptr));
    wizard->show();
    if (!QTest::qWaitForWindowExposed(wizard.data()))
        return false;
    *size = wizard->size();
    *title = wizard->windowTitle();
    QElapsedTimer clock;
    for (Action& action : import->actions) {
        clock.start();
        if (!wizard || !act(wizard.data(), &action)) {
            qWarning() << "the pass" << import->name << "stopped at" << action.control;
            delete wizard.data();
            return false;
        }
        QCoreApplication::processEvents();
        action.took = clock.elapsed();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (wizard) {
        qWarning() << "the pass" << import->name << "left the wizard open";
        delete wizard.data();
        return false;
    }
    return true;
}

// The same in the real program's wizard at `origin`, with real input.
bool perform(const QPoint& origin, const Action& action)
{
    bool done = click(origin + action.at);
    if (done && action.kind == Action::Type)
        done = keys({ QStringLiteral("ctrl+a") }) && type(action.text) && keys({ QStringLiteral("Return") });
    if (done && action.kind == Action::Choose) {
        // The list opens on the current entry.
        QTest::qWait(400);
        QStringList moves;
        for (int i = 0; i < qAbs(action.moves); ++i)
            moves << (action.moves > 0 ? QStringLiteral("Down") : QStringLiteral("Up"));
        done = keys(moves << QStringLiteral("Return"));
    }
    // The program gets a good deal more time than the wizard here took.
    QTest::qWait(int(300 + 3 * action.took));
    if (done && !action.shot.isEmpty())
        done = screenshot(action.shot);
    return done;
}

// A deal as isql-fb finds it.
QString dealCount(const QString& account, const QString& symbol, const QString& moment, int direction, double price,
    double volume)
{
    return QStringLiteral("select count(*) from deals d join accounts a on a.id = d.account_id "
                          "join symbols s on s.id = d.symbol_id where a.name = '%1' and s.name = '%2' "
                          "and d.dt = '%3' and d.direction = %4 and d.price = %5 and d.volume = %6")
        .arg(account, symbol, moment)
        .arg(direction)
        .arg(price)
        .arg(volume);
}

} // namespace

class ImportWizardWindowTest : public QObject {
    Q_OBJECT

    // The program's own translation and the wizard's, as the program loads them.
    QTranslator program;
    QTranslator wizardTexts;
    QTemporaryDir home;
    QTemporaryDir reports;
    // The journal, once the program has run and ended.
    QString journal;
    QTcpServer listener;
    int connections = 0;

    QPoint toolsButton;
    QList<Import> imports;
    QSize wizardSize;
    QString wizardTitle;

    QString report(const char* name) const { return reports.filePath(QLatin1String(name)); }

    bool measureTheMainWindow()
    {
        QTemporaryDir noJournal;
        auto run = MainWindowRun::start(noJournal.path() + QLatin1Char('/'));
        run->window->resize(kMainSize);
        run->window->show();
        if (!QTest::qWaitForWindowExposed(run->window.get()))
            return false;
        QWidget* tools = widgetNamed(run->window.get(), QStringLiteral("btnMenu"));
        if (tools)
            toolsButton = tools->mapTo(run->window.get(), tools->rect().center());
        MainWindowRun::stop(run);
        return tools != nullptr;
    }

    // Tools -> "Import": the wizard's window, found on the screen.
    bool openTheWizard(const QPoint& main, QPoint* wizard, const QString& menuShot = QString())
    {
        if (!click(main + toolsButton))
            return false;
        QTest::qWait(700);
        if (!menuShot.isEmpty() && !screenshot(menuShot))
            return false;
        return keys({ QStringLiteral("Down"), QStringLiteral("Return") })
            && waitUntil([&] { return originOf(wizardTitle, wizardSize, wizard); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        const QString bin = qEnvironmentVariable("EQUITY_BIN_DIR");
        QVERIFY(program.load(QStringLiteral("ru"), bin));
        QVERIFY(wizardTexts.load(QStringLiteral("dravik_ru"), bin));
        QCoreApplication::installTranslator(&program);
        QCoreApplication::installTranslator(&wizardTexts);
        AppFonts::install();
        qApp->setStyleSheet(styleSheet());
        QVERIFY(!qApp->styleSheet().isEmpty());
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = listener.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });

        QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
        QVERIFY(cp1251 && reports.isValid());
        QVERIFY(writeFile(report("report.txt"), cp1251->fromUnicode(QString::fromUtf8(kFirstReport))));
        QVERIFY(writeFile(report("report-next-day.txt"), cp1251->fromUnicode(QString::fromUtf8(kSecondReport))));
        QVERIFY(QFile::copy(fixtureFolder() + QStringLiteral("/trades.xlsx"), report("trades.xlsx")));
        QVERIFY(writeFile(report("statement.htm"), QString::fromUtf8(kStatement).arg(listener.serverPort()).toUtf8()));

        QVERIFY(measureTheMainWindow());
        // The blanks of the heading and of "1 234,5" would split columns too,
        // so the semicolon is chosen; the report's roles are proposed but
        // price and volume. The template then brings both; Cancel comes
        // after a run whose trades were sent, under another account.
        imports = {
            { QStringLiteral("first report"),
                { typeInto("pathEdit", report("report.txt"), "10-file-chosen"), clickOn("chooseDelimiterCheck"),
                    clickOn("nextButton", "11-delimiter"), clickOn("semicolonDelimiterButton", "12-semicolon"),
                    clickOn("nextButton", "13-roles-proposed"), chooseRole(0, Price),
                    chooseRole(1, Volume, "14-roles-chosen"), clickOn("nextButton", "15-account-asked"),
                    typeInto("accountEdit", QStringLiteral("A1")), clickOn("nextButton", "16-run"),
                    typeInto("templateNameEdit", QStringLiteral("T1")), clickOn("saveTemplateButton", "17-template-saved"),
                    clickOn("nextButton") } },
            { QStringLiteral("second report by the template"),
                { chooseTemplate(QStringLiteral("T1")), typeInto("pathEdit", report("report-next-day.txt")),
                    clickOn("nextButton", "20-template-roles"), clickOn("nextButton", "21-account-kept"),
                    clickOn("nextButton", "22-template-run"), clickOn("nextButton") } },
            { QStringLiteral("first report cancelled"),
                { chooseTemplate(QStringLiteral("T1")), typeInto("pathEdit", report("report.txt")),
                    clickOn("nextButton"), clickOn("nextButton"), typeInto("accountEdit", QStringLiteral("C1")),
                    clickOn("nextButton", "30-run-then-cancel"), clickOn("cancelButton") } },
            { QStringLiteral("workbook"),
                { chooseTemplate(QString()), typeInto("pathEdit", report("trades.xlsx"), "40-workbook"),
                    clickOn("nextButton", "41-workbook-roles"), chooseRole(0, Price), chooseRole(1, Volume),
                    clickOn("nextButton"), typeInto("accountEdit", QStringLiteral("X1")),
                    clickOn("nextButton", "42-workbook-run"), clickOn("nextButton") } },
            { QStringLiteral("statement"),
                { chooseTemplate(QString()), typeInto("pathEdit", report("statement.htm"), "50-statement"),
                    clickOn("nextButton", "51-statement-roles"), clickOn("nextButton", "52-statement-run"),
                    clickOn("nextButton") } },
        };
        // The same passes here, over an import.json of this test's own.
        QFile::remove(ImportJson().path());
        for (Import& import : imports)
            QVERIFY2(rehearse(&import, &wizardSize, &wizardTitle), qPrintable(import.name));
        QVERIFY2(wizardTitle.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(wizardTitle));
    }

    void cleanupTestCase()
    {
        qApp->setStyleSheet(QString());
        QCoreApplication::removeTranslator(&wizardTexts);
        QCoreApplication::removeTranslator(&program);
    }

    // Every pass in the real program, started in a folder that holds the
    // wizard's translation; the journal is read in the cases below.
    void reportsImportedThroughTheRealWizard()
    {
        QString error;
        QString path;
        QVERIFY2(makeJournal(home.path(), {}, &path, &error), qPrintable(error));
        const QString work = home.path() + QStringLiteral("/work");
        QVERIFY(QFile::copy(qEnvironmentVariable("EQUITY_BIN_DIR") + QStringLiteral("/dravik_ru.qm"),
            work + QStringLiteral("/dravik_ru.qm")));
        const QString data = dataFolder(home.path());
        QProcess equity;
        QVERIFY(startProgram(equity, home.path(), work));
        QVERIFY2(waitUntil([&] { return readAll(data + QStringLiteral("/log.txt")).contains("MainWindow was showed."); }),
            "the window did not come up");
        QTest::qWait(1000);
        QPoint main;
        QVERIFY2(originOf(kMainTitle, kMainSize, &main), "no main window");

        // Opened once; a second Import brings the same window forward.
        QPoint wizard;
        QVERIFY2(openTheWizard(main, &wizard, QStringLiteral("00-tools-menu")), qPrintable(wizardTitle));
        QVERIFY(screenshot(QStringLiteral("01-wizard")));
        const auto wizardOnTop = [&] {
            const QList<XWindow> windows = topLevelWindows();
            const QList<int> wizards = placesOf(windows, wizardTitle, wizardSize);
            const QList<int> mains = placesOf(windows, kMainTitle, kMainSize);
            return wizards.size() == 1 && mains.size() == 1 ? wizards.first() > mains.first() : false;
        };
        QList<XWindow> windows = topLevelWindows();
        const bool newestLast = wizardOnTop();
        const QList<int> mains = placesOf(windows, kMainTitle, kMainSize);
        QCOMPARE(mains.size(), 1);
        QVERIFY(xdotool({ QStringLiteral("windowraise"), windows.at(mains.first()).id }));
        QTest::qWait(500);
        QVERIFY2(wizardOnTop() != newestLast, "the main window did not come over the wizard");
        QVERIFY(screenshot(QStringLiteral("02-main-over-wizard")));
        QPoint again;
        QVERIFY(openTheWizard(main, &again));
        QTest::qWait(500);
        QCOMPARE(placesOf(topLevelWindows(), wizardTitle, wizardSize).size(), 1);
        QVERIFY2(wizardOnTop() == newestLast, "the wizard did not come forward");
        QCOMPARE(again, wizard);
        QVERIFY(screenshot(QStringLiteral("03-wizard-forward")));

        for (int i = 0; i < imports.size(); ++i) {
            const Import& import = imports.at(i);
            if (i > 0)
                QVERIFY2(openTheWizard(main, &wizard), qPrintable(import.name));
            for (const Action& action : import.actions)
                QVERIFY2(perform(wizard, action), qPrintable(import.name + QStringLiteral(": ") + action.control));
            QVERIFY2(waitUntil([&] { return placesOf(topLevelWindows(), wizardTitle, wizardSize).isEmpty(); }, 10000),
                qPrintable(import.name + QStringLiteral(": the wizard stays open")));
        }
        QTest::qWait(1000);
        QVERIFY(screenshot(QStringLiteral("60-imported")));

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(60000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        journal = path;
        QCoreApplication::processEvents();
        QCOMPARE(connections, 0);
        listener.close();

        // The template holds the roles chosen for the first report.
        const Json::Value roles = ImportJson(data + QStringLiteral("/import.json")).load()["templates"]["T1"]["roles"];
        QCOMPARE(ImportJson::intAt(roles, "0", -1), int(Price));
        QCOMPARE(ImportJson::intAt(roles, "1", -1), int(Volume));
    }

    // Each report's deals once, Cancel's none: 3 + 2 from the text reports
    // (account A1), 3 from the workbook (X1), 6 from the statement.
    void theJournalHoldsEachDealOnce_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<qint64>("count");
        const auto deal = [](const QByteArray& name, const char* account, const char* symbol, const char* moment,
                              int direction, double price, double volume) {
            QTest::addRow("%s", name.constData())
                << dealCount(QLatin1String(account), QLatin1String(symbol), QLatin1String(moment), direction, price,
                       volume)
                << qint64(1);
        };
        // The workbook holds the text report's trades.
        for (const char* account : { "A1", "X1" }) {
            const QByteArray from = qstrcmp(account, "A1") == 0 ? "text" : "workbook";
            deal(from + " SBER bought", account, "SBER", "2013-05-06 10:15:30", -1, 1234.5, 10);
            deal(from + " GAZP sold", account, "GAZP", "2013-05-06 10:16:00", 1, 145.2, 3);
            deal(from + " LKOH bought", account, "LKOH", "2013-05-06 10:17:00", -1, 1950, 1000);
        }
        deal("next day GAZP bought", "A1", "GAZP", "2013-05-07 11:00:00", -1, 150.5, 20);
        deal("next day LKOH sold", "A1", "LKOH", "2013-05-07 12:30:00", 1, 1960, 500);
        deal("eurusd opened", "77001", "eurusd", "2013-05-06 10:00:00", -1, 1.3, 1);
        deal("eurusd closed", "77001", "eurusd", "2013-05-06 12:00:00", 1, 1.305, 1);
        deal("xauusd opened", "77001", "xauusd", "2013-05-06 13:00:00", 1, 1400, 2);
        deal("xauusd closed", "77001", "xauusd", "2013-05-06 15:00:00", -1, 1390, 2);
        deal("gbpusd opened", "77001", "gbpusd", "2013-05-07 09:00:00", -1, 1.55, 1);
        deal("gbpusd closed", "77001", "gbpusd", "2013-05-07 10:00:00", 1, 1.54, 1);
        QTest::addRow("no other deal") << QStringLiteral("select count(*) from deals") << qint64(14);
        QTest::addRow("nothing of the cancelled pass")
            << QStringLiteral("select count(*) from accounts where name = 'C1'") << qint64(0);
        QTest::addRow("every deal valid, of no strategy")
            << QStringLiteral("select count(*) from deals d join traders t on t.id = d.trader_id "
                              "where d.is_valid = 1 and t.name = '' and d.marker = ''")
            << qint64(14);
    }

    void theJournalHoldsEachDealOnce()
    {
        QFETCH(QString, select);
        QFETCH(qint64, count);
        if (journal.isEmpty())
            QSKIP("no journal: the program did not run");
        QCOMPARE(isqlNumber(journal, select), count);
    }

    // The statement's point values: a gain gives one, a loss none.
    void theStatementGivesItsPointValues_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<qint64>("pointValue");
        QTest::addRow("eurusd") << "eurusd" << qint64(100000);
        QTest::addRow("xauusd") << "xauusd" << qint64(100);
        QTest::addRow("gbpusd, closed at a loss") << "gbpusd" << qint64(1);
        QTest::addRow("SBER, from a text report") << "SBER" << qint64(1);
    }

    void theStatementGivesItsPointValues()
    {
        QFETCH(QString, symbol);
        QFETCH(qint64, pointValue);
        if (journal.isEmpty())
            QSKIP("no journal: the program did not run");
        QCOMPARE(isqlNumber(journal,
                     QStringLiteral("select cast(step_modifier * 1000 as bigint) from symbols where name = '%1'")
                         .arg(symbol)),
            pointValue * 1000);
    }
};

QTEST_MAIN(ImportWizardWindowTest)
#include "win_importwizard.moc"
