// The contest page in a real main window as a person sees it, under its own
// X server: a journal seeded with isql-fb, the contest sites on a loopback
// fixture server, the page opened beside its panel, a participant's deals
// downloaded with a double click and found by isql-fb after exit.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "appfonts.h"
#include "exchangepages.h"
#include "fixturehttpserver.h"
#include "importclock.h"
#include "journaltesting.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "mainwindowrun.h"
#include "programhome.h"
#include "sitesettings.h"
#include "tablepainting.h"
#include "windowtesting.h"

using namespace WindowTesting;

namespace {

const QDate kDay(2012, 10, 5);
const int kTraderColumn = 5;
const int kDepositColumn = 8;
const QColor kStoredDeals(204, 255, 204);

// The first request the server saw on `path`; an empty method when none.
FixtureHttpServer::Request requestOn(const FixtureHttpServer& server, const QString& path)
{
    for (const FixtureHttpServer::Request& r : server.requests()) {
        if (r.path == path)
            return r;
    }
    return FixtureHttpServer::Request();
}

QStringList labelTexts(QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}

} // namespace

class MainWindowContestWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void cleanup()
    {
        SiteSettings::clear();
        ImportClock::reset();
    }

    // A stored contest day on the screen; a double click downloads the
    // participant's deals into the journal and marks the row.
    void aParticipantsDealsFromTheContestPage()
    {
        QTemporaryDir home;
        QString journal;
        QString error;
        QVERIFY2(ProgramHome::makeJournal(home.path(),
                                          { QStringLiteral("execute procedure l4i_add_date(1, '2012-10-05')"),
                                            QStringLiteral("execute procedure L4I_UPDATE_STATISTICS(1, 1, 0, 'abc', '',"
                                                           " '2012-10-05', '2012-09-01', 100000, 0, 5, 1.5, 1500,"
                                                           " 12.5, 12500, 0)") },
                                          &journal, &error),
                 qPrintable(error));

        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("GET", QStringLiteral("/ru/statistics/2012/"),
                     FixtureHttpServer::bytes(ExchangePages::daySelect({ kDay }).toUtf8()));
        server.route("GET", QStringLiteral("/ru/statistics/2013/"),
                     FixtureHttpServer::bytes(ExchangePages::daySelect({}).toUtf8()));
        server.route("POST", QStringLiteral("/ru/statistics/2012/default.aspx"),
                     FixtureHttpServer::bytes(
                         ExchangePages::dealsPage({ { "1", "RIZ2", "x", "y", "140 000", "-2", "10:30:00" },
                                                    { "2", "RIZ2", "x", "y", "140 500", "2", "11:15:20" } },
                                                  { kDay })
                             .toUtf8()),
                     { { QStringLiteral("act"), QStringLiteral("deals") } });
        SiteSettings::pointAllAt(server.address());
        ImportClock::setFixed(QDateTime(QDate(2013, 10, 10), QTime(12, 0)));

        auto run = MainWindowRun::start(ProgramHome::dataFolder(home.path()) + QLatin1Char('/'));
        MainWindow& window = *run->window;
        window.resize(1280, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.actNewL4I();
        window.actSwitch(9);
        auto* panel = window.findChild<L4IFiltersWidget*>();
        auto* page = qobject_cast<L4IWidget*>(window.pageStack()->currentWidget());
        QVERIFY(panel && page);
        QVERIFY(panel->isVisible() && page->isVisible());

        QComboBox* years = panel->getYearCombo();
        QCOMPARE(years->currentText(), QStringLiteral("2013"));
        // The newest year has no day yet.
        const QString days2013 = QStringLiteral("/ru/statistics/2013/");
        QVERIFY(JournalTesting::waitUntil([&] { return !requestOn(server, days2013).method.isEmpty(); }, 10000));
        QTest::qWait(200);
        years->setCurrentIndex(years->findText(QStringLiteral("2012")));
        auto* table = qobject_cast<QTableView*>(widgetNamed(page, QStringLiteral("tblMain")));
        QVERIFY(table);
        QTRY_COMPARE(table->model()->rowCount(), 1);
        QVERIFY(QMetaObject::invokeMethod(page, "slTimer"));
        QTest::qWait(100);

        const QStringList texts = labelTexts(panel);
        for (const char* text : { "Filter for traders:", "Exchange:", "Year:", "Begin:", "End:" })
            QVERIFY2(texts.contains(QLatin1String(text)), text);
        QCOMPARE(panel->getMarketCombo()->currentText(), QStringLiteral("RTS"));
        QCOMPARE(years->currentText(), QStringLiteral("2012"));
        QCOMPARE(panel->getBeginDateCombo()->currentText(), QStringLiteral("2012-10-05"));
        QCOMPARE(panel->getEndDateCombo()->currentText(), QStringLiteral("2012-10-05"));
        QCOMPARE(panel->getImportButton()->text(), QStringLiteral("Import Deals"));
        QVERIFY(panel->getImportButton()->isVisible());
        QCOMPARE(panel->getStatusLabel()->text(), QString());
        QHash<QPair<int, int>, TablePainting::Cell> cells = TablePainting::paintedCells(*table);
        QCOMPARE(cells.value({ 0, kTraderColumn }).text, QStringLiteral("abc"));
        QCOMPARE(cells.value({ 0, kDepositColumn }).text, QStringLiteral("100 000"));
        QVERIFY(cells.value({ 0, kTraderColumn }).background != kStoredDeals);
        QVERIFY(screenshot(QStringLiteral("contest-page")));

        const QPoint abc = table->visualRect(table->model()->index(0, kTraderColumn)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, abc);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, abc);
        const QString dealsPath = QStringLiteral("/ru/statistics/2012/default.aspx");
        QVERIFY(JournalTesting::waitUntil([&] { return !requestOn(server, dealsPath).method.isEmpty(); }, 10000));
        const FixtureHttpServer::Request deals = requestOn(server, dealsPath);
        QCOMPARE(deals.method, QByteArray("POST"));
        QCOMPARE(deals.field(QStringLiteral("act")), QStringLiteral("deals"));
        QCOMPARE(deals.field(QStringLiteral("nick")), QStringLiteral("abc"));
        QVERIFY(deals.body.endsWith("&nick=abc"));

        QTRY_COMPARE_WITH_TIMEOUT(panel->getInfoLabel()->text(), QStringLiteral("abc(2012-10-05) loaded\n"), 30000);
        QVERIFY(JournalTesting::waitUntil(
            [&] { return TablePainting::paintedCells(*table).value({ 0, kTraderColumn }).background == kStoredDeals; },
            10000));
        QVERIFY(screenshot(QStringLiteral("contest-deals-loaded")));

        MainWindowRun::stop(run);
        QCOMPARE(ProgramHome::isqlNumber(journal, QStringLiteral("select count(*) from deals d join accounts a on"
                                                                 " a.id = d.account_id join traders t on t.id ="
                                                                 " d.trader_id where a.name = 'RTS 2012' and t.name ="
                                                                 " 'abc'")),
                 qint64(2));
        QCOMPARE(ProgramHome::isqlNumber(journal, QStringLiteral("select count(*) from l4i_deal_downloads where"
                                                                 " is_valid = 1")),
                 qint64(1));
    }
};

QTEST_MAIN(MainWindowContestWindowTest)
#include "win_mainwindowcontest.moc"
