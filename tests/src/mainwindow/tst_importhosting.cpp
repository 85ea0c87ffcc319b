// The import wizard as the main window hosts it, on a real journal: the
// wizard opened once, its trades turned into deals on finish and dropped on
// cancel, its translation loaded from the working directory and released.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "dravikwidget.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowsettings.h"
#include "pagejournal.h"
#include "pagejournalrun.h"
#include "refreshrecorder.h"

using namespace JournalTesting;

namespace {

std::unique_ptr<PageJournalRun> startRun()
{
    static const QVector<PageJournal::Deal> none;
    return PageJournalRun::start(true, &none);
}

QList<DravikWidget*> openWizards()
{
    QList<DravikWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<DravikWidget*>(w))
            out << wizard;
    return out;
}

Parser::Trade trade(quint64 number, bool sell, double price, double volume, const QDate& date = QDate(2013, 5, 6))
{
    Parser::Trade t;
    t.tradeNum = number;
    t.orderNum = number + 500;
    t.isSell = sell;
    t.price = price;
    t.volume = volume;
    t.ticker = QStringLiteral("SiM3");
    t.account = QStringLiteral("IMP");
    t.date = date;
    t.time = QTime(10, 15, 30);
    return t;
}

// The stored deals as "number direction price volume strategy|marker|", in
// number order.
QStringList storedDeals(QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select d.deal_num, d.order_num, d.direction, d.price, d.volume, t.name, d.marker, d.dt, "
                               "a.name, s.name, s.market_platform from deals d join traders t on t.id = d.trader_id "
                               "join accounts a on a.id = d.account_id join symbols s on s.id = d.symbol_id "
                               "order by d.deal_num")))
        return { q.lastError().text() };
    while (q.next())
        out << QStringLiteral("%1/%2 %3 %4x%5 [%6|%7] %8 %9 %10 %11")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toLongLong())
                   .arg(q.value(2).toInt())
                   .arg(q.value(3).toDouble())
                   .arg(q.value(4).toDouble())
                   .arg(q.value(5).toString(), q.value(6).toString(),
                        q.value(7).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                        q.value(8).toString(), q.value(9).toString())
                   .arg(q.value(10).toInt());
    return out;
}

void deleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The wizard's own title text, as the application translates it now.
QString noticeTitle()
{
    return QCoreApplication::translate("DravikWidget", "Reading file");
}

} // namespace

