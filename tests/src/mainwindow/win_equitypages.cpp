// The real program over a journal of deals it has not calculated yet, in a
// window of its own under its own X server: it calculates them and Total
// shows the statistics, each page button shows its page filled, a switch
// without a change repeats no query, a Summary row opens its trades, and a
// precision out of bounds is stored within them.
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <csignal>
#include <limits>
#include <memory>
#include <sys/types.h>

#include "appfonts.h"
#include "databasegateway.h"
#include "journalpage.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "pagejournal.h"
#include "pagewindow.h"
#include "tablemodel.h"
#include "toolbarwidget.h"
#include "windowtesting.h"

using namespace JournalTesting;
using namespace WindowTesting;

namespace {

const QString kTitle = QStringLiteral("Журнал Сделок VelmoraTrade");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of the program's log that report a page fill.
QStringList fillLines(const QString& logPath)
{
    QStringList fills;
    for (const QString& line : QString::fromUtf8(readAll(logPath)).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Request \"GET ")) && line.contains(QLatin1String("\" rows: ")))
            fills << line.trimmed();
    }
    return fills;
}

// The main rows a fill line reports; -1 when it names another table.
int rowsOf(const QString& line, const QString& table)
{
    const QRegularExpression rows(QStringLiteral("Request \"%1\" rows: (\\d+)").arg(table));
    const QRegularExpressionMatch m = rows.match(line);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The last fill of `table` in the log, -1 when there is none.
int lastRows(const QString& logPath, const QString& table)
{
    int rows = -1;
    for (const QString& line : fillLines(logPath)) {
        const int n = rowsOf(line, table);
        if (n >= 0)
            rows = n;
    }
    return rows;
}

QString sqlText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Adds the page journal's deals to the journal at `path` through isql-fb,
// as a user's import would leave them: stored, not calculated.
bool seedDeals(const QString& path, QString* log)
{
    QString script = QStringLiteral("SET NAMES UTF8;\nCONNECT %1 USER 'SYSDBA';\n").arg(sqlText(path));
    int n = 0;
    for (const PageJournal::Deal& d : PageJournal::standardDeals()) {
        ++n;
        script += QStringLiteral("EXECUTE PROCEDURE insert_deal (%1, %2, %3, %4, %5, 121, %6, %7, %8, %9, %10, NULL);\n")
                      .arg(1000 + n)
                      .arg(d.order)
                      .arg(sqlText(d.account), sqlText(d.trader), sqlText(d.symbol),
                           sqlText(d.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
                      .arg(d.direction)
                      .arg(QString::number(d.price, 'g', 15), QString::number(d.volume, 'g', 15),
                           sqlText(QStringLiteral("m%1").arg(n)));
    }
    script += QStringLiteral("COMMIT;\n");
    const QString scriptPath = path + QStringLiteral(".sql");
    {
        QFile f(scriptPath);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(script.toUtf8());
    }
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), { QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m"),
                                            QStringLiteral("-i"), scriptPath });
    const bool done = isql.waitForFinished(60000);
    *log = QString::fromUtf8(isql.readAll());
    QFile::remove(scriptPath);
    return done && isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0
        && !log->contains(QLatin1String("Statement failed"));
}

// Where the program's window lies on the screen, from the X server's tree.
bool windowOrigin(QPoint* origin)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") });
    p.waitForFinished(10000);
    const QString tree = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression window(QStringLiteral("\"%1\".*\\s952x641\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")
                                        .arg(QRegularExpression::escape(kTitle)));
    const QRegularExpressionMatch m = window.match(tree);
    if (!m.hasMatch()) {
        qWarning().noquote() << "no program window in" << tree;
        return false;
    }
    *origin = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    return true;
}

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// How far two pictures of one size are apart, channel by channel.
qint64 distance(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<qint64>::max();
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return sum;
}

bool doubleClick(const QPoint& global)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                     QStringLiteral("80"), QStringLiteral("1") });
}

// Where the program's window has what a user clicks, found in a window
// of the same make (translation, style sheet, fonts and a journal of the
// same deals) shown here first; points relative to the window.
struct Layout
{
    QMap<QString, QPoint> buttons;
    QPoint summaryRow;     // a point in the first row of the Summary table
    QRect lock;            // the lock button
    QImage lockedLook;     // the lock button checked and unchecked
    QImage unlockedLook;
};