class TestImportHosting : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(openWizards().isEmpty()); }
    void cleanup()
    {
        deleteDeferred();
        qDeleteAll(openWizards());
    }

    void aFinishWithoutTradesStillWritesAndRefreshes()
    {
        auto run = startRun();
        QVERIFY(run);
        run->window->actImportData();
        QCOMPARE(openWizards().size(), 1);
        DravikWidget* wizard = openWizards().first();
        QVERIFY(wizard->isVisible());
        QVERIFY(!wizard->isModal());
        const Qt::WindowFlags flags = wizard->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

        RefreshRecorder recorder(*run->window);
        emit wizard->sgnlFinish();
        QCOMPARE(recorder.events, (QStringList { "500", "filters", "refresh" }));
        QVERIFY(run->journal->gateway()->waitForWrites(10000));
        QCOMPARE(storedDeals(run->journal->side()), QStringList());
    }

    void finishedTradesBecomeDeals()
    {
        auto run = startRun();
        QVERIFY(run);
        run->window->actImportData();
        QPointer<DravikWidget> wizard = openWizards().value(0);
        QVERIFY(wizard);

        emit wizard->sgnlData(trade(1, true, 10.5, 0));
        emit wizard->sgnlData(trade(2, true, 10.5, 1e-8));
        emit wizard->sgnlData(trade(3, true, 65.25, 2));
        emit wizard->sgnlData(trade(4, false, 64.75, 3));
        // Without its date the deal has no moment: not written.
        emit wizard->sgnlData(trade(5, false, 64.0, 1, QDate()));
        {
            RefreshRecorder recorder(*run->window);
            emit wizard->sgnlFinish();
            QCOMPARE(recorder.events, (QStringList { "500", "filters", "refresh" }));
        }
        emit wizard->sgnlClose();
        QVERIFY(run->journal->gateway()->waitForWrites(10000));
        QCOMPARE(storedDeals(run->journal->side()),
                 (QStringList { "3/503 1 65.25x2 [|] 2013-05-06 10:15:30 IMP SiM3 -1",
                                "4/504 -1 64.75x3 [|] 2013-05-06 10:15:30 IMP SiM3 -1" }));
        deleteDeferred();
        QVERIFY(!wizard);
        QVERIFY(openWizards().isEmpty());
    }

    void aCancelWritesNothing()
    {
        auto run = startRun();
        QVERIFY(run);
        run->window->actImportData();
        QPointer<DravikWidget> wizard = openWizards().value(0);
        QVERIFY(wizard);
        emit wizard->sgnlData(trade(7, true, 10, 1));
        emit wizard->sgnlData(trade(8, false, 11, 1));
        // The real Cancel button: the wizard says only that it closes.
        auto* cancel = wizard->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        QVERIFY(cancel);
        {
            RefreshRecorder recorder(*run->window);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QCOMPARE(recorder.events, QStringList());
        }
        deleteDeferred();
        QVERIFY(!wizard);

        // A later import starts with no trades of the cancelled one.
        run->window->actImportData();
        QPointer<DravikWidget> second = openWizards().value(0);
        QVERIFY(second);
        emit second->sgnlFinish();
        QVERIFY(run->journal->gateway()->waitForWrites(10000));
        QCOMPARE(storedDeals(run->journal->side()), QStringList());
    }

    void aSecondImportRaisesTheOpenWizard()
    {
        auto run = startRun();
        QVERIFY(run);
        run->window->actImportData();
        QPointer<DravikWidget> first = openWizards().value(0);
        QVERIFY(first);
        emit first->sgnlData(trade(9, true, 10, 1));
        first->showMinimized();
        run->window->actImportData();
        QCOMPARE(openWizards(), QList<DravikWidget*> { first.data() });
        QVERIFY(!first->isMinimized());
        // The trades sent before the second Import are kept.
        emit first->sgnlFinish();
        emit first->sgnlClose();
        QVERIFY(run->journal->gateway()->waitForWrites(10000));
        QCOMPARE(storedDeals(run->journal->side()).size(), 1);
    }

    void theTranslationComesFromTheWorkingDirectory_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addRow("dravik_ru.qm there") << true;
        QTest::addRow("no dravik_ru.qm") << false;
    }

    void theTranslationComesFromTheWorkingDirectory()
    {
        QFETCH(bool, present);
        const QString built = QFileInfo(QStringLiteral(EQUITY_BINARY)).dir().filePath(QStringLiteral("dravik_ru.qm"));
        QVERIFY2(QFileInfo::exists(built), qPrintable(built));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (present)
            QVERIFY(QFile::copy(built, folder.filePath(QStringLiteral("dravik_ru.qm"))));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));

        auto run = startRun();
        QVERIFY(run);
        const QString source = noticeTitle();
        run->window->actImportData();
        QPointer<DravikWidget> wizard = openWizards().value(0);
        QVERIFY(wizard);
        QCOMPARE(noticeTitle() != source, present);
        emit wizard->sgnlClose();
        deleteDeferred();
        QVERIFY(!wizard);
        // The translator went with the wizard.
        QCOMPARE(noticeTitle(), source);
        QVERIFY(QDir::setCurrent(before));
    }

    void anOpenWizardGoesWithTheWindow()
    {
        auto run = startRun();
        QVERIFY(run);
        run->window->actImportData();
        QPointer<DravikWidget> wizard = openWizards().value(0);
        QVERIFY(wizard);
        emit wizard->sgnlData(trade(11, true, 10, 1));
        run->window.reset();
        QVERIFY(!wizard);
        QVERIFY(run->journal->gateway()->waitForWrites(10000));
        QCOMPARE(storedDeals(run->journal->side()), QStringList());
    }
};

QTEST_MAIN(TestImportHosting)
#include "tst_importhosting.moc"