bool measureShown(PageWindow& run, Layout* layout)
{
    MainWindow& window = run.window();
    QTest::qWait(300);
    for (const char* name : { "btnTotal", "btnSummary", "btnTrades", "btnDiary", "btnPositions", "btnDeals", "btnChart" }) {
        QWidget* button = widgetNamed(&window, QString::fromLatin1(name));
        if (!button)
            return false;
        layout->buttons.insert(QString::fromLatin1(name), button->mapTo(&window, button->rect().center()));
    }
    run.switchTo(2);
    QTest::qWait(300);
    auto* summary = qobject_cast<QTableView*>(widgetNamed(run.page(2), QStringLiteral("tblMain")));
    if (!summary || !summary->model() || summary->model()->rowCount() == 0)
        return false;
    layout->summaryRow = summary->viewport()->mapTo(
        &window, summary->visualRect(summary->model()->index(0, 0)).center());

    QWidget* lock = widgetNamed(&window, QStringLiteral("btnLock"));
    if (!lock)
        return false;
    layout->lock = QRect(lock->mapTo(&window, QPoint(0, 0)), lock->size());
    const QRect onScreen(lock->mapToGlobal(QPoint(0, 0)), lock->size());
    layout->lockedLook = grab(onScreen);
    run.toolBar()->toggleLock(false);
    QTest::qWait(300);
    layout->unlockedLook = grab(onScreen);
    return !layout->lockedLook.isNull() && distance(layout->lockedLook, layout->unlockedLook) > 0;
}

bool measure(Layout* layout)
{
    std::unique_ptr<PageJournal> journal;
    if (!PageWindow::prepare(journal))
        return false;
    bool measured = false;
    {
        PageWindow run(*journal);
        MainWindow& window = run.window();
        QFile sheet(QStringLiteral(":/text/stylesheets.txt"));
        if (!sheet.open(QIODevice::ReadOnly))
            return false;
        const QByteArray css = sheet.readAll();
        const int nul = css.indexOf('\0');
        qApp->setStyleSheet(QString::fromLatin1(nul < 0 ? css : css.left(nul)));
        measured = run.show() && QTest::qWaitForWindowExposed(&window) && measureShown(run, layout);
    }
    PageWindow::release(journal);
    qApp->setStyleSheet(QString());
    QTest::qWait(200);
    return measured;
}

// The trades of the first Summary row, as the journal holds them.
int firstSummaryRowTrades(const QString& folder, QString* names)
{
    DatabaseGateway gateway(connectionTo(folder));
    TableModel main;
    TableModel totals;
    if (!waitUntil([&] { return gateway.fillModel2(DatabaseGateway::Summary, {}, &main, &totals); }, 30000))
        return -1;
    for (int column = 0; column < main.columnCount(); ++column) {
        if (main.headerData(column, Qt::Horizontal).toString() != QLatin1String("Trades"))
            continue;
        *names = QStringList { main.index(0, 0).data().toString(), main.index(0, 1).data().toString(),
                               main.index(0, 2).data().toString() }.join(QLatin1Char('/'));
        return main.index(0, column).data().toInt();
    }
    return -1;
}

} // namespace

class EquityPagesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void aJournalOfNewDealsThroughEveryPage()
    {
        Layout layout;
        {
            QTranslator russian;
            QVERIFY(russian.load(QStringLiteral("ru"), qEnvironmentVariable("EQUITY_BIN_DIR")));
            QCoreApplication::installTranslator(&russian);
            const bool measured = measure(&layout);
            QCoreApplication::removeTranslator(&russian);
            QVERIFY2(measured, "the window of the same make was not measured");
        }

        QTemporaryDir home;
        const QString data = home.path() + QStringLiteral("/config/Orvane/VelmoraTrade");
        const QString work = home.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(work));
        const QString journal = data + QStringLiteral("/equity.fdb");
        QVERIFY(QFile::copy(QStringLiteral(EQUITY_CLEAN_BASE), journal));
        QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner));
        QString isqlLog;
        QVERIFY2(seedDeals(journal, &isqlLog), qPrintable(isqlLog));
        {
            QFile ini(data + QStringLiteral("/settings.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[General]\nPrecision=9\n");
        }
        const QString log = data + QStringLiteral("/log.txt");

        QProcess equity;
        QVERIFY(startProgram(equity, home.path(), work));
        QVERIFY2(waitUntil([&] { return readAll(log).contains("MainWindow was showed."); }, 30000),
                 "the window did not come up");

        // The worker calculates the nine deals; the four trades reach Total.
        QVERIFY2(waitUntil([&] {
            const QByteArray text = readAll(log);
            const int loaded = text.indexOf("Request \"ALL_TRADES\" 4 rows");
            return loaded >= 0 && text.indexOf("Request TOTAL", loaded) > loaded;
        }, 40000),
                 "the deals were not calculated into Total");
        QTest::qWait(700);
        QPoint origin;
        QVERIFY(windowOrigin(&origin));
        QVERIFY(screenshot(QStringLiteral("total")));

        const auto press = [&](const char* button) {
            return click(origin + layout.buttons.value(QString::fromLatin1(button)));
        };
        int before = fillLines(log).size();
        QVERIFY(press("btnDeals"));
        QVERIFY2(waitUntil([&] { return fillLines(log).size() > before; }, 10000), "Deals was not filled");
        QTest::qWait(1000);
        QCOMPARE(fillLines(log).mid(before).size(), 1);
        QCOMPARE(rowsOf(fillLines(log).at(before), QStringLiteral("GET DEALS")), 9);
        QVERIFY(screenshot(QStringLiteral("deals")));

        // Nothing changed: the way back and forth asks for nothing.
        before = fillLines(log).size();
        QVERIFY(press("btnTotal"));
        QTest::qWait(800);
        QVERIFY(press("btnDeals"));
        QTest::qWait(1500);
        QCOMPARE(fillLines(log).mid(before), QStringList());

        const struct
        {
            const char* button;
            const char* table;
            const char* shot;
        } pages[] = {
            { "btnTrades", "GET TRADES", "trades" },        { "btnDiary", "GET DIARY", "diary" },
            { "btnPositions", "GET POSITIONS", "positions" }, { "btnChart", "GET TRADES", "chart" },
            { "btnSummary", "GET SUMMARY", "summary" },
        };
        for (const auto& page : pages) {
            before = fillLines(log).size();
            QVERIFY(press(page.button));
            waitUntil([&] { return fillLines(log).size() > before; }, 3000);
            QTest::qWait(700);
            QVERIFY2(lastRows(log, QString::fromLatin1(page.table)) > 0, page.shot);
            QVERIFY(screenshot(QString::fromLatin1(page.shot)));
        }

        // A Summary row opens its trades, unlocked, with that row's names only.
        const QRect lock(origin + layout.lock.topLeft(), layout.lock.size());
        const QImage lockedBefore = grab(lock);
        before = fillLines(log).size();
        QVERIFY(doubleClick(origin + layout.summaryRow));
        QVERIFY2(waitUntil([&] { return fillLines(log).size() > before; }, 10000), "the row opened nothing");
        QTest::qWait(800);
        const QStringList opened = fillLines(log).mid(before);
        QCOMPARE(opened.size(), 1);
        const int rowTrades = rowsOf(opened.first(), QStringLiteral("GET TRADES"));
        QVERIFY2(rowTrades > 0 && rowTrades < 4, qPrintable(opened.first()));
        QVERIFY(screenshot(QStringLiteral("summary-row-trades")));
        const QImage lockedAfter = grab(lock);
        QVERIFY(distance(lockedBefore, layout.lockedLook) < distance(lockedBefore, layout.unlockedLook));
        QVERIFY(distance(lockedAfter, layout.unlockedLook) < distance(lockedAfter, layout.lockedLook));

        ::kill(pid_t(equity.processId()), SIGTERM);
        QVERIFY(equity.waitForFinished(30000));
        QCOMPARE(equity.exitStatus(), QProcess::NormalExit);
        QCOMPARE(equity.exitCode(), 0);
        // The pages hold the precision within -6 to 6, and so does the close.
        const QString ini = QString::fromUtf8(readAll(data + QStringLiteral("/settings.ini")));
        QVERIFY2(ini.contains(QStringLiteral("Precision=6\n")), qPrintable(ini));

        QString names;
        QCOMPARE(firstSummaryRowTrades(data + QLatin1Char('/'), &names), rowTrades);
        QVERIFY(!names.isEmpty());
    }
};

QTEST_MAIN(EquityPagesWindowTest)
#include "win_equitypages.moc"
